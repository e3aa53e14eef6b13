// The important dates and outcomes steps: the priority order, the added
// dates as calendar days, the outcome picks, and the automatic skip that
// only the walk's own step may send.
#include "confirm_steps_support.h"
#include "local_zone.h"
#include "pages/onboarding_v2/onboarding_achievement_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"

#include <QLocale>

namespace {

using Dates = OnboardingImportantDatesPage;

// Sets just the two fields that the ordering cases depend on: the id names the entry in the
// expected list, and the priority decides its place.
Dates::Proposal proposal(const char *id, const char *priority)
{
    Dates::Proposal p;
    p.id = QString::fromLatin1(id);
    p.priority = QString::fromLatin1(priority);
    return p;
}

// Reduces proposals to their ids in list order, so an order check compares plain string lists and
// a mismatch prints readable names.
QStringList ids(const QList<Dates::Proposal> &proposals)
{
    QStringList out;
    for (const auto &p : proposals)
        out << p.id;
    return out;
}

using testsupport::LocalZone;

// The served order is deliberately not the priority order, and the two urgent entries sit apart,
// so a stable sort can be told from an unstable one. "festival" is a priority word without a rank.
// The entries also carry a date with a time part, a date that does not parse, and notes with
// spaces around them.
const char *kDates = R"({"importantDateProposals": [
    {"id": "d-other", "title": "Street fair", "date": "2026-06-23", "priority": "festival"},
    {"id": "d-urgent-1", "title": "VAT return", "date": "2026-01-20", "priority": "urgent", "category": "tax",
     "recurrence": "quarterly"},
    {"id": "d-medium", "title": "Opened", "date": "2016-04-02", "priority": "medium", "category": "formation",
     "recurrence": "annual", "notes": "  Ten years  "},
    {"id": "d-high", "title": "Licence", "date": "2026-05-01T09:00:00", "priority": "high",
     "description": "Council", "location": "Porto"},
    {"id": "d-urgent-2", "title": "Payroll", "date": "someday", "priority": "urgent"}]})";

} // namespace

// Calls the static sort directly, without a page or server, so a wrong order here points at the
// ranking itself and not at the parsing.
TEST(ImportantDatesOrder, SortsByPriorityStablyAndExactly)
{
    struct Case
    {
        const char *name;
        QList<Dates::Proposal> in;
        QStringList out;
    };
    // In the mixed case b and e are both urgent and keep their input order, then come high a,
    // medium d and the blank c, giving b, e, a, d, c. A word without a rank goes behind medium,
    // and matching is by exact case, so "Urgent" counts as such a word and lands after medium.
    const QList<Case> cases = {
        { "mixed",
            { proposal("a", "high"), proposal("b", "urgent"), proposal("c", ""), proposal("d", "medium"),
                proposal("e", "urgent") },
            { "b", "e", "a", "d", "c" } },
        { "other word first", { proposal("o", "soon"), proposal("u", "urgent"), proposal("m", "medium") },
            { "u", "m", "o" } },
        { "capitals rank like any other word", { proposal("cap", "Urgent"), proposal("low", "medium") },
            { "low", "cap" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(Dates::sortByPriority(c.in)), c.out) << c.name;
}

// A detail line joins the category and the recurrence with a middle dot and leaves out whichever
// is empty, so no stray separator shows. Words without a phrase of their own still appear:
// "licence" gets a capital and "biennial" passes through as it is.
TEST(ImportantDatesText, PhrasesCategoriesAndRecurrences)
{
    EXPECT_EQ(Dates::detailLine("formation", "annual"), "Company milestone · repeats yearly");
    EXPECT_EQ(Dates::detailLine("tax", "quarterly"), "Tax · repeats quarterly");
    EXPECT_EQ(Dates::detailLine("", "monthly"), "repeats monthly");
    EXPECT_EQ(Dates::detailLine("licence", "biennial"), "Licence · biennial");
    EXPECT_EQ(Dates::detailLine("", ""), "");
    // One-time dates do not repeat, so the word comes back without "repeats" in front.
    EXPECT_EQ(Dates::recurrenceCopy("one-time"), "one-time");
}

using ImportantDatesPageTest = ConfirmStepTest;

TEST_F(ImportantDatesPageTest, ListsMostPressingFirstAndKeepsEveryProposal)
{
    serveStep("important-dates", "confirm", object(kDates));
    // The page takes its clock as a function. Fixing it at 2 March 2026 makes the date given to
    // "someday" predictable.
    auto page = shown<Dates>([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    ASSERT_TRUE(loaded(*page));
    ASSERT_EQ(page->view(), Dates::View::list);
    // The two urgent entries were served second and last, and they keep that relative order at the
    // top. The unranked "festival" entry, served first, ends up last.
    EXPECT_EQ(ids(page->proposals()), (QStringList { "d-urgent-1", "d-urgent-2", "d-high", "d-medium", "d-other" }));
    // Every proposal starts out kept, in the sorted order, so a user who presses Continue at once
    // confirms them all.
    EXPECT_EQ(page->kept(), ids(page->proposals()));
    EXPECT_EQ(page->title(), "Important dates we'll track for you");
    // An unparsable date is dated today; notes are trimmed.
    EXPECT_EQ(page->proposals().at(1).date, QDate(2026, 3, 2));
    EXPECT_EQ(page->proposals().at(3).note, "Ten years");
    // A medium priority gets no tone chip on its row while a high one gets exactly one. The rows
    // are found by the object name "date-" plus the proposal id.
    EXPECT_EQ(page->findChild<QWidget *>("date-d-medium")->findChildren<ElegantToneChip *>().size(), 0);
    EXPECT_EQ(page->findChild<QWidget *>("date-d-high")->findChildren<ElegantToneChip *>().size(), 1);
}

// Drives a whole edit session and compares the complete body, so a field that is added, missing or
// out of order in the commit fails the test.
TEST_F(ImportantDatesPageTest, CommitsKeptDroppedAndAddedDatesExactly)
{
    serveStep("important-dates", "confirm", object(kDates));
    auto page = shown<Dates>();
    ASSERT_TRUE(loaded(*page));
    // Turning d-urgent-1 off and on again puts it at the end of the kept list, not back in its old
    // place. That is why it comes last in "confirmed" below, while d-other, toggled once, is the
    // only deselected id.
    page->toggleProposal("d-urgent-1");
    page->toggleProposal("d-other");
    page->toggleProposal("d-urgent-1");

    // This first date exists to be removed again. It must take the id custom-0 and then leave no
    // trace in the commit.
    page->openAddForm();
    page->setFormText("  Store anniversary ", "  ");
    page->setFormDate(QDate(2026, 9, 14));
    page->submitAddForm();
    page->openAddForm();
    page->setFormText("Menu launch", "Autumn menu");
    page->setFormDate(QDate(2026, 10, 1));
    page->setFormRecurrence(Dates::Recurrence::oneTime);
    page->submitAddForm();
    page->removeCustomDate("custom-0");
    page->openAddForm();
    // The form opens at "annual" every time.
    page->setFormText("Staff party", "");
    page->setFormDate(QDate(2026, 12, 19));
    page->submitAddForm();
    // Ids are not reused after a removal: custom-0 is gone, yet the remaining dates stay custom-1
    // and custom-2. Numbering by list position would give a new date the id of a living one.
    EXPECT_EQ(page->customDates().at(0).id, "custom-1");
    EXPECT_EQ(page->customDates().at(1).id, "custom-2");

    page->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    ASSERT_EQ(commits().size(), 1);
    EXPECT_EQ(commits().first().path, "/onboarding/substep/important-dates/confirm/commit");
    // Added dates go out without their local custom ids. Menu launch carries its note, while Staff
    // party, whose note is empty, has no "notes" key at all. Its "annual" shows that the one-time
    // choice made for the previous date did not carry over.
    EXPECT_EQ(commits().first().editedOutputs, object(R"({
        "confirmed": ["d-urgent-2", "d-high", "d-medium", "d-urgent-1"],
        "deselected": ["d-other"],
        "added": [
            {"title": "Menu launch", "date": "2026-10-01", "recurrence": "one-time", "notes": "Autumn menu"},
            {"title": "Staff party", "date": "2026-12-19", "recurrence": "annual"}]})"));
}

TEST_F(ImportantDatesPageTest, RefusesAnIncompleteFormAndAllowsKeepingNothing)
{
    serveStep("important-dates", "confirm", object(kDates));
    auto page = shown<Dates>();
    ASSERT_TRUE(loaded(*page));
    page->openAddForm();
    // A title made of spaces counts as missing even though a date is picked, so this submit is the
    // first refusal.
    page->setFormText("   ", "");
    page->setFormDate(QDate(2026, 9, 14));
    page->submitAddForm();
    page->setFormText("No date yet", "");
    // Opening the form again clears the date set above. The next submit therefore has a title but
    // no date and is refused too, which makes the second notice.
    page->openAddForm();
    page->setFormText("No date yet", "");
    page->submitAddForm();
    EXPECT_TRUE(page->customDates().isEmpty());
    // A refusal leaves the form open, so the user can complete the entry instead of starting over.
    EXPECT_TRUE(page->isFormOpen());
    EXPECT_EQ(notices.titles().count("Add a title and pick a date first."), 2);

    // The loop runs over its own copy of the list, so toggling proposals on the page cannot
    // disturb the iteration.
    for (const auto &p : QList<Dates::Proposal>(page->proposals()))
        page->toggleProposal(p.id);
    page->onContinue();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    // Keeping nothing is a valid answer and still commits. The empty lists are sent as empty
    // arrays; a key left out would read as undefined and fail these comparisons.
    EXPECT_EQ(commits().first().editedOutputs.value("confirmed"), QJsonArray {});
    EXPECT_EQ(commits().first().editedOutputs.value("deselected").toArray().size(), 5);
    EXPECT_EQ(commits().first().editedOutputs.value("added"), QJsonArray {});
}

// A failed save must cost the user nothing: the unticked proposal, the added date and its row all
// survive, and the page does not move on.
TEST_F(ImportantDatesPageTest, AFailedCommitKeepsTicksAndAddedDates)
{
    serveStep("important-dates", "confirm", object(kDates));
    failCommits();
    auto page = shown<Dates>();
    ASSERT_TRUE(loaded(*page));
    page->toggleProposal("d-high");
    page->openAddForm();
    page->setFormText("Store anniversary", "");
    page->setFormDate(QDate(2026, 9, 14));
    page->submitAddForm();
    page->onContinue();
    // The flag has to be up as soon as onContinue returns. Without this check the wait below could
    // pass before any save had started, and the later expectations would prove nothing.
    ASSERT_TRUE(page->isSaving());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isSaving(); }));
    EXPECT_FALSE(wentToWalker());
    EXPECT_FALSE(page->kept().contains("d-high"));
    ASSERT_EQ(page->customDates().size(), 1);
    // The row's object name is "custom-" plus the date's id, and the id is itself custom-0, hence
    // the doubled word.
    EXPECT_NE(page->findChild<QWidget *>("custom-custom-0"), nullptr);
    EXPECT_TRUE(notices.titles().contains("Couldn't save your picks. Try again."));
}

TEST_F(ImportantDatesPageTest, DatesStayOnTheirCalendarDayAcrossDaylightSavingChanges)
{
    LocalZone zone("America/New_York");
    // This locale writes digits that are not ASCII. A date formatted through the default locale
    // would go out in those digits, so the expectations at the end catch any formatting that is
    // not locale-free.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    serveStep("important-dates", "confirm", object(R"({"importantDateProposals": [
            {"id": "fall-back", "title": "Clocks go back", "date": "2026-11-01"},
            {"id": "spring", "title": "Clocks go forward", "date": "2026-03-08T00:30:00"},
            {"id": "later", "title": "No date", "date": ""}]})"));
    // Late on the 25-hour day: a day's length added to midnight would still
    // be "today", so the page must count calendar days.
    auto page = shown<Dates>([] { return QDateTime(QDate(2026, 11, 1), QTime(23, 30)); });
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(page->proposals().at(0).date, QDate(2026, 11, 1));
    // The time part is dropped and the calendar day kept, with no shift through another zone.
    EXPECT_EQ(page->proposals().at(1).date, QDate(2026, 3, 8));
    // An empty date falls back to today just as an unparsable one does. The clock stands 24.5
    // hours after midnight here, and the day is still 1 November.
    EXPECT_EQ(page->proposals().at(2).date, QDate(2026, 11, 1));
    // With today in November 2026, the pickable range runs from 1 January 2025 to 1 January 2046,
    // and both ends must fall exactly on the first of January.
    EXPECT_EQ(page->firstPickableDate(), QDate(2025, 1, 1));
    EXPECT_EQ(page->lastPickableDate(), QDate(2046, 1, 1));
    // The picker answers the local start of a day; on the spring change day
    // that start is still the 8th, and the day goes out in ISO digits.
    page->openAddForm();
    page->setFormText("Brunch season", "");
    page->setFormDate(QDate(2026, 3, 8).startOfDay().date());
    page->submitAddForm();
    page->openAddForm();
    page->setFormText("Harvest dinner", "");
    page->setFormDate(QDate(2026, 11, 1));
    page->submitAddForm();
    page->onContinue();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    // The default locale is shared by the whole process, so it is set to the C locale once the
    // commit has been made under the Arabic one.
    QLocale::setDefault(QLocale::c());
    const QJsonArray added = commits().first().editedOutputs.value("added").toArray();
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(0).toObject().value("date"), "2026-03-08");
    EXPECT_EQ(added.at(1).toObject().value("date"), "2026-11-01");
}

TEST_F(ImportantDatesPageTest, TheEmptyViewsContinueSkipsAndAnotherModuleReturns)
{
    serveStep("important-dates", "confirm", QJsonObject {});
    auto empty = shown<Dates>();
    ASSERT_TRUE(loaded(*empty));
    ASSERT_EQ(empty->view(), Dates::View::empty);
    // With nothing to confirm, Continue sends the skipped flag alone, without empty confirmed,
    // deselected or added lists.
    empty->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_EQ(commits().first().editedOutputs, (QJsonObject { { "skipped", true } }));

    // The first half already went to the walker. Unless the recorded requests and locations are
    // cleared, the next wait would pass at once and the old commit would still be counted.
    service->clearRequests();
    navigator.locations.clear();
    // The state names another module but carries perfectly good dates. The page must go by the
    // module, return to the walker and commit nothing.
    serveStep("footprint", "locations", object(kDates));
    auto elsewhere = shown<Dates>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_TRUE(commits().isEmpty());
}

using AchievementPageTest = ConfirmStepTest;

namespace {

// Two entries share the type grow_covers, one has an empty type, and one is not an object.
// Together they exercise removing repeats, leaving out blanks and dropping malformed entries.
const char *kOutcomes = R"({"proposals": [
    {"title": "Fill weekday lunches", "type": "grow_covers", "confidence": 0.75, "rationale": "Lunch dips"},
    {"title": "Answer reviews", "type": "reputation", "confidence": 0.74},
    {"title": "More lunches", "type": "grow_covers", "confidence": 0},
    {"title": "Untyped", "type": ""},
    "not an object"]})";

} // namespace

// The wording changes between one outcome, a few, and four or more; three and four sit on either
// side of the last change. From four on there is no found line at all.
TEST(AchievementText, LinesAndDotsFollowTheCount)
{
    EXPECT_EQ(OnboardingAchievementPage::masterSubtitle(1), "Do this for me.");
    EXPECT_EQ(OnboardingAchievementPage::masterSubtitle(3), "Do these for me.");
    EXPECT_EQ(OnboardingAchievementPage::masterSubtitle(4), "Take everything below off my plate.");
    EXPECT_TRUE(OnboardingAchievementPage::foundLine(1)->startsWith("I found the one outcome"));
    EXPECT_TRUE(OnboardingAchievementPage::foundLine(3)->startsWith("I found the outcomes"));
    EXPECT_FALSE(OnboardingAchievementPage::foundLine(4).has_value());
    // The boundary belongs to the upper colour: 0.75 gets it and 0.74 does not. Zero yields no
    // colour, so no dot is shown for it.
    EXPECT_EQ(OnboardingAchievementPage::confidenceColor(0.75)->rgba(), 0xFF0F7B0Fu);
    EXPECT_EQ(OnboardingAchievementPage::confidenceColor(0.74)->rgba(), 0xFFCA5D00u);
    EXPECT_FALSE(OnboardingAchievementPage::confidenceColor(0).has_value());
}

TEST_F(AchievementPageTest, PicksAreTypesInTickOrderWithoutBlanksOrRepeats)
{
    serveStep("achievement-proposal", "pick", object(kOutcomes));
    auto page = shown<OnboardingAchievementPage>();
    ASSERT_TRUE(loaded(*page));
    // Five entries were served and the bare string is dropped. The untyped outcome stays as a row,
    // even though it can never become a pick.
    ASSERT_EQ(page->proposals().size(), 4);
    EXPECT_TRUE(page->chiefOfStaff());
    EXPECT_TRUE(page->findChild<QWidget *>("hint")->isHidden());
    // All four rows start ticked, so their types in order are grow_covers, reputation, grow_covers
    // and blank. The repeat and the blank fall out, leaving two picks.
    EXPECT_EQ(page->picks(), (QStringList { "grow_covers", "reputation" }));

    // Unticking one unticks the master row; ticking it back ticks it again.
    page->toggleProposal(0, false);
    EXPECT_FALSE(page->chiefOfStaff());
    page->toggleProposal(0, true);
    EXPECT_TRUE(page->chiefOfStaff());
    // The tick order is now rows 1, 2, 3, 0. Row 1 gives reputation, row 2 gives grow_covers, row
    // 3 is blank and row 0 is a repeat, so the two picks have changed places.
    EXPECT_EQ(page->picks(), (QStringList { "reputation", "grow_covers" }));

    // Unticking the master row unticks all and stops Continue.
    page->toggleChiefOfStaff(false);
    EXPECT_TRUE(page->selected().isEmpty());
    EXPECT_FALSE(page->canContinue());
    EXPECT_FALSE(page->findChild<QWidget *>("hint")->isHidden());
    EXPECT_TRUE(page->findChild<KitButtonBase *>("continue")->isInert());

    // Only untyped outcomes ticked: Continue sends nothing.
    page->toggleProposal(3, true);
    page->onContinue();
    EXPECT_TRUE(commits().isEmpty());

    page->toggleChiefOfStaff(true);
    // Ticking the master row selects in list order and forgets the earlier tick order, so
    // grow_covers leads the committed picks again.
    EXPECT_EQ(page->selected(), (QList<int> { 0, 1, 2, 3 }));
    page->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    ASSERT_EQ(commits().size(), 1);
    EXPECT_EQ(commits().first().path, "/onboarding/substep/achievement-proposal/pick/commit");
    EXPECT_EQ(commits().first().editedOutputs.value("picks"), (QJsonArray { "grow_covers", "reputation" }));
}

TEST_F(AchievementPageTest, NothingProposedSkipsTheStepOnItsOwn)
{
    struct Case
    {
        const char *name;
        QJsonObject state;
    };
    // Two different states mean that nothing was proposed: a pick step whose config has no
    // proposals, and a walk with no current substep. Both must lead to the automatic skip.
    const QJsonObject noProposals { { "currentSubstep",
        QJsonObject {
            { "moduleId", "achievement-proposal" }, { "substepId", "pick" }, { "config", QJsonObject {} } } } };
    const QJsonObject noSubstep { { "currentSubstep", QJsonValue::Null } };
    for (const Case &c :
        { Case { "config without proposals", noProposals }, Case { "no current substep", noSubstep } }) {
        // Clears what the previous case recorded, so its walker visit cannot satisfy this wait and
        // its commit is not counted twice.
        service->clearRequests();
        navigator.locations.clear();
        serveState(c.state);
        auto page = shown<OnboardingAchievementPage>();
        ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); })) << c.name;
        ASSERT_EQ(commits().size(), 1) << c.name;
        // No button was pressed; the page sent this by itself. Unlike the skip of the dates step,
        // it carries an empty picks list next to the flag.
        EXPECT_EQ(commits().first().editedOutputs, (QJsonObject { { "picks", QJsonArray {} }, { "skipped", true } }))
            << c.name;
    }
}

// An empty config alone is not enough for the automatic skip. The served step belongs to the dates
// page, so this page must leave without committing anything on its behalf.
TEST_F(AchievementPageTest, AWalkOnAnotherStepIsNeverSkippedFromHere)
{
    serveStep("important-dates", "confirm", QJsonObject {});
    auto page = shown<OnboardingAchievementPage>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_TRUE(commits().isEmpty());
}

TEST_F(AchievementPageTest, AFailedAutomaticSkipStaysOnTheEmptyView)
{
    serveStep("achievement-proposal", "pick", QJsonObject {});
    failCommits();
    auto page = shown<OnboardingAchievementPage>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->hasCommitError(); }));
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(page->view(), OnboardingAchievementPage::View::empty);
    EXPECT_FALSE(wentToWalker());
    // Exactly one attempt is made. The page does not repeat a failed automatic skip on its own,
    // which would loop for as long as the server kept failing.
    EXPECT_EQ(commits().size(), 1);
    // Both ways forward must respond after the failure, or the user would be stuck on an empty
    // view.
    EXPECT_FALSE(page->findChild<KitButtonBase *>("continue")->isInert());
    EXPECT_FALSE(page->findChild<KitButtonBase *>("try-again")->isInert());

    // With failures switched off, Continue sends the skip again. The failed attempt stays in the
    // record, so the total becomes two.
    failCommits(fake::OnboardingFailure::None);
    page->findChild<KitButtonBase *>("continue")->press();
    ASSERT_TRUE(testsupport::waitUntil([&] { return wentToWalker(); }));
    EXPECT_EQ(commits().size(), 2);
}

TEST_F(AchievementPageTest, AFailedCommitKeepsTheTicksAndShowsTheLine)
{
    serveStep("achievement-proposal", "pick", object(kOutcomes));
    failCommits();
    auto page = shown<OnboardingAchievementPage>();
    ASSERT_TRUE(loaded(*page));
    // Unticks one row first, so the check after the failure can tell ticks that were kept from
    // ticks that were reset to the initial all-ticked state.
    page->toggleProposal(1, false);
    page->onContinue();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->hasCommitError(); }));
    EXPECT_FALSE(wentToWalker());
    EXPECT_EQ(page->selected(), (QList<int> { 0, 2, 3 }));
    EXPECT_NE(page->findChild<QWidget *>("save-error"), nullptr);
    // Continue stays available after the failure, so the same picks can be sent again.
    EXPECT_TRUE(page->canContinue());
}
