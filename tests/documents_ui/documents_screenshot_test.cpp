// Writes the CSV grid, the documents page and the studio in light and dark,
// compact and wide, for a person to look at: build/screenshots/documents_*.png.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "page_context_support.h"
#include "pages/documents/documents_page.h"
#include "pages/studio/studio_workspace_page.h"
#include "routes/document_library_routes.h"
#include "routes/entity_routes.h"
#include "routes/work_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/markdown_buffer.h"
#include "services/http/dio_client.h"
#include "signal_wait.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"
#include "widgets/artifact_panel/csv/csv_grid_table.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One theme and width to picture; the suffix ends the file name, so it must differ from shot to
// shot or one picture would overwrite another.
struct Shot
{
    bool dark;
    int width;
    const char *suffix;
};
// Four shots with five pictures apiece make twenty files.
constexpr Shot kShots[] = { { false, 480, "light_compact" }, { true, 480, "dark_compact" },
    { false, 1200, "light_wide" }, { true, 1200, "dark_wide" } };

// An ASSERT in this helper leaves the helper, not the test that called it: a window that is never
// exposed is recorded as a failure and the next picture is still tried. The extra round of events
// lets pending layout and paint work run before the grab.
void save(QWidget &widget, const QString &name)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget.grab().save(testsupport::screenshotPath(name)));
}

class DocumentsScreenshot : public FakeServiceTest
{
};

TEST_F(DocumentsScreenshot, GridLibraryAndStudioLightDarkCompactWide)
{
    fake::installEntityRoutes(*service);
    fake::installDocumentLibraryRoutes(*service);
    fake::installWorkRoutes(*service);
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Row 2 reads "Volunteer 2,Sat 10:00,555-0112,North," and then the note. The note holds a
    // comma, so it needs its quotes to stay one field.
    QByteArray csv = "name,shift,phone,area,notes\n";
    for (int i = 0; i < 30; ++i)
        csv += "Volunteer " + QByteArray::number(i) + ",Sat " + QByteArray::number(8 + i % 6) + ":00,555-01"
            + QByteArray::number(10 + i) + ",North,\"Brings a van, two seats\"\n";
    for (const Shot &shot : kShots) {
        controller.apply(shot.dark);
        // Both grids of a shot take a raw pointer to this buffer, so it is declared outside their
        // scopes and outlives them.
        auto buffer = CsvBuffer::fromBytes(csv);
        {
            CsvGridView grid(buffer.get());
            grid.resize(shot.width, 600);
            grid.table()->setCurrentCell(2, 1);
            save(grid, QStringLiteral("documents_csv_grid_") + shot.suffix);
        }
        {
            CsvGridView grid(buffer.get());
            grid.resize(shot.width, 600);
            // Column 1 is the shift, whose hour is 8 + i % 6. "10:" therefore occurs in rows 2, 8,
            // 14, 20 and 26, five of the thirty.
            grid.setColumnFilter(1, "10:");
            save(grid, QStringLiteral("documents_csv_filtered_") + shot.suffix);
        }
        {
            // The skeleton while the list is on its way.
            service->fault(
                fake::Host::Api, "GET", QStringLiteral("/documents/available"), fake::Fault { std::nullopt, {}, 1500 });
            const PageContext context = testPageContext();
            DocumentsPage page(context);
            page.resize(shot.width, 800);
            save(page, QStringLiteral("documents_page_loading_") + shot.suffix);
            // The spy starts counting after the loading picture is saved, so the list must still
            // be outstanding at that point; a signal sent earlier would be missed here.
            QSignalSpy loaded(&page, &DocumentsPage::loaded);
            ASSERT_TRUE(testsupport::nextSignal(loaded));
            save(page, QStringLiteral("documents_page_") + shot.suffix);
        }
        {
            // The payload carries no open document, so the studio has to open "demo-ms" through
            // this panel. Declared first, the panel is also destroyed after the studio.
            InstalledArtifactPanel panel;
            panel.setActiveConversation(QStringLiteral("c-1"));
            ManuscriptOpenPayload payload;
            payload.projectId = QStringLiteral("proj-menu");
            StudioWorkspacePage::Deps deps;
            // Nothing is sent here, but without a sender the studio leaves out its ask dock and
            // the picture would lack it.
            deps.chatSender = [](PanelChatTurn) -> QCoro::Task<bool> { co_return true; };
            StudioWorkspacePage studio(DioClient::instance(), QStringLiteral("demo-ms"), payload, std::move(deps));
            studio.resize(shot.width, 700);
            // Two waits in this order: the rail is looked up once the studio is ready, and then
            // has its own request to finish before the picture is taken.
            ASSERT_TRUE(testsupport::waitUntil([&] { return studio.state() == StudioWorkspacePage::State::Ready; }));
            ASSERT_TRUE(studio.aboutRail());
            ASSERT_TRUE(testsupport::waitUntil([&] { return !studio.aboutRail()->isLoading(); }));
            save(studio, QStringLiteral("documents_studio_") + shot.suffix);
        }
    }
}

} // namespace
