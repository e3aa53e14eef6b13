#pragma once

#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

// Documented JSON as it would come off the wire.
inline QJsonObject object(const char *text)
{
    const std::optional<QJsonObject> parsed = json::parseObject(QByteArray(text));
    EXPECT_TRUE(parsed.has_value()) << "fixture is not a JSON object: " << text;
    return parsed.value_or(QJsonObject());
}

// What a record wrote, as the text that goes on the wire.
inline std::string written(const OrderedJson &json)
{
    return ordered_json::writeOrderedJson(json).toStdString();
}

// Parse, write, parse again: the two records must be equal.
template<typename T> void expectRoundTrip(const char *text)
{
    SCOPED_TRACE(text);
    const T first = T::fromJson(object(text));
    const T second = T::fromJson(ordered_json::toQtObject(first.toJson()));
    EXPECT_TRUE(first == second) << written(first.toJson()) << "\n vs " << written(second.toJson());
}

// The same for the chat payload records, whose fromJson may give none.
template<typename T> void expectPayloadRoundTrip(const char *text)
{
    SCOPED_TRACE(text);
    const std::optional<T> first = T::fromJson(object(text));
    ASSERT_TRUE(first.has_value());
    const std::optional<T> second = T::fromJson(ordered_json::toQtObject(first->toJson()));
    ASSERT_TRUE(second.has_value()) << written(first->toJson());
    EXPECT_TRUE(*first == *second) << written(first->toJson()) << "\n vs " << written(second->toJson());
}
