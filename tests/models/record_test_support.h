#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <string>

// A JSON object from literal text; a typo in a fixture fails loudly.
inline QJsonObject jsonObject(const char *text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

inline std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Parse, write back, parse again: the two records must be equal.
template<typename Record> void expectRoundTrip(const char *text)
{
    const Record first = Record::fromJson(jsonObject(text));
    const QJsonObject written = first.toJson();
    const Record second = Record::fromJson(written);
    EXPECT_EQ(first, second) << text << "\n wrote " << compact(written);
}
