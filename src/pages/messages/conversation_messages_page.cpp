/*
 * Shows one messaging thread as bubbles under a header bar and binds the shared floating composer
 * to it. Messages flow from m_source through the ConversationView, which calls bubble() for them;
 * text sent in the composer returns through the binding's callback to appendOptimisticOutgoing().
 * The composer can be reset by others while the page lives, so m_capabilities, set in
 * bindComposer(), marks ownership and is compared with what the composer holds. On a mismatch
 * sessionChanged() queues a new declaration; otherwise it tells m_source, after a delay, whether
 * the user has taken over a pending draft. The source and the composer share m_drafts.
 */
#include "pages/messages/conversation_messages_page.h"

#include "models/composer_mode.h"
#include "services/chat/conversation_data_source.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "services/navigator.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/letter_avatar.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxBubbleWidth = 320;
// Compared with the transcript view's own width, not the window's.
constexpr int kExpandedFrom = 1024;

QColor translucent(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// A message bubble: rounded 16 but for the corner on the sender's side.
class MessageBubble : public QWidget
{
public:
    explicit MessageBubble(bool outgoing, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_outgoing(outgoing)
    {
        setMaximumWidth(kMaxBubbleWidth);
        // With Maximum the size hint is the upper limit, so a short message keeps a narrow bubble
        // and the row's stretch takes the spare width; long text wraps once the bubble reaches the
        // cap above.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The floating-point rectangle's right and bottom are left plus width and top plus height;
        // QRect's would fall one pixel short.
        const QRectF r = rect();
        const qreal big = 16;
        const qreal small = 4;
        QPainterPath path;
        // The tight corner is at the bottom, on the sender's side: an outgoing bubble gets 16 on
        // the left and 4 on the right, an incoming one the reverse. The path runs clockwise from
        // the top left, with each true corner as the control point of its curve.
        const qreal bl = m_outgoing ? big : small;
        const qreal br = m_outgoing ? small : big;
        path.moveTo(r.left() + big, r.top());
        path.lineTo(r.right() - big, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + big));
        path.lineTo(r.right(), r.bottom() - br);
        path.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
        path.lineTo(r.left() + bl, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
        path.lineTo(r.left(), r.top() + big);
        path.quadTo(r.topLeft(), QPointF(r.left() + big, r.top()));
        painter.fillPath(path, m_outgoing ? QColor::fromRgba(dmthread::kAccentRgb) : AppTheme::bgCard());
    }

private:
    bool m_outgoing;
};

// Accepts a real boolean only. A missing key, the number 1 or the string "true" all read as false,
// although toBool() alone would convert the last two.
bool exactlyTrue(const RowMetadata &metadata, const char *key)
{
    const QVariant value = metadata.value(QLatin1String(key));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

// The body reads m_thread throughout, because the initializer list has already moved the parameter
// away. The drafts service has to exist before the data source, which takes it as an argument.
ConversationMessagesPage::ConversationMessagesPage(
    const PageContext &context, dmthread::ThreadParams thread, MessagingThreadServices services, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_composer(context.composer)
    , m_thread(std::move(thread))
    , m_takeoverTimer(KitTimer::create())
{
    setObjectName(QStringLiteral("conversationMessagesPage"));
    m_drafts = new PendingActionsForThreadService(
        m_context.http, dmthread::canonicalPlatform(m_thread.platform), m_thread.conversationId, this);
    m_source = new MessagingThreadConversationDataSource(m_context.http, m_thread.conversationId, m_thread.igAccountId,
        m_thread.pageId, m_drafts, m_thread.platform, services, this);
    m_scroll = new TranscriptScrollController(this);
    // May fire before the composer is bound; syncActiveDraft() does nothing until m_capabilities
    // is set and held by the composer.
    connect(m_drafts, &PendingActionsForThreadService::changed, this, &ConversationMessagesPage::syncActiveDraft);
    connect(m_source, &ConversationDataSource::changed, this, &ConversationMessagesPage::scrollOnFirstLoad);

    ConversationView::Options options;
    options.messageBuilder.build = [this](QWidget *parent, const ConversationMessage &message,
                                       const MessageRowContext &) { return bubble(parent, message); };
    options.bottomPadding = kBottomPadding;
    auto *empty = kit::text(TextRole::BodyMedium, QStringLiteral("No messages in this conversation"),
        [] { return AppTheme::txtSecondary(); });
    empty->setAlignment(Qt::AlignCenter);
    options.emptyState = empty;
    auto *error = new QWidget;
    error->setObjectName(QStringLiteral("threadError"));
    auto *errorColumn = new QVBoxLayout(error);
    errorColumn->addStretch(1);
    auto *errorText = kit::text(
        TextRole::BodyMedium, QStringLiteral("Failed to load messages"), [] { return AppTheme::txtSecondary(); });
    errorText->setObjectName(QStringLiteral("threadErrorText"));
    errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(errorText, 0, Qt::AlignHCenter);
    // Guarded, since the button and the label belong to the view's error state and may still be
    // there when the source is gone.
    QPointer<MessagingThreadConversationDataSource> source(m_source);
    auto *retry = new TextActionButton(QStringLiteral("Retry"), [source] {
        if (source)
            detachTask(source->refresh(), source, "reloading a thread");
    });
    retry->setObjectName(QStringLiteral("threadRetry"));
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    options.errorState = error;
    // The label is the connection's context, so the connection ends with it. The default sentence
    // stands until the source reports a message of its own, and the last reported one stays when
    // the error clears.
    connect(m_source, &ConversationDataSource::changed, errorText, [errorText, source] {
        if (source && source->errorMessage())
            errorText->setText(*source->errorMessage());
    });
    m_view = new ConversationView(m_source, m_scroll, std::move(options));
    m_view->setObjectName(QStringLiteral("threadConversationView"));
    m_view->followComposer(m_context.composerMetrics, kBottomPadding);

    // The transcript scrolls itself from the newest message and draws the
    // loading, empty and error states of its data source: the hub's one
    // row, under the thread's header bar, taking the height left.
    SectionsPage::Spec spec;
    // Worked out once and captured by value, so the title callback does not depend on the page
    // still being there.
    spec.title = [title = dmthread::title(m_thread)] { return title; };
    spec.onBack = pagehost::backPops(m_context, QStringLiteral("/messaging"));
    spec.rowsScrollThemselves = true;
    spec.centreRows = true;
    spec.rowSpacing = 0;
    spec.header = [this]() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("threadHeader"), {}, [this](QWidget *) { return header(); }, {} } };
    };
    m_page = new SectionsPage(m_context, std::move(spec), this);
    pagehost::fill(this, m_page);
    QPointer<ConversationView> view(m_view);
    // The row hands out the one existing view instead of building a new one, and yields no row
    // once that view is destroyed. Its update callback has nothing to do, as the view follows
    // m_source itself.
    m_page->addRows(QStringLiteral("transcript"), [view]() -> QList<KeyedColumn::Entry> {
        if (!view)
            return {};
        return { { QStringLiteral("view"), QByteArrayLiteral("transcript"), [view](QWidget *) { return view.data(); },
            [](QWidget *) { return true; } } };
    });

    // Bound after the first frame, once the shell has finished its reset of
    // the composer for this navigation.
    QTimer::singleShot(0, this, &ConversationMessagesPage::bindComposer);
}

ConversationMessagesPage::~ConversationMessagesPage()
{
    // Stopped first, so that no pending takeover reaches the source after its disposal.
    m_takeoverTimer->stop();
    if (m_composer) {
        // Disconnected before detaching: a change signalled by the detach would otherwise run
        // sessionChanged(), which would find foreign capabilities and queue a new declaration from
        // a dying page.
        disconnect(m_composer, nullptr, this, nullptr);
        // Only while ours are the active ones: a surface that took over keeps its own.
        if (m_capabilities)
            m_composer->detach(m_capabilities.get());
    }
    // The source works with the drafts service, so it is disposed before it.
    m_source->dispose();
    m_drafts->dispose();
}

// Builds a new bar without a parent on each call; the caller takes it over. Of the 56 pixels of
// height, the margins leave 40 for the avatar and the two lines of text.
QWidget *ConversationMessagesPage::header() const
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("threadHeader"));
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(10);
    const QString title = dmthread::title(m_thread);
    auto *avatar = new LetterAvatar(title, 16, LetterAvatar::accentLook(QColor::fromRgba(dmthread::kAccentRgb)));
    avatar->setObjectName(QStringLiteral("threadAvatar"));
    row->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *name = kit::text(TextRole::BodyLarge, title, {}, 600);
    name->setObjectName(QStringLiteral("threadTitle"));
    name->setMaxLines(1);
    names->addWidget(name);
    auto *channel = kit::text(
        TextRole::LabelSmall, dmthread::channelLabel(m_thread.platform), [] { return AppTheme::txtSecondary(); });
    channel->setObjectName(QStringLiteral("threadChannel"));
    names->addWidget(channel);
    row->addLayout(names, 1);
    return bar;
}

// Builds one message row. The metadata flags choose the side, the colours and whether the text is
// shown at all; a message without them is drawn as incoming and supported.
QWidget *ConversationMessagesPage::bubble(QWidget *parent, const ConversationMessage &message) const
{
    const bool outgoing = exactlyTrue(message.metadata, "outgoing");
    const bool unsupported = exactlyTrue(message.metadata, "unsupported");
    auto *row = new QWidget(parent);
    row->setObjectName(outgoing ? QStringLiteral("outgoingBubble") : QStringLiteral("incomingBubble"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 3, 0, 3);
    line->setSpacing(6);
    // The stretch comes before an outgoing bubble and pushes it right; for an incoming one it is
    // added after the bubble, at the end of the method. Only incoming rows carry an avatar, level
    // with the bubble's lower edge.
    if (outgoing)
        line->addStretch(1);
    else
        line->addWidget(new LetterAvatar(message.metadata.value(QStringLiteral("fromName")).toString(), 14, {}), 0,
            Qt::AlignBottom);
    auto *bubble = new MessageBubble(outgoing);
    auto *content = new QVBoxLayout(bubble);
    content->setContentsMargins(12, 8, 12, 8);
    content->setSpacing(4);
    const auto soft = [outgoing] { return outgoing ? translucent(Qt::white, 0.7) : AppTheme::txtSecondary(); };
    // The message's own text is left out here and a fixed sentence stands in for it.
    if (unsupported) {
        auto *text = kit::text(TextRole::BodySmall, QStringLiteral("This message format isn't supported"),
            [outgoing] { return outgoing ? translucent(Qt::white, 0.7) : AppTheme::txtTertiary(); });
        text->setItalic(true);
        text->setWordWrap(true);
        content->addWidget(text);
    } else {
        auto *text = kit::text(TextRole::BodyMedium, message.text,
            [outgoing] { return outgoing ? QColor(Qt::white) : AppTheme::txtPrimary(); });
        text->setObjectName(QStringLiteral("bubbleText"));
        text->setWordWrap(true);
        content->addWidget(text);
    }
    // The locale's hours and minutes ("5:08 PM" in English); the C locale of
    // a bare environment would add seconds.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    // Converted to the viewer's time zone first: a message of 15:08 UTC reads as 5:08 PM at UTC+2.
    const QString time = locale.toString(message.createdAt.toLocalTime().time(), QLocale::ShortFormat);
    content->addWidget(kit::text(TextRole::LabelSmall, time, soft));
    line->addWidget(bubble);
    if (!outgoing)
        line->addStretch(1);
    return row;
}

// Runs once, from the constructor's zero timer. When it returns early, m_capabilities stays null,
// and the other composer methods test for that, so a thread without a binding leaves the composer
// alone.
void ConversationMessagesPage::bindComposer()
{
    if (!m_composer)
        return;
    // The callback travels with the capabilities into the composer, so it must cope with the page
    // having been destroyed.
    QPointer<ConversationMessagesPage> self(this);
    std::optional<LiteralSendBinding> binding = dmthread::bindingFor(m_thread, [self](const QString &text) {
        if (self)
            self->appendOptimisticOutgoing(text);
    });
    // A thread without the ids its platform needs stays read-only for the
    // composer: it keeps the chat-only capabilities of the route change.
    if (!binding)
        return;
    m_capabilities = ComposerCapabilities::make(std::move(binding));
    // Declared before the connection is made, so the page's own first declaration does not come
    // back through sessionChanged().
    reassertBinding();
    connect(m_composer, &FloatingComposerSession::changed, this, &ConversationMessagesPage::sessionChanged);
    // Read here because the view has no laid-out width in the constructor yet. At 1024 the content
    // is capped at 920; at 1023 the view keeps its own limit.
    if (m_view->width() >= kExpandedFrom)
        m_view->setMaxContentWidth(920);
}

// The shell resets the composer on every route change, clearing the
// capabilities, the drafts service and the active draft together; the
// binding is only whole with all three, so all three are declared again.
void ConversationMessagesPage::reassertBinding()
{
    // Cleared before the guard; an early return would otherwise leave the flag set and block every
    // later request.
    m_reassertQueued = false;
    if (!m_composer || !m_capabilities)
        return;
    // The capabilities go first, since syncActiveDraft() gives up unless the composer already
    // holds them.
    m_composer->declareCapabilities(m_capabilities);
    m_composer->bindPendingActionsService(m_drafts);
    syncActiveDraft();
}

void ConversationMessagesPage::syncActiveDraft()
{
    // Foreign capabilities mean another surface has the composer, and its active draft must not be
    // replaced.
    if (!m_composer || !m_capabilities || m_composer->capabilities() != m_capabilities)
        return;
    std::optional<QString> active;
    // The first pending item in the service's order wins: if the first of three is settled and the
    // other two are pending, the second is bound. With none pending, the empty value clears the
    // active draft.
    for (const PendingActionSnapshot &item : m_drafts->items()) {
        if (item.status == QLatin1String("PENDING")) {
            active = item.id;
            break;
        }
    }
    m_composer->bindActivePa(active);
}

void ConversationMessagesPage::sessionChanged()
{
    if (!m_composer || !m_capabilities)
        return;
    if (m_composer->capabilities() != m_capabilities || m_composer->pendingActionsService() != m_drafts) {
        // After the current event: the change may come from inside the
        // reset or another surface's declaration.
        if (!m_reassertQueued) {
            // Several changes in a row collapse into one declaration, because the flag stays set
            // until reassertBinding() runs.
            m_reassertQueued = true;
            QTimer::singleShot(0, this, &ConversationMessagesPage::reassertBinding);
        }
        return;
    }
    // All three must hold: the mode, an active draft and text that is more than spaces. A draft of
    // three blanks trims to nothing and does not count.
    const bool takeover = m_composer->mode() == ComposerMode::You && m_composer->activePaId()
        && !m_composer->draft().trimmed().isEmpty();
    QPointer<ConversationMessagesPage> self(this);
    // Each change restarts the wait, so only the last computed state is applied. It is compared
    // with m_takeover when the timer fires: typing and clearing again within the delay ends where
    // it began, and the source is not called.
    m_takeoverTimer->stop();
    m_takeoverTimer->start(std::chrono::milliseconds(kTakeoverDebounceMs), [self, takeover] {
        if (!self || takeover == self->m_takeover)
            return;
        self->m_takeover = takeover;
        self->m_source->setUserTakeover(takeover);
    });
}

// Reached from the composer's send callback; the source gets the text first, so the scroll that
// follows has the new row to reach.
void ConversationMessagesPage::appendOptimisticOutgoing(const QString &text)
{
    m_source->appendOptimisticOutgoing(text);
    scrollToBottom();
}

void ConversationMessagesPage::scrollToBottom()
{
    QPointer<TranscriptScrollController> scroll(m_scroll);
    // Waits for the next turn of the event loop, so that the view can take in the source's change
    // before the end position is used. By then the controller may be gone or attached to no view.
    QTimer::singleShot(0, this, [scroll] {
        if (scroll && scroll->isAttached())
            scroll->animateToEnd(300, QEasingCurve::OutCubic);
    });
}

// Called on each change of the source, but scrolls once. An empty thread does not use up that one
// time, so its first message still scrolls into place; later reloads leave the reader's position
// alone.
void ConversationMessagesPage::scrollOnFirstLoad()
{
    if (m_scrolledOnce || m_source->isLoading())
        return;
    if (m_source->messages().isEmpty())
        return;
    m_scrolledOnce = true;
    scrollToBottom();
}
