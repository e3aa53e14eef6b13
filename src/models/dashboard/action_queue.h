#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Drafts and proposed actions the assistant prepared, waiting for the user's
// decision, with the bulk operators that approve many at once.

enum class ActionItemContextStatus { sufficient, insufficient, coldStart };
template<> struct WireEnum<ActionItemContextStatus>
{
    static constexpr const char *name = "ActionItemContextStatus";
    static constexpr std::array words { WireWord { ActionItemContextStatus::sufficient, "sufficient" },
        WireWord { ActionItemContextStatus::insufficient, "insufficient" },
        WireWord { ActionItemContextStatus::coldStart, "coldStart" },
        WireWord { ActionItemContextStatus::coldStart, "cold-start" } };
};
// "cold-start" and "coldStart" both read as coldStart; anything else is sufficient.
ActionItemContextStatus actionItemContextStatusFromWire(const std::optional<QString> &word);

enum class BulkOperatorScope { all, sufficientContext };
// Only the exact word "all" is all.
BulkOperatorScope bulkOperatorScopeFromWire(const std::optional<QString> &word);
QString toWire(BulkOperatorScope scope);
QString debugName(BulkOperatorScope scope);

// A channel the item can be sent on; also the channel option of a pending
// action's payload.
struct ActionOption
{
    QString channel;
    QString artifactKind;
    QString label;

    static ActionOption fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ActionOption &) const = default;
};

// The channel must be connected first; connectRoute is the in-app route that
// connects it.
struct ActionConnectHint
{
    QString channel;
    QString connectRoute;

    static ActionConnectHint fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ActionConnectHint &) const = default;
};

struct ActionItemPrimaryAction
{
    QString label = QStringLiteral("Send");
    QString kind = QStringLiteral("send");

    static ActionItemPrimaryAction fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const ActionItemPrimaryAction &) const = default;
};

struct ActionItem
{
    QString id; // the pending action behind the item
    QString source;
    // The instant the item's source was seen, held in local time. When the
    // service sends none it is the parsing time, shown but never written back:
    // the queue card compares items by the text of toJson, and a fresh "now"
    // on every parse would mark the item changed each time.
    QDateTime sourceTimestamp;
    bool sourceTimestampSent = false;
    std::optional<QString> context;
    std::optional<QString> draft;
    ActionItemContextStatus contextStatus = ActionItemContextStatus::sufficient;
    ActionItemPrimaryAction primaryAction;
    std::optional<QJsonObject> payload;
    std::optional<QString> phase; // "options" or "drafted" only
    std::optional<int> rung;
    std::optional<QString> situation;
    std::optional<QList<ActionOption>> options;
    std::optional<ActionConnectHint> connectHint;
    std::optional<QString> chosenChannel;
    std::optional<QString> draftSubject;
    std::optional<QString> recipientName;
    std::optional<QString> recipientEmail;
    std::optional<QString> recipientPhone;

    // Throws JsonShapeError when a "text or null" or "number or null" key holds
    // another type, or the payload's "messageMode" is not text.
    static ActionItem fromJson(const QJsonObject &json);
    // The key order is part of the contract: the card compares items by it.
    OrderedJson toJson() const;

    // "freeform", "template-required", "window-closed", or another word.
    std::optional<QString> messageMode() const;
    bool isVip() const;
    // The option on the chosen channel (exact match), if any.
    std::optional<ActionOption> chosenOption() const;

    // Fields left unset keep their value; payload is always replaced.
    struct Changes
    {
        std::optional<QString> draft;
        std::optional<QString> phase;
        std::optional<int> rung;
        std::optional<QString> situation;
        std::optional<QList<ActionOption>> options;
        std::optional<ActionConnectHint> connectHint;
        std::optional<QString> chosenChannel;
        std::optional<QString> draftSubject;
        std::optional<QString> recipientName;
        std::optional<QString> recipientEmail;
        std::optional<QString> recipientPhone;
        std::optional<QJsonObject> payload;
    };
    ActionItem copyWith(const Changes &changes) const;

    bool operator==(const ActionItem &) const = default;
};

struct BulkOperator
{
    QString id;
    QString label;
    int count = 0;
    BulkOperatorScope appliesTo = BulkOperatorScope::sufficientContext;

    static BulkOperator fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const BulkOperator &) const = default;
};

struct ActionQueue
{
    QList<ActionItem> items;
    QList<BulkOperator> bulkOperators;
    QString synthesisOnEmpty; // shown when there are no items

    // Items and operators that cannot be parsed are skipped; a queue whose own
    // "synthesisOnEmpty" breaks its rule throws JsonShapeError.
    static ActionQueue fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    // Blank text counts as content.
    bool hasRenderableContent() const { return !items.isEmpty() || !synthesisOnEmpty.isEmpty(); }

    bool operator==(const ActionQueue &) const = default;
};
