#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class ChatService;
class HitlPillButton;
class UnifiedMarkdownWidget;

// The plain approval card for an interrupt of no known payload kind: the
// assistant's text and a bare Approve / Decline. The buttons are never
// disabled; the service refuses a second answer while one is on its way.
class ChatInterruptCard : public QWidget
{
    Q_OBJECT
public:
    ChatInterruptCard(const Message &message, ChatService *chat, QWidget *parent = nullptr);

    void setMessage(const Message &message);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QCoro::Task<bool> respond(QString action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Message m_message;
    QPointer<ChatService> m_chat;
    std::optional<QString> m_builtFor;
    UnifiedMarkdownWidget *m_text = nullptr;
};
