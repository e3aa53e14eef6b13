/*
 * Puts a top bar over one body: the cards' carousel, a conversation's chat, an empty state or an
 * error. Cards come through the functions in m_setup.widgets, which orchestratorHomeWidgets()
 * fills from the orchestrator and the dashboard layout. The first show starts the first load;
 * retries, pulls and update notices start more, and loadWidgets() applies only the newest, filters
 * it into m_widgets and picks the body. showBody() then announces the choice through bodyChanged,
 * the signal the hub's section is registered with. A dismissed card is first marked in
 * m_dismissing and leaves m_widgets after a short delay.
 */
#include "pages/leader/mobile_home_page.h"

#include "config/brand_config.h"
#include "models/interaction_preset.h"
#include "pages/dashboard/mobile_widget_carousel.h"
#include "pages/home/home_context_bridge_view.h"
#include "pages/home/home_labels.h"
#include "services/auth/auth_service.h"
#include "services/chat/chat_service.h"
#include "services/dashboard/streaming_widget_orchestrator.h"
#include "services/dashboard/widget_permission_filter.h"
#include "services/logging/file_logger.h"
#include "services/navigator.h"
#include "services/pending_actions/review_link_opener.h"
#include "shell/team_pill.h"
#include "state/floating_composer_session.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/caption_room.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/swipe_fling.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/composer/suggestion_strips.h"
#include "widgets/dashboard/config/reorder_widgets_sheet.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"
#include "widgets/team/team_switch_modal.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The width itself counts as expanded: 840 is expanded, 839 is compact.
constexpr int kMobileHomeExpandedWidth = 840;
// How long a dismissed card stays in the list, marked as leaving, before dismiss() takes it out.
constexpr int kMobileHomeDismissMs = 300;
// Characters of the title the bar keeps; the dots that barTitle() adds come on top of these.
constexpr int kMobileHomeBarTitleLength = 25;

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
    // Watched, not owned: it turns null when the orchestrator is destroyed, and the taps, counts
    // and the destructor below test it before use.
    QPointer<StreamingWidgetOrchestrator> orchestrator;
    std::function<void()> changed;
    // Below zero means not subscribed; attach() and the destructor both go by this.
    int listener = -1;

    // Runs on each load. The pointer is renewed each time, but the listener is added once, and
    // only if a callback was stored before; without one a later call tries again.
    void attach(StreamingWidgetOrchestrator *found)
    {
        orchestrator = found;
        if (listener >= 0 || !changed)
            return;
        listener = found->addUpdateListener(changed);
        found->startFreshnessWatch();
        qDebug().noquote() << "[ChatHomePage] 📡 Subscribed to widget updates";
    }
    // Undoes what attach() did, both the listener and the freshness watch, and nothing when it
    // never subscribed. The link is shared by the source's functions and by running loads, so this
    // runs when the last of them lets go.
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
    // Subscribed before the cards are read, so an update that arrives during the read already
    // reaches the page.
    link->attach(orchestrator);
    QList<HomeWidget> widgets = co_await orchestrator->getAllWidgets(flags);
    co_return widgets;
}
// The dashboard layout's hide, answered as the home needs it: none when
// taken, else the layout's sentence.
QCoro::Task<std::optional<QString>> hideHomeShape(QPointer<DashboardConfigViewModel> model, QString shapeId)
{
    // No layout was given, or it is gone: that answers as a refusal, so the caller brings the card
    // back.
    if (!model)
        co_return QStringLiteral("Couldn't remove widget");
    // The pointer by value watches the layout across the wait.
    const bool taken = co_await model->hide(shapeId);
    // An empty answer means success here; a text is the reason to show the user.
    if (taken)
        co_return std::nullopt;
    // The layout may have been destroyed during the wait, so it is tested again before its error
    // is read.
    co_return model && model->error() ? *model->error() : QStringLiteral("Couldn't remove widget");
}
} // namespace

// Builds the table of functions the page works with. The functions hold the link through a shared
// pointer, which keeps the subscription alive as long as the source or a load in progress exists.
MobileHomeWidgetSource orchestratorHomeWidgets(
    std::function<QCoro::Task<StreamingWidgetOrchestrator *>()> find, DashboardConfigViewModel *config)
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
    // Only stores the callback; the subscription follows in the next attach(). The page therefore
    // sets it in its constructor, before its first load.
    source.watch = [link](std::function<void()> changed) { link->changed = std::move(changed); };
    // Zero until a first load has found the orchestrator, which makes the empty state use its
    // "nothing yet" wording.
    source.dismissedCount = [link] { return link->orchestrator ? link->orchestrator->dismissedCount() : 0; };
    source.tapped = [link](const QString &id) {
        if (link->orchestrator)
            detachTask(link->orchestrator->handleWidgetTap(id), link->orchestrator.data(), "handling a home card tap");
    };
    source.dismissed = [link](const QString &id) {
        if (link->orchestrator)
            detachTask(link->orchestrator->dismissWidget(id), link->orchestrator.data(), "dismissing a home card");
    };
    // A shape id in the card's own metadata wins. Without one, or with an empty one, the
    // orchestrator is asked by the card's id, and before the first load the answer is none.
    source.shapeIdOf = [link](const HomeWidget &widget) -> std::optional<QString> {
        const QString own = widget.metadata ? widget.metadata->value(QStringLiteral("shapeId")).toString() : QString();
        if (!own.isEmpty())
            return own;
        return link->orchestrator ? link->orchestrator->getShapeIdForModule(widget.id) : std::nullopt;
    };
    // Watched by value, so both functions below can be called after the layout is gone: hiding
    // then answers with a refusal and reordering does nothing.
    const QPointer<DashboardConfigViewModel> layout(config);
    source.hideShape = [layout](QString shapeId) { return hideHomeShape(layout, std::move(shapeId)); };
    source.reorder = [layout](QWidget *over, QHash<QString, QString> titles) {
        if (layout)
            detachTask(showReorderWidgetsSheet(over, layout, std::move(titles)), over, "reordering the dashboard");
    };
    return source;
}

MobileHomePage::MobileHomePage(const PageContext &context, MobileHomeSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
    , m_tileState(std::make_unique<TileStateStore>())
    , m_sections(context.http)
{
    setObjectName(QStringLiteral("mobileHomePage"));
    // Must come first: it creates m_topBar and, for a conversation, m_infoPanel, which are placed
    // in the bar's column just below.
    buildTopBar();
    // The page's own bar (and the conversation's panel under it) heads the
    // hub in every state, in place of the app's scaffold.
    auto *bar = new QWidget;
    // Only as tall as it needs: the body below takes the height left.
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    barColumn->addWidget(m_topBar);
    // Exists only with a conversation; on the plain home the bar stands alone.
    if (m_infoPanel)
        barColumn->addWidget(m_infoPanel);
    barColumn->addStretch(1);
    SectionsPage::Spec spec;
    // The body passes through unframed, because the page brings its own bar as the header.
    spec.chrome = [](QWidget *body) { return body; };
    spec.rowsScrollThemselves = true;
    spec.rowSpacing = 0;
    // Hands over the one bar built above instead of making a new one, since m_titleLabel and
    // m_infoPanel point into it. The guarded pointer turns null if the bar is deleted.
    spec.header = [bar = QPointer<QWidget>(bar)]() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("bar"), {}, [bar](QWidget *) { return bar.data(); },
            [](QWidget *) { return true; } } };
    };
    m_hub = new SectionsPage(m_context, std::move(spec), this);
    pagehost::fill(this, m_hub);

    if (m_setup.conversationId) {
        // Without a factory an empty widget stands in, so the chat body always has something to
        // show at this point.
        QWidget *chat = m_setup.makeChat ? m_setup.makeChat(*m_setup.conversationId, nullptr) : new QWidget;
        chat->setObjectName(QStringLiteral("mobileHomeChat"));
        // The chat takes the height the bar leaves.
        chat->setSizePolicy(chat->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        m_chat = chat;
        watchChat(chat);
        // Set directly and not through showBody(), as the section is not registered yet. With a
        // conversation the body stays Chat: loads still fill m_widgets, but loadWidgets() and
        // retry() then leave the body alone.
        m_body = Body::Chat;
    }

    // The cards (or their loading state) in the carousel, the chat of a
    // conversation, the empty state or the failure of a first load.
    SectionsPage::Shown home;
    home.key = QStringLiteral("home");
    // Error and Empty are the two bodies reported as a state; Loading, Carousel and Chat are drawn
    // by the rows below.
    home.state = [this] {
        SectionsPage::ShownState state;
        if (m_body == Body::Error)
            state.failure = m_error.value_or(QString());
        state.empty = m_body == Body::Empty;
        return state;
    };
    home.rows = [this]() -> QList<KeyedColumn::Entry> {
        if (m_body == Body::Chat) {
            return { { QStringLiteral("chat"), {}, [chat = m_chat](QWidget *) { return chat.data(); },
                [](QWidget *) { return true; } } };
        }
        // Loading and Carousel share this one row under one key, so going from one to the other
        // needs no new widget: showBody() passes the new inputs to the carousel.
        return { { QStringLiteral("carousel"), {}, [this](QWidget *) { return makeCarousel(); },
            [](QWidget *) { return true; } } };
    };
    // Its words follow how many cards are dismissed for now.
    home.empty = [this] { return buildEmptyState(); };
    // Follows the title, which changes when the dismissed count goes from zero to more; the longer
    // text below it changes at the same moment.
    home.emptyPrint = [this] { return emptyTitle().toUtf8(); };
    // The hub's own retry callback is left aside: the button calls retry(), which also clears
    // m_error and shows the loading state.
    home.failureView = [this](const std::function<void()> &) { return buildError(); };
    // A pull on the empty state streams every module again.
    home.reload = [this] { return loadWidgets(Read::Refresh); };
    // Every later change of m_body has to be followed by bodyChanged, which showBody() takes care
    // of.
    m_hub->addShownSection(this, &MobileHomePage::bodyChanged, std::move(home));

    if (m_setup.widgets.watch) {
        // A load still waiting can keep the link, and with it this callback, alive after the page
        // has closed; the guarded pointer turns such a late update into nothing.
        const QPointer<MobileHomePage> self(this);
        m_setup.widgets.watch([self] {
            if (self)
                detachTask(self->loadWidgets(Read::Held), self, "reading the held home cards");
        });
    }

    // On a compact window a quick swipe to the right opens the setup list,
    // one to the left the command center.
    new SwipeFling(this, [this](SwipeFling::Direction direction) {
        // The width is asked at the time of the swipe, so a resized window follows the rule of its
        // present size.
        if (isExpanded() || !m_context.navigator)
            return;
        if (direction == SwipeFling::Direction::Right)
            m_context.navigator->push(QStringLiteral("/setup-hub"));
        else
            m_context.navigator->go(QStringLiteral("/unified-home/ccc"));
    });
}

// Defined here, where TileStateStore is a complete type, as the unique_ptr holding it needs that
// to delete it.
MobileHomePage::~MobileHomePage() = default;

MobileWidgetCarousel *MobileHomePage::carousel() const
{
    return m_carousel.data();
}

// Called by the hub when it needs the carousel row. The new widget gets the present cards, the
// cards on their way out and the loading flag at once, so it need not wait for the next
// showBody().
QWidget *MobileHomePage::makeCarousel()
{
    MobileWidgetCarousel::Callbacks callbacks;
    callbacks.onWidgetTap = [this](const HomeWidget &widget) {
        qDebug().noquote() << "[ChatHomePage] Widget tapped: " + widget.id
                + ", actionRoute=" + widget.actionRoute.value_or(QString());
        // The source hears of the tap before the route opens, and also when the card has no route
        // at all.
        if (m_setup.widgets.tapped)
            m_setup.widgets.tapped(widget.id);
        if (widget.actionRoute && !widget.actionRoute->isEmpty())
            openRoute(*widget.actionRoute);
    };
    callbacks.onDismiss = [this](const QString &widgetId, bool persistent) { dismiss(widgetId, persistent); };
    callbacks.onReorder = [this] { openReorderSheet(); };
    callbacks.onOpenRoute = [this](const QString &route) { openRoute(route); };
    // A pull streams every module again; the spinner stays until the cards
    // are collected.
    callbacks.onPullToRefresh = [this]() -> QCoro::Task<void> { return loadWidgets(Read::Refresh); };
    // Tile state and sections belong to the page and are only lent here, so they must outlive the
    // carousel; a carousel made later gets the same ones.
    m_carousel = new MobileWidgetCarousel(
        WidgetTileServices { .state = m_tileState.get(), .sections = &m_sections }, std::move(callbacks));
    m_carousel->setObjectName(QStringLiteral("mobileHomeCarousel"));
    m_carousel->setInputs(m_widgets, m_dismissing, m_body == Body::Loading, false);
    return m_carousel;
}

// Walks up the parents to the nearest bridge and returns its context, still owned by the bridge.
// Null when the page is not placed under one, so callers must test it and should not keep the
// pointer.
const HomeContext *MobileHomePage::homeContext() const
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *bridge = qobject_cast<HomeContextBridgeView *>(up))
            return &bridge->context();
    return nullptr;
}

// Without a width function the window counts as compact.
bool MobileHomePage::isExpanded() const
{
    return m_setup.windowWidth && m_setup.windowWidth() >= kMobileHomeExpandedWidth;
}

// The first word of the user's name, with spaces before and between words ignored; "there" when
// there is no user, no name or only blanks.
QString MobileHomePage::greetingName() const
{
    const std::optional<User> &user = m_context.session.user();
    const QString name = user && user->name ? user->name->trimmed() : QString();
    if (name.isEmpty())
        return QStringLiteral("there");
    return name.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

// Decides the wording of the whole empty state: buildEmptyState() compares this title to choose
// its longer text.
QString MobileHomePage::emptyTitle() const
{
    const int dismissed = m_setup.widgets.dismissedCount ? m_setup.widgets.dismissedCount() : 0;
    return dismissed > 0 ? QStringLiteral("All caught up.") : QStringLiteral("Nothing on your radar yet.");
}

// An expanded window goes to the dashboard wherever the chat was opened from; on a compact one the
// "notifications" origin returns there and any other goes to the content list.
QString MobileHomePage::backRoute() const
{
    if (isExpanded())
        return QStringLiteral("/dashboard");
    return m_setup.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                          : QStringLiteral("/content");
}

// Builds one of two bars, fixed for the page's life by conversationId: back button and title with
// a folding panel, or the profile with a greeting or the team pill. The command center button
// closes both.
void MobileHomePage::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("mobileHomeTopBar"));
    auto *row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(16, 12, 16, 8);
    // The window's top row on a compact window: clear of its caption buttons.
    CaptionRoom::keepClear(m_topBar, 16);
    row->setSpacing(10);
    if (m_setup.conversationId) {
        auto *back = new QToolButton(m_topBar);
        back->setObjectName(QStringLiteral("mobileHomeBack"));
        back->setText(QStringLiteral("‹"));
        back->setAutoRaise(true);
        back->setFont(ShellLook::textFont(22));
        // The route is worked out at the click, so it follows the window's width at that moment.
        connect(back, &QToolButton::clicked, this, [this] {
            if (m_context.navigator)
                m_context.navigator->go(backRoute());
        });
        row->addWidget(back);
        // The title with its chevron opens the panel of what the chat is.
        auto *header = new TapArea({}, m_topBar);
        header->setObjectName(QStringLiteral("mobileHomeHeader"));
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(6);
        // No message has been read yet, so this starts as "Chat" until watchChat() finds a first
        // message.
        m_titleLabel = mobileHomeLabel(barTitle(), 16, QFont::DemiBold, ShellLook::txtPrimary(), header);
        m_titleLabel->setObjectName(QStringLiteral("mobileHomeTitle"));
        headerRow->addWidget(m_titleLabel);
        QLabel *chevron = mobileHomeLabel(QStringLiteral("⌄"), 16, QFont::Normal, ShellLook::txtSecondary(), header);
        chevron->setObjectName(QStringLiteral("mobileHomeChevron"));
        headerRow->addWidget(chevron);
        // toggleInfo() flips m_infoOpen first, so the chevron read after it shows the new state.
        connect(header, &TapArea::tapped, this, [this, chevron] {
            toggleInfo();
            chevron->setText(m_infoOpen ? QStringLiteral("⌃") : QStringLiteral("⌄"));
        });
        row->addWidget(header, 1, Qt::AlignCenter);

        m_infoPanel = new QWidget(this);
        m_infoPanel->setObjectName(QStringLiteral("mobileHomeInfo"));
        auto *info = new QVBoxLayout(m_infoPanel);
        info->setContentsMargins(20, 4, 20, 10);
        info->setSpacing(4);
        // Hidden and still empty; updateHeader() fills it on the first toggle or when the title
        // arrives.
        m_infoPanel->hide();
    } else {
        const std::optional<User> &user = m_context.session.user();
        // The user's picture; the profile icon until it loads and when
        // there is none or it fails.
        auto *avatar = new PictureAvatar(user && user->name ? *user->name : QString(),
            PictureAvatar::pictureUrl(user ? user->avatar.value_or(QString()) : QString()), 18, {}, m_topBar);
        avatar->setFallbackIcon(QStringLiteral("assets/icons/profile.svg"), [] { return ShellLook::txtSecondary(); });
        avatar->setObjectName(QStringLiteral("mobileHomeAvatar"));
        auto *profile = new TapArea({}, m_topBar);
        profile->setObjectName(QStringLiteral("mobileHomeProfile"));
        auto *profileRow = new QHBoxLayout(profile);
        profileRow->setContentsMargins(0, 0, 0, 0);
        profileRow->setSpacing(10);
        profileRow->addWidget(avatar);
        // A team member sees the team pill instead of a greeting.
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
        if (m_setup.hasTeamMemberships) {
            TeamPill::Options options;
            options.compact = true;
            options.hoverable = false;
            options.onTap = [this](TeamPill *) { showTeamSwitchSheet(); };
            m_teamPill = new TeamPill(m_setup.team, std::move(options), m_topBar);
            m_teamPill->setObjectName(QStringLiteral("mobileHomeTeamPill"));
            const AuthService *auth = &m_context.session;
            // The memberships are read from the service each time the pill asks, not copied now,
            // so a session replaced later is seen. No session gives none.
            m_teamPill->setMembershipSource([auth] {
                const std::optional<SessionContext> &session = auth->sessionContext();
                return session ? session->teamMemberships : std::nullopt;
            });
            row->addWidget(m_teamPill);
            row->addStretch(1);
        }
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

// No sheet without a session or with no memberships to choose from. The leading colons in the call
// below are needed: inside the class the bare name means this method, not the free function.
void MobileHomePage::showTeamSwitchSheet()
{
    const std::optional<SessionContext> &session = m_context.session.sessionContext();
    if (!session || !session->teamMemberships || session->teamMemberships->isEmpty())
        return;
    ::showTeamSwitchSheet(this, *session->teamMemberships, m_setup.team);
}

// Turns the scroll offset into opacity and scale, with 0 to 100 pixels mapped to 0 to 1. At offset
// 50 opacity is 0.5 and scale 0.8; at 100 and beyond they stay at 0.3 and 0.6, as opacity stops
// falling at offset 70. With the carousel shown it is fully transparent, whatever the offset.
MobileHomePage::MonogramLook MobileHomePage::monogramLook(double scrollOffset, bool carouselShown)
{
    const double s = std::clamp(scrollOffset / 100.0, 0.0, 1.0);
    return { carouselShown ? 0.0 : std::clamp(1.0 - s, 0.3, 1.0), 1.0 - 0.4 * s };
}

// Builds a new scroll area from the present dismissed count and hands it to the hub. Scrolling it
// fades and shrinks the mark, a tap on the text focuses the composer, and a suggestion becomes the
// composer's draft.
QWidget *MobileHomePage::buildEmptyState()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("mobileHomeEmptyScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    page->setObjectName(QStringLiteral("mobileHomeEmpty"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    QLabel *mark = new QLabel(page);
    mark->setObjectName(QStringLiteral("mobileHomeMonogram"));
    mark->setAlignment(Qt::AlignCenter);
    // The label keeps its size while the picture in it shrinks, down to 72 pixels at scale 0.6, so
    // the text below does not move while scrolling.
    mark->setFixedSize(120, 120);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Owned by the mark, so the pointer captured below lives as long as the label does.
    auto *fade = new QGraphicsOpacityEffect(mark);
    mark->setGraphicsEffect(fade);
    const auto follow = [mark, fade](int offset) {
        const MonogramLook look = monogramLook(offset, false);
        fade->setOpacity(look.opacity);
        mark->setPixmap(ShellLook::svgIcon(BrandConfig::asset(QStringLiteral("monogram.svg")), qRound(120 * look.scale),
            ShellLook::withOpacity(ShellLook::txtPrimary(), 0.6)));
    };
    // The scroll bar reports only changes, so the picture for the starting position has to be
    // drawn once by hand.
    follow(0);
    // The mark is the connection's context: when it is deleted the connection ends, and the
    // captured pointers are not used again.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, mark, follow);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    // Compares against the literal in emptyTitle(); a new wording there must be repeated here, or
    // the text for a caught-up user no longer appears.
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
    scroll->setWidget(page);
    // A wheel pull past its top, F5 or Ctrl+R streams every module again.
    m_hub->pullOn(scroll);
    return scroll;
}

// Built from m_error as it is now; the general sentence appears only when no error is stored.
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
    // Set before the signal, because the section's functions read m_body when they are asked.
    m_body = body;
    // The carousel kept across states takes the cards in place.
    if (m_carousel && (body == Body::Loading || body == Body::Carousel))
        m_carousel->setInputs(m_widgets, m_dismissing, body == Body::Loading, false);
    emit bodyChanged();
}

// Show events come again each time the page reappears, but m_started lets only the first one load.
void MobileHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bridge above the page is known only once it is placed in it.
    if (!m_started) {
        // Loading earlier would be wrong for the filter: without a bridge above it permitted()
        // lets every card through.
        m_started = true;
        detachTask(loadWidgets(Read::First), this, "loading the home cards");
    }
}

// Clears the old error and starts over as a first load, without forcing a refresh. A conversation
// keeps its chat on screen meanwhile.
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

// Applies the permissions of the home above the page. With no home context the list comes back
// unfiltered; with a context but no permissions every permission asked for is denied.
QList<HomeWidget> MobileHomePage::permitted(const QList<HomeWidget> &widgets) const
{
    const HomeContext *home = homeContext();
    if (!home)
        return widgets;
    WidgetPermissionContext gate;
    gate.hasOwnWorkspace = home->hasOwnWorkspace;
    // Copied, and captured by value below, so the check does not depend on the bridge's context
    // staying as it is.
    const std::optional<TeamMemberPermissions> permissions = home->permissions;
    gate.hasPermission = [permissions](const QString &name) { return permissions && permissions->hasPermission(name); };
    return WidgetPermissionFilter::filter(widgets, gate);
}

// One path for three kinds of read: First logs to the file, Refresh forces new data, Held takes
// what the orchestrator already has. Errors end here and are not passed on, so callers can detach
// the task.
QCoro::Task<void> MobileHomePage::loadWidgets(Read read)
{
    const bool held = read == Read::Held;
    // A source without the needed function ends the call before the generation moves, so a load in
    // progress is not made stale by it.
    if (!(held ? bool(m_setup.widgets.loadHeld) : bool(m_setup.widgets.load)))
        co_return;
    const QPointer<MobileHomePage> self(this);
    // Numbers the loads. If a first load is 1 and an update starts 2 while it waits, the first one
    // finds 2 on return and drops its result, failure included. After the wait self has to be
    // tested before this member is read, as the page may be gone.
    const quint64 generation = ++m_loadGeneration;
    std::optional<QString> failure;
    QList<HomeWidget> loaded;
    if (read == Read::First)
        FileLogger::log(QStringLiteral("[MobileHomePage] _loadWidgets started"));
    try {
        // Started inside the try, so an error thrown by the source function itself is handled like
        // one that arrives with the await.
        QCoro::Task<QList<HomeWidget>> reading
            = held ? m_setup.widgets.loadHeld() : m_setup.widgets.load(read == Read::Refresh);
        loaded = co_await std::move(reading);
        if (read == Read::First)
            FileLogger::log(QStringLiteral("[MobileHomePage] getAllWidgets returned %1 widgets").arg(loaded.size()));
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        if (read == Read::First) {
            qDebug().noquote() << "[ChatHomePage] ❌ Error loading widgets: " + text;
            FileLogger::log("[MobileHomePage] _loadWidgets ERROR: " + text);
        } else if (held) {
            qDebug().noquote() << "[ChatHomePage] ❌ Error loading cached widgets: " + text;
        } else {
            qDebug().noquote() << "[ChatHomePage] ❌ Refresh failed: " + text;
        }
        // Taken here because the exception object lives only inside the catch; the page is touched
        // later, after the checks below.
        failure = friendlyErrorMessage(error);
    }
    // Only the newest of overlapping loads applies, and none after the page closed.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (failure) {
        // A list already shown stays; a home that never loaded says why.
        m_loading = false;
        // An empty list counts as nothing to keep, so a failed refresh of the empty state shows
        // the error too. With a conversation the failure stays in the log.
        if (m_widgets.isEmpty() && !m_setup.conversationId) {
            m_error = failure;
            showBody(Body::Error);
        }
        co_return;
    }
    // Filtered with the permissions valid when the answer arrives, not those from when the load
    // began.
    m_widgets = permitted(loaded);
    if (read == Read::First) {
        QStringList ids;
        for (const HomeWidget &widget : std::as_const(m_widgets))
            ids.append(widget.id);
        FileLogger::log(QStringLiteral("[MobileHomePage] After filter: %1 widgets, ids: %2")
                            .arg(m_widgets.size())
                            .arg(ids.join(QStringLiteral(", "))));
    }
    m_loading = false;
    // The filtered list decides: cards that were all refused by the filter lead to the empty
    // state.
    if (!m_setup.conversationId)
        showBody(m_widgets.isEmpty() ? Body::Empty : Body::Carousel);
}

// Only the path is looked up, so "/a?b=1" is checked as "/a", while the full text is what gets
// opened. A route starting with two slashes is not treated as a path of this app, and without a
// knowsRoute function the check is skipped.
void MobileHomePage::openRoute(const QString &route)
{
    // A path of this app opens only when the route table has a page for it;
    // anything else (a web link, a refused scheme) is the link rule's.
    if (route.startsWith(u'/') && !route.startsWith(QLatin1String("//")) && m_setup.knowsRoute
        && !m_setup.knowsRoute(QUrl(route).path())) {
        qWarning().noquote() << "[MobileHomePage] No page for a card's route, not opened";
        return;
    }
    reviewlinks::openCardLink(m_context.navigator, route);
}

// Works in two steps: the card is marked and shown as leaving at once, and the list loses it when
// the timer fires. An id no longer in the list is ignored.
void MobileHomePage::dismiss(const QString &widgetId, bool persistent)
{
    const auto found
        = std::find_if(m_widgets.begin(), m_widgets.end(), [&](const HomeWidget &w) { return w.id == widgetId; });
    if (found == m_widgets.end())
        return;
    // A copy, because the list may be replaced while the removal below is still waiting.
    const HomeWidget widget = *found;
    m_dismissing.insert(widgetId);
    showBody(Body::Carousel);
    // Asked only for a persistent dismissal. If no shape is known for the card, or hiding is not
    // offered, it falls back to the ordinary dismissal below.
    const std::optional<QString> shapeId
        = persistent && m_setup.widgets.shapeIdOf ? m_setup.widgets.shapeIdOf(widget) : std::nullopt;
    if (shapeId && !shapeId->isEmpty() && m_setup.widgets.hideShape) {
        // Removed from the dashboard: its layout hides the shape, and the
        // module is not told; a refusal brings the card back.
        detachTask(removeFromDashboard(widget), this, "removing a home card from the dashboard");
    } else if (m_setup.widgets.dismissed) {
        // Tells the source without waiting for an answer; the card leaves the list through the
        // timer either way.
        m_setup.widgets.dismissed(widgetId);
    }
    const QPointer<MobileHomePage> self(this);
    // The page is the timer's context, so closing the page cancels it.
    QTimer::singleShot(kMobileHomeDismissMs, this, [self, widgetId] {
        // Gone, or brought back by a refused removal meanwhile.
        if (!self || !self->m_dismissing.contains(widgetId))
            return;
        // Looked up by id again, since a load may have replaced the list within the 300 ms.
        self->m_widgets.removeIf([&](const HomeWidget &w) { return w.id == widgetId; });
        self->m_dismissing.remove(widgetId);
        // Dismissing the last card brings up the empty state.
        self->showBody(self->m_widgets.isEmpty() ? Body::Empty : Body::Carousel);
    });
}

// Fills the whole page, which the empty state relies on: its scroll area and content paint no
// background.
void MobileHomePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

// Takes the card by value, as the coroutine outlives the caller's copy. Expects shapeIdOf and
// hideShape to be set, which dismiss() checks before calling.
QCoro::Task<void> MobileHomePage::removeFromDashboard(HomeWidget widget)
{
    const QPointer<MobileHomePage> self(this);
    const std::optional<QString> shapeId = m_setup.widgets.shapeIdOf(widget);
    std::optional<QString> refusal;
    try {
        const QString shapeIdText = shapeId.value_or(QString());
        refusal = co_await m_setup.widgets.hideShape(shapeIdText);
    } catch (const std::exception &error) {
        // Not the layout's refusal: the card stays away until the next load.
        qDebug().noquote() << "[ChatHomePage] Removing a card failed: " + QString::fromUtf8(error.what());
        co_return;
    }
    // No refusal means the layout took it, and the timer in dismiss() finishes the removal.
    if (!self || !refusal)
        co_return;
    m_context.toast(ToastVariant::Error, *refusal);
    // The card comes back with the list read again.
    m_dismissing.remove(widget.id);
    // Needed for a slow refusal. Within 300 ms, clearing the mark above makes the timer leave the
    // card in the list; after that the card is already gone and only a new read returns it.
    refresh();
}

// Pairs of shape id and title in the order of the cards, with one entry per shape. Cards without a
// shape id are left out. Two cards of shape "s", titled "A" and then "B", give one entry, "s" with
// "B", at the place of "A".
QList<QPair<QString, QString>> MobileHomePage::reorderTitles() const
{
    QList<QPair<QString, QString>> titles;
    if (!m_setup.widgets.shapeIdOf)
        return titles;
    for (const HomeWidget &widget : m_widgets) {
        const std::optional<QString> shapeId = m_setup.widgets.shapeIdOf(widget);
        if (!shapeId || shapeId->isEmpty())
            continue;
        const auto seen = std::find_if(
            titles.begin(), titles.end(), [&](const QPair<QString, QString> &t) { return t.first == *shapeId; });
        // A shape met again keeps its first place and takes the later title.
        if (seen != titles.end())
            seen->second = widget.title;
        else
            titles.append({ *shapeId, widget.title });
    }
    return titles;
}

void MobileHomePage::openReorderSheet()
{
    if (!m_setup.widgets.reorder)
        return;
    // The sheet looks titles up by shape, so the order is dropped here; no title is lost, as the
    // ids are already unique.
    QHash<QString, QString> titles;
    for (const auto &[shapeId, title] : reorderTitles())
        titles.insert(shapeId, title);
    m_setup.widgets.reorder(this, std::move(titles));
}

// Titles the page after the chat's first message. The service must already be a descendant of the
// chat widget at this call; if none is found the title stays "Chat".
void MobileHomePage::watchChat(QWidget *chat)
{
    // The embedded chat's own service is the one read: the page keeps no
    // second service beside it.
    auto *service = chat ? chat->findChild<ChatService *>() : nullptr;
    if (!service)
        return;
    const QPointer<ChatService> watched(service);
    connect(service, &ChatService::changed, this, [this, watched] {
        // Runs on each change of the chat, but once a title is set it is never replaced, so later
        // messages leave the header alone.
        if (!watched || m_conversationTitle)
            return;
        const QList<Message> messages = watched->messages();
        if (messages.isEmpty())
            return;
        // Only the first line of the message; barTitle() shortens it for the bar, while the panel
        // shows it whole.
        m_conversationTitle = messages.first().content.section(QLatin1Char('\n'), 0, 0);
        // The time the title was taken, by the context's clock, and not a time read from the
        // message.
        m_conversationCreated = m_context.now();
        updateHeader();
    });
}

QString MobileHomePage::headerTitle() const
{
    return m_conversationTitle.value_or(QStringLiteral("Chat"));
}

// A title of 25 characters is shown whole; one of 26 is cut to 25 and gets three dots.
QString MobileHomePage::barTitle() const
{
    const QString title = headerTitle();
    return title.size() > kMobileHomeBarTitleLength ? title.left(kMobileHomeBarTitleLength) + QStringLiteral("...")
                                                    : title;
}

QString MobileHomePage::sourceText() const
{
    // The record built from the chat is always of the "others" source.
    return QStringLiteral("Source: ")
        + (m_conversationTitle ? QStringLiteral("OTHERS") : QStringLiteral("Direct message"));
}

QString MobileHomePage::createdText() const
{
    return QStringLiteral("Created: ") + createdLabel(m_conversationCreated, m_context.now());
}

// Counts whole spans of 24 hours, not calendar days: 50 hours make 2, "2 days ago". From 7 on it
// shows day, month and year without leading zeros. A missing or invalid time gives "Unknown".
QString MobileHomePage::createdLabel(const std::optional<QDateTime> &created, const QDateTime &now)
{
    if (!created || !created->isValid())
        return QStringLiteral("Unknown");
    const qint64 days = created->secsTo(now) / (24 * 3600);
    // Only the minutes are padded, so five past nine reads "9:05".
    const QString at
        = QStringLiteral("%1:%2").arg(created->time().hour()).arg(created->time().minute(), 2, 10, QLatin1Char('0'));
    // A creation time later than now also lands here.
    if (days <= 0)
        return QStringLiteral("Today at ") + at;
    if (days == 1)
        return QStringLiteral("Yesterday at ") + at;
    if (days < 7)
        return QStringLiteral("%1 days ago").arg(days);
    const QDate date = created->date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

void MobileHomePage::toggleInfo()
{
    // Flipped before the update, which sets the panel's visibility from it.
    m_infoOpen = !m_infoOpen;
    updateHeader();
}

// Brings the bar's title and the panel in line with the present state. Without a conversation
// neither exists and nothing happens.
void MobileHomePage::updateHeader()
{
    if (m_titleLabel)
        m_titleLabel->setText(barTitle());
    if (!m_infoPanel)
        return;
    auto *info = qobject_cast<QVBoxLayout *>(m_infoPanel->layout());
    // The rows are built anew each time, so the old ones must go first or they would pile up. This
    // also brings the "Created" wording up to date on each toggle.
    RetiredWidgets::clearLayout(info);
    QLabel *full = mobileHomeLabel(headerTitle(), 15, QFont::DemiBold, ShellLook::txtPrimary(), m_infoPanel);
    full->setObjectName(QStringLiteral("mobileHomeInfoTitle"));
    full->setWordWrap(true);
    info->addWidget(full);
    QLabel *source = mobileHomeLabel(sourceText(), 13, QFont::Normal, ShellLook::txtSecondary(), m_infoPanel);
    source->setObjectName(QStringLiteral("mobileHomeInfoSource"));
    info->addWidget(source);
    QLabel *created = mobileHomeLabel(createdText(), 13, QFont::Normal, ShellLook::txtSecondary(), m_infoPanel);
    created->setObjectName(QStringLiteral("mobileHomeInfoCreated"));
    info->addWidget(created);
    // Set last and from the flag, so a title that arrives while the panel is closed fills it
    // without opening it.
    m_infoPanel->setVisible(m_infoOpen);
}
