#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ChatService;
class ArtifactPanelController;
class DioClient;
class Navigator;
class NoticeSink;
class ChatServiceConversationDataSource;
class Composer;
class ComposerField;
class ConversationView;
class DictationEngine;
class ElegantLabel;
class MessageRowStateStore;
class TranscriptScrollController;
struct Attachment;
struct Message;

// One goal's planning conversation, framed inside the strategize page. It
// runs a chat engine of its own on the conversation the goal's session
// controller obtained: opens it, sends the opening request into a new one,
// draws the transcript with the main chat's bubbles and interrupt cards,
// takes typed or dictated replies, and tells the page, once each, when the
// goal's strategy draft was locked in or when the conversation is gone.
// It talks to no onboarding route itself. One canvas per conversation id:
// a new id gets a new canvas.
class EmbeddedSetupSessionCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString conversationId;
        // Sent only into a conversation without messages.
        QString initialPrompt;
        int availableHeight = 600;
        int bottomInset = 0;
        std::function<void()> onRatified;
        std::function<void()> onSessionNotFound;
        std::function<void()> onRetry;
    };

    struct Deps
    {
        // The composer's microphone; none shows no microphone.
        DictationEngine *dictation = nullptr;
        // Made for the canvas; tests may hand in one with their own timing.
        std::function<ChatService *(QObject *parent)> makeChatService;
        // The client the rows' own reads go through, and the canvas's chat
        // unless `makeChatService` makes it; without one the rows read
        // nothing, and the chat must be made.
        DioClient *http = nullptr;
        // Where the rows' links open; none: nowhere.
        Navigator *navigator = nullptr;
        // The side panel the rows' documents open in; none: they open outside.
        ArtifactPanelController *panel = nullptr;
        // Where the rows' toasts go; none: they are dropped.
        NoticeSink *notices = nullptr;
    };

    EmbeddedSetupSessionCanvas(Params params, Deps deps, QWidget *parent = nullptr);
    ~EmbeddedSetupSessionCanvas() override;

    // The frame grows to the larger of the space offered (less the inset) and 200.
    static int maxHeightFor(int availableHeight, int bottomInset);
    // A strategy draft's interrupt resolved as finalized: the goal is locked in.
    static bool isFinalizedStrategyDraft(const Message &message);

    ChatService *chatService() const { return m_chat; }
    ConversationView *conversationView() const { return m_view; }
    Composer *composer() const { return m_composer; }
    ComposerField *field() const { return m_field; }
    const QString &conversationId() const { return m_params.conversationId; }

    // The page's goal area changed size.
    void setAvailableHeight(int availableHeight, int bottomInset);

    // The composer's send: the trimmed text only (staged files stay
    // behind); the field is cleared. False for blank text.
    bool handleSend(const QString &text, const std::optional<QList<Attachment>> &attachments);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initConversation();
    void onServiceChanged();
    void scrollToBottom();
    void syncComposer();
    QWidget *buildErrorState(QWidget *parent, const QString &error);
    QWidget *buildLoadingState();

    Params m_params;
    Deps m_deps;
    ChatService *m_chat = nullptr;
    MessageRowStateStore *m_rowState = nullptr;
    ChatServiceConversationDataSource *m_source = nullptr;
    TranscriptScrollController *m_scroll = nullptr;
    ConversationView *m_view = nullptr;
    ComposerField *m_field = nullptr;
    Composer *m_composer = nullptr;
    ElegantLabel *m_errorText = nullptr;
    QWidget *m_errorRetry = nullptr;
    bool m_conversationStarted = false;
    bool m_ratifyNotified = false;
    bool m_healRequested = false;
    bool m_lastBusy = false;
};
