#pragma once

#include "models/notification_model.h"
#include "services/pending_actions/review_list_rows.h"
#include "widgets/page/list_page.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantListControls;
class PageFrame;
class PageIntroCard;
class PendingActionReviewList;
class QAction;
class TabbedPages;
class QVBoxLayout;
template<typename T> class ElegantSegmentedControl;

// The inbox of everything the assistant flagged: "Needs approval" (what waits
// for the user's decision, a page of 50 at a time, narrowed by five filters)
// and "Activity" (the notification feed, narrowed by type groups). It opens on
// the approvals and moves itself once to the feed when nothing waits, unless
// the route or the user picked a tab.
class NotificationsPage : public QWidget
{
    Q_OBJECT

public:
    enum Tab { Approvals = 0, Activity = 1 };

    // What the page hands on to the notification service; the route fills it.
    struct Actions
    {
        std::function<QCoro::Task<void>(QString id)> markRead;
        std::function<QCoro::Task<void>()> markAllRead;
        // Opens what a notification's data points to.
        std::function<void(const QJsonObject &data)> open;
    };

    // `tab` and `filter` are the route's "tab" and "filter" query values.
    NotificationsPage(const PageContext &context, Actions actions, std::optional<QString> tab,
        std::optional<QString> filter, QWidget *parent = nullptr);
    ~NotificationsPage() override;

    int currentTab() const { return m_currentTab; }
    void selectTab(int tab);
    reviewlist::PendingActionsFilter pendingFilter() const { return m_filter; }
    void setPendingFilter(reviewlist::PendingActionsFilter filter);
    const QList<NotificationModel> &notifications() const;
    QList<NotificationModel> filteredNotifications() const;
    const QList<QJsonObject> &pendingActions() const { return m_pending; }
    bool isLoadingNotifications() const;
    bool isLoadingApprovals() const { return m_loadingApprovals; }
    std::optional<QString> approvalsError() const { return m_approvalsError; }
    QStringList selectedTypeGroups() const;
    void toggleTypeGroup(const QString &key);
    QString typeFilterLabel() const;
    QAction *markAllAction() const { return m_markAll; }
    bool isMarkAllShown() const { return m_markAllShown; }
    // The frame of the tab in view.
    PageFrame *frame() const;
    PendingActionReviewList *approvalList() const;
    ListPage<NotificationModel> *activity() const { return m_activity; }
    void tapNotification(const QString &id);

private:
    QCoro::Task<PaginatedResponse<NotificationModel>> fetchNotifications(ListQuery query);
    QCoro::Task<void> fetchPendingActions(bool refresh);
    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();
    void loadMorePendingActions();
    void pendingActionsFailed(bool nextPage);
    void resolved(const QString &id);
    void maybeAutoSelectDefaultTab();
    void redrawTypeFilter();
    QWidget *activityRow(const NotificationModel &notification);
    void redrawApprovals();
    void updateActions();
    QWidget *buildActivityTab();
    QWidget *buildApprovalsTab();
    // The top of a tab's page on holder: the introduction, then the tab
    // bar; what the tab adds goes below them.
    QVBoxLayout *tabHead(QWidget *holder);
    // Marks a loaded notification read or unread again.
    void setRead(const QString &id, bool read);

    const PageContext &m_context;
    Actions m_actions;
    TabbedPages *m_tabs = nullptr;
    PageFrame *m_approvalsFrame = nullptr;
    QList<QPointer<PageIntroCard>> m_intros;
    QAction *m_markAll = nullptr;
    int m_currentTab = Approvals;
    bool m_userChoseTab = false;
    bool m_autoChoiceDone = false;

    // Activity.
    ListPage<NotificationModel> *m_activity = nullptr;
    bool m_markingAll = false;
    bool m_markAllShown = false;
    ElegantListControls *m_controls = nullptr;

    // Needs approval.
    reviewlist::PendingActionsFilter m_filter = reviewlist::PendingActionsFilter::All;
    QList<QJsonObject> m_pending;
    bool m_loadingApprovals = true;
    bool m_loadingMore = false;
    // A further page failed: none is asked for again, and the list shows no
    // end row, until the list is loaded again from page 1 ("Pull to retry").
    bool m_moreFailed = false;
    std::optional<QString> m_approvalsError;
    int m_page = 1;
    int m_totalPages = 1;
    int m_approvalsGeneration = 0;
    ElegantSegmentedControl<reviewlist::PendingActionsFilter> *m_chips = nullptr;
    QVBoxLayout *m_approvalsBody = nullptr;
    QPointer<PendingActionReviewList> m_list;
    QPointer<QWidget> m_approvalsState;
};
