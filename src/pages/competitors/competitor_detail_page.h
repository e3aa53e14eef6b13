#pragma once

#include "models/work/competitor.h"
#include "services/work/competitor_service.h"
#include "theme/ui/keyed_column.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class PageFrame;
class SingleEntityScreenContext;

// "/profile/competitors/:competitorUserId": one competitor, its tracked
// accounts (each opening its public profile), a placeholder for follower
// growth and its recent activity over the service's window, filtered by
// platform. While shown it tells the assistant which competitor is open.
class CompetitorDetailPage : public QWidget
{
    Q_OBJECT

public:
    CompetitorDetailPage(const PageContext &context, DioClient &client, QString competitorUserId,
        QString routePath = {}, QWidget *parent = nullptr);
    ~CompetitorDetailPage() override;

    // "ALL", then the activity's upper-cased platforms as they first occur.
    static QStringList availablePlatforms(const QList<CompetitorActivityItem> &activity);
    static QList<CompetitorActivityItem> filtered(const QList<CompetitorActivityItem> &activity, const QString &filter);
    // "All", "X", "YouTube", "News", else the value itself.
    static QString chipLabel(const QString &value);
    static QJsonObject serialize(const CompetitorDetail &detail);

    const std::optional<CompetitorDetail> &detail() const { return m_detail; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    PageFrame *frame() const { return m_frame; }
    QString title() const;

    QCoro::Task<void> load();
    // Opens the address in the system browser; false when it was not opened.
    static bool openAddress(const QUrl &url);

private:
    QList<KeyedColumn::Entry> content() const;
    QWidget *header() const;
    QWidget *accounts() const;
    QWidget *activity() const;
    void redraw();

    const PageContext &m_context;
    CompetitorService m_service;
    QString m_competitorUserId;
    std::optional<CompetitorDetail> m_detail;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_filter = QStringLiteral("ALL");
    PageFrame *m_frame = nullptr;
    // Last: it goes first, before the detail its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
