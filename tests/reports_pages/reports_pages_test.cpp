// The reports hub and the report page over loopback against the stand-in:
// subjects by region with their strips, the failure with Retry, a fresh
// mentions dossier asked for once, server-given routes checked before they
// are pushed, and one report with its sections, footer and snapshot.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_test_helpers.h"
#include "pages/reports/report_cards.h"
#include "pages/reports/report_detail_page.h"
#include "pages/reports/reports_hub_page.h"
#include "recording_ui_seams.h"
#include "routes/reports_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/tap_area.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using testsupport::shownChild;
using testsupport::waitUntil;

namespace {

// The bars of each placeholder column the page shows, top to bottom.
QList<qsizetype> placeholderBars(QWidget *page)
{
    // One entry for each column not hidden within the page, so three cards of three bars give { 3,
    // 3, 3 } and a page whose placeholders are gone or hidden gives an empty list.
    QList<qsizetype> bars;
    for (SkeletonColumn *column : page->findChildren<SkeletonColumn *>())
        if (column->isVisibleTo(page))
            bars.append(column->bars().size());
    return bars;
}

class ReportsPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        // Shown before any page is opened: isVisible() is true only when every ancestor is shown
        // too, and several checks rest on it.
        window.show();
        // openMenu() looks for popup menus among this window's descendants.
        ModalHost::instance().setWindow(&window);
    }

    // Leaves role unset; the tests about roles fill it in themselves. Without an argument
    // knowsRoute is an empty function.
    ReportPagesSetup setup(std::function<bool(const QString &)> knows = {})
    {
        return { .client = &DioClient::instance(), .knowsRoute = std::move(knows) };
    }

    // The window becomes the page's owner. setParent() hides a widget, so show() has to come after
    // it, and with no layout in the window the size is set by hand.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Clicks 10 pixels from the left edge at half height, so a row 48 high is hit at (10, 24) and
    // not in its middle. The widget must exist, because its height is read here; tests assert on
    // the lookup first where it may be missing.
    static void tap(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, widget->height() / 2));
    }

    // The view's introduction is shown inside the scrolled column, so it
    // scrolls away with the rows.
    static bool introScrollsWithRows(QWidget *page)
    {
        auto *intro = page->findChild<PageIntroCard *>();
        if (!intro || !intro->isVisibleTo(page))
            return false;
        // Climbs from the card towards the page and stops short of the page itself, so only a
        // scroll area inside the page counts.
        for (QWidget *up = intro->parentWidget(); up && up != page; up = up->parentWidget())
            if (qobject_cast<QScrollArea *>(up))
                return true;
        return false;
    }

    // Wants the label's whole text, not a part of it. The search goes on past hidden labels, since
    // the same words may stand in one hidden and one visible label.
    static bool shows(QWidget *page, const QString &text)
    {
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(page))
                return true;
        return false;
    }

    // Null when no menu is up, which tests use both to wait for a menu and to prove that none
    // opened. A closed menu that still exists is passed over.
    ElegantPopupMenu *openMenu() const
    {
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }

    // Requests to the path on the Api host, narrowed to POST and kept in the order the service
    // lists them.
    QList<fake::Request> posts(const QString &path) const
    {
        QList<fake::Request> found;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "POST")
                found.append(r);
        return found;
    }

    // Declared before context, which keeps the addresses of these three.
    ActiveScreenContext holder;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance(),
        .navigator = &navigator,
        .notices = &notices,
        .clock = [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC); },
        .screenContext = &holder };
    // Last: the pages go before the seams they use.
    QWidget window;
};

} // namespace

TEST_F(ReportsPagesTest, SubjectsShowRegionSectionsFromTheHubAndAStripOpensItsReport)
{
    AppTheme::loadFonts(); // the labels' widths as the client draws them
    auto *page = open(new ReportsPage(context, reportrules::ReportsKind::subjects, setup()));
    // Nothing about the rows can be checked before this: the load is asynchronous, and the page is
    // open while the request is still running.
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    EXPECT_EQ(service->count(fake::Host::Api, "/reports"), 1);
    // A folded region stands as one row for all its subjects, while the subject that is the user
    // has a row of its own.
    EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "region:Algarve", "region:Lisbon", "subject:subj-self" }));
    EXPECT_TRUE(shows(page, "2 Subjects"));
    EXPECT_TRUE(shows(page, "You")) << "the category SELF";

    // Folded until its header is tapped.
    auto *lisbon = page->findChild<RegionSection *>("region:Lisbon");
    ASSERT_TRUE(lisbon);
    // The card is not merely hidden: it does not exist until the section is opened. The tap builds
    // it at once, so it can be looked up straight away, but its becoming visible is waited for.
    EXPECT_FALSE(lisbon->findChild<QWidget *>("reportCard:subj-harbour"));
    tap(lisbon->findChild<TapArea *>("regionHeader"));
    auto *harbour = lisbon->findChild<QWidget *>("reportCard:subj-harbour");
    ASSERT_TRUE(harbour);
    ASSERT_TRUE(waitUntil([harbour] { return harbour->isVisible(); }));

    auto *month = harbour->findChild<ReportStripRow *>("strip:Last Month");
    ASSERT_TRUE(month);
    EXPECT_FALSE(month->isActive());
    EXPECT_EQ(month->summary(), "—");
    // An empty period: the strip is inactive and shows a dash. What this tap did is checked
    // further down, together with the tap on the archive strip.
    tap(month);
    auto *older = harbour->findChild<ReportStripRow *>("strip:Older reports");
    EXPECT_EQ(older->summary(), "6 older reports in the archive");
    // One label column: each label on one line, every summary starting at one place.
    std::optional<int> summaryLeft;
    for (auto *strip : harbour->findChildren<ReportStripRow *>()) {
        auto *label = strip->findChild<ElegantLabel *>("stripLabel");
        ASSERT_TRUE(label);
        // A label that wrapped would give two entries here, so the list of one whole text fails
        // the comparison.
        EXPECT_EQ(label->visibleLines(label->contentsRect().width()), QStringList { label->text() })
            << label->text().toStdString() << " breaks onto a second line";
        const int left = label->geometry().right();
        // The first strip is compared with itself and sets the mark; each later one must match it.
        // Right edges of 120 and 121 would fail at the second strip.
        EXPECT_EQ(summaryLeft.value_or(left), left);
        summaryLeft = left;
    }
    tap(older);
    EXPECT_TRUE(navigator.pushed.isEmpty()) << "neither an empty period nor the archive opens anything";
    tap(harbour->findChild<ReportStripRow *>("strip:Yesterday"));
    // The whole list is compared, so one tap must make exactly one push.
    EXPECT_EQ(navigator.pushed, QStringList { "/reports/rep-h-d1" });

    // The page hands over its snapshot builder in its own time, so its arrival is waited for
    // separately from the load.
    ASSERT_TRUE(waitUntil([this] { return holder.hasBuilder(); }));
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/reports/by-subject");
    ASSERT_TRUE(snapshot);
    // Four subjects against the three rows above, since the snapshot counts those inside the
    // regions too.
    EXPECT_EQ(snapshot->modules[0].summary, "4 subjects tracked");
}

// While the reports are on their way the hub holds three cards of three
// bars in their place; the cards come in their stead.
TEST_F(ReportsPagesTest, TheHubHoldsThreePlaceholderCardsUntilTheReportsCome)
{
    fake::Fault held;
    held.hold = true;
    // Set before the page is opened, because opening it sends the request.
    service->fault(fake::Host::Api, "GET", "/reports", held);
    auto *page = open(new ReportsPage(context, reportrules::ReportsKind::goals, setup()));
    // One held reply proves that the request has reached the service and is unanswered, so the
    // page is certainly still loading when its placeholders are counted.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    EXPECT_EQ(placeholderBars(page), (QList<qsizetype> { 3, 3, 3 }));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    // Hidden or deleted placeholders both pass; what matters is that none still shows beside the
    // cards.
    EXPECT_TRUE(placeholderBars(page).isEmpty());
    EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "goal:goal-covers", "goal:goal-reviews" }));
}

TEST_F(ReportsPagesTest, AFailedLoadOffersRetryAndNeverAnEmptyCard)
{
    // The fault is spent on the first request: the retry below goes to the same route and succeeds
    // without anything being cleared.
    service->fault(fake::Host::Api, "GET", "/reports", fake::Fault { 500, R"({"status":"error"})" });
    auto *page = open(new ReportsPage(context, reportrules::ReportsKind::goals, setup()));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    // A failure must not be told as "you have no reports", so the empty card may not exist next to
    // the error.
    EXPECT_FALSE(page->findChild<QWidget *>("reportsEmpty"));
    auto *error = page->findChild<FriendlyErrorView *>();
    EXPECT_EQ(error->error().title, "I couldn't load your reports.");
    EXPECT_FALSE(shownChild<QWidget>(error, "friendlyErrorMessage")) << "the one line alone";
    ASSERT_TRUE(error->button());
    EXPECT_EQ(error->button()->text(), "Try again");
    EXPECT_TRUE(introScrollsWithRows(page)) << "above the failure too";
    QTest::mouseClick(error->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "goal:goal-covers", "goal:goal-reviews" }));
    EXPECT_TRUE(introScrollsWithRows(page));
    EXPECT_TRUE(shows(page, "on Harbour Bistro"));
}

TEST_F(ReportsPagesTest, OnlyAnAdministratorIsLedFromTheMentionsViewToTheDossierOrderForm)
{
    // With dossiers listed and with none: the control sits above either.
    for (const bool empty : { false, true }) {
        if (empty)
            service->fault(fake::Host::Api, "GET", "/reports/special", fake::Fault { 200, R"({"rows":[]})" });
        // The role's letter case is mixed on purpose of the check: "admin" and "DEBUG" both lead
        // to the form, "member" does not.
        for (const auto &[role, led] : { std::pair { "admin", true }, std::pair { "DEBUG", true },
                 std::pair { "member", false }, std::pair { "", false } }) {
            SCOPED_TRACE(std::string(role) + (empty ? " empty" : " listed"));
            // One navigator serves all the rounds, and a push left from the round before would
            // spoil the exact comparison below.
            navigator.pushed.clear();
            ReportPagesSetup made = setup();
            const QString said = QString::fromLatin1(role);
            // An empty text is turned into no role at all, which is a different case from a role
            // that is not entitled.
            made.role = [said] { return said.isEmpty() ? std::nullopt : std::optional(said); };
            auto *page = open(new ReportsPage(context, reportrules::ReportsKind::mentions, std::move(made)));
            ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
            auto *control = page->findChild<TextActionButton *>("openMentionsDossier");
            // The row's key and the control are checked apart, so neither a row without its button
            // nor a button without its row passes.
            EXPECT_EQ(page->frame()->shownKeys().contains("orderDossier"), led);
            if (!led) {
                EXPECT_FALSE(control);
            } else {
                ASSERT_TRUE(control);
                EXPECT_EQ(control->text(), "Mentions Dossier");
                EXPECT_EQ(page->frame()->shownKeys().first(), "orderDossier");
                control->press();
                EXPECT_EQ(navigator.pushed, QStringList { "/mentions" });
            }
            // Otherwise eight pages, four roles by two rounds, would pile up in the one window
            // until the test ends.
            delete page;
        }
    }
}

TEST_F(ReportsPagesTest, AFreshDossierIsAskedForOnceWithThePickedPeriodAndTheListReloads)
{
    // Held back, so the button is still busy when it is pressed again.
    service->fault(fake::Host::Api, "POST", "/dossier/mentions/self", fake::Fault { .delayMs = 300 });
    auto *page = open(new ReportsPage(context, reportrules::ReportsKind::mentions, setup()));
    // The button belongs to the loaded view, so its appearance also marks the end of the first
    // load.
    ASSERT_TRUE(waitUntil([page] { return page->findChild<CleanButton *>("compileDossier") != nullptr; }));
    EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "compileBar", "special:dossier-7", "special:dossier-6" }));
    tap(page->findChild<CleanButton *>("compileDossier"));
    ASSERT_TRUE(waitUntil([this] { return openMenu() != nullptr; }));
    ElegantPopupMenu *menu = openMenu();
    // Rows count from 0, so this picks the second one, which the request body further down shows
    // to be "7d".
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center());
    ASSERT_TRUE(waitUntil([page] { return page->isCompiling(); }));
    // The bar drawn before the request goes only at the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Looked up afresh: the bar was rebuilt when the request began, and the button tapped earlier
    // has just been deleted with the old bar.
    auto *busy = page->findChild<CleanButton *>("compileDossier");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isLoading());
    busy->press();
    EXPECT_FALSE(openMenu()) << "no second menu while one request runs";

    ASSERT_TRUE(waitUntil([page] { return !page->isCompiling(); }));
    // Asserted, because first() on an empty list in the next check would be invalid.
    ASSERT_EQ(posts("/dossier/mentions/self").size(), 1);
    EXPECT_EQ(posts("/dossier/mentions/self").first().body, R"({"period":"7d"})");
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts[0].title, "On it");
    EXPECT_EQ(
        notices.toasts[0].message, "I'm gathering your mentions. The dossier lands in your inbox within the hour.");
    // One request from opening the page and one after the dossier was accepted.
    EXPECT_EQ(service->count(fake::Host::Api, "/reports/special"), 2) << "reloaded after the request";

    // A refusal shows the service's words and reloads nothing.
    service->fault(fake::Host::Api, "POST", "/dossier/mentions/self",
        fake::Fault { 200, R"({"status":"error","message":"You asked for one an hour ago."})" });
    // Called directly, past the menu, and awaited to its end, so the toast and the counts can be
    // read at once. The reply carries status 200: the refusal lies in the body's "error", so the
    // page has to read the body and not just the code.
    testsupport::await(page->compileSelfDossier("1d"));
    ASSERT_EQ(notices.toasts.size(), 2);
    EXPECT_EQ(notices.toasts[1].title, "I couldn't start your dossier");
    EXPECT_EQ(notices.toasts[1].message, "You asked for one an hour ago.");
    // Still the two from before; a refused request changes nothing worth reloading.
    EXPECT_EQ(service->count(fake::Host::Api, "/reports/special"), 2);
    EXPECT_FALSE(page->isCompiling());
}

TEST_F(ReportsPagesTest, ASpecialReportOpensOnlyARouteTheAppKnows)
{
    QStringList asked;
    auto *page
        = open(new ReportsPage(context, reportrules::ReportsKind::socialMedia, setup([&asked](const QString &path) {
              asked.append(path);
              return path == QLatin1String("/audit/audit-1");
          })));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("specialCard:audit-3") != nullptr; }));
    EXPECT_FALSE(page->findChild<CleanButton *>("compileDossier")) << "only the mentions view compiles";
    tap(page->findChild<QWidget *>("specialCard:audit-3"));
    // The unknown route was asked about and refused, and the tap ends there without a push.
    EXPECT_TRUE(navigator.pushed.isEmpty());
    tap(page->findChild<QWidget *>("specialCard:audit-1"));
    EXPECT_EQ(navigator.pushed, QStringList { "/audit/audit-1" });
    // One question for each tap, in tap order. Drawing the cards asks nothing, or the list would
    // be longer.
    EXPECT_EQ(asked, (QStringList { "/audit/audit-3", "/audit/audit-1" }));
}

TEST_F(ReportsPagesTest, AReportShowsItsSectionsFooterAndTellsTheAssistant)
{
    auto *page = open(new ReportDetailPage(context, "rep-h-w1", setup()));
    ASSERT_TRUE(waitUntil([page] { return page->view()->record() != nullptr; }));
    // The keys come in the order of the rows, so a section that moved fails here as well as one
    // that is missing.
    EXPECT_EQ(page->view()->frame()->shownKeys(),
        (QStringList { "whatImSeeing", "whereYouStand", "whatMoved", "whoElseMoved", "whatIdDoNext", "footer" }));
    // Reckoned from the context's fixed clock, so the words stay true on whatever day the test is
    // run.
    EXPECT_EQ(page->findChild<ElegantLabel *>("generatedAt")->text(), "Generated 1 day ago");
    EXPECT_EQ(page->findChild<ElegantLabel *>("goalMetric")->text(), "Covers  ·  Target: 120 covers");
    EXPECT_EQ(
        page->findChild<ElegantLabel *>("movedCounters")->text(), "3 pending actions resolved  ·  5 tasks completed");
    EXPECT_TRUE(shows(page, "What I'd do next week"));
    bool vendor = false;
    // The page holds chips with other labels too, so the results are gathered over all of them and
    // one match is enough.
    for (ElegantToneChip *chip : page->findChildren<ElegantToneChip *>())
        vendor |= chip->label() == "Vendor";
    EXPECT_TRUE(vendor);

    tap(page->findChild<QWidget *>("goalRow:goal-covers"));
    tap(page->findChild<QWidget *>("noteRow:note-12"));
    tap(page->findChild<QWidget *>("mentionRow:conv-88"));
    // Three taps, three pushes in the same order: each kind of row leads to a route of its own,
    // built from the id in its key.
    EXPECT_EQ(navigator.pushed, (QStringList { "/goals/goal-covers", "/notes/note-12", "/conversation/conv-88" }));

    ASSERT_TRUE(waitUntil([this] { return holder.hasBuilder(); }));
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/reports/rep-h-w1");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "reports.detail");
    EXPECT_EQ(snapshot->targetEntityId, "rep-h-w1");
    EXPECT_EQ(snapshot->modules[0].title, "This report");
    // The snapshot's envelope carries the period as readable text, not as a pair of dates.
    EXPECT_EQ(snapshot->modules[0].envelope.value("periodLabel"), "Mar 20 - Mar 27");
}

TEST_F(ReportsPagesTest, AMissingReportOffersRetryAndAnUnreadableBodySaysSo)
{
    auto *missing = open(new ReportDetailPage(context, "no-such", setup()));
    ASSERT_TRUE(waitUntil([missing] { return missing->findChild<FriendlyErrorView *>() != nullptr; }));
    // serialize() is what the page would tell about itself, and without a record it gives nothing.
    EXPECT_EQ(missing->serialize(), std::nullopt) << "nothing to tell the assistant after a failure";
    const FriendlyErrorView *failed = missing->findChild<FriendlyErrorView *>();
    EXPECT_EQ(failed->error().title, "I couldn't load this report.");
    EXPECT_EQ(failed->error().message, "Try again in a moment, or check your connection.");
    EXPECT_EQ(failed->button()->text(), "Try again");
    delete missing;

    // Takes the place of the route installed in SetUp for the rest of the test. It echoes the id
    // asked for, leaves the title blank and sends a string where the report should be an object.
    service->route(fake::Host::Api, "GET", "/reports/:id", [](const fake::Request &request) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", request.params.value("id") }, { "title", "" }, { "kind", "goal" },
                    { "generatedAt", "2026-03-28T11:59:01Z" }, { "report", "not an object" } } } });
    });
    auto *page = open(new ReportDetailPage(context, "rep-x", setup()));
    ASSERT_TRUE(waitUntil([page] { return page->view()->record() != nullptr; }));
    // The record itself was readable, so the page does not fall back to the error view: one row
    // says the content is missing, and the footer still stands.
    EXPECT_EQ(page->view()->frame()->shownKeys(), (QStringList { "contentMissing", "footer" }));
    // 11:59:01 is 59 seconds before the clock's noon, still under a minute.
    EXPECT_EQ(page->findChild<ElegantLabel *>("generatedAt")->text(), "Generated just now");
    EXPECT_EQ(page->serialize()->value("kind"), "goal");

    // One that cannot be an id asks nothing.
    const int before = service->count(fake::Host::Api, "/reports/..");
    auto *dots = open(new ReportDetailPage(context, "..", setup()));
    // Gives a request that had been started the chance to go out before the count is read again.
    QCoreApplication::processEvents();
    // Idle, not failed: the load was never begun, so there is no error to show either.
    EXPECT_EQ(dots->view()->resource()->state(), ResourceState::Idle);
    EXPECT_EQ(service->count(fake::Host::Api, "/reports/.."), before);
}
