/*
 * Shows waiting approvals and the notification feed as two tabs, with a "Mark all as read" action
 * for the feed. The approvals keep their state here: fetchPendingActions() loads a page into it
 * and redrawApprovals() turns it into a list, a skeleton, an error or an empty card. The feed
 * lives in a generic list page that calls back for loading, matching and drawing; read marks go
 * through setRead(), which replaces the item in that list's resource. The first approvals load to
 * end also decides, once, whether to move to the feed. Coroutines that touch the page after a wait
 * check a guarded pointer first.
 */
#include "pages/messages/notifications_page.h"

#include "services/logging/file_logger.h"
#include "services/messaging/notification_inbox_service.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "widgets/page/page_host.h"
#include "widgets/page/tabbed_pages.h"
#include "widgets/pending_action/pending_action_review_list.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using reviewlist::PendingActionsFilter;

namespace {

constexpr char32_t kInboxGlyph = 0xE059;
constexpr char32_t kAlertGlyph = 0xE03A;

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QWidget *skeletonRows(int count, int lines)
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    for (int i = 0; i < count; ++i)
        column->addWidget(new ShimmerListItem(lines));
    column->addStretch(1);
    return holder;
}

} // namespace

// The order matters: the action exists before anything can call updateActions(), m_tabs before the
// tabs are built, since tabHead() asks it for the bar, and both tabs before currentChanged is
// connected, whose handler reaches into the feed.
NotificationsPage::NotificationsPage(const PageContext &context, Actions actions, std::optional<QString> tab,
    std::optional<QString> filter, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_actions(std::move(actions))
    , m_filter(reviewlist::parsePendingActionsFilter(filter))
{
    setObjectName(QStringLiteral("notificationsPage"));
    m_markAll = kit::action(this, QStringLiteral("Mark all as read"), QStringLiteral("markAllReadAction"), [this] {
        if (!m_markingAll)
            detachTask(markAllRead(), this, "marking every notification read");
    });

    // A tab the route names is the user's choice: no automatic switch then.
    if (tab) {
        m_userChoseTab = true;
        m_autoChoiceDone = true;
        // "activity" is the only word looked at; any other leaves the starting tab alone but still
        // counts as the user's choice.
        if (*tab == QLatin1String("activity"))
            m_currentTab = Activity;
    }
    TabbedPages::Spec tabs;
    tabs.titles = QStringList { QStringLiteral("Needs approval"), QStringLiteral("Activity") };
    tabs.barName = QStringLiteral("notificationTabs");
    tabs.style = TabbedPages::BarStyle::Strip;
    tabs.start = m_currentTab;
    m_tabs = new TabbedPages(std::move(tabs));
    // Pages go in the order of the titles, and their indexes must agree with Approvals and
    // Activity, as those constants are passed to setCurrentIndex() and compared with the current
    // index.
    m_tabs->addPage(buildApprovalsTab());
    m_tabs->addPage(buildActivityTab());
    pagehost::fill(this, m_tabs);
    // An automatic switch must not count as a choice, so the flag follows tabChosen and not
    // currentChanged; selectTab() sets it by hand.
    connect(m_tabs, &TabbedPages::tabChosen, this, [this] { m_userChoseTab = true; });
    connect(m_tabs, &TabbedPages::currentChanged, this, [this](int index) {
        m_currentTab = index;
        // Closed on one tab, the introduction stays closed on the other.
        const bool closed = std::any_of(m_intros.cbegin(), m_intros.cend(),
            [](const QPointer<PageIntroCard> &intro) { return intro && intro->isDismissed(); });
        for (const QPointer<PageIntroCard> &intro : std::as_const(m_intros))
            if (closed && intro)
                intro->dismiss();
        updateActions();
    });
    // The first load runs with refresh false and so draws nothing before its reply; this call puts
    // up the opening state.
    redrawApprovals();
    detachTask(fetchPendingActions(false), this, "loading the approvals");
}

NotificationsPage::~NotificationsPage() = default;

PendingActionReviewList *NotificationsPage::approvalList() const
{
    return m_list;
}

// Ignores an index that is no tab before the choice is recorded. The flag is set even when the tab
// is already current, so a late approvals reply cannot move the user off it.
void NotificationsPage::selectTab(int tab)
{
    if (tab != Approvals && tab != Activity)
        return;
    m_userChoseTab = true;
    m_tabs->setCurrentIndex(tab);
}

// Called once for each tab. The introduction is kept in m_intros as a guarded pointer so that
// closing it on one tab can close it on the other.
QVBoxLayout *NotificationsPage::tabHead(QWidget *holder)
{
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *intro = new PageIntroCard(QStringLiteral("notifications"), QStringLiteral("Notifications"),
        QStringLiteral("Everything I've flagged for you, in one inbox. Tap any row to act on it."),
        QStringLiteral("What are"),
        QStringLiteral("\u201cApproval requested for the Tuesday newsletter,\u201d or \u201cA reporter mentioned you "
                       "on X.\u201d"));
    m_intros.append(intro);
    column->addWidget(intro);
    column->addWidget(m_tabs->bar());
    return column;
}

PageFrame *NotificationsPage::frame() const
{
    return m_currentTab == Activity ? m_activity->frame() : m_approvalsFrame;
}

// ---- Activity ----

QWidget *NotificationsPage::buildActivityTab()
{
    auto *head = new QWidget;
    QVBoxLayout *column = tabHead(head);
    m_controls = new ElegantListControls({});
    column->addWidget(m_controls);

    ListPageBase::Spec spec;
    spec.title = QStringLiteral("Notifications");
    // The introduction, the tabs and the type filter stay while the feed scrolls.
    spec.fixedIntro = head;
    for (const notificationinbox::TypeGroup &group : notificationinbox::typeGroups())
        spec.filters.append({ group.key, group.label });
    // The groups are ticked in the pill's menu, in the order kept for the request.
    spec.multiPick = true;
    spec.filterChips = false;
    spec.rowSpacing = 4;
    spec.skeletonRows = 6;
    spec.skeletonRow = [] { return new ShimmerListItem(2); };
    // A failed feed is never "all caught up".
    spec.failure.title = QStringLiteral("I couldn't load your notifications.");
    spec.failure.message = QStringLiteral("Check your connection and try again.");
    spec.failure.actionLabel = QStringLiteral("Retry");
    spec.empty = [this](const ListQuery &query) {
        // "Nothing matches" needs both a ticked group and loaded items that the group leaves out;
        // a feed with no items says there are none.
        const bool narrowed = !query.filters.isEmpty() && !m_activity->items().isEmpty();
        auto *empty = narrowed ? new ElegantEmptyState(kInboxGlyph, QStringLiteral("Nothing matches this filter"),
                          QStringLiteral("Try a different type."))
                               : new ElegantEmptyState(kInboxGlyph, QStringLiteral("No notifications"),
                                   QStringLiteral("You're all caught up!"));
        empty->setObjectName(QStringLiteral("activityEmpty"));
        return empty;
    };

    ListPage<NotificationModel>::Rows rows;
    // The feed comes whole in one reply.
    rows.pageSize = 1000;
    rows.fetch = [this](PaginationParams, ListQuery query) { return fetchNotifications(std::move(query)); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const NotificationModel &notification) { return notification.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const NotificationModel &notification) {
        // The separator keeps fields from running together: title "a" with body "bc" must not
        // print like "ab" with "c". The read flag is part of it, so an item replaced by setRead()
        // gets a new print.
        return QStringList { notification.title, notification.body, notification.timestamp.toString(Qt::ISODateWithMs),
            notification.isRead ? QStringLiteral("read") : QStringLiteral("unread"),
            notificationinbox::notificationType(notification).value_or(QString()) }
            .join(u'\x1f')
            .toUtf8();
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [this](const NotificationModel &notification, ListRowState) { return activityRow(notification); };
    // The server narrows by the groups' types; the loaded feed is narrowed
    // again here by each notification's own type.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [](const NotificationModel &notification, const ListQuery &query) {
        // No ticked group lets everything through; with one ticked, a notification without a type
        // never matches. Types are compared in upper case. filteredNotifications() repeats this
        // test, so change both together.
        if (query.filters.isEmpty())
            return true;
        const std::optional<QString> type = notificationinbox::notificationType(notification);
        return type && notificationinbox::typesOf(query.filters).contains(type->toUpper());
    };
    m_activity = new ListPage<NotificationModel>(m_context, std::move(spec), std::move(rows));
    m_activity->setObjectName(QStringLiteral("activityTab"));
    // Loads and read marks both alter which items are unread, so the action is checked again when
    // the resource changes.
    connect(m_activity->resource(), &ResourceBase::changed, this, &NotificationsPage::updateActions);
    // Has to wait for m_activity, as the pill's label and ticks come from its query.
    redrawTypeFilter();
    return m_activity;
}

const QList<NotificationModel> &NotificationsPage::notifications() const
{
    return m_activity->items();
}

bool NotificationsPage::isLoadingNotifications() const
{
    return m_activity->resource()->state() == ResourceState::Loading;
}

QStringList NotificationsPage::selectedTypeGroups() const
{
    return m_activity->query().filters;
}

// None ticked reads "All types", one its own label, three "3 types". A key that belongs to no
// group is shown as it is.
QString NotificationsPage::typeFilterLabel() const
{
    const QStringList groups = selectedTypeGroups();
    if (groups.isEmpty())
        return QStringLiteral("All types");
    if (groups.size() >= 2)
        return QString::number(groups.size()) + QStringLiteral(" types");
    for (const notificationinbox::TypeGroup &group : notificationinbox::typeGroups())
        if (group.key == groups.first())
            return group.label;
    return groups.first();
}

void NotificationsPage::toggleTypeGroup(const QString &key)
{
    // Narrows the rows loaded at once, then asks the server for the groups.
    m_activity->toggleFilter(key);
    redrawTypeFilter();
    m_activity->reload();
}

QList<NotificationModel> NotificationsPage::filteredNotifications() const
{
    const QStringList groups = selectedTypeGroups();
    if (groups.isEmpty())
        return notifications();
    const QStringList types = notificationinbox::typesOf(groups);
    QList<NotificationModel> shown;
    for (const NotificationModel &notification : notifications()) {
        const std::optional<QString> type = notificationinbox::notificationType(notification);
        if (type && types.contains(type->toUpper()))
            shown.append(notification);
    }
    return shown;
}

// The query comes by value because the coroutine outlives the call. After the wait only locals are
// used; code added there that reads a member needs the guarded pointer the other coroutines here
// keep.
QCoro::Task<PaginatedResponse<NotificationModel>> NotificationsPage::fetchNotifications(ListQuery query)
{
    // The list applies only the newest of overlapping loads: ticking two
    // groups in a row never leaves the one-group answer on screen.
    try {
        const QStringList types = notificationinbox::typesOf(query.filters);
        notificationinbox::Feed feed = co_await notificationinbox::fetchFeed(&m_context.http, types);
        PaginatedResponse<NotificationModel> page;
        page.items = std::move(feed.items);
        co_return page;
    } catch (const std::exception &error) {
        // Logged and thrown on, so the list gets the failure and can show its Retry card instead
        // of taking the feed for empty.
        FileLogger::log(QStringLiteral("[NOTIFICATIONS_PAGE] ❌ Failed to fetch notifications: ") + errorText(error));
        throw;
    }
}

void NotificationsPage::redrawTypeFilter()
{
    QList<ListControlsPill> pills;
    ListControlsDropdown<QString> pill;
    pill.label = typeFilterLabel();
    pill.multiSelect = true;
    const QStringList groups = selectedTypeGroups();
    for (const notificationinbox::TypeGroup &group : notificationinbox::typeGroups()) {
        ElegantPopupItem<QString> option { group.key, group.label, group.glyph };
        option.selected = groups.contains(group.key);
        pill.options.append(option);
    }
    QPointer<NotificationsPage> self(this);
    pill.onSelected = [self](const QString &key) {
        if (self)
            self->toggleTypeGroup(key);
    };
    pills.append(pill.pill());
    m_controls->setFilters(pills);
}

// The tap keeps the id, not the notification: the feed may be reloaded or the item replaced before
// the click, and tapNotification() looks it up again.
QWidget *NotificationsPage::activityRow(const NotificationModel &notification)
{
    QPointer<NotificationsPage> self(this);
    CleanNotificationListItem::Params params;
    params.title = notification.title;
    params.body = notification.body;
    params.timestamp = notification.timestamp;
    params.isRead = notification.isRead;
    params.type = notificationinbox::notificationType(notification);
    const QString id = notification.id;
    params.onTap = [self, id] {
        if (self)
            self->tapNotification(id);
    };
    auto *row = new CleanNotificationListItem(std::move(params), nullptr, m_context.now());
    row->setObjectName(QStringLiteral("notification:") + id);
    return row;
}

// Replaces the first item with this id whose flag differs, and does nothing when there is none.
// With "a" listed twice, markAllRead() calls this twice and each call turns one of them.
void NotificationsPage::setRead(const QString &id, bool read)
{
    const QList<NotificationModel> &loaded = m_activity->items();
    for (qsizetype at = 0; at < loaded.size(); ++at) {
        if (loaded.at(at).id != id || loaded.at(at).isRead == read)
            continue;
        // A copy is changed and put in through the resource, whose changed signal is what
        // updateActions() listens to.
        NotificationModel changed = loaded.at(at);
        changed.isRead = read;
        m_activity->resource()->replaceItem(int(at), std::move(changed));
        return;
    }
}

// An unread notification is marked at once and opened after the server call; one already read, or
// without an id, is opened directly. With no payload there is nothing to open and only a log line
// is written.
void NotificationsPage::tapNotification(const QString &id)
{
    for (const NotificationModel &notification : m_activity->items()) {
        if (notification.id != id)
            continue;
        // Copied because setRead() replaces the item this loop refers to; after that call the
        // reference is not read again and the loop is left.
        const std::optional<QJsonObject> data = notification.data;
        if (!notification.isRead && !id.isEmpty()) {
            setRead(id, true);
            QPointer<NotificationsPage> self(this);
            // markRead() handles its own server errors, so for this task a failed request ends
            // like a good one.
            detachTask(markRead(id), this, "marking a notification read", [self, data] {
                if (!self)
                    return;
                if (data && !data->isEmpty() && self->m_actions.open)
                    self->m_actions.open(*data);
                else if (!data || data->isEmpty())
                    FileLogger::log(QStringLiteral("[NOTIFICATIONS_PAGE] ❓ No data payload, cannot navigate"));
            });
            return;
        }
        if (data && !data->isEmpty()) {
            if (m_actions.open)
                m_actions.open(*data);
        } else {
            FileLogger::log(QStringLiteral("[NOTIFICATIONS_PAGE] ❓ No data payload, cannot navigate"));
        }
        return;
    }
}

// Expects the row to be shown as read already and only undoes that when the server call throws.
// The id is held by value, as the caller's string may be gone after the wait.
QCoro::Task<void> NotificationsPage::markRead(QString id)
{
    QPointer<NotificationsPage> self(this);
    try {
        if (m_actions.markRead)
            co_await m_actions.markRead(id);
    } catch (const std::exception &error) {
        FileLogger::log(QStringLiteral("[NOTIFICATIONS_PAGE] ❌ Failed to mark notification as read on server: ") + id
            + QStringLiteral(", Error: ") + errorText(error));
        if (!self)
            co_return;
        self->setRead(id, false);
        FileLogger::log(
            QStringLiteral("[NOTIFICATIONS_PAGE] 🔄 Reverted UI state due to server error for notification: ") + id);
    }
}

// Here the rows turn read only after the server call has finished, unlike a single tap. The flag
// is set before the wait, so a second trigger of the action is ignored meanwhile.
QCoro::Task<void> NotificationsPage::markAllRead()
{
    QPointer<NotificationsPage> self(this);
    m_markingAll = true;
    updateActions();
    if (m_actions.markAllRead)
        co_await m_actions.markAllRead();
    if (!self)
        co_return;
    m_markingAll = false;
    // The ids are gathered first because each setRead() replaces an item in the list being walked.
    // They are read after the wait, so a feed reloaded meanwhile is marked as it stands now.
    QStringList ids;
    for (const NotificationModel &notification : m_activity->items())
        ids.append(notification.id);
    for (const QString &id : ids)
        setRead(id, true);
    updateActions();
}

// Label and enabled state are set on every call; the list's actions only when the visibility
// flips. Being shown needs the Activity tab and at least one unread item.
void NotificationsPage::updateActions()
{
    bool unread = false;
    for (const NotificationModel &notification : m_activity->items())
        unread = unread || !notification.isRead;
    m_markAll->setEnabled(!m_markingAll);
    m_markAll->setText(m_markingAll ? QStringLiteral("Marking…") : QStringLiteral("Mark all as read"));
    const bool shown = m_currentTab == Activity && unread;
    if (shown == m_markAllShown)
        return;
    m_markAllShown = shown;
    m_activity->setActions(shown ? QList<QAction *> { m_markAll } : QList<QAction *> {});
}

// ---- Needs approval ----

QWidget *NotificationsPage::buildApprovalsTab()
{
    auto *body = new QWidget;
    QVBoxLayout *column = tabHead(body);
    QList<ElegantSegmentedOption<PendingActionsFilter>> options;
    for (PendingActionsFilter filter : notificationinbox::filters())
        options.append({ filter, notificationinbox::filterLabel(filter) });
    QPointer<NotificationsPage> self(this);
    m_chips = new ElegantSegmentedControl<PendingActionsFilter>(options, m_filter, [self](PendingActionsFilter f) {
        if (self)
            self->setPendingFilter(f);
    });
    m_chips->setObjectName(QStringLiteral("approvalFilters"));
    auto *chipRow = new QScrollArea;
    chipRow->setFrameShape(QFrame::NoFrame);
    chipRow->setWidgetResizable(true);
    chipRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row is held to the chips' height plus 4, so chips 32 high give a row of 36 and the rest
    // of the tab goes to the approvals below.
    chipRow->setFixedHeight(m_chips->sizeHint().height() + 4);
    chipRow->setWidget(m_chips);
    column->addWidget(chipRow);
    m_approvalsBody = new QVBoxLayout;
    m_approvalsBody->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_approvalsBody, 1);
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("approvalsTab"));
    PageFrameSpec spec;
    spec.title = QStringLiteral("Notifications");
    spec.scrollable = false;
    spec.header = body;
    spec.headerFills = true;
    m_approvalsFrame = pagehost::fillWithFrame(tab, std::move(spec), nullptr);
    return tab;
}

// Choosing the current filter again changes nothing and keeps the list. Otherwise the old list
// goes before the new load starts.
void NotificationsPage::setPendingFilter(PendingActionsFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_chips->setSelected(filter);
    // A new filter gives the list fresh inner state (selection, open groups).
    if (m_list) {
        m_approvalsBody->removeWidget(m_list);
        m_list->hide();
        m_list->setParent(nullptr);
        // Hidden and detached at once but deleted only when control is back in the event loop, so
        // a call still running inside the list can finish.
        m_list->deleteLater();
    }
    m_list = nullptr;
    detachTask(fetchPendingActions(true), this, "loading the approvals");
}

// With refresh it goes back to page 1, clears the error and shows the skeleton before asking.
// Without, it loads the page m_page already names and leaves the screen as it is, which suits the
// first load and loadMorePendingActions().
QCoro::Task<void> NotificationsPage::fetchPendingActions(bool refresh)
{
    QPointer<NotificationsPage> self(this);
    if (refresh) {
        m_page = 1;
        m_moreFailed = false;
        m_loadingApprovals = true;
        m_approvalsError.reset();
        redrawApprovals();
    }
    // Only the newest load applies: overlapping filter changes must not
    // leave another filter's items under the chosen chip.
    const int generation = ++m_approvalsGeneration;
    // Kept from before the wait: m_page may move meanwhile, and this number decides whether the
    // reply replaces or extends the items and how a failure is treated.
    const int page = m_page;
    try {
        notificationinbox::ApprovalsPage reply
            = co_await notificationinbox::fetchApprovals(&m_context.http, m_filter, page);
        // The page is tested before its counter is read, since the member is gone with it. If one
        // chip's load is generation 3 and the next chip's is 4, the late reply of 3 finds 4 and is
        // dropped.
        if (!self || generation != m_approvalsGeneration)
            co_return;
        if (page == 1)
            m_pending = std::move(reply.items);
        else
            m_pending.append(reply.items);
        m_totalPages = reply.totalPages;
        m_loadingApprovals = false;
        m_loadingMore = false;
        redrawApprovals();
        maybeAutoSelectDefaultTab();
    } catch (const std::exception &error) {
        FileLogger::log(QStringLiteral("[NOTIFICATIONS_PAGE] Failed to fetch pending actions: ") + errorText(error));
        if (!self || generation != m_approvalsGeneration)
            co_return;
        pendingActionsFailed(page > 1);
    }
}

// Only a failed first page brings up the error card. With page 2 loaded, a failed page 3 puts
// m_page back to 2, and m_moreFailed makes redrawApprovals() pass hasMore as false.
void NotificationsPage::pendingActionsFailed(bool nextPage)
{
    if (nextPage) {
        // The counter stays on the last page loaded, so none of the failed
        // page's items are skipped; the list stops asking (its end row is
        // rebuilt with every redraw) until a pull loads it again.
        --m_page;
        m_loadingMore = false;
        m_moreFailed = true;
        m_context.snackBar(QStringLiteral("Couldn't load more. Pull to retry."), { .variant = ToastVariant::Error });
        redrawApprovals();
        return;
    }
    // m_pending is not cleared; the error alone keeps the list hidden until a refresh resets it.
    m_approvalsError = QStringLiteral("I couldn't load your approvals.");
    m_loadingApprovals = false;
    redrawApprovals();
    maybeAutoSelectDefaultTab();
}

// m_page moves on before the load, which reads it: from 2 of 3 it asks for 3, and at 3 it returns.
// m_loadingMore stops a second call from skipping a page while the first is out.
void NotificationsPage::loadMorePendingActions()
{
    if (m_loadingMore || m_moreFailed || m_page >= m_totalPages)
        return;
    m_loadingMore = true;
    ++m_page;
    detachTask(fetchPendingActions(false), this, "loading more approvals");
}

// Drops the item locally without asking the server again; when the last one goes, the redraw puts
// up the empty card.
void NotificationsPage::resolved(const QString &id)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                        [&id](const QJsonObject &item) { return reviewlist::idOf(item) == id; }),
        m_pending.end());
    redrawApprovals();
}

// Decides once, after the first load has ended in items, in none or in an error. The done flag is
// set before the other tests, so a later refresh that comes back empty never moves the user.
void NotificationsPage::maybeAutoSelectDefaultTab()
{
    if (m_autoChoiceDone)
        return;
    m_autoChoiceDone = true;
    if (m_userChoseTab || !m_pending.isEmpty())
        return;
    if (m_currentTab == Approvals)
        m_tabs->setCurrentIndex(Activity);
}

// A state widget is thrown away on every call, while the list is only hidden and given new items
// later, so the same list comes back after a refresh.
void NotificationsPage::redrawApprovals()
{
    if (m_approvalsState) {
        m_approvalsBody->removeWidget(m_approvalsState);
        m_approvalsState->hide();
        m_approvalsState->setParent(nullptr);
        // A click on "Try again" ends up here while its button is still handling it, so the widget
        // must outlive this call; deleteLater() sees to that.
        m_approvalsState->deleteLater();
        m_approvalsState = nullptr;
    }
    QPointer<NotificationsPage> self(this);
    const bool showList = !m_loadingApprovals && !m_approvalsError && !m_pending.isEmpty();
    if (showList) {
        const bool hasMore = m_page < m_totalPages && !m_moreFailed;
        if (!m_list) {
            PendingActionReviewList::Params params;
            params.items = m_pending;
            params.hasMore = hasMore;
            // Awaited rather than detached, so the list can tell when the reload has ended.
            params.onRefresh = [self]() -> QCoro::Task<void> {
                if (self)
                    co_await self->fetchPendingActions(true);
            };
            // clang-tidy 16 takes a closure beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            params.onResolved = [self](const QString &id) {
                if (self)
                    self->resolved(id);
            };
            params.onLoadMore = [self] {
                if (self)
                    self->loadMorePendingActions();
            };
            m_list = new PendingActionReviewList(m_context.http, std::move(params));
            m_list->setObjectName(QStringLiteral("approvalList"));
            m_approvalsBody->addWidget(m_list, 1);
        } else {
            m_list->setItems(m_pending, hasMore);
        }
        m_list->show();
        return;
    }
    if (m_list)
        m_list->hide();
    QWidget *state = nullptr;
    if (m_loadingApprovals) {
        state = skeletonRows(4, 3);
        state->setObjectName(QStringLiteral("approvalsSkeleton"));
    } else if (m_approvalsError) {
        state = new QWidget;
        state->setObjectName(QStringLiteral("approvalsError"));
        auto *column = new QVBoxLayout(state);
        column->addStretch(1);
        column->addWidget(new ElegantEmptyState(kAlertGlyph, *m_approvalsError), 0, Qt::AlignHCenter);
        auto *retry = new CleanButton(QStringLiteral("Try again"), CleanButtonVariant::Ghost, [self] {
            if (self)
                detachTask(self->fetchPendingActions(true), self, "loading the approvals");
        });
        retry->setObjectName(QStringLiteral("approvalsRetry"));
        column->addWidget(retry, 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else {
        // Only the unfiltered view can say that nothing waits; under another chip there may be
        // approvals the filter hides.
        state = m_filter == PendingActionsFilter::All
            ? new ElegantEmptyState(kInboxGlyph, QStringLiteral("Nothing waiting on you"),
                QStringLiteral("Drafts and approval requests will land here."))
            : new ElegantEmptyState(
                kInboxGlyph, QStringLiteral("Nothing matches this filter"), QStringLiteral("Try a different filter."));
        state->setObjectName(QStringLiteral("approvalsEmpty"));
    }
    m_approvalsState = state;
    m_approvalsBody->addWidget(state, 1);
}
