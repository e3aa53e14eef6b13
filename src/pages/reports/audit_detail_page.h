#pragma once

#include "models/reports/audit_report.h"
#include "pages/reports/reports_hub_page.h"
#include "widgets/page/detail_page.h"

#include <QAction>
#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/audit/<id>": one audit, read again 10 s after each read while it is
// pending or processing, then its failure or its analysis (an overview and
// one tab per audited account holder when there are several), and its PDF
// once it is finished. None read is "Report not found" with "Go Back"; a
// read that fails shows the failure with Retry and ends the polling until
// Refresh.
class AuditDetailPage : public QWidget
{
    Q_OBJECT

public:
    using AuditView = DetailPage<std::optional<AuditReport>>;
    static constexpr std::chrono::milliseconds kPollInterval { 10000 };

    AuditDetailPage(const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~AuditDetailPage() override;

    AuditView *view() const { return m_view; }
    Resource<std::optional<AuditReport>> *resource() const;
    PageFrame *frame() const;
    const AuditReport *report() const;
    int tab() const { return m_tab; }
    void selectTab(int tab);
    // "Download PDF" is in the top bar only while the audit is finished.
    bool offersPdf() const;
    std::optional<QJsonObject> serialize() const;
    QCoro::Task<void> downloadPdf();

private:
    QList<KeyedColumn::Entry> content();
    void changed();

    const PageContext &m_context;
    QString m_id;
    ReportPagesSetup m_setup;
    QAction *m_pdf = nullptr;
    QAction *m_refresh = nullptr;
    AuditView *m_view = nullptr;
    int m_tab = 0;
    // Last: it goes first, before the report its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
