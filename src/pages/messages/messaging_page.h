#pragma once

#include "models/social_dm_message.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QDateTime>
#include <QWidget>

class DirectMessageInbox;
class ElegantListControls;
class PageFrame;

// The direct-message inbox: one list of the threads of every connected
// Messenger, Instagram and WhatsApp account, newest first, with a platform
// and an account filter; a thread opens on its own page.
class MessagingPage : public QWidget
{
    Q_OBJECT

public:
    // The inbox is the page's: it goes with it.
    MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *parent = nullptr);

    DirectMessageInbox *inbox() const { return m_inbox; }
    PageFrame *frame() const { return m_frame; }
    // "Just now", "5m ago", "3h ago", "2d ago", else "05 Mar".
    static QString relativeTime(const QDateTime &time, const QDateTime &now);
    // The thread's own page, every value one encoded component.
    static QString threadLocation(const SocialConversation &thread);

private:
    void redraw();
    void openThread(const SocialConversation &thread);
    QWidget *tile(const SocialConversation &thread);
    QWidget *state(char32_t glyph, const QString &text) const;

    const PageContext &m_context;
    DirectMessageInbox *m_inbox;
    PageFrame *m_frame = nullptr;
    ElegantListControls *m_controls = nullptr;
};
