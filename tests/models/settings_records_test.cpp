// Connection health, stream settings and the onboarding summary records.
#include "models/connection_stream_settings.h"
#include "models/oauth_connection.h"
#include "models/onboarding/onboarding_qa.h"
#include "models/onboarding/onboarding_summary.h"
#include "models/operates_candidates.h"
#include "models/vertical_onboarding/vertical_onboarding_state.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

// Letter case and the leading space both count in the comparison. An action of another type, such
// as true, simply means no reconnect, while the three text fields checked further down raise an
// error for a wrong type.
TEST(ConnectionHealthIssueRecord, ReconnectIsTheExactActionWord)
{
    struct Case
    {
        const char *json;
        bool needsReconnect;
    };
    const Case cases[] = {
        { R"({"action":"reconnect"})", true },
        { R"({"action":"Reconnect"})", false },
        { R"({"action":" reconnect"})", false },
        { R"({"action":true})", false },
        { R"({})", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConnectionHealthIssue::fromJson(jsonObject(c.json)).needsReconnect, c.needsReconnect) << c.json;

    const ConnectionHealthIssue issue = ConnectionHealthIssue::fromJson(
        jsonObject(R"({"connectionId":"c1","provider":"facebook","productKey":"meta_ads","action":"reconnect"})"));
    EXPECT_EQ(issue.connectionId, "c1");
    EXPECT_EQ(issue.provider, "facebook");
    EXPECT_EQ(issue.productKey, "meta_ads");
    // A missing product key stays unset, so callers can tell it from an empty text.
    EXPECT_FALSE(ConnectionHealthIssue::fromJson({}).productKey);
    for (const char *bad : { R"({"connectionId":7})", R"({"provider":["x"]})", R"({"productKey":false})" })
        EXPECT_THROW(ConnectionHealthIssue::fromJson(jsonObject(bad)), JsonShapeError) << bad;
}

TEST(ProductConnectionRecord, AccountsKeepOnlyObjectsAndTheirIdsAreTexts)
{
    // "b" and null are skipped without an error, but an object that is kept has its fields
    // checked: a numeric id inside it fails the whole product. Leniency ends at the entry itself.
    const ProductConnection p
        = ProductConnection::fromJson(jsonObject(R"({"product":"p","connections":[{"id":"a"},"b",null]})"));
    ASSERT_EQ(p.connections.size(), 1);
    EXPECT_EQ(p.connections[0].id, "a");
    // A missing account id becomes an empty text, while a missing label stays unset.
    EXPECT_EQ(p.connections[0].providerAccountId, "");
    EXPECT_FALSE(p.connections[0].accountLabel);
    for (const char *bad : { R"({"connections":[{"id":5}]})", R"({"connections":[{"providerAccountId":1}]})",
             R"({"connections":[{"accountLabel":{}}]})" })
        EXPECT_THROW(ProductConnection::fromJson(jsonObject(bad)), JsonShapeError) << bad;
}

// The getters are checked on the defaults too, because they work on the stored words: a record
// without a kind has to behave as an aggregated webhook.
TEST(ConnectionStreamSettingsRecord, EmptyObjectGivesTheDefaults)
{
    const ConnectionStreamSettings s = ConnectionStreamSettings::fromJson({});
    EXPECT_EQ(s.kind, "WEBHOOK");
    EXPECT_EQ(s.webhookMode, "AGGREGATED");
    EXPECT_EQ(s.aggregationWindowMinutes, 10);
    EXPECT_EQ(s.cadenceMinutes, 60);
    EXPECT_EQ(s.status, "ACTIVE");
    EXPECT_TRUE(s.watchedSurfaces.isEmpty());
    EXPECT_TRUE(s.boundDecisions.isEmpty());
    EXPECT_FALSE(s.messagingBehavior);
    EXPECT_TRUE(s.isWebhookKind());
    EXPECT_TRUE(s.isAggregated());
    EXPECT_FALSE(s.isPollKind());
    // Null is missing, not a value.
    EXPECT_EQ(ConnectionStreamSettings::fromJson(jsonObject(R"({"kind":null,"cadenceMinutes":null})")), s);
}

TEST(ConnectionStreamSettingsRecord, KindAndModeGettersCompareExactly)
{
    struct Case
    {
        const char *json;
        bool webhook;
        bool poll;
        bool aggregated;
    };
    // "PUSH" counts as a webhook kind beside the default "WEBHOOK", and "CLOCK" counts as a poll
    // kind beside "POLL". "MANUAL" is neither, so isPollKind is not the opposite of isWebhookKind.
    // Rows without a webhookMode still report aggregated because the default mode is "AGGREGATED",
    // whatever the kind is.
    const Case cases[] = {
        { R"({"kind":"PUSH","webhookMode":"REALTIME"})", true, false, false },
        { R"({"kind":"POLL"})", false, true, true },
        { R"({"kind":"CLOCK"})", false, true, true },
        { R"({"kind":"poll","webhookMode":"aggregated"})", false, false, false },
        { R"({"kind":"MANUAL"})", false, false, true },
    };
    for (const Case &c : cases) {
        const ConnectionStreamSettings s = ConnectionStreamSettings::fromJson(jsonObject(c.json));
        EXPECT_EQ(s.isWebhookKind(), c.webhook) << c.json;
        EXPECT_EQ(s.isPollKind(), c.poll) << c.json;
        EXPECT_EQ(s.isAggregated(), c.aggregated) << c.json;
    }
    // Kept as written, so the page sends back what the server sent.
    EXPECT_EQ(ConnectionStreamSettings::fromJson(jsonObject(R"({"kind":"poll"})")).kind, "poll");
}

TEST(ConnectionStreamSettingsRecord, ListsNumbersAndWrongKinds)
{
    // Numbers are cut toward zero, so 2.7 gives 2 and -15.9 gives -15. The negative cadence is
    // kept as it is: reading does not clamp it or replace it with the default of 60.
    const ConnectionStreamSettings s = ConnectionStreamSettings::fromJson(jsonObject(
        R"({"id":"is-1","watchedSurfaces":["a",1,"b",null],"aggregationWindowMinutes":2.7,"cadenceMinutes":-15.9,
            "messagingBehavior":true,"boundDecisions":[{"id":"d1","summary":"Reply fast","scope":"stream"},"x",4]})"));
    EXPECT_EQ(s.watchedSurfaces, QStringList({ "a", "b" }));
    EXPECT_EQ(s.aggregationWindowMinutes, 2);
    EXPECT_EQ(s.cadenceMinutes, -15);
    EXPECT_TRUE(s.messagingBehavior);
    ASSERT_EQ(s.boundDecisions.size(), 1);
    EXPECT_EQ(s.boundDecisions[0], (BoundDecisionSummary { "d1", "Reply fast", "stream" }));

    // A wrong container gives an empty list, and the text "true" does not count as the boolean
    // true. None of the three raises an error, in contrast to the texts and numbers below.
    const ConnectionStreamSettings loose = ConnectionStreamSettings::fromJson(
        jsonObject(R"({"watchedSurfaces":"a","boundDecisions":{"id":"d"},"messagingBehavior":"true"})"));
    EXPECT_TRUE(loose.watchedSurfaces.isEmpty());
    EXPECT_TRUE(loose.boundDecisions.isEmpty());
    EXPECT_FALSE(loose.messagingBehavior);

    // The last entry shows that a bound decision is checked inside as well: the list may hold
    // stray values, but an object in it must have texts where texts belong.
    const char *bad[] = { R"({"id":1})", R"({"kind":7})", R"({"webhookMode":false})", R"({"status":[]})",
        R"({"cadenceMinutes":"60"})", R"({"aggregationWindowMinutes":1e300})", R"({"schemaTag":{}})",
        R"({"boundDecisions":[{"summary":3}]})" };
    for (const char *text : bad)
        EXPECT_THROW(ConnectionStreamSettings::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(ConnectionStreamSettingsRecord, CopyWithReplacesOnlyTheEditedFields)
{
    // The base sets most fields to something other than their defaults, so a copy that fell back
    // to a default, for example "ACTIVE" instead of "PAUSED", would show up.
    const ConnectionStreamSettings base = ConnectionStreamSettings::fromJson(jsonObject(
        R"({"id":"is-1","kind":"POLL","provider":"google","source":"gbp","schemaTag":"gbp.v1","status":"PAUSED",
            "cadenceMinutes":60,"watchedSurfaces":["reviews"],"messagingBehavior":true,
            "boundDecisions":[{"id":"d1"}]})"));
    const ConnectionStreamSettings faster = base.copyWith({ .cadenceMinutes = 15 });
    // Comparing whole records catches a copy that changes or loses another compared field, which a
    // check of the cadence alone would miss.
    ConnectionStreamSettings expected = base;
    expected.cadenceMinutes = 15;
    EXPECT_EQ(faster, expected);

    // An empty list is a value like any other: it replaces ["reviews"] with nothing. Only an edit
    // that is left out means "keep the old value".
    const ConnectionStreamSettings all = base.copyWith({ .aggregationWindowMinutes = 5,
        .cadenceMinutes = 30,
        .watchedSurfaces = QStringList {},
        .webhookMode = QStringLiteral("REALTIME") });
    EXPECT_EQ(all.aggregationWindowMinutes, 5);
    EXPECT_EQ(all.cadenceMinutes, 30);
    EXPECT_TRUE(all.watchedSurfaces.isEmpty());
    EXPECT_EQ(all.webhookMode, "REALTIME");
    EXPECT_EQ(all.id, base.id);
    EXPECT_EQ(all.status, "PAUSED");
    EXPECT_EQ(all.boundDecisions, base.boundDecisions);
    // With no edits set, the copy equals its source.
    EXPECT_EQ(base.copyWith({}), base);
}

TEST(AttachedWidgetRecord, OutcomeDecidesWhetherTheWidgetIsNew)
{
    struct Case
    {
        const char *json;
        const char *outcome;
        bool isNew;
    };
    // A missing or null outcome reads as "created" and so counts as new. The comparison is exact:
    // "Created" is kept as written but is not recognised, so it ends up on the same side as
    // "reused".
    const Case cases[] = {
        { R"({})", "created", true },
        { R"({"outcome":null})", "created", true },
        { R"({"outcome":"attached"})", "attached", true },
        { R"({"outcome":"cloned"})", "cloned", true },
        { R"({"outcome":"reused"})", "reused", false },
        { R"({"outcome":"Created"})", "Created", false },
    };
    for (const Case &c : cases) {
        const AttachedWidget w = AttachedWidget::fromJson(jsonObject(c.json));
        EXPECT_EQ(w.outcome, c.outcome) << c.json;
        EXPECT_EQ(w.isNew(), c.isNew) << c.json;
    }
    // subjectCreated takes a real boolean; the text "yes" in the list below is an error, not a
    // false.
    EXPECT_NO_THROW(AttachedWidget::fromJson(jsonObject(
        R"({"subjectId":"s","subjectName":"n","widgetInstanceId":"w","shapeId":"x","subjectCreated":false})")));
    for (const char *bad :
        { R"({"subjectId":5})", R"({"shapeId":[]})", R"({"subjectCreated":"yes"})", R"({"outcome":1})" })
        EXPECT_THROW(AttachedWidget::fromJson(jsonObject(bad)), JsonShapeError) << bad;
}

TEST(OnboardingSummaryRecord, CountsComeFromTheServerOrFromTheSteps)
{
    // The summary may arrive inside a "data" object, which is unwrapped first. No counts are sent
    // here, so they are tallied from the steps: one COMPLETED, one skipped and one FAILED, with
    // the total being the three steps. The lowercase "skipped" is counted too, so step statuses
    // are not compared by exact case.
    const OnboardingSummary wrapped = OnboardingSummary::fromJson(jsonObject(
        R"({"data":{"steps":[{"id":"a","status":"COMPLETED"},{"stepId":"b","status":"skipped"},{"status":"FAILED"}]}})"));
    ASSERT_EQ(wrapped.steps.size(), 3);
    EXPECT_EQ(wrapped.steps[0].stepId, "a");
    EXPECT_EQ(wrapped.steps[1].stepId, "b");
    // A step with neither id key is kept with an empty id, so it still takes part in the counts.
    EXPECT_EQ(wrapped.steps[2].stepId, "");
    EXPECT_EQ(wrapped.completedCount, 1);
    EXPECT_EQ(wrapped.skippedCount, 1);
    EXPECT_EQ(wrapped.failedCount, 1);
    EXPECT_EQ(wrapped.totalCount, 3);

    // Each count falls back on its own. The sent 5 stands although there are no steps, while the
    // total, which was not sent, comes from the empty list as 0.
    const OnboardingSummary sent = OnboardingSummary::fromJson(jsonObject(R"({"steps":[],"completedCount":5})"));
    EXPECT_EQ(sent.completedCount, 5);
    EXPECT_EQ(sent.totalCount, 0);
    // "stepId" wins over "id" when both are there.
    EXPECT_EQ(OnboardingStepSummary::fromJson(jsonObject(R"({"stepId":"s","id":"i"})")).stepId, "s");

    // This record is stricter than the settings above: a stray "b" among the steps fails the parse
    // instead of being skipped, and a count of 1.5 is refused instead of being cut to 1.
    const char *bad[] = { R"({"data":[]})", R"({"steps":[{"id":"a"},"b"]})", R"({"completedCount":1.5})",
        R"({"totalDurationMs":"125000"})", R"({"supporterCard":"card"})", R"({"steps":[{"title":4}]})",
        R"({"startedAt":12})" };
    for (const char *text : bad)
        EXPECT_THROW(OnboardingSummary::fromJson(jsonObject(text)), JsonShapeError) << text;
    // An unparsable date is none, not an error.
    EXPECT_FALSE(OnboardingSummary::fromJson(jsonObject(R"({"startedAt":"soon"})")).startedAt);
}

TEST(OnboardingSummaryRecord, FormattedDuration)
{
    struct Case
    {
        const char *json;
        const char *text;
    };
    // Milliseconds are cut to whole seconds before minutes are split off: 125000 gives 125 s,
    // which is 2 * 60 + 5. 59999 therefore stays "59s" and does not round up to a minute. From one
    // minute on the seconds are always shown, even as "0s". A negative duration shows as "0s", and
    // a missing one gives an empty text.
    const Case cases[] = {
        { R"({"totalDurationMs":125000})", "2m 5s" },
        { R"({"totalDurationMs":42000})", "42s" },
        { R"({"totalDurationMs":60000})", "1m 0s" },
        { R"({"totalDurationMs":59999})", "59s" },
        { R"({"totalDurationMs":-5000})", "0s" },
        { R"({})", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(OnboardingSummary::fromJson(jsonObject(c.json)).formattedDuration(), c.text) << c.json;
}

TEST(OnboardingSummaryRecord, WritesEveryKeyInOrderAndReadsItBack)
{
    // The single step is in progress, so it adds to the total but not to the completed, skipped or
    // failed counts. Its lowercase status comes back in capitals, and the start time gains its
    // milliseconds.
    const OnboardingSummary summary = OnboardingSummary::fromJson(jsonObject(
        R"({"steps":[{"stepId":"research","title":"Research","status":"in_progress","durationMs":1500}],
            "totalDurationMs":90000,"startedAt":"2026-03-01T09:00:00Z",
            "supporterCard":{"cardId":"card-1","supportLink":"https://example.test/s/1"}})"));
    // Unset values are written as null instead of being left out, so every key is there. The text
    // is compared as a whole, which pins the key order as well.
    EXPECT_EQ(ordered_json::writeOrderedJson(summary.toJson()),
        R"({"steps":[{"stepId":"research","title":"Research","status":"IN_PROGRESS","message":null,"durationMs":1500}],)"
        R"("completedCount":0,"skippedCount":0,"failedCount":0,"totalCount":1,"totalDurationMs":90000,)"
        R"("startedAt":"2026-03-01T09:00:00.000Z","completedAt":null,)"
        R"("supporterCard":{"cardId":"card-1","supportLink":"https://example.test/s/1","qrCodeDataUrl":null}})");
    // The way back goes through a QJsonObject, which sorts its keys, so reading cannot depend on
    // the order checked above.
    EXPECT_EQ(OnboardingSummary::fromJson(ordered_json::toQtObject(summary.toJson())), summary);
}

TEST(QANextResponseRecord, DoneAndQuestionBranches)
{
    // Once done is true, the question and its answer type are ignored even when they are sent, and
    // only the summary and the extracted data matter. Free text keeps its default of true.
    const QANextResponse done = QANextResponse::fromJson(
        jsonObject(R"({"done":true,"summary":"ok","question":"q","answerType":"oauth","extractedData":{"role":"x"}})"));
    EXPECT_TRUE(done.done);
    EXPECT_EQ(done.summary, "ok");
    EXPECT_FALSE(done.question);
    EXPECT_FALSE(done.answerType);
    EXPECT_TRUE(done.allowFreeText);
    ASSERT_TRUE(done.extractedData);
    EXPECT_EQ(done.extractedData->value("role"), "x");

    struct Case
    {
        const char *json;
        QAAnswerType type;
    };
    // The words are compared exactly, and an unknown one such as "Single-Select" falls back to
    // text without an error. A missing word does the same as long as the exchange is not done; in
    // the done branch the type stays unset.
    const Case types[] = {
        { R"({"answerType":"single-select"})", QAAnswerType::singleSelect },
        { R"({"answerType":"Single-Select"})", QAAnswerType::text },
        { R"({"answerType":"multi-select"})", QAAnswerType::multiSelect },
        { R"({"answerType":"oauth"})", QAAnswerType::oauth },
        { R"({"answerType":"file-upload"})", QAAnswerType::fileUpload },
        { R"({"answerType":"text"})", QAAnswerType::text },
        { R"({"done":false})", QAAnswerType::text },
    };
    for (const Case &c : types)
        EXPECT_EQ(QANextResponse::fromJson(jsonObject(c.json)).answerType, c.type) << c.json;

    const QANextResponse asked = QANextResponse::fromJson(jsonObject(
        R"({"question":"Where?","options":[1,"b",true],"rationale":"to track","requiredConnection":"google"})"));
    EXPECT_FALSE(asked.done);
    // Numbers and booleans among the options are turned into text. The watched surfaces of the
    // stream settings differ: there, entries that are not texts are dropped.
    EXPECT_EQ(asked.options, QStringList({ "1", "b", "true" }));
    EXPECT_TRUE(asked.allowFreeText);
    EXPECT_EQ(asked.requiredConnection, "google");
    EXPECT_FALSE(QANextResponse::fromJson(jsonObject(R"({"allowFreeText":false})")).allowFreeText);

    // The extracted data is tested together with done set to true, the branch in which it is read
    // above.
    for (const char *bad : { R"({"done":"true"})", R"({"question":1})", R"({"options":"a"})", R"({"allowFreeText":1})",
             R"({"done":true,"extractedData":[]})", R"({"answerType":2})" })
        EXPECT_THROW(QANextResponse::fromJson(jsonObject(bad)), JsonShapeError) << bad;
}

TEST(OperatesCandidatesRecord, DefaultsCandidatesAndCheckedKeys)
{
    const OperatesCandidates empty = OperatesCandidates::fromJson({});
    EXPECT_EQ(empty.categoryHint, "OTHER");
    EXPECT_EQ(empty.discoveryMode, "DISCOVERED");
    EXPECT_TRUE(empty.candidates.isEmpty());
    EXPECT_FALSE(empty.isCanonical());

    // The "x" between the two candidates is skipped, so Alfama is found at index 1.
    const OperatesCandidates read = OperatesCandidates::fromJson(jsonObject(
        R"({"discovery_mode":"CANONICAL_PICKER","state":"Lisbon","country":"PT","level":"district",
            "candidates":[{"name":"North","confidence":0.8,"source_evidence":"bio"},"x",{"name":"Alfama","canonical_id":"pt-11"}]})"));
    EXPECT_TRUE(read.isCanonical());
    ASSERT_EQ(read.candidates.size(), 2);
    EXPECT_FALSE(read.candidates[0].canonicalId);
    EXPECT_EQ(read.candidates[1].canonicalId, "pt-11");
    // The mode is compared by exact case, so the lowercase word does not make the set canonical.
    EXPECT_FALSE(OperatesCandidates::fromJson(jsonObject(R"({"discovery_mode":"canonical_picker"})")).isCanonical());

    // A stray entry inside the candidates is skipped, but a text in place of the whole list is an
    // error. The bound decisions of the stream settings are more lenient there and read as empty.
    for (const char *bad : { R"({"country":1})", R"({"level":true})", R"({"candidates":[{"confidence":"high"}]})",
             R"({"candidates":[{"source_evidence":2}]})", R"({"candidates":"North"})", R"({"category_hint":3})" })
        EXPECT_THROW(OperatesCandidates::fromJson(jsonObject(bad)), JsonShapeError) << bad;
}

TEST(VerticalOnboardingStateRecord, SelectionsAreLenientAndTheStateRoundTrips)
{
    // A selection is kept only if its value is a text. The age 40 and the null are dropped, while
    // "7" stays because it is the key that looks like a number, not the value. A completedAt of
    // the wrong type reads as unset, whereas a wrong verticalId raises an error.
    const VerticalOnboardingState loose = VerticalOnboardingState::fromJson(
        jsonObject(R"({"selections":{"role":"politician","age":40,"7":"x","n":null},"completedAt":5})"));
    EXPECT_EQ(loose.selections, (QMap<QString, QString> { { "role", "politician" }, { "7", "x" } }));
    EXPECT_FALSE(loose.completedAt);
    EXPECT_FALSE(loose.verticalId);
    EXPECT_TRUE(VerticalOnboardingState::fromJson(jsonObject(R"({"selections":["a"]})")).selections.isEmpty());
    EXPECT_THROW(VerticalOnboardingState::fromJson(jsonObject(R"({"verticalId":3})")), JsonShapeError);

    // An open state writes its completedAt as null, so the key is present in both states.
    const VerticalOnboardingState open { QStringLiteral("politics"), { { "role", "mayor" } }, std::nullopt };
    EXPECT_EQ(ordered_json::writeOrderedJson(open.toJson()),
        R"({"verticalId":"politics","selections":{"role":"mayor"},"completedAt":null})");
    // The 250 ms are there on purpose: a writer that cut the time to whole seconds would fail the
    // comparisons below.
    const VerticalOnboardingState done
        = open.copyWith({ .completedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 250), Qt::UTC) });
    const VerticalOnboardingState back = VerticalOnboardingState::fromJson(ordered_json::toQtObject(done.toJson()));
    EXPECT_EQ(back, done);
    EXPECT_EQ(back.completedAt->toMSecsSinceEpoch(), done.completedAt->toMSecsSinceEpoch());
    // copyWith cannot clear a field.
    EXPECT_EQ(done.copyWith({}).completedAt, done.completedAt);
}
