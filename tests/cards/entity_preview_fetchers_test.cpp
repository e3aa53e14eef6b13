/*
 * Checks the service-backed entity previews at three levels: single fetches against the fake
 * service, whole link cards that use those fetches, and the plain mapping from a JSON record to a
 * name and subtitle. The fixture puts the entity routes on the fake service and then installs the
 * fetchers, so its tests can fetch or build cards and afterwards count the requests that arrived.
 * The last test needs no fixture, because previewFor takes the record and today's date as
 * arguments.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "message_capture.h"
#include "routes/entity_routes.h"
#include "widgets/chat/cards/entity_preview_fetchers.h"
#include "widgets/chat/cards/link_cards.h"

#include <QApplication>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class EntityFetchersTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next line already dereferences service.
        FakeServiceTest::SetUp();
        fake::installEntityRoutes(*service);
        entity_previews::installServiceFetchers();
    }
    void TearDown() override { FakeServiceTest::TearDown(); }
};

} // namespace

// Each fetched kind reads its own record from the service's host.
TEST_F(EntityFetchersTest, EachKindReadsItsRecordOverLoopback)
{
    struct Case
    {
        LinkKind kind;
        QString path;
        QString name;
        QString subtitle;
    };
    const Case cases[] = {
        { LinkKind::Task, "/tasks/demo", "Ship the spring menu", "Working on it - due 5 Mar" },
        { LinkKind::Goal, "/goals/demo", "Grow weekday covers", "On pace - by 30 Jun" },
        { LinkKind::Decision, "/decisions/demo", "Reorder produce when stock runs low", "Active - triggered 3 times" },
        { LinkKind::Note, "/notes/demo", "Playbook",
            QString::fromUtf8("Playbook · Greet regulars by name and offer the usual.") },
        { LinkKind::Strategy, "/strategies/demo", "Lunch rush plan", "Running" },
        { LinkKind::Report, "/reports/demo", "Harbour Street", "Harbour Street - Weekly" },
        { LinkKind::Contact, "/contacts/demo", "Mira Okafor", "Buyer at Fresh Fields Co-op" },
        { LinkKind::TeamMember, "/teams/members/demo", "sam@example.test", "sam@example.test" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<EntityPreview> preview = testsupport::await(entity_previews::fetch(c.kind, "demo"));
        // An ASSERT, because the next two lines dereference the optional. It ends the whole test,
        // so the kinds after a failed one are not tried.
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->name, c.name);
        EXPECT_EQ(preview->subtitle, c.subtitle);
        // Each path stands once in the table, so a count of one shows both that the fetch used
        // this path and that it was not repeated.
        EXPECT_EQ(service->count(fake::Host::Api, c.path), 1);
    }
    // The strategy request also names related lists to expand. Reading the value fully decoded
    // makes the check independent of whether the commas were percent-encoded.
    const QList<fake::Request> strategy = service->requests(fake::Host::Api, "/strategies/demo");
    EXPECT_EQ(strategy.first().query.queryItemValue("expand", QUrl::FullyDecoded), "goals,subjects,playbooks");
}

// An id from a link is one path segment; one that cannot be is never sent,
// and a kind without a service is not fetched.
TEST_F(EntityFetchersTest, IdsGoIntoThePathEncodedOrNotAtAll)
{
    // Left raw, the slash would add a segment and the question mark and hash would start a query
    // and a fragment. Encoded, the id stays one segment: the request is sent and counted, yet the
    // fetch yields nothing.
    EXPECT_FALSE(testsupport::await(entity_previews::fetch(LinkKind::Task, "a/b?c#d")));
    EXPECT_EQ(service->count(fake::Host::Api, "/tasks/a%2Fb%3Fc%23d"), 1);
    // Empty and blank ids name nothing, and "." and ".." are path navigation: /contacts/.. would
    // point above the contacts. recordPath gives no path for them, and fetch still completes, with
    // an empty result.
    for (const QString id : { "", " ", ".", ".." }) {
        EXPECT_FALSE(entity_previews::recordPath(LinkKind::Contact, id)) << id.toStdString();
        EXPECT_FALSE(testsupport::await(entity_previews::fetch(LinkKind::TeamMember, id)));
    }
    for (LinkKind kind :
        { LinkKind::Subject, LinkKind::InputStream, LinkKind::Playbook, LinkKind::CalendarEvent, LinkKind::Broadcast })
        EXPECT_FALSE(EntityPreviewSource::instance().canFetch(kind));
    // Counted over all hosts and paths. The one request is the encoded task id above, so the four
    // refused ids and the canFetch calls sent nothing.
    EXPECT_EQ(service->requests().size(), 1);
}

// Fifty cards for one record cost one request; a failing fetch logs and
// leaves the card on its plain link.
TEST_F(EntityFetchersTest, CardsShareTheFetchAndFallBackOnFailure)
{
    // The route must exist before the failing card is built, because the card starts its fetch
    // without being told to.
    service->route(
        fake::Host::Api, "GET", "/goals/boom", [](const fake::Request &) { return fake::Response::empty(500); });
    testsupport::MessageCapture capture;
    std::vector<std::unique_ptr<EntityLinkCard>> cards;
    cards.reserve(50);
    for (int i = 0; i < 50; ++i)
        cards.push_back(std::make_unique<EntityLinkCard>(LinkKind::Task, "demo", "/tasks/demo", "Task"));
    EntityLinkCard failing(LinkKind::Goal, "boom", "/goals/boom", "Growth");
    EntityLinkCard missing(LinkKind::Contact, "nobody", "/contacts/nobody", "Someone");
    // Waits only until the cards have left Loading, whatever they became, so a wrong outcome shows
    // up in the look checks below and not as a timeout.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return cards.back()->look() != EntityLinkCard::Look::Loading && failing.look() != EntityLinkCard::Look::Loading
            && missing.look() != EntityLinkCard::Look::Loading;
    }));
    EXPECT_EQ(service->count(fake::Host::Api, "/tasks/demo"), 1);
    EXPECT_EQ(cards.front()->look(), EntityLinkCard::Look::Loaded);
    // The name comes from the fetched record; the label given to the constructor was "Task".
    EXPECT_EQ(cards.front()->shownName(), "Ship the spring menu");
    EXPECT_EQ(failing.look(), EntityLinkCard::Look::Failed);
    // A contact without a record ends in the same look as a server error.
    EXPECT_EQ(missing.look(), EntityLinkCard::Look::Failed);
    // Only the start of the message is compared, so the error text after the colon may vary.
    EXPECT_TRUE(capture.anyStartsWith("[EntityLinkCard] fetch goal boom failed:"));
}

TEST(EntityPreviewWords, RecordsReadAsTheCardShowsThem)
{
    // A fixed date keeps the year rule testable: 2027-03-05 falls outside 2026 and is shown with
    // its year, while 2026-02-01 reads "1 Feb".
    const QDate today(2026, 6, 1);
    struct Case
    {
        const char *name;
        LinkKind kind;
        QJsonObject record;
        QString shownName;
        QString subtitle;
    };
    // Many rows pin a fallback: a task without a status reads Pending, and an empty email is
    // passed over for the phone number. The note's time, 23:30 at -05:00, is already 2 Feb in UTC,
    // so the expected "1 Feb" is the date as written in the record.
    const Case cases[] = {
        { "task without a status", LinkKind::Task, { { "title", "Call" } }, "Call", "Pending" },
        { "task due another year", LinkKind::Task,
            { { "title", "T" }, { "status", "ON_HOLD" }, { "dueDate", "2027-03-05" } }, "T",
            "On_hold - due 5 Mar 2027" },
        { "goal off pace", LinkKind::Goal, { { "name", "G" }, { "status", "OFF_PACE" } }, "G", "Off pace" },
        { "decision never triggered", LinkKind::Decision, { { "description", "" }, { "status", "PAUSED" } }, "",
            "Paused" },
        { "note without a line", LinkKind::Note,
            { { "title", "" }, { "content", " \n " }, { "updatedAt", "2026-02-01T23:30:00-05:00" } }, "Note",
            "Updated 1 Feb" },
        { "report with its own period", LinkKind::Report, { { "title", "Q2" }, { "periodLabel", "Spring" } }, "Q2",
            "Spring" },
        { "report of nothing", LinkKind::Report, QJsonObject {}, "Report", "Report" },
        { "strategy replaced", LinkKind::Strategy, { { "name", "S" }, { "status", "superseded" } }, "S", "Replaced" },
        { "contact by phone", LinkKind::Contact, { { "name", "C" }, { "email", "" }, { "phone", "555" } }, "C", "555" },
        { "contact without details", LinkKind::Contact, { { "name", "C" } }, "C", "Contact" },
        { "contact at an organisation", LinkKind::Contact, { { "name", "C" }, { "organization", "Acme" } }, "C",
            "Acme" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EntityPreview> preview = entity_previews::previewFor(c.kind, c.record, today);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->name, c.shownName);
        EXPECT_EQ(preview->subtitle, c.subtitle);
    }
    // A role alone does not identify a team member, so there is no preview at all, unlike the
    // empty report above, which still reads "Report".
    EXPECT_FALSE(entity_previews::previewFor(LinkKind::TeamMember, { { "role", "Chef" } }, today));
}
