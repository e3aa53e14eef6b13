#pragma once

#include "models/reports/audit_report.h"
#include "models/work/competitor.h"
#include "pages/reports/audit_rules.h"
#include "pages/reports/reports_hub_page.h"
#include "widgets/page/sections_page.h"

#include <QPointer>

// "/audit": the user picks a period and the competitors and starts an audit
// of their social accounts; the recent audits are listed below and each
// opens "/audit/<id>". The choices stand on the competitors' read and the
// list on the audits' read: each loads, fails and retries on its own, and a
// failed read of the competitors offers no audit (it would audit nobody).
// One start request at a time; every answer of the competitors selects
// every competitor again.
class AuditPage : public SectionsPage
{
    Q_OBJECT

public:
    AuditPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~AuditPage() override;

    Resource<QList<Competitor>> *competitorsRead() const { return m_competitors; }
    Resource<QList<AuditReport>> *reportsRead() const { return m_reports; }
    const auditrules::AuditChoices &choices() const { return m_choices; }
    bool isTriggering() const { return m_triggering; }
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    // Both reads from the start, each section on its placeholder.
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
    // The top bar's Refresh is made before the page and handed to both.
    AuditPage(const PageContext &context, ReportPagesSetup setup, QAction *refresh, QWidget *parent);
    static Spec spec(AuditPage *page, const PageContext &context, QAction *refresh);
    QList<KeyedColumn::Entry> heroRows();
    QList<KeyedColumn::Entry> reportRows(const QList<AuditReport> &reports);
    QWidget *heroCard();
    QWidget *reportCard(const AuditReport &report);
    void takeCompetitors();
    const QList<Competitor> &competitors() const;
    QList<AuditReport> reports() const;

    const PageContext &m_context;
    ReportPagesSetup m_setup;
    Resource<QList<Competitor>> *m_competitors = nullptr;
    Resource<QList<AuditReport>> *m_reports = nullptr;
    auditrules::AuditChoices m_choices;
    bool m_customOpen = false;
    bool m_triggering = false;
    bool m_selectOnAnswer = true;
};
