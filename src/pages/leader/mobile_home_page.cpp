#include "pages/leader/mobile_home_page.h"

#include "config/brand_config.h"
#include "models/interaction_preset.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "pages/home/home_context_bridge_view.h"
#include "pages/home/home_labels.h"
#include "services/auth/auth_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/dashboard/widget_permission_filter.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/pending_actions/review_link_opener.h"
#include "state/floating_composer_session.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/dashboard/tile/tile_state_store.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMobileHomeExpandedWidth = 840;
constexpr int kMobileHomeDismissMs = 300;

QLabel *mobileHomeLabel(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    QLabel *label = HomeLabels::plain(text, parent);
    label->setFont(ShellLook::textFont(size, weight));
    HomeLabels::setColor(label, color);
    return label;
}
// The orchestrator once found, and the page's update listener on it, taken
// off when the page's source goes.
struct OrchestratorLink
{
    QPointer<StreamingWidgetOrchestrator> orchestrator;
    std::function<void()> changed;
    int listener = -1;

    void attach(StreamingWidgetOrchestrator *found)
    {
        orchestrator = found;
        if (listener >= 0 || !changed)
            return;
        listener = found->addUpdateListener(changed);
        found->startFreshnessWatch();
        qDebug().noquote() << "[ChatHomePage] 📡 Subscribed to widget updates";
    }
    ~OrchestratorLink()
    {
        if (orchestrator && listener >= 0) {
            orchestrator->removeUpdateListener(listener);
            orchestrator->stopFreshnessWatch();
            qDebug().noquote() << "[ChatHomePage] 📡 Unsubscribed from widget updates";
        }
    }
};

// A coroutine of its own, with its arguments by value: the page that asked
// may close while the orchestrator is awaited.
QCoro::Task<QList<HomeWidget>> loadOrchestratorCards(std::function<QCoro::Task<StreamingWidgetOrchestrator *>()> find,
    std::shared_ptr<OrchestratorLink> link, WidgetLoadFlags flags)
{
    StreamingWidgetOrchestrator *orchestrator = co_await find();
    link->attach(orchestrator);
    QList<HomeWidget> widgets = co_await orchestrator->getAllWidgets(flags);
    co_return widgets;
}
} // namespace

MobileHomeWidgetSource orchestratorHomeWidgets(std::function<QCoro::Task<StreamingWidgetOrchestrator *>()> find)
{
    // The orchestrator found by the first load serves the taps, dismissals
    // and counts after it; before that none is asked.
    auto link = std::make_shared<OrchestratorLink>();
    MobileHomeWidgetSource source;
    source.load = [find, link](bool forceRefresh) {
        return loadOrchestratorCards(find, link, { .forceRefresh = forceRefresh });
    };
    // An update reads what is held, so one stream feeds every refresh.
    source.loadHeld = [find, link] { return loadOrchestratorCards(find, link, { .skipBackgroundFetch = true }); };
    source.watch = [link](std::function<void()> changed) { link->changed = std::move(changed); };
    source.dismissedCount = [link] { return link->orchestrator ? link->orchestrator->dismissedCount() : 0; };
    source.tapped = [link](const QString &id) {
        if (link->orchestrator)
            detachTask(link->orchestrator->handleWidgetTap(id), link->orchestrator.data(), "handling a home card tap");
    };
    source.dismissed = [link](const QString &id) {
        if (link->orchestrator)
            detachTask(link->orchestrator->dismissWidget(id), link->orchestrator.data(), "dismissing a home card");
    };
    return source;
}

MobileHomePage::MobileHomePage(const PageContext &context, MobileHomeSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
    , m_tileState(std::make_unique<TileStateStore>())
{
    setObjectName(QStringLiteral("mobileHomePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTopBar();
    column->addWidget(m_topBar);
    m_stack = new QStackedLayout;
    column->addLayout(m_stack, 1);

    MobileWidgetCarousel::Callbacks callbacks;
    callbacks.onWidgetTap = [this](const HomeWidget &widget) {
        qDebug().noquote() << "[ChatHomePage] Widget tapped: " + widget.id
                + ", actionRoute=" + widget.actionRoute.value_or(QString());
        if (m_setup.widgets.tapped)
            m_setup.widgets.tapped(widget.id);
        if (widget.actionRoute && !widget.actionRoute->isEmpty())
            openRoute(*widget.actionRoute);
    };
    callbacks.onDismiss = [this](const QString &widgetId, bool) { dismiss(widgetId); };
    callbacks.onOpenRoute = [this](const QString &route) { openRoute(route); };
    m_carousel = new MobileWidgetCarousel(WidgetTileServices { .state = m_tileState.get() }, std::move(callbacks));
    m_carousel->setObjectName(QStringLiteral("mobileHomeCarousel"));
    m_stack->addWidget(m_carousel);

    if (m_setup.widgets.watch) {
        const QPointer<MobileHomePage> self(this);
        m_setup.widgets.watch([self] {
            if (self)
                detachTask(self->loadWidgets(Read::Held), self, "reading the held home cards");
        });
    }

    if (m_setup.conversationId) {
        QWidget *chat = m_setup.makeChat ? m_setup.makeChat(*m_setup.conversationId, nullptr) : new QWidget;
        chat->setObjectName(QStringLiteral("mobileHomeChat"));
        m_stack->addWidget(chat);
        showBody(Body::Chat);
    } else {
        showBody(Body::Loading);
    }
}

MobileHomePage::~MobileHomePage() = default;

const HomeContext *MobileHomePage::homeContext() const
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *bridge = qobject_cast<HomeContextBridgeView *>(up))
            return &bridge->context();
    return nullptr;
}

bool MobileHomePage::isExpanded() const
{
    return m_setup.windowWidth && m_setup.windowWidth() >= kMobileHomeExpandedWidth;
}

QString MobileHomePage::greetingName() const
{
    const std::optional<User> &user = m_context.session.user();
    const QString name = user && user->name ? user->name->trimmed() : QString();
    if (name.isEmpty())
        return QStringLiteral("there");
    return name.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

QString MobileHomePage::emptyTitle() const
{
    const int dismissed = m_setup.widgets.dismissedCount ? m_setup.widgets.dismissedCount() : 0;
    return dismissed > 0 ? QStringLiteral("All caught up.") : QStringLiteral("Nothing on your radar yet.");
}

QString MobileHomePage::backRoute() const
{
    if (isExpanded())
        return QStringLiteral("/dashboard");
    return m_setup.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                          : QStringLiteral("/content");
}

void MobileHomePage::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("mobileHomeTopBar"));
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(16, 12, 16, 8);
    row->setSpacing(10);
    if (m_setup.conversationId) {
        auto *back = new QToolButton(m_topBar);
        back->setObjectName(QStringLiteral("mobileHomeBack"));
        back->setText(QStringLiteral("‹"));
        back->setAutoRaise(true);
        back->setFont(ShellLook::textFont(22));
        connect(back, &QToolButton::clicked, this, [this] {
            if (m_context.navigator)
                m_context.navigator->go(backRoute());
        });
        row->addWidget(back);
        QLabel *title = mobileHomeLabel(QStringLiteral("Chat"), 16, QFont::DemiBold, ShellLook::txtPrimary(), m_topBar);
        title->setObjectName(QStringLiteral("mobileHomeTitle"));
        row->addWidget(title, 1, Qt::AlignCenter);
    } else {
        const std::optional<User> &user = m_context.session.user();
        auto *avatar = new LetterAvatar(
            user && user->name ? *user->name : QString(), 18, LetterAvatar::accentLook(ShellLook::accent()), m_topBar);
        avatar->setObjectName(QStringLiteral("mobileHomeAvatar"));
        auto *profile = new TapArea({}, m_topBar);
        profile->setObjectName(QStringLiteral("mobileHomeProfile"));
        auto *profileRow = new QHBoxLayout(profile);
        profileRow->setContentsMargins(0, 0, 0, 0);
        profileRow->setSpacing(10);
        profileRow->addWidget(avatar);
        // A team member sees the team pill in the shell instead of a greeting.
        if (!m_setup.hasTeamMemberships) {
            auto *lines = new QVBoxLayout;
            lines->setSpacing(0);
            lines->addWidget(
                mobileHomeLabel(QStringLiteral("namaste,"), 12, QFont::Normal, ShellLook::txtSecondary(), profile));
            QLabel *name = mobileHomeLabel(greetingName(), 16, QFont::DemiBold, ShellLook::txtPrimary(), profile);
            name->setObjectName(QStringLiteral("mobileHomeGreeting"));
            lines->addWidget(name);
            profileRow->addLayout(lines);
        }
        connect(profile, &TapArea::tapped, this, [this] {
            if (m_context.navigator)
                m_context.navigator->push(QStringLiteral("/setup-hub"));
        });
        row->addWidget(profile);
        row->addStretch(1);
    }
    auto *ccc = new QToolButton(m_topBar);
    ccc->setObjectName(QStringLiteral("mobileHomeCommandCenter"));
    ccc->setToolTip(QStringLiteral("Control Command Center"));
    ccc->setAutoRaise(true);
    ccc->setIcon(QIcon(ShellLook::svgIcon(QStringLiteral("assets/icons/ccc.svg"), 24, ShellLook::txtPrimary())));
    ccc->setIconSize(QSize(24, 24));
    connect(ccc, &QToolButton::clicked, this, [this] {
        if (m_context.navigator)
            m_context.navigator->go(QStringLiteral("/unified-home/ccc"));
    });
    row->addWidget(ccc);
}

QWidget *MobileHomePage::buildEmptyState()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("mobileHomeEmpty"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    QLabel *mark = new QLabel(page);
    mark->setAlignment(Qt::AlignCenter);
    mark->setPixmap(ShellLook::svgIcon(
        BrandConfig::asset(QStringLiteral("monogram.svg")), 120, ShellLook::withOpacity(ShellLook::txtPrimary(), 0.6)));
    column->addWidget(mark);
    const bool caughtUp = emptyTitle() == QLatin1String("All caught up.");
    auto *block = new TapArea({}, page);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setSpacing(8);
    QLabel *title = mobileHomeLabel(emptyTitle(), 20, QFont::DemiBold, ShellLook::txtPrimary(), block);
    title->setObjectName(QStringLiteral("mobileHomeEmptyTitle"));
    title->setAlignment(Qt::AlignCenter);
    blockColumn->addWidget(title);
    QLabel *text = mobileHomeLabel(caughtUp
            ? QStringLiteral("Anything else you want me to keep an eye on? Tell me what's on your mind.")
            : QStringLiteral("Tell me what you're chasing — goals, competitors, signals to watch — and I'll start "
                             "surfacing things worth your time."),
        14, QFont::Normal, ShellLook::txtSecondary(), block);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    blockColumn->addWidget(text);
    connect(block, &TapArea::tapped, this, [this] {
        if (m_context.composer)
            m_context.composer->focus();
    });
    column->addWidget(block);
    auto *suggestions
        = new PromptSuggestions(InteractionPreset::homePresets(), [this](const InteractionPreset &preset) {
              if (m_context.composer)
                  m_context.composer->setDraft(preset.prompt);
          });
    suggestions->setObjectName(QStringLiteral("mobileHomeSuggestions"));
    suggestions->setParent(page);
    column->addWidget(suggestions);
    column->addStretch(1);
    return page;
}

QWidget *MobileHomePage::buildError()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("mobileHomeError"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel *title = mobileHomeLabel(
        QStringLiteral("Couldn't load your home"), 18, QFont::DemiBold, ShellLook::txtPrimary(), page);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *detail = mobileHomeLabel(
        m_error.value_or(QStringLiteral("Please try again")), 14, QFont::Normal, ShellLook::txtSecondary(), page);
    detail->setObjectName(QStringLiteral("mobileHomeErrorText"));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    column->addWidget(detail);
    auto *retryButton = new PrimaryButton(
        QStringLiteral("Retry"), [this] { retry(); }, page);
    retryButton->setObjectName(QStringLiteral("mobileHomeRetry"));
    column->addWidget(retryButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

void MobileHomePage::showBody(Body body)
{
    m_body = body;
    if (m_swapped) {
        m_stack->removeWidget(m_swapped);
        m_swapped->deleteLater();
        m_swapped = nullptr;
    }
    switch (body) {
    case Body::Loading:
    case Body::Carousel:
        m_carousel->setInputs(m_widgets, m_dismissing, body == Body::Loading, false);
        m_stack->setCurrentWidget(m_carousel);
        return;
    case Body::Chat:
        m_stack->setCurrentIndex(1);
        return;
    case Body::Empty:
        m_swapped = buildEmptyState();
        break;
    case Body::Error:
        m_swapped = buildError();
        break;
    }
    m_stack->addWidget(m_swapped);
    m_stack->setCurrentWidget(m_swapped);
}

void MobileHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bridge above the page is known only once it is placed in it.
    if (!m_started) {
        m_started = true;
        detachTask(loadWidgets(Read::First), this, "loading the home cards");
    }
}

void MobileHomePage::retry()
{
    m_error.reset();
    m_loading = true;
    if (!m_setup.conversationId)
        showBody(Body::Loading);
    detachTask(loadWidgets(Read::First), this, "loading the home cards");
}

void MobileHomePage::refresh()
{
    detachTask(loadWidgets(Read::Refresh), this, "refreshing the home cards");
}

QList<HomeWidget> MobileHomePage::permitted(const QList<HomeWidget> &widgets) const
{
    const HomeContext *home = homeContext();
    if (!home)
        return widgets;
    WidgetPermissionContext gate;
    gate.hasOwnWorkspace = home->hasOwnWorkspace;
    const std::optional<TeamMemberPermissions> permissions = home->permissions;
    gate.hasPermission = [permissions](const QString &name) { return permissions && permissions->hasPermission(name); };
    return WidgetPermissionFilter::filter(widgets, gate);
}

QCoro::Task<void> MobileHomePage::loadWidgets(Read read)
{
    const bool held = read == Read::Held;
    if (!(held ? bool(m_setup.widgets.loadHeld) : bool(m_setup.widgets.load)))
        co_return;
    const QPointer<MobileHomePage> self(this);
    const quint64 generation = ++m_loadGeneration;
    std::optional<QString> failure;
    QList<HomeWidget> loaded;
    try {
        QCoro::Task<QList<HomeWidget>> reading
            = held ? m_setup.widgets.loadHeld() : m_setup.widgets.load(read == Read::Refresh);
        loaded = co_await std::move(reading);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ChatHomePage] ❌ Error loading widgets: " + QString::fromUtf8(error.what());
        FileLogger::log("[MobileHomePage] _loadWidgets ERROR: " + QString::fromUtf8(error.what()));
        failure = friendlyErrorMessage(error);
    }
    // Only the newest of overlapping loads applies, and none after the page closed.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (failure) {
        // A list already shown stays; a home that never loaded says why.
        m_loading = false;
        if (m_widgets.isEmpty() && !m_setup.conversationId) {
            m_error = failure;
            showBody(Body::Error);
        }
        co_return;
    }
    m_widgets = permitted(loaded);
    m_loading = false;
    if (!m_setup.conversationId)
        showBody(m_widgets.isEmpty() ? Body::Empty : Body::Carousel);
}

void MobileHomePage::openRoute(const QString &route)
{
    reviewlinks::openCardLink(m_context.navigator, route);
}

void MobileHomePage::dismiss(const QString &widgetId)
{
    const bool held
        = std::any_of(m_widgets.begin(), m_widgets.end(), [&](const HomeWidget &w) { return w.id == widgetId; });
    if (!held)
        return;
    m_dismissing.insert(widgetId);
    showBody(Body::Carousel);
    if (m_setup.widgets.dismissed)
        m_setup.widgets.dismissed(widgetId);
    const QPointer<MobileHomePage> self(this);
    QTimer::singleShot(kMobileHomeDismissMs, this, [self, widgetId] {
        if (!self)
            return;
        self->m_widgets.removeIf([&](const HomeWidget &w) { return w.id == widgetId; });
        self->m_dismissing.remove(widgetId);
        self->showBody(self->m_widgets.isEmpty() ? Body::Empty : Body::Carousel);
    });
}

void MobileHomePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}
