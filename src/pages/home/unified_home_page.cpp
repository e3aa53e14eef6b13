/*
 * Loads the session and team contexts for the compact home and swaps between a placeholder, an
 * error page and the content. The constructor and retry() both show Loading and then start
 * loadContext(), which ends in showState() with Content or Error. showState() builds a new page
 * each time and discards the previous one, so no page widget may be kept across a state change.
 * The outcome travels through m_session and m_error, which have to be set before showState() runs.
 */
#include "pages/home/unified_home_page.h"

#include "config/brand_config.h"
#include "pages/home/home_labels.h"
#include "services/auth/auth_service.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// A flat block of the loading placeholder.
class ShimmerBox : public FilledBox
{
public:
    // A width of 0 leaves the box free to stretch with its layout; the height is fixed in either
    // case.
    ShimmerBox(int width, int height, qreal radius, QWidget *parent = nullptr)
        : FilledBox([] { return HomeLabels::secondaryAt(0.1); }, radius, parent)
    {
        if (width > 0)
            setFixedWidth(width);
        setFixedHeight(height);
    }
};

// The compact home's input bar stand-in at the bottom of the placeholder.
class SkeletonBar : public QWidget
{
public:
    explicit SkeletonBar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        row->addWidget(new ShimmerBox(32, 32, 8));
        row->addWidget(new ShimmerBox(0, 44, 12), 1);
        // A radius of half the side, 22 of 44, turns the square into a circle.
        row->addWidget(new ShimmerBox(44, 44, 22));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r(rect());
        // The shape reaches 24 below the widget and is clipped to it, so only the top corners look
        // round. At a height of 76 (44 plus two margins of 16) the path ends at 100, and its lower
        // arcs begin at 76, just out of sight.
        path.addRoundedRect(r.adjusted(0, 0, 0, 24), 24, 24);
        painter.setClipRect(rect());
        painter.fillPath(path, ShellLook::bgCard());
    }
};

QWidget *buildSkeletonHome()
{
    auto [page, column] = kit::columnBox(QStringLiteral("homeSkeleton"), { 0, 0, 0, 0 }, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 12);
    header->setSpacing(12);
    header->addWidget(new ShimmerBox(48, 48, 24));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(8);
    bars->addWidget(new ShimmerBox(120, 16, 8));
    bars->addWidget(new ShimmerBox(80, 12, 6));
    header->addLayout(bars);
    header->addStretch(1);
    column->addLayout(header);
    auto *blocks = new QVBoxLayout;
    blocks->setContentsMargins(20, 8, 20, 8);
    blocks->setSpacing(12);
    blocks->addWidget(new ShimmerBox(0, 100, 18));
    blocks->addWidget(new ShimmerBox(0, 80, 18));
    blocks->addWidget(new ShimmerBox(0, 80, 18));
    blocks->addStretch(1);
    // The stretch hands spare height to the blocks, which keeps the header at the top and the bar
    // at the bottom.
    column->addLayout(blocks, 1);
    column->addWidget(new SkeletonBar);
    return page;
}

// What the compact home shows until its own content is part of the build:
// the brand mark and a line saying where to start.
QWidget *defaultCompactHome(const std::optional<QString> &, const std::optional<QString> &, bool)
{
    // The conversation id, the marker and the team flag are ignored here; this page looks the same
    // for each of them.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("compactHome"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel *mark = new QLabel(page);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(ShellLook::svgIcon(
        BrandConfig::asset(QStringLiteral("monogram.svg")), 72, ShellLook::withOpacity(ShellLook::txtPrimary(), 0.5)));
    column->addWidget(mark);
    column->addSpacing(24);
    QLabel *line = HomeLabels::plain(QStringLiteral("Ask me anything to get started"), page);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(ShellLook::textFont(16));
    HomeLabels::setColor(line, ShellLook::txtSecondary());
    column->addWidget(line);
    column->addStretch(1);
    return page;
}
} // namespace

// An empty content factory is replaced by defaultCompactHome, so m_content can be called without a
// check. The AuthService is held by reference and has to outlive the page.
UnifiedHomePage::UnifiedHomePage(AuthService &auth, std::optional<QString> conversationId, std::optional<QString> from,
    QPointer<TeamContextViewModel> teamContext, CompactHomeFactory content, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_conversationId(std::move(conversationId))
    , m_from(std::move(from))
    , m_teamContext(std::move(teamContext))
    , m_content(content ? std::move(content) : CompactHomeFactory(defaultCompactHome))
    , m_scaffold(std::make_unique<PageScaffold>(PageChrome {}))
{
    setObjectName(QStringLiteral("unifiedHomePage"));
    m_stack = new QStackedLayout(this);
    // The stack and the placeholder must be in place before the load starts: with a cached session
    // the coroutine can run to its end inside this constructor, and a later Loading would then
    // cover the content.
    showState(State::Loading);
    detachTask(loadContext(), this, "loading the home context");
}

UnifiedHomePage::~UnifiedHomePage() = default;

QString UnifiedHomePage::errorText() const
{
    // The fallback also serves a load that threw nothing but brought no session, where m_error is
    // empty.
    return m_error.value_or(QStringLiteral("Please try again"));
}

void UnifiedHomePage::retry()
{
    // Clears the last failure so that errorText() does not report it while the new attempt runs.
    m_error.reset();
    showState(State::Loading);
    detachTask(loadContext(), this, "loading the home context");
}

// Uses the session AuthService already holds and fetches one only when there is none. The page can
// be destroyed during either co_await, so members are touched afterwards only once self has been
// checked.
QCoro::Task<void> UnifiedHomePage::loadContext()
{
    const QPointer<UnifiedHomePage> self(this);
    AuthService &auth = m_auth;
    std::optional<QString> failure;
    try {
        std::optional<SessionContext> session = auth.sessionContext();
        if (!session) {
            std::optional<SessionContext> fetched = co_await auth.fetchSessionContext();
            session = std::move(fetched);
        }
        if (!self)
            co_return;
        // Stored before the team is restored. If the restore throws, m_session is set but m_error
        // is too, and the page still ends in Error.
        m_session = session;
        // The team remembered from the last run is selected before the
        // content reads the team context.
        if (session && session->teamMemberships && !session->teamMemberships->isEmpty() && m_teamContext
            && !m_teamContext->currentTeam()) {
            co_await m_teamContext->restoreFromStorage();
        }
    } catch (const std::exception &error) {
        // The raw text can carry addresses or server internals: it goes to
        // the log, the page shows the friendly sentence.
        qWarning().noquote() << "[UnifiedHomePage] Loading the home context failed: " + QString::fromUtf8(error.what());
        failure = friendlyErrorMessage(error);
    } catch (...) {
        failure = QStringLiteral("Please try again");
    }
    // Covers the team restore and both catch blocks, since a failure can also arrive after the
    // page is gone.
    if (!self)
        co_return;
    m_error = failure;
    // Content needs both no error and a session, because showState() dereferences m_session in
    // that case.
    showState(m_error || !m_session ? State::Error : State::Content);
}

// Replaces the visible page with a new one for the given state. Content may be requested only
// while m_session holds a value.
void UnifiedHomePage::showState(State state)
{
    m_state = state;
    if (m_current) {
        m_stack->removeWidget(m_current);
        // Deletion is deferred because a tap on Retry gets here from a handler of the button that
        // sits on this very page.
        m_current->deleteLater();
    }
    // The old bridge goes away with its page, so the pointer is cleared before bridge() could hand
    // it out again.
    m_bridge = nullptr;
    QWidget *page = nullptr;
    switch (state) {
    case State::Loading:
        page = buildSkeletonHome();
        break;
    case State::Content: {
        const HomeContext context = HomeContext::from(*m_session, m_teamContext.data());
        // The factory runs anew on each entry into Content, and the bridge becomes the parent of
        // the widget it returns.
        m_bridge = new HomeContextBridgeView(context, m_content(m_conversationId, m_from, context.hasTeamMemberships));
        page = m_bridge;
        break;
    }
    case State::Error: {
        page = new QWidget;
        page->setObjectName(QStringLiteral("homeError"));
        auto *column = new QVBoxLayout(page);
        column->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        QLabel *icon = HomeLabels::plain(QString(QChar(char16_t(0xE077))), page);
        icon->setFont(ShellLook::iconFont(64));
        icon->setAlignment(Qt::AlignCenter);
        HomeLabels::setColor(icon, HomeLabels::secondaryAt(0.5));
        column->addWidget(icon);
        column->addSpacing(16);
        QLabel *title = HomeLabels::plain(QStringLiteral("Unable to load home"), page);
        title->setFont(ShellLook::textFont(18, QFont::DemiBold));
        title->setAlignment(Qt::AlignCenter);
        HomeLabels::setColor(title, ShellLook::txtPrimary());
        column->addWidget(title);
        column->addSpacing(8);
        // The text is read once while the page is built, so m_error has to be final before Error
        // is shown.
        QLabel *detail = HomeLabels::plain(errorText(), page);
        detail->setObjectName(QStringLiteral("homeErrorText"));
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignCenter);
        detail->setFont(ShellLook::textFont(14));
        detail->setMaximumWidth(420);
        HomeLabels::setColor(detail, ShellLook::txtSecondary());
        column->addWidget(detail, 0, Qt::AlignHCenter);
        column->addSpacing(24);
        auto *button = new PrimaryButton(
            QStringLiteral("Retry"), [this] { retry(); }, page);
        button->setObjectName(QStringLiteral("homeRetry"));
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addStretch(1);
        break;
    }
    }
    m_current = page;
    // The stack's layout gives the page its parent, this widget, which owns it from here on.
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void UnifiedHomePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}
