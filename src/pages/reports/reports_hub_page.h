#pragma once

#include "models/reports/report_list.h"
#include "pages/reports/report_rules.h"
#include "state/active_screen_context.h"
#include "theme/ui/keyed_column.h"
#include "utils/resource.h"
#include "view_models/team_context_view_model.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class DioClient;
class PageFrame;
class ScreenContextRegistrar;

class MediaPlayback;

// What the report pages use beyond the page context, the family's own: the
// client the report requests go through, the route table's test for
// locations the service hands over, the team an audit is made for, the
// digest player and the signed-in role. The application view makes it and
// hands it to the route group with the routes.
struct ReportPagesSetup
{
    DioClient *client = nullptr;
    std::function<bool(const QString &path)> knowsRoute;
    // Whose audit it is when the user acts for a leader; none: their own.
    QPointer<TeamContextViewModel> team;
    // Makes the player of a digest's audio link (it starts loading when
    // made); unset: the device player.
    std::function<MediaPlayback *(const QString &address, QObject *parent)> playback;
    // The signed-in user's role; unset: read from the session.
    std::function<std::optional<QString>()> role;
};

// What one view of the hub loaded.
struct ReportsHubData
{
    ReportsListResponse periodic;
    QList<SpecialReportItem> special;

    bool operator==(const ReportsHubData &) const = default;
};

// The reports hub in one of its four views ("/reports/by-subject",
// "/reports/by-goal", "/reports/mentions", "/reports/social"): subjects by
// region, goals, mentions dossiers (with a fresh one asked for from here) or
// social audits. A strip opens "/reports/<id>"; a special report opens the
// route the service gave with it, only when the route table knows it.
class ReportsPage : public QWidget
{
    Q_OBJECT

public:
    ReportsPage(
        const PageContext &context, reportrules::ReportsKind kind, ReportPagesSetup setup, QWidget *parent = nullptr);
    ~ReportsPage() override;

    reportrules::ReportsKind kind() const { return m_kind; }
    DetailPage<ReportsHubData> *view() const { return m_view; }
    Resource<ReportsHubData> *resource() const;
    PageFrame *frame() const;
    bool isCompiling() const { return m_compiling; }
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    void openReport(const QString &id);
    void openSpecial(const SpecialReportItem &item);
    // Asks for the period at the anchor, then for the dossier.
    QCoro::Task<void> pickPeriodAndCompile(QWidget *anchor);
    QCoro::Task<void> compileSelfDossier(QString period);

private:
    QList<KeyedColumn::Entry> content();
    QWidget *compileButton();
    bool isAdministrator() const;
    QWidget *orderDossierBar();
    QWidget *emptyCard();

    const PageContext &m_context;
    reportrules::ReportsKind m_kind;
    ReportPagesSetup m_setup;
    DetailPage<ReportsHubData> *m_view = nullptr;
    bool m_compiling = false;
    // Last: it goes first, before the state its builder reads.
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
