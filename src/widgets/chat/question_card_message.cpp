#include "widgets/chat/question_card_message.h"

#include "services/chat/chat_service.h"
#include "theme/ui/elegant/question_card/question_card.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/chat/interrupt_answer_guard.h"
#include "widgets/chat/interrupt_rows.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// The payload keeps a bound as sent; the card counts picks in an int.
std::optional<int> questionBound(std::optional<qint64> bound)
{
    if (!bound)
        return std::nullopt;
    return int(std::clamp<qint64>(*bound, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QuestionCardRead readQuestionCard(const Message &message)
{
    const QJsonValue payload = hitlPayload(message);
    if (!payload.isObject())
        return { std::nullopt, QStringLiteral("no payload") };
    try {
        std::optional<QuestionCardPayloadV1> parsed = QuestionCardPayloadV1::fromJson(payload.toObject());
        if (parsed)
            return { std::move(parsed), {} };
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[QuestionCardMessage] unreadable payload of %1: %2")
                                  .arg(message.id, QString::fromUtf8(error.what()));
    }
    return { std::nullopt, QStringLiteral("invalid payload") };
}

QuestionCardMessage::QuestionCardMessage(const Message &message, QuestionCardPayloadV1 payload, ChatService *chat,
    std::shared_ptr<QuestionCardState> state, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_payload(std::move(payload))
    , m_chat(chat)
    , m_state(state ? std::move(state) : std::make_shared<QuestionCardState>())
    , m_builtFor(chat ? chat->conversationId() : std::nullopt)
{
    setObjectName(QStringLiteral("questionCardMessage"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 12 });

    QuestionCardParams params;
    params.kind = m_payload.kind;
    params.question = m_payload.question;
    params.options = m_payload.options;
    params.minSelections = questionBound(m_payload.minSelections);
    params.maxSelections = questionBound(m_payload.maxSelections);
    params.allowFreeText = m_payload.allowFreeText;
    params.busy = m_state->submitting;
    params.draft = QuestionDraft { m_state->selected, m_state->freeText };
    const std::shared_ptr<QuestionCardState> shared = m_state;
    params.onDraftChanged = [shared](const QuestionDraft &draft) {
        shared->selected = draft.picked;
        shared->freeText = draft.text;
    };
    params.onSubmit = [self = QPointer<QuestionCardMessage>(this)](const QuestionResponse &response) {
        if (self)
            self->answer(response);
    };
    m_card = new QuestionCard(std::move(params), this);
    outer->addWidget(m_card);

    syncLock();
    if (m_chat)
        connect(m_chat, &ChatService::changed, this, &QuestionCardMessage::syncLock);
}

bool QuestionCardMessage::isLocked() const
{
    return !m_state->submitting && m_chat && (m_chat->isSending() || m_chat->isStreaming());
}

void QuestionCardMessage::syncLock()
{
    const bool locked = isLocked();
    if (locked && !m_card->graphicsEffect()) {
        auto *effect = new QGraphicsOpacityEffect(m_card);
        effect->setOpacity(0.45);
        m_card->setGraphicsEffect(effect);
    } else if (!locked && m_card->graphicsEffect()) {
        m_card->setGraphicsEffect(nullptr);
    }
    m_card->setBusy(m_state->submitting);
}

void QuestionCardMessage::answer(const QuestionResponse &response)
{
    detachTask(submit(response.selectedValues, response.freeText, response.confirmed), this, "answer question");
}

QCoro::Task<bool> QuestionCardMessage::submit(
    QStringList values, std::optional<QString> freeText, std::optional<bool> confirmed)
{
    if (isLocked() || m_state->submitting || !m_chat)
        co_return false;
    if (const std::optional<QString> refusal = interruptAnswerRefusal(*m_chat, m_message, m_builtFor)) {
        qDebug().noquote() << QStringLiteral("[QuestionCardMessage] interrupt %1 %2; nothing sent")
                                  .arg(hitlProposalId(m_message), *refusal);
        co_return false;
    }
    QPointer<QuestionCardMessage> self(this);
    const std::shared_ptr<QuestionCardState> state = m_state;
    state->submitting = true;
    syncLock();
    QCoro::Task<bool> sending
        = m_chat->sendQuestionResponse(hitlProposalId(m_message), values, std::move(freeText), confirmed);
    const bool sent = co_await std::move(sending);
    state->submitting = false;
    if (self)
        self->syncLock();
    co_return sent;
}

int QuestionCardMessage::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QuestionCardRow::QuestionCardRow(Message message, QuestionCardPayloadV1 payload, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, false)
    , m_payload(std::move(payload))
{ }

QString QuestionCardRow::liveWidgetKey() const
{
    const InterruptStateKey key = interruptStateKey(message());
    return QStringLiteral("question:") + key.interruptId + QLatin1Char(':') + key.payloadRevision;
}

qreal QuestionCardRow::estimatedCardHeight(qreal) const
{
    return 120 + 28 * qreal(m_payload.options.size());
}

QWidget *QuestionCardRow::makeLiveWidget(QWidget *parent)
{
    std::shared_ptr<QuestionCardState> state
        = environment().state ? environment().state->questionCard(interruptStateKey(message())) : nullptr;
    return new QuestionCardMessage(message(), m_payload, environment().chat, std::move(state), parent);
}

void QuestionCardRow::pushRevision(QWidget *widget)
{
    if (auto *card = qobject_cast<QuestionCardMessage *>(widget))
        card->setMessage(message());
}

std::unique_ptr<MessageRow> buildQuestionCardRow(const Message &message, const MessageRowEnvironment &environment)
{
    QuestionCardRead read = readQuestionCard(message);
    if (!read.payload)
        return std::make_unique<PlainLineRow>(message, MessageRowKind::QuestionCard,
            QStringLiteral("(question card could not be rendered — %1)").arg(read.reason),
            PlainLineRow::Look { 14, true });
    return std::make_unique<QuestionCardRow>(message, std::move(*read.payload), environment);
}
