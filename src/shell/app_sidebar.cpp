/*
 * Shows the conversation list and keeps one row widget for each row of ConversationListModel. The
 * model's row signals drive the insert, remove, move and update methods, which keep m_rows and
 * m_rowsLayout in the model's order; its loading and filter signals switch visibility and header
 * colours. Loads start at creation, from the timer chain, on lifecycle, route and new-conversation
 * events, and from the user. Coroutines and delayed callbacks can outlive the sidebar, so they
 * check a QPointer or are tied to the sidebar as context.
 */
#include "shell/app_sidebar.h"

#include "config/routing/location.h"
#include "services/chat/chat_service.h"
#include "services/conversation_service.h"
#include "services/navigator.h"
#include "shell/app_sidebar_views.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QRgb kFilterActive = 0xFF3D4A94;
constexpr QRgb kNewChatAccent = 0xFFD97548;

// The options' own calls, each one missing over the conversation service.
ConversationListSource sourceOver(ConversationListSource source, DioClient &http)
{
    const ConversationListSource service = ConversationListSource::service(http);
    // The two calls are filled in separately, so a source that brings its own fetch but no remove
    // still deletes through the service.
    if (!source.fetch)
        source.fetch = service.fetch;
    if (!source.remove)
        source.remove = service.remove;
    return source;
}

QString lucide(const QString &name)
{
    return QStringLiteral(":/assets/icons/lucide/%1.svg").arg(name);
}

// The count of selected sources over the filter button's top right corner.
class FilterBadge : public QWidget
{
public:
    explicit FilterBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("filterBadge"));
        setFixedSize(14, 14);
        // Without this the badge would swallow clicks on the corner of the filter button it
        // covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCount(int count)
    {
        m_count = count;
        // A count of 0 hides the badge, so no "0" is painted.
        setVisible(count > 0);
        update();
    }
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kFilterActive));
        p.drawEllipse(rect());
        QFont font = AppTheme::textStyle(TextRole::LabelSmall).withWeight(600).font();
        font.setPixelSize(9);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
    }

private:
    int m_count = 0;
};

// Covers the whole window while the filter popup is open: a tap outside the
// dropdown closes it, and so does Esc. The popup is the topmost thing on
// screen, so Esc is taken before the widget with the focus (the composer,
// whose own menu would close instead) sees it.
class PopupBarrier : public QWidget
{
public:
    // Watches the window for resizes and the whole application for Esc. Qt drops an event filter
    // when its object is destroyed, so neither has to be removed by hand.
    PopupBarrier(QWidget *window, std::function<void()> onOutside)
        : QWidget(window)
        , m_onOutside(std::move(onOutside))
    {
        setObjectName(QStringLiteral("filterBarrier"));
        setAttribute(Qt::WA_DeleteOnClose);
        setGeometry(window->rect());
        window->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        dismiss();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // No layout manages the barrier, so it has to follow the window's size itself or a grown
        // window would leave an uncovered strip.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Qt offers Esc as a ShortcutOverride before the KeyPress. Accepting the first keeps a
        // shortcut bound to Esc from firing, and the KeyPress that follows does the closing, so
        // one press dismisses once. After that, m_closing lets further Esc keys through to the
        // focused widget.
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isVisible() && !m_closing) {
            auto *target = qobject_cast<QWidget *>(watched);
            // The filter also sees keys sent to objects that are not widgets and to other
            // top-level windows, such as a dialog. Those pass on untouched.
            if (target && target->window() == window()) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    dismiss();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void dismiss()
    {
        // The callback waits for the next event loop turn, so the event being handled is finished
        // before the popup is torn down. With the barrier as context, the call is dropped if the
        // barrier is destroyed first. m_closing keeps a second tap from queueing it again.
        if (m_onOutside && !m_closing) {
            m_closing = true;
            QTimer::singleShot(0, this, m_onOutside);
        }
    }
    bool m_closing = false;

private:
    std::function<void()> m_onOutside;
};

class PlaceholderRow : public QWidget
{
public:
    explicit PlaceholderRow(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("placeholderRow"));
        setFixedHeight(56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(0.04));
        // Leaves 2 px free above and below, so the 56 px row shows a band 52 px high.
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 8, 8);
    }
};

} // namespace

// Built on the first call and shared from then on. The popup lists the entries in this order; the
// second value is an icon name, the third the label.
const QList<AppSidebar::SourceEntry> &AppSidebar::filterSources()
{
    static const QList<SourceEntry> entries = {
        { ConversationSource::USER_INITIATED, QStringLiteral("user"), QStringLiteral("Started by you") },
        { ConversationSource::NEW_NEWS, QStringLiteral("newspaper"), QStringLiteral("News Updates") },
        { ConversationSource::NEW_TWEET, QStringLiteral("twitter"), QStringLiteral("Twitter") },
        { ConversationSource::NEW_FACEBOOK_POST, QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { ConversationSource::NEW_YOUTUBE_VIDEO, QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { ConversationSource::NEW_INSTAGRAM_POST, QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { ConversationSource::NEW_REDDIT_POST, QStringLiteral("message-circle"), QStringLiteral("Reddit") },
        { ConversationSource::NEW_EVENT, QStringLiteral("calendar"), QStringLiteral("Events") },
    };
    return entries;
}

// A "conversationId" in the query wins over the path. Otherwise the path must have exactly two
// parts: "/conversation/c1" gives "c1", while "/conversation" and "/conversation/c1/x" give none.
std::optional<QString> AppSidebar::conversationIdOf(const QString &location)
{
    if (location.isEmpty())
        return std::nullopt;
    const Location parsed = Location::parse(location);
    if (auto fromQuery = parsed.queryValue(QStringLiteral("conversationId")))
        return fromQuery;
    const QStringList segments = parsed.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() == 2 && segments[0] == QLatin1String("conversation"))
        return QUrl::fromPercentEncoding(segments[1].toUtf8());
    return std::nullopt;
}

// The initialisers of m_lifecycle and m_model read m_options, not the moved-from parameter.
// Members are initialised in declaration order, so m_options has to stay declared before both.
AppSidebar::AppSidebar(DioClient &http, QWidget *parent, Options options)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_lifecycle(m_options.lifecycle ? m_options.lifecycle : &AppLifecycle::instance())
    , m_model(new ConversationListModel(sourceOver(m_options.source, http), m_options.now, this))
{
    setObjectName(QStringLiteral("appSidebar"));
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
    // The extra pixel on the right keeps the content off the border line that paintEvent draws in
    // the last column.
    column->setContentsMargins(12, 12, 12 + 1, 0);
    column->setSpacing(8);

    m_searchRow = new QWidget(this);
    m_searchRow->setObjectName(QStringLiteral("sidebarSearchRow"));
    auto *searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_searchField = new QLineEdit(m_searchRow);
    m_searchField->setObjectName(QStringLiteral("sidebarSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search by title — press Enter"));
    m_searchField->setFixedHeight(32);
    m_searchField->addAction(
        QIcon(Icon::pixmap(QStringLiteral("search"), AppTheme::txtTertiary(), 14, 2)), QLineEdit::LeadingPosition);
    QAction *clear = m_searchField->addAction(
        QIcon(Icon::pixmap(QStringLiteral("x"), AppTheme::txtTertiary(), 14, 2)), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("sidebarSearchClear"));
    connect(clear, &QAction::triggered, this, &AppSidebar::clearSearch);
    // The query is applied on Enter, not while typing, so a half-typed word starts no request.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { submitSearch(m_searchField->text()); });
    searchLayout->addWidget(m_searchField);
    m_searchRow->setVisible(false);
    column->addWidget(m_searchRow);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 0, 0);
    header->setSpacing(0);
    auto *recents = new ElegantLabel(QStringLiteral("Recents").toUpper(), this);
    recents->setObjectName(QStringLiteral("sidebarHeading"));
    recents->setStyle(AppTheme::textStyle(TextRole::LabelSmall).withWeight(600));
    recents->setColorFunction([] { return AppTheme::txtTertiary(); });
    recents->setWordWrap(false);
    header->addWidget(recents, 0, Qt::AlignVCenter);
    header->addStretch(1);

    m_newChat = new ChromeIconButton(this);
    m_newChat->setObjectName(QStringLiteral("sidebarNewChat"));
    m_newChat->setSvg(lucide(QStringLiteral("square-pen")));
    m_newChat->setIconColor(QColor::fromRgba(kNewChatAccent));
    m_newChat->setBoxSize(32);
    m_newChat->setIconSize(16);
    m_newChat->setToolTip(QStringLiteral("New chat"));
    connect(m_newChat, &QAbstractButton::clicked, this, [] {
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/unified-home"));
    });
    header->addWidget(m_newChat);

    m_searchToggle = new ChromeIconButton(this);
    m_searchToggle->setObjectName(QStringLiteral("sidebarSearchToggle"));
    m_searchToggle->setSvg(lucide(QStringLiteral("search")));
    m_searchToggle->setBoxSize(32);
    m_searchToggle->setIconSize(16);
    m_searchToggle->setToolTip(QStringLiteral("Search"));
    connect(m_searchToggle, &QAbstractButton::clicked, this, &AppSidebar::toggleSearch);
    header->addWidget(m_searchToggle);

    m_filterButton = new ChromeIconButton(this);
    m_filterButton->setObjectName(QStringLiteral("sidebarFilter"));
    m_filterButton->setSvg(lucide(QStringLiteral("filter")));
    m_filterButton->setBoxSize(32);
    m_filterButton->setIconSize(16);
    m_filterButton->setToolTip(QStringLiteral("Filter"));
    connect(m_filterButton, &QAbstractButton::clicked, this, &AppSidebar::showFilterPopup);
    header->addWidget(m_filterButton);
    auto *badge = new FilterBadge(m_filterButton);
    badge->move(32 - 13, -1);
    badge->setCount(0);
    m_filterBadge = badge;

    m_refreshButton = new ChromeIconButton(this);
    m_refreshButton->setObjectName(QStringLiteral("sidebarRefresh"));
    m_refreshButton->setSvg(lucide(QStringLiteral("refresh-cw")));
    m_refreshButton->setBoxSize(24);
    m_refreshButton->setIconSize(14);
    m_refreshButton->setToolTip(QStringLiteral("Refresh"));
    connect(m_refreshButton, &QAbstractButton::clicked, this,
        [this] { detachTask(manualRefresh(), this, "refreshing the conversations"); });
    header->addWidget(m_refreshButton, 0, Qt::AlignVCenter);
    // Takes the refresh button's place during a manual refresh. Both are 24 px square and
    // rebuildHeader shows exactly one of them, so the header does not shift.
    m_refreshSpinner = new CircularLoader(this, 14, 1.5);
    m_refreshSpinner->setObjectName(QStringLiteral("sidebarRefreshSpinner"));
    m_refreshSpinner->setFixedSize(24, 24);
    m_refreshSpinner->setVisible(false);
    header->addWidget(m_refreshSpinner, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sidebarList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows sit straight on the sidebar's own background.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // Tab goes from the header buttons straight to the rows.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *listHost = new QWidget;
    listHost->setObjectName(QStringLiteral("sidebarRows"));
    // The name selector limits the rule to this widget; a bare rule would be inherited by the rows
    // inside it.
    listHost->setStyleSheet(QStringLiteral("#sidebarRows { background: transparent; }"));
    listHost->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(listHost);
    list->setContentsMargins(0, 0, 0, 12);
    list->setSpacing(2);

    // Eight stand-in rows while the first page (or a new query's) loads.
    m_placeholders = new QWidget(listHost);
    auto *placeholders = new QVBoxLayout(m_placeholders);
    placeholders->setContentsMargins(0, 0, 0, 0);
    placeholders->setSpacing(2);
    for (int i = 0; i < 8; ++i)
        placeholders->addWidget(new PlaceholderRow(m_placeholders));
    list->addWidget(m_placeholders);

    m_empty = new QWidget(listHost);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 24 + list->spacing(), 0, 0);
    auto *emptyNote = new ElegantLabel(QStringLiteral("No conversations yet"), m_empty);
    emptyNote->setObjectName(QStringLiteral("sidebarEmpty"));
    emptyNote->setStyle(AppTheme::textStyle(TextRole::BodySmall));
    emptyNote->setColorFunction([] { return AppTheme::txtTertiary(); });
    emptyNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyLayout->addWidget(emptyNote);
    list->addWidget(m_empty);

    // Row widgets get a host and layout of their own. With nothing else in that layout, its
    // indexes equal those of m_rows, and showListState can hide the rows together.
    m_rowsHost = new QWidget(listHost);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    list->addWidget(m_rowsHost);

    m_loadingMore = new QWidget(listHost);
    m_loadingMore->setObjectName(QStringLiteral("sidebarLoadingMore"));
    m_loadingMore->setFixedHeight(40);
    auto *moreLayout = new QHBoxLayout(m_loadingMore);
    moreLayout->addWidget(new CircularLoader(m_loadingMore, 20, 2), 0, Qt::AlignCenter);
    list->addWidget(m_loadingMore);
    list->addStretch(1);

    m_scroll->setWidget(listHost);
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AppSidebar::onScroll);

    // These connections are the way rows reach the screen. The sidebar changes conversations
    // through the model and lets its signals update the widgets, so that both stay in step.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { insertRowWidgets(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { removeRowWidgets(first, last); });
    connect(m_model, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
            moveRowWidgets(first, last, destination);
        });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            updateRowWidgets(topLeft.row(), bottomRight.row());
        });
    connect(m_model, &QAbstractItemModel::modelReset, this, &AppSidebar::resetRowWidgets);
    connect(m_model, &ConversationListModel::loadingChanged, this, &AppSidebar::showListState);
    connect(m_model, &ConversationListModel::loadingMoreChanged, this, &AppSidebar::showListState);
    // An open popup keeps its own marks, so it is told of the new selection as well as the
    // header's badge and icon colour.
    connect(m_model, &ConversationListModel::filtersChanged, this, [this] {
        if (m_popup)
            m_popup->setSelected(m_model->selectedSources());
        rebuildHeader();
    });

    // On creation: the lifecycle mark, the first load (the spacing rule lets
    // it pass), the tick chain and the new-conversation signal.
    m_lastLifecycleMs = nowMs();
    connect(m_lifecycle, &AppLifecycle::stateChanged, this, &AppSidebar::onLifecycle);
    connect(&ChatService::newConversationNotifier(), &NewConversationNotifier::changed, this,
        &AppSidebar::onNewConversation);
    // Run by hand once, because the model has not signalled anything yet. The load comes after the
    // connections, so that none of its signals is missed.
    rebuildHeader();
    showListState();
    startLoad(false);
    startAutoRefreshTimer();
}

// Raising the generation makes a tick that is still queued return at its check. The popup needs
// deleting here: its barrier is a child of the window, not of the sidebar, and would stay behind
// with callbacks into a destroyed object. Deleting the barrier takes the dropdown with it.
AppSidebar::~AppSidebar()
{
    ++m_tickGeneration;
    m_tickTimer.reset();
    if (m_popup)
        delete m_popup->parentWidget();
}

QList<Conversation> AppSidebar::conversations() const
{
    return m_model->conversations();
}

bool AppSidebar::isLoading() const
{
    return m_model->isLoading();
}

bool AppSidebar::isLoadingMore() const
{
    return m_model->isLoadingMore();
}

bool AppSidebar::hasMore() const
{
    return m_model->hasMore();
}

int AppSidebar::page() const
{
    return m_model->page();
}

int AppSidebar::loadGeneration() const
{
    return m_model->loadGeneration();
}

QList<ConversationSource> AppSidebar::selectedSources() const
{
    return m_model->selectedSources();
}

QString AppSidebar::appliedQuery() const
{
    return m_model->appliedQuery();
}

// Gives null for a row outside the list instead of failing.
ConversationItem *AppSidebar::rowWidget(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

// Reads the clock from the options when one is given, the same one handed to the model and the
// rows, so the times compared across them agree.
qint64 AppSidebar::nowMs() const
{
    return (m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

// Does not wait for the load; its outcome arrives through the model's signals. An unforced load is
// subject to the model's spacing rule, a forced one is meant for cases where the list must be read
// now.
void AppSidebar::startLoad(bool force)
{
    detachTask(m_model->load(force), this, "loading the conversations");
}

void AppSidebar::onScroll(int value)
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // The loadingMore test matters because valueChanged fires on each scroll step and would
    // otherwise start the same page repeatedly. A maximum of 0 means that there is nothing to
    // scroll.
    if (!m_model->hasMore() || m_model->isLoadingMore() || bar->maximum() <= 0)
        return;
    // Starts the next page in the last fifth of the range: with a maximum of 1000, from 800 on.
    if (value >= 0.8 * bar->maximum())
        detachTask(m_model->loadMore(), this, "loading more conversations");
}

// A second call replaces the running chain instead of adding one: the old links carry the former
// generation and stop at their next check.
void AppSidebar::startAutoRefreshTimer()
{
    scheduleNextTick(++m_tickGeneration);
}

void AppSidebar::scheduleNextTick(int generation)
{
    // A chain of one-shot delays, never a periodic timer. The next link is
    // made after the current callback has returned, since it replaces the
    // timer that runs it.
    m_tickTimer = KitTimer::create();
    QPointer<AppSidebar> self(this);
    m_tickTimer->start(std::chrono::milliseconds(kTickMs), [self, generation] {
        if (!self || self->m_tickGeneration != generation)
            return;
        const std::optional<AppLifecycleState> state = self->m_lifecycle ? self->m_lifecycle->state() : std::nullopt;
        // An unknown lifecycle state counts as running. A tick that may not load is simply
        // skipped, and the chain goes on below, so loading picks up again after the app is
        // resumed.
        if ((!state || *state == AppLifecycleState::resumed) && self->m_model->spacingAllows())
            self->startLoad(false);
        QTimer::singleShot(0, self.data(), [self, generation] {
            if (self && self->m_tickGeneration == generation)
                self->scheduleNextTick(generation);
        });
    });
}

// States other than resumed, paused and hidden leave the mark as it is, so the time away is
// counted from the last of these three.
void AppSidebar::onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed) {
        // Whole seconds are compared: 30,999 ms divides to 30 and loads nothing, 31,000 ms does
        // load. The mark moves afterwards, since moving it first would make the difference zero.
        if ((nowMs() - m_lastLifecycleMs) / 1000 > 30)
            startLoad(false);
        m_lastLifecycleMs = nowMs();
    } else if (state == AppLifecycleState::paused || state == AppLifecycleState::hidden) {
        m_lastLifecycleMs = nowMs();
    }
}

// Forced, so the new conversation shows up even right after another load.
void AppSidebar::onNewConversation()
{
    startLoad(true);
}

void AppSidebar::setLocation(const QString &location)
{
    // Set at once, so the highlight follows the route without waiting for a reload.
    m_model->setCurrentId(conversationIdOf(location));
    // Read after the frame, as the route settles.
    QTimer::singleShot(0, this, [this, location] {
        // The first location is just recorded, because the constructor has already started a load.
        // Later on a changed location reloads and a repeated one does not.
        if (m_lastLocation && *m_lastLocation != location)
            startLoad(false);
        m_lastLocation = location;
    });
}

QCoro::Task<void> AppSidebar::manualRefresh()
{
    // A refresh that is still running absorbs further requests.
    if (m_refreshing)
        co_return;
    m_refreshing = true;
    rebuildHeader();
    QPointer<AppSidebar> self(this);
    co_await m_model->load(true);
    // The sidebar may be destroyed while the load is awaited, and no member may be touched after
    // that.
    if (!self)
        co_return;
    m_refreshing = false;
    rebuildHeader();
}

void AppSidebar::toggleSearch()
{
    m_searchOpen = !m_searchOpen;
    if (!m_searchOpen)
        m_searchField->clear();
    m_searchRow->setVisible(m_searchOpen);
    if (m_searchOpen)
        m_searchField->setFocus(Qt::OtherFocusReason);
    rebuildHeader();
}

void AppSidebar::submitSearch(const QString &text)
{
    m_model->applyQuery(text);
}

// Applies the empty query besides emptying the field, because changing the field's text does not
// reach the model by itself.
void AppSidebar::clearSearch()
{
    m_searchField->clear();
    m_searchOpen = false;
    m_searchRow->setVisible(false);
    rebuildHeader();
    m_model->applyQuery({});
}

QWidget *AppSidebar::filterPopup() const
{
    return m_popup;
}

void AppSidebar::showFilterPopup()
{
    // Acts as a toggle: with a popup open, the call closes it. The barrier is what gets deleted,
    // as the dropdown is its child. The pointer is cleared right away, since deleteLater leaves
    // the object alive until the event loop runs again and it must not be taken for an open popup.
    if (m_popup) {
        m_popup->parentWidget()->deleteLater();
        m_popup = nullptr;
        return;
    }
    QWidget *win = window();
    QList<FilterDropdown::Entry> entries;
    for (const SourceEntry &entry : filterSources())
        entries.append({ entry.source, entry.icon, entry.label });
    auto *barrier = new PopupBarrier(win, [this] {
        // The popup may have been closed by the filter button between the tap and this delayed
        // call.
        if (m_popup) {
            m_popup->parentWidget()->deleteLater();
            m_popup = nullptr;
        }
    });
    auto *dropdown = new FilterDropdown(
        entries, [this](ConversationSource source) { m_model->toggleSource(source); },
        [this] { m_model->clearSources(); }, barrier);
    dropdown->setSelected(m_model->selectedSources());
    m_popup = dropdown;

    const QRect button(m_filterButton->mapTo(win, QPoint(0, 0)), m_filterButton->size());
    const QMargins room = FilterDropdown::shadowRoom();
    // Lines up the dropdown's right edge with the button's. QRect::right() is the last pixel
    // inside, hence the + 1: a button at x 200 and 32 wide has right() 231 and its edge at 232.
    // The result is kept at least 8 px from the window's left edge.
    int left = button.right() + 1 - FilterDropdown::kWidth;
    if (left < 8)
        left = 8;
    // Leaves 4 px below the button: at y 100 and 32 high, bottom() is 131 and the popup starts at
    // 136. In a window 500 high, the limit below moves that up to 100.
    int top = button.bottom() + 1 + 4;
    if (top > win->height() - 400)
        top = win->height() - 400;
    // A window under 400 high would push the popup above its top edge.
    top = qMax(0, top);
    // The widget is larger than its visible box by the shadow margins. Subtracting them puts the
    // box, not the shadow, on the computed spot.
    dropdown->move(left - room.left(), top - room.top());
    barrier->show();
    // Raised above its siblings in the window, or widgets created later could lie over it and take
    // the taps.
    barrier->raise();
    dropdown->show();

    auto *fade = new QGraphicsOpacityEffect(dropdown);
    dropdown->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", dropdown);
    animation->setDuration(KitMotion::duration(120));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(KitMotion::easeOut());
    // Removing the effect after the fade spares later repaints the detour through an offscreen
    // pixmap. It also deletes the effect, so this must wait until the animation has finished with
    // it.
    connect(animation, &QPropertyAnimation::finished, dropdown, [dropdown] { dropdown->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppSidebar::openConversation(const QString &id)
{
    // An empty id would open "/conversation/" itself.
    if (!ConversationService::isUsableId(id))
        return;
    // Encoded as one segment, so an id with a slash stays a single path part. conversationIdOf
    // reverses this when the route comes back through setLocation.
    if (Navigator *navigator = Navigator::current())
        navigator->go(QStringLiteral("/conversation/") + ConversationService::segment(id));
}

void AppSidebar::showConversationMenu(const QString &id, const QPoint &globalPos)
{
    if (!ConversationService::isUsableId(id))
        return;
    const QList<ElegantPopupItem<QString>> items { { .value = QStringLiteral("delete"),
        .label = QStringLiteral("Delete"),
        .icon = char32_t(0xE18E),
        .destructive = true } };
    detachTask(chooseElegantPopupAt(this, globalPos, items, { .menuWidth = 180 }), this, "conversation menu",
        [this, id](std::optional<QString> choice) {
            // A menu closed without a choice gives an empty optional, which also compares unequal
            // and ends here.
            if (choice != QStringLiteral("delete"))
                return;
            // The row as it is now: a reload may have renamed it.
            for (const Conversation &conversation : m_model->conversations()) {
                // Looked up by id, not by row, as rows may have moved while the menu was open. If
                // the conversation has left the list, nothing happens.
                if (conversation.id == id) {
                    detachTask(confirmDelete(conversation), this, "delete conversation");
                    return;
                }
            }
        });
}

// Takes the conversation by value: the coroutine outlives its caller, and a reload during the
// dialog may replace the model's copy. Both awaits are followed by a check that the sidebar still
// exists.
QCoro::Task<void> AppSidebar::confirmDelete(Conversation conversation)
{
    QPointer<AppSidebar> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Delete Conversation");
    options.body = QStringLiteral("Delete \"") + conversation.title + QStringLiteral("\"? This cannot be undone.");
    options.confirmLabel = QStringLiteral("Delete");
    const std::optional<bool> confirmed = co_await showElegantConfirm(this, options);
    // A dismissed dialog gives no value, which differs from true just as a refusal does, so
    // deleting needs an explicit yes.
    if (!self || confirmed != true)
        co_return;
    const bool deleted = co_await m_model->remove(conversation.id);
    if (!self)
        co_return;
    if (!deleted) {
        showError(this, QStringLiteral("Failed to delete conversation"));
        co_return;
    }
    // The row is gone; the spaced reload may not run for 10 s.
    startLoad(false);
    // The page of the deleted conversation would otherwise stay open, so the app leaves it for the
    // dashboard. Deleting another conversation keeps the current page.
    if (m_model->currentId() == conversation.id) {
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/dashboard"));
    }
}

// Moves the keyboard focus by delta rows and stops at the ends. With five rows, a step of 1 from
// row 4 is bounded back to 4 and does nothing. A widget already taken out of m_rows has index -1
// and is ignored.
void AppSidebar::stepFocus(ConversationItem *from, int delta)
{
    const int row = int(m_rows.indexOf(from));
    if (row < 0)
        return;
    const int target = qBound(0, row + delta, int(m_rows.size()) - 1);
    if (target == row)
        return;
    // The reason tells the row from which direction the focus came, as real Tab and Shift+Tab
    // would.
    m_rows.at(target)->setFocus(delta < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(m_rows.at(target), 0, 0);
}

void AppSidebar::insertRowWidgets(int first, int last)
{
    // Goes upwards, so each index is right at the moment of insertion and the upper neighbour that
    // placeInTabOrder needs is already there.
    for (int row = first; row <= last; ++row) {
        auto *item
            = new ConversationItem(m_model->conversationAt(row), m_model->isCurrent(row), m_options.now, m_rowsHost);
        // The handlers read the row's id when they run: the row is updated
        // in place and may be showing another conversation by then.
        connect(item, &ConversationItem::tapped, this, [this, item] { openConversation(item->conversation().id); });
        connect(item, &ConversationItem::contextMenuRequested, this,
            [this, item](const QPoint &pos) { showConversationMenu(item->conversation().id, pos); });
        connect(item, &ConversationItem::stepRequested, this, [this, item](int delta) { stepFocus(item, delta); });
        m_rows.insert(row, item);
        m_rowsLayout->insertWidget(row, item);
        placeInTabOrder(row);
        // Shown now, so the scroll range counts it before the next event
        // loop turn.
        item->show();
    }
    showListState();
}

void AppSidebar::placeInTabOrder(int row)
{
    // Rows are made long after the header, when other widgets of the window
    // may already follow it in the tab chain: put each row back behind its
    // upper neighbour (the refresh button for the first).
    QWidget *before = row > 0 ? static_cast<QWidget *>(m_rows.at(row - 1)) : m_refreshButton;
    QWidget::setTabOrder(before, m_rows.at(row));
}

void AppSidebar::removeRowWidgets(int first, int last)
{
    // Goes from the bottom up, so taking a row out does not shift the indexes still to be handled.
    for (int row = last; row >= first; --row) {
        ConversationItem *item = m_rows.takeAt(row);
        m_rowsLayout->removeWidget(item);
        // Hidden at once but deleted later: the removal may have been set off from a signal of
        // this very widget, which must survive until its handler returns.
        item->hide();
        item->deleteLater();
    }
    showListState();
}

void AppSidebar::moveRowWidgets(int first, int last, int destination)
{
    // The model's destination counts the rows before the move.
    const int count = last - first + 1;
    // Taking the rows out shifts the ones below them up. Moving row 0 of A B C D to destination 3
    // gives 3 - 1 = 2 and the order B C A D. Moving row 3 to destination 1 needs no correction and
    // gives A D B C.
    const int to = destination > first ? destination - count : destination;
    QList<ConversationItem *> moving = m_rows.mid(first, count);
    m_rows.remove(first, count);
    for (int i = 0; i < count; ++i) {
        m_rows.insert(to + i, moving.at(i));
        m_rowsLayout->removeWidget(moving.at(i));
        m_rowsLayout->insertWidget(to + i, moving.at(i));
        placeInTabOrder(to + i);
    }
}

void AppSidebar::updateRowWidgets(int first, int last)
{
    // Both bounds are clamped, so an invalid index of -1 or a range past the last widget touches
    // no missing row.
    for (int row = qMax(0, first); row <= last && row < m_rows.size(); ++row) {
        ConversationItem *item = m_rows.at(row);
        // An unchanged conversation is not set again, but the current mark is passed on each time,
        // since a route change can alter it without altering the conversation.
        if (!(item->conversation() == m_model->conversationAt(row)))
            item->setConversation(m_model->conversationAt(row));
        item->setCurrent(m_model->isCurrent(row));
    }
}

// A reset names no rows, so the widgets are dropped and built anew. Emptying m_rows first lets the
// insertion start at index 0.
void AppSidebar::resetRowWidgets()
{
    if (!m_rows.isEmpty())
        removeRowWidgets(0, int(m_rows.size()) - 1);
    if (m_model->rowCount() > 0)
        insertRowWidgets(0, m_model->rowCount() - 1);
    showListState();
}

// Shows exactly one of placeholders, empty note and rows, with loading taking precedence even when
// rows exist. The spinner for a further page appears just below visible rows. It looks at m_rows
// and not at the model, so it has to run after the widgets have been added or removed.
void AppSidebar::showListState()
{
    const bool loading = m_model->isLoading();
    const bool empty = m_rows.isEmpty();
    m_placeholders->setVisible(loading);
    m_empty->setVisible(!loading && empty);
    m_rowsHost->setVisible(!loading && !empty);
    m_loadingMore->setVisible(!loading && !empty && m_model->isLoadingMore());
}

// Brings the header in line with the search, filter and refresh state. The style sheet holds fixed
// colour names, so it must also be rewritten whenever the theme changes.
void AppSidebar::rebuildHeader()
{
    m_searchField->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 4px; }")
            .arg(AppTheme::bgCard().name(), AppTheme::txtPrimary().name(), AppTheme::bdrLight().name()));
    m_searchToggle->setActive(m_searchOpen);
    m_searchToggle->setIconColor(m_searchOpen ? std::optional<QColor>(AppTheme::txtPrimary()) : std::nullopt);
    const qsizetype selected = m_model->selectedSources().size();
    m_filterButton->setIconColor(selected > 0 ? QColor::fromRgba(kFilterActive) : AppTheme::txtTertiary());
    // The cast holds because the constructor stores a FilterBadge there; that type is local to
    // this file, so the member has a more general one.
    static_cast<FilterBadge *>(m_filterBadge)->setCount(int(selected));
    m_refreshButton->setVisible(!m_refreshing);
    m_refreshSpinner->setVisible(m_refreshing);
}

void AppSidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::sidebarBackground());
    p.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor());
}

void AppSidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // paintEvent reads the theme colours anew, so a repaint is enough for the background, while
    // the header has its colours stored in its widgets and needs rebuilding.
    if (event->type() == QEvent::PaletteChange) {
        rebuildHeader();
        update();
    }
}
