/*
 * Checks the records behind a signed-in session, namely the user, the session context with its
 * team memberships, and two sign-in exceptions. The user record is strict about its id and email
 * and keeps its other fields optional, while the context fills in defaults for what is absent. In
 * both, a value of the wrong type ends the parse with JsonShapeError, even when it sits deep
 * inside a membership. Round trips compare whole records, so a field lost in writing shows up as a
 * difference.
 */
#include "models/auth_exceptions.h"
#include "models/session_context.h"
#include "models/user.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The unnamed namespace keeps this helper local, so it can share its name with the helper of
// another test source in the same program.
QJsonObject obj(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}
} // namespace

TEST(UserRecord, MinimalUserWritesTwelveKeysInOrderWithNulls)
{
    const User user = User::fromJson(obj(R"({"id":"u1","email":"a@b.c"})"));
    EXPECT_EQ(user.id, "u1");
    EXPECT_FALSE(user.name.has_value());
    EXPECT_FALSE(user.createdAt.has_value());
    // The text is compared whole, which fixes the key order as well as the nulls: an unset field
    // is written as null, not left out.
    EXPECT_EQ(user.toJsonText(),
        R"({"id":"u1","email":"a@b.c","name":null,"phone":null,"avatar":null,"role":null,"status":null,)"
        R"("emailVerified":null,"phoneVerified":null,"onboardingStatus":null,"createdAt":null,"updatedAt":null})");
}

TEST(UserRecord, FullUserRoundTripsThroughItsStoredText)
{
    const User user
        = User::fromJson(obj(R"({"id":"u1","email":"a@b.c","name":"Ana","phone":"+1","avatar":"http://x/a.png",
        "role":"ADMIN","status":"ACTIVE","emailVerified":true,"phoneVerified":false,"onboardingStatus":"PENDING",
        "createdAt":"2024-03-01T10:00:00.250Z","updatedAt":"2024-03-02T08:30:00+02:00"})"));
    const User again = User::fromJson(QJsonDocument::fromJson(user.toJsonText()).object());
    EXPECT_EQ(again, user);
    // 08:30 at +02:00 is 06:30 UTC. Converting first makes the check independent of the zone of
    // the machine.
    EXPECT_EQ(again.updatedAt->toUTC().time().hour(), 6);
    // The milliseconds have to survive: a writer that cut to whole seconds would drop the .250.
    EXPECT_EQ(user.toJson().value("createdAt").toString(), "2024-03-01T10:00:00.250Z");
}

TEST(UserRecord, RejectsMissingRequiredOrWrongTypes)
{
    // A null id fails just like a missing one. The optional fields may be absent, but once present
    // they must have the right type, and a date must also be readable.
    const char *bad[] = {
        R"({"id":"u1"})",
        R"({"email":"a@b.c"})",
        R"({"id":5,"email":"a@b.c"})",
        R"({"id":null,"email":"a@b.c"})",
        R"({"id":"u1","email":"a@b.c","createdAt":"yesterday"})",
        R"({"id":"u1","email":"a@b.c","createdAt":5})",
        R"({"id":"u1","email":"a@b.c","emailVerified":"true"})",
        R"({"id":"u1","email":"a@b.c","name":["Ana"]})",
    };
    for (const char *text : bad)
        EXPECT_THROW(User::fromJson(obj(text)), JsonShapeError) << text;
}

TEST(SessionContextRecord, EmptyObjectGivesDefaultsAndNoMembershipList)
{
    const SessionContext c = SessionContext::fromJson({});
    EXPECT_EQ(c.userId, "");
    EXPECT_FALSE(c.hasOwnWorkspace);
    EXPECT_FALSE(c.ownWorkspace.has_value());
    EXPECT_TRUE(c.supporterOf.isEmpty());
    // No list and an empty list are different answers. An absent key leaves the optional unset and
    // is written as null, while supporterOf simply becomes empty.
    EXPECT_FALSE(c.teamMemberships.has_value());
    EXPECT_FALSE(c.isDemoAccount);
    EXPECT_TRUE(c.toJson().value("teamMemberships").isNull());
}

TEST(SessionContextRecord, EmptyMembershipListStaysAListThroughARoundTrip)
{
    const SessionContext c = SessionContext::fromJson(obj(R"({"teamMemberships":[]})"));
    ASSERT_TRUE(c.teamMemberships.has_value());
    EXPECT_TRUE(c.teamMemberships->isEmpty());
    const QJsonValue written = c.toJson().value("teamMemberships");
    // Had the empty list been written as null, the second parse would return no list and the
    // difference would be lost.
    ASSERT_TRUE(written.isArray());
    EXPECT_TRUE(SessionContext::fromJson(c.toJson()).teamMemberships.has_value());
}

TEST(SessionContextRecord, FullContextRoundTripsAndKeepsKeyOrder)
{
    const SessionContext c = SessionContext::fromJson(obj(R"({"userId":"u1","hasOwnWorkspace":true,
        "ownWorkspace":{"onboardingComplete":true,"onboardingStep":"done"},
        "supporterOf":[{"operatorId":"L9"}],
        "teamMemberships":[{"operatorId":"O1","leaderId":"L1","leaderName":"Lee","leaderEmail":"l@x","role":"EDITOR",
           "isPrimary":true,"permissions":{"task_view":true},"joinedAt":"2024-01-01T00:00:00.000Z",
           "leaderIsDemoAccount":true,"leaderPersonaLayoutId":"p2"}],
        "isDemoAccount":true,"personaLayoutId":"p1"})"));
    EXPECT_EQ(SessionContext::fromJson(c.toJson()), c);
    QStringList keys;
    // Key order is read from the ordered form because QJsonObject sorts its keys and would hide a
    // change.
    const auto ordered = c.toOrderedJson();
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    EXPECT_EQ(keys,
        QStringList({ "userId", "hasOwnWorkspace", "ownWorkspace", "supporterOf", "teamMemberships", "isDemoAccount",
            "personaLayoutId" }));
    EXPECT_TRUE(c.teamMemberships->first().permissions.hasPermission("task_view"));
}

TEST(SessionContextRecord, WrongTypesAnywhereFailTheWholeParse)
{
    // Unlike a list reader that skips bad entries, this one rejects the whole context for a single
    // bad element, such as the 7 in the last text or the permission set to 1 inside a membership.
    const char *bad[] = {
        R"({"userId":1})",
        R"({"hasOwnWorkspace":"yes"})",
        R"({"ownWorkspace":[]})",
        R"({"supporterOf":{}})",
        R"({"supporterOf":["L1"]})",
        R"({"teamMemberships":[{"leaderId":"L1","joinedAt":5}]})",
        R"({"teamMemberships":[{"leaderId":"L1","permissions":{"task_view":1}}]})",
        R"({"teamMemberships":[{"leaderId":"L1","permissions":[]}]})",
        R"({"teamMemberships":[7]})",
    };
    for (const char *text : bad)
        EXPECT_THROW(SessionContext::fromJson(obj(text)), JsonShapeError) << text;
}

TEST(SessionTeamMembershipRecord, OperatorIdFallsBackToLeaderId)
{
    struct Case
    {
        const char *json;
        const char *operatorId;
    };
    // Empty, null and missing operator ids are treated alike and take the leader id. With neither
    // present the result is an empty string, not an error.
    const Case cases[] = {
        { R"({"operatorId":"","leaderId":"L1"})", "L1" },
        { R"({"leaderId":"L1"})", "L1" },
        { R"({"operatorId":null,"leaderId":"L1"})", "L1" },
        { R"({"operatorId":"O9","leaderId":"L1"})", "O9" },
        { R"({})", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SessionTeamMembership::fromJson(obj(c.json)).operatorId, c.operatorId) << c.json;
}

TEST(SessionTeamMembershipRecord, DefaultsForRolePermissionsAndJoinedAt)
{
    // A missing joinedAt takes the time of the parse, which cannot be known exactly, so the test
    // takes the clock before and after and expects a value between them.
    const QDateTime before = QDateTime::currentDateTime();
    const SessionTeamMembership m = SessionTeamMembership::fromJson(obj(R"({"leaderId":"L1"})"));
    EXPECT_EQ(m.role, "MEMBER");
    EXPECT_EQ(m.permissions, TeamMemberPermissions {});
    EXPECT_GE(m.joinedAt, before);
    EXPECT_LE(m.joinedAt, QDateTime::currentDateTime());
}

TEST(AuthExceptions, TextFormsAndDefaults)
{
    // Without arguments the exception supplies its own message and names the correct brand as
    // unknown.
    EXPECT_EQ(BrandMismatchException().toString(),
        "BrandMismatchException: Your account is registered on a different app. (correct brand: unknown)");
    EXPECT_EQ(BrandMismatchException(QStringLiteral("Use Dunmir"), QStringLiteral("dunmir")).toString(),
        "BrandMismatchException: Use Dunmir (correct brand: dunmir)");
    // errorDescription gives the bare message, while toString puts the class name in front of it.
    EXPECT_EQ(AccountNotProvisionedException().errorDescription(),
        "Your account has not been provisioned yet. Please contact your organization administrator to obtain access.");
    EXPECT_EQ(AccountNotProvisionedException(QStringLiteral("No seat")).toString(),
        "AccountNotProvisionedException: No seat");
}
