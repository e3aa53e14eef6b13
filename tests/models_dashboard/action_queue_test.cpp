/*
 * Checks how an action queue is read from JSON, written back as text and taken from the metadata
 * of a home widget. Errors are contained level by level: an item throws on a badly typed text or
 * number, the queue drops that entry and keeps its neighbours, and the widget view returns no
 * queue when the queue itself cannot be read. Optional keys that are not set are left out of the
 * written text, and the tests compare that text whole.
 */
#include "json_text.h"
#include "models/dashboard/action_queue.h"
#include "models/dashboard/home_widget_preview.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

namespace {
// Fills the optional fields too, and includes values that are written differently from how they
// arrive: a timestamp without milliseconds, the status "cold-start" and the fractional rung 2.7.
const char *kFullItem = R"({
    "id": "pa_1", "source": "Instagram DM", "sourceTimestamp": "2026-02-03T10:00:00Z",
    "context": "Asked about prices", "draft": "Hi! Our prices...", "contextStatus": "cold-start",
    "primaryAction": {"label": "Approve", "kind": "approve"},
    "payload": {"messageMode": "template-required", "vip": true},
    "phase": "drafted", "rung": 2.7, "situation": "A returning customer",
    "options": [{"channel": "whatsapp", "artifactKind": "message", "label": "WhatsApp"},
                {"channel": "email", "artifactKind": "email", "label": "E-mail"}],
    "connectHint": {"channel": "email", "connectRoute": "/settings/accounts"},
    "chosenChannel": "email", "draftSubject": "Prices", "recipientName": "Ana",
    "recipientEmail": "ana@example.org", "recipientPhone": "+34600000000"
})";
} // namespace

TEST(ActionItem, WritesEveryKeyInTheContractOrder)
{
    const ActionItem item = ActionItem::fromJson(object(kFullItem));
    // The text differs from the input in three places: the time gains .000, "cold-start" becomes
    // "coldStart" and the rung 2.7 is cut to 2. The payload passes through with its own keys.
    EXPECT_EQ(written(item.toJson()),
        R"({"id":"pa_1","source":"Instagram DM","sourceTimestamp":"2026-02-03T10:00:00.000Z",)"
        R"("context":"Asked about prices","draft":"Hi! Our prices...","contextStatus":"coldStart",)"
        R"("primaryAction":{"label":"Approve","kind":"approve"},)"
        R"("payload":{"messageMode":"template-required","vip":true},"phase":"drafted","rung":2,)"
        R"("situation":"A returning customer","options":[{"channel":"whatsapp","artifactKind":"message",)"
        R"("label":"WhatsApp"},{"channel":"email","artifactKind":"email","label":"E-mail"}],)"
        R"("connectHint":{"channel":"email","connectRoute":"/settings/accounts"},"chosenChannel":"email",)"
        R"("draftSubject":"Prices","recipientName":"Ana","recipientEmail":"ana@example.org",)"
        R"("recipientPhone":"+34600000000"})");
    // The time is held in local time but written in UTC. The next check compares instants, so it
    // would not notice a change of zone by itself.
    EXPECT_EQ(item.sourceTimestamp.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(item.sourceTimestamp, QDateTime(QDate(2026, 2, 3), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(item.messageMode(), "template-required");
    EXPECT_TRUE(item.isVip());
}

TEST(ActionQueue, RoundTripsDocumentedQueues)
{
    expectRoundTrip<ActionItem>(kFullItem);
    expectRoundTrip<ActionQueue>(R"({"items": [], "bulkOperators": [], "synthesisOnEmpty": "All caught up"})");
    // Some values here return in another form: 10:00 at +02:00 is written as 08:00 UTC, and the
    // operator without appliesTo gets "sufficient-context".
    expectRoundTrip<ActionQueue>(R"({
        "items": [{"id": "a", "source": "Email", "sourceTimestamp": "2026-02-03T10:00:00+02:00", "phase": "options",
                   "options": [{"channel": "sms"}], "contextStatus": "insufficient"}],
        "bulkOperators": [{"id": "approve_all", "label": "Approve 3", "count": 3, "appliesTo": "all"},
                          {"id": "approve_ok", "label": "Approve sufficient", "count": 2.9}]
    })");
}

TEST(ActionItem, DefaultsOfAnEmptyItem)
{
    // The missing timestamp is replaced by the time of the parse, so the clock is read before and
    // after and the value must lie between.
    const QDateTime before = QDateTime::currentDateTime();
    const ActionItem item = ActionItem::fromJson(object("{}"));
    EXPECT_EQ(item.id, "");
    EXPECT_EQ(item.source, "");
    EXPECT_EQ(item.contextStatus, ActionItemContextStatus::sufficient);
    EXPECT_EQ(item.primaryAction.label, "Send");
    EXPECT_EQ(item.primaryAction.kind, "send");
    EXPECT_FALSE(item.options);
    EXPECT_FALSE(item.phase);
    EXPECT_FALSE(item.messageMode());
    EXPECT_FALSE(item.isVip());
    EXPECT_GE(item.sourceTimestamp, before);
    EXPECT_LE(item.sourceTimestamp, QDateTime::currentDateTime());
}

TEST(ActionItem, AnItemWithoutATimestampWritesTheSameTextOnEveryParse)
{
    // The card compares items by their written text: a parse-time "now"
    // written back would mark the item changed on every refresh.
    const QJsonObject json = object(R"({"id": "a", "sourceTimestamp": "yesterday"})");
    const ActionItem first = ActionItem::fromJson(json);
    const ActionItem second = ActionItem::fromJson(json);
    EXPECT_EQ(written(first.toJson()), written(second.toJson()));
    // The timestamp key is left out entirely, which is what keeps the two texts equal although the
    // parses happen at different moments.
    EXPECT_EQ(written(first.toJson()),
        R"({"id":"a","source":"","contextStatus":"sufficient",)"
        R"("primaryAction":{"label":"Send","kind":"send"}})");
}

TEST(ActionItem, EnumerationWordsAndTheirFallbacks)
{
    struct Case
    {
        const char *json;
        std::optional<QString> phase;
        ActionItemContextStatus status;
    };
    // Matching respects case. An unknown phase becomes unset, while an unknown context status
    // becomes sufficient, so the two fallbacks differ: "Drafted" leaves no phase, but "Cold-Start"
    // still yields a status.
    const Case cases[] = {
        { R"({"phase": "drafted", "contextStatus": "coldStart"})", "drafted", ActionItemContextStatus::coldStart },
        { R"({"phase": "Drafted", "contextStatus": "Cold-Start"})", std::nullopt, ActionItemContextStatus::sufficient },
        { R"({"phase": "options", "contextStatus": "insufficient"})", "options",
            ActionItemContextStatus::insufficient },
        { R"({"phase": "sent", "contextStatus": null})", std::nullopt, ActionItemContextStatus::sufficient },
    };
    for (const Case &c : cases) {
        const ActionItem item = ActionItem::fromJson(object(c.json));
        EXPECT_EQ(item.phase, c.phase) << c.json;
        EXPECT_EQ(item.contextStatus, c.status) << c.json;
    }
    EXPECT_EQ(bulkOperatorScopeFromWire(QStringLiteral("all")), BulkOperatorScope::all);
    // Anything other than the exact word "all" gives the narrower scope, so a misspelt word does
    // not widen a bulk action to the whole queue.
    for (const char *word : { "sufficient-context", "sufficientContext", "ALL", "" })
        EXPECT_EQ(bulkOperatorScopeFromWire(QString::fromLatin1(word)), BulkOperatorScope::sufficientContext) << word;
    EXPECT_EQ(written(BulkOperator::fromJson(object("{}")).toJson()),
        R"({"id":"","label":"","count":0,"appliesTo":"sufficient-context"})");
}

// Each key keeps its own rule for a value of the wrong kind: the texts and
// numbers are strict, the objects and lists are read only when they are one.
TEST(ActionItem, EachKeyKeepsItsRuleForAValueOfTheWrongKind)
{
    // The nested values are checked during the parse too: a messageMode that is a list fails here,
    // before messageMode() is called.
    for (const char *strict : { R"({"id": 7})", R"({"source": true})", R"({"context": 1})", R"({"draft": []})",
             R"({"contextStatus": 2})", R"({"phase": {}})", R"({"rung": "2"})", R"({"situation": 1})",
             R"({"chosenChannel": 1})", R"({"draftSubject": 1})", R"({"recipientName": 1})", R"({"recipientEmail": 1})",
             R"({"recipientPhone": false})", R"({"payload": {"messageMode": []}})",
             R"({"primaryAction": {"label": 1}})", R"({"connectHint": {"channel": 2}})" })
        EXPECT_THROW(ActionItem::fromJson(object(strict)), JsonShapeError) << strict;

    const ActionItem lenient = ActionItem::fromJson(object(R"({"sourceTimestamp": 5, "primaryAction": "approve",
        "payload": [1], "options": {"channel": "sms"}, "connectHint": "email", "phase": null, "rung": null})"));
    // Tells a timestamp that was read from one filled in by the parse. The number 5 is not an
    // error, it just counts as not sent.
    EXPECT_FALSE(lenient.sourceTimestampSent);
    // The text "approve" is not an object, so the whole action falls back to its default of Send.
    EXPECT_EQ(lenient.primaryAction, ActionItemPrimaryAction {});
    EXPECT_FALSE(lenient.payload);
    EXPECT_FALSE(lenient.options);
    EXPECT_FALSE(lenient.connectHint);
    EXPECT_EQ(written(lenient.toJson()),
        R"({"id":"","source":"","contextStatus":"sufficient","primaryAction":{"label":"Send","kind":"send"}})");

    // An option list skips what is not an object; an empty list is still written.
    const ActionItem options = ActionItem::fromJson(object(R"({"options": [3, {"channel": "sms"}]})"));
    ASSERT_TRUE(options.options);
    ASSERT_EQ(options.options->size(), 1);
    EXPECT_EQ(written(ActionItem::fromJson(object(R"({"options": []})")).toJson()),
        R"({"id":"","source":"","contextStatus":"sufficient","primaryAction":{"label":"Send","kind":"send"},)"
        R"("options":[]})");
}

TEST(ActionItem, ChosenOptionMatchesTheChannelExactly)
{
    ActionItem item = ActionItem::fromJson(object(kFullItem));
    ASSERT_TRUE(item.chosenOption());
    EXPECT_EQ(item.chosenOption()->label, "E-mail");
    // The comparison respects case, so "Email" does not find the option whose channel is "email".
    item.chosenChannel = QStringLiteral("Email");
    EXPECT_FALSE(item.chosenOption());
    // The matching channel is restored below, so the missing list alone explains the empty result.
    item.options.reset();
    item.chosenChannel = QStringLiteral("email");
    EXPECT_FALSE(item.chosenOption());
}

TEST(ActionItem, CopyWithKeepsUngivenFieldsAndReplacesThePayload)
{
    const ActionItem item = ActionItem::fromJson(object(kFullItem));
    // Fields are given by name, and those left out keep the value of the item. The payload is the
    // exception: it is taken as given.
    const ActionItem composed = item.copyWith({ .draft = QStringLiteral("New draft"),
        .phase = QStringLiteral("drafted"),
        .payload = object(R"({"messageMode": "freeform"})") });
    EXPECT_EQ(composed.draft, "New draft");
    EXPECT_EQ(composed.recipientEmail, item.recipientEmail);
    EXPECT_EQ(composed.options, item.options);
    EXPECT_EQ(composed.id, item.id);
    EXPECT_EQ(composed.sourceTimestamp, item.sourceTimestamp);
    EXPECT_EQ(composed.messageMode(), "freeform");
    // The new payload replaces the old one and is not merged with it, so the vip flag of the
    // original is gone.
    EXPECT_FALSE(composed.isVip());
    // Leaving the payload out clears it. A caller that changes another field has to pass the
    // current payload to keep it.
    EXPECT_FALSE(item.copyWith({}).payload);
}

TEST(ActionQueue, SkipsUnparsableItemsAndOperatorsAndKeepsTheRest)
{
    // Five of the six items fail in different ways: a numeric id, a bare text, and wrong types in
    // the payload, an option and the rung. Only "ok" remains. A count sent as text drops its
    // operator likewise.
    const ActionQueue queue = ActionQueue::fromJson(object(R"({
        "items": [{"id": 7}, "x", {"id": "ok"}, {"id": "bad_mode", "payload": {"messageMode": 1}},
                  {"id": "bad_option", "options": [{"channel": 3}]}, {"id": "bad_rung", "rung": "2"}],
        "bulkOperators": [{"count": "3"}, {"id": "b", "count": 1}]
    })"));
    ASSERT_EQ(queue.items.size(), 1);
    EXPECT_EQ(queue.items[0].id, "ok");
    ASSERT_EQ(queue.bulkOperators.size(), 1);
    EXPECT_EQ(queue.bulkOperators[0].id, "b");
    // The tolerance covers list entries, not the queue's own fields: a wrong type here throws to
    // the caller.
    EXPECT_THROW(ActionQueue::fromJson(object(R"({"synthesisOnEmpty": 1})")), JsonShapeError);
}

TEST(ActionQueue, RenderableContentAndTheView)
{
    EXPECT_TRUE(ActionQueue::fromJson(object(R"({"synthesisOnEmpty": "All caught up"})")).hasRenderableContent());
    // The text is not trimmed, so two spaces count as content while an empty string does not. An
    // item without a single field counts as well.
    EXPECT_TRUE(ActionQueue::fromJson(object(R"({"synthesisOnEmpty": "  "})")).hasRenderableContent());
    EXPECT_FALSE(ActionQueue::fromJson(object(R"({"synthesisOnEmpty": ""})")).hasRenderableContent());
    EXPECT_TRUE(ActionQueue::fromJson(object(R"({"items": [{}]})")).hasRenderableContent());

    HomeWidget widget;
    // A null synthesisOnEmpty is the same as none, so this queue is readable.
    widget.metadata = object(R"({"actionQueue": {"items": [{"id": "a"}], "synthesisOnEmpty": null}})");
    const auto queue = HomeWidgetPreview::actionQueue(widget);
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->items.size(), 1);
    // ActionQueue::fromJson throws on this list, and the view turns the exception into an empty
    // result instead of passing it on.
    widget.metadata = object(R"({"actionQueue": {"synthesisOnEmpty": []}})");
    EXPECT_FALSE(HomeWidgetPreview::actionQueue(widget));
    widget.metadata = object(R"({"actionQueue": []})");
    EXPECT_FALSE(HomeWidgetPreview::actionQueue(widget));
}

TEST(ActionQueueWords, EveryWordBothWaysAndTheFallbacks)
{
    // toWire is overloaded by enumeration and cannot be passed by name alone. The generic lambda
    // picks the overload when it is called, so it serves both tables.
    const auto write = [](auto value) { return toWire(value); };
    expectWireWords<ActionItemContextStatus>({ { ActionItemContextStatus::sufficient, "sufficient" },
                                                 { ActionItemContextStatus::insufficient, "insufficient" },
                                                 { ActionItemContextStatus::coldStart, "coldStart" } },
        write, actionItemContextStatusFromWire, { "Insufficient", "cold_start" }, ActionItemContextStatus::sufficient);
    // A second spelling that is accepted on reading but not written, so it cannot stand in the
    // two-way table above.
    EXPECT_EQ(actionItemContextStatusFromWire(QStringLiteral("cold-start")), ActionItemContextStatus::coldStart);
    expectWireWords<BulkOperatorScope>(
        { { BulkOperatorScope::all, "all" }, { BulkOperatorScope::sufficientContext, "sufficient-context" } }, write,
        bulkOperatorScopeFromWire, { "ALL", "every" }, BulkOperatorScope::sufficientContext);
}
