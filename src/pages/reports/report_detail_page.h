#pragma once

#include "models/reports/report_detail.h"
#include "pages/reports/reports_hub_page.h"
#include "widgets/page/detail_page.h"

#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/reports/<id>": one periodic report, read once: its sections in their
// fixed order (or the quiet-period card), the content-missing card when the
// body did not parse, and the "Generated …" footer. The assistant is told
// which report is on screen once it has loaded.
class ReportDetailPage : public QWidget
{
    Q_OBJECT

public:
    ReportDetailPage(const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~ReportDetailPage() override;

    DetailPage<ReportDetail> *view() const { return m_view; }
    std::optional<QJsonObject> serialize() const;

private:
    QList<KeyedColumn::Entry> sections(const ReportDetail &report) const;
    void open(const QString &base, const QString &id) const;

    const PageContext &m_context;
    QString m_id;
    ReportPagesSetup m_setup;
    DetailPage<ReportDetail> *m_view = nullptr;
    // Last: it goes first, before the record its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
