#include "utils/json_reader.h"

#include <QJsonArray>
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
