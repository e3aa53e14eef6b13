#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/demo_floors/farm_shed_page.h"
#include "pages/demo_floors/live_floor_page.h"
#include "pages/reports/audit_detail_page.h"
#include "pages/reports/audit_page.h"
#include "pages/reports/digest_pages.h"
#include "pages/reports/dossier_request_page.h"
#include "pages/reports/mentions_pages.h"
#include "pages/reports/push_diagnostics_page.h"
#include "pages/reports/report_cards.h"
#include "pages/reports/report_detail_page.h"
#include "pages/reports/reports_hub_page.h"
#include "recording_ui_seams.h"
#include "routes/demo_floor_routes.h"
#include "routes/digest_routes.h"
#include "routes/reports_routes.h"
#include "routes/work_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/competitors/competitors_section.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Keeps no page between calls: a page lives for one round of shoot(), so a test may call it as
// often as it needs.
class ReportsPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        fake::installWorkRoutes(*service);
        fake::installDigestRoutes(*service);
        fake::installDemoFloorRoutes(*service);
        // A grab is one still frame, and a running animation could be caught halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    // One call gives four pictures: "report" becomes reports_report_1280_light,
    // reports_report_600_light and the same two in dark. So build runs four times and must return
    // a new page each time, because the window takes the page over and deletes it at the end of
    // the round. ready may be asked many times about one page, so whatever it does to the page
    // must bear repeating.
    void shoot(const QString &name,
        const std::function<QWidget *(const PageContext &, const ReportPagesSetup &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        // Everything the pages are handed is declared outside the loops and so outlives each
        // window and the page in it.
        RecordingNavigator navigator;
        // Filled by position: the null stands in the place of the notice sink, and the last value
        // is the clock, noon UTC on 28 March 2026.
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), &navigator, nullptr,
            [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC); } };
        const ReportPagesSetup setup { .client = &DioClient::instance() };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            // Set before the page is built, so the page starts in this theme instead of being
            // switched to it.
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                QWidget window;
                window.resize(width, 900);
                QWidget *page = build(context, setup);
                page->setParent(&window);
                // The window has no layout, so the page gets its size by hand.
                page->resize(window.size());
                window.show();
                // An expectation and not an assertion: a page that never settles fails the test,
                // yet its picture is still saved and the other rounds still run.
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // processEvents() alone leaves widgets given to deleteLater() alive here, and a
                // placeholder already replaced could still be in the picture. They are deleted
                // first, then the pending layout and paint work runs.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString file = screenshotPath(
                    QStringLiteral("reports_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        // The loop ends on dark; this puts light back before the next call or test.
        controller.apply(false);
    }

    // For builders that return a ReportsPage and nothing else, as the cast is unchecked. A load
    // that fails never reaches Ready, so it shows up as a timeout.
    static std::function<bool(QWidget *)> hubReady()
    {
        return
            [](QWidget *page) { return static_cast<ReportsPage *>(page)->resource()->state() == ResourceState::Ready; };
    }
};

} // namespace

TEST_F(ReportsPageScreenshots, HubViewsAndReport)
{
    shoot(
        "by_subject",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new ReportsPage(context, reportrules::ReportsKind::subjects, setup);
        },
        [](QWidget *page) {
            // The section is missing until the subjects have arrived, which makes finding it the
            // sign that they are loaded.
            auto *lisbon = page->findChild<RegionSection *>("region:Lisbon");
            if (!lisbon)
                return false;
            // Opened only while folded; a bare toggle would fold it again if the check were asked
            // a second time.
            if (!lisbon->isOpen())
                lisbon->toggle();
            return true;
        });
    // std::pair deduces const char * for the names, so literals of different lengths still make
    // one list type.
    for (const auto &[name, kind] : { std::pair { "by_goal", reportrules::ReportsKind::goals },
             std::pair { "mentions", reportrules::ReportsKind::mentions },
             std::pair { "social", reportrules::ReportsKind::socialMedia } })
        shoot(
            name,
            [kind = kind](const PageContext &context, const ReportPagesSetup &setup) {
                return new ReportsPage(context, kind, setup);
            },
            hubReady());
    // An administrator is also led to the dossier order form.
    shoot(
        "mentions_admin",
        [](const PageContext &context, ReportPagesSetup setup) {
            // setup is taken by value here, so the role goes into this builder's own copy and the
            // one shared by the four rounds keeps none.
            setup.role = [] { return std::optional<QString>(QStringLiteral("ADMIN")); };
            return new ReportsPage(context, reportrules::ReportsKind::mentions, std::move(setup));
        },
        hubReady());
    shoot(
        "report",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new ReportDetailPage(context, "rep-h-w1", setup);
        },
        [](QWidget *page) { return static_cast<ReportDetailPage *>(page)->view()->record() != nullptr; });
}

TEST_F(ReportsPageScreenshots, Audits)
{
    shoot(
        "audit",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            auto *page = new AuditPage(context, setup);
            // The custom part is opened while the page is being built, before it has a window; the
            // check below then waits for a card from the loaded list.
            page->openCustom();
            return page;
        },
        [](QWidget *page) { return page->findChild<QWidget *>("auditCard:audit-1") != nullptr; });
    shoot(
        "audit_finished",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new AuditDetailPage(context, "audit-1", setup);
        },
        [](QWidget *page) { return page->findChild<QWidget *>("auditTabs") != nullptr; });
    shoot(
        "audit_you",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new AuditDetailPage(context, "audit-1", setup);
        },
        [](QWidget *page) {
            // The same audit as the picture before, on another tab. The tab is chosen only once
            // the report is there, and choosing index 1 again on a later poll does no harm, since
            // the answer depends on finding "auditUser".
            auto *detail = static_cast<AuditDetailPage *>(page);
            if (!detail->report())
                return false;
            detail->selectTab(1);
            return page->findChild<QWidget *>("auditUser") != nullptr;
        });
    shoot(
        "audit_processing",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new AuditDetailPage(context, "audit-3", setup);
        },
        [](QWidget *page) { return page->findChild<QWidget *>("auditProcessing") != nullptr; });
}

TEST_F(ReportsPageScreenshots, Mentions)
{
    shoot(
        "mentions_current",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new MentionsCurrentPage(context, setup);
        },
        [](QWidget *page) { return page->findChild<QWidget *>("mentionsReportBody") != nullptr; });
    shoot(
        "dossier",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            return new MentionsDossierReportPage(context, "dossier-7", setup);
        },
        [](QWidget *page) { return page->findChild<QWidget *>("mentionsReportBody") != nullptr; });
    shoot(
        "dossier_collecting",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            // Unlike dossier-7, this one is awaited by its collecting notice, not by a report
            // body.
            return new MentionsDossierReportPage(context, "dossier-8", setup);
        },
        [](QWidget *page) { return page->findChild<QWidget *>("dossierCollecting") != nullptr; });
}

TEST_F(ReportsPageScreenshots, Digests)
{
    shoot(
        "digests",
        [](const PageContext &context, const ReportPagesSetup &setup) { return new DigestsListPage(context, setup); },
        [](QWidget *page) { return page->findChild<QWidget *>("digestCard") != nullptr; });
    shoot(
        "digest",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            // Waits for the audio card, so the picture is not taken before that part of the page
            // exists.
            return new DigestDetailPage(context, QStringLiteral("digest-2"), setup);
        },
        [](QWidget *page) { return static_cast<DigestDetailPage *>(page)->audioCard() != nullptr; });
}

TEST_F(ReportsPageScreenshots, PushDiagnostics)
{
    shoot(
        "push_diagnostics",
        [](const PageContext &context, const ReportPagesSetup &) {
            // The page's three sources are replaced by fixed answers, so the picture does not
            // depend on the machine's own push set-up.
            PushDiagnosticsTools tools;
            tools.diagnostics = [] {
                return QJsonObject { { "platform", "desktop" }, { "firebase", "not_supported" } };
            };
            tools.failedNotifications = [] {
                // One failure with all its fields and one with none, so the picture also shows how
                // a row without data looks.
                return QList<QJsonObject> {
                    QJsonObject {
                        { "notification", QJsonObject { { "title", "Morning digest" }, { "body", "Ready" } } },
                        { "error", "device token expired" }, { "timestamp", "2026-03-05T09:07:00" },
                        { "messageId", "msg-4411" } },
                    QJsonObject {},
                };
            };
            tools.requestPermission = [] { return std::optional<QString>(QStringLiteral("not available here")); };
            return new PushDiagnosticsPage(context, std::move(tools));
        },
        [](QWidget *page) { return !static_cast<PushDiagnosticsPage *>(page)->busy(); });
}

TEST_F(ReportsPageScreenshots, LiveFloor)
{
    // Read once in the test body and captured by value, so the builder needs no access to the
    // fixture.
    const quint16 port = service->port(fake::Host::Sm);
    shoot(
        "floor",
        [port](const PageContext &context, const ReportPagesSetup &) {
            return new LiveFloorPage(context, livefloor::Venue::Restaurant, QStringLiteral("bellwick-front-floor"),
                LiveFloorSetup { nullptr, livefloor::DemoHost { QStringLiteral("127.0.0.1"), port, 1 } });
        },
        [](QWidget *page) { return static_cast<LiveFloorPage *>(page)->metrics().has_value(); });
}

TEST_F(ReportsPageScreenshots, FarmShed)
{
    shoot(
        "farm_shed",
        [](const PageContext &context, const ReportPagesSetup &) {
            return new FarmShedDetailPage(
                context, QStringLiteral("site-2-shed-d"), livefloor::DemoHost { QStringLiteral("127.0.0.1"), 1, 1 });
        },
        [](QWidget *page) { return !static_cast<FarmShedDetailPage *>(page)->cameraTile()->isLoading(); });
}

TEST_F(ReportsPageScreenshots, DossierRequest)
{
    shoot(
        "dossier_request",
        [](const PageContext &context, const ReportPagesSetup &setup) {
            // setup arrives as a const reference, so the role is set on a copy.
            ReportPagesSetup admin = setup;
            admin.role = [] { return std::optional<QString>(QStringLiteral("ADMIN")); };
            return new MentionsDossierPage(context, admin);
        },
        [](QWidget *page) { return static_cast<MentionsDossierPage *>(page)->form() != nullptr; });
}

TEST_F(ReportsPageScreenshots, Competitors)
{
    shoot(
        "competitors",
        [](const PageContext &, const ReportPagesSetup &) {
            // The section is not a page, so a plain widget carries it: 24 pixels of margin around
            // it, and a stretch that keeps it at the top of the 900 pixel window.
            auto *holder = new QWidget;
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->addWidget(new CompetitorsSection(DioClient::instance(), ModalHost::instance()));
            layout->addStretch();
            return holder;
        },
        [](QWidget *page) {
            // Both halves are needed: a missing section must count as not ready, not be read
            // through a null pointer.
            auto *section = page->findChild<CompetitorsSection *>();
            return section && !section->isLoading();
        });
}
