#pragma once

#include "models/attachment.h"
#include "models/interaction_preset.h"
#include "models/screen_snapshot.h"
#include "pages/conversation/speech_chat_view.h"
#include "state/floating_composer_session.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class ArtifactPanelController;
class ChatRefreshPolicy;
class ChatService;
class DioClient;
class Navigator;
class NoticeSink;
class ChatWarningBanner;
class Composer;
class ComposerField;
class QVBoxLayout;
class SpeechService;
class ChatServiceConversationDataSource;
class ConversationView;
class MessageRowStateStore;
struct MessageRowBuilder;
class QBoxLayout;
class ScrollToBottomButton;
class TranscriptScrollController;
struct BoundArtifact;
struct ArtifactPreOpenSignal;
class AppLifecycle;
class AuthSession;
class FloatingComposerMetrics;
enum class AppLifecycleState;

enum class ChatContext { general, conversation, speech };

// The chat screen: one conversation with the assistant, new or existing,
// shown through a conversation view. The user types into the shell's
// floating composer, which this screen binds to its chat (or, in a dialog,
// into an input of the screen's own); the screen itself sends only the
// first message it was handed. It keeps the transcript fresh
// while the app is in front, pages back when the user reaches the top,
// follows a streaming reply, and opens the documents the assistant makes in
// the side panel.
//
// A turn that fails before its stream opens comes back into the composer's
// draft (when the draft is blank), so leaving the screen does not lose it.
class ChatWidget : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        ChatContext chatContext = ChatContext::conversation;
        std::optional<QString> conversationId;
        std::optional<QString> query;
        std::optional<QString> prefillText;
        std::optional<QList<Attachment>> attachments;
        std::optional<ScreenSnapshot> screenSnapshot;
        QString hintText;
        QList<InteractionPreset> presets;
        std::optional<int> maxContentWidth;
        bool autofocus = false;
        // Shown where the shell's floating composer cannot reach it (a dialog
        // over the window, which hides that composer): the screen takes the
        // user's turns in an input of its own and leaves the shared one alone.
        bool ownInput = false;
    };

    // The shell's pieces and the clock; tests pass their own.
    struct Deps
    {
        QPointer<FloatingComposerSession> composer;
        // The app-wide side panel; without one the screen opens no documents.
        QPointer<ArtifactPanelController> artifactPanel;
        // The client the rows' own reads go through (a resolved card's studio
        // link), and the screen's chat unless `makeChatService` makes it;
        // without one the rows read nothing and the chat goes over the side
        // panel's client.
        DioClient *http = nullptr;
        std::function<QDateTime()> now; // the system clock when unset
        int refreshIntervalMs = 30000;
        int firstMessageDelayMs = 100;
        // Made for the screen; a test may hand in one with its own timing.
        std::function<ChatService *(QObject *parent)> makeChatService;
        // The voice session the speech variant shows; none shows the monogram.
        QPointer<SpeechService> speech;
        // Opens the document picker for a conversation; the library sheet
        // over `http` when unset (none without a client).
        std::function<void(QWidget *context, std::function<void(const BoundArtifact &)> onPicked)> pickDocument;
        // The app's foreground state, which the refresh waits on; none: always
        // in front.
        QPointer<AppLifecycle> lifecycle;
        // The floating composer's height, which the transcript ends above;
        // none: nothing to keep clear of.
        QPointer<FloatingComposerMetrics> composerMetrics;
        // The signed-in session, whose user the bubbles tell apart; none: no
        // user known.
        const AuthSession *session = nullptr;
        // Where the rows' links open; none: nowhere.
        Navigator *navigator = nullptr;
        // Where the rows' toasts go; none: they are dropped.
        NoticeSink *notices = nullptr;
    };

    // One line of a voice transcript as the speech variant shows it.
    using SpeechLine = SpeechChatView::Line;
    static QList<SpeechLine> speechLines(const QString &transcript) { return SpeechChatView::lines(transcript); }

    ChatWidget(Params params, Deps deps, QWidget *parent = nullptr);
    ~ChatWidget() override;

    ChatService *chatService() const { return m_chat; }
    ConversationView *conversationView() const { return m_view; }
    TranscriptScrollController *scrollController() const { return m_scroll; }
    bool showsScrollToBottom() const { return m_showScrollToBottom; }
    bool showsWelcome() const { return m_speechView ? m_speechView->showsWelcome() : m_showWelcome; }
    bool showsPresets() const;

    // What the error state says for the engine's error: known codes read as
    // sentences; anything else as it is, shortened.
    static QString errorSentence(const std::optional<QString> &error);
    // Whether a handed-over first message is due.
    static bool firstMessageDue(
        const std::optional<QString> &query, const std::optional<QList<Attachment>> &attachments);

    // Reloads the transcript unless one of the skip rules holds; public for
    // the refresh chain's tests.
    void refreshMessages();
    // What happens once the user picked a document for this conversation.
    void openPickedDocument(const BoundArtifact &document);
    bool isDeactivated() const { return m_deactivated; }
    ChatWarningBanner *warningBanner() const { return m_speechView ? m_speechView->banner() : m_banner; }
    Composer *speechComposer() const { return m_speechView ? m_speechView->composer() : nullptr; }
    // The input of a screen with its own; none otherwise.
    Composer *ownComposer() const { return m_ownComposer; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc that nothing inside took (an editor, a popup) closes the panel.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void openChat();
    void sendFirstMessage(bool withSnapshot);
    // A turn held back when an earlier page of this conversation closed
    // mid-send: kept in the draft or dropped, by what the service loaded.
    void settleUnconfirmedTurn();
    void sendMessage(
        QString text, std::optional<QList<Attachment>> attachments, std::optional<ScreenSnapshot> snapshot);
    void attachSession();
    void onSessionChanged();
    void onChatChanged();
    void onPositionChanged();
    void onLifecycle(AppLifecycleState state);
    void onArtifactsArrived(const QList<BoundArtifact> &artifacts);
    void onArtifactPreOpen(const ArtifactPreOpenSignal &signal);
    // The refresh policy asked for it.
    void reloadTranscript();
    void scrollToBottom();
    // Where following the reply stops short of the end, if anywhere.
    std::optional<qreal> followTarget() const;
    void queueCardCheck();
    void showArrivingCard();
    void loadOlder();
    // A message row and where it was in the viewport.
    struct RowInView
    {
        quint64 key = 0;
        qint64 y = 0;
    };
    std::optional<RowInView> firstMessageInView() const;
    void putBack(const RowInView &seen);
    void updatePresets();
    void choosePreset(const QString &prompt);
    // What the user is typing for this chat: in the screen's own input when
    // it has one, else in the shared composer's draft.
    std::optional<QString> draft() const;
    void setDraft(const QString &text);
    void buildOwnInput(QVBoxLayout *column);
    void updateOwnInput();
    bool sendOwnTurn(const QString &text);
    void updateBanner();
    void openDocumentPicker();
    void deactivate();
    void activate();
    void buildSpeechLayout();
    // The warning banner at the top of a column, held to the content width.
    void addBanner(QVBoxLayout *column);
    MessageRowBuilder bubbleBuilder();
    // The error a turn ends with, kept below the transcript.
    QWidget *errorRow(QWidget *parent, const QString &error);

    Params m_params;
    Deps m_deps;
    ChatService *m_chat = nullptr;
    ChatRefreshPolicy *m_refresh = nullptr;
    ChatServiceConversationDataSource *m_source = nullptr;
    MessageRowStateStore *m_rowState = nullptr;
    TranscriptScrollController *m_scroll = nullptr;
    ConversationView *m_view = nullptr;
    ScrollToBottomButton *m_scrollButton = nullptr;
    QWidget *m_buttonArea = nullptr;
    QWidget *m_presetArea = nullptr;
    QBoxLayout *m_presetLayout = nullptr;
    ChatWarningBanner *m_banner = nullptr;
    // Instead of the transcript in a voice conversation.
    SpeechChatView *m_speechView = nullptr;
    Composer *m_ownComposer = nullptr;
    ComposerField *m_ownField = nullptr;
    std::optional<std::pair<bool, bool>> m_ownInputBusy; // sending, streaming

    bool m_showWelcome = true;
    bool m_hasDraftText = false;
    bool m_showScrollToBottom = false;
    bool m_sessionListening = false;
    bool m_deactivated = false;
    bool m_loadingOlder = false;
    // The last message, and whether it is a pending card whose top the view
    // keeps in sight while it follows the end.
    QString m_lastCardId;
    bool m_arrivingCard = false;
    bool m_cardCheckQueued = false;
    // The list and its viewport, compared with (never read through) in the
    // event filter, which also sees them while they are destroyed.
    std::array<const QObject *, 2> m_listInput {};
    std::optional<QString> m_lastPollingStatus;
    // The text of the last turn that failed to open, once put into the draft.
    std::optional<QString> m_restoredFailedText;
    QString m_presetSignature;
};
