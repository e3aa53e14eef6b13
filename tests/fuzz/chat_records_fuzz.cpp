// Feeds arbitrary bytes and mutated valid payloads to the chat record
// parsers. The first byte picks the parser (a letter from kTargets, anything
// else by remainder); the rest is decoded as JSON. A parser may answer only
// in its documented ways: a record, none where it says so, or
// JsonShapeError. Any other exception, a crash or a sanitizer report is a
// fault. Records that parse must also write JSON that parses back the same.
#include "models/attachment.h"
#include "models/bound_artifact.h"
#include "models/chat_substrate_contract/broadcast_batch_approval.h"
#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "models/chat_substrate_contract/chat_entity_changed_event.h"
#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/chat_substrate_contract/chat_resume_events.h"
#include "models/chat_substrate_contract/manuscript_edit_proposal.h"
#include "models/chat_substrate_contract/presentation_proposal.h"
#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"
#include "models/chat_substrate_contract/question_card.h"
#include "models/chat_substrate_contract/story_project_proposal.h"
#include "models/chat_substrate_contract/strategy_draft.h"
#include "models/conversation.h"
#include "models/dashboard/home_widget_preview.h"
#include "models/dashboard/widget_metadata.h"
#include "models/dashboard/widget_spec.h"
#include "models/message.h"
#include "models/screen_snapshot.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "chat_records_fuzz: %s\n", what);
    std::abort();
}

void check(bool condition, const char *what)
{
    if (!condition)
        fault(what);
}

// Every view must answer without throwing, whatever the metadata holds.
void touchViews(const Message &m)
{
    (void)m.role();
    (void)m.reasoningSteps();
    (void)m.thinkingRounds();
    (void)m.thinkingDurationLabel();
    (void)m.toolProgressSources();
    (void)m.suggestedPrompts();
    (void)m.artifacts();
    (void)m.isProgress();
    (void)m.isPendingInterrupt();
    (void)m.isMultiItemInterrupt();
    (void)m.multiItemMandateContext();
    (void)m.multiItemHeader();
    if (m.messageType) {
        (void)Message::_humanizeToolName(*m.messageType);
        (void)Message::_iconForTool(*m.messageType);
    }
    if (m.metadata) {
        const QJsonValue kind = m.metadata->value(QLatin1String(chat_metadata_keys::payloadKind));
        if (kind.isString())
            (void)chatPayloadKindFromWire(kind.toString());
        const QJsonValue resolution = m.metadata->value(QLatin1String(chat_metadata_keys::resolutionKind));
        if (resolution.isString())
            (void)chatInterruptResolutionKindFromWire(resolution.toString());
    }
}

Message withoutMessageType(Message m)
{
    m.messageType.reset();
    return m;
}

void fuzzMessage(const QJsonObject &json)
{
    const Message m = Message::fromJson(json);
    touchViews(m);
    // messageType is knowingly not kept by the wire form.
    check(withoutMessageType(Message::fromJson(m.toJson())) == withoutMessageType(m), "message round trip");
}

void fuzzConversation(const QJsonObject &json)
{
    Conversation c = Conversation::fromJson(json);
    (void)c.screenSnapshot();
    (void)c.setupSessionContext();
    if (c.messages) {
        for (Message &m : *c.messages) {
            touchViews(m);
            m.messageType.reset();
        }
    }
    Conversation again = Conversation::fromJson(c.toJson());
    if (again.messages) {
        for (Message &m : *again.messages)
            m.messageType.reset();
    }
    check(again == c, "conversation round trip");
}

void fuzzAttachment(const QJsonObject &json)
{
    const Attachment a = Attachment::fromJson(json);
    (void)a.formattedSize();
    (void)a.extension();
    check(Attachment::fromJson(a.toJson()) == a, "attachment round trip");
}

void fuzzBoundArtifact(const QJsonObject &json)
{
    const BoundArtifact a = BoundArtifact::fromJson(json);
    const BoundArtifact b = BoundArtifact::fromJson(a.toJson());
    check(a.toJson() == b.toJson(), "bound artifact round trip");
}

void fuzzScreenSnapshot(const QJsonObject &json)
{
    const ScreenSnapshot s = ScreenSnapshot::fromJson(json);
    check(ScreenSnapshot::fromJson(s.toJson()) == s, "screen snapshot round trip");
}

void fuzzEntityChanged(const QJsonObject &json)
{
    const std::optional<ChatEntityChangedSseEvent> event = ChatEntityChangedSseEvent::fromJson(json);
    if (event)
        check(json.value(QStringLiteral("entityIds")).isArray(), "entity_changed built without a list");
}

// The shared payload reading rules over every key of the object.
void fuzzPayloadReader(const QJsonObject &json)
{
    for (const QString &key : json.keys()) {
        for (auto kind : { chat_payload::Kind::text, chat_payload::Kind::number, chat_payload::Kind::integer,
                 chat_payload::Kind::boolean, chat_payload::Kind::list, chat_payload::Kind::object }) {
            try {
                chat_payload::checkOnly(json, key, kind);
            } catch (const JsonShapeError &) { }
        }
        (void)chat_payload::textList(json, key);
        (void)chat_payload::object(json, key);
        (void)chat_payload::recordList<QString>(
            json, key, [](const QJsonObject &item) { return chat_payload::text(item, QStringLiteral("id")); });
    }
}

// Resume events built from whatever texts and values the input holds must
// write JSON that parses back with those same texts.
void fuzzResumeEvents(const QJsonObject &json)
{
    const QString proposalId = json::textForm(json.value(QStringLiteral("proposalId")));
    const QString text = json::textForm(json.value(QStringLiteral("text")));
    QStringList values;
    for (const QJsonValue &v : json.value(QStringLiteral("values")).toArray())
        values.append(json::textForm(v));
    std::vector<OrderedJson> edited;
    for (const QJsonValue &v : json.value(QStringLiteral("edited")).toArray())
        edited.push_back(ordered_json::fromQt(v));
    QList<qint64> dropped;
    for (const QJsonValue &v : json.value(QStringLiteral("dropped")).toArray())
        dropped.append(v.toInteger());

    const ConfirmProposalEventV1 confirm(proposalId, edited, dropped);
    const RefineProposalEventV1 refine(proposalId, text);
    const AnswerQuestionEventV1 answer(proposalId, values, text, json.value(QStringLiteral("confirmed")).toBool());
    const ReleaseBroadcastEventV1 release(proposalId, text);
    const ConfirmPrerequisiteEventV1 prerequisite(proposalId, ordered_json::fromQt(json));
    for (const ChatResumeEvent *event :
        std::initializer_list<const ChatResumeEvent *> { &confirm, &refine, &answer, &release, &prerequisite }) {
        const QByteArray bytes = ordered_json::writeOrderedJson(event->toJson());
        QJsonParseError error {};
        const QJsonObject back = QJsonDocument::fromJson(bytes, &error).object();
        check(error.error == QJsonParseError::NoError, "resume event wrote invalid JSON");
        check(back.value(QStringLiteral("kind")).toString() == toWire(event->kind()), "resume event kind");
        // QString turns invalid UTF-16 into U+FFFD on the way out; compare
        // with what a UTF-8 round trip of the id itself gives.
        check(back.value(QStringLiteral("proposalId")).toString() == QString::fromUtf8(proposalId.toUtf8()),
            "resume event proposalId");
        (void)resolutionAtOnce(ChatResumeAction::approve, event, chatPayloadKindFromWire(text));
    }
}

// Written JSON read back must write the same text again (records whose
// parse-time defaults, such as "now", are not written compare equal this way).
template<typename T> void checkRewrite(const T &record, const char *what)
{
    const OrderedJson first = record.toJson();
    const T again = T::fromJson(ordered_json::toQtObject(first));
    check(ordered_json::writeOrderedJson(again.toJson()) == ordered_json::writeOrderedJson(first), what);
}

// A module's data object through buildWidgetMetadata into a card, and every
// preview view over it; the views must never throw. The object is also used
// as the metadata directly, so keys of the wrong type reach the views too.
void fuzzHomeWidget(const QJsonObject &json)
{
    for (const std::optional<QJsonObject> &metadata : { buildWidgetMetadata(json), std::optional<QJsonObject>(json) }) {
        HomeWidget widget;
        widget.id = QStringLiteral("fuzz_card");
        widget.createdAt = QDateTime::currentDateTime();
        widget.metadata = metadata;
        (void)widget.supportsResync();
        (void)ordered_json::writeOrderedJson(widget.toJson());
        for (const HomeWidgetPreviewItem &row : HomeWidgetPreview::previewItems(widget))
            checkRewrite(row, "preview row rewrite");
        (void)HomeWidgetPreview::trackingHealth(widget);
        (void)HomeWidgetPreview::pendingMemoryCaptures(widget);
        (void)HomeWidgetPreview::previewRemainder(widget);
        (void)HomeWidgetPreview::analysis(widget);
        (void)HomeWidgetPreview::playbar(widget);
        for (const SuggestedAction &action : HomeWidgetPreview::suggestedActions(widget))
            checkRewrite(action, "suggested action rewrite");
        check(!HomeWidgetPreview::supportedSizes(widget).isEmpty(), "a card without a tile size");
        if (auto visual = HomeWidgetPreview::previewVisual(widget))
            checkRewrite(*visual, "preview visual rewrite");
        if (auto queue = HomeWidgetPreview::actionQueue(widget)) {
            checkRewrite(*queue, "action queue rewrite");
            for (const ActionItem &item : queue->items) {
                (void)item.messageMode();
                (void)item.isVip();
                (void)item.chosenOption();
            }
        }
    }
}

// Every interrupt payload record over the same object: each may give a
// record, none, or JsonShapeError, and nothing else.
template<typename Parse> void tryPayload(Parse parse)
{
    try {
        parse();
    } catch (const JsonShapeError &) { }
}

template<typename T> void payloadWithRewrite(const QJsonObject &json, const char *what)
{
    tryPayload([&] {
        if (auto record = T::fromJson(json)) {
            const auto again = T::fromJson(ordered_json::toQtObject(record->toJson()));
            check(again.has_value() && *again == *record, what);
        }
    });
}

void fuzzProposalPayloads(const QJsonObject &json)
{
    payloadWithRewrite<PresentationProposalSpecV1>(json, "presentation spec round trip");
    payloadWithRewrite<ManuscriptEditProposalPayloadV1>(json, "manuscript round trip");
    payloadWithRewrite<StoryProjectProposalPayloadV1>(json, "story round trip");
    payloadWithRewrite<ProjectProposalSpec>(json, "project spec round trip");
    payloadWithRewrite<RoutineProposalSpecV1>(json, "routine spec round trip");
    payloadWithRewrite<SequenceProposalSpecV1>(json, "sequence spec round trip");
    tryPayload([&] { (void)PresentationProposalPayloadV1::fromJson(json); });
    tryPayload([&] {
        if (auto edit = PresentationEditProposalPayloadV1::fromJson(json))
            (void)ordered_json::writeOrderedJson(edit->toJson());
    });
    tryPayload([&] { (void)ProjectProposalPayloadV1::fromJson(json); });
    tryPayload([&] { (void)RoutineProposalPayloadV1::fromJson(json); });
    tryPayload([&] { (void)SequenceProposalPayloadV1::fromJson(json); });
    tryPayload([&] { (void)StrategyDraftPayloadV1::fromJson(json); });
    tryPayload([&] { (void)StrategyDraftPayloadV2::fromJson(json); });
    tryPayload([&] { (void)StrategyDraftResolutionPayload::fromJson(json); });
    tryPayload([&] { (void)QuestionCardPayloadV1::fromJson(json); });
    tryPayload([&] { (void)QuestionCardResolutionPayload::fromJson(json); });
    tryPayload([&] { (void)BroadcastBatchApprovalPayloadV1::fromJson(json); });
    tryPayload([&] { checkRewrite(WidgetSpec::fromJson(json), "widget spec rewrite"); });
}

struct Target
{
    char letter;
    void (*run)(const QJsonObject &);
};

constexpr Target kTargets[] = {
    { 'M', fuzzMessage },
    { 'C', fuzzConversation },
    { 'A', fuzzAttachment },
    { 'B', fuzzBoundArtifact },
    { 'S', fuzzScreenSnapshot },
    { 'E', fuzzEntityChanged },
    { 'P', fuzzPayloadReader },
    { 'R', fuzzResumeEvents },
    { 'H', fuzzHomeWidget },
    { 'Q', fuzzProposalPayloads },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Target *target = nullptr;
    for (const Target &t : kTargets) {
        if (t.letter == static_cast<char>(data[0]))
            target = &t;
    }
    if (!target)
        target = &kTargets[data[0] % std::size(kTargets)];

    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    try {
        target->run(doc.object());
    } catch (const JsonShapeError &) {
        // The documented failure of a record with a key of the wrong type.
    } catch (const std::exception &e) {
        std::fprintf(stderr, "chat_records_fuzz: undocumented exception: %s\n", e.what());
        std::abort();
    }
    return 0;
}
