// The message template lists over loopback against the stand-in: what each
// channel asks for, the WhatsApp sync at most once in two minutes and on
// demand, local search and filter, a removal asked first, and a failed load
// that is never an empty list.
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "page_test_helpers.h"
#include "pages/templates/template_list_page.h"
#include "routes/message_template_routes.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/setup_list_page.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QTest>

using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

class TemplateListPageTest : public BroadcastPagesTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below use the service and context inherited from
        // it.
        BroadcastPagesTest::SetUp();
        fake::installMessageTemplateRoutes(*service);
        // The lambda reads now at each call, so moving now forward ages the last sync without any
        // real waiting.
        context.clock = [this] { return now; };
    }

    // Waits for the end of the load only. A failed load ends it too, and a sync started by opening
    // the page may still be running on return.
    TemplateListPage *open(templatelist::Kind kind)
    {
        auto *page = show(new TemplateListPage(context, kind));
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }

    // Compares the whole path, so reads of the list and posts to its sync path are counted apart.
    // The query is not looked at.
    int count(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const fake::Request &request : service->requests())
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

    // The dialog comes up from a running task, so the button is polled for. On a timeout
    // ASSERT_TRUE returns from here before found is used.
    static void answer(const char *button)
    {
        KitButtonBase *found = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<KitButtonBase *>(QLatin1String(button)) : nullptr;
            return found != nullptr;
        }));
        found->press();
    }

    QDateTime now { QDate(2026, 12, 18), QTime(7, 0), Qt::UTC };
};

} // namespace

TEST_F(TemplateListPageTest, EachChannelAsksForAllOfItsTemplates)
{
    const struct
    {
        templatelist::Kind kind;
        QString channel;
        QString vendor;
    } cases[] = {
        { templatelist::Kind::WhatsApp, "WHATSAPP", "meta" },
        { templatelist::Kind::Email, "EMAIL", "ses" },
        { templatelist::Kind::Sms, "SMS", "tyro" },
        { templatelist::Kind::Voice, "VOICE", "bolna" },
    };
    for (const auto &c : cases) {
        // Marks where this round starts in the log, so that a request from an earlier channel
        // cannot satisfy the check below.
        const qsizetype before = gets("/messaging/templates").size();
        TemplateListPage *page = open(c.kind);
        ASSERT_FALSE(page->templates().isEmpty()) << c.channel.toStdString();
        // A list the WhatsApp page's sync asked for may land among them.
        bool asked = false;
        // One request must carry all three values; a channel from one and a vendor from another
        // would not do.
        for (const fake::Request &request : gets("/messaging/templates").mid(before))
            asked |= request.query.queryItemValue("channel") == c.channel
                && request.query.queryItemValue("vendor") == c.vendor && request.query.queryItemValue("limit") == "all";
        EXPECT_TRUE(asked) << c.channel.toStdString();
        delete page;
    }
}

TEST_F(TemplateListPageTest, WhatsAppSyncsOnceInTwoMinutesAndCheckStatusSaysWhatChanged)
{
    // The page is gone before the next one opens, so the time of the last sync has to live outside
    // the page for the two minutes to hold.
    delete open(templatelist::Kind::WhatsApp);
    ASSERT_TRUE(waitUntil([this] { return count("POST", "/messaging/templates/sync") == 1; }));
    // One second short of the 120 that would allow another automatic sync.
    now = now.addSecs(119);
    TemplateListPage *again = open(templatelist::Kind::WhatsApp);
    // Lets work queued by opening the page run, so that an unwanted sync would have its chance to
    // show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(count("POST", "/messaging/templates/sync"), 1) << "within two minutes: no second sync";

    // Pressed at 119 seconds, inside the two minutes: a sync the user asks for is not held back by
    // the limit.
    again->findChild<TextActionButton *>("templatesCheckStatus")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("2 new, 1 updated from WhatsApp"); }));
    EXPECT_EQ(count("POST", "/messaging/templates/sync"), 2);
    delete again;

    // The manual sync counts as the last one; two minutes after it, again.
    now = now.addSecs(100);
    // The clock stands at 219 seconds, which is 219 after the automatic sync but only 100 after
    // the manual one. A page that remembered just the automatic sync would post a third time here.
    delete open(templatelist::Kind::WhatsApp);
    QCoreApplication::processEvents();
    EXPECT_EQ(count("POST", "/messaging/templates/sync"), 2);
    now = now.addSecs(120);
    // Now 339 seconds, 220 after the manual sync, so opening the page syncs by itself again.
    delete open(templatelist::Kind::WhatsApp);
    ASSERT_TRUE(waitUntil([this] { return count("POST", "/messaging/templates/sync") == 3; }));
}

// The first read and the automatic sync's read overlap. When the sync's
// (newer) list answers first, the first read's late answer still ends the
// placeholders and leaves the newer list on screen.
TEST_F(TemplateListPageTest, WhenTheSyncsListAnswersFirstItStaysAndTheLoadingEnds)
{
    // The id doubles as the name, and comparing ids is enough to tell the two lists apart.
    const auto whatsApp = [](const char *id) {
        return QJsonObject { { "id", id }, { "channel", "WHATSAPP" }, { "vendor", "meta" }, { "templateName", id },
            { "language", "en" }, { "status", "APPROVED" }, { "createdAt", "2026-03-01T10:00:00.000Z" },
            { "content", QJsonArray() } };
    };
    // The first read is answered with the list as it was; the reads after
    // the sync with the list WhatsApp gave back.
    int reads = 0;
    // Takes the place of the route from SetUp. It holds reads and whatsApp by reference, so both
    // must outlive the requests it answers.
    service->route(fake::Host::Api, "GET", "/messaging/templates", [&](const fake::Request &) {
        const QJsonArray items = ++reads == 1 ? QJsonArray { whatsApp("tpl-before-sync") }
                                              : QJsonArray { whatsApp("tpl-synced-1"), whatsApp("tpl-synced-2") };
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", items } } } });
    });
    // Holds back one reply, the first read's, and lets the next through. The handler itself still
    // runs on arrival: reads is already 1 when the sync's read comes, which therefore gets the
    // synced list.
    service->fault(fake::Host::Api, "GET", "/messaging/templates", fake::Fault { .hold = true });
    const auto ids = [](const QList<MessageTemplate> &templates) {
        QStringList out;
        for (const MessageTemplate &t : templates)
            out.append(t.id);
        return out;
    };
    const QStringList synced { "tpl-synced-1", "tpl-synced-2" };

    // Not open(): that waits for the loading to end, which here needs the answer still being held.
    auto *page = show(new TemplateListPage(context, templatelist::Kind::WhatsApp));
    ASSERT_TRUE(waitUntil([&] { return ids(page->templates()) == synced; })) << "the sync's list is shown";
    // Proves the order this test is about. Had the first read been answered already, the checks
    // after the release would show nothing.
    ASSERT_EQ(service->heldReplies(), 1) << "the first read is still unanswered";
    EXPECT_EQ(reads, 2);

    ASSERT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); })) << "the placeholders go";
    ASSERT_TRUE(waitUntil([&] { return page->list()->body() == SetupListPage::Body::List; }));
    // Checked only after the loading has ended, when the late answer has been dealt with and could
    // have done its harm.
    EXPECT_EQ(ids(page->templates()), synced) << "the older answer did not replace the newer list";
    delete page;
}

TEST_F(TemplateListPageTest, AFailedCheckStatusSaysSoAndAFailedLoadIsNeverAnEmptyList)
{
    // Only the first load fails: the WhatsApp list below loads, so its
    // "Check status" is on screen for the user to press.
    service->fault(fake::Host::Api, "GET", "/messaging/templates", fake::Fault { .status = 500 });
    // With times at -1 the fault outlasts one request. A single failure could be used up by the
    // automatic sync on opening, and the pressed one would then succeed.
    service->fault(fake::Host::Api, "POST", "/messaging/templates/sync", fake::Fault { .status = 500, .times = -1 });
    TemplateListPage *page = open(templatelist::Kind::Sms);
    EXPECT_EQ(page->list()->body(), SetupListPage::Body::Error);
    // The error card is a row of a lazily built list: it stands once the
    // list has laid itself out, an event or more after the state changed.
    EXPECT_TRUE(
        waitUntil([page] { return showsLabel(page, "I had trouble loading your SMS templates. Please try again."); }));
    // Comes after the wait for the error text, so the rows are laid out and the absence of the
    // empty-list text means something.
    EXPECT_FALSE(showsLabel(page, "No SMS templates yet"));

    TemplateListPage *whatsapp = open(templatelist::Kind::WhatsApp);
    whatsapp->findChild<TextActionButton *>("templatesCheckStatus")->press();
    ASSERT_TRUE(waitUntil([this] {
        return notices.titles().contains("Couldn't reach WhatsApp right now. Please try again in a moment.");
    }));
    // A failed sync has to clear this state as well as show its notice.
    EXPECT_FALSE(whatsapp->isSyncing());
}

TEST_F(TemplateListPageTest, SearchAndFilterRunOnWhatWasLoadedAndARemovalIsAskedFirst)
{
    TemplateListPage *page = open(templatelist::Kind::Sms);
    const int loads = count("GET", "/messaging/templates");
    // The spaces and capitals are ignored in the match, and shown() is right at once, without a
    // wait.
    page->search()->setText(QStringLiteral("  ORDER "));
    ASSERT_EQ(page->shown().size(), 1);
    EXPECT_EQ(page->shown().first().id, "tpl-confirm-sms");
    page->search()->setText(QStringLiteral("no such template"));
    EXPECT_TRUE(waitUntil([page] { return showsLabel(page, "Nothing matches your search."); }));
    // The search field must stay when nothing matches, or the user could not clear it.
    EXPECT_TRUE(page->list()->showsControls());
    // Search and filter apply together, so the old search has to go or no draft would be shown.
    page->search()->setText({});
    page->setStatusFilter(QStringLiteral("DRAFT"));
    ASSERT_EQ(page->shown().size(), 1);
    EXPECT_EQ(page->shown().first().id, "tpl-event-sms");
    EXPECT_EQ(count("GET", "/messaging/templates"), loads) << "nothing asked again";

    // A copy, since both removals below need the same template.
    const MessageTemplate draft = page->shown().first();
    // The removal waits for an answer to its dialog, so it runs detached while the test goes on to
    // press the button. Waiting for it here would never end.
    detachTask(page->remove(draft), page, "removing in a test");
    answer("dialogCancel");
    // Gives a DELETE sent in spite of the cancel time to arrive before they are counted.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_EQ(count("DELETE", "/messaging/templates/tpl-event-sms"), 0);

    detachTask(page->remove(draft), page, "removing in a test");
    answer("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Template removed."); }));
    EXPECT_EQ(count("DELETE", "/messaging/templates/tpl-event-sms"), 1);
    // The DRAFT filter is still set and matched one template, so removing it leaves nothing shown.
    EXPECT_TRUE(page->shown().isEmpty());

    // Set only now, as the successful removal above uses the same route.
    service->fault(fake::Host::Api, "DELETE", "/messaging/templates/:id", fake::Fault { .status = 500 });
    page->setStatusFilter(std::nullopt);
    const qsizetype before = page->templates().size();
    detachTask(page->remove(page->templates().first()), page, "removing in a test");
    answer("dialogConfirm");
    ASSERT_TRUE(waitUntil(
        [this] { return notices.titles().contains("I had trouble removing that template. Please try again."); }));
    // The row goes only when the service agrees; a refused removal leaves the list at its old
    // length.
    EXPECT_EQ(page->templates().size(), before);
}

TEST_F(TemplateListPageTest, NewTemplateOpensTheFormAndTheListLoadsAgainWhenItCloses)
{
    TemplateListPage *page = open(templatelist::Kind::Email);
    // Taken after the first load, so that the reload can be told from it: with 1 here, the test
    // waits for 2.
    const int loads = count("GET", "/messaging/templates");
    page->findChild<PrimaryButton *>("templatesCreate")->press();
    ASSERT_EQ(navigator.pushed.size(), 1);
    EXPECT_EQ(navigator.pushed.first(), "/configurations/email-templates/edit");
    // Plays the form closing with an empty result; the list loads again even then.
    navigator.popWith({});
    ASSERT_TRUE(waitUntil([&] { return count("GET", "/messaging/templates") == loads + 1; }));
}
