/*
 * Checks how a permission record is read from JSON, queried by name and written back. A flag has
 * three states here: granted, refused and not set. The lookup answers false for the last two,
 * while the writers keep a flag that was not set as null. The tests therefore look at the same
 * record through both the lookup and the written object.
 */
#include "models/team_member_permissions.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Text that does not parse, or is not an object, comes back as an empty object, so a typo in a
// literal behaves like an empty record instead of failing here.
QJsonObject obj(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

TEST(TeamMemberPermissions, EmptyRecordGrantsNothingAndWritesEveryKeyAsNull)
{
    const TeamMemberPermissions p = TeamMemberPermissions::fromJson({});
    const QJsonObject written = p.toJson();
    EXPECT_EQ(written.size(), 61);
    for (auto it = written.begin(); it != written.end(); ++it) {
        EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
        EXPECT_FALSE(p.hasPermission(it.key()));
        EXPECT_FALSE(it.key().contains(QRegularExpression("[A-Z]"))) << "alias written: " << it.key().toStdString();
    }
}

TEST(TeamMemberPermissions, KeyThenAliasResolution)
{
    struct Case
    {
        const char *json;
        bool granted;
    };
    // A null under the snake_case key counts as absent and lets the alias decide, but false is a
    // real value and ends the search, so row three stays refused.
    const Case cases[] = {
        { R"({"task_view":true})", true },
        { R"({"taskView":true})", true },
        { R"({"task_view":false,"taskView":true})", false },
        { R"({"task_view":null,"taskView":true})", true },
        { R"({"task_view":true,"taskView":false})", true },
        { R"({"taskView":null})", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TeamMemberPermissions::fromJson(obj(c.json)).hasPermission("task_view"), c.granted) << c.json;
}

TEST(TeamMemberPermissions, NonBooleanValuesFailTheParse)
{
    // Nothing is converted to a boolean. In the fourth text the null passes the search on to the
    // alias, whose 0 is then rejected.
    const char *bad[] = { R"({"task_view":"true"})", R"({"task_view":1})", R"({"taskView":"yes"})",
        R"({"task_view":null,"taskView":0})", R"({"skill_management":{}})" };
    for (const char *text : bad)
        EXPECT_THROW(TeamMemberPermissions::fromJson(obj(text)), JsonShapeError) << text;
    // A key that is not a permission is ignored whatever it holds.
    EXPECT_NO_THROW(TeamMemberPermissions::fromJson(obj(R"({"unknown_flag":"x"})")));
}

TEST(TeamMemberPermissions, HasPermissionAnswersOnlyExactSnakeNames)
{
    const TeamMemberPermissions p { .taskView = true, .analyticsAccess = true };
    EXPECT_TRUE(p.hasPermission("task_view"));
    EXPECT_FALSE(p.hasPermission("taskView"));
    EXPECT_FALSE(p.hasPermission("TASK_VIEW"));
    EXPECT_FALSE(p.hasPermission(""));
    EXPECT_TRUE(p.hasPermission("analytics_access"));
    EXPECT_FALSE(p.hasPermission("analytics_view"));
}

TEST(TeamMemberPermissions, RoundTripKeepsEveryFlagAndRecordOrder)
{
    const TeamMemberPermissions p {
        .aiChat = true, .contentApproval = false, .brandKitManagement = true, .skillManagement = false
    };
    EXPECT_EQ(TeamMemberPermissions::fromJson(p.toJson()), p);

    // QJsonObject sorts its keys, so record order can be seen only in the ordered form.
    const auto ordered = p.toOrderedJson();
    EXPECT_EQ(ordered.begin().key(), "ai_chat");
    EXPECT_EQ((--ordered.end()).key(), "skill_management");
    EXPECT_EQ(ordered.size(), 61u);

    const QJsonObject single = TeamMemberPermissions::fromJson(obj(R"({"ai_chat":true})")).toJson();
    EXPECT_EQ(single.value("ai_chat"), QJsonValue(true));
    int nulls = 0;
    for (const QJsonValue &v : single)
        nulls += v.isNull() ? 1 : 0;
    // One granted flag out of 61 keys leaves 60 nulls.
    EXPECT_EQ(nulls, 60);
}
