// The footprint and competitors steps: what they read from the walk's
// config, exactly what they commit, and that a failed commit keeps what the
// user chose.
#include "confirm_steps_support.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "theme/ui/button.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Three proposals, each with its own reading edge: c1 has a platform with an empty handle, a bare
// 7 among its platforms and spaces round its website, c2 has neither platforms nor website, and c3
// has an upper-case scheme. The tests below expect these ids in this order, so adding or moving an
// entry changes their expected lists.
const char *kCompetitors = R"({"competitorProposals": [
    {"id": "c1", "name": "Tasca do Cais", "angle": "Same brunch crowd",
     "platforms": [{"platform": "instagram", "handle": "tasca"}, {"platform": "YOUTUBE", "handle": ""}, 7],
     "website": " https://tasca.example/ "},
    {"id": "c2", "name": "Mercado Novo"},
    {"id": "c3", "name": "Forno Azul", "website": "HTTPS://forno.example/"}]})";

} // namespace

using CompetitorsPageTest = ConfirmStepTest;
using ConfirmPicksTest = ConfirmStepTest;

// The competitors and important-dates steps share their ticks, skip and
// commit: each, clicked through, unticks its own card, says a failed skip
// in its words and commits to its own module.
TEST_F(ConfirmPicksTest, EachStepClickedThroughCommitsToItsOwnModule)
{
    struct Case
    {
        const char *module;
        const char *config;
        const char *card;
        // Returns the shared base type, so one loop can drive both pages although they are
        // different classes.
        std::function<std::unique_ptr<ConfirmPicksPage>(DioClient &)> open;
        // What Continue must send once card b is unticked.
        QJsonObject committed;
    };
    // Important dates also sends an "added" list, empty here. The comparison covers the whole
    // object, so leaving the key out would fail the case.
    const Case cases[] = {
        { "competitors", R"({"competitorProposals": [{"id": "a", "name": "A"}, {"id": "b", "name": "B"}]})",
            "competitor-b", [](DioClient &http) { return std::make_unique<OnboardingCompetitorsPage>(http); },
            object(R"({"confirmed": ["a"], "deselected": ["b"]})") },
        { "important-dates",
            R"({"importantDateProposals": [{"id": "a", "title": "A", "date": "2026-05-01"},
                {"id": "b", "title": "B", "date": "2026-06-01"}]})",
            "date-b", [](DioClient &http) { return std::make_unique<OnboardingImportantDatesPage>(http); },
            object(R"({"confirmed": ["a"], "deselected": ["b"], "added": []})") },
    };
    // The fatal assertion returns from this lambda alone: a null widget fails the test without a
    // crash here, but the case carries on with its next line.
    const auto click = [](QWidget *widget) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    };
    for (const Case &c : cases) {
        // Service and navigator last for the whole test, so the previous case's commits and walker
        // visit must go first. Otherwise wentToWalker() would be true at once and the commit
        // counts would be too high.
        service->clearRequests();
        navigator.locations.clear();
        // Set again for each case, because the case before ended with commits working.
        failCommits();
        serveStep(QString::fromLatin1(c.module), "confirm", object(c.config));
        std::unique_ptr<ConfirmPicksPage> page = c.open(client());
        page->resize(1000, 800);
        page->show();
        const QString card = QString::fromLatin1(c.card);
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->findChild<QWidget *>(card); })) << c.module;
        click(page->findChild<QWidget *>(card));
        // Both cards start ticked, so a single click on b leaves just a.
        EXPECT_EQ(page->kept(), QStringList { "a" }) << c.module;

        click(page->findChild<QWidget *>("skip"));
        // The count shows that the request reached the service, and isSaving() turning false that
        // the page has dealt with the reply. With the count alone, the notice could be looked for
        // too early.
        ASSERT_TRUE(testsupport::waitUntil([&] { return commits().size() == 1 && !page->isSaving(); })) << c.module;
        EXPECT_TRUE(notices.titles().contains("Couldn't skip. Try again.")) << c.module;
        EXPECT_FALSE(wentToWalker()) << c.module;

        // The same page now tries again. The failed skip stays in the recorded requests, so the
        // good commit is the second one.
        failCommits(fake::OnboardingFailure::None);
        click(page->findChild<QWidget *>("continue"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); })) << c.module;
        ASSERT_EQ(commits().size(), 2) << c.module;
        EXPECT_EQ(commits().last().path, QStringLiteral("/onboarding/substep/%1/confirm/commit").arg(c.module));
        EXPECT_EQ(commits().last().editedOutputs, c.committed) << c.module;
    }
}

TEST_F(CompetitorsPageTest, CommitsKeptIdsInTickOrderAndDroppedInListOrder)
{
    struct Case
    {
        const char *name;
        // Ids passed to toggleProposal() in this order; everything starts ticked.
        QStringList toggles;
        QStringList confirmed;
        QStringList deselected;
    };
    // Unticking removes an id from the kept list and ticking it again appends it: with c2 toggled
    // twice, c1 c2 c3 becomes c1 c3 and then c1 c3 c2. Keeping none still sends both lists, which
    // is not the same as a skip.
    const QList<Case> cases = {
        { "unchanged", {}, { "c1", "c2", "c3" }, {} },
        { "second unticked", { "c2" }, { "c1", "c3" }, { "c2" } },
        { "second ticked again goes last", { "c2", "c2" }, { "c1", "c3", "c2" }, {} },
        { "none kept", { "c1", "c2", "c3" }, {}, { "c1", "c2", "c3" } },
    };
    for (const Case &c : cases) {
        // Each case opens a new page against the same service and navigator, so both records start
        // empty.
        service->clearRequests();
        navigator.locations.clear();
        serveStep("competitors", "confirm", object(kCompetitors));
        auto page = shown<OnboardingCompetitorsPage>();
        ASSERT_TRUE(loaded(*page)) << c.name;
        ASSERT_EQ(page->view(), OnboardingCompetitorsPage::View::list) << c.name;
        for (const QString &id : c.toggles)
            page->toggleProposal(id);
        page->findChild<KitButtonBase *>("continue")->press();
        ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); })) << c.name;
        ASSERT_EQ(commits().size(), 1) << c.name;
        EXPECT_EQ(commits().first().path, "/onboarding/substep/competitors/confirm/commit") << c.name;
        // Comparing the whole object also catches an extra key. The outer parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(commits().first().editedOutputs,
            (QJsonObject { { "confirmed", QJsonArray::fromStringList(c.confirmed) },
                { "deselected", QJsonArray::fromStringList(c.deselected) } }))
            << c.name;
    }
}

TEST_F(CompetitorsPageTest, ReadsProposalsAndShowsPlatformsAndBareWebsites)
{
    serveStep("competitors", "confirm", object(kCompetitors));
    auto page = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(loaded(*page));
    // The served config has no title, so this is the page's own wording.
    EXPECT_EQ(page->title(), "Keep an eye on your competitors");
    ASSERT_EQ(page->proposals().size(), 3);
    // The element that is not an object is skipped.
    ASSERT_EQ(page->proposals().at(0).platforms.size(), 2);
    // Reading trims the spaces round the website but leaves its closing slash, which goes only
    // when the address is displayed.
    EXPECT_EQ(page->proposals().at(0).website, "https://tasca.example/");
    // A missing website is held as no value rather than as empty text.
    EXPECT_FALSE(page->proposals().at(1).website.has_value());
    EXPECT_EQ(page->kept(), (QStringList { "c1", "c2", "c3" }));

    struct Display
    {
        QString in;
        QString out;
    };
    for (const Display &d :
        QList<Display> { { "https://tasca.example/", "tasca.example" }, { "http://tasca.example", "tasca.example" },
            { "HTTPS://forno.example/", "HTTPS://forno.example" }, { "tasca.example/menu/", "tasca.example/menu" } })
        EXPECT_EQ(OnboardingCompetitorsPage::stripUrlScheme(d.in), d.out) << d.in.toStdString();
    // YouTube is a special spelling, matched in any case shown here. Other names get a capital
    // first letter and lower case after it, which is why "LinkedIn" comes out as "Linkedin".
    for (const Display &d : QList<Display> { { "youtube", "YouTube" }, { "YouTube", "YouTube" },
             { "LinkedIn", "Linkedin" }, { "", "" }, { "instagram", "Instagram" } })
        EXPECT_EQ(OnboardingCompetitorsPage::titleCasePlatform(d.in), d.out) << d.in.toStdString();
    // The separator and the @ belong to the handle: an empty handle drops them both, while an
    // empty platform leaves them standing at the front.
    EXPECT_EQ(OnboardingCompetitorsPage::chipText({ "instagram", "tasca" }), "Instagram · @tasca");
    EXPECT_EQ(OnboardingCompetitorsPage::chipText({ "youtube", "" }), "YouTube");
    EXPECT_EQ(OnboardingCompetitorsPage::chipText({ "", "tasca" }), " · @tasca");
}

TEST_F(CompetitorsPageTest, TitleFallsBackOnlyWhenAbsentAndAWrongKindFailsTheLoad)
{
    // An empty title is present, so it is kept as it is; the default wording is for a config
    // without the key.
    serveStep("competitors", "confirm", object(R"({"title": "", "competitorProposals": []})"));
    auto blank = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(loaded(*blank));
    EXPECT_EQ(blank->title(), "");
    EXPECT_EQ(blank->view(), OnboardingCompetitorsPage::View::empty);

    // A number where the id's text belongs fails the whole load, unlike the stray 7 among the
    // platforms, which is merely dropped.
    serveStep("competitors", "confirm", object(R"({"competitorProposals": [{"id": 4}]})"));
    auto wrong = shown<OnboardingCompetitorsPage>();
    // This passes for a failed load too, since loaded() waits only for the loading view to end.
    ASSERT_TRUE(loaded(*wrong));
    EXPECT_EQ(wrong->view(), OnboardingCompetitorsPage::View::error);
    EXPECT_NE(wrong->findChild<QWidget *>("error-view"), nullptr);
}

TEST_F(CompetitorsPageTest, SkipAndTheEmptyViewsContinueCommitASkip)
{
    serveStep("competitors", "confirm", object(kCompetitors));
    auto page = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(loaded(*page));
    page->findChild<KitButtonBase *>("skip")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    ASSERT_EQ(commits().size(), 1);
    // All three proposals were still ticked, yet a skip sends none of their ids.
    EXPECT_EQ(commits().first().editedOutputs, (QJsonObject { { "skipped", true } }));

    service->clearRequests();
    navigator.locations.clear();
    // Without a competitorProposals key the page shows its empty view, just as it does for an
    // empty list.
    serveStep("competitors", "confirm", QJsonObject {});
    auto empty = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(loaded(*empty));
    ASSERT_EQ(empty->view(), OnboardingCompetitorsPage::View::empty);
    // The button has the same name as in the list view, but with nothing to confirm it commits a
    // skip.
    empty->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_EQ(commits().first().editedOutputs, (QJsonObject { { "skipped", true } }));
}

TEST_F(CompetitorsPageTest, AFailedCommitKeepsTheTicksAndSaysSo)
{
    serveStep("competitors", "confirm", object(kCompetitors));
    failCommits();
    auto page = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(loaded(*page));
    page->toggleProposal("c1");
    // Called directly, so isSaving() can be read before the event loop gets a chance to deliver
    // the reply.
    page->onContinue();
    EXPECT_TRUE(page->isSaving());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isSaving(); }));
    EXPECT_FALSE(wentToWalker());
    // c1 stays unticked: the failure neither restores the starting ticks nor reloads the
    // proposals.
    EXPECT_EQ(page->kept(), (QStringList { "c2", "c3" }));
    EXPECT_TRUE(notices.titles().contains("Couldn't save your picks. Try again."));
    EXPECT_EQ(page->view(), OnboardingCompetitorsPage::View::list);
    // The button has to work again, or the user could not retry with the picks that were kept.
    EXPECT_FALSE(page->findChild<KitButtonBase *>("continue")->isInert());

    // Commits are still set to fail, so this is a second failure with its own wording, and both
    // attempts are counted.
    page->onSkip();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isSaving(); }));
    EXPECT_TRUE(notices.titles().contains("Couldn't skip. Try again."));
    EXPECT_EQ(commits().size(), 2);
}

TEST_F(CompetitorsPageTest, AWalkOnAnotherModuleReturnsToTheWalkerWithoutCommitting)
{
    // The config holds valid proposals, so it is the module id, not a lack of data, that sends the
    // page away.
    serveStep("goal-proposal", "pick", object(kCompetitors));
    auto page = shown<OnboardingCompetitorsPage>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_TRUE(commits().isEmpty());
}

using FootprintPageTest = ConfirmStepTest;

TEST_F(FootprintPageTest, ReadsItsConfigWithFallbacks)
{
    struct Case
    {
        const char *name;
        const char *config;
        OnboardingFootprintPage::View view;
        int maxLocations;
        // Rows expected on the page, counting the blank one it starts with when no locations are
        // given.
        int rows;
    };
    // The maximum is taken from a whole JSON number and is otherwise 8, so 3.5 and "3" both give
    // 8. It does not cut down served rows: with a maximum of 1, A and B both stay and the 5 is
    // dropped as not an object. The confirm view needs singleLocationLikely and prefilled
    // together.
    const QList<Case> cases = {
        { "no footprint config", "{}", OnboardingFootprintPage::View::rows, 8, 1 },
        { "config not an object", R"({"footprintConfig": [1]})", OnboardingFootprintPage::View::rows, 8, 1 },
        { "whole maximum", R"({"footprintConfig": {"maxLocations": 3}})", OnboardingFootprintPage::View::rows, 3, 1 },
        { "real maximum ignored", R"({"footprintConfig": {"maxLocations": 3.5}})", OnboardingFootprintPage::View::rows,
            8, 1 },
        { "text maximum ignored", R"({"footprintConfig": {"maxLocations": "3"}})", OnboardingFootprintPage::View::rows,
            8, 1 },
        { "rows beyond the maximum kept",
            R"({"footprintConfig": {"maxLocations": 1, "locations": [{"name": "A"}, {"name": "B"}, 5]}})",
            OnboardingFootprintPage::View::rows, 1, 2 },
        { "prefilled and likely asks first",
            R"({"footprintConfig": {"singleLocationLikely": true, "prefilled": true,
                "locations": [{"name": "A"}, {"name": "B"}]}})",
            OnboardingFootprintPage::View::confirm, 8, 2 },
        { "given by the user shows the rows",
            R"({"footprintConfig": {"singleLocationLikely": true, "locations": [{"name": "A"}, {"name": "B"}]}})",
            OnboardingFootprintPage::View::rows, 8, 2 },
        { "numeric title fails the load", R"({"title": 4})", OnboardingFootprintPage::View::error, 8, 0 },
    };
    for (const Case &c : cases) {
        serveStep("footprint", "locations", object(c.config));
        auto page = shown<OnboardingFootprintPage>();
        ASSERT_TRUE(loaded(*page)) << c.name;
        EXPECT_EQ(page->view(), c.view) << c.name;
        // A failed load is compared by its view alone, so the 8 and 0 in that case are never
        // checked.
        if (c.view == OnboardingFootprintPage::View::error)
            continue;
        EXPECT_EQ(page->maxLocations(), c.maxLocations) << c.name;
        EXPECT_EQ(page->rows().size(), c.rows) << c.name;
        EXPECT_EQ(page->title(), "Where do you operate?") << c.name;
    }
}

TEST_F(FootprintPageTest, ContinueSendsNamedRowsTrimmedWithTheHeadOfficeOnly)
{
    serveStep("footprint", "locations", QJsonObject {});
    auto page = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*page));
    EXPECT_FALSE(page->canContinue());
    EXPECT_TRUE(page->findChild<KitButtonBase *>("continue")->isInert());
    auto *first = page->findChild<QLineEdit *>("location-0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->placeholderText(), "Main location name");
    // A lone row has no remove button.
    EXPECT_EQ(page->findChild<QWidget *>("remove-0"), nullptr);
    first->setFocus();
    QTest::keyClicks(first, "Harbour Street");
    EXPECT_TRUE(page->canContinue());
    EXPECT_FALSE(page->findChild<KitButtonBase *>("continue")->isInert());
    // Three rows now: Harbour Street, a blank one, and a third that is named next.
    page->addRow();
    page->addRow();
    page->setRowName(2, "  Ribeira kiosk  ");
    // The blank row is the head office first, then the third: one at a time.
    page->toggleHq(1);
    page->toggleHq(2);
    EXPECT_FALSE(page->rows().at(1).isHq);
    // Row 0 takes the mark from row 2, and the second toggle clears it, leaving no head office.
    // Toggling row 2 once more therefore switches its mark on, as the committed list confirms.
    page->toggleHq(0);
    page->toggleHq(0);
    EXPECT_FALSE(page->rows().at(0).isHq);
    page->toggleHq(2);
    page->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    ASSERT_EQ(commits().size(), 1);
    EXPECT_EQ(commits().first().path, "/onboarding/substep/footprint/locations/commit");
    // The blank row is left out, the kiosk's outer spaces are trimmed, and isHq appears just on
    // the head office instead of being sent as false elsewhere.
    EXPECT_EQ(commits().first().editedOutputs,
        object(R"({"locations": [{"name": "Harbour Street"}, {"name": "Ribeira kiosk", "isHq": true}]})"));
}

TEST_F(FootprintPageTest, ABlankHeadOfficeRowSendsNoHeadOffice)
{
    serveStep("footprint", "locations",
        object(R"({"footprintConfig": {"locations": [{"name": "A"}, {"name": " ", "isHq": true}]}})"));
    auto page = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*page));
    // The name " " trims to nothing, so the row is dropped along with its mark, which does not
    // move to A.
    EXPECT_EQ(page->buildLocations(), (QJsonArray { QJsonObject { { "name", "A" } } }));
}

TEST_F(FootprintPageTest, RowsStayWithinTheMaximumAndTheLastCannotGo)
{
    serveStep("footprint", "locations", object(R"({"footprintConfig": {"maxLocations": 3}})"));
    auto page = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*page));
    // Removing the only row does nothing.
    page->removeRow(0);
    EXPECT_EQ(page->rows().size(), 1);
    // The rows grow from 1 to 2 to 3. The add button is there at 2 and gone at 3, and the further
    // direct addRow() is ignored, so the limit does not depend on the button being hidden.
    page->addRow();
    EXPECT_NE(page->findChild<QWidget *>("add-location"), nullptr);
    page->addRow();
    EXPECT_EQ(page->findChild<QWidget *>("add-location"), nullptr);
    page->addRow();
    EXPECT_EQ(page->rows().size(), 3);
    EXPECT_NE(page->findChild<QWidget *>("remove-0"), nullptr);
}

TEST_F(FootprintPageTest, BothSingleLocationAnswersSendOnlyASkip)
{
    const char *likely = R"({"footprintConfig": {"singleLocationLikely": true, "prefilled": true,
        "locations": [{"name": "Harbour Street", "isHq": true}]}})";
    serveStep("footprint", "locations", object(likely));
    auto confirm = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*confirm));
    ASSERT_EQ(confirm->view(), OnboardingFootprintPage::View::confirm);
    confirm->findChild<KitButtonBase *>("just-one-place")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    // The prefilled Harbour Street row is not sent along with the skip.
    EXPECT_EQ(commits().last().editedOutputs, (QJsonObject { { "skipped", true } }));

    // Only the locations are cleared. The first commit stays recorded, so the second answer brings
    // the count to 2.
    navigator.locations.clear();
    auto rows = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*rows));
    // Moves from the question to the rows without committing anything.
    rows->findChild<KitButtonBase *>("more-locations")->press();
    ASSERT_EQ(rows->view(), OnboardingFootprintPage::View::rows);
    rows->findChild<KitButtonBase *>("single-location")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_EQ(commits().size(), 2);
    EXPECT_EQ(commits().last().editedOutputs, (QJsonObject { { "skipped", true } }));
}

TEST_F(FootprintPageTest, AFailedCommitKeepsTheRowsAndShowsTheSaveLine)
{
    serveStep(
        "footprint", "locations", object(R"({"footprintConfig": {"locations": [{"name": "A"}, {"name": "B"}]}})"));
    failCommits();
    auto page = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(loaded(*page));
    // The new name and mark differ from the served B, so the checks after the failure can tell
    // kept edits from a reloaded config.
    page->setRowName(1, "Ribeira kiosk");
    page->toggleHq(1);
    page->onContinue();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->hasSaveError(); }));
    EXPECT_FALSE(page->isSaving());
    EXPECT_FALSE(wentToWalker());
    EXPECT_EQ(page->rows().at(1).name, "Ribeira kiosk");
    EXPECT_TRUE(page->rows().at(1).isHq);
    // The field must still show the edit as well as the row data behind it.
    EXPECT_EQ(page->findChild<QLineEdit *>("location-1")->text(), "Ribeira kiosk");
    EXPECT_NE(page->findChild<QWidget *>("save-error"), nullptr);
    EXPECT_TRUE(page->canContinue());
}

TEST_F(FootprintPageTest, AWalkOnAnotherModuleReturnsToTheWalker)
{
    serveStep("competitors", "confirm", QJsonObject {});
    auto page = shown<OnboardingFootprintPage>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    // Returning to the walker must not record a skip or any other commit for the step.
    EXPECT_TRUE(commits().isEmpty());
}
