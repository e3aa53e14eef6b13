/*
 * Runs one planning conversation in a framed panel: a chat engine feeds a data source, the
 * transcript view draws from that source, and a composer sends replies back through the engine.
 * The constructor wires these parts, connects to the engine's change signal and only then opens
 * the conversation. Each change goes through one handler, which refreshes the composer and error
 * text, scrolls while a reply is under way, and tells the page about a missing session or a
 * finalized draft. Flags limit each of those two notices to one per canvas, and callbacks to the
 * page are posted to the event loop.
 */
#include "widgets/onboarding/strategize/embedded_setup_session_canvas.h"

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "models/message.h"
#include "services/auth/auth_session.h"
#include "services/chat/chat_service.h"
#include "services/chat/conversation_data_source.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/plain_message_row.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

namespace {

constexpr QRgb kQuietGrey = 0xFF9A9A9A;
constexpr int kRadius = 16;
const char *const kSessionNotFound = "session_not_found";

ElegantLabel *quietLine(const QString &text, QWidget *parent)
{
    auto *line = new ElegantLabel(
        text, TextStyle { 13, 400, 0, 1.4, {} }, [] { return QColor::fromRgba(kQuietGrey); }, parent);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    return line;
}

// One placeholder message while the conversation loads, pulsing gently.
class SkeletonBubble : public QWidget
{
public:
    SkeletonBubble(bool isUser, QWidget *parent)
        : QWidget(parent)
        , m_isUser(isUser)
    {
        // Only the height is fixed; the layout gives the full row width and paintEvent places the
        // bubble inside it.
        setFixedHeight(36);
        m_pulse = startPlaceholderPulse(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // The bubble leaves at least 48 px of the row free. In a 300 px row the wider kind shrinks
        // from 260 to 252, while the user's stays 160 and starts at x = 140, against the right
        // edge.
        const int bubble = std::min(m_isUser ? 160 : 260, width() - 48);
        const QRectF box(m_isUser ? width() - bubble : 0, 0, bubble, height());
        paintFilledRoundedRect(
            p, box, AppTheme::withOpacity(AppTheme::warmSurfaceClr(), m_pulse->currentValue().toDouble()), 12);
    }

private:
    bool m_isUser;
    QVariantAnimation *m_pulse;
};

} // namespace

EmbeddedSetupSessionCanvas::EmbeddedSetupSessionCanvas(Params params, Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("embeddedSetupSessionCanvas"));
    registerDefaultPayloadKinds(); // once per process
    // One of the two must be given, because the fallback below dereferences the client to make the
    // engine.
    Q_ASSERT(m_deps.makeChatService || m_deps.http);
    if (m_deps.makeChatService)
        m_chat = m_deps.makeChatService(this);
    else
        m_chat = new ChatService(*m_deps.http, this);
    m_rowState = new MessageRowStateStore(this);
    m_source = new ChatServiceConversationDataSource(m_chat, this);
    m_scroll = new TranscriptScrollController(this);

    // This is a ceiling, not a fixed height, so the page's layout may still give the canvas less.
    setMaximumHeight(maxHeightFor(m_params.availableHeight, m_params.bottomInset));
    auto *column = new QVBoxLayout(this);
    // Inside the 1 px border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    ConversationView::Options options;
    // The main chat's bubbles, each drawn from the whole conversation and
    // answering through this canvas's own chat engine.
    const auto make
        = [this](const ConversationMessage &row, const MessageRowContext &context) -> std::unique_ptr<MessageRow> {
        // The bubbles are drawn from a chat message, so a row that carries none gets no bubble.
        if (!row.message)
            return nullptr;
        // Built anew for each row, so the bubble sees the messages as they are now. Until the
        // engine reports a conversation id of its own, the one from the params stands in.
        ChatBubbleHostConfig config { m_chat->messages(),
            m_chat->conversationId() ? m_chat->conversationId() : std::optional<QString>(m_params.conversationId),
            AuthSession::current() ? AuthSession::current()->sessionUserId() : std::nullopt };
        const ChatMessageBubbleBuilder bubbles(std::move(config),
            MessageRowEnvironment {
                m_chat, m_rowState, nullptr, m_deps.http, m_deps.navigator, m_deps.panel, m_deps.notices });
        return bubbles.buildMessageBubble(*row.message, context.index, context.total, context.statusMessage);
    };
    options.messageBuilder = PlainMessageRow::withPaintedRows(make);
    options.bottomPadding = 8;
    options.loadingState = buildLoadingState();
    auto *empty = quietLine(QStringLiteral("Starting your strategy session…"), nullptr);
    empty->setObjectName(QStringLiteral("canvasEmptyState"));
    options.emptyState = empty;
    // A null parent marks this as the view's standing error state, whose label and button are
    // remembered for syncComposer. The empty error gives it the "try again" wording at first.
    options.errorState = buildErrorState(nullptr, QString());
    // A failure while messages are shown reads the same.
    options.errorRow = [this](QWidget *rowParent, const QString &error) { return buildErrorState(rowParent, error); };
    m_view = new ConversationView(m_source, m_scroll, std::move(options), this);
    m_view->setObjectName(QStringLiteral("canvasConversationView"));
    column->addWidget(m_view, 1);

    // This strip only reserves the 1 px row between transcript and composer; paintEvent draws the
    // visible line there.
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("canvasDivider"));
    column->addWidget(line);

    m_field = new ComposerField(this);
    m_composer = new Composer(m_field, nullptr, m_deps.dictation, this);
    m_composer->setObjectName(QStringLiteral("canvasComposer"));
    m_composer->setOnSend([this](const QString &text, const std::optional<QList<Attachment>> &attachments) {
        return handleSend(text, attachments);
    });
    // Gives the composer its first props, so it must come after the composer is made.
    syncComposer();
    // Inset from the frame, so the bar's own box never covers its rounded corners.
    auto *composerBox = new QWidget(this);
    auto *composerLayout = kit::columnLayout(composerBox, { 6, 6, 6, 8 });
    composerLayout->addWidget(m_composer);
    column->addWidget(composerBox);

    // Connected before the conversation is opened, so changes raised while it opens already reach
    // the handler.
    connect(m_chat, &ChatService::changed, this, &EmbeddedSetupSessionCanvas::onServiceChanged);
    initConversation();
}

EmbeddedSetupSessionCanvas::~EmbeddedSetupSessionCanvas()
{
    // The handler touches the view, the composer and the scroll controller, so it must stop
    // hearing the engine before any of them goes.
    disconnect(m_chat, nullptr, this, nullptr);
    // The view reads the source while it goes; then the source, then the chat.
    delete m_view;
    m_view = nullptr;
    m_source->dispose();
    m_chat->dispose();
}

int EmbeddedSetupSessionCanvas::maxHeightFor(int availableHeight, int bottomInset)
{
    // With 600 offered and an inset of 100 the result is 500; with 250 and 100 it would be 150, so
    // the floor of 200 applies.
    return std::max(availableHeight - bottomInset, 200);
}

void EmbeddedSetupSessionCanvas::setAvailableHeight(int availableHeight, int bottomInset)
{
    m_params.availableHeight = availableHeight;
    m_params.bottomInset = bottomInset;
    setMaximumHeight(maxHeightFor(availableHeight, bottomInset));
}

bool EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft(const Message &message)
{
    // Every check must pass. A missing key reads as an empty string and so fails its comparison,
    // which means a partly filled metadata map counts as not finalized.
    if (!message.metadata)
        return false;
    const QJsonObject &metadata = *message.metadata;
    if (metadata.value(QStringLiteral("type")).toString() != QLatin1String("interrupt"))
        return false;
    const std::optional<ChatPayloadKind> kind
        = chatPayloadKindFromWire(metadata.value(QStringLiteral("payloadKind")).toString());
    // An unrecognized kind is an empty optional, which differs from both draft versions and is
    // refused here too.
    if (kind != ChatPayloadKind::strategyDraftV1 && kind != ChatPayloadKind::strategyDraftV2)
        return false;
    return metadata.value(QStringLiteral("interruptStatus")).toString() == QLatin1String("RESOLVED")
        && metadata.value(QStringLiteral("resolutionKind")).toString() == QLatin1String("finalized");
}

QWidget *EmbeddedSetupSessionCanvas::buildLoadingState()
{
    auto [loading, column] = kit::columnBox(QStringLiteral("canvasLoadingState"), { 16, 16, 16, 16 }, 12);
    for (int i = 0; i < 3; ++i)
        column->addWidget(new SkeletonBubble(i == 1, loading));
    column->addStretch(1);
    return loading;
}

// Serves two cases told apart by the parent: null for the state built once by the constructor,
// non-null for a row the view asks for when an error meets existing messages.
QWidget *EmbeddedSetupSessionCanvas::buildErrorState(QWidget *parent, const QString &error)
{
    // The view's own error state is built once, before any error: it reads
    // the engine's error on every change (syncComposer).
    auto *box = new QWidget(parent);
    box->setObjectName(parent ? QStringLiteral("canvasErrorRow") : QStringLiteral("canvasErrorState"));
    auto *column = kit::columnLayout(box, { 16, 16, 16, 16 }, 12);
    column->addStretch(1);
    // A missing session is handled by the page through onSessionNotFound, so this case shows a
    // waiting text and hides the retry button.
    const bool refreshing = error == QLatin1String(kSessionNotFound);
    auto *text = quietLine(refreshing ? QStringLiteral("Refreshing your session…")
                                      : QStringLiteral("Could not load the session. Please try again."),
        box);
    text->setObjectName(QStringLiteral("canvasErrorText"));
    column->addWidget(text);
    auto *retry = new TextActionButton(
        QStringLiteral("Try again"),
        [this] {
            if (m_params.onRetry)
                m_params.onRetry();
        },
        box);
    retry->setObjectName(QStringLiteral("canvasTryAgain"));
    retry->setVisible(!refreshing);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Only the standing state is remembered. A row gets its text from the error it was built with,
    // and keeping pointers to it would replace the ones syncComposer updates.
    if (!parent) {
        m_errorText = text;
        m_errorRetry = retry;
    }
    return box;
}

void EmbeddedSetupSessionCanvas::initConversation()
{
    if (m_conversationStarted)
        return;
    m_conversationStarted = true;
    // The open finishes asynchronously, so the continuation checks that the canvas still exists
    // before touching it.
    QPointer<EmbeddedSetupSessionCanvas> self(this);
    detachTask(m_chat->initializeConversation(m_params.conversationId), this, "strategize canvas open", [self] {
        if (!self)
            return;
        const QString prompt = self->m_params.initialPrompt.trimmed();
        // A conversation resumed later already has its opening request, and
        // one reported missing gets none, even once a reload cleared the error.
        if (!prompt.isEmpty() && self->m_chat->messages().isEmpty() && !self->m_chat->error() && !self->m_healRequested)
            detachTask(self->m_chat->sendMessage(prompt), self, "strategize opening request");
    });
}

void EmbeddedSetupSessionCanvas::onServiceChanged()
{
    syncComposer();
    if (m_chat->isSending() || m_chat->isStreaming())
        scrollToBottom();
    // The flag is set before the callback is posted and is not cleared again, so further changes
    // carrying the same error do not ask the page twice.
    if (!m_healRequested && m_chat->error() == std::optional<QString>(QString::fromLatin1(kSessionNotFound))) {
        m_healRequested = true;
        QPointer<EmbeddedSetupSessionCanvas> self(this);
        // Posting lets the engine's signal return first; a page that replaces the canvas in its
        // callback then does not destroy it in the middle of the emission.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_params.onSessionNotFound)
                self->m_params.onSessionNotFound();
        });
        return;
    }
    // Once the page has been told, the scan over all messages is skipped on later changes.
    if (m_ratifyNotified)
        return;
    const QList<Message> messages = m_chat->messages();
    // Looks at the whole conversation and not just the newest message, so a draft finalized before
    // this canvas opened also counts once it is loaded.
    if (std::any_of(messages.cbegin(), messages.cend(), &EmbeddedSetupSessionCanvas::isFinalizedStrategyDraft)) {
        m_ratifyNotified = true;
        QPointer<EmbeddedSetupSessionCanvas> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_params.onRatified)
                self->m_params.onRatified();
        });
    }
}

void EmbeddedSetupSessionCanvas::syncComposer()
{
    const bool busy = m_chat->isSending() || m_chat->isStreaming();
    // Stands before the early return below, because the error can change while the busy state
    // stays the same.
    if (m_errorText) {
        const bool refreshing = m_chat->error() == std::optional<QString>(QString::fromLatin1(kSessionNotFound));
        m_errorText->setText(refreshing ? QStringLiteral("Refreshing your session…")
                                        : QStringLiteral("Could not load the session. Please try again."));
        m_errorRetry->setVisible(!refreshing);
    }
    // Busy starts out equal to m_lastBusy when the engine is idle, so the "built" property is what
    // lets the very first call through. Later calls hand over props only when busy flips, not on
    // every streamed change.
    if (m_composer->property("built").toBool() && busy == m_lastBusy)
        return;
    m_lastBusy = busy;
    m_composer->setProperty("built", true);
    ComposerProps props;
    props.hint = QStringLiteral("Reply to the strategist…");
    props.enabled = !busy;
    props.isSending = m_chat->isSending();
    props.isStreaming = m_chat->isStreaming();
    props.showAttachButton = false;
    props.showDisclaimer = false;
    props.mode = ComposerMode::YouPlusAiRefine;
    props.aiStatus = AiStatusRowState::Idle;
    props.horizontalPadding = 8;
    m_composer->setProps(std::move(props));
}

bool EmbeddedSetupSessionCanvas::handleSend(const QString &text, const std::optional<QList<Attachment>> &attachments)
{
    Q_UNUSED(attachments) // staged files are not part of a planning reply
    const QString trimmed = text.trimmed();
    // Blank text leaves the field as it is and sends nothing.
    if (trimmed.isEmpty())
        return false;
    // The send runs detached, so true means the reply was handed to the engine, not that it
    // arrived.
    detachTask(m_chat->sendMessage(trimmed), this, "strategize reply");
    m_field->clear();
    scrollToBottom();
    return true;
}

void EmbeddedSetupSessionCanvas::scrollToBottom()
{
    QPointer<EmbeddedSetupSessionCanvas> self(this);
    // Runs on the next event loop pass, after the current handler has finished, and does nothing
    // if the controller is not attached by then.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_scroll->isAttached())
            self->m_scroll->animateToEnd(300, QEasingCurve::OutCubic);
    });
}

void EmbeddedSetupSessionCanvas::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // Half a pixel in on each side centres the 1 px pen on the widget's outermost pixels; a 400 px
    // wide canvas strokes from 0.5 to 399.5 and loses none of the line to clipping.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedRectPath(frame, kRadius);
    p.fillPath(path, AppTheme::bg());
    p.setPen(QPen(AppTheme::withOpacity(AppTheme::accent(), 0.25), 1));
    p.drawPath(path);
    // The line above the composer.
    if (m_composer && m_composer->parentWidget()) {
        // The composer's parent is the inset box, a direct child of the canvas, so its top is in
        // canvas coordinates. The layout has no spacing, so one pixel above it is the divider
        // strip.
        const int y = m_composer->parentWidget()->geometry().top() - 1;
        p.fillRect(QRectF(1, y, width() - 2, 0.6), AppTheme::withOpacity(AppTheme::warmBorderSubtleClr(), 0.35));
    }
}
