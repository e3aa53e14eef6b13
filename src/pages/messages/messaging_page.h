#pragma once

#include "models/screen_snapshot.h"
#include "models/social_dm_message.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class DirectMessageInbox;
class ElegantListControls;
class PageFrame;
class PullToRefresh;
class ScreenContextRegistrar;

// The direct-message inbox: one list of the threads of every connected
// Messenger, Instagram and WhatsApp account, newest first, with a platform
// and an account filter; a thread opens on its own page. A wheel pull past
// the top, F5 or Ctrl+R loads the accounts and threads again; the assistant
// is told the threads the filters show ("messaging.list").
class MessagingPage : public QWidget
{
    Q_OBJECT

public:
    // The inbox is the page's: it goes with it.
    MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *parent = nullptr);
    ~MessagingPage() override;

    DirectMessageInbox *inbox() const { return m_inbox; }
    PageFrame *frame() const { return m_frame; }
    // "Just now", "5m ago", "3h ago", "2d ago", else "05 Mar".
    static QString relativeTime(const QDateTime &time, const QDateTime &now);
    // The thread's own page, every value one encoded component.
    static QString threadLocation(const SocialConversation &thread);
    // One thread as the assistant reads it: "id", "platform", "with" (the
    // participants' names, when there are any), "lastMessage" (when not
    // blank) and "unread".
    static QJsonObject serialize(const SocialConversation &thread);
    // "9 conversations, 4 unread", or "9 conversations" with nothing unread.
    static QString snapshotSummary(const QList<SocialConversation> &threads);
    // Starts again from the accounts, as Retry does.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;
    void redraw();
    void openThread(const SocialConversation &thread);
    QWidget *tile(const SocialConversation &thread);
    QWidget *state(char32_t glyph, const QString &text) const;

    const PageContext &m_context;
    DirectMessageInbox *m_inbox;
    PageFrame *m_frame = nullptr;
    ElegantListControls *m_controls = nullptr;
    // Lives on the frame's scroll area, which a change of layout replaces.
    QPointer<PullToRefresh> m_pull;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
