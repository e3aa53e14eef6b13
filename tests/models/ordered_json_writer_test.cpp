/*
 * Checks the helpers that write JSON with its keys in insertion order and that convert between
 * this form and Qt's sorted objects. Most tests build a value, write it and compare the exact
 * text, because order and number form vanish once the text is parsed by Qt.
 */
#include "utils/ordered_json_writer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

TEST(OrderedJsonWriter, KeepsInsertionOrderAndNumberForm)
{
    // The keys are added out of alphabetical order on purpose of the check, and 12 and 12.0 must
    // stay apart as integer and double.
    OrderedJson json = OrderedJson::object();
    json["zeta"] = 12;
    json["alpha"] = 12.0;
    json["mid"] = ordered_json::text(QStringLiteral("caf\u00e9 \"q\""));
    json["list"] = OrderedJson::array({ 1, 2.5, nullptr, true });
    EXPECT_EQ(ordered_json::writeOrderedJson(json).toStdString(),
        "{\"zeta\":12,\"alpha\":12.0,\"mid\":\"caf\xc3\xa9 \\\"q\\\"\",\"list\":[1,2.5,null,true]}");
}

// Qt cannot tell 3 from 3.0: whole numbers that fit in 64 bits come across as
// integers (exactly, beyond 2^53 too), everything else stays a double.
TEST(OrderedJsonWriter, ConvertsFromAndToQtValues)
{
    // Qt has already sorted the keys, hence a before b in the result. 9007199254740993 is 2^53 +
    // 1, which a double would round to an even neighbour.
    const QJsonObject qt
        = QJsonDocument::fromJson(R"({"b":3.0,"a":[1.5,-2,9007199254740993,1e300],"c":{"d":null,"e":false,"f":"x"}})")
              .object();
    const OrderedJson converted = ordered_json::fromQt(qt);
    EXPECT_EQ(ordered_json::writeOrderedJson(converted).toStdString(),
        R"({"a":[1.5,-2,9007199254740993,1e+300],"b":3,"c":{"d":null,"e":false,"f":"x"}})");
    EXPECT_EQ(ordered_json::toQtObject(converted), qt);
    // A value that is no object converts to an empty object.
    EXPECT_EQ(ordered_json::toQtObject(OrderedJson::array()), QJsonObject());
}

TEST(OrderedJsonWriter, ReplacesInvalidUtf8InsteadOfThrowing)
{
    // The literal is split because b is a hex digit and would otherwise extend the escape. The
    // byte 0xff cannot occur in UTF-8.
    const OrderedJson json = std::string("a\xff"
                                         "b");
    EXPECT_NO_THROW(ordered_json::writeOrderedJson(json));
}

// A missing text leaves its key out; an empty one is kept by putText and left
// out by putNonEmptyText.
TEST(OrderedJsonWriter, PutsOnlyTheTextsThatAreThere)
{
    OrderedJson kept = OrderedJson::object();
    OrderedJson nonEmpty = OrderedJson::object();
    const std::pair<const char *, std::optional<QString>> fields[]
        = { { "missing", std::nullopt }, { "empty", QString() }, { "given", QStringLiteral("x") } };
    for (const auto &[key, value] : fields) {
        ordered_json::putText(kept, key, value);
        ordered_json::putNonEmptyText(nonEmpty, key, value);
    }
    EXPECT_EQ(ordered_json::writeOrderedJson(kept).toStdString(), R"({"empty":"","given":"x"})");
    EXPECT_EQ(ordered_json::writeOrderedJson(nonEmpty).toStdString(), R"({"given":"x"})");
}
