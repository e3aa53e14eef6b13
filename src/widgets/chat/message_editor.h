#pragma once

#include "models/message.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ChatService;
class MessageRowStateStore;
class PrimaryButton;
class QPlainTextEdit;
class TextActionButton;

// The in-place editor of a past user message. Its text and flags live in
// the row-state store under the message id, so the row can drop and make
// the widget again without losing the edit. Return sends, Shift+Return
// breaks the line, Escape cancels; a blank text sends nothing.
class MessageEditor : public QWidget
{
    Q_OBJECT
public:
    MessageEditor(const Message &message, ChatService *chat, MessageRowStateStore *store, QWidget *parent = nullptr);

    // Starts editing a message: the text starts from the message's content.
    static void startEdit(MessageRowStateStore &store, const Message &message);

    void setMessage(const Message &message);
    QPlainTextEdit *field() const { return m_field; }

    QCoro::Task<bool> submit();
    void cancel();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void syncEnabled();
    void fitHeight();

    Message m_message;
    QPointer<ChatService> m_chat;
    QPointer<MessageRowStateStore> m_store;
    QPlainTextEdit *m_field;
    TextActionButton *m_cancel;
    PrimaryButton *m_send;
};
