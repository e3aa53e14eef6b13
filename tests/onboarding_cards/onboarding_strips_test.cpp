// The strips the walker pages share (progress, flavour, findings) and the
// onboarding skeletons: what each draws, and when it takes no space.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "kit/kit_test_support.h"
#include "manual_kit_timers.h"
#include "routes/onboarding_walker_routes.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "shape_refusal.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/shimmer_loader.h"
#include "utils/kit_timer.h"
#include "widgets/onboarding/onboarding_flavor_strip.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/pampering_hook_strip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Invalid JSON becomes an empty object without complaint, so a mistyped case would read like one
// with no keys.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

PamperingHook hook(const QString &text, double confidence, const QString &source = {})
{
    return PamperingHook { text, confidence, source };
}

// Reduces hooks to their texts, so one comparison checks which were kept, how many, and in what
// order.
QStringList texts(const QList<PamperingHook> &hooks)
{
    QStringList out;
    for (const PamperingHook &h : hooks)
        out << h.text;
    return out;
}

} // namespace

// --- findings ---

TEST(PamperingHookRecord, ReadsConfidenceAsAShareOfOne)
{
    struct Case
    {
        const char *json;
        double confidence;
    };
    // A value above 1 is taken as a percentage, so 85 reads as 0.85, while exactly 1 stays a full
    // share and does not become 0.01. Results are held between 0 and 1: 150 would be 1.5 and ends
    // at 1.0, and -3 ends at 0.0. A missing or null confidence counts as 0.
    const Case cases[] = {
        { R"({"text":"a","confidence":0.85})", 0.85 },
        { R"({"text":"a","confidence":85})", 0.85 },
        { R"({"text":"a","confidence":60})", 0.6 },
        { R"({"text":"a","confidence":1})", 1.0 },
        { R"({"text":"a","confidence":150})", 1.0 },
        { R"({"text":"a","confidence":-3})", 0.0 },
        { R"({"text":"a"})", 0.0 },
        { R"({"text":"a","confidence":null})", 0.0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PamperingHook::fromJson(object(c.json)).confidence, c.confidence) << c.json;

    // An object without keys is read, not refused. A null and an empty QString compare equal, so
    // these checks ask only that there is no text.
    const PamperingHook empty = PamperingHook::fromJson({});
    EXPECT_EQ(empty.text, QString());
    EXPECT_EQ(empty.source, QString());
}

TEST(PamperingHookRecord, ABadEntryCostsOnlyItself)
{
    // Three of the five entries are bad, each in its own way: a number written as a string, an
    // element that is no object, and a text that is a number. They sit between the good ones, so
    // stopping at the first bad entry would lose the last hook.
    const QJsonArray raw = QJsonDocument::fromJson(R"([
        {"text":"kept first","confidence":0.9},
        {"text":"string confidence","confidence":"0.9"},
        "not an object",
        {"text":7,"confidence":0.9},
        {"text":"kept second","confidence":0.7,"source":"Google reviews"}
    ])")
                               .array();
    // The reader takes a list of values, not a QJsonArray, so the elements are copied over in
    // order.
    QList<QJsonValue> items;
    for (const QJsonValue &item : raw)
        items.append(item);
    const QList<PamperingHook> hooks = PamperingHook::listFromJson(items);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(texts(hooks), (QStringList { "kept first", "kept second" }));
    EXPECT_EQ(hooks.at(1).source, "Google reviews");
}

// Every key is type-checked, text, source and confidence in that order, so
// a refusal names the first wrong one.
TEST(PamperingHookRecord, TypeChecksEachKeyInOrder)
{
    struct Case
    {
        const char *json;
        const char *refusedKey; // none: the hook reads
    };
    // Null is accepted for each key. The last two cases carry two wrong keys each, written in the
    // opposite order to the checks: with confidence and source both wrong, source is named; with
    // source and text both wrong, text is. That shows the order comes from the reader and not from
    // the JSON.
    const Case cases[] = {
        { R"({"text":"t","source":"s","confidence":0.5})", nullptr },
        { R"({"text":null,"source":null,"confidence":null})", nullptr },
        { R"({"text":1})", "text" },
        { R"({"source":true})", "source" },
        { R"({"confidence":"0.9"})", "confidence" },
        { R"({"confidence":"0.9","source":1})", "source" },
        { R"({"source":1,"text":[]})", "text" },
    };
    for (const Case &c : cases) {
        // An empty string means the hook was read without a refusal; otherwise it holds the
        // message that has to name the key.
        const std::string refused = shapeRefusal([&] { return PamperingHook::fromJson(object(c.json)); });
        EXPECT_TRUE(c.refusedKey ? refusedFor(refused, c.refusedKey) : refused.empty()) << c.json << ": " << refused;
    }
}

TEST(PamperingHookStrip, KeepsTheFirstThreeConfidentInOrder)
{
    struct Case
    {
        const char *name;
        QList<PamperingHook> hooks;
        QStringList shown;
    };
    // The threshold of 0.6 is inclusive. The cap is a matter of position, not rank: with five
    // confident hooks, 0.95 and 1 are dropped because they come fourth and fifth. Filtering comes
    // before the cap: of a, weak, b, c all three strong ones stay, whereas capping first would
    // leave only a and b.
    const QList<Case> cases = {
        { "empty", {}, {} },
        { "all below", { hook("a", 0.59), hook("b", 0.0) }, {} },
        { "threshold kept", { hook("a", 0.6), hook("b", 0.59) }, { "a" } },
        { "five, first three", { hook("a", 0.9), hook("b", 0.8), hook("c", 0.7), hook("d", 0.95), hook("e", 1) },
            { "a", "b", "c" } },
        { "a weak one does not count", { hook("a", 0.9), hook("weak", 0.2), hook("b", 0.8), hook("c", 0.7) },
            { "a", "b", "c" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(PamperingHookStrip::filterAndCap(c.hooks)), c.shown) << c.name;

    // The percentage form passes the same threshold once read.
    const QList<PamperingHook> read = { PamperingHook::fromJson(object(R"({"text":"sixty","confidence":60})")),
        PamperingHook::fromJson(object(R"({"text":"fifty-nine","confidence":59})")) };
    // The value 60 has to come out of the conversion as no less than 0.6; a rounding error
    // downwards would drop this hook.
    EXPECT_EQ(texts(PamperingHookStrip::filterAndCap(read)), QStringList { "sixty" });
}

// Turns animations off, so a strip shows its final values as soon as it is set. A test about
// movement turns them on itself.
class StripsTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
};

TEST_F(StripsTest, HookStripTakesNoSpaceWithoutConfidentHooks)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *strip = new PamperingHookStrip({ hook("unsure", 0.3) });
    column->addWidget(strip);
    host.resize(400, 300);
    host.show();
    EXPECT_TRUE(strip->shownHooks().isEmpty());
    EXPECT_EQ(strip->sizeHint(), QSize(0, 0));
    // Asks whether the strip itself is hidden inside the host, whatever the state of the host
    // window. A hidden widget also takes no place or spacing in the column.
    EXPECT_FALSE(strip->isVisibleTo(&host));

    // The same strip has to come back once a confident hook arrives, so hiding is not final.
    strip->setHooks({ hook("Guests love your brunch", 0.9) });
    EXPECT_TRUE(strip->isVisibleTo(&host));
    EXPECT_EQ(strip->pills().size(), 1);
    EXPECT_GT(strip->sizeHint().height(), 0);
    // With animations off the entrance is already at its end, without any frame having run.
    EXPECT_DOUBLE_EQ(strip->entrance(), 1.0);
}

TEST_F(StripsTest, HookPillShowsTheSourceAsReceived)
{
    struct Case
    {
        QString source;
        QString line;
    };
    // Trimming is used only to decide whether there is a source at all; a source that is shown
    // keeps its spaces. The last case therefore has three spaces after "via": one from the prefix
    // and two from the source.
    const Case cases[] = {
        { "", "" },
        { "   ", "" },
        { "Google reviews", "via Google reviews" },
        { "  the local paper ", "via   the local paper " },
    };
    for (const Case &c : cases) {
        PamperingHookPill pill(hook("text", 0.9, c.source));
        EXPECT_EQ(pill.sourceLine(), c.line) << c.source.toStdString();
        // Without a source the label is not created at all, so no empty line is left in the pill.
        EXPECT_EQ(pill.findChild<ElegantLabel *>("pamperingHookSource") != nullptr, !c.line.isEmpty());
    }
}

// --- progress ---

TEST_F(StripsTest, ProgressStripCountsAndFillsFromTheSuppliedProgress)
{
    struct Case
    {
        int completed, total;
        bool drawn;
        QString count;
        double fraction;
    };
    // The total alone decides whether the strip is drawn: 0 of 5 is shown, 0 of 0 is not, and its
    // fraction is 0 without a division by zero. For 9 of 8 the bar stops at 1.0 instead of 1.125,
    // while the text keeps the numbers as supplied.
    const Case cases[] = {
        { 0, 0, false, "0 of 0", 0.0 },
        { 3, 8, true, "3 of 8", 0.375 },
        { 9, 8, true, "9 of 8", 1.0 },
        { 0, 5, true, "0 of 5", 0.0 },
    };
    for (const Case &c : cases) {
        OnboardingProgressStrip strip({ nullptr, WalkerProgress { c.completed, c.total }, std::nullopt, "Ana" });
        strip.resize(600, 120);
        strip.show();
        // Progress handed in makes the strip ready at once, with no client and no waiting.
        EXPECT_TRUE(strip.isReady());
        EXPECT_EQ(strip.findChild<QWidget *>("onboardingProgressBody")->isVisible(), c.drawn) << c.count.toStdString();
        EXPECT_EQ(strip.sizeHint().isEmpty(), !c.drawn) << c.count.toStdString();
        EXPECT_EQ(strip.countText(), c.count);
        EXPECT_DOUBLE_EQ(strip.fraction(), c.fraction) << c.count.toStdString();
        // The first value is drawn directly, so the shown fraction has nothing to catch up with.
        EXPECT_DOUBLE_EQ(strip.shownFraction(), c.fraction) << c.count.toStdString();
    }
}

TEST_F(StripsTest, ProgressStripGreetsAndAddsTheAside)
{
    struct Case
    {
        QString name;
        std::optional<QString> note;
        QString greeting;
        QString aside; // empty: no aside shown
    };
    // Name and note are trimmed before use, and one that is blank after that counts as missing. A
    // blank name shortens the greeting to the sentence without "Hi", and a blank note gives no
    // aside, just as no note does.
    const Case cases[] = {
        { "Ana", std::nullopt, "Hi, Ana. Let's get you set up quickly.", "" },
        { "  Ana Lima ", "  you run two cafés ", "Hi, Ana Lima. Let's get you set up quickly.",
            "And btw, you run two cafés" },
        { "", QString("   "), "Let's get you set up quickly.", "" },
        { "   ", std::nullopt, "Let's get you set up quickly.", "" },
    };
    for (const Case &c : cases) {
        OnboardingProgressStrip strip({ nullptr, WalkerProgress { 1, 4 }, c.note, c.name });
        EXPECT_EQ(strip.findChild<ElegantLabel *>("onboardingProgressGreeting")->text(), c.greeting);
        auto *aside = strip.findChild<ElegantLabel *>("onboardingProgressNote");
        // A missing label is read as an empty text, so one comparison covers the cases with and
        // without an aside.
        EXPECT_EQ(aside ? aside->text() : QString(), c.aside) << c.name.toStdString();
    }
}

TEST_F(StripsTest, ProgressStripAnimatesAChangeOfProgress)
{
    // The fixture has just turned animations off; this test needs them to see the bar on its way.
    KitMotion::setAnimationsEnabled(true);
    OnboardingProgressStrip strip({ nullptr, WalkerProgress { 1, 4 }, std::nullopt, "Ana" });
    strip.resize(600, 120);
    strip.show();
    // The strip starts at 1/4 without sliding up from zero; only a later change is animated.
    EXPECT_DOUBLE_EQ(strip.shownFraction(), 0.25);
    strip.setProgress(WalkerProgress { 3, 4 });
    EXPECT_EQ(strip.countText(), "3 of 4");
    // The count jumps to the new value at once, but no event loop has run since the change, so the
    // bar is still short of 3/4.
    EXPECT_LT(strip.shownFraction(), 0.75);
    EXPECT_TRUE(testsupport::waitUntil([&] { return qFuzzyCompare(strip.shownFraction(), 0.75); }));
}

// Runs the strip against the local HTTP service instead of handing it progress. It does not derive
// from StripsTest, so it has to turn animations off itself.
class ProgressStripReadTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        switches = fake::installOnboardingWalkerRoutes(*service);
    }

    // Counts from the service's request log, so the number covers everything since the log was
    // last cleared.
    int stateReads() const
    {
        int n = 0;
        for (const fake::Request &request : service->requests())
            n += request.path == QLatin1String("/onboarding/state") ? 1 : 0;
        return n;
    }

    // Changes how the installed routes answer, for example with a failure for one path.
    std::shared_ptr<fake::OnboardingSwitches> switches;
};

TEST_F(ProgressStripReadTest, ReadsTheWalkerStateOnceWithoutSuppliedProgress)
{
    // A client and no progress is the combination that makes the strip read the state itself.
    OnboardingProgressStrip strip(
        { std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared()), std::nullopt, std::nullopt, "Ana" });
    strip.resize(600, 120);
    strip.show();
    // The reply needs the event loop, which has not run yet, so the strip takes no space and shows
    // no false "0 of 0".
    EXPECT_FALSE(strip.isReady());
    EXPECT_TRUE(strip.sizeHint().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return strip.isReady(); }));
    // The stand-in's walk grows with the steps it serves; only its start is fixed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0 of [1-9][0-9]*$")).match(strip.countText()).hasMatch())
        << strip.countText().toStdString();
    EXPECT_TRUE(strip.findChild<QWidget *>("onboardingProgressBody")->isVisible());
    // Building, resizing and showing the strip together cause one read.
    EXPECT_EQ(stateReads(), 1);

    // A page that now holds the progress is served by it.
    strip.setProgress(WalkerProgress { 2, 3 });
    EXPECT_EQ(strip.countText(), "2 of 3");
}

TEST_F(ProgressStripReadTest, AFailedReadDrawsNothingAndIsNotRetried)
{
    // A server error, an unreadable body and a missing route must all look the same to the guest:
    // no strip at all.
    for (const fake::OnboardingFailure failure : { fake::OnboardingFailure::ServerError,
             fake::OnboardingFailure::Malformed, fake::OnboardingFailure::NotFound }) {
        // Starts the count afresh, so the single read expected below belongs to this strip.
        service->clearRequests();
        switches->set("/onboarding/state", failure);
        OnboardingProgressStrip strip(
            { std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared()), std::nullopt, std::nullopt, "Ana" });
        strip.show();
        // Ready means that the read has ended, not that it succeeded; a failed one leaves the
        // total at 0, which hides the body.
        ASSERT_TRUE(testsupport::waitUntil([&] { return strip.isReady(); }));
        EXPECT_EQ(strip.total(), 0);
        EXPECT_FALSE(strip.findChild<QWidget *>("onboardingProgressBody")->isVisible());
        EXPECT_TRUE(strip.sizeHint().isEmpty());
        EXPECT_EQ(stateReads(), 1);
    }
}

TEST_F(ProgressStripReadTest, AStripHandedNoClientReadsNothingAndDrawsNothing)
{
    OnboardingProgressStrip strip({ nullptr, std::nullopt, std::nullopt, "Ana" });
    strip.show();
    // With neither progress nor a client there is nothing to wait for, so the strip is ready at
    // once instead of staying pending for good.
    EXPECT_TRUE(strip.isReady());
    EXPECT_EQ(strip.total(), 0);
    EXPECT_FALSE(strip.findChild<QWidget *>("onboardingProgressBody")->isVisible());
    EXPECT_EQ(stateReads(), 0);
}

TEST_F(ProgressStripReadTest, AnAnswerAfterTheStripIsGoneChangesNothing)
{
    switches->set("/onboarding/state", fake::OnboardingFailure::Slow);
    // Holds the reply back long enough for the strip to be destroyed while its read is under way.
    switches->slowMs = 150;
    // The test keeps one reference of its own. When the use count is back to 1, the strip and its
    // pending read have let go of the client, which marks the end of the read.
    auto api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
    {
        OnboardingProgressStrip strip({ api, std::nullopt, std::nullopt, "Ana" });
        // Leaves the block only after the request has reached the service; a strip destroyed
        // earlier might have no read pending, and the test would prove nothing.
        ASSERT_TRUE(testsupport::waitUntil([&] { return stateReads() == 1; }));
    }
    // The reply lands on no strip; the sanitizer build catches a touch.
    EXPECT_TRUE(testsupport::waitUntil([&] { return api.use_count() == 1; }));
}

// --- flavour ---

class FlavorStripTest : public StripsTest
{
protected:
    // Time moves only when a test calls advance, so intervals of seconds cost no waiting. As a
    // member it exists before SetUp and before any strip is built.
    ManualKitTimers timers;
};

TEST_F(FlavorStripTest, ANewLineNeverRepeatsTheOneBefore)
{
    // A generator that keeps drawing the line already shown.
    OnboardingFlavorStrip::setPickForTesting([](int) { return 0; });
    OnboardingFlavorStrip strip(FlavorPersona { "owner", { "Reading your reviews…", "Counting your regulars…" } });
    EXPECT_EQ(strip.currentLine(), "Reading your reviews…");
    EXPECT_EQ(strip.lineKey(), "flavor-Reading your reviews…");
    ASSERT_TRUE(strip.isRotating());
    // Stops here if there is no timer, because the next line takes the first one.
    ASSERT_EQ(timers.timers.size(), 1);
    EXPECT_EQ(timers.timers.first()->lastInterval, 4000ms);

    QString previous = strip.currentLine();
    for (int tick = 0; tick < 6; ++tick) {
        // Goes up to one millisecond before the interval and then over it, so a tick that comes
        // early is caught as well as one that does not come.
        timers.advance(3999ms);
        EXPECT_EQ(strip.currentLine(), previous) << "before the interval, tick " << tick;
        timers.advance(1ms);
        EXPECT_NE(strip.currentLine(), previous) << "tick " << tick;
        previous = strip.currentLine();
    }
}

TEST_F(FlavorStripTest, RandomDrawsNeverShowTheSameLineTwiceInARow)
{
    OnboardingFlavorStrip strip(FlavorPersona { "owner", { "one", "two", "three" } });
    QString previous = strip.currentLine();
    // A plain random draw from three lines would repeat about every third time, so 200 ticks
    // without a repeat are very unlikely to be luck.
    for (int tick = 0; tick < 200; ++tick) {
        timers.advance(4000ms);
        ASSERT_NE(strip.currentLine(), previous) << "tick " << tick;
        previous = strip.currentLine();
    }
}

TEST_F(FlavorStripTest, FewerThanTwoLinesNeverTick)
{
    struct Case
    {
        const char *name;
        std::optional<FlavorPersona> persona;
        QString line;
        bool takesSpace;
    };
    // A persona without lines is treated like no persona. A single line is shown and takes space,
    // but has nothing to change to, so it does not rotate.
    const QList<Case> cases = {
        { "no persona", std::nullopt, "", false },
        { "no lines", FlavorPersona { "owner", {} }, "", false },
        { "one line", FlavorPersona { "owner", { "Just one thing…" } }, "Just one thing…", true },
    };
    for (const Case &c : cases) {
        OnboardingFlavorStrip strip(c.persona);
        strip.resize(400, 40);
        EXPECT_FALSE(strip.isRotating()) << c.name;
        EXPECT_EQ(strip.currentLine(), c.line) << c.name;
        EXPECT_EQ(strip.sizeHint().isEmpty(), !c.takesSpace) << c.name;
        // A layout asks a wrapping widget for its height at a given width, so this answer has to
        // agree with the size hint; otherwise an empty strip would still leave a gap.
        EXPECT_EQ(strip.heightForWidth(400) > 0, c.takesSpace) << c.name;
    }
    EXPECT_EQ(timers.timers.size(), 0);
}

TEST_F(FlavorStripTest, AnotherPersonaSeedsAfreshButDoesNotStartTheRotation)
{
    int draws = 0;
    // Counts the draws and returns a predictable index, so the test sees both when the strip is
    // seeded and which line it gets.
    OnboardingFlavorStrip::setPickForTesting([&draws](int n) { return (draws++) % n; });
    OnboardingFlavorStrip strip(FlavorPersona { "solo", { "only line" } });
    // A persona with a single line takes a draw too.
    EXPECT_EQ(draws, 1);

    // Same persona again: no new seed.
    strip.setPersona(FlavorPersona { "solo", { "only line" } });
    EXPECT_EQ(draws, 1);

    // Another persona with two lines: seeded again, still no timer, since the
    // strip first came up with fewer than two.
    strip.setPersona(FlavorPersona { "owner", { "a", "b" } });
    EXPECT_EQ(draws, 2);
    // The second draw finds the counter at 1, and 1 % 2 is index 1, the second line.
    EXPECT_EQ(strip.currentLine(), "b");
    EXPECT_FALSE(strip.isRotating());

    // Dropping the persona counts as another one too.
    strip.setPersona(std::nullopt);
    EXPECT_EQ(strip.currentLine(), QString());
    EXPECT_TRUE(strip.sizeHint().isEmpty());
}

TEST_F(FlavorStripTest, TheRotationEndsWithTheStrip)
{
    {
        OnboardingFlavorStrip strip(FlavorPersona { "owner", { "a", "b" } });
        EXPECT_EQ(timers.running(), 1);
    }
    // An empty list shows that the timer is gone and not merely stopped, so no later tick can
    // reach the destroyed strip.
    EXPECT_TRUE(timers.timers.isEmpty());
}

// --- skeletons ---

TEST_F(StripsTest, PageSkeletonHasTheProgressChipsAndScrolls)
{
    OnboardingSkeleton skeleton;
    skeleton.resize(600, 300);
    skeleton.show();
    QList<int> widths;
    for (const ShimmerLoader *chip : skeleton.findChildren<ShimmerLoader *>("onboardingSkeletonChip"))
        widths << chip->sizeHint().width();
    // The widths repeat in the pattern 80, 100, 120, so the fourth and fifth chips start it over.
    EXPECT_EQ(widths, (QList<int> { 80, 100, 120, 80, 100 }));
    EXPECT_NE(skeleton.findChild<QWidget *>("onboardingSkeletonStepCard"), nullptr);
    ASSERT_NE(skeleton.scrollArea(), nullptr);
    // Taller than a 300 px window: the page skeleton scrolls by itself.
    EXPECT_GT(skeleton.scrollArea()->widget()->sizeHint().height(), 300);
}

TEST_F(StripsTest, StepListSkeletonIsAsTallAsItsRowsAndDoesNotScroll)
{
    // Zero rows is a valid count and gives an empty list.
    for (const int count : { 0, 1, 5 }) {
        OnboardingStepListSkeleton list(count);
        list.resize(600, list.sizeHint().height());
        list.show();
        EXPECT_EQ(list.findChildren<QWidget *>("onboardingStepListSkeletonRow").size(), count);
        EXPECT_EQ(list.findChildren<QScrollArea *>().size(), 0);
        // A fixed vertical policy keeps a layout from stretching or squeezing the rows; the list
        // stays at its size hint.
        EXPECT_EQ(list.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    OnboardingStepListSkeleton one(1);
    OnboardingStepListSkeleton five(5);
    // Five rows of height h need at least 5h. Comparing with four times the single list leaves
    // some room for margins that both lists have once.
    EXPECT_GT(five.sizeHint().height(), 4 * one.sizeHint().height());
}
