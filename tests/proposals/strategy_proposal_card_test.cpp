// The draft-strategy card: what it shows, and one accept at a time whose
// failure neither sticks the card nor escapes into the event loop.
#include "async_wait.h"
#include "proposals/test_gate.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/proposals/strategy_proposal_card.h"

#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Checks the texts a draft-strategy card derives from its strategy, and how it behaves while an
// accept is under way. This coroutine serves as the activation: it waits on a TestGate and throws
// for any code other than 0, so the test decides when the accept ends and whether it fails. The
// failure is met in two ways, through a button press that nobody awaits and through a direct call
// that the test awaits.
QCoro::Task<void> gatedAccept(TestGate *gate)
{
    const int result = co_await waitForGate(gate);
    if (result != 0)
        throw std::runtime_error("activation refused");
}

Strategy sample()
{
    return Strategy::fromJson(QJsonObject { { "name", "Grow footfall" }, { "goalIds", QJsonArray { "g1" } },
        { "subjectIds", QJsonArray {} }, { "playbookIds", QJsonArray { "p1", 2, "p3" } },
        { "expectedTimeToFirstSignalMin", 90 }, { "reviewCronSchedule", "0 8 * * 1" } });
}

QString shownText(const QWidget &card, const char *name)
{
    // Labels are found by object name. A missing one gives a null string, which fails the
    // comparison with the expected text instead of crashing the test.
    auto *label = card.findChild<ElegantLabel *>(QLatin1String(name));
    return label ? label->text() : QString();
}

} // namespace

TEST(StrategyProposalCard, HumanisesAndCountsTheScope)
{
    // The unit follows the raw minutes and rounding comes after, so 1439 gives 24h and not 1d.
    // Halves go up: 90 / 60 is 1.5 and gives 2h, 2160 / 1440 is 1.5 and gives 2d. A negative value
    // falls in the minutes branch and keeps its sign.
    const QList<std::pair<qint64, QString>> cases { { 45, "45m" }, { 90, "2h" }, { 1439, "24h" }, { 1440, "1d" },
        { 2160, "2d" }, { 150, "3h" }, { -5, "-5m" } };
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(StrategyProposalCard::humanise(minutes), text);
    const Strategy strategy = sample();
    EXPECT_EQ(strategy.playbookIds.size(), 3); // a numeric id counts like any other
    EXPECT_EQ(StrategyProposalCard::pluralise(0, "goal", "goals"), "0 goals");
    EXPECT_EQ(StrategyProposalCard::pluralise(1, "goal", "goals"), "1 goal");
    // The 90 minutes pass through the same rounding and read 2h. In the cron text, minute 0, hour
    // 8 and weekday 1 mean Mondays at eight, shown as words.
    EXPECT_EQ(StrategyProposalCard::cadenceLines(strategy),
        QStringList({ "First signal expected in 2h", "Review on Monday mornings" }));
    Strategy none;
    none.reviewCronSchedule = QString();
    EXPECT_TRUE(StrategyProposalCard::cadenceLines(none).isEmpty());

    // A null name and a goal list of the wrong type still parse, and the card fills in its
    // fallback texts. The final false makes it view-only, so there is no accept button at all, not
    // merely a disabled one.
    StrategyProposalCard empty(
        Strategy::fromJson(QJsonObject { { "name", QJsonValue::Null }, { "goalIds", "x" } }), {}, {}, false);
    EXPECT_EQ(shownText(empty, "strategyName"), "(Untitled strategy)");
    EXPECT_EQ(shownText(empty, "strategyNarrative"), "I'll fill the play in once you share more.");
    EXPECT_EQ(shownText(empty, "viewOnly"), "View only — ask the owner to accept or refine this draft.");
    EXPECT_EQ(empty.acceptButton(), nullptr);
}

TEST(StrategyProposalCard, OneAcceptAtATimeAndAFailureFreesTheButtons)
{
    TestGate gate;
    int skips = 0;
    StrategyProposalCard card(
        sample(), [&gate] { return gatedAccept(&gate); }, [&skips] { ++skips; }, true);
    card.acceptButton()->press();
    card.acceptButton()->press();
    EXPECT_EQ(gate.started, 1);
    EXPECT_EQ(card.acceptButton()->text(), "Starting…");
    // Skipping is ignored while an accept is pending, so the draft cannot be both started and
    // skipped.
    card.skipButton()->press();
    EXPECT_EQ(skips, 0);

    emit gate.released(1); // the activation fails; the click's wrapper logs it
    // The task behind a press is out of the test's reach, so the busy flag is polled until the
    // card has dealt with the failure.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !card.isBusy(); }));
    EXPECT_EQ(card.acceptButton()->text(), "Accept and run this");
    card.skipButton()->press();
    EXPECT_EQ(skips, 1);

    // An awaiting caller gets the failure unchanged.
    auto pending = card.acceptDraft();
    // The release is queued because the emit has to happen while the await on the next line is
    // running the event loop.
    QTimer::singleShot(0, &gate, [&gate] { emit gate.released(1); });
    EXPECT_THROW(testsupport::await(std::move(pending)), std::runtime_error);
    EXPECT_FALSE(card.isBusy());
}

TEST(StrategyProposalCard, ACardClosedDuringTheAcceptIsLeftAlone)
{
    TestGate gate;
    auto *card = new StrategyProposalCard(
        sample(), [&gate] { return gatedAccept(&gate); }, {}, true);
    card->acceptButton()->press();
    // The gate outlives the card, so the accept is still suspended when the card goes and is
    // resumed by the release below.
    delete card;
    emit gate.released(0);
    // The short spin lets queued continuations run. There is no value to compare: the test passes
    // by getting this far without touching the deleted card.
    testsupport::spinFor(std::chrono::milliseconds(50));
    SUCCEED();
}
