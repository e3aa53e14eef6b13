/*
 * Checks how TeamMember is read from JSON and written back. Text becomes a JSON object, goes
 * through fromJson, and is compared field by field or as the exact text that toJson gives. Missing
 * and null keys take defaults, while wrong types and unreadable dates raise JsonShapeError. One
 * test changes the process-wide TZ variable and restores it at the end, so nothing else should
 * read local time while it runs.
 */
#include "json_text.h"
#include "models/team_member.h"

#include <ctime>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(TeamMember, RoundTripsAFullMemberWithAllSeventeenKeys)
{
    const char *full = R"({"id": "m1", "userId": "u1", "name": "Ana", "email": "ana@example.org", "phone": "+1",
        "avatar": "https://cdn.example/a.png", "introduction": "Hi", "smLinks": {"x": "@ana", "n": [1, 2]},
        "languages": ["es", {"code": "en"}], "onboardingStatus": "DONE", "twitterId": "t1", "role": "OWNER",
        "isPrimary": true, "joinedAt": "2025-06-01T09:00:00Z", "status": "INVITED",
        "createdAt": "2025-05-01T09:00:00Z", "updatedAt": "2025-05-02T09:00:00Z"})";
    expectRoundTrip<TeamMember>(full);
    const TeamMember member = TeamMember::fromJson(object(full));
    EXPECT_EQ(member.role, "OWNER");
    // The text pins the key order of the wire. Dates gain milliseconds, and the keys inside
    // smLinks come out sorted, n before x, because a QJsonObject keeps its keys in order.
    EXPECT_EQ(written(member.toJson()),
        R"({"id":"m1","userId":"u1","name":"Ana","email":"ana@example.org","phone":"+1",)"
        R"("avatar":"https://cdn.example/a.png","introduction":"Hi","smLinks":{"n":[1,2],"x":"@ana"},)"
        R"("languages":["es",{"code":"en"}],"onboardingStatus":"DONE","twitterId":"t1","role":"OWNER",)"
        R"("isPrimary":true,"joinedAt":"2025-06-01T09:00:00.000Z","status":"INVITED",)"
        R"("createdAt":"2025-05-01T09:00:00.000Z","updatedAt":"2025-05-02T09:00:00.000Z"})");
}

TEST(TeamMember, DefaultsForMissingAndNullKeys)
{
    // Taken before the parse, so a createdAt or updatedAt stamped during it cannot be earlier.
    const QDateTime before = QDateTime::currentDateTime();
    const TeamMember member = TeamMember::fromJson(object(R"({"joinedAt": null, "createdAt": null, "role": null})"));
    EXPECT_EQ(member.id, "");
    EXPECT_EQ(member.onboardingStatus, "PENDING");
    EXPECT_EQ(member.role, "MEMBER");
    EXPECT_EQ(member.status, "ACTIVE");
    EXPECT_FALSE(member.isPrimary);
    EXPECT_FALSE(member.joinedAt);
    EXPECT_GE(member.createdAt, before);
    EXPECT_GE(member.updatedAt, before);
    const OrderedJson json = member.toJson();
    EXPECT_EQ(json.size(), 17u);
    // A const nlohmann object must not be indexed with a missing key, so these reads rely on empty
    // values being written as null.
    EXPECT_TRUE(json["joinedAt"].is_null());
    EXPECT_TRUE(json["createdAt"].is_string());
    EXPECT_TRUE(json["smLinks"].is_null());
}

// Only a date the reply leaves out is the time of parsing. A local time in
// the hour the clocks skip reads as a QDateTime that is not valid, and is
// still the date the reply gave.
TEST(TeamMember, ADateInTheSkippedHourIsTheRepliesNotNow)
{
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QDateTime before = QDateTime::currentDateTime();
    const TeamMember member = TeamMember::fromJson(object(R"({"createdAt": "2025-03-30T02:30:00"})"));
    // Berlin's clocks go from 02:00 straight to 03:00 on this day, so 02:30 never occurs there.
    EXPECT_EQ(member.createdAt.date(), QDate(2025, 3, 30)) << member.createdAt.date().toString().toStdString();
    EXPECT_EQ(member.createdAt.time(), QTime(2, 30)) << member.createdAt.time().toString().toStdString();
    EXPECT_GE(member.updatedAt, before) << "a missing date is still the time of parsing";
    // An unset TZ reads back as an empty array. It is removed again, since an empty TZ would mean
    // UTC.
    if (saved.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(TeamMember, WrongTypesAndBadDatesFailTheParse)
{
    for (const char *bad : { R"({"isPrimary": "yes"})", R"({"id": 7})", R"({"smLinks": []})", R"({"languages": {}})",
             R"({"joinedAt": "last week"})", R"({"createdAt": 1700000000})" })
        EXPECT_THROW(TeamMember::fromJson(object(bad)), JsonShapeError) << bad;
}
