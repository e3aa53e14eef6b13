#pragma once

#include "models/screen_snapshot.h"
#include "models/social_dm_message.h"
#include "widgets/page/list_page.h"

#include <QDateTime>
#include <QJsonObject>
#include <memory>
#include <optional>

class DirectMessageInbox;
class ElegantListControls;
class ScreenContextRegistrar;

// The direct-message inbox: one list of the threads of every connected
// Messenger, Instagram and WhatsApp account, newest first, with a platform
// and an account filter; a thread opens on its own page. The inbox loads
// and holds the threads, the list draws them. A wheel pull past the top, F5
// or Ctrl+R loads the accounts and threads again; the assistant is told the
// threads the filters show ("messaging.list").
class MessagingPage : public ListPage<SocialConversation>
{
    Q_OBJECT

public:
    // The inbox is the page's: it goes with it.
    MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *parent = nullptr);
    ~MessagingPage() override;

    DirectMessageInbox *inbox() const { return m_inbox; }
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

private:
    MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *header, QWidget *parent);
    static Spec spec(DirectMessageInbox *inbox, QWidget *header);
    static Rows rows(const PageContext &context, DirectMessageInbox *inbox);
    static HeldList<SocialConversation> *held(DirectMessageInbox *inbox);
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;
    // The list and the filter pills as the inbox has them now.
    void follow();
    void showFilters();

    DirectMessageInbox *m_inbox;
    HeldList<SocialConversation> *m_held = nullptr;
    ElegantListControls *m_controls = nullptr;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
