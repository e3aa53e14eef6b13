/*
 * Renders the notes list, a stored note and the blank new note to image files, in light and dark
 * and at two window widths. Each call to shoot() passes a builder for the page and a check that
 * tells when the page has its content; shoot() builds a new page for each picture, waits on that
 * check, then grabs the window. No picture is compared with an earlier one: a run fails only when
 * a page doesn't get ready or a file can't be saved.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/notes/note_detail_page.h"
#include "pages/notes/notes_page.h"
#include "recording_ui_seams.h"
#include "routes/notes_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class NotesPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installNotesRoutes(*service);
        // A grab could otherwise catch a transition halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        // The clock stands still at noon UTC, so a page that reads it gets the same time in every
        // run.
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), &navigator, nullptr,
            [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); } };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                QWidget window;
                window.resize(width, 860);
                QWidget *page = build(context);
                // The window on the stack takes ownership, so each page is gone before the next is
                // built.
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // Outside a running event loop processEvents() leaves deleteLater() widgets
                // waiting, and they could still be in the picture.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                // For example notes_list_600_dark; no two passes share a name.
                const QString file = screenshotPath(
                    QStringLiteral("notes_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        // The loop ends on dark, so light is put back.
        controller.apply(false);
    }
};

} // namespace

TEST_F(NotesPageScreenshots, ListAndNote)
{
    shoot(
        "list", [](const PageContext &context) { return new NotesPage(context); },
        [](QWidget *page) { return static_cast<NotesPage *>(page)->items().size() >= NotesPage::kPageSize; });
    shoot(
        "note", [](const PageContext &context) { return new NoteDetailPage(context, "note-supplier"); },
        [](QWidget *page) { return page->findChild<ElegantLabel *>("noteContent") != nullptr; });
    shoot(
        "new", [](const PageContext &context) { return new NoteDetailPage(context, "new"); },
        [](QWidget *page) { return static_cast<NoteDetailPage *>(page)->editor() != nullptr; });
}
