#include "widgets/chat/question_card_message.h"

#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/hitl_pill_button.h"
#include "widgets/chat/interrupt_answer_guard.h"
#include "widgets/chat/interrupt_rows.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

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
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(18, 18, 18, 16);
    column->setSpacing(10);
    QLabel *question = chat_style::plainLabel(m_payload.question, chat_style::font(16, 500), m_body);
    question->setObjectName(QStringLiteral("questionText"));
    chat_style::setTextColor(question, AppTheme::txtPrimary());
    column->addWidget(question);

    const std::shared_ptr<QuestionCardState> shared = m_state;
    if (m_payload.kind == QuestionCardKind::confirmation) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *yes = new HitlPillButton(QStringLiteral("Yes"), true, m_body);
        yes->setObjectName(QStringLiteral("questionYes"));
        auto *no = new HitlPillButton(QStringLiteral("No"), false, m_body);
        no->setObjectName(QStringLiteral("questionNo"));
        row->addWidget(yes, 1);
        row->addWidget(no, 1);
        column->addLayout(row);
        connect(yes, &QAbstractButton::clicked, this,
            [this] { detachTask(submit({}, std::nullopt, true), this, "answer question"); });
        connect(no, &QAbstractButton::clicked, this,
            [this] { detachTask(submit({}, std::nullopt, false), this, "answer question"); });
    } else if (m_payload.kind == QuestionCardKind::prose) {
        m_prose = new QPlainTextEdit(m_body);
        m_prose->setObjectName(QStringLiteral("questionProse"));
        m_prose->setPlainText(m_state->freeText);
        m_prose->setFixedHeight(90);
        connect(m_prose, &QPlainTextEdit::textChanged, this, [this] { m_state->freeText = m_prose->toPlainText(); });
        column->addWidget(m_prose);
    } else {
        const bool multi = m_payload.kind == QuestionCardKind::multiSelect;
        auto *group = new QButtonGroup(m_body);
        group->setExclusive(!multi);
        for (const QuestionCardOption &option : m_payload.options) {
            QAbstractButton *button = multi ? static_cast<QAbstractButton *>(new QCheckBox(option.label, m_body))
                                            : new QRadioButton(option.label, m_body);
            button->setObjectName(QStringLiteral("questionOption:") + option.value);
            button->setChecked(m_state->selected.contains(option.value));
            group->addButton(button);
            column->addWidget(button);
            const QString value = option.value;
            connect(button, &QAbstractButton::toggled, this, [shared, value, multi](bool on) {
                if (!multi)
                    shared->selected.clear();
                if (on && !shared->selected.contains(value))
                    shared->selected.append(value);
                if (!on)
                    shared->selected.removeAll(value);
            });
        }
        if (m_payload.allowFreeText) {
            m_freeText = new QLineEdit(m_state->freeText, m_body);
            m_freeText->setObjectName(QStringLiteral("questionFreeText"));
            m_freeText->setPlaceholderText(QStringLiteral("Something else…"));
            connect(
                m_freeText, &QLineEdit::textEdited, this, [shared](const QString &text) { shared->freeText = text; });
            column->addWidget(m_freeText);
        }
    }
    if (m_payload.kind != QuestionCardKind::confirmation) {
        auto *send = new HitlPillButton(QStringLiteral("Submit"), true, m_body);
        send->setObjectName(QStringLiteral("questionSubmit"));
        column->addWidget(send);
        connect(send, &QAbstractButton::clicked, this, &QuestionCardMessage::submitFromFields);
    }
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
    if (locked && !m_body->graphicsEffect()) {
        auto *effect = new QGraphicsOpacityEffect(m_body);
        effect->setOpacity(0.45);
        m_body->setGraphicsEffect(effect);
    } else if (!locked && m_body->graphicsEffect()) {
        m_body->setGraphicsEffect(nullptr);
    }
    for (auto *pill : m_body->findChildren<HitlPillButton *>())
        pill->setLoading(m_state->submitting && pill->isPrimary());
}

void QuestionCardMessage::submitFromFields()
{
    std::optional<QString> freeText;
    if (m_prose)
        freeText = m_prose->toPlainText();
    else if (m_freeText)
        freeText = m_freeText->text();
    detachTask(submit(m_state->selected, freeText, std::nullopt), this, "answer question");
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

void QuestionCardMessage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(m_body->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AppTheme::hitlCardBg());
    p.setPen(QPen(AppTheme::hitlBorderColor(), 1));
    p.drawRoundedRect(box, 14, 14);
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
