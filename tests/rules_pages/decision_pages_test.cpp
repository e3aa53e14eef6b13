// The standing rules list and one rule's page against the stand-in: the
// list asks for pages of 25 by status and searches what it loaded, removes a
// response asked first and renumbered, and puts it back when the service
// refuses; a rule that did not load offers Retry; the rule's page pauses,
// activates, deletes and keeps its response options in order.
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decision_edit_page.h"
#include "pages/rules/decisions_page.h"
#include "rules_pages_fixture.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// The helpers below check their waits with EXPECT, since googletest's ASSERT macros need a
// function that returns void and these return a page. After a timeout the test therefore goes on
// with a page that has not loaded, and the first failure reported is the one to read.
class DecisionPagesTest : public RulesPagesTest
{
protected:
    // The count of nine is tied to the rules the fake service holds by default. A test that routes
    // its own answer for the list has to open the page itself and wait for its own count, or this
    // wait runs out.
    DecisionsPage *openList()
    {
        auto *page = open(new DecisionsPage(context));
        EXPECT_TRUE(waitUntil([page] { return page->items().size() == 9; }));
        return page;
    }
    // The decision is null until the rule has loaded, and the tests dereference it straight after
    // this call, so the wait is what makes that possible.
    DecisionDetailPage *openRule(const QString &id)
    {
        auto *page = open(new DecisionDetailPage(context, id));
        EXPECT_TRUE(waitUntil([page] { return page->decision() != nullptr; }));
        return page;
    }
    // Rows are found by object name, "rule:" followed by the rule's id, so the lookup does not
    // depend on the order of the list.
    static ElegantAccordion *accordion(QWidget *page, const QString &id)
    {
        return shown<ElegantAccordion>(page, QStringLiteral("rule:") + id);
    }
    // A body that is no object, or has no "actions", gives an empty array here instead of an
    // error. That is why callers check the size, or compare the whole order, before they trust
    // single entries.
    static QJsonArray sentActions(const fake::Request &request)
    {
        return request.json().toObject().value("actions").toArray();
    }
};

} // namespace

TEST_F(DecisionPagesTest, TheListAsksForPagesOf25ByStatusAndSearchesOnlyWhatItShows)
{
    DecisionsPage *page = openList();
    // Opening the list has already waited for the rows, so the request is recorded by now and
    // first() has something to return.
    const fake::Request first = sent("GET", "/decisions").first();
    EXPECT_EQ(first.query.queryItemValue("page"), "1");
    EXPECT_EQ(first.query.queryItemValue("limit"), "25");
    // With no filter chosen the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(first.query.hasQueryItem("status"));

    // Every rule that is not active reads as paused; a rule that never fired has no chip.
    for (const char *id : { "rule-weather", "rule-press", "rule-staff" })
        EXPECT_TRUE(accordion(page, id)->findChild<QWidget *>("pausedSuffix")) << id;
    // An active rule is the counter-check: without it, a suffix drawn on all the rows would pass
    // the loop above.
    EXPECT_FALSE(accordion(page, "rule-price")->findChild<QWidget *>("pausedSuffix"));
    EXPECT_FALSE(accordion(page, "rule-weather")->findChild<ElegantToneChip *>("firedChip"));
    EXPECT_EQ(accordion(page, "rule-invoice")->findChild<ElegantToneChip *>("firedChip")->label(), "1 fired");
    // A filter-out rule has no importance; the others show theirs.
    EXPECT_FALSE(accordion(page, "rule-spam")->findChild<ElegantLabel *>("fact:IMPORTANCE"));
    EXPECT_EQ(accordion(page, "rule-spam")->findChild<ElegantLabel *>("fact:WHAT I'LL DO")->text(),
        "Filter these out quietly");
    EXPECT_EQ(accordion(page, "rule-review")->findChild<ElegantLabel *>("fact:IMPORTANCE")->text(), "Critical");
    EXPECT_EQ(accordion(page, "rule-vip")->findChild<ElegantLabel *>("fact:SOURCE")->text(),
        "Inbox messages from important people");

    // The assistant is told every loaded rule.
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/decisions"));
    // The snapshot is optional and is dereferenced below, so the test has to stop here if the page
    // registered none for this route.
    ASSERT_TRUE(told);
    EXPECT_EQ(told->source, "decisions.list");
    EXPECT_EQ(told->modules.first().itemCount, 9);
    // Archived rules are counted as paused here. The three are rule-weather, rule-press and
    // rule-staff, yet the PAUSED filter further down brings back a single rule; 9 loaded less 3
    // not active leaves 6.
    EXPECT_EQ(told->modules.first().summary, "6 active, 3 paused");

    // A search of blanks shows everything; the condition is searched without regard to case.
    QLineEdit *search = page->searchField()->lineEdit();
    QTest::keyClicks(search, "   ");
    // Each change to the search text is followed by an advance of the fixture's timers by zero,
    // which lets work due at once run before the rows are read.
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page).size(), 9);
    // The three blanks typed before are still in the field, so the text is now "   PRICE". That it
    // finds the rule shows that blanks around the search text do not count.
    QTest::keyClicks(search, "PRICE");
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page), QStringList { "rule-price" });
    // This goes over all the list requests recorded so far, so a search parameter sent at any
    // moment up to here would be caught.
    for (const fake::Request &r : sent("GET", "/decisions"))
        EXPECT_FALSE(r.query.hasQueryItem("search")) << "the search never reaches the service";
    search->clear();
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page).size(), 9);

    // A filter asks the service; one with no rules offers all rules again.
    auto *chips = page->findChild<ElegantSegmentedControlBase *>();
    // The signal is emitted directly, without a mouse click. The index picks the status: 2 asks
    // for PAUSED and 3, further down, for ARCHIVED.
    emit chips->segmentTapped(2);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    EXPECT_EQ(sent("GET", "/decisions").last().query.queryItemValue("status"), "PAUSED");
    // From here on the list is empty whatever status is asked for, so this route must be set after
    // the PAUSED check, which needs the default rules.
    service->route(fake::Host::Api, "GET", "/decisions", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", QJsonArray {} }, { "pagination", QJsonObject { { "hasNext", false } } } } } });
    });
    emit chips->segmentTapped(3);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<KitButtonBase *>("showAllRules") != nullptr; }));
    EXPECT_EQ(sent("GET", "/decisions").last().query.queryItemValue("status"), "ARCHIVED");
}

TEST_F(DecisionPagesTest, TheSearchReadsEveryLoadedPageAndAsksForNothing)
{
    // Two pages: 25 rules, then two more, one of them about prices.
    service->route(fake::Host::Api, "GET", "/decisions", [](const fake::Request &r) {
        // A request without a page number, or with one other than 2, is answered with the first
        // page.
        const bool second = r.query.queryItemValue("page") == "2";
        QJsonArray items;
        // The lambda appends to the array it captured by reference, so it must run before the
        // array is put into the answer below.
        const auto rule = [&items](const QString &id, const QString &condition) {
            items.append(QJsonObject { { "id", id }, { "condition", condition }, { "status", "ACTIVE" },
                { "boundTo", QJsonArray {} }, { "actions", QJsonArray {} } });
        };
        if (second) {
            rule("late-price", "A supplier raises a price");
            rule("late-storm", "A storm warning is issued");
        } else {
            for (int i = 1; i <= 25; ++i)
                rule(QStringLiteral("early-%1").arg(i), QStringLiteral("Weekly check %1").arg(i));
        }
        // hasNext is true for the first page and false for the second, which is what ends the
        // paging: 25 and 2 rules make the total of 27.
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", items },
                    { "pagination",
                        QJsonObject { { "page", second ? 2 : 1 }, { "limit", 25 }, { "total", 27 }, { "totalPages", 2 },
                            { "hasNext", !second }, { "hasPrevious", second } } } } } });
    });
    // Opened without openList(), which would wait for nine rules and never see them here.
    auto *page = open(new DecisionsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 25; }));

    // A search that leaves too few rows to fill the page loads no further page by itself.
    QLineEdit *search = page->searchField()->lineEdit();
    // This text picks out one rule: "Weekly check 7" contains it, while "Weekly check 17" contains
    // "check 17" and so does not match.
    QTest::keyClicks(search, "check 7");
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page), QStringList { "early-7" });
    EXPECT_FALSE(page->resource()->isLoadingMore());
    search->clear();
    timers.advance(0ms);
    // The full list has to be back before the scrolling below, because a single matching row would
    // leave nothing to scroll.
    ASSERT_EQ(shownRowIds(page).size(), 25);

    // The user scrolls the second page in; a search then finds the rule that came with it.
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    // Once the 25 rows are laid out again, the scroll range holds them.
    ASSERT_TRUE(waitUntil([area] { return area->verticalScrollBar()->maximum() > 0; }));
    // Moving the bar to its end is what asks for the second page. While the maximum is still 0
    // this would change no value and send no signal, hence the wait before it.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 27; }));
    // Counted once the second page is in, so that the comparison at the end of the test covers
    // just the searches that follow.
    const qsizetype asked = sent("GET", "/decisions").size();
    QTest::keyClicks(search, "PRICE");
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page), QStringList { "late-price" });
    // The assistant is still told every loaded rule, not only the matches.
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/decisions"));
    ASSERT_TRUE(told);
    // One row is on show at this point, so 27 can only come from the loaded rules and not from the
    // matches.
    EXPECT_EQ(told->modules.first().itemCount, 27);

    search->clear();
    QTest::keyClicks(search, "nothing like this");
    timers.advance(0ms);
    EXPECT_TRUE(shownRowIds(page).isEmpty());
    EXPECT_TRUE(hasText(page, "Nothing matches your search."));

    // Cleared, the same 27 rows are back without a fetch.
    search->clear();
    timers.advance(0ms);
    EXPECT_EQ(shownRowIds(page).size(), 27);
    // The message has to go with the search that caused it; the row count alone would not show one
    // left standing over the list.
    EXPECT_FALSE(hasText(page, "Nothing matches your search."));
    EXPECT_EQ(sent("GET", "/decisions").size(), asked) << "typing never asks the service";
}

TEST_F(DecisionPagesTest, RemovingAResponseAsksThenSendsTheRestRenumberedAndAFailurePutsItBack)
{
    DecisionsPage *page = openList();
    // Both rows are opened first, because the response menus looked for below count only when they
    // are visible inside the page.
    QTest::mouseClick(accordion(page, "rule-catering")->headerArea(), Qt::LeftButton);
    QTest::mouseClick(accordion(page, "rule-vip")->headerArea(), Qt::LeftButton);
    // The buttons are looked up afresh on each call, since a removal changes how many there are
    // and a kept pointer could outlive its button. isVisibleTo() asks about visibility relative to
    // the page, so a menu in a closed row is left out.
    const auto menus = [page] {
        QList<KitButtonBase *> found;
        for (auto *button : accordion(page, "rule-catering")->findChildren<KitButtonBase *>("responseMenu"))
            if (button->isVisibleTo(page))
                found.append(button);
        return found;
    };
    ASSERT_EQ(menus().size(), 3);

    // Dismissing the question sends nothing.
    QTest::mouseClick(menus().first(), Qt::LeftButton);
    // pickFromMenu() returns the labels the menu offered as well as choosing one, so this line
    // checks the whole menu in passing.
    EXPECT_EQ(pickFromMenu("Remove"), (QStringList { "Edit", "Remove" }));
    clickModal("dialogCancel");
    // Lets anything the closing dialog has queued run first; otherwise a request sent a moment
    // late would slip past the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent("PUT", "/decisions/rule-catering").isEmpty());

    QTest::mouseClick(menus().first(), Qt::LeftButton);
    pickFromMenu("Remove");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Response removed"); }));
    // The cancelled attempt sent nothing, so the first PUT on record is the confirmed one.
    const QJsonArray body = sentActions(sent("PUT", "/decisions/rule-catering").first());
    ASSERT_EQ(body.size(), 2);
    // The first of three responses was removed, so resp-cater-2 moves from place 1 to 0 and
    // resp-cater-3 from 2 to 1. The whole object is compared, so a missing or an extra key fails
    // too.
    EXPECT_EQ(body.at(0).toObject(),
        (QJsonObject { { "id", "resp-cater-2" }, { "prose", "book a tasting slot on Thursday" },
            { "relevanceScore", 6 }, { "sortOrder", 0 } }));
    EXPECT_EQ(body.at(1).toObject().value("id"), "resp-cater-3");
    EXPECT_EQ(body.at(1).toObject().value("sortOrder"), 1);
    EXPECT_EQ(menus().size(), 2);

    // The service refuses: the response is shown again.
    service->fault(fake::Host::Api, "PUT", "/decisions/rule-catering", fake::Fault { 500 });
    QTest::mouseClick(menus().first(), Qt::LeftButton);
    pickFromMenu("Remove");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Couldn't remove"); }));
    EXPECT_EQ(menus().size(), 2);
    // Index 8 is rule-catering, the last of the nine default rules. The page's own data is checked
    // next to the menu count, since a row could look right over data that was not put back.
    EXPECT_EQ(page->items().at(8).actions.first().id, "resp-cater-2");

    // The only response of a rule removed: it has none to show.
    QTest::mouseClick(shown<KitButtonBase>(accordion(page, "rule-vip"), "responseMenu"), Qt::LeftButton);
    pickFromMenu("Remove");
    clickModal("dialogConfirm");
    // The row stays and shows its empty state; removing the last response does not remove the
    // rule.
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(accordion(page, "rule-vip"), "noResponses") != nullptr; }));
}

TEST_F(DecisionPagesTest, OneMalformedRuleIsLeftOutAndAMemberWhoMayNotManageOnlyReads)
{
    service->route(fake::Host::Api, "GET", "/decisions", [](const fake::Request &) {
        QJsonObject good { { "id", "ok" }, { "condition", "Good rule" }, { "action", "Tell me" },
            { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", "2026-03-01T10:00:00Z" },
            { "actions", QJsonArray { QJsonObject { { "id", "a" }, { "prose", "reply" } } } } };
        // The bad rule is a copy that differs in its id and in a condition that is a number
        // instead of a string, so the wrong type is the reason it is dropped.
        QJsonObject bad = good;
        bad.insert("id", "bad");
        bad.insert("condition", 42);
        // The bad rule comes first, so a reader that gave up at the first error would lose the
        // good one as well and the wait below would run out.
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", QJsonArray { bad, good } },
                    { "pagination", QJsonObject { { "hasNext", false } } } } } });
    });
    // All permissions but one are granted, so whatever is absent below is absent for want of that
    // one. It is set before the page is opened.
    access.allows = [](const QString &permission) { return permission != "mandates_management"; };
    auto *page = open(new DecisionsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    EXPECT_EQ(page->items().first().id, "ok");
    EXPECT_TRUE(
        page->frame()->findChildren<QAction *>().isEmpty() || page->findChild<QAction *>("addRuleAction") == nullptr);
    EXPECT_FALSE(page->findChild<KitButtonBase *>("editRule"));
    EXPECT_FALSE(page->findChild<KitButtonBase *>("responseMenu"));
    // Opening a rule is reading, so this button has to stay when the editing controls are gone.
    EXPECT_TRUE(page->findChild<KitButtonBase *>("openRule"));
    EXPECT_TRUE(page->searchField());
}

TEST_F(DecisionPagesTest, ARuleThatDidNotLoadOffersRetryAndNoActions)
{
    // The fault is spent on one request: the retry below goes to the same path and loads with
    // nothing reset in between.
    service->fault(fake::Host::Api, "GET", "/decisions/rule-price", fake::Fault { 500 });
    auto *page = open(new DecisionDetailPage(context, "rule-price"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_FALSE(page->decision());
    // Both an absent action and a hidden one pass. The order of the two halves matters, as the
    // second dereferences what it finds and is reached only when the first has found an action.
    EXPECT_TRUE(page->view()->frame()->findChildren<QAction *>("editDecisionAction").isEmpty()
        || !page->view()->frame()->findChild<QAction *>("editDecisionAction")->isVisible());
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->decision() != nullptr; }));
    EXPECT_EQ(labelNamed(page, "condition")->text(), "A competitor lowers a set menu price below ours");
}

TEST_F(DecisionPagesTest, TheRulePausesActivatesAndDeletes)
{
    DecisionDetailPage *page = openRule("rule-price");
    EXPECT_EQ(shown<ElegantToneChip>(page, "statusChip")->label(), "Active");
    EXPECT_EQ(labelNamed(page, "triggeredLine")->text(), "Triggered 4 times");
    auto *toggle = shown<PrimaryButton>(page, "statusToggle");
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->decision()->status == DecisionStatus::PAUSED; }));
    EXPECT_TRUE(notices.titles().contains("Decision paused"));
    const QJsonObject put = sent("PUT", "/decisions/rule-price").last().json().toObject();
    EXPECT_EQ(put.value("status"), "PAUSED");
    // The PUT carries the rule's other values along with the new status, so the priority and the
    // condition must arrive unchanged.
    EXPECT_EQ(put.value("priority"), "HIGH");
    EXPECT_EQ(put.value("condition"), "A competitor lowers a set menu price below ours");
    // Waited for separately, because the page's data may change a moment before the chip is drawn
    // again.
    ASSERT_TRUE(waitUntil([page] { return shown<ElegantToneChip>(page, "statusChip")->label() == "Paused"; }));
    EXPECT_EQ(shown<PrimaryButton>(page, "statusToggle")->text(), "Activate");

    // An archived rule is activated.
    DecisionDetailPage *archived = openRule("rule-press");
    EXPECT_EQ(shown<ElegantToneChip>(archived, "statusChip")->label(), "Archived");
    QTest::mouseClick(shown<PrimaryButton>(archived, "statusToggle"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Decision activated"); }));
    // The button sends PAUSED for an active rule and ACTIVE for this archived one, so activating
    // is also the way out of the archive.
    EXPECT_EQ(sent("PUT", "/decisions/rule-press").last().json().toObject().value("status"), "ACTIVE");

    // Deleting asks; a dismissal sends nothing.
    auto *remove = page->findChild<QAction *>("deleteDecisionAction");
    ASSERT_TRUE(remove);
    remove->trigger();
    clickModal("dialogCancel");
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent("DELETE", "/decisions/rule-price").isEmpty());
    remove->trigger();
    clickModal("dialogConfirm");
    // After the deletion the page leads back to the list, as its own rule no longer exists.
    ASSERT_TRUE(waitUntil([&] { return navigator.locations.contains("/decisions"); }));
    EXPECT_TRUE(notices.titles().contains("Decision deleted"));
    // Exactly one request: the dismissed question has not been answered late, and the confirmed
    // one was not sent twice.
    EXPECT_EQ(sent("DELETE", "/decisions/rule-price").size(), 1);
}

TEST_F(DecisionPagesTest, ResponseOptionsMoveEditAndAddAsWholeLists)
{
    DecisionDetailPage *page = openRule("rule-catering");
    // Options are named by their place and not by their id, so after a move the same index stands
    // for another option. The row is dereferenced at once, so the index must be one that is on
    // show.
    const auto menuAt = [page](int i) {
        return shown<QWidget>(page, QStringLiteral("responseOption:") + QString::number(i))
            ->findChild<KitButtonBase *>("responseOptionMenu");
    };
    // The first has no "Move up", the last no "Move down".
    QTest::mouseClick(menuAt(0), Qt::LeftButton);
    // An empty choice reads the labels and picks nothing, so the order is still untouched for the
    // move that follows.
    EXPECT_EQ(pickFromMenu({}), (QStringList { "Edit", "Move down", "Remove" }));

    QTest::mouseClick(menuAt(2), Qt::LeftButton);
    EXPECT_EQ(pickFromMenu("Move up"), (QStringList { "Edit", "Move up", "Remove" }));
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Saved"); }));
    QJsonArray body = sentActions(sent("PUT", "/decisions/rule-catering").last());
    QStringList order;
    // Id and number are joined into one text, such as "resp-cater-3@1", so a single comparison
    // covers both the order of the array and the numbers in it.
    for (const QJsonValue &action : body)
        order.append(action.toObject().value("id").toString() + u'@'
            + QString::number(action.toObject().value("sortOrder").toInt()));
    // Moving the option at index 2 up swaps it with its neighbour at index 1: 1, 2, 3 becomes 1,
    // 3, 2, and the numbers are given out again from 0.
    EXPECT_EQ(order, (QStringList { "resp-cater-1@0", "resp-cater-3@1", "resp-cater-2@2" }));

    // A new option: relevance 6, Save only with text, no id, numbered after the others.
    QTest::mouseClick(shown<KitButtonBase>(page, "addAnotherResponse"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    QWidget *editor = ModalHost::instance().topModal();
    auto *save = editor->findChild<KitButtonBase *>("responseEditorSave");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(editor->findChild<QSlider *>("relevanceSlider")->value(), 6);
    // The blanks at both ends are deliberate: the text sent below must come without them.
    editor->findChild<ElegantTextField *>("responseProseField")->setText("  call them back within a day  ");
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // The move above was the first PUT to this rule, so the second is the new option.
    ASSERT_TRUE(waitUntil([&] { return sent("PUT", "/decisions/rule-catering").size() == 2; }));
    body = sentActions(sent("PUT", "/decisions/rule-catering").last());
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(body.at(3).toObject(),
        (QJsonObject { { "prose", "call them back within a day" }, { "relevanceScore", 6 }, { "sortOrder", 3 } }));
    // Waits for the save to end as well as for the fourth option, because the id checked next has
    // to come from the service's answer.
    ASSERT_TRUE(waitUntil([page] { return page->decision()->actions.size() == 4 && !page->isSavingResponses(); }));
    EXPECT_TRUE(page->decision()->actions.at(3).id.has_value()) << "the service's id is kept";

    // A failed move shows the old order again.
    service->fault(fake::Host::Api, "PUT", "/decisions/rule-catering", fake::Fault { 500 });
    // A copy, not a reference, so it keeps the old order while the page changes its own list.
    const QList<DecisionAction> before = page->decision()->actions;
    QTest::mouseClick(menuAt(0), Qt::LeftButton);
    pickFromMenu("Move down");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Couldn't save"); }));
    EXPECT_EQ(page->decision()->actions, before);
}

// No fixture is needed: the function is static and is handed the present moment, so the results do
// not depend on the clock of the machine.
TEST(DecisionDetailTimes, ReadAsTodayYesterdayDaysOrADate)
{
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(DecisionDetailPage::formatDateTime(now.addSecs(-30 * 60), now), "Today at 11:30");
    // The calendar day decides, not the hours passed: 26 hours before noon on the 15th is 10:00 on
    // the 14th, which is yesterday although more than 24 hours ago.
    EXPECT_EQ(DecisionDetailPage::formatDateTime(now.addSecs(-26 * 3600), now), "Yesterday at 10:00");
    EXPECT_EQ(DecisionDetailPage::formatDateTime(now.addDays(-3), now), "3 days ago");
    // Ten days before 15 March is 5 March, written as day, month and year without leading zeros.
    EXPECT_EQ(DecisionDetailPage::formatDateTime(now.addDays(-10), now), "5/3/2026");
    // A time one hour ahead still falls on the same day and is read like any other time today.
    EXPECT_EQ(DecisionDetailPage::formatDateTime(now.addSecs(3600), now), "Today at 13:00");
}

TEST_F(DecisionPagesTest, TheEditorSavesTrimmedTextsKeepsAnUnpickedStatusAndNeverFormsOverAFailedLoad)
{
    // rule-press is used because it is archived, a status the form has no chip for; the checks on
    // the status below rest on that.
    service->fault(fake::Host::Api, "GET", "/decisions/rule-press", fake::Fault { 500 });
    auto *page = open(new DecisionEditPage(context, "rule-press"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_FALSE(page->form()->field("condition")) << "no fields over a rule that did not load";
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->form()->field("condition") != nullptr; }));
    // Filling the fields from the loaded rule must not count as a change by the user.
    EXPECT_FALSE(page->form()->isDirty());
    // Each text field says under its heading what it is for.
    for (const auto &[key, subtitle] : { std::pair { "description", "A brief name for this decision" },
             std::pair { "condition", "When should this decision trigger?" },
             std::pair { "action", "What should happen when the condition is met?" } }) {
        const ElegantLabel *shownSubtitle = labelNamed(page, QStringLiteral("formFieldSubtitle:") + key);
        ASSERT_TRUE(shownSubtitle) << key;
        EXPECT_EQ(shownSubtitle->text(), subtitle);
    }
    // A condition of blanks is refused before anything is sent.
    page->form()->field("condition")->setText("   ");
    // submit() is awaited directly, so its result is known before the check that no request went
    // out.
    EXPECT_FALSE(testsupport::await(page->form()->submit()));
    EXPECT_EQ(page->form()->banner(), "Please enter a condition");
    EXPECT_TRUE(sent("PUT", "/decisions/rule-press").isEmpty());

    page->form()->field("condition")->setText("  A journalist names us  ");
    auto *priority = page->findChild<proposal_fields::ChoiceChips *>("formChoice:priority");
    ASSERT_TRUE(priority);
    // -1 means that no chip is chosen.
    EXPECT_EQ(page->findChild<proposal_fields::ChoiceChips *>("formChoice:status")->chosen(), -1)
        << "archived is no chip";
    // The chip at index 2 stands for the HIGH that is checked in the request below.
    QTest::mouseClick(priority->chip(2), Qt::LeftButton);
    // Saved from the form's own button.
    auto *save = page->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->text(), "Update Decision");
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !sent("PUT", "/decisions/rule-press").isEmpty(); }));
    const QJsonObject put = sent("PUT", "/decisions/rule-press").last().json().toObject();
    EXPECT_EQ(put.value("condition"), "A journalist names us");
    // The loaded status is sent back as it was, since no status was picked; a form that fell back
    // on one of its chips would quietly take the rule out of the archive.
    EXPECT_EQ(put.value("status"), "ARCHIVED");
    EXPECT_EQ(put.value("priority"), "HIGH");
    ASSERT_TRUE(waitUntil([&] { return navigator.locations.contains("/decisions/rule-press"); }));
    EXPECT_TRUE(notices.titles().contains("Decision updated"));

    // Without the permission to manage rules, the rule's page instead.
    access.allows = [](const QString &) { return false; };
    open(new DecisionEditPage(context, "a/b"));
    // The slash in the id is written as %2F, so "a/b" stays one segment of the path and is not
    // read as two.
    ASSERT_TRUE(waitUntil([&] { return navigator.locations.contains("/decisions/a%2Fb"); }));
}

TEST_F(DecisionPagesTest, TheRightToManageRulesAloneUnlocksEveryRuleControl)
{
    // The two cases differ in a single permission, so a control that appears in the second one
    // needs that permission and no other.
    const struct
    {
        const char *who;
        std::function<bool(const QString &)> allows;
        bool manages;
    } cases[] = {
        { "no grant", [](const QString &) { return false; }, false },
        { "only mandates_management", [](const QString &p) { return p == "mandates_management"; }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        access.allows = c.allows;
        // Both records are emptied for each round. The first round leaves "/decisions/rule-press"
        // among the locations, which would make the second round's check that nobody was sent
        // there fail.
        navigator.pushed.clear();
        navigator.locations.clear();
        DecisionsPage *list = openList();
        EXPECT_EQ(list->findChild<QAction *>("addRuleAction") != nullptr, c.manages);
        auto *edit = shown<KitButtonBase>(list, "editRule");
        EXPECT_EQ(edit != nullptr, c.manages);
        EXPECT_EQ(list->findChild<KitButtonBase *>("responseMenu") != nullptr, c.manages);
        // In the round without the permission there is no button, so the click is left out there.
        if (edit) {
            QTest::mouseClick(edit, Qt::LeftButton);
            ASSERT_EQ(navigator.pushed.size(), 1);
            EXPECT_TRUE(navigator.pushed.first().endsWith("/edit"));
        }
        // Each page is deleted before the next one opens, so a late reaction of an old page cannot
        // add to the requests and locations read further down.
        delete list;

        DecisionDetailPage *rule = openRule("rule-price");
        EXPECT_EQ(rule->findChild<QAction *>("editDecisionAction") != nullptr, c.manages);
        auto *toggle = shown<PrimaryButton>(rule, "statusToggle");
        EXPECT_EQ(toggle != nullptr, c.manages);
        if (toggle) {
            // Counted before the click, so the check asks for one more request than before and
            // does not depend on what earlier rounds sent.
            const qsizetype puts = sent("PUT", "/decisions/rule-price").size();
            QTest::mouseClick(toggle, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return sent("PUT", "/decisions/rule-price").size() == puts + 1; }));
        }
        delete rule;

        // The edit page stays only for who may change the rule; anyone
        // else is sent on to the rule's own page.
        auto *editor = open(new DecisionEditPage(context, "rule-press"));
        if (c.manages) {
            ASSERT_TRUE(waitUntil([editor] { return editor->form() != nullptr; }));
            // Gives a redirect still waiting in the event queue the chance to happen, so that its
            // absence below means something.
            QCoreApplication::processEvents();
            EXPECT_FALSE(navigator.locations.contains("/decisions/rule-press"));
        } else {
            ASSERT_TRUE(waitUntil([&] { return navigator.locations.contains("/decisions/rule-press"); }));
        }
        delete editor;
    }
}
