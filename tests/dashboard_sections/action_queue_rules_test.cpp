// The queue card's rules as pure functions: which version of an item is
// shown, which items are hidden, what a bulk operator picks, the toast of a
// bulk approval, the merge of a compose reply and the texts of failures.
#include "utils/json_reader.h"
#include "widgets/dashboard/sections/action_queue_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Items are built through the parser, so the rules are tried on the defaults and types that real
// replies give.
ActionItem item(const QJsonObject &json)
{
    return ActionItem::fromJson(json);
}

// There is no phase and no context status. The timestamp is fixed, so two calls with the same
// arguments give items with the same hash, which the tests for reconcile and retirement rely on.
ActionItem legacy(const QString &id, const QString &draft = QStringLiteral("Thanks!"))
{
    return item(
        { { "id", id }, { "source", "Maya" }, { "draft", draft }, { "sourceTimestamp", "2026-03-01T10:00:00Z" } });
}

// The order is kept, so comparing the result checks the order of the items as well as the choice.
QStringList ids(const QList<ActionItem> &items)
{
    QStringList out;
    for (const ActionItem &i : items)
        out.append(i.id);
    return out;
}

} // namespace

// A composition replaces the service's item only while the fingerprint stored with it still
// matches that item. With no fingerprint there is nothing to compare, and the composition stays.
TEST(ActionQueueRules, ReconcilePutsCompositionsInPlaceUnlessTheServiceChangedTheItem)
{
    const ActionItem a = legacy("a");
    const ActionItem b = legacy("b");
    const ActionItem bChanged = legacy("b", "A newer draft from the service");
    // The composed version keeps the id and differs in its draft, so the draft alone tells which
    // version reconcile put in place.
    ActionItem bComposed = b;
    bComposed.draft = QStringLiteral("Composed locally");
    const struct
    {
        const char *name;
        QList<ActionItem> queue;
        std::optional<QString> storedSource; // none: no fingerprint stored
        QString shownDraftOfB;
        QStringList stale;
    } cases[] = {
        { "composed against the current item", { a, b }, action_queue::rawHash(b), "Composed locally", {} },
        { "no source fingerprint stored", { a, b }, std::nullopt, "Composed locally", {} },
        { "the service changed the item", { a, bChanged }, action_queue::rawHash(b), "A newer draft from the service",
            { "b" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, ActionItem> composed { { "b", bComposed } };
        // The id is present even when its fingerprint is empty, so the second case tests a known
        // composition of unknown source and not a missing entry.
        const QHash<QString, std::optional<QString>> sources { { "b", c.storedSource } };
        const action_queue::Reconciled out = action_queue::reconcile(c.queue, composed, sources);
        ASSERT_EQ(ids(out.items), QStringList({ "a", "b" }));
        EXPECT_EQ(out.items[1].draft, c.shownDraftOfB);
        // A composition that has been overtaken is reported by id, so its owner can tell which one
        // no longer applies.
        EXPECT_EQ(out.staleIds, c.stale);
    }
}

TEST(ActionQueueRules, VisibleItemsHideRetiredContentAndClosedWindows)
{
    ActionItem closed = legacy("closed");
    closed.payload = QJsonObject { { "messageMode", "window-closed" } };
    const ActionItem retired = legacy("retired");
    const ActionItem changed = legacy("changed", "New text");
    // The map records the content each item had when it was retired. "changed" was retired with
    // the draft "Thanks!" and now reads "New text", so the hashes differ and it is shown again.
    // "retired" still matches and stays hidden.
    const QHash<QString, QString> retiredMap { { "retired", action_queue::contentHash(retired) },
        { "changed", action_queue::contentHash(legacy("changed")) } };
    EXPECT_EQ(ids(action_queue::visibleItems({ legacy("plain"), closed, retired, changed }, retiredMap)),
        QStringList({ "plain", "changed" }));
}

TEST(ActionQueueRules, OperatorsPickIdleLegacyItemsInTheirScope)
{
    // The item is taken by value, so each call changes a copy of its own. Without a mode the
    // payload is left as it was.
    auto with = [](ActionItem i, ActionItemContextStatus status, std::optional<QString> mode) {
        i.contextStatus = status;
        if (mode)
            i.payload = QJsonObject { { "messageMode", *mode } };
        return i;
    };
    // A phase from the service excludes an item from both scopes, even though its context would
    // do.
    ActionItem reconciled = legacy("reconciled");
    reconciled.phase = QStringLiteral("drafted");
    const QList<ActionItem> items { legacy("plain"),
        with(legacy("freeform"), ActionItemContextStatus::sufficient, QStringLiteral("freeform")),
        with(legacy("template"), ActionItemContextStatus::sufficient, QStringLiteral("template-required")),
        with(legacy("thin"), ActionItemContextStatus::insufficient, std::nullopt),
        with(legacy("cold"), ActionItemContextStatus::coldStart, std::nullopt), reconciled, legacy("sending"),
        legacy("sent") };
    // Only two ids have an entry. An item without one counts as idle and can be picked.
    const QHash<QString, QueueItemPhase> phases { { "sending", QueueItemPhase::sending },
        { "sent", QueueItemPhase::sent } };
    BulkOperator sufficient;
    sufficient.appliesTo = BulkOperatorScope::sufficientContext;
    BulkOperator all;
    all.appliesTo = BulkOperatorScope::all;
    // "plain" names no context status and is still picked, so a missing status passes as
    // sufficient. "template" has sufficient context but needs a template, which keeps it out of
    // this scope though not out of "all".
    EXPECT_EQ(ids(action_queue::pickForOperator(sufficient, items, phases)), QStringList({ "plain", "freeform" }));
    EXPECT_EQ(ids(action_queue::pickForOperator(all, items, phases)),
        QStringList({ "plain", "freeform", "template", "thin", "cold" }))
        << "items already on their way are never picked again";
}

TEST(ActionQueueRules, BulkTexts)
{
    using Kind = action_queue::BulkToast::Kind;
    // A part with a count of zero is left out of the text, so 0 sent and 3 failed gives "3 could
    // not be sent". With both at zero there is no toast at all.
    const struct
    {
        int sent, failed;
        Kind kind;
        QString text;
    } cases[] = {
        { 1, 0, Kind::success, "1 reply sent" },
        { 2, 1, Kind::warning, "2 replies sent, 1 could not be sent" },
        { 0, 3, Kind::error, "3 could not be sent" },
        { 0, 0, Kind::none, "" },
    };
    for (const auto &c : cases) {
        const action_queue::BulkToast toast = action_queue::bulkToast(c.sent, c.failed);
        EXPECT_EQ(toast.kind, c.kind) << c.sent << "/" << c.failed;
        EXPECT_EQ(toast.text, c.text);
    }
    EXPECT_EQ(action_queue::bulkConfirmText(1), "1 draft ready to send.");
    EXPECT_EQ(action_queue::bulkConfirmText(2), "2 drafts ready to send.");

    // Ids are compared as strings, so the number 7 becomes "7". The list counts only inside
    // "data"; at the top level, or in a reply that is not an object, it gives an empty set and no
    // error.
    const struct
    {
        QJsonValue reply;
        QSet<QString> approved;
    } replies[] = {
        { QJsonObject { { "data", QJsonObject { { "approvedActionIds", QJsonArray { "a", 7 } } } } }, { "a", "7" } },
        { QJsonObject { { "data", QJsonObject {} } }, {} },
        { QJsonObject { { "approvedActionIds", QJsonArray { "a" } } }, {} },
        { QJsonArray { "a" }, {} },
    };
    for (const auto &r : replies)
        EXPECT_EQ(action_queue::approvedIdsOf(r.reply), r.approved);
}

// Units are cut off and not rounded: 90 minutes is "1h ago", and 80 hours is three full days with
// 8 hours dropped. A time 300 seconds ahead, as when two clocks differ, reads "now".
TEST(ActionQueueRules, RelativeTime)
{
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    const struct
    {
        qint64 secondsAgo;
        QString text;
    } cases[] = { { 59, "now" }, { -300, "now" }, { 60, "1m ago" }, { 59 * 60, "59m ago" }, { 90 * 60, "1h ago" },
        { 23 * 3600 + 3599, "23h ago" }, { 24 * 3600, "1d ago" }, { 80 * 3600, "3d ago" } };
    for (const auto &c : cases)
        EXPECT_EQ(action_queue::relativeTime(now.addSecs(-c.secondsAgo), now), c.text) << c.secondsAgo;
}

TEST(ActionQueueRules, ComposeFailures)
{
    // Blank reasons count as none. Of the codes listed only "rate_limited" can be retried; the
    // others would meet the same refusal again.
    const struct
    {
        QString code, reason, message;
        bool retryable;
    } cases[] = {
        { "whatsapp_unavailable", "WhatsApp isn't connected", "WhatsApp isn't connected", false },
        { "whatsapp_unavailable", "  ", "Something went wrong. Try again.", false },
        { "invalid_phase", "", "This is already being handled. Refresh to see the latest.", false },
        { "channel_not_offered", "", "That option isn't available anymore. Pick another.", false },
        { "channel_not_supported", "", "That option isn't available anymore. Pick another.", false },
        { "no_recipient_email", "", "Something went wrong. Try again.", false },
        { "rate_limited", "", "Something went wrong. Try again.", true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(action_queue::composeErrorMessage(c.code, c.reason), c.message) << c.code.toStdString();
        EXPECT_EQ(action_queue::isRetryableComposeError(c.code), c.retryable) << c.code.toStdString();
    }
    EXPECT_EQ(action_queue::legacyApproveErrorMessage(R"({"message":"  Thread is archived "})"), "Thread is archived");
    // A blank message, a message that is not a string, a body that is an array and a body that is
    // not JSON all end in the general text, so the reader of a failure never has to throw.
    for (const QByteArray &body :
        { QByteArray(R"({"message":"  "})"), QByteArray(R"({"message":3})"), QByteArray("[]"), QByteArray("not json") })
        EXPECT_EQ(action_queue::legacyApproveErrorMessage(body), "Could not send. Please try again.") << body.data();
}

TEST(ActionQueueRules, ComposePayloadKeepsWhatItDoesNotGive)
{
    // The base has fields that the reply below leaves out, namely the phase, the situation and the
    // connect hint, and a payload key of its own.
    const ActionItem base
        = item({ { "id", "r" }, { "source", "Maya" }, { "phase", "options" }, { "situation", "Late order" },
            { "connectHint", QJsonObject { { "channel", "email" }, { "connectRoute", "/connect/email" } } },
            { "payload", QJsonObject { { "vip", true } } } });
    const ActionItem composed = action_queue::applyComposePayload(base,
        { { "chosenChannel", "email" }, { "draftBody", "Hi Maya" }, { "draftSubject", "Your order" }, { "rung", 2.7 },
            { "messageMode", "freeform" },
            { "recipient", QJsonObject { { "name", "Maya" }, { "email", "maya@example.com" } } } });
    EXPECT_EQ(composed.phase, "options") << "no phase keeps the item's";
    ASSERT_TRUE(composed.connectHint) << "no connectHint keeps the item's";
    EXPECT_EQ(composed.connectHint->connectRoute, "/connect/email");
    EXPECT_EQ(composed.draft, "Hi Maya");
    EXPECT_EQ(composed.draftSubject, "Your order");
    // The fraction is dropped, so 2.7 becomes 2 and not 3.
    EXPECT_EQ(composed.rung, 2);
    EXPECT_EQ(composed.situation, "Late order");
    EXPECT_EQ(composed.recipientEmail, "maya@example.com");
    EXPECT_FALSE(composed.recipientPhone);
    // The payload is merged key by key: "vip" comes from the item and "messageMode" from the
    // reply. Replacing the object whole would lose "vip".
    EXPECT_EQ(composed.payload, QJsonObject({ { "vip", true }, { "messageMode", "freeform" } }));

    const ActionItem drafted
        = action_queue::applyComposePayload(base, { { "phase", "drafted" }, { "options", QJsonArray {} } });
    EXPECT_EQ(drafted.phase, "drafted");
    EXPECT_EQ(drafted.options, QList<ActionOption>());
    // A phase of "sent" is not taken over from a compose reply, so the item keeps "options".
    EXPECT_EQ(action_queue::applyComposePayload(base, { { "phase", "sent" } }).phase, "options");
    // A missing key keeps the old value, but a key with the wrong type is an error, so a malformed
    // reply is not half applied in silence.
    EXPECT_THROW(action_queue::applyComposePayload(base, { { "draftBody", 5 } }), JsonShapeError);
}
