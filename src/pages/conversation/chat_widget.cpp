#include "pages/conversation/chat_widget.h"

#include "pages/conversation/chat_monogram.h"
#include "pages/conversation/scroll_to_bottom_button.h"
#include "platform/ui/app_lifecycle.h"
#include "services/auth/auth_session.h"
#include "services/chat/artifact_tracker.h"
#include "services/chat/chat_refresh_policy.h"
#include "services/chat/chat_service.h"
#include "services/chat/conversation_data_source.h"
#include "services/conversation_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/screen_snapshot_accordion.h"
#include "widgets/chat/setup_session_context_accordion.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/document_picker_sheet.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/message_row_widget.h"
#include "widgets/transcript/plain_message_row.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kScrollToBottomMs = 300;
constexpr int kNearTopPx = 100;
constexpr int kAboveEndPx = 200;
constexpr int kCardTopMarginPx = 16;
constexpr int kErrorTextLimit = 300;

QCoro::Task<void> openExisting(
    QPointer<ChatWidget> self, QPointer<ChatService> chat, QString id, std::function<void(bool hasMessages)> opened)
{
    co_await chat->initializeConversation(id);
    if (!self || !chat)
        co_return;
    opened(!chat->messages().isEmpty());
}

QCoro::Task<void> sendTurn(QPointer<ChatWidget> self, QPointer<ChatService> chat, QString text,
    ChatService::SendOptions options, std::function<void()> sent)
{
    if (!chat)
        co_return;
    const bool ok = co_await chat->sendMessage(text, options);
    if (ok && self)
        sent();
}

QCoro::Task<void> reload(QPointer<ChatWidget> self, QPointer<ChatService> chat, std::function<void(int)> done)
{
    const int before = int(chat->messages().size());
    co_await chat->loadMessages();
    if (self && chat)
        done(before);
}

QCoro::Task<void> loadOlderPage(QPointer<ChatWidget> self, QPointer<ChatService> chat, std::function<void(bool)> done)
{
    QCoro::Task<bool> loading = chat->loadOlderMessages();
    const bool added = co_await std::move(loading);
    if (self)
        done(added);
}

} // namespace

ChatWidget::ChatWidget(Params params, Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("chatWidget"));
    registerDefaultPayloadKinds(); // once per application
    // A screen with its own input never borrows the shared composer: that
    // one keeps the page's chat and draft behind the dialog.
    if (m_params.ownInput)
        m_deps.composer = nullptr;
    ChatRefreshPolicy::Deps refresh;
    refresh.now = m_deps.now;
    refresh.intervalMs = m_deps.refreshIntervalMs;
    refresh.chatBusy = [this] {
        return m_chat->isStreaming() || m_chat->isSending() || m_chat->isLoading() || m_chat->pollingStatus()
            || !m_chat->conversationId();
    };
    refresh.readerAway = [this] {
        return m_scroll->isAttached() && m_scroll->maxScrollExtent() > 0
            && m_scroll->maxScrollExtent() - m_scroll->position() > kAboveEndPx;
    };
    refresh.inForeground = [lifecycle = m_deps.lifecycle] {
        const std::optional<AppLifecycleState> state = lifecycle ? lifecycle->state() : std::nullopt;
        return !state || *state == AppLifecycleState::resumed;
    };
    m_refresh = new ChatRefreshPolicy(std::move(refresh), this);
    connect(m_refresh, &ChatRefreshPolicy::reloadDue, this, &ChatWidget::reloadTranscript);
    if (m_deps.lifecycle)
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, &ChatWidget::onLifecycle);

    if (m_deps.makeChatService) {
        m_chat = m_deps.makeChatService(this);
    } else {
        Q_ASSERT(m_deps.http || m_deps.artifactPanel);
        m_chat = new ChatService(m_deps.http ? *m_deps.http : m_deps.artifactPanel->http(), this);
    }
    m_rowState = new MessageRowStateStore(this);
    m_source = new ChatServiceConversationDataSource(m_chat, this);
    m_scroll = new TranscriptScrollController(this);
    if (m_params.chatContext == ChatContext::speech)
        buildSpeechLayout();
    else
        buildLayout();

    connect(m_scroll, &TranscriptScrollController::positionChanged, this, &ChatWidget::onPositionChanged);
    connect(m_chat, &ChatService::changed, this, &ChatWidget::onChatChanged);
    connect(m_chat, &ChatService::artifactsArrivedChanged, this, &ChatWidget::onArtifactsArrived);
    connect(m_chat, &ChatService::artifactPreOpenChanged, this, &ChatWidget::onArtifactPreOpen);

    openChat();

    QTimer::singleShot(0, this, [this] {
        if (m_deps.artifactPanel)
            m_deps.artifactPanel->setActiveConversation(m_params.conversationId);
        if (m_params.chatContext == ChatContext::speech)
            return;
        if (m_ownField && m_params.autofocus)
            m_ownField->setFocus(Qt::OtherFocusReason);
        attachSession();
        // A prefill seeds only a blank draft: text the user already typed
        // in the app-wide composer is theirs.
        if (!m_params.conversationId && m_params.prefillText && !m_params.prefillText->isEmpty() && m_deps.composer
            && m_deps.composer->draft().trimmed().isEmpty())
            m_deps.composer->setDraft(*m_params.prefillText);
    });
}

ChatWidget::~ChatWidget()
{
    m_refresh->stop();
    if (m_deps.artifactPanel && m_deps.artifactPanel->activeConversationId() == m_params.conversationId)
        m_deps.artifactPanel->setActiveConversation(std::nullopt);
    if (m_deps.composer) {
        disconnect(m_deps.composer, nullptr, this, nullptr);
        m_deps.composer->detach(m_chat);
        // The composer cleared this turn when it went out, and the service
        // may not have it: closing now must not lose it.
        if (const std::optional<QString> unsent = m_chat->unconfirmedSendText())
            m_deps.composer->holdUnconfirmedTurn(m_params.conversationId.value_or(QString()), *unsent);
    }
    disconnect(m_chat, nullptr, this, nullptr);
    // The view reads the source while it goes; then the source, then the chat.
    delete m_view;
    m_view = nullptr;
    m_source->dispose();
    m_chat->dispose();
}

QString ChatWidget::errorSentence(const std::optional<QString> &error)
{
    if (!error || error->trimmed().isEmpty())
        return QStringLiteral("Something went wrong");
    // The engine keeps its own words (other screens read them); here they
    // are told as a person would.
    struct Word
    {
        const char *code;
        const char *sentence;
    };
    static const Word words[] = {
        { "session_not_found", "This conversation is no longer available." },
        { "conversation_not_found", "This conversation is no longer available." },
        { "rate_limited", "Too many requests right now. Please wait a moment and try again." },
        { "unauthorized", "Your session has ended. Please sign in again." },
    };
    for (const Word &word : words)
        if (error->contains(QLatin1String(word.code)))
            return QString::fromUtf8(word.sentence);
    return error->size() > kErrorTextLimit ? error->left(kErrorTextLimit) + QStringLiteral("…") : *error;
}

bool ChatWidget::firstMessageDue(
    const std::optional<QString> &query, const std::optional<QList<Attachment>> &attachments)
{
    if (query && !query->isEmpty())
        return true;
    if (!attachments)
        return false;
    return std::any_of(attachments->cbegin(), attachments->cend(), [](const Attachment &attachment) {
        return attachment.uploadStatus == UploadStatus::success && attachment.url && !attachment.url->isEmpty();
    });
}

void ChatWidget::buildLayout()
{
    // The transcript column; the side panel lives in the shell, beside the
    // whole page.
    auto *sides = new QHBoxLayout(this);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(0);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("chatTranscriptColumn"));
    sides->addWidget(main, 1);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setAutoFillBackground(true);

    addBanner(column);

    ConversationView::Options options;
    options.messageBuilder = bubbleBuilder();
    options.maxContentWidth = m_params.maxContentWidth;
    // What the conversation started from: the page's snapshot (seeded into
    // a new chat or stored with a reopened one) and the setup session.
    QPointer<ChatService> rowChat = m_chat;
    options.snapshotRow = [this, rowChat](QWidget *parent) -> QWidget * {
        const std::optional<ScreenSnapshot> snapshot = rowChat ? rowChat->screenSnapshot() : std::nullopt;
        if (!snapshot)
            return nullptr;
        return new MessageRowWidget(std::make_unique<ScreenSnapshotAccordion>(*snapshot,
                                        MessageRowEnvironment { rowChat, m_rowState, nullptr, m_deps.http,
                                            m_deps.navigator, m_deps.artifactPanel, m_deps.notices }),
            parent);
    };
    options.setupRow = [this, rowChat](QWidget *parent) -> QWidget * {
        const std::optional<SetupSessionContext> context = rowChat ? rowChat->setupSessionContext() : std::nullopt;
        if (!context)
            return nullptr;
        return new MessageRowWidget(std::make_unique<SetupSessionContextAccordion>(*context,
                                        MessageRowEnvironment { rowChat, m_rowState, nullptr, m_deps.http,
                                            m_deps.navigator, m_deps.artifactPanel, m_deps.notices }),
            parent);
    };
    auto *empty = new ChatMonogram;
    empty->setObjectName(QStringLiteral("chatEmptyState"));
    options.emptyState = empty;

    auto [error, errorColumn] = kit::columnBox(QStringLiteral("chatErrorState"), { 24, 24, 24, 24 }, 16);
    errorColumn->addStretch(1);
    auto *errorText = new ElegantLabel(QString(), error);
    errorText->setObjectName(QStringLiteral("chatErrorText"));
    errorText->setStyle(TextStyle { 16, 400, 0.2, 1.55, {} });
    errorText->setColorFunction([] { return AppTheme::txtSecondary(); });
    errorText->setAlignment(Qt::AlignCenter);
    errorText->setWordWrap(true);
    errorText->setMaxLines(6);
    errorColumn->addWidget(errorText);
    QPointer<ChatService> chat = m_chat;
    auto *retry = new CleanButton(QStringLiteral("Retry"), CleanButtonVariant::Primary, [this, chat] {
        if (chat)
            detachTask(chat->retry(), this, "chat retry");
    });
    retry->setObjectName(QStringLiteral("chatRetryButton"));
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    options.errorState = error;
    options.errorRow = [this](QWidget *parent, const QString &text) { return errorRow(parent, text); };

    m_view = new ConversationView(m_source, m_scroll, std::move(options), this);
    m_view->setObjectName(QStringLiteral("chatConversationView"));
    m_listInput = { m_view->listView(), m_view->listView()->viewport() };
    m_view->listView()->installEventFilter(this);
    m_view->listView()->viewport()->installEventFilter(this);

    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(m_view);
    m_scrollButton = new ScrollToBottomButton([this] { scrollToBottom(); }, area);
    area->installEventFilter(this);
    m_buttonArea = area;
    column->addWidget(area, 1);

    m_presetArea = new QWidget(this);
    m_presetArea->setObjectName(QStringLiteral("chatPresets"));
    m_presetLayout = new QVBoxLayout(m_presetArea);
    m_presetLayout->setContentsMargins(0, 0, 0, 8);
    m_presetLayout->setSpacing(0);
    if (m_params.maxContentWidth)
        m_presetArea->setMaximumWidth(*m_params.maxContentWidth);
    m_presetArea->hide();
    column->addWidget(m_presetArea, 0, m_params.maxContentWidth ? Qt::AlignHCenter : Qt::Alignment());
    if (m_params.ownInput)
        buildOwnInput(column);

    // The transcript ends above the floating composer on narrow layouts.
    m_view->followComposer(m_deps.composerMetrics, std::nullopt);
}

QWidget *ChatWidget::errorRow(QWidget *parent, const QString &error)
{
    // Below the messages the user was reading: the sentence, and Retry beside it.
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("chatErrorRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    auto *text = new ElegantLabel(errorSentence(error), row);
    text->setObjectName(QStringLiteral("chatErrorRowText"));
    text->setStyle(TextStyle { 15, 400, 0.2, 1.5, {} });
    text->setColorFunction([] { return AppTheme::txtSecondary(); });
    text->setWordWrap(true);
    text->setMaxLines(4);
    layout->addWidget(text, 1);
    QPointer<ChatService> chat = m_chat;
    auto *retry = new CleanButton(QStringLiteral("Retry"), CleanButtonVariant::Primary, [this, chat] {
        if (chat)
            detachTask(chat->retry(), this, "chat retry");
    });
    retry->setObjectName(QStringLiteral("chatErrorRowRetry"));
    layout->addWidget(retry, 0, Qt::AlignVCenter);
    return row;
}

MessageRowBuilder ChatWidget::bubbleBuilder()
{
    // The chat's bubbles: each row made by the bubble builder from the whole
    // conversation (a row's header reads its neighbours); a row without a
    // chat message is plain text.
    const auto make
        = [this](const ConversationMessage &message, const MessageRowContext &context) -> std::unique_ptr<MessageRow> {
        if (!message.message)
            return nullptr;
        ChatBubbleHostConfig config { m_chat->messages(),
            m_chat->conversationId() ? m_chat->conversationId() : m_params.conversationId,
            m_deps.session ? m_deps.session->sessionUserId() : std::nullopt };
        const ChatMessageBubbleBuilder bubbles(std::move(config),
            MessageRowEnvironment {
                m_chat, m_rowState, nullptr, m_deps.http, m_deps.navigator, m_deps.artifactPanel, m_deps.notices });
        return bubbles.buildMessageBubble(*message.message, context.index, context.total, context.statusMessage);
    };
    return PlainMessageRow::withPaintedRows(make);
}

bool ChatWidget::showsPresets() const
{
    return m_presetArea && !m_presetArea->isHidden();
}

void ChatWidget::openChat()
{
    if (m_params.chatContext == ChatContext::speech)
        return;
    const bool due = firstMessageDue(m_params.query, m_params.attachments);
    // An id that cannot name a conversation starts a new chat: it never goes
    // into a request path.
    const bool usable = m_params.conversationId && ConversationService::isUsableId(*m_params.conversationId);
    if (!usable) {
        m_params.conversationId.reset();
        m_chat->initializeNewChat();
        if (m_params.screenSnapshot)
            m_chat->seedScreenSnapshot(*m_params.screenSnapshot);
        if (m_params.prefillText && !m_params.prefillText->isEmpty())
            m_hasDraftText = true;
        if (due)
            QTimer::singleShot(m_deps.firstMessageDelayMs, this, [this] { sendFirstMessage(true); });
        return;
    }
    QPointer<ChatWidget> self(this);
    detachTask(openExisting(self, m_chat, *m_params.conversationId,
                   [this, due](bool hasMessages) {
                       settleUnconfirmedTurn();
                       m_refresh->start();
                       if (hasMessages)
                           scrollToBottom();
                       if (m_deps.artifactPanel)
                           m_deps.artifactPanel->hydrateBindings(*m_params.conversationId, m_chat->openArtifacts());
                       if (due && !hasMessages)
                           QTimer::singleShot(m_deps.firstMessageDelayMs, this, [this] { sendFirstMessage(false); });
                   }),
        this, "open conversation");
}

void ChatWidget::settleUnconfirmedTurn()
{
    // A load that ends while this page is being closed settles nothing.
    if (!m_deps.composer || !m_params.conversationId || m_chat->isDisposed())
        return;
    const std::optional<QString> held = m_deps.composer->unconfirmedTurn(*m_params.conversationId);
    if (!held)
        return;
    // The service has the turn when it is the newest of the user's turns it
    // stored; a turn of this page still on its way is not that.
    bool serviceHasIt = false;
    const QList<Message> messages = m_chat->messages();
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->role() == QLatin1String("user") && !it->id.startsWith(QLatin1String("temp-"))) {
            serviceHasIt = it->content == held->trimmed();
            break;
        }
    }
    m_deps.composer->settleUnconfirmedTurn(*m_params.conversationId, serviceHasIt);
}

void ChatWidget::sendFirstMessage(bool withSnapshot)
{
    if (withSnapshot) {
        const std::optional<ScreenSnapshot> &snapshot = m_params.screenSnapshot;
        qDebug().noquote() << QStringLiteral(
                                  "[SnapshotDebug] ChatWidget: auto-firing initialQuery with screenSnapshot=")
                + (snapshot ? snapshot->source + QLatin1Char('/') + QString::number(snapshot->modules.size())
                            + QStringLiteral(" modules")
                            : QStringLiteral("NULL"));
    }
    sendMessage(m_params.query.value_or(QString()), m_params.attachments,
        withSnapshot ? m_params.screenSnapshot : std::nullopt);
}

void ChatWidget::sendMessage(
    QString text, std::optional<QList<Attachment>> attachments, std::optional<ScreenSnapshot> snapshot)
{
    m_showWelcome = false;
    updateBanner();
    ChatService::SendOptions options;
    options.attachments = std::move(attachments);
    options.screenSnapshot = std::move(snapshot);
    if (m_deps.artifactPanel) {
        if (const auto document = m_deps.artifactPanel->openDocument(); document && document->backendArtifactId) {
            options.activeArtifactId = document->backendArtifactId;
            options.activeArtifactFingerprint = document->fingerprint;
        }
    }
    detachTask(sendTurn(this, m_chat, std::move(text), std::move(options),
                   [this] {
                       m_refresh->markFresh();
                       scrollToBottom();
                   }),
        this, "chat first message");
}

void ChatWidget::attachSession()
{
    if (!m_deps.composer)
        return;
    // A new chat has nothing to bind a document to yet: no picker.
    std::function<void()> picker;
    if (m_params.conversationId)
        picker = [self = QPointer<ChatWidget>(this)] {
            if (self)
                self->openDocumentPicker();
        };
    m_deps.composer->attach(m_chat, m_params.conversationId, std::move(picker), this);
    if (!m_sessionListening) {
        m_sessionListening = true;
        connect(m_deps.composer, &FloatingComposerSession::changed, this, &ChatWidget::onSessionChanged);
    }
    onSessionChanged();
}

void ChatWidget::onSessionChanged()
{
    if (!m_deps.composer)
        return;
    const bool hasText = !m_deps.composer->draft().trimmed().isEmpty();
    if (hasText != m_hasDraftText || (hasText && m_showWelcome)) {
        m_hasDraftText = hasText;
        if (hasText)
            m_showWelcome = false;
    }
    updateBanner();
    updatePresets();
}

void ChatWidget::onChatChanged()
{
    // A turn that failed before its stream opened: the composer cleared it
    // already, so it goes back into a blank draft for the user to retry.
    const std::optional<QString> failed = m_chat->failedSendText();
    const std::optional<QString> typed = draft();
    if (failed && failed != m_restoredFailedText && typed) {
        if (typed->trimmed().isEmpty())
            setDraft(*failed);
        m_restoredFailedText = failed;
    } else if (!failed && m_restoredFailedText) {
        // Sent again (retry): the draft must not send it a second time. A
        // retry that fails again puts it back.
        if (typed == m_restoredFailedText)
            setDraft(QString());
        m_restoredFailedText.reset();
    }
    updateOwnInput();

    updateBanner();
    if (auto *text = findChild<ElegantLabel *>(QStringLiteral("chatErrorText")))
        text->setText(errorSentence(m_chat->error()));

    if (m_chat->isStreaming() || m_chat->isSending())
        scrollToBottom();
    // A card the transcript now ends on is watched until its top is shown:
    // it is measured (and may grow) after it arrives.
    const QList<Message> messages = m_chat->messages();
    // The streamed reply turns into the card in place: same id, now pending.
    const bool endsOnCard = !messages.isEmpty() && messages.last().isPendingInterrupt();
    const QString last = messages.isEmpty() ? QString() : messages.last().id + (endsOnCard ? "|card" : "");
    if (last != m_lastCardId) {
        m_lastCardId = last;
        m_arrivingCard = endsOnCard;
        if (m_arrivingCard)
            queueCardCheck();
    }
    const std::optional<QString> polling = m_chat->pollingStatus();
    if (polling && !m_lastPollingStatus)
        scrollToBottom();
    m_lastPollingStatus = polling;
    updatePresets();
}

void ChatWidget::onPositionChanged()
{
    if (!m_scroll->isAttached())
        return;
    if (m_arrivingCard)
        queueCardCheck();
    if (m_scroll->position() < kNearTopPx && m_chat->hasMoreMessages() && !m_chat->isLoadingOlder())
        loadOlder();
    const bool show
        = m_scroll->maxScrollExtent() > 0 && m_scroll->maxScrollExtent() - m_scroll->position() > kAboveEndPx;
    if (show != m_showScrollToBottom) {
        m_showScrollToBottom = show;
        m_scrollButton->setVisibleState(show);
    }
}

void ChatWidget::loadOlder()
{
    // One page at a time: the flag holds until the view has moved back to
    // where the user was, or every position change at the top would ask
    // for the next page before this one is in place.
    if (m_loadingOlder)
        return;
    m_loadingOlder = true;
    const qreal extent = m_scroll->maxScrollExtent();
    const qreal position = m_scroll->position();
    const std::optional<RowInView> seen = firstMessageInView();
    detachTask(loadOlderPage(this, m_chat,
                   [this, extent, position, seen](bool added) {
                       if (!added) {
                           m_loadingOlder = false;
                           return;
                       }
                       // The page went in below the list's top row, where the
                       // view was held: move down by what it added, after the
                       // frame that placed it, then put the message the user
                       // saw back where it was (the rows now in view are
                       // measured, no longer estimated).
                       QTimer::singleShot(0, this, [this, extent, position, seen] {
                           if (m_scroll->isAttached()) {
                               m_scroll->jumpTo(position + (m_scroll->maxScrollExtent() - extent));
                               if (seen)
                                   putBack(*seen);
                           }
                           m_loadingOlder = false;
                       });
                   }),
        this, "load older messages");
}

std::optional<ChatWidget::RowInView> ChatWidget::firstMessageInView() const
{
    TranscriptListView *list = m_view->listView();
    if (!list->model())
        return std::nullopt;
    for (int row = 0; row < m_view->rowCount(); ++row) {
        const qint64 y = list->rowViewportY(row);
        if (y >= list->viewportHeight())
            break;
        if (m_view->rowKind(row) == ConversationView::RowKind::message && y + list->rowHeight(row) > 0)
            return RowInView { list->model()->rowKey(row), y };
    }
    return std::nullopt;
}

void ChatWidget::putBack(const RowInView &seen)
{
    TranscriptListView *list = m_view->listView();
    int row = 0;
    while (row < m_view->rowCount() && list->model()->rowKey(row) != seen.key)
        ++row;
    if (row == m_view->rowCount())
        return;
    // Measuring the rows that came into view may move it once more.
    for (int pass = 0; pass < 3; ++pass) {
        list->layoutNow();
        const qint64 off = list->rowViewportY(row) - seen.y;
        if (off == 0)
            break;
        list->jumpTo(list->position() + off);
    }
}

std::optional<qreal> ChatWidget::followTarget() const
{
    // A card the reply ends on is read from its top: when it is taller than
    // what the end shows, the view stops where its top is in view.
    const QList<Message> messages = m_chat->messages();
    if (messages.isEmpty() || !messages.last().isPendingInterrupt())
        return std::nullopt;
    int row = m_view->rowCount() - 1;
    while (row >= 0 && m_view->rowKind(row) != ConversationView::RowKind::message)
        --row;
    if (row < 0)
        return std::nullopt;
    TranscriptListView *list = m_view->listView();
    list->layoutNow();
    const qreal top = qreal(list->rowViewportY(row) + list->position()) - kCardTopMarginPx;
    if (top >= m_scroll->maxScrollExtent())
        return std::nullopt;
    return std::max<qreal>(0, top);
}

void ChatWidget::queueCardCheck()
{
    // Not from inside the list's own layout, which reports the position.
    if (m_cardCheckQueued)
        return;
    m_cardCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_cardCheckQueued = false;
        showArrivingCard();
    });
}

void ChatWidget::showArrivingCard()
{
    // Only a view that follows the end is moved, and only once: a reader
    // higher up, or one who scrolled on past the card's top, is left alone.
    if (!m_arrivingCard || !m_scroll->isAttached() || !m_view->listView()->isAtEnd())
        return;
    // The card is measured, and may grow, after it arrived: the watch holds
    // until the reader moves the transcript or another message comes.
    if (const std::optional<qreal> target = followTarget())
        m_scroll->animateTo(*target, kScrollToBottomMs, QEasingCurve::OutCubic);
}

void ChatWidget::scrollToBottom()
{
    // After the frame, so the rows just added are measured; the list
    // coalesces repeated asks into the one running scroll.
    QTimer::singleShot(0, this, [this] {
        if (!m_scroll->isAttached())
            return;
        if (const std::optional<qreal> target = followTarget())
            m_scroll->animateTo(*target, kScrollToBottomMs, QEasingCurve::OutCubic);
        else
            m_scroll->animateToEnd(kScrollToBottomMs, QEasingCurve::OutCubic);
    });
}

void ChatWidget::refreshMessages()
{
    m_refresh->refreshIfDue();
}

void ChatWidget::reloadTranscript()
{
    detachTask(reload(this, m_chat,
                   [this](int before) {
                       if (m_chat->messages().size() > before)
                           scrollToBottom();
                   }),
        this, "chat reload");
}

void ChatWidget::onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed)
        m_refresh->appResumed();
    else if (state == AppLifecycleState::paused || state == AppLifecycleState::hidden)
        m_refresh->appBackgrounded();
}

void ChatWidget::onArtifactsArrived(const QList<BoundArtifact> &artifacts)
{
    ArtifactPanelController *panel = m_deps.artifactPanel;
    if (artifacts.isEmpty() || !panel)
        return;
    const QString conversationId = m_chat->conversationId().value_or(m_params.conversationId.value_or(QString()));
    if (!conversationId.isEmpty() && !panel->activeConversationId())
        panel->setActiveConversation(conversationId);
    const BoundArtifact &artifact = artifacts.first();
    const std::optional<OpenArtifact> &open = panel->openDocument();
    const bool concernsOpen = open && open->backendArtifactId
        && (*open->backendArtifactId == artifact.artifactId || artifact.parentArtifactId == open->backendArtifactId);
    if (concernsOpen && open->isDirty()) {
        ToastOptions notice;
        notice.variant = ToastVariant::Info;
        showToast(this,
            QStringLiteral("Tavo made a new version, but you have changes here — check Previous versions when "
                           "you're ready."),
            notice);
        if (!conversationId.isEmpty())
            panel->bumpConversationArtifactsRefresh(conversationId);
        return;
    }
    if (concernsOpen && open->format != DocumentFormat::Markdown && open->format != DocumentFormat::Csv) {
        ToastOptions notice;
        notice.variant = ToastVariant::Info;
        showToast(this, QStringLiteral("Updated by Tavo"), notice);
    }
    detachTask(panel->openFromBoundArtifact(artifact, conversationId), panel, "open the new document");
    if (!conversationId.isEmpty())
        panel->bumpConversationArtifactsRefresh(conversationId);
}

void ChatWidget::onArtifactPreOpen(const ArtifactPreOpenSignal &signal)
{
    if (m_deps.artifactPanel)
        m_deps.artifactPanel->beginLoading(signal.fileName);
}

void ChatWidget::updatePresets()
{
    if (!m_presetArea)
        return;
    const QList<Message> messages = m_chat->messages();
    // While the composer is bound to this chat it shows the chips itself.
    const bool boundHere = m_deps.composer && m_deps.composer->chatService() == m_chat;
    const bool idle = !m_chat->isStreaming() && !m_chat->isSending() && !m_chat->isLoading();
    const bool pendingInterrupt = !messages.isEmpty() && messages.last().isPendingInterrupt();
    const bool show = !m_params.presets.isEmpty() && !m_hasDraftText && !pendingInterrupt && idle && !boundHere;
    const bool grid = show && messages.isEmpty();
    QList<SuggestionChip> chips;
    if (show && !grid) {
        if (messages.last().role() == QLatin1String("assistant") && !messages.last().suggestedPrompts().isEmpty()) {
            for (const QString &prompt : messages.last().suggestedPrompts())
                chips.append({ prompt, prompt });
        } else {
            for (qsizetype i = 0; i < std::min<qsizetype>(3, m_params.presets.size()); ++i)
                chips.append({ m_params.presets[i].label, m_params.presets[i].prompt });
        }
    }
    QString signature = grid ? QStringLiteral("grid") : QString();
    for (const SuggestionChip &chip : chips)
        signature += chip.label + QChar(0x1F) + chip.prompt + QChar(0x1E);
    if (signature != m_presetSignature) {
        m_presetSignature = signature;
        // A chip's own tap can bring us here (it fills the draft, which
        // hides the chips): the old ones go after the tap has returned.
        while (QLayoutItem *item = m_presetLayout->takeAt(0)) {
            if (QWidget *old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        const auto choose = [self = QPointer<ChatWidget>(this)](const QString &prompt) {
            if (self)
                self->choosePreset(prompt);
        };
        if (grid) {
            m_presetLayout->addWidget(new ChatPresetGrid(m_params.presets, choose, m_presetArea));
        } else if (!chips.isEmpty()) {
            auto *strip = new SuggestionStrip(choose, m_presetArea);
            strip->setShowDivider(true);
            strip->setChips(chips);
            m_presetLayout->addWidget(strip);
        }
    }
    m_presetArea->setVisible(grid || !chips.isEmpty());
}

void ChatWidget::choosePreset(const QString &prompt)
{
    // The voice conversation shows no presets. Nothing is sent: the prompt
    // waits in the input for the user to edit or send.
    setDraft(prompt);
    if (m_ownField)
        m_ownField->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> ChatWidget::draft() const
{
    if (m_ownField)
        return m_ownField->toPlainText();
    if (m_deps.composer)
        return m_deps.composer->draft();
    return std::nullopt;
}

void ChatWidget::setDraft(const QString &text)
{
    if (m_ownField)
        m_ownField->setTextKeepingCaret(text);
    else if (m_deps.composer)
        m_deps.composer->setDraft(text);
}

void ChatWidget::buildOwnInput(QVBoxLayout *column)
{
    m_ownComposer = new Composer(nullptr, nullptr, nullptr, this);
    m_ownComposer->setArtifactPanel(m_deps.artifactPanel);
    m_ownField = m_ownComposer->field();
    m_ownComposer->setObjectName(QStringLiteral("chatOwnComposer"));
    m_ownComposer->setOnSend([self = QPointer<ChatWidget>(this)](const QString &text,
                                 const std::optional<QList<Attachment>> &) { return self && self->sendOwnTurn(text); });
    // Typing hides the presets and the welcome, as a draft in the shared
    // composer does.
    connect(m_ownField, &QPlainTextEdit::textChanged, this, [this] {
        const bool hasText = !m_ownField->toPlainText().trimmed().isEmpty();
        if (hasText == m_hasDraftText && !(hasText && m_showWelcome))
            return;
        m_hasDraftText = hasText;
        if (hasText)
            m_showWelcome = false;
        updateBanner();
        updatePresets();
    });
    auto *holder = new QWidget(this);
    auto *line = new QVBoxLayout(holder);
    line->setContentsMargins(16, 0, 16, 12);
    line->addWidget(m_ownComposer);
    if (m_params.maxContentWidth)
        holder->setMaximumWidth(*m_params.maxContentWidth);
    column->addWidget(holder, 0, m_params.maxContentWidth ? Qt::AlignHCenter : Qt::Alignment());
    updateOwnInput();
}

void ChatWidget::updateOwnInput()
{
    if (!m_ownComposer)
        return;
    // Each streamed chunk changes the chat; the input follows only its turn.
    const std::pair<bool, bool> busy { m_chat->isSending(), m_chat->isStreaming() };
    if (busy == m_ownInputBusy)
        return;
    m_ownInputBusy = busy;
    ComposerProps props;
    props.hint = m_params.hintText;
    props.isSending = busy.first;
    props.isStreaming = busy.second;
    QPointer<ChatService> chat = m_chat;
    props.onStop = [this, chat] {
        if (chat)
            detachTask(chat->stopGeneration(), this, "chat stop");
    };
    // A new chat has no documents to attach to yet.
    props.showAttachButton = false;
    props.showDisclaimer = false;
    m_ownComposer->setProps(std::move(props));
}

bool ChatWidget::sendOwnTurn(const QString &rawText)
{
    const QString text = rawText.trimmed();
    // A turn is refused while one is posted or streamed: the input keeps it.
    if (text.isEmpty() || m_chat->isSending() || m_chat->isStreaming())
        return false;
    m_showWelcome = false;
    detachTask(sendTurn(this, m_chat, text, {},
                   [this] {
                       m_refresh->markFresh();
                       scrollToBottom();
                   }),
        this, "chat turn");
    return true;
}

void ChatWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_deps.artifactPanel && m_deps.artifactPanel->isShown()) {
        m_deps.artifactPanel->close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChatWidget::updateBanner()
{
    if (m_speechView) {
        m_speechView->updateBanner();
        return;
    }
    if (!m_banner)
        return;
    m_banner->setShown(m_showWelcome && m_chat->messages().isEmpty());
}

void ChatWidget::openDocumentPicker()
{
    if (!m_params.conversationId)
        return;
    const auto picked = [self = QPointer<ChatWidget>(this)](const BoundArtifact &document) {
        if (self)
            self->openPickedDocument(document);
    };
    if (m_deps.pickDocument) {
        m_deps.pickDocument(this, picked);
        return;
    }
    if (DioClient *client = m_deps.http) {
        detachTask(DocumentPickerSheet::show(this, picked, [client] { return fetchLibraryDocuments(client); }), this,
            "document picker");
    }
}

void ChatWidget::openPickedDocument(const BoundArtifact &document)
{
    ArtifactPanelController *panel = m_deps.artifactPanel;
    if (!panel || !m_params.conversationId)
        return;
    const QString conversationId = *m_params.conversationId;
    panel->bindToConversation(conversationId, document);
    if (document.downloadUrl.value_or(QString()).isEmpty()) {
        qDebug().noquote() << QStringLiteral("[ChatWidget] picker selection ") + document.artifactId
                + QStringLiteral(" has no downloadUrl; user will need to tap the chip to open.");
        return;
    }
    ArtifactOpenRequest request;
    request.url = *document.downloadUrl;
    request.format = DocumentFormatDetector::fromUrl(request.url);
    request.title = document.fileName;
    request.backendArtifactId = document.artifactId;
    request.openedFromConversationId = conversationId;
    // The panel owns the loading state and shows its own sentence for a failure.
    detachTask(panel->openFromUrl(std::move(request)), this, "open picked document");
}

bool ChatWidget::event(QEvent *event)
{
    // Leaving the window's tree (a host takes the screen out to keep it
    // for later) lets go of the shared composer and panel; coming back
    // takes them again unless another chat holds them meanwhile.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        deactivate();
    else if (event->type() == QEvent::ParentChange && parentWidget() && m_deactivated)
        activate();
    return QWidget::event(event);
}

void ChatWidget::deactivate()
{
    m_deactivated = true;
    if (m_deps.artifactPanel)
        m_deps.artifactPanel->setActiveConversation(std::nullopt);
    if (m_deps.composer) {
        disconnect(m_deps.composer, &FloatingComposerSession::changed, this, &ChatWidget::onSessionChanged);
        m_sessionListening = false;
        m_deps.composer->detach(m_chat);
    }
}

void ChatWidget::activate()
{
    m_deactivated = false;
    if (m_params.chatContext == ChatContext::speech)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_deactivated)
            return;
        if (m_deps.composer && m_deps.composer->chatService() && m_deps.composer->chatService() != m_chat)
            return; // that chat keeps the composer
        if (m_deps.artifactPanel)
            m_deps.artifactPanel->setActiveConversation(m_params.conversationId);
        attachSession();
    });
}

void ChatWidget::addBanner(QVBoxLayout *column)
{
    m_banner = new ChatWarningBanner(this);
    if (m_params.maxContentWidth)
        m_banner->setMaximumWidth(*m_params.maxContentWidth);
    column->addWidget(m_banner, 0, m_params.maxContentWidth ? Qt::AlignHCenter : Qt::Alignment());
    m_banner->setShown(true);
}

void ChatWidget::buildSpeechLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setAutoFillBackground(true);
    SpeechChatView::Options options;
    options.hintText = m_params.hintText;
    options.conversationId = m_params.conversationId;
    options.maxContentWidth = m_params.maxContentWidth;
    options.autofocus = m_params.autofocus;
    options.artifactPanel = m_deps.artifactPanel;
    options.pickDocument = [self = QPointer<ChatWidget>(this)] {
        if (self)
            self->openDocumentPicker();
    };
    m_speechView = new SpeechChatView(std::move(options), m_deps.speech, this);
    column->addWidget(m_speechView);
}

bool ChatWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonArea && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        m_scrollButton->move(m_buttonArea->width() - m_scrollButton->width() - 16,
            m_buttonArea->height() - m_scrollButton->height() - 16);
        m_scrollButton->raise();
    }
    // The reader moving the transcript themselves ends the watch on a card.
    if (watched == m_listInput[0] || watched == m_listInput[1]) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Wheel || type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
            m_arrivingCard = false;
    }
    return QWidget::eventFilter(watched, event);
}
