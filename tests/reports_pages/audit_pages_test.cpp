// The audit pages over loopback against the stand-in: the choices of a new
// audit and its start request, the new audit followed to its analysis by
// the 10-second poll, a poll that fails, and the PDF through the one opener.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "pages/reports/audit_detail_page.h"
#include "pages/reports/audit_page.h"
#include "recording_ui_seams.h"
#include "routes/reports_routes.h"
#include "routes/work_routes.h"
#include "services/auth/auth_service.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/select_chip.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "view_models/team_context_view_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Takes the place of the application's URL opener for as long as it lives, and keeps a list of the
// addresses instead of showing them.
class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { ExternalUrlOpener::install(this); }
    // Takes the opener out again, so the global seam does not point at a destroyed object in the
    // next test.
    ~RecordingOpener() override { ExternalUrlOpener::install(nullptr); }
    QList<QUrl> opened;

protected:
    // Returning true reports the address as opened, so the page goes on as after a real success.
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

// Holds the seams the audit pages use and one window that owns the pages. The pages are children
// of that window, so the order of the members decides the order in which all of it is destroyed.
class AuditPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // Runs first, because the routes below are installed on the service the base fixture
        // holds.
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        fake::installWorkRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
        ModalHost::instance().setWindow(&window);
    }

    ReportPagesSetup setup() { return { .client = &DioClient::instance(), .team = &team }; }

    // Puts a page into the test window, which then owns it and deletes it unless the test does so
    // earlier. There is no layout to size the page, and setParent hides a widget, so it is resized
    // and shown by hand.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // The audit page of leader-7's team, once its start button and the past
    // audits are drawn.
    AuditPage *openForLeader()
    {
        SessionTeamMembership leader;
        leader.leaderId = "leader-7";
        // Awaited before the page is made, so the page finds the team's leader in place from its
        // first read.
        testsupport::await(team.setCurrentTeam("leader-7", leader));
        auto *page = open(new AuditPage(context, setup()));
        // Two separate reads are waited for: the button comes with the competitors' answer, while
        // the past audits have their own state. An expectation is used because the fatal
        // assertions need a function that returns void.
        EXPECT_TRUE(waitUntil([page] {
            return page->findChild<CleanButton *>("generateAudit") != nullptr
                && page->reportsRead()->state() == ResourceState::Ready;
        }));
        return page;
    }

    // Clicks the middle of a widget and then deletes at once whatever the click replaced. Without
    // that, findChild could still return a widget of the old card. A null widget ends only this
    // function; the calling test goes on with the failure recorded.
    static void tap(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        // A tap on the audit's choices builds its card again; the old one goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The number of requests for exactly this audit's path. Reads of the list do not count.
    int reads(const QString &id) const { return service->count(fake::Host::Api, "/sm-audit/reports/" + id); }

    // Time stands still for the kit's timers until a test calls advance(), so polls happen when
    // the test says so.
    ManualKitTimers timers;
    ActiveScreenContext holder;
    TeamContextViewModel team { AuthService::instance() };
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    RecordingOpener opener;
    // The clock is fixed at noon on 28 March 2026, which makes the dates worked out from a chosen
    // period exact.
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance(),
        .navigator = &navigator,
        .notices = &notices,
        .clock = [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0)); },
        .screenContext = &holder };
    // Last: the pages go before the seams they use.
    QWidget window;
};

} // namespace

TEST_F(AuditPagesTest, AnAuditStartsWithTheChosenPeriodAndPeopleAndIsFollowedToItsAnalysis)
{
    AuditPage *page = openForLeader();
    // Clears away widgets that were replaced while the page was loading, before its contents are
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->shownKeys(),
        (QStringList { "intro", "hero:card", "audits:pastLabel", "audits:audit:audit-1", "audits:audit:audit-2",
            "audits:audit:audit-3", "audits:audit:audit-4" }));
    EXPECT_EQ(page->choices().selected, (QSet<QString> { "comp-harbour", "comp-corner" })) << "everyone at first";
    // Looks the button up on each call, since every tap builds the card again and a kept pointer
    // would be left hanging.
    auto selectAll = [page] { return page->findChild<TextActionButton *>("selectAllCompetitors")->text(); };
    EXPECT_EQ(selectAll(), "Deselect all");

    // One person on two platforms: either chip takes both out.
    tap(page->findChild<SelectChip *>("competitor:acct-hk-x"));
    // The choice is kept by person, not by account: leaving out one account takes the person's
    // other platform with it.
    EXPECT_FALSE(page->findChild<SelectChip *>("competitor:acct-hk-ig")->isSelected());
    // The label turns as soon as anyone is left out, not only when nobody is chosen.
    EXPECT_EQ(selectAll(), "Select all");
    tap(page->findChild<SelectChip *>("period:custom"));
    ASSERT_TRUE(page->findChild<QWidget *>("customStart")) << "custom opens the date fields";
    tap(page->findChild<SelectChip *>("period:7d"));
    EXPECT_FALSE(page->findChild<QWidget *>("customStart"));
    // Seven days back from the fixed clock: 28 March at noon gives 21 March at noon. Going back
    // from the custom period sets the start afresh.
    EXPECT_EQ(page->choices().start, QDateTime(QDate(2026, 3, 21), QTime(12, 0)));

    // Fetched only now, after the last tap on a chip, because each of those taps replaced the card
    // the button may sit in.
    auto *start = page->findChild<CleanButton *>("generateAudit");
    tap(start);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("auditCard:audit-5") != nullptr; }));
    const QList<fake::Request> posts = service->requests(fake::Host::Api, "/sm-audit");
    ASSERT_EQ(posts.size(), 1);
    // Both sides are compared as parsed objects, so the order of the keys does not matter. The
    // period goes out as plain days without the time, and comp-harbour is gone after the tap on
    // one of its accounts.
    EXPECT_EQ(posts[0].json().toObject(),
        QJsonDocument::fromJson(R"({"userIds":["leader-7"],"startDate":"2026-03-21","endDate":"2026-03-28",
            "includeCompetitors":true,"competitorUserIds":["comp-corner"]})")
            .object())
        << "the leader's audit, with only the people still chosen";
    ASSERT_FALSE(notices.toasts.isEmpty());
    EXPECT_EQ(notices.toasts.last().title, "Audit started");
    EXPECT_EQ(page->findChild<QWidget *>("auditCard:audit-5")->findChild<ElegantLabel *>("auditStatus")->text(),
        "Processing");
    // One person was left before the start. The reload brings a new competitors' answer, which
    // sets the choice back to both.
    EXPECT_EQ(page->choices().selected.size(), 2) << "a reload chooses everyone again";
    tap(page->findChild<QWidget *>("auditCard:audit-5"));
    EXPECT_EQ(navigator.pushed, QStringList { "/audit/audit-5" });

    // The detail page reads it, waits 10 s, reads it again and finds it done.
    auto *detail = open(new AuditDetailPage(context, "audit-5", setup()));
    ASSERT_TRUE(waitUntil([detail] { return detail->findChild<QWidget *>("auditProcessing") != nullptr; }));
    EXPECT_FALSE(detail->offersPdf());
    // One millisecond short of the interval there must still be a single read. The last
    // millisecond then sets off the second, which fixes the interval exactly.
    timers.advance(AuditDetailPage::kPollInterval - 1ms);
    EXPECT_EQ(reads("audit-5"), 1);
    timers.advance(1ms);
    ASSERT_TRUE(waitUntil([detail] { return detail->findChild<QWidget *>("auditTabs") != nullptr; }));
    EXPECT_EQ(reads("audit-5"), 2);
    // The PDF is offered only once the audit is finished; a few lines up, while it was processing,
    // it was not.
    EXPECT_TRUE(detail->offersPdf());
    EXPECT_EQ(auditrules::tabLabels(*detail->report()), (QStringList { "Overview", "You", "Harbour Bistro" }));
    EXPECT_EQ(detail->findChild<ElegantLabel *>("auditHeadline")->text(),
        "Your reels reach twice as far as Harbour Bistro's.");
    // A click on the competitor's tab shows that account's view.
    auto *tabs = detail->findChild<ElegantTabStrip *>("auditTabs");
    ASSERT_TRUE(tabs);
    // The tabs count from 0, so tab 2 is the third label, "Harbour Bistro".
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ASSERT_TRUE(waitUntil([detail] { return detail->tab() == 2; }));
    EXPECT_EQ(detail->findChild<ElegantTabStrip *>("auditTabs")->currentIndex(), 2);
    // The overview takes tab 0, so tab n shows the audited account at index n - 1: tab 2 goes with
    // auditedUserIds[1].
    EXPECT_TRUE(
        detail->frame()->shownKeys().contains(QStringLiteral("tab:user:") + detail->report()->auditedUserIds.value(1)));
    // Two more intervals would bring two more reads if the page were still polling, so the count
    // staying at 2 shows that it stopped.
    timers.advance(AuditDetailPage::kPollInterval * 2);
    EXPECT_EQ(reads("audit-5"), 2) << "a finished audit is not read again";

    // Only the first audit has a PDF in the stand-in.
    testsupport::await(detail->downloadPdf());
    EXPECT_EQ(notices.toasts.last().title, "PDF not available");
    EXPECT_TRUE(opener.opened.isEmpty());
    auto *finished = open(new AuditDetailPage(context, "audit-1", setup()));
    ASSERT_TRUE(waitUntil([finished] { return finished->report() != nullptr; }));
    // Audit-1 has one, and its address goes through the opener exactly once.
    testsupport::await(finished->downloadPdf());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].host(), "files.example.test");
}

// Each read stands for its own section: a failed read of the audits says so
// in the list's place under the choices, never "No audits yet"; a failed read
// of the competitors says so in the choices' place (no audit of nobody) over
// the list. A click on the section's Retry reads that section alone, and F5
// reads both again while the rows stay, choosing every competitor again.
// While an audit is read its page holds a heading bar over two cards of
// four bars; the audit comes in their stead.
TEST_F(AuditPagesTest, AnAuditBeingReadHoldsAHeadingAndTwoPlaceholderCards)
{
    // Holding the reply keeps the page in its loading state for as long as the test needs to look
    // at it.
    fake::Fault held;
    held.hold = true;
    service->fault(fake::Host::Api, "GET", "/sm-audit/reports/:id", held);
    auto *detail = open(new AuditDetailPage(context, "audit-1", setup()));
    // Makes sure the request has reached the service and is waiting there, so the page really is
    // in the middle of its read.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    QList<qsizetype> bars;
    for (SkeletonColumn *column : detail->findChildren<SkeletonColumn *>())
        if (column->isVisibleTo(detail))
            bars.append(column->bars().size());
    // One bar for the heading, then two cards of four bars each.
    EXPECT_EQ(bars, (QList<qsizetype> { 1, 4, 4 }));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([detail] { return detail->report() != nullptr; }));
}

TEST_F(AuditPagesTest, AFailedReadShowsItsSectionsWordsWithRetryWhileTheOtherStays)
{
    // One failing section per case. failedKey and title are what stands in its place, keptKey is a
    // row of the other section that must still appear, and otherPath is that section's read,
    // counted to show that Retry leaves it alone.
    struct Case
    {
        const char *name;
        QString path;
        fake::Fault fault;
        QString failedKey;
        QString title;
        QString keptKey;
        QString otherPath;
    };
    SessionTeamMembership leader;
    leader.leaderId = "leader-7";
    testsupport::await(team.setCurrentTeam("leader-7", leader));
    const QString audits = QStringLiteral("/sm-audit/reports");
    const QString competitors = QStringLiteral("/competitors");
    // The second case answers with HTTP 200 but refuses in the body, and it must look just like
    // the 500. Otherwise a refusal would pass for an empty history.
    const Case cases[] = {
        { "audits 500", audits, fake::Fault { .status = 500 }, "audits:state:error",
            "I had trouble loading your audits", "hero:card", competitors },
        { "audits refused", audits,
            fake::Fault { .status = 200, .body = R"({"status":"error","message":"Audits are paused"})" },
            "audits:state:error", "I had trouble loading your audits", "hero:card", competitors },
        { "competitors 500", competitors, fake::Fault { .status = 500 }, "hero:state:error",
            "I had trouble loading your competitors", "audits:audit:audit-1", audits },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counts further down are exact per round, so requests from earlier rounds must not
        // add to them.
        service->clearRequests();
        // Set before the page is made, because the page starts its reads by itself and the fault
        // has to meet the first one.
        service->fault(fake::Host::Api, "GET", c.path, c.fault);
        auto *page = open(new AuditPage(context, setup()));
        // Waits for the error and the kept row together, so both reads have been answered before
        // anything is counted.
        ASSERT_TRUE(waitUntil([page, &c] {
            const QStringList keys = page->shownKeys();
            return keys.contains(c.failedKey) && keys.contains(c.keptKey);
        })) << page->shownKeys().join(u',').toStdString();
        // An equality of two conditions: the start button must be there when the audits failed and
        // must be missing when the competitors failed.
        EXPECT_EQ(page->findChild<CleanButton *>("generateAudit") != nullptr, c.path == audits)
            << "the choices only over the competitors' answer";
        if (c.path == competitors) {
            // Called directly because there is no button to click in this state. The page itself
            // must refuse to start.
            testsupport::await(page->triggerAudit());
            EXPECT_TRUE(service->requests(fake::Host::Api, "/sm-audit").isEmpty()) << "no audit of nobody";
        }
        EXPECT_FALSE(page->shownKeys().contains("audits:state:empty")) << "a failed read is never an empty history";
        auto *error = page->findChild<FriendlyErrorView *>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->error().title, c.title);

        // The fault was for one request: Retry reads that section alone.
        ASSERT_TRUE(error->button());
        QTest::mouseClick(error->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([page] {
            const QStringList keys = page->shownKeys();
            return keys.contains("hero:card") && keys.contains("audits:audit:audit-1");
        })) << page->shownKeys().join(u',').toStdString();
        // The failed read and the one after Retry make 2, while the other section is still at its
        // first read.
        EXPECT_EQ(service->count(fake::Host::Api, c.path), 2);
        EXPECT_EQ(service->count(fake::Host::Api, c.otherPath), 1) << "the other section is not read again";
        EXPECT_EQ(page->choices().selected, (QSet<QString> { "comp-harbour", "comp-corner" }));

        // A competitor left out, then F5: both read again, the rows staying
        // until the answers, which choose everyone again.
        tap(page->findChild<SelectChip *>("competitor:acct-hk-x"));
        ASSERT_EQ(page->choices().selected.size(), 1);
        ASSERT_TRUE(page->pull());
        // The key has to reach the scroll area the pull control sits in, so that area gets the
        // focus first.
        auto *area = qobject_cast<QScrollArea *>(page->pull()->parent());
        ASSERT_TRUE(area);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
        // Looked at before waiting for the new answers. Rows that were cleared on refresh would be
        // missing here.
        EXPECT_TRUE(page->shownKeys().contains("hero:card") && page->shownKeys().contains("audits:audit:audit-1"))
            << "the rows stay while both read again";
        // Both reads and the pull control must have settled, or the counts and the choice below
        // could be taken too early.
        ASSERT_TRUE(waitUntil([page] {
            return !page->competitorsRead()->isRefreshing() && !page->reportsRead()->isRefreshing()
                && !page->pull()->isRefreshing();
        }));
        // F5 adds one read to each section: 2 becomes 3 for the one that failed, and 1 becomes 2
        // for the other.
        EXPECT_EQ(service->count(fake::Host::Api, c.path), 3);
        EXPECT_EQ(service->count(fake::Host::Api, c.otherPath), 2);
        EXPECT_EQ(page->choices().selected, (QSet<QString> { "comp-harbour", "comp-corner" }))
            << "every answer chooses everyone again";
        // The window would keep the page until the test ends. Deleting it here keeps its requests
        // and widgets out of the next round.
        delete page;
    }
}

TEST_F(AuditPagesTest, AFailedPollIsTheErrorWithRetryAndAMissingAuditIsNotFound)
{
    auto *detail = open(new AuditDetailPage(context, "audit-3", setup()));
    ASSERT_TRUE(waitUntil([detail] { return detail->findChild<QWidget *>("auditProcessing") != nullptr; }));
    // Set after the first read has succeeded, so it is the poll that fails, on a page that already
    // shows an audit.
    service->fault(fake::Host::Api, "GET", "/sm-audit/reports/audit-3", fake::Fault { .status = 500 });
    timers.advance(AuditDetailPage::kPollInterval);
    // The whole list of keys is compared, so the error must replace the processing card and not
    // stand beside it.
    ASSERT_TRUE(waitUntil([detail] { return detail->frame()->shownKeys() == QStringList { "state:error" }; }))
        << "a failed read is not a missing audit";
    EXPECT_FALSE(detail->findChild<CleanButton *>("auditGoBack"));
    timers.advance(AuditDetailPage::kPollInterval * 3);
    // The first read and the failed poll make 2. Three more intervals add nothing, because polling
    // stops until the user asks again.
    EXPECT_EQ(reads("audit-3"), 2) << "no polling over a failure";
    // With the read failed, the page has no audit to describe, even though it held one before the
    // poll.
    EXPECT_EQ(detail->serialize(), std::nullopt);
    // Retry reads it again and polls again while it is processing.
    detail->resource()->retry();
    ASSERT_TRUE(waitUntil([detail] { return detail->resource()->state() == ResourceState::Ready; }));
    EXPECT_EQ(reads("audit-3"), 3);
    // Removes widgets replaced during the reload, so the processing card found next is one the
    // page still shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail->findChild<QWidget *>("auditProcessing"));
    EXPECT_TRUE(detail->resource()->isPolling()) << "polling again while it is processing";

    // The service knows no such audit.
    auto *missing = open(new AuditDetailPage(context, "audit-99", setup()));
    // This button belongs to the missing audit alone. The failed poll above was checked not to
    // have it.
    ASSERT_TRUE(waitUntil([missing] { return missing->findChild<CleanButton *>("auditGoBack") != nullptr; }));
    bool said = false;
    for (ElegantLabel *label : missing->findChildren<ElegantLabel *>())
        said |= label->text() == "Report not found";
    EXPECT_TRUE(said);
    tap(missing->findChild<CleanButton *>("auditGoBack"));
    // Going back sets the location and is not pushed, so it is recorded in a different list from
    // the tap on a card.
    EXPECT_EQ(navigator.locations, QStringList { "/audit" });

    // This read succeeds, and it is the audit itself that failed. So the page shows the audit's
    // own reason with no read error, and still has an audit to serialize.
    auto *failed = open(new AuditDetailPage(context, "audit-2", setup()));
    ASSERT_TRUE(waitUntil([failed] { return failed->findChild<QWidget *>("auditFailed") != nullptr; }));
    said = false;
    for (ElegantLabel *label : failed->findChildren<ElegantLabel *>())
        said |= label->text() == "The Facebook page could not be read.";
    EXPECT_TRUE(said) << "the service's reason under \"Audit Failed\"";
    EXPECT_EQ(failed->serialize()->value("status"), "FAILED");
}

// The assistant is told which audit is on screen once one is held, in the
// audit's own words; a missing audit tells it nothing.
TEST_F(AuditPagesTest, TheAssistantIsToldWhichAuditIsOnScreen)
{
    // A status of nullopt marks an audit the service does not know, for which no snapshot is
    // expected.
    const struct
    {
        const char *id;
        std::optional<QString> status;
    } cases[] = { { "audit-1", QStringLiteral("COMPLETED") }, { "audit-3", QStringLiteral("PENDING") },
        { "audit-99", std::nullopt } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        auto *page = open(new AuditDetailPage(context, c.id, setup()));
        ASSERT_TRUE(waitUntil([page] {
            // Audit-99 ends as Empty and never as Ready, so waiting for Ready alone would run out
            // of time in the last round.
            const ResourceState state = page->resource()->state();
            return state == ResourceState::Ready || state == ResourceState::Empty;
        }));
        // The page registers its builder in every round, the missing audit included. In that round
        // it is the builder's answer that is empty, not the registration that is absent.
        ASSERT_TRUE(waitUntil([this] { return holder.hasBuilder(); }));
        // The snapshot is asked for by the route of this very audit, as the page would be reached
        // in the application.
        const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute(QStringLiteral("/audit/") + c.id);
        if (!c.status) {
            EXPECT_FALSE(snapshot) << "nothing while no audit is held";
        } else {
            ASSERT_TRUE(snapshot);
            EXPECT_EQ(snapshot->source, "audit.detail");
            EXPECT_EQ(snapshot->targetEntityId, QString::fromLatin1(c.id));
            ASSERT_EQ(snapshot->modules.size(), 1);
            const ScreenSnapshotModule &module = snapshot->modules[0];
            EXPECT_EQ(module.moduleId, "audit.detail");
            EXPECT_EQ(module.title, "This audit");
            EXPECT_EQ(module.itemCount, 1);
            EXPECT_EQ(module.summary, std::nullopt);
            EXPECT_EQ(module.envelope.value("id").toString(), QString::fromLatin1(c.id));
            EXPECT_EQ(module.envelope.value("status").toString(), *c.status);
            // Months and days are written without leading zeros, so 1 March 2026 reads "3/1/2026".
            EXPECT_EQ(module.envelope.value("dateRange").toString(), "3/1/2026 - 3/28/2026");
            EXPECT_EQ(module.envelope.value("platforms").toArray().size(), 2);
            EXPECT_TRUE(module.envelope.contains("userCount"));
            EXPECT_TRUE(module.envelope.contains("includeCompetitors"));
        }
        // The holder outlives the rounds, so the page goes before the next one opens and registers
        // its own builder.
        delete page;
    }
}

TEST_F(AuditPagesTest, AnAuditStartedAgainWhileTheFirstIsOnItsWaySendsOneRequest)
{
    AuditPage *page = openForLeader();
    // Started again while the stand-in holds the first start's answer.
    bool startedAgain = false;
    service->route(fake::Host::Api, "POST", "/sm-audit", [&](const fake::Request &) {
        if (!startedAgain) {
            startedAgain = true;
            detachTask(page->triggerAudit(), page, "starting an audit again");
        }
        return fake::Response::pass();
    });
    tap(page->findChild<CleanButton *>("generateAudit"));
    // The reload after the start is answered after anything the second
    // start sent.
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("auditCard:audit-5") != nullptr; }));
    // Shows that the second start was really tried. Without it, the single request below would
    // prove nothing.
    EXPECT_TRUE(startedAgain);
    EXPECT_EQ(service->requests(fake::Host::Api, "/sm-audit").size(), 1);
    // The second start ends quietly: one notice in all and no word about an audit already being on
    // its way.
    EXPECT_EQ(notices.titles(), QStringList { "Audit started" });
}

TEST_F(AuditPagesTest, ARefusedStartKeepsTheChoicesAndSaysWhy)
{
    // Opened without a team, which openForLeader() would have set. The choices still appear, since
    // they need only the competitors.
    auto *page = open(new AuditPage(context, setup()));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<CleanButton *>("generateAudit") != nullptr; }));
    // No leader and nobody signed in: there is no one to audit for.
    EXPECT_EQ(page->effectiveUserId(), std::nullopt);
    testsupport::await(page->triggerAudit());
    // With nobody to audit for, the start ends before any request. The single toast counted
    // further down shows that it also says nothing.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/sm-audit").isEmpty());

    SessionTeamMembership leader;
    leader.leaderId = "leader-7";
    // The page is already open, so this also checks that it takes up a leader who is set later.
    testsupport::await(team.setCurrentTeam("leader-7", leader));
    service->fault(fake::Host::Api, "POST", "/sm-audit",
        fake::Fault { 429, R"({"status":"error","message":"One audit at a time, please."})" });
    // Changed from its first value, so that the check after the refusal can tell a kept choice
    // from one that was reset.
    page->toggleInclude();
    testsupport::await(page->triggerAudit());
    ASSERT_EQ(notices.toasts.size(), 1);
    // The service's own message is the title of the notice, in place of a general one.
    EXPECT_EQ(notices.toasts[0].title, "One audit at a time, please.");
    EXPECT_FALSE(page->choices().includeCompetitors) << "the choices stay";
    // The mark that a start is under way must be lifted after a failure too, or the page could not
    // start an audit again.
    EXPECT_FALSE(page->isTriggering());
    // With competitors switched off, the key is left out of the body entirely and not sent as an
    // empty list.
    EXPECT_FALSE(service->requests(fake::Host::Api, "/sm-audit")[0].json().toObject().contains("competitorUserIds"));
}
