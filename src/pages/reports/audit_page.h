#pragma once

#include "models/reports/audit_report.h"
#include "models/work/competitor.h"
#include "pages/reports/audit_rules.h"
#include "pages/reports/reports_hub_page.h"
#include "utils/resource.h"

#include <QWidget>
#include <memory>

// What the audit page loaded: the recent audits and the tracked competitors.
struct AuditPageData
{
    QList<AuditReport> reports;
    QList<Competitor> competitors;

    bool operator==(const AuditPageData &) const = default;
};

// "/audit": the user picks a period and the competitors and starts an audit
// of their social accounts; the recent audits are listed below and each
// opens "/audit/<id>". One start request at a time; every load selects
// every competitor again.
class AuditPage : public QWidget
{
    Q_OBJECT

public:
    AuditPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~AuditPage() override;

    Resource<AuditPageData> *resource() const { return m_resource; }
    PageFrame *frame() const { return m_frame; }
    const auditrules::AuditChoices &choices() const { return m_choices; }
    bool isTriggering() const { return m_triggering; }
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    void fetchData();
    void selectPreset(const QString &key);
    void openCustom();
    void toggleInclude();
    void toggleCompetitor(const QString &competitorUserId);
    void toggleAll();
    QCoro::Task<void> pickCustomStart();
    QCoro::Task<void> pickCustomEnd();
    QCoro::Task<void> triggerAudit();
    std::optional<QString> effectiveUserId() const;

private:
    QList<KeyedColumn::Entry> content();
    QWidget *heroCard();
    QWidget *reportCard(const AuditReport &report);
    void redraw();
    const QList<Competitor> &competitors() const;

    const PageContext &m_context;
    ReportPagesSetup m_setup;
    Resource<AuditPageData> *m_resource = nullptr;
    PageFrame *m_frame = nullptr;
    auditrules::AuditChoices m_choices;
    bool m_customOpen = false;
    bool m_triggering = false;
    bool m_selectOnAnswer = true;
    // Last: it goes first, before the state its builder reads.
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
