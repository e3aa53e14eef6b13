// The walk's 150 ms tints, driven by each tween's own clock: the confirm
// list cards, the head office chip, the goal cards and fold indicator, the
// plan pages' rows and chips, and the research card's chips. One table runs
// every look through the same story: it starts from what is drawn, shows a
// blend midway, carries on through a rebuild of the page, turns back from
// where it stands when changed again, leaves nothing behind when the page
// goes mid-motion, and shows its end at once with motion off.
#include "confirm_steps_support.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_goals_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "pages/onboarding_v2/onboarding_plan_sheet_page.h"
#include "pages/onboarding_v2/onboarding_rules_plan_page.h"
#include "pages/onboarding_v2/onboarding_watch_plan_page.h"
#include "routes/goals_routes.h"
#include "routes/onboarding_plan_rows_routes.h"
#include "routes/onboarding_research_goals_routes.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress.h"
#include "widgets/onboarding/substeps/research_confirm_card.h"

#include <QCheckBox>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>
#include <functional>
#include <memory>

// Named apart: the folder's tests are compiled in batches.
namespace walk_tints {

const char *kCompetitors = R"({"competitorProposals": [
    {"id": "c1", "name": "Tasca do Cais", "angle": "Same brunch crowd"},
    {"id": "c2", "name": "Mercado Novo"}]})";

const char *kDates = R"({"importantDateProposals": [
    {"id": "d1", "title": "VAT return", "date": "2026-01-20", "priority": "urgent"},
    {"id": "d2", "title": "Opened", "date": "2016-04-02", "priority": "medium"}]})";

const char *kGoals = R"({"goalGroups": [{"subjectId": "s1", "subjectLabel": "Reviews", "proposals": [
    {"title": "Reply fast", "confidence": 0.9}, {"title": "Lift rating", "confidence": 0.5}]}]})";

const char *kResearch = R"({"candidates": [
    {"id": "c1", "label": "Owner of Harbour Street Kitchen", "confidence": 0.9},
    {"id": "c2", "label": "Runs a supper club", "confidence": 0.2}]})";

// The setup header of two steps, the current one being `current`.
void setSteps(OnboardingProgress *header, const QString &current)
{
    OnboardingStep intro;
    intro.id = "introduction";
    intro.title = "Tell me about you";
    OnboardingStep research;
    research.id = "research";
    research.title = "I'm reading up on you";
    header->setInputs({ intro, research }, OnboardingStatus {}, 0.5, current);
}

// The widget under `root` whose accessible name is `name`.
QWidget *namedChip(QWidget *root, const QString &name)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->accessibleName() == name)
            return widget;
    }
    return nullptr;
}

// The view drawing the nth watch row: the parent of its tick box.
QWidget *watchRow(QWidget *page, int n)
{
    const QList<QCheckBox *> ticks = page->findChildren<QCheckBox *>(QStringLiteral("watchRowTick"));
    return n < ticks.size() ? ticks.at(n)->parentWidget() : nullptr;
}

bool near(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2
                || std::abs(p.blue() - q.blue()) > 2 || std::abs(p.alpha() - q.alpha()) > 2)
                return false;
        }
    }
    return true;
}

class WalkTintsTest : public ConfirmStepTest
{
public:
    void SetUp() override
    {
        ConfirmStepTest::SetUp();
        fake::installGoalsRoutes(*service);
        fake::installOnboardingResearchGoalsRoutes(*service);
        fake::installOnboardingPlanRowsRoutes(*service);
        const QByteArray research(kResearch);
        service->route(fake::Host::Api, "POST", "/onboarding/substep/:module/:substep/generate",
            [research](const fake::Request &) { return fake::Response::text(research, 200, "application/json"); });
    }

    struct Opened
    {
        std::unique_ptr<QWidget> page;
        KeyedTweens *tweens = nullptr;
    };

    template<typename Page> Opened openPage(std::unique_ptr<Page> page, std::function<bool(Page &)> ready)
    {
        page->resize(1000, 900);
        page->show();
        EXPECT_TRUE(testsupport::waitUntil([&] { return ready(*page); }));
        KeyedTweens *tweens = page->tweens();
        return { std::move(page), tweens };
    }

    // One look that eases: how to open its page, flip it, rebuild the page
    // around it, and what it draws (found anew, as the page may rebuild it).
    struct Case
    {
        const char *name;
        std::function<Opened(WalkTintsTest &)> open;
        QString key;
        int durationMs;
        std::function<void(QWidget *)> flip;
        std::function<void(QWidget *)> rebuild; // empty: the page never rebuilds it
        std::function<QWidget *(QWidget *)> drawn;
        // Where the look shows inside what is drawn; empty: all of it.
        std::function<QRect(QWidget *)> sample;
    };

    static QImage look(QWidget *page, const Case &c)
    {
        // Widgets a rebuild replaced go first, so only the drawn ones are found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A page rebuilds when one of its loads comes in (the watch plan's
        // goal names may come after the plan), and the new widgets get their
        // place in the layout pass the rebuild asked for, as they would
        // before the next paint: grabbed before it, a row has no height yet.
        // A widget added to the layout of a shown one is shown by a queued
        // call, also before that paint (until then the layout leaves it out):
        // that call is made here alone, so nothing else queued runs.
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            QWidget *parent = widget->parentWidget();
            if (widget->isHidden() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && parent
                && parent->isVisible() && parent->layout() && parent->layout()->indexOf(widget) >= 0)
                widget->show();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *drawn = c.drawn(page);
        EXPECT_TRUE(drawn) << c.name;
        if (!drawn)
            return {};
        const QImage whole = drawn->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return c.sample ? whole.copy(c.sample(drawn)) : whole;
    }

    QList<Case> cases();
};

QRect rightInset(QWidget *w, int inset)
{
    return { w->width() - inset - 2, w->height() / 2, 2, 2 };
}

QRect leftInset(QWidget *w, int inset)
{
    return { inset, w->height() / 2, 2, 2 };
}

QList<WalkTintsTest::Case> WalkTintsTest::cases()
{
    using Competitors = OnboardingCompetitorsPage;
    using Dates = OnboardingImportantDatesPage;
    using Footprint = OnboardingFootprintPage;
    using Goals = OnboardingGoalsPage;
    using Watch = OnboardingWatchPlanPage;
    using Rules = OnboardingRulesPlanPage;
    using Sheets = OnboardingPlanSheetPage;
    // Which step the setup header's case has current.
    const auto onResearch = std::make_shared<bool>(false);
    return {
        { "competitor card",
            [](WalkTintsTest &t) {
                t.serveStep("competitors", "confirm", object(kCompetitors));
                return t.openPage<Competitors>(std::make_unique<Competitors>(client()),
                    [](Competitors &p) { return p.view() == Competitors::View::list; });
            },
            "competitor-c2", confirmviews::kTickTintMs,
            [](QWidget *p) { static_cast<Competitors *>(p)->toggleProposal("c2"); },
            [](QWidget *p) {
                // Skip shows "Saving..." and rebuilds the list; its commit is held.
                static_cast<Competitors *>(p)->onSkip();
            },
            [](QWidget *p) { return p->findChild<QWidget *>("competitor-c2"); },
            [](QWidget *w) { return rightInset(w, 4); } },
        { "important date card",
            [](WalkTintsTest &t) {
                t.serveStep("important-dates", "confirm", object(kDates));
                return t.openPage<Dates>(
                    std::make_unique<Dates>(client()), [](Dates &p) { return p.view() == Dates::View::list; });
            },
            "date-d1", confirmviews::kTickTintMs, [](QWidget *p) { static_cast<Dates *>(p)->toggleProposal("d1"); },
            [](QWidget *p) { static_cast<Dates *>(p)->openAddForm(); },
            [](QWidget *p) { return p->findChild<QWidget *>("date-d1"); },
            [](QWidget *w) { return rightInset(w, 4); } },
        { "head office chip",
            [](WalkTintsTest &t) {
                t.serveStep("footprint", "locations", QJsonObject {});
                return t.openPage<Footprint>(std::make_unique<Footprint>(client()),
                    [](Footprint &p) { return p.view() == Footprint::View::rows; });
            },
            "head-office-0", Footprint::kChipChangeMs, [](QWidget *p) { static_cast<Footprint *>(p)->toggleHq(0); },
            [](QWidget *p) { static_cast<Footprint *>(p)->addRow(); },
            [](QWidget *p) { return p->findChild<QWidget *>("location-row-0")->findChild<QWidget *>("head-office"); },
            [](QWidget *w) { return leftInset(w, 3); } },
        { "goal card",
            [](WalkTintsTest &t) {
                t.serveState(QJsonObject { { "progress", QJsonObject { { "completed", 4 }, { "total", 9 } } },
                    { "personaSet", true },
                    { "currentSubstep",
                        QJsonObject { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "module" },
                            { "answerType", "goal-proposal" }, { "config", object(kGoals) } } } });
                OnboardingGoalsParams params;
                params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
                return t.openPage<Goals>(std::make_unique<Goals>(client(), std::move(params)),
                    [](Goals &p) { return p.body() == Goals::Body::list; });
            },
            "goal-card-s1:1", Goals::kCardChangeMs, [](QWidget *p) { static_cast<Goals *>(p)->toggleKey("s1:1"); },
            [](QWidget *p) {
                auto *goals = static_cast<Goals *>(p);
                goals->customField()->setText("Open a second site");
                goals->addCustomItem();
            },
            [](QWidget *p) {
                QList<QWidget *> cards;
                for (QWidget *card : p->findChildren<QWidget *>("goal-card")) {
                    if (card->isVisible())
                        cards.append(card);
                }
                return cards.value(1);
            },
            [](QWidget *w) { return rightInset(w, 4); } },
        { "goal group fold",
            [](WalkTintsTest &t) {
                t.serveState(QJsonObject { { "progress", QJsonObject { { "completed", 4 }, { "total", 9 } } },
                    { "personaSet", true },
                    { "currentSubstep",
                        QJsonObject { { "moduleId", "goal-proposal" }, { "substepId", "pick" }, { "kind", "module" },
                            { "answerType", "goal-proposal" }, { "config", object(kGoals) } } } });
                OnboardingGoalsParams params;
                params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
                return t.openPage<Goals>(std::make_unique<Goals>(client(), std::move(params)),
                    [](Goals &p) { return p.body() == Goals::Body::list; });
            },
            "goal-fold-s1", Goals::kCardChangeMs, [](QWidget *p) { static_cast<Goals *>(p)->toggleGroup("s1"); },
            [](QWidget *p) {
                auto *goals = static_cast<Goals *>(p);
                goals->customField()->setText("Open a second site");
                goals->addCustomItem();
            },
            [](QWidget *p) {
                for (QWidget *fold : p->findChildren<QWidget *>("goal-fold")) {
                    if (fold->isVisible())
                        return fold;
                }
                return static_cast<QWidget *>(nullptr);
            },
            {} },
        { "watch plan row",
            [](WalkTintsTest &t) {
                return t.openPage<Watch>(std::make_unique<Watch>("/_dev/watch-plan", client()),
                    [](Watch &p) { return p.view() == Watch::View::Ready; });
            },
            {}, Watch::kRowTintMs, [](QWidget *p) { static_cast<Watch *>(p)->toggleRow(0, 0); },
            [](QWidget *p) { static_cast<Watch *>(p)->addCustomRow(1, QStringLiteral("@harbourfans")); },
            [](QWidget *p) { return watchRow(p, 0); }, [](QWidget *w) { return rightInset(w, 2); } },
        { "rules plan flag row",
            [](WalkTintsTest &t) {
                return t.openPage<Rules>(std::make_unique<Rules>("/_dev/rules-plan", client()),
                    [](Rules &p) { return p.view() == Rules::View::Plan; });
            },
            {}, Rules::kRowTintMs, [](QWidget *p) { static_cast<Rules *>(p)->toggleFlag(0); }, {},
            [](QWidget *p) { return static_cast<Rules *>(p)->flagRowWidget(0); },
            [](QWidget *w) { return rightInset(w, 2); } },
        { "plan sheet choice chip",
            [](WalkTintsTest &t) {
                return t.openPage<Sheets>(std::make_unique<Sheets>("/_dev/plan-sheets", client()),
                    [](Sheets &p) { return p.view() == Sheets::View::Plan; });
            },
            "chip/sheet-content/format/Photos", Sheets::kChipChangeMs,
            [](QWidget *p) {
                // Choosing a chip again keeps it: another option unchooses it.
                auto *sheets = static_cast<Sheets *>(p);
                bool chosen = false;
                for (const PlanSheetQuestion &q : sheets->sheets().at(1).sheet.questions)
                    chosen = chosen || (q.key == "format" && q.answer == QStringLiteral("Photos"));
                sheets->setChoiceAnswer(1, "format", chosen ? "Both" : "Photos");
            },
            [](QWidget *p) { static_cast<Sheets *>(p)->chooseRowValue(0, "channel", "WhatsApp"); },
            [](QWidget *p) { return namedChip(p, "Photos"); }, [](QWidget *w) { return leftInset(w, 4); } },
        { "research candidate chip",
            [](WalkTintsTest &) {
                ResearchConfirmParams params;
                params.moduleId = "research";
                params.substepId = "business-basics";
                params.title = "Tell us about you";
                params.api = std::make_shared<OnboardingWalkerApi>(OnboardingHttp::shared());
                auto card = std::make_unique<ResearchConfirmCard>(std::move(params));
                card->resize(700, 800);
                card->show();
                EXPECT_TRUE(testsupport::waitUntil([&] { return card->phase() == ResearchConfirmCard::Phase::ready; }));
                KeyedTweens *tweens = card->tweens();
                return Opened { std::move(card), tweens };
            },
            "candidate-c2", ResearchConfirmCard::kChipChangeMs,
            [](QWidget *p) { static_cast<ResearchConfirmCard *>(p)->toggle("c2"); }, {},
            [](QWidget *p) { return p->findChild<QWidget *>("research-candidate-c2"); },
            [](QWidget *w) { return leftInset(w, 4); } },
        { "setup step chip",
            [onResearch](WalkTintsTest &) {
                *onResearch = false;
                auto header = std::make_unique<OnboardingProgress>(
                    QList<OnboardingStep> {}, OnboardingStatus {}, 0, std::nullopt);
                setSteps(header.get(), "introduction");
                header->resize(700, 120);
                header->show();
                KeyedTweens *tweens = header->tweens();
                return Opened { std::move(header), tweens };
            },
            OnboardingProgress::chipKey("research"), OnboardingProgress::kChipChangeMs,
            [onResearch](QWidget *p) {
                *onResearch = !*onResearch;
                setSteps(static_cast<OnboardingProgress *>(p), *onResearch ? "research" : "introduction");
            },
            [onResearch](QWidget *p) {
                setSteps(static_cast<OnboardingProgress *>(p), *onResearch ? "research" : "introduction");
            },
            [](QWidget *p) {
                const QList<QWidget *> chips = p->findChildren<QWidget *>("stepChip");
                return chips.value(1);
            },
            [](QWidget *w) { return leftInset(w, 3); } },
    };
}

// The key a case names, or the one its page derives for the first row.
QString keyOf(const WalkTintsTest::Case &c, QWidget *page)
{
    if (!c.key.isEmpty())
        return c.key;
    if (auto *watch = dynamic_cast<OnboardingWatchPlanPage *>(page))
        return OnboardingWatchPlanPage::tintKey(watch->sections().at(0).key, 0);
    auto *rules = static_cast<OnboardingRulesPlanPage *>(page);
    return OnboardingRulesPlanPage::tintKey(true, 0, rules->flagRows().at(0).key);
}

} // namespace walk_tints

using walk_tints::WalkTintsTest;

TEST_F(WalkTintsTest, EachLookEasesFromWhatIsDrawnAndCarriesOnThroughRebuilds)
{
    using namespace walk_tints;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        KitMotion::setAnimationsEnabled(true);
        Opened opened = c.open(*this);
        ASSERT_TRUE(opened.page && opened.tweens);
        QWidget *page = opened.page.get();
        KeyedTweens *tweens = opened.tweens;
        const QString key = keyOf(c, page);
        const QImage before = look(page, c);
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(tweens->value(key, -1) >= 0) << "the look is keyed where the page says: " << key.toStdString();

        c.flip(page);
        ASSERT_TRUE(tweens->isRunning(key));
        QVariantAnimation *motion = tweens->animation(key);
        EXPECT_EQ(motion->duration(), c.durationMs);
        EXPECT_EQ(motion->easingCurve().type(), QEasingCurve::Linear);
        EXPECT_TRUE(near(look(page, c), before)) << "the change starts from what is drawn";

        motion->setCurrentTime(c.durationMs / 2);
        const QImage half = look(page, c);
        EXPECT_FALSE(near(half, before)) << "midway draws a blend, not the end state";

        if (c.rebuild) {
            const qreal midway = tweens->value(key);
            c.rebuild(page);
            ASSERT_TRUE(tweens->isRunning(key)) << "a rebuild leaves the motion running";
            EXPECT_DOUBLE_EQ(tweens->value(key), midway);
            EXPECT_TRUE(near(look(page, c), half)) << "the rebuilt widget draws the motion where it stood";
        }

        tweens->animation(key)->setCurrentTime(c.durationMs);
        EXPECT_FALSE(tweens->isRunning(key));
        const QImage after = look(page, c);
        EXPECT_FALSE(near(after, before));
        EXPECT_FALSE(near(after, half));

        // Changed back, then again midway: each turn starts from what is
        // drawn at that moment, and the last one ends at rest.
        c.flip(page);
        tweens->animation(key)->setCurrentTime(c.durationMs / 2);
        const QImage turning = look(page, c);
        EXPECT_FALSE(near(turning, after));
        c.flip(page);
        ASSERT_TRUE(tweens->isRunning(key));
        EXPECT_TRUE(near(look(page, c), turning)) << "a turn midway starts where the look stands";
        c.flip(page);
        EXPECT_TRUE(near(look(page, c), turning));
        tweens->animation(key)->setCurrentTime(c.durationMs);
        EXPECT_TRUE(near(look(page, c), before));

        // With motion off the end state shows at once.
        KitMotion::setAnimationsEnabled(false);
        c.flip(page);
        EXPECT_FALSE(tweens->isRunning(key));
        EXPECT_TRUE(near(look(page, c), after)) << "the end state is the one the motion ends on";

        // Left mid-motion, the page takes its tweens and their steps with it.
        KitMotion::setAnimationsEnabled(true);
        c.flip(page);
        QPointer<QVariantAnimation> running = tweens->animation(key);
        ASSERT_TRUE(running);
        running->setCurrentTime(c.durationMs / 3);
        opened.page.reset();
        EXPECT_TRUE(running.isNull());
        QCoreApplication::processEvents();
        service->clearRequests();
    }
}
