#pragma once

#include "pages/reports/reports_hub_page.h"
#include "utils/resource.h"
#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <QWidget>

// Today's mentions as the service sent them: the data map, drawn even when
// it is empty (the body then shows its own empty card).
struct LiveMentions
{
    QJsonObject data;

    bool operator==(const LiveMentions &) const = default;
};

// "/mentions/current", "Mentions of you": today's mentions as the service
// assembles them live, read when the page opens and again on a pull (which
// shows the placeholder until the answer comes).
class MentionsCurrentPage : public QWidget
{
    Q_OBJECT

public:
    MentionsCurrentPage(const PageContext &context, ReportPagesSetup setup, QWidget *parent = nullptr);

    DetailPage<LiveMentions> *view() const { return m_view; }
    Resource<LiveMentions> *resource() const { return m_view->resource(); }
    PageFrame *frame() const { return m_view->frame(); }

private:
    const PageContext &m_context;
    ReportPagesSetup m_setup;
    DetailPage<LiveMentions> *m_view = nullptr;
};

// "/mentions/reports/<id>": one compiled dossier: still collecting (the
// user refreshes), or its figures, summary and mentions, and its PDF when it
// has one, opened only through the one URL opener.
class MentionsDossierReportPage : public QWidget
{
    Q_OBJECT

public:
    MentionsDossierReportPage(
        const PageContext &context, QString reportId, ReportPagesSetup setup, QWidget *parent = nullptr);

    DetailPage<QJsonObject> *view() const { return m_view; }
    Resource<QJsonObject> *resource() const { return m_view->resource(); }
    PageFrame *frame() const { return m_view->frame(); }
    bool offersPdf() const;
    QCoro::Task<void> downloadPdf();

private:
    const PageContext &m_context;
    QString m_id;
    ReportPagesSetup m_setup;
    QAction *m_pdf = nullptr;
    QAction *m_refresh = nullptr;
    DetailPage<QJsonObject> *m_view = nullptr;
};
