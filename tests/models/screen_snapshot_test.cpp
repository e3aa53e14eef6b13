/*
 * Checks how a screen snapshot is read from JSON, written back and refused. The cases feed small
 * literals through ScreenSnapshot::fromJson and compare the fields, or the compact text that
 * toJson leads to. Reading is lenient about missing keys and about list entries that are not
 * objects, but a text or number field holding another type raises JsonShapeError. The tests share
 * no state, so they can run in any order.
 */
#include "models/screen_snapshot.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

TEST(ScreenSnapshot, RoundTripsItsJson)
{
    // The third text is not in written form: 3.9 is read as 3 and the "x" entry is dropped, so
    // what is written after reading it differs from the input.
    for (const char *text : {
             R"({})",
             R"({"source":"goals.list","capturedAt":"2026-01-02T03:04:05.000Z","intent":"edit_goal_restructure",
                 "targetEntityId":"g1","modules":[{"moduleId":"goals.list","title":"Goals","itemCount":3,
                 "summary":"2 active","envelope":{"items":[{"id":"g1","score":1.5}]}}]})",
             R"({"modules":[{"moduleId":"tasks.list","itemCount":3.9},"x",{"envelope":[1,2]}]})",
         })
        expectRoundTrip<ScreenSnapshot>(text);
}

TEST(ScreenSnapshot, EmptyObjectTakesDefaults)
{
    const ScreenSnapshot s = ScreenSnapshot::fromJson({});
    EXPECT_EQ(s.source, "dashboard");
    EXPECT_EQ(s.capturedAt, "");
    EXPECT_TRUE(s.modules.isEmpty());
    EXPECT_EQ(s.intent, std::nullopt);
    EXPECT_EQ(s.targetEntityId, std::nullopt);
    // QJsonObject keeps its keys sorted, hence the alphabetical order; the two unset optionals
    // leave no key at all.
    EXPECT_EQ(compact(s.toJson()), R"({"capturedAt":"","modules":[],"source":"dashboard"})");
}

TEST(ScreenSnapshot, ReadsModulesLeniently)
{
    const ScreenSnapshot s = ScreenSnapshot::fromJson(jsonObject(
        R"({"modules":[{"moduleId":"tasks.list","itemCount":3.9},"x",{"moduleId":"n","itemCount":-2.7,"envelope":[1,2]}],
            "intent":"ADD_GOAL"})"));
    // The "x" entry leaves no gap, so the third entry of the input is modules[1].
    ASSERT_EQ(s.modules.size(), 2);
    EXPECT_EQ(s.modules[0].moduleId, "tasks.list");
    EXPECT_EQ(s.modules[0].itemCount, 3);
    EXPECT_EQ(s.modules[0].title, "");
    EXPECT_EQ(s.modules[0].envelope, QJsonObject());
    EXPECT_EQ(s.modules[1].itemCount, -2) << "cut toward zero";
    EXPECT_EQ(compact(s.modules[1].toJson()), R"({"envelope":{},"itemCount":-2,"moduleId":"n","title":""})");
    EXPECT_EQ(s.intent, std::nullopt) << "intent words are compared exactly";
    // An object where the list belongs reads as no modules instead of raising an error.
    EXPECT_TRUE(ScreenSnapshot::fromJson(jsonObject(R"({"modules":{"a":1}})")).modules.isEmpty());
}

TEST(ScreenSnapshot, WritesIntentAndTargetOnlyWhenSet)
{
    ScreenSnapshot s;
    s.intent = ScreenIntent::editGoalRestructure;
    s.targetEntityId = QStringLiteral("g1");
    const QJsonObject json = s.toJson();
    EXPECT_EQ(json.value("intent"), "edit_goal_restructure");
    EXPECT_EQ(json.value("targetEntityId"), "g1");
    EXPECT_EQ(ScreenSnapshot::fromJson(jsonObject(R"({"intent":"add_goal"})")).intent, ScreenIntent::addGoal);
}

TEST(ScreenSnapshot, RefusesWrongTypes)
{
    // 1e300 is a number, yet it fits no integer type, so it is refused just like the text "3".
    for (const char *text : { R"({"source":1})", R"({"intent":2})", R"({"capturedAt":false})",
             R"({"targetEntityId":{}})", R"({"modules":[{"moduleId":4}]})", R"({"modules":[{"itemCount":"3"}]})",
             R"({"modules":[{"summary":[]}]})", R"({"modules":[{"itemCount":1e300}]})" })
        EXPECT_THROW(ScreenSnapshot::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(ScreenSnapshot, IntentWordsBothWays)
{
    expectWireWords<ScreenIntent>(
        { { ScreenIntent::addGoal, "add_goal" }, { ScreenIntent::editGoalRestructure, "edit_goal_restructure" } },
        [](ScreenIntent intent) { return toWire(intent); },
        [](const std::optional<QString> &word) { return screenIntentFromWire(word.value_or(QString())); },
        { "Add_Goal", "addGoal", "edit_goal" }, std::nullopt);
}
