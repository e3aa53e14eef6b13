#pragma once

#include "models/dashboard/home_widget.h"
#include "models/reports/period_activity_report.h"
#include "pages/dashboard/dashboard_rules.h"

#include <QCoroTask>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QVBoxLayout;
class QLabel;

// Fetches one window's report: window word, module, subject (either may be
// empty). Throws on failure.
using ActivityReportFetch = std::function<QCoro::Task<PeriodActivityReport>(QString, QString, QString)>;
// Builds the page's own tile for a card (the Today tab shows it).
using DashboardTileBuilder = std::function<QWidget *(const HomeWidget &, QWidget *parent)>;

enum class ReportLoadStatus { loading, loaded, error };
struct ReportLoad
{
    ReportLoadStatus status = ReportLoadStatus::loading;
    std::optional<PeriodActivityReport> report;
};

// One window's report card: skeleton while loading, a retry line after an
// error (the card is then tappable), the window's not-yet text, or the report.
class PeriodReportCard : public QFrame
{
    Q_OBJECT
public:
    struct Inputs
    {
        dashrules::BriefingTimeWindow window = dashrules::BriefingTimeWindow::yesterday;
        QColor moduleColor;
        std::optional<ReportLoad> load;
        QString viewTitle;
        std::optional<QString> subjectName;
        QDateTime now;
    };
    PeriodReportCard(const Inputs &inputs, QWidget *parent = nullptr);
    bool isRetryable() const;

signals:
    void retryRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildSkeleton(QVBoxLayout *layout);
    void buildReady(QVBoxLayout *layout, const PeriodActivityReport &report);
    Inputs m_inputs;
};

// A briefing row opened in place: Today shows the module's tile, the other
// windows the assistant's report for that period, fetched the first time the
// tab is chosen and kept for the life of the view.
class ExpandedModuleView : public QWidget
{
    Q_OBJECT
public:
    ExpandedModuleView(const HomeWidget &widget, DashboardTileBuilder tileBuilder, ActivityReportFetch fetch,
        QWidget *parent = nullptr);

    // New data for the module: title, colour and the Today tile follow it;
    // the report requests keep what was read at creation.
    void setWidget(const HomeWidget &widget, const QHash<QString, QColor> &colors);
    void choose(dashrules::BriefingTimeWindow window);
    dashrules::BriefingTimeWindow active() const { return m_active; }
    QPushButton *tab(dashrules::BriefingTimeWindow window) const;
    PeriodReportCard *reportCard() const { return m_card; }
    QWidget *todayTile() const { return m_today; }

private:
    void ensureLoaded(dashrules::BriefingTimeWindow window);
    QCoro::Task<void> load(dashrules::BriefingTimeWindow window);
    void rebuildBody();
    void restyleTabs();
    QColor moduleColor() const;

    HomeWidget m_widget;
    QHash<QString, QColor> m_colors;
    DashboardTileBuilder m_tileBuilder;
    ActivityReportFetch m_fetch;
    dashrules::BriefingTimeWindow m_active = dashrules::BriefingTimeWindow::today;
    std::optional<QString> m_subjectId;
    std::optional<QString> m_subjectName;
    QString m_moduleId;
    QHash<int, ReportLoad> m_loads;
    QList<QPushButton *> m_tabs;
    QVBoxLayout *m_body = nullptr;
    QPointer<QWidget> m_today;
    QPointer<PeriodReportCard> m_card;
};
