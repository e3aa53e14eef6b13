#pragma once

#include "models/chat_substrate_contract/question_card.h"
#include "widgets/chat/live_card_row.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ChatService;
class QuestionCard;
struct QuestionCardState;
struct QuestionResponse;

// Why a question card cannot be drawn ("no payload", "invalid payload"), or
// none with the parsed question.
struct QuestionCardRead
{
    std::optional<QuestionCardPayloadV1> payload;
    QString reason;
};
QuestionCardRead readQuestionCard(const Message &message);

// A question the assistant asks in the transcript (choices, prose or a yes
// or no), drawn by the kit's question card, which holds the answer to the
// question's own rules (the fewest picks it asks for). The answer being
// built lives in the row-state store. Locked (45 %, answers ignored) while
// another turn is sent or streamed.
class QuestionCardMessage : public QWidget
{
    Q_OBJECT
public:
    QuestionCardMessage(const Message &message, QuestionCardPayloadV1 payload, ChatService *chat,
        std::shared_ptr<QuestionCardState> state, QWidget *parent = nullptr);

    void setMessage(const Message &message) { m_message = message; }
    bool isLocked() const;
    QuestionCard *card() const { return m_card; }

    QCoro::Task<bool> submit(QStringList values, std::optional<QString> freeText, std::optional<bool> confirmed);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void syncLock();
    void answer(const QuestionResponse &response);

    Message m_message;
    QuestionCardPayloadV1 m_payload;
    QPointer<ChatService> m_chat;
    std::shared_ptr<QuestionCardState> m_state;
    std::optional<QString> m_builtFor;
    QuestionCard *m_card = nullptr;
};

// The question card row: the live card, or its fallback line.
class QuestionCardRow : public LiveCardRow
{
public:
    QuestionCardRow(Message message, QuestionCardPayloadV1 payload, MessageRowEnvironment environment);

    MessageRowKind kind() const override { return MessageRowKind::QuestionCard; }
    QString liveWidgetKey() const override;

protected:
    qreal estimatedCardHeight(qreal width) const override;
    QWidget *makeLiveWidget(QWidget *parent) override;
    void pushRevision(QWidget *widget) override;

private:
    QuestionCardPayloadV1 m_payload;
};

std::unique_ptr<MessageRow> buildQuestionCardRow(const Message &message, const MessageRowEnvironment &environment);
