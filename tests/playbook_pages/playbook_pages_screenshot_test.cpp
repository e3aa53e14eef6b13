// Pictures of the personal setup pages against the stand-in, light and
// dark, wide and narrow, under build/screenshots.
#include "fake_service_fixture.h"
#include "page_screenshots.h"
#include "pages/competitors/add_competitor_dialog.h"
#include "pages/competitors/competitor_detail_page.h"
#include "pages/competitors/competitors_page.h"
#include "pages/playbooks/operates_subjects_page.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "recording_ui_seams.h"
#include "routes/playbook_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/page/page_context.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Has no window of its own: pages are built on request for the picture helper, and a fixture
// separate from the interaction tests keeps the two apart.
class PlaybookPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installPlaybookRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
    }

    // Takes the page as a function, so the helper decides when to build it, and ready tells when
    // it has loaded enough for a picture. The context is a local captured by reference, which
    // holds because the pictures are taken inside this call.
    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        // Notices and the screen context are not set here, unlike in the interaction tests. The
        // clock is fixed so that times on the pages do not change from run to run.
        const PageContext context { .session = AuthService::instance(),
            .modals = ModalHost::instance(),
            .refreshBus = EntityRefreshBus::instance(),
            .http = DioClient::instance(),
            .navigator = &navigator,
            .clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); },
            .composer = &composer };
        // The prefix sets these pictures apart by name: "setup" becomes "playbooks_setup".
        shootPageLightDarkWideNarrow(
            QStringLiteral("playbooks_") + name, [&] { return build(context); }, ready);
    }

    RecordingNavigator navigator;
    FloatingComposerSession composer;
    ScopeContextViewModel scope { DioClient::instance() };
};

} // namespace

TEST_F(PlaybookPageScreenshots, Setup)
{
    shoot(
        "setup", [](const PageContext &context) { return new PlaybooksSetupPage(context); },
        [](QWidget *page) {
            // The helper hands back a plain QWidget. The cast holds because the builder beside it
            // makes exactly this type, so the two must be changed together.
            return static_cast<PlaybooksSetupPage *>(page)->notes()->state() == ResourceState::Ready;
        });
    shoot(
        "setup_editing",
        [](const PageContext &context) {
            auto *page = new PlaybooksSetupPage(context);
            // Editing needs the notes to be loaded, so it starts from the change signal and not
            // right after construction. The editingId check stops later changes from starting it
            // again. Passing the page as the context object ends the connection with the page.
            QObject::connect(page->notes(), &ResourceBase::changed, page, [page] {
                if (page->notes()->state() == ResourceState::Ready && !page->editingId()) {
                    page->toggleSection("restaurant");
                    page->startEditing("pb-reviews");
                }
            });
            // The page is returned while still loading. The ready function below therefore waits
            // for an editing id and not just for loaded notes.
            return page;
        },
        [](QWidget *page) { return static_cast<PlaybooksSetupPage *>(page)->editingId().has_value(); });
}

TEST_F(PlaybookPageScreenshots, LibraryAndRead)
{
    shoot(
        "library", [](const PageContext &context) { return new PlaybookLibraryPage(context); },
        [](QWidget *page) {
            return static_cast<PlaybookLibraryPage *>(page)->resource()->state() == ResourceState::Ready;
        });
    shoot(
        "read",
        [](const PageContext &context) {
            // The entry supplies title and line of work from the start, and its closing false
            // marks the playbook as not yet added.
            return new PlaybookReadPage(context, QStringLiteral("restaurant-footfall"),
                PlaybookLibraryEntry { "restaurant-footfall", "Restaurant footfall", "", "restaurant", false });
        },
        [](QWidget *page) { return static_cast<PlaybookReadPage *>(page)->detail()->state() == ResourceState::Ready; });
}

TEST_F(PlaybookPageScreenshots, WhatYouRun)
{
    // The scope belongs to the fixture and not to the page, so it is captured through this and
    // stays the same for every page built here.
    shoot(
        "operates", [this](const PageContext &context) { return new OperatesSubjectsPage(context, scope); },
        [](QWidget *page) { return !static_cast<OperatesSubjectsPage *>(page)->isLoading(); });
}

TEST_F(PlaybookPageScreenshots, Competitors)
{
    shoot(
        "competitors", [](const PageContext &context) { return new CompetitorsPage(context); },
        [](QWidget *page) { return !static_cast<CompetitorsPage *>(page)->isLoading(); });
    shoot(
        "competitor_add",
        [](const PageContext &context) {
            auto *dialog = new AddCompetitorDialog(context, DioClient::instance());
            // Filled in before the dialog is returned, so the picture shows a typed address and
            // not an empty form. No read is awaited for this one, so its ready function answers
            // true at once.
            dialog->channelField(QStringLiteral("TWITTER"))->setText(QStringLiteral("https://x.com/harbourbakes"));
            return dialog;
        },
        [](QWidget *) { return true; });
    shoot(
        "competitor_detail",
        [](const PageContext &context) { return new CompetitorDetailPage(context, QStringLiteral("cu-tasca")); },
        [](QWidget *page) { return !static_cast<CompetitorDetailPage *>(page)->isLoading(); });
}
