#pragma once

#include "models/reports/report_list.h"
#include "pages/reports/report_rules.h"
#include "theme/ui/skeletons.h"

#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;

// One strip of a subject or goal card: the colour bar, the label, the
// summary and, on a period strip with a report, a chevron. A strip without
// content is dimmed and takes no taps.
class ReportStripRow : public QWidget
{
    Q_OBJECT

public:
    ReportStripRow(const QString &label, const std::optional<ReportSlot> &slot, std::optional<qint64> olderCount,
        QColor colour, std::function<void()> onTap, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    QString summary() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_colour;
    bool m_active = false;
    std::function<void()> m_onTap;
    ElegantLabel *m_summary = nullptr;
};

// The hub's cards; onOpen takes the id of the report a strip shows.
QWidget *subjectReportCard(const SubjectReportRow &row, const std::function<void(const QString &)> &onOpen);
QWidget *goalReportCard(const GoalReportRow &row, const std::function<void(const QString &)> &onOpen);
QWidget *specialReportCard(const SpecialReportItem &item, std::function<void()> onTap);

// One state's subjects, folded until its header is tapped; the fold is the
// section's own and lasts as long as the section.
class RegionSection : public QWidget
{
    Q_OBJECT

public:
    RegionSection(
        reportrules::RegionGroup group, std::function<void(const QString &)> onOpen, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void toggle();

private:
    void fill();

    reportrules::RegionGroup m_group;
    std::function<void(const QString &)> m_onOpen;
    bool m_open = false;
    ElegantLabel *m_chevron = nullptr;
    QWidget *m_body = nullptr;
};

// The loading look of a column of cards, 12 apart: a heading bar when there
// is one, then `count` cards of the same bars.
QWidget *cardSkeletons(int count, const QList<SkeletonBar> &bars, std::optional<SkeletonBar> heading = std::nullopt);
