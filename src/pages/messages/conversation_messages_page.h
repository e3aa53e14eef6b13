#pragma once

#include "services/chat/conversation_data_source.h"
#include "services/messaging/direct_message_thread.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ConversationView;
class FloatingComposerSession;
class KitTimer;
class PendingActionsForThreadService;
class SectionsPage;
class TranscriptScrollController;
struct ComposerCapabilities;

// One direct-message thread of Messenger, Instagram or WhatsApp: the
// messages with the assistant's waiting drafts between them, and the shell's
// floating composer bound to the thread, so "You" sends the user's own text
// to the contact and the assistant modes ask for a draft. An own reply typed
// over a waiting draft dims that draft.
class ConversationMessagesPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTakeoverDebounceMs = 600;
    static constexpr int kBottomPadding = 144;

    // The composer is the context's; without one the thread is read-only.
    // services: where the messages come from (the shared ones when unset).
    ConversationMessagesPage(const PageContext &context, dmthread::ThreadParams thread,
        MessagingThreadServices services = {}, QWidget *parent = nullptr);
    ~ConversationMessagesPage() override;

    const dmthread::ThreadParams &thread() const { return m_thread; }
    MessagingThreadConversationDataSource *dataSource() const { return m_source; }
    PendingActionsForThreadService *drafts() const { return m_drafts; }
    ConversationView *view() const { return m_view; }
    // Whether the composer is bound to this thread (its platform's ids are there).
    bool isBound() const { return m_capabilities != nullptr; }
    const std::shared_ptr<const ComposerCapabilities> &capabilities() const { return m_capabilities; }

private:
    void bindComposer();
    void reassertBinding();
    void syncActiveDraft();
    void sessionChanged();
    void appendOptimisticOutgoing(const QString &text);
    void scrollToBottom();
    void scrollOnFirstLoad();
    QWidget *bubble(QWidget *parent, const ConversationMessage &message) const;
    QWidget *header() const;

    const PageContext &m_context;
    QPointer<FloatingComposerSession> m_composer;
    dmthread::ThreadParams m_thread;
    PendingActionsForThreadService *m_drafts = nullptr;
    MessagingThreadConversationDataSource *m_source = nullptr;
    TranscriptScrollController *m_scroll = nullptr;
    ConversationView *m_view = nullptr;
    SectionsPage *m_page = nullptr;
    std::shared_ptr<const ComposerCapabilities> m_capabilities;
    std::unique_ptr<KitTimer> m_takeoverTimer;
    bool m_takeover = false;
    bool m_scrolledOnce = false;
    bool m_reassertQueued = false;
};
