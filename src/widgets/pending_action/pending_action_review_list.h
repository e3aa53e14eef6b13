#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>

class DioClient;
class LazyWidgetList;
class PullToRefresh;
class QVBoxLayout;
class ReviewListController;

// The approval list the notification inbox embeds: every pending action that
// waits on the user, comment replies gathered under their post, the most
// urgent and then the newest first, with row approve and decline, a select
// mode and its bulk bar. It loads nothing itself: the inbox hands it the
// items and reloads when asked.
class PendingActionReviewList : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QList<QJsonObject> items;
        // Reloads the inbox from its first page; throws when that fails.
        std::function<QCoro::Task<void>()> onRefresh;
        // An item was approved or declined from its row: the inbox drops it.
        std::function<void(const QString &id)> onResolved;
        bool hasMore = false;
        std::function<void()> onLoadMore;
    };

    // The rows' decisions go over `http`.
    PendingActionReviewList(DioClient &http, Params params, QWidget *parent = nullptr);
    ~PendingActionReviewList() override;

    // The inbox's items after a load, a page more or a resolved row.
    void setItems(QList<QJsonObject> items, bool hasMore);

    ReviewListController *controller() const { return m_controller; }
    LazyWidgetList *body() const { return m_list; }
    PullToRefresh *pullToRefresh() const { return m_pull; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QWidget *buildRow(QWidget *parent, int index);
    QWidget *buildCard(const QJsonObject &item);
    QWidget *buildGroupCard(int rowIndex);
    QWidget *buildThreadedRow(const QJsonObject &item, int index);
    QWidget *buildLoadMoreRow(QWidget *parent);
    QWidget *rowButtons(const QJsonObject &item, bool broadcast, bool chooseReply);
    void tapItem(const QString &id);
    void refreshRows();
    void refreshChrome();
    void itemsReplaced();

    Params m_params;
    ReviewListController *m_controller;
    QWidget *m_content;
    QWidget *m_selectToggle;
    QWidget *m_doneToggle;
    LazyWidgetList *m_list;
    PullToRefresh *m_pull;
    QWidget *m_bulkBar = nullptr;
    QVBoxLayout *m_column;
    // One page asked for per appearance of the end row or per new set of
    // items, never once per paint of its spinner.
    bool m_loadMoreAsked = false;
    int m_endRowGeneration = 0;
};
