#pragma once

#include "models/work/competitor.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class SingleEntityScreenContext;

// "/profile/competitors/:competitorUserId": one competitor, its tracked
// accounts (each opening its public profile), a placeholder for follower
// growth and its recent activity over the service's window, filtered by
// platform. While shown it tells the assistant which competitor is open.
class CompetitorDetailPage : public QWidget
{
    Q_OBJECT

public:
    CompetitorDetailPage(
        const PageContext &context, QString competitorUserId, QString routePath = {}, QWidget *parent = nullptr);
    ~CompetitorDetailPage() override;

    // "ALL", then the activity's upper-cased platforms as they first occur.
    static QStringList availablePlatforms(const QList<CompetitorActivityItem> &activity);
    static QList<CompetitorActivityItem> filtered(const QList<CompetitorActivityItem> &activity, const QString &filter);
    // "All", "X", "YouTube", "News", else the value itself.
    static QString chipLabel(const QString &value);
    static QJsonObject serialize(const CompetitorDetail &detail);

    // The detail loaded last: a failed retry keeps it, so the title still
    // names the competitor.
    const std::optional<CompetitorDetail> &detail() const { return m_detail; }
    bool isLoading() const;
    // The failure's own words while the failure shows.
    std::optional<QString> error() const;
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    DetailPage<CompetitorDetail> *view() const { return m_view; }
    PageFrame *frame() const { return m_view->frame(); }
    QString title() const;

    // Opens the address in the system browser; false when it was not opened.
    static bool openAddress(const QUrl &url);

private:
    // The shown detail's name, else the one loaded last.
    QString titleFor(const CompetitorDetail *shown) const;
    QList<KeyedColumn::Entry> content(const CompetitorDetail &detail) const;
    QWidget *header(const CompetitorDetail &detail) const;
    QWidget *accounts(const CompetitorDetail &detail) const;
    QWidget *activity(const CompetitorDetail &detail) const;

    const PageContext &m_context;
    QString m_competitorUserId;
    std::optional<CompetitorDetail> m_detail;
    QString m_filter = QStringLiteral("ALL");
    DetailPage<CompetitorDetail> *m_view = nullptr;
    // Last: it goes first, before the detail its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
