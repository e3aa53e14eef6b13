/*
 * Opens contacts, supporter and associates pages against a fake service and saves a picture of
 * each in light and dark at 1280 and 600 pixels wide. A test hands shoot() a name, a builder and a
 * readiness check; shoot() builds a new page for each of the four variants, polls the check, lets
 * pending events run and grabs the window. No picture is compared with a stored one: what is
 * checked is that the page became ready and that its file was written. The theme is switched
 * through a controller shared by the four passes and is put back to light at the end.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/associates/associates_page.h"
#include "pages/contacts/contact_detail_page.h"
#include "pages/contacts/contact_form_page.h"
#include "pages/contacts/contact_list_pages.h"
#include "pages/contacts/contacts_page.h"
#include "pages/supporter/supporter_pages.h"
#include "recording_ui_seams.h"
#include "routes/contacts_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class ContactsPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the next line already uses the service it provides.
        FakeServiceTest::SetUp();
        fake::installContactsRoutes(*service, 400);
        // With animations off, a grab doesn't depend on how far a transition has run.
        KitMotion::setAnimationsEnabled(false);
    }

    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        // The clock is fixed at noon UTC on 10 June 2026, so text that depends on today's date is
        // the same on each run. The navigator is declared before the windows, so it outlives the
        // pages that point to it.
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), &navigator, nullptr,
            [] { return QDateTime(QDate(2026, 6, 10), QTime(12, 0), Qt::UTC); } };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                // A new window for each pass: the page becomes its child and is destroyed with it,
                // so nothing carries over from one width or theme to the next.
                QWidget window;
                window.resize(width, 860);
                QWidget *page = build(context);
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                // An expectation rather than an assertion, so a page that never becomes ready
                // fails the test but is still saved, which shows what it was stuck on.
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                // Widgets handed to deleteLater() stay in the tree until their delete event is
                // delivered. Sending those events here takes replaced widgets off the page before
                // the picture.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                // The name "people" at 1280 in the light theme gives contacts_people_1280_light,
                // so the names passed to shoot() must differ or one picture overwrites another.
                const QString file = screenshotPath(
                    QStringLiteral("contacts_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        controller.apply(false);
    }
};

} // namespace

TEST_F(ContactsPageScreenshots, ListContactAndForm)
{
    shoot(
        "people", [](const PageContext &context) { return new ContactsPage(context); },
        [](QWidget *page) { return static_cast<ContactsPage *>(page)->people()->items().size() >= 25; });
    shoot(
        "lists",
        [](const PageContext &context) {
            auto *page = new ContactsPage(context);
            page->showTab(1);
            return page;
        },
        [](QWidget *page) { return static_cast<ContactsPage *>(page)->lists()->items().size() >= 8; });
    shoot(
        "contact", [](const PageContext &context) { return new ContactDetailPage(context, "c-g0"); },
        [](QWidget *page) { return page->findChild<QWidget *>("contactLists") != nullptr; });
    shoot(
        "edit", [](const PageContext &context) { return new ContactFormPage(context, QStringLiteral("c-1")); },
        [](QWidget *page) { return page->findChild<QWidget *>("specialDayCard") != nullptr; });
    shoot(
        "list", [](const PageContext &context) { return new ContactListDetailPage(context, QStringLiteral("l-a1")); },
        [](QWidget *page) { return static_cast<ContactListDetailPage *>(page)->items().size() >= 10; });
    shoot(
        "new_list", [](const PageContext &context) { return new NewContactListPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>("saveListButton") != nullptr; });
}

TEST_F(ContactsPageScreenshots, SupporterPages)
{
    // This check returns true at once, so the picture is taken after one round of pending events,
    // without waiting for any particular widget.
    shoot(
        "support_enter", [](const PageContext &context) { return new SupportUrlEntryPage(context); },
        [](QWidget *) { return true; });
    shoot(
        "support_join",
        [](const PageContext &context) { return new SupportJoinPage(context, QStringLiteral("card-1")); },
        [](QWidget *page) { return page->findChild<QWidget *>("joinLeader") != nullptr; });
    shoot(
        "my_leaders", [](const PageContext &context) { return new MyLeadersPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>("leaderCard:l-9") != nullptr; });
    shoot(
        "edit_support",
        [](const PageContext &context) {
            return new EditSupportPage(
                context, QStringLiteral("l-7"), QStringLiteral("Jordan Ellis"), QStringLiteral("II"));
        },
        [](QWidget *) { return true; });
    shoot(
        "my_supporters", [](const PageContext &context) { return new MySupportersPage(context); },
        [](QWidget *page) { return static_cast<MySupportersPage *>(page)->items().size() >= 20; });
    shoot(
        "card", [](const PageContext &context) { return new DunmirCardPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>("cardPreview") != nullptr; });
}

TEST_F(ContactsPageScreenshots, AssociatesHub)
{
    shoot(
        "associates_bot", [](const PageContext &context) { return new AssociatesPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>("cardView") != nullptr; });
    shoot(
        "associates_supporters",
        [](const PageContext &context) {
            auto *page = new AssociatesPage(context);
            page->showTab(1);
            return page;
        },
        [](QWidget *page) {
            // The cast gives null while another kind of tab is current, so the pointer is tested
            // before its items are counted.
            auto *tab = qobject_cast<SupportersTab *>(static_cast<AssociatesPage *>(page)->currentTabPage());
            return tab && tab->items().size() >= 20;
        });
}
