#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(JsonTextForm, EachValueKindHasOneTextForm)
{
    struct Case
    {
        QJsonValue value;
        const char *text;
    };
    const double twoTo53 = 9007199254740992.0;
    const Case cases[] = {
        { 42, "42" },
        { 42.0, "42" },
        { -3.0, "-3" },
        { -0.0, "0" },
        { 42.5, "42.5" },
        { 19.99, "19.99" }, // shortest, not 19.989999999999998
        { 0.1, "0.1" },
        { 1e15, "1000000000000000" },
        { twoTo53, "9007199254740992" },
        { -twoTo53, "-9007199254740992" },
        // Past 2^53 a double no longer holds every integer: shortest digits.
        { twoTo53 + 2, "9007199254740994" },
        { 1e17, "1e+17" },
        { 1e300, "1e+300" },
        { std::numeric_limits<double>::infinity(), "" },
        { -std::numeric_limits<double>::infinity(), "" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { true, "true" },
        { false, "false" },
        { QJsonValue(QJsonValue::Null), "" },
        { QJsonValue(QJsonValue::Undefined), "" },
        { QStringLiteral(" as given "), " as given " },
        { QStringLiteral(""), "" },
        { QJsonArray { 1, QStringLiteral("a") }, R"([1,"a"])" },
        { QJsonObject { { QStringLiteral("k"), 2 } }, R"({"k":2})" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(json::textForm(c.value).toStdString(), c.text) << c.value.toDouble();
}

// Values on which the screens' own converters used to disagree with one
// another: six significant digits ("1.23457e+06"), 15 or 16 digits for ids,
// lists and objects as empty text. Integers come as parsed from the wire,
// where Qt keeps every digit of a 64-bit integer.
TEST(JsonTextForm, ParsedValuesWhereTheFormerConvertersDisagreed)
{
    struct Case
    {
        const char *json;
        const char *text;
    };
    const Case cases[] = {
        { "1234567", "1234567" },
        { "1000000", "1000000" },
        { "1234567.5", "1234567.5" },
        { "123456789012345678", "123456789012345678" },
        { "9007199254740993", "9007199254740993" },
        { "-9223372036854775808", "-9223372036854775808" },
        { "0.30000000000000004", "0.30000000000000004" },
        { "1.2345678901234567", "1.2345678901234567" },
        { "[1,[2]]", "[1,[2]]" },
        { R"({"a":{"b":true}})", R"({"a":{"b":true}})" },
    };
    for (const Case &c : cases) {
        const QByteArray document = QByteArray("[") + c.json + "]";
        const QJsonArray parsed = QJsonDocument::fromJson(document).array();
        ASSERT_EQ(parsed.size(), 1) << c.json;
        EXPECT_EQ(json::textForm(parsed.at(0)).toStdString(), c.text) << c.json;
    }
}
