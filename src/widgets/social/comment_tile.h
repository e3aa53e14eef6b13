#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CircularLoader;
class ElegantTextField;
class KitButtonBase;
class TextActionButton;

// One comment under a post: the author's letter, name and age, the text
// (greyed in italics while hidden), and Reply (top-level comments only),
// Hide or Unhide and Delete. A reply that fails keeps its text in the box.
class CommentTile : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        std::optional<QString> author;
        QString text;
        std::optional<QDateTime> timestamp;
        qint64 likeCount = 0;
        bool hidden = false;
        // Sends a reply and throws when it failed; none for nested replies.
        std::function<QCoro::Task<void>(QString)> onReply;
        std::function<void()> onDelete;
        std::function<void()> onToggleHide;
        QDateTime now;
    };

    explicit CommentTile(Inputs inputs, QWidget *parent = nullptr);

    bool replyOpen() const { return m_replyOpen; }
    bool isSending() const { return m_sending; }
    // "Reply" and "Cancel": only open or close the box; the text stays.
    void toggleReply();
    void setReplyText(const QString &text);
    QString replyText() const;
    // Sends the trimmed text; nothing when it is blank or there is no reply action.
    void sendReply();

private:
    static QCoro::Task<void> send(QPointer<CommentTile> self, QString text);
    void refreshReplyBox();

    Inputs m_in;
    bool m_replyOpen = false;
    bool m_sending = false;
    TextActionButton *m_replyLink = nullptr;
    QWidget *m_replyBox = nullptr;
    ElegantTextField *m_field = nullptr;
    KitButtonBase *m_send = nullptr;
    CircularLoader *m_spinner = nullptr;
};
