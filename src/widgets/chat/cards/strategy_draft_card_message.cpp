/*
 * Reads the draft out of a message's metadata, builds the matching child widget and carries the
 * user's answer to the chat service. The child reports clicks through callbacks, which start
 * detached coroutines here. Both answers follow one pattern: check that answering is allowed, mark
 * the state busy, wait for the service, then settle. Since the card can be rebuilt or deleted
 * during a wait, the coroutines hold guarded and weak pointers and go through settle() instead of
 * touching members afterwards.
 */
#include "widgets/chat/cards/strategy_draft_card_message.h"

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "widgets/chat/cards/card_state_store.h"
#include "widgets/chat/cards/card_text.h"
#include "widgets/chat/cards/strategy_draft_ratification_card.h"
#include "widgets/chat/interrupt_answer_guard.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QDebug>
#include <QVBoxLayout>

namespace {
constexpr const char *kLogPrefix = "[StrategyDraftCardMessage]";

// The note field of the refine dialog. The dialog owns the field and may
// delete it as it closes, so the text is kept as it is typed.
ElegantTextField *noteField(const std::shared_ptr<QString> &typed)
{
    ElegantTextFieldOptions options;
    options.hint = QStringLiteral("e.g. drop the LinkedIn watch, add a daily news roll-up");
    options.minLines = 3;
    options.maxLines = 6;
    options.autofocus = true;
    auto *field = new ElegantTextField(options);
    // The handler holds its own share of the text, so the string stays valid whichever goes first,
    // the field or the coroutine reading it.
    QObject::connect(field, &ElegantTextField::textChanged, field, [typed](const QString &text) { *typed = text; });
    return field;
}
} // namespace

StrategyDraftCardMessage::StrategyDraftCardMessage(
    Message message, ChatService *chatService, DioClient *http, CardStateStore *store, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_chat(chatService)
    , m_builtFor(chatService ? chatService->conversationId() : std::nullopt)
    , m_refinePrompt(&StrategyDraftCardMessage::promptForRefinementNote)
{
    setObjectName(QStringLiteral("strategyDraftCardMessage"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 });

    // A message without metadata yields an undefined value, which is no object and so ends in the
    // "no payload" line like a missing entry does.
    const QJsonValue payload
        = m_message.metadata ? m_message.metadata->value(QStringLiteral("payload")) : QJsonValue(QJsonValue::Undefined);
    const QString interruptId = hitlProposalId(m_message);
    // The lookup uses the proposal id together with the payload's revision, so a rebuild from the
    // same proposal and payload asks for the same state, while a revised draft asks under another
    // key.
    m_state = store ? store->stateFor<State>(interruptId, CardStateStore::payloadRevision(payload))
                    : std::make_shared<State>();

    if (!payload.isObject()) {
        m_fallbackReason = QStringLiteral("no payload");
    } else {
        const QJsonObject map = payload.toObject();
        const std::optional<ChatPayloadKind> kind = m_message.metadata
            ? chatPayloadKindFromWire(m_message.metadata->value(QStringLiteral("payloadKind")).toString())
            : std::nullopt;
        QPointer<StrategyDraftCardMessage> self(this);
        const auto refine = [self] {
            if (self)
                detachTask(self->handleRefine(), self, "strategy draft refine");
        };
        try {
            // Only the explicit second-version kind selects the sheet. A different, unknown or
            // missing kind is tried as a first-version draft. A second-version payload that does
            // not parse is not retried as the first version.
            if (kind == ChatPayloadKind::strategyDraftV2) {
                if (std::optional<StrategyDraftPayloadV2> v2 = StrategyDraftPayloadV2::fromJson(map)) {
                    m_sheet = new StrategyDraftV2Sheet(
                        http, std::move(*v2), m_state->busy,
                        [self](QString name, QString narrative) {
                            if (self)
                                detachTask(self->handleFinalize(name, narrative), self, "strategy draft finalize");
                        },
                        refine, m_state->sheet, this);
                    m_child = m_sheet;
                }
            } else if (std::optional<StrategyDraftPayloadV1> v1 = StrategyDraftPayloadV1::fromJson(map)) {
                m_card = new StrategyDraftRatificationCardV3(
                    std::move(*v1), m_state->busy,
                    [self] {
                        if (self)
                            detachTask(
                                self->handleFinalize(std::nullopt, std::nullopt), self, "strategy draft finalize");
                    },
                    refine, m_state->expanded, this);
                m_child = m_card;
            }
        } catch (const JsonShapeError &error) {
            qDebug().noquote() << kLogPrefix << "unreadable payload:" << error.what();
        }
        // Two kinds of failure meet here: a reader that returned none and one that threw a shape
        // error. Both leave the child unset.
        if (!m_child)
            m_fallbackReason = QStringLiteral("invalid payload");
    }
    // The fallback line becomes the child itself, so the layout below has a widget to add on every
    // path.
    if (m_fallbackReason) {
        auto *line = new CardLabel(
            QStringLiteral("(strategy draft could not be rendered — %1)").arg(*m_fallbackReason), 12, 400,
            [] { return AppTheme::txtTertiary(); }, this);
        line->setObjectName(QStringLiteral("strategyDraftFallback"));
        line->setItalic(true);
        m_child = line;
    }
    column->addWidget(m_child);
}

// Dereferences the chat service without a check, so callers must test m_chat first. It asks at the
// moment of answering, with the conversation noted at construction, because the user may have
// moved to another one since.
bool StrategyDraftCardMessage::mayAnswer() const
{
    if (const std::optional<QString> refusal = interruptAnswerRefusal(*m_chat, m_message, m_builtFor)) {
        qDebug().noquote() << kLogPrefix << "not answering" << hitlProposalId(m_message) << "- it" << *refusal;
        return false;
    }
    return true;
}

// Writes the shared state first, then tells whichever child was built; at most one of the two
// pointers is set, and with the fallback line neither is.
void StrategyDraftCardMessage::setBusy(bool busy)
{
    m_state->busy = busy;
    if (m_card)
        m_card->setBusy(busy);
    if (m_sheet)
        m_sheet->setBusy(busy);
}

// Ends the busy phase after a wait. It is static because the card may no longer exist. A living
// card also updates its child's buttons; for a deleted one only the flag is cleared, provided
// someone still holds the state.
void StrategyDraftCardMessage::settle(const std::weak_ptr<State> &state, const QPointer<StrategyDraftCardMessage> &self)
{
    if (self) {
        self->setBusy(false);
        return;
    }
    // The card was rebuilt meanwhile: its successor reads the state.
    if (const std::shared_ptr<State> live = state.lock())
        live->busy = false;
}

// The first-version card passes no name or narrative, the sheet passes the ones it shows. The busy
// flag is set before the wait, so a second click during the send returns at the first check.
QCoro::Task<void> StrategyDraftCardMessage::handleFinalize(
    std::optional<QString> name, std::optional<QString> narrative)
{
    if (m_state->busy || !m_chat)
        co_return;
    if (!mayAnswer())
        co_return;
    // Everything needed after the wait is copied into locals now, since reading a member of a
    // deleted card would be invalid.
    QPointer<StrategyDraftCardMessage> self(this);
    const std::weak_ptr<State> state = m_state;
    QPointer<ChatService> chat = m_chat;
    setBusy(true);
    const bool sent = co_await chat->finalizeStrategyDraft(hitlProposalId(m_message), name, narrative);
    // The outcome does not change what happens here: the card becomes answerable again after
    // either result.
    Q_UNUSED(sent)
    settle(state, self);
}

QCoro::Task<void> StrategyDraftCardMessage::handleRefine()
{
    if (m_state->busy || !m_chat)
        co_return;
    QPointer<StrategyDraftCardMessage> self(this);
    const std::weak_ptr<State> state = m_state;
    const std::optional<QString> note = co_await m_refinePrompt(this);
    // Cancelling or a blank note leaves before the busy flag is set, so there is nothing to undo.
    if (!self || !note)
        co_return;
    // All conditions are tested again because the card is not busy while the dialog is open:
    // meanwhile the draft may have been finalized, the service deleted or the conversation
    // switched.
    if (m_state->busy || !m_chat || !mayAnswer())
        co_return;
    QPointer<ChatService> chat = m_chat;
    setBusy(true);
    const bool sent = co_await chat->refineStrategyDraft(hitlProposalId(m_message), *note);
    Q_UNUSED(sent)
    settle(state, self);
}

QCoro::Task<std::optional<QString>> StrategyDraftCardMessage::promptForRefinementNote(QWidget *context)
{
    auto typed = std::make_shared<QString>();
    ElegantTextField *field = noteField(typed);
    ElegantConfirmOptions dialog;
    dialog.title = QStringLiteral("What should I change?");
    dialog.confirmLabel = QStringLiteral("Send");
    dialog.cancelLabel = QStringLiteral("Cancel");
    dialog.bodyWidget = field;
    const std::optional<bool> result = co_await showElegantConfirm(context, std::move(dialog));
    // Reads the shared text and not the field, which may be gone by now. Only an explicit yes
    // counts: a missing result is treated like a no, and a note of spaces trims to empty and gives
    // none.
    const QString note = typed->trimmed();
    if (result != std::optional<bool>(true) || note.isEmpty())
        co_return std::nullopt;
    co_return note;
}
