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
#include "theme/ui/custom_popup_menu.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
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
constexpr QRgb kDestructive = 0xFFE53E3E;

void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[AppSidebar] ") + line;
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
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCount(int count)
    {
        m_count = count;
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
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && isVisible() && !m_closing) {
            auto *target = qobject_cast<QWidget *>(watched);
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
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 8, 8);
    }
};

} // namespace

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

std::optional<QString> AppSidebar::sourceQuery(const QList<ConversationSource> &selected)
{
    if (selected.isEmpty())
        return std::nullopt;
    QStringList words;
    for (ConversationSource source : selected)
        words.append(toWire(source));
    return words.join(QLatin1Char(','));
}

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

AppSidebar::AppSidebar(QWidget *parent, Options options)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_lifecycle(m_options.lifecycle ? m_options.lifecycle : &AppLifecycle::instance())
{
    setObjectName(QStringLiteral("appSidebar"));
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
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
    connect(clear, &QAction::triggered, this, &AppSidebar::_clearSearch);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { _submitSearch(m_searchField->text()); });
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
    connect(m_searchToggle, &QAbstractButton::clicked, this, &AppSidebar::_toggleSearch);
    header->addWidget(m_searchToggle);

    m_filterButton = new ChromeIconButton(this);
    m_filterButton->setObjectName(QStringLiteral("sidebarFilter"));
    m_filterButton->setSvg(lucide(QStringLiteral("filter")));
    m_filterButton->setBoxSize(32);
    m_filterButton->setIconSize(16);
    m_filterButton->setToolTip(QStringLiteral("Filter"));
    connect(m_filterButton, &QAbstractButton::clicked, this, &AppSidebar::_showFilterPopup);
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
        [this] { detachTask(_manualRefresh(), this, "refreshing the conversations"); });
    header->addWidget(m_refreshButton, 0, Qt::AlignVCenter);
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
    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("sidebarRows"));
    m_listHost->setStyleSheet(QStringLiteral("#sidebarRows { background: transparent; }"));
    m_listHost->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 12);
    m_list->setSpacing(2);
    m_scroll->setWidget(m_listHost);
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &AppSidebar::_onScroll);

    // On creation: the lifecycle mark, the first load (the spacing rule lets
    // it pass), the tick chain and the new-conversation signal.
    m_lastLifecycleMs = nowMs();
    connect(m_lifecycle, &AppLifecycle::stateChanged, this, &AppSidebar::_onLifecycle);
    connect(&ChatService::newConversationNotifier(), &NewConversationNotifier::changed, this,
        &AppSidebar::_onNewConversation);
    rebuildHeader();
    rebuildList();
    startLoad(false);
    _startAutoRefreshTimer();
}

AppSidebar::~AppSidebar()
{
    ++m_tickGeneration;
    m_tickTimer.reset();
    ++m_loadGeneration;
    if (m_popup)
        delete m_popup->parentWidget();
}

qint64 AppSidebar::nowMs() const
{
    return (m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

bool AppSidebar::spacingAllows() const
{
    return nowMs() - m_lastLoadMs >= kLoadSpacingMs;
}

std::optional<QString> AppSidebar::searchQuery() const
{
    if (m_appliedQuery.isEmpty())
        return std::nullopt;
    return m_appliedQuery;
}

void AppSidebar::startLoad(bool force)
{
    detachTask(_loadConversations(force), this, "loading the conversations");
}

QCoro::Task<void> AppSidebar::_loadConversations(bool force)
{
    if (!force && !spacingAllows())
        co_return;
    m_lastLoadMs = nowMs();
    const int generation = ++m_loadGeneration;
    QPointer<AppSidebar> self(this);
    const PaginationParams params { 1, kPageSize };
    const std::optional<QString> source = sourceQuery(m_selectedSources);
    const std::optional<QString> search = searchQuery();
    try {
        PaginatedResponse<Conversation> reply = co_await ConversationService::getConversations(params, source, search);
        if (!self || generation != self->m_loadGeneration)
            co_return;
        m_conversations = reply.items;
        m_page = 1;
        m_moreAvailable = reply.pagination.hasNext;
        m_loading = false;
        rebuildList();
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to load conversations: ") + QString::fromUtf8(error.what()));
        if (self && generation == self->m_loadGeneration)
            self->setLoading(false);
    }
}

QCoro::Task<void> AppSidebar::_loadMoreConversations()
{
    if (m_loadingMore || !m_moreAvailable)
        co_return;
    m_loadingMore = true;
    rebuildList();
    const int generation = m_loadGeneration;
    QPointer<AppSidebar> self(this);
    const PaginationParams params { m_page + 1, kPageSize };
    const std::optional<QString> source = sourceQuery(m_selectedSources);
    const std::optional<QString> search = searchQuery();
    try {
        PaginatedResponse<Conversation> reply = co_await ConversationService::getConversations(params, source, search);
        if (!self)
            co_return;
        m_loadingMore = false;
        // A page-1 load started since: this page belongs to another list.
        if (generation != m_loadGeneration) {
            rebuildList();
            co_return;
        }
        m_conversations.append(reply.items);
        m_moreAvailable = reply.pagination.hasNext;
        ++m_page;
        rebuildList();
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to load more conversations: ") + QString::fromUtf8(error.what()));
        if (self) {
            self->m_loadingMore = false;
            self->rebuildList();
        }
    }
}

void AppSidebar::_onScroll(int value)
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!m_moreAvailable || m_loadingMore || bar->maximum() <= 0)
        return;
    if (value >= 0.8 * bar->maximum())
        detachTask(_loadMoreConversations(), this, "loading more conversations");
}

void AppSidebar::_startAutoRefreshTimer()
{
    _scheduleNextTick(++m_tickGeneration);
}

void AppSidebar::_scheduleNextTick(int generation)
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
        if ((!state || *state == AppLifecycleState::resumed) && self->spacingAllows())
            self->startLoad(false);
        QTimer::singleShot(0, self.data(), [self, generation] {
            if (self && self->m_tickGeneration == generation)
                self->_scheduleNextTick(generation);
        });
    });
}

void AppSidebar::_onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed) {
        if ((nowMs() - m_lastLifecycleMs) / 1000 > 30)
            startLoad(false);
        m_lastLifecycleMs = nowMs();
    } else if (state == AppLifecycleState::paused || state == AppLifecycleState::hidden) {
        m_lastLifecycleMs = nowMs();
    }
}

void AppSidebar::_onNewConversation()
{
    startLoad(true);
}

void AppSidebar::setLocation(const QString &location)
{
    m_location = location;
    rebuildList();
    // Read after the frame, as the route settles.
    QTimer::singleShot(0, this, [this, location] {
        if (m_lastLocation && *m_lastLocation != location)
            startLoad(false);
        m_lastLocation = location;
    });
}

QCoro::Task<void> AppSidebar::_manualRefresh()
{
    if (m_refreshing)
        co_return;
    m_refreshing = true;
    rebuildHeader();
    QPointer<AppSidebar> self(this);
    co_await _loadConversations(true);
    if (!self)
        co_return;
    m_refreshing = false;
    rebuildHeader();
}

void AppSidebar::_toggleSearch()
{
    m_searchOpen = !m_searchOpen;
    if (!m_searchOpen)
        m_searchField->clear();
    m_searchRow->setVisible(m_searchOpen);
    if (m_searchOpen)
        m_searchField->setFocus(Qt::OtherFocusReason);
    rebuildHeader();
}

void AppSidebar::_submitSearch(const QString &text)
{
    const QString query = text.trimmed();
    if (query == m_appliedQuery)
        return;
    m_appliedQuery = query;
    setLoading(true);
    startLoad(true);
}

void AppSidebar::_clearSearch()
{
    m_searchField->clear();
    const bool hadQuery = !m_appliedQuery.isEmpty();
    m_appliedQuery.clear();
    m_searchOpen = false;
    m_searchRow->setVisible(false);
    rebuildHeader();
    if (hadQuery) {
        setLoading(true);
        startLoad(true);
    }
}

QWidget *AppSidebar::filterPopup() const
{
    return m_popup;
}

void AppSidebar::_showFilterPopup()
{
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
        if (m_popup) {
            m_popup->parentWidget()->deleteLater();
            m_popup = nullptr;
        }
    });
    auto *dropdown = new FilterDropdown(
        entries, [this](ConversationSource source) { _toggleSourceFilter(source); }, [this] { _clearFilters(); },
        barrier);
    dropdown->setSelected(m_selectedSources);
    m_popup = dropdown;

    const QRect button(m_filterButton->mapTo(win, QPoint(0, 0)), m_filterButton->size());
    const QMargins room = FilterDropdown::shadowRoom();
    int left = button.right() + 1 - FilterDropdown::kWidth;
    if (left < 8)
        left = 8;
    int top = button.bottom() + 1 + 4;
    if (top > win->height() - 400)
        top = win->height() - 400;
    // A window under 400 high would push the popup above its top edge.
    top = qMax(0, top);
    dropdown->move(left - room.left(), top - room.top());
    barrier->show();
    barrier->raise();
    dropdown->show();

    auto *fade = new QGraphicsOpacityEffect(dropdown);
    dropdown->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", dropdown);
    animation->setDuration(KitMotion::duration(120));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(KitMotion::easeOut());
    connect(animation, &QPropertyAnimation::finished, dropdown, [dropdown] { dropdown->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppSidebar::_toggleSourceFilter(ConversationSource source)
{
    if (m_selectedSources.contains(source))
        m_selectedSources.removeAll(source);
    else
        m_selectedSources.append(source);
    if (m_popup)
        m_popup->setSelected(m_selectedSources);
    rebuildHeader();
    setLoading(true);
    startLoad(true);
}

void AppSidebar::_clearFilters()
{
    m_selectedSources.clear();
    if (m_popup)
        m_popup->setSelected(m_selectedSources);
    rebuildHeader();
    setLoading(true);
    startLoad(true);
}

std::optional<QString> AppSidebar::_getCurrentConversationId() const
{
    return conversationIdOf(m_location);
}

void AppSidebar::_openConversation(const Conversation &conversation)
{
    // An empty id would open "/conversation/" itself.
    if (!ConversationService::isUsableId(conversation.id))
        return;
    if (Navigator *navigator = Navigator::current())
        navigator->go(QStringLiteral("/conversation/") + ConversationService::segment(conversation.id));
}

void AppSidebar::_showConversationContextMenu(const Conversation &conversation, const QPoint &globalPos)
{
    if (!ConversationService::isUsableId(conversation.id))
        return;
    const QColor red = QColor::fromRgba(kDestructive);
    const QList<CustomPopupItem<QString>> items { { QStringLiteral("delete"), QStringLiteral("Delete"),
        char32_t(0xE18E), red, red } };
    detachTask(CustomPopupMenu::show(this, items, globalPos), this, "conversation menu",
        [this, conversation](std::optional<QString> choice) {
            if (choice == QStringLiteral("delete"))
                detachTask(_confirmDeleteConversation(conversation), this, "delete conversation");
        });
}

QCoro::Task<void> AppSidebar::_confirmDeleteConversation(Conversation conversation)
{
    QPointer<AppSidebar> self(this);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Delete Conversation");
    options.body = QStringLiteral("Delete \"") + conversation.title + QStringLiteral("\"? This cannot be undone.");
    options.confirmLabel = QStringLiteral("Delete");
    const std::optional<bool> confirmed = co_await showElegantConfirm(this, options);
    if (!self || confirmed != true)
        co_return;
    const bool deleted = co_await ConversationService::deleteConversation(conversation.id);
    if (!self)
        co_return;
    if (!deleted) {
        showError(this, QStringLiteral("Failed to delete conversation"));
        co_return;
    }
    const bool wasCurrent = _getCurrentConversationId() == conversation.id;
    // The row goes at once: the spaced reload below may not run for 10 s.
    for (auto it = m_conversations.begin(); it != m_conversations.end();)
        it = it->id == conversation.id ? m_conversations.erase(it) : it + 1;
    rebuildList();
    startLoad(false);
    if (wasCurrent) {
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/dashboard"));
    }
}

void AppSidebar::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    rebuildList();
}

void AppSidebar::rebuildHeader()
{
    m_searchField->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 4px; }")
            .arg(AppTheme::bgCard().name(), AppTheme::txtPrimary().name(), AppTheme::bdrLight().name()));
    m_searchToggle->setActive(m_searchOpen);
    m_searchToggle->setIconColor(m_searchOpen ? std::optional<QColor>(AppTheme::txtPrimary()) : std::nullopt);
    const bool filtered = !m_selectedSources.isEmpty();
    m_filterButton->setIconColor(filtered ? QColor::fromRgba(kFilterActive) : AppTheme::txtTertiary());
    static_cast<FilterBadge *>(m_filterBadge)->setCount(int(m_selectedSources.size()));
    m_refreshButton->setVisible(!m_refreshing);
    m_refreshSpinner->setVisible(m_refreshing);
}

void AppSidebar::rebuildList()
{
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        for (int i = 0; i < 8; ++i)
            m_list->addWidget(new PlaceholderRow(m_listHost));
        showRows();
        m_list->addStretch(1);
        return;
    }
    if (m_conversations.isEmpty()) {
        auto *empty = new ElegantLabel(QStringLiteral("No conversations yet"), m_listHost);
        empty->setObjectName(QStringLiteral("sidebarEmpty"));
        empty->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        empty->setColorFunction([] { return AppTheme::txtTertiary(); });
        empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_list->addSpacing(24);
        m_list->addWidget(empty);
        m_list->addStretch(1);
        showRows();
        return;
    }
    const std::optional<QString> current = _getCurrentConversationId();
    for (const Conversation &conversation : std::as_const(m_conversations)) {
        auto *row
            = new ConversationItem(conversation, current && *current == conversation.id, m_options.now, m_listHost);
        connect(row, &ConversationItem::tapped, this, [this, conversation] { _openConversation(conversation); });
        connect(row, &ConversationItem::contextMenuRequested, this,
            [this, conversation](const QPoint &pos) { _showConversationContextMenu(conversation, pos); });
        m_list->addWidget(row);
    }
    if (m_loadingMore) {
        auto *more = new QWidget(m_listHost);
        more->setObjectName(QStringLiteral("sidebarLoadingMore"));
        more->setFixedHeight(40);
        auto *layout = new QHBoxLayout(more);
        layout->addWidget(new CircularLoader(more, 20, 2), 0, Qt::AlignCenter);
        m_list->addWidget(more);
    }
    m_list->addStretch(1);
    showRows();
}

void AppSidebar::showRows()
{
    // Rows added to a shown list would otherwise appear only on the next
    // event loop turn, and the scroll range would lag behind them.
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget *w = m_list->itemAt(i)->widget())
            w->show();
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
    if (event->type() == QEvent::PaletteChange) {
        rebuildHeader();
        update();
    }
}
