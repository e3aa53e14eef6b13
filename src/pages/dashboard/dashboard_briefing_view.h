#pragma once

#include "models/dashboard/home_widget.h"
#include "models/dashboard/home_widget_preview_item.h"
#include "pages/dashboard/expanded_module_view.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KeyedColumn;
class QVBoxLayout;

using LatestReportFetch = std::function<QCoro::Task<std::optional<QString>>(QString subjectId)>;

// One row of a briefing rail: the module's colour bar, icon, count, label and
// detail. Click, Enter or Space toggles its expansion.
class BriefingRailRow : public QFrame
{
    Q_OBJECT
public:
    BriefingRailRow(const HomeWidget &widget, const dashrules::RailEntry &entry, const QColor &color, bool expanded,
        QWidget *parent = nullptr);
    QString widgetId() const { return m_widgetId; }

signals:
    void toggled(const QString &widgetId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_widgetId;
};

// The dashboard as a short briefing: the hero card, "What needs you", "What
// I'm watching" and the goals band, all derived from the cards on each
// update. A rail row opens in place into the module's tabbed view.
class DashboardBriefingView : public QWidget
{
    Q_OBJECT
public:
    DashboardBriefingView(DashboardTileBuilder tileBuilder, ActivityReportFetch reports, LatestReportFetch latest,
        std::function<void(const QString &)> onOpenRoute, QWidget *parent = nullptr);
    ~DashboardBriefingView() override;

    void setWidgets(const QList<HomeWidget> &widgets);
    std::optional<QString> expandedId() const { return m_expandedId; }
    void toggleExpanded(const QString &widgetId);
    void collapse();
    ExpandedModuleView *expandedView() const;
    BriefingRailRow *railRow(const QString &widgetId) const;
    QWidget *heroCard() const;
    // Row keys in order ("hero", "label:needs", "row:<id>", "expanded:<id>", …).
    QStringList keys() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    QWidget *buildHero(const HomeWidget &hero, QWidget *parent) const;
    QWidget *buildGoals(const HomeWidget &goals, QWidget *parent);
    QCoro::Task<void> openGoal(HomeWidgetPreviewItem item);

    DashboardTileBuilder m_tileBuilder;
    ActivityReportFetch m_reports;
    LatestReportFetch m_latest;
    std::function<void(const QString &)> m_onOpenRoute;
    QList<HomeWidget> m_widgets;
    QHash<QString, QColor> m_colors;
    std::optional<QString> m_expandedId;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::unique_ptr<KeyedColumn> m_column;
};
