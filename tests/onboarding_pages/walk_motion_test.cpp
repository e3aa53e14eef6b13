// The walk's motion, driven by the tests' own clock (an animation's time set
// by hand, never a sleep): the keyed tweens that carry a look across a
// page's rebuilds, the cross-fade slot, the size reveal, and the pages that
// use them: the persona pick's switching sections and tiles, the progress
// strip's fading aside and the row edit control's panel and glyph. Each
// checks the start and end, a change met midway that ends at the new
// target, and a view destroyed mid-motion that touches nothing.
#include "data/persona_catalog.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "scripted_onboarding_http.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/ui/kit_motion.h"
#include "widgets/onboarding/cross_fade_slot.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/reveal_box.h"
#include "widgets/onboarding/row_edit_affordance.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Empty on purpose of shared state: each test builds its own tweens, slot, page or strip, starts a
// motion, moves it with `driveTo` and reads the value shown. Pages that must be on screen are
// shown and waited for first.
class WalkMotion : public ::testing::Test
{
};

// Runs an animation to `share` of its duration by its own clock.
void driveTo(QVariantAnimation *animation, qreal share)
{
    // A fatal failure here leaves only this helper, not the test that called it, but it does keep
    // a null animation from being used.
    ASSERT_TRUE(animation);
    // Half of 260 ms sets the time to 130. A share of 1 reaches the end, where Qt stops the
    // animation and reports it finished, so the owner's end-of-motion work runs inside this call.
    animation->setCurrentTime(int(animation->duration() * share));
}

qreal opacityOf(QWidget *widget)
{
    // No opacity effect means the widget draws at full strength, so it reads as 1. Settled content
    // relies on this, since its effect is taken off.
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// A block of a fixed height, standing in for a section.
QWidget *block(const QString &name, int height)
{
    // Made without a parent: the caller hands it to a slot or a box. The fixed height makes the
    // expected heights and offsets plain arithmetic.
    auto *widget = new QWidget;
    widget->setObjectName(name);
    widget->setFixedHeight(height);
    return widget;
}

} // namespace

TEST_F(WalkMotion, AKeyEasesToEachNewTargetFromWhatItShows)
{
    KeyedTweens tweens;
    // `track` returns the value to draw now, not the target. That is why the first call gives 0,
    // and the second, aiming at 1, gives 0 as well.
    EXPECT_EQ(tweens.track("card", 0, 150), 0) << "a key's first target shows at once";
    EXPECT_FALSE(tweens.isRunning("card"));
    EXPECT_EQ(tweens.track("card", 1, 150), 0) << "a new target starts from the value shown";
    ASSERT_TRUE(tweens.isRunning("card"));
    EXPECT_EQ(tweens.animation("card")->duration(), 150);
    driveTo(tweens.animation("card"), 0.5);
    const qreal midway = tweens.value("card");
    // The bounds are loose because only the ends of the motion are fixed; the easing curve decides
    // the value at half time.
    EXPECT_GT(midway, 0.1);
    EXPECT_LT(midway, 0.9);
    // The same target again (a rebuild) leaves the motion alone.
    EXPECT_DOUBLE_EQ(tweens.track("card", 1, 150), midway);
    // Turned back midway: from where it stands to the new end.
    tweens.track("card", 0, 150);
    // Fetched again after the change of target, as the earlier pointer may no longer be the key's
    // animation. Starting from `midway` is what keeps the look from jumping.
    QVariantAnimation *back = tweens.animation("card");
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->startValue().toReal(), midway);
    driveTo(back, 1);
    EXPECT_EQ(tweens.value("card"), 0);
    EXPECT_FALSE(tweens.isRunning("card"));

    // `forget` takes a prefix, so "ca" drops "card". The fallback of -1 shows that no value is
    // left, and the next target counts as a first one: it shows 1 at once instead of easing from
    // 0.
    tweens.forget("ca");
    EXPECT_EQ(tweens.value("card", -1), -1);
    EXPECT_EQ(tweens.track("card", 1, 150), 1) << "a forgotten key starts again at rest";
}

TEST_F(WalkMotion, WithMotionOffEveryTargetShowsAtOnce)
{
    KitMotion::setAnimationsEnabled(false);
    KeyedTweens tweens;
    tweens.track("look", 0, 150);
    // A second target would normally start from the 0 shown; with motion off it returns 1 and
    // leaves no animation behind.
    EXPECT_EQ(tweens.track("look", 1, 150), 1);
    EXPECT_FALSE(tweens.isRunning("look"));

    CrossFadeSlot slot({ 260, 0.08 });
    slot.resize(400, 10);
    slot.show();
    slot.setContent("a", block("a", 40));
    slot.setContent("b", block("b", 60));
    EXPECT_FALSE(slot.isSwitching());
    EXPECT_EQ(slot.content()->objectName(), "b");
    // The height is that of the new block alone. A switch in progress would add the slide, 0.08 of
    // 60, to it.
    EXPECT_EQ(slot.heightForWidth(400), 60);
}

TEST_F(WalkMotion, BlendsPassThroughNoDarkerShade)
{
    // Colour is weighted by its alpha. Transparent black has no weight, so red stays 200 and green
    // 40 while alpha goes halfway to about 128. Mixing each channel by itself would give red 100
    // and a dirty shade midway.
    const QColor half = KeyedTweens::blend(QColor(0, 0, 0, 0), QColor(200, 40, 20), 0.5);
    EXPECT_EQ(half.red(), 200);
    EXPECT_EQ(half.green(), 40);
    EXPECT_NEAR(half.alpha(), 128, 1);
    EXPECT_EQ(KeyedTweens::blend(Qt::white, Qt::black, 0), QColor(Qt::white));
    EXPECT_EQ(KeyedTweens::blend(Qt::white, Qt::black, 1), QColor(Qt::black));
}

TEST_F(WalkMotion, ARepaintHookOutlivedByItsWidgetOrItsTweensTouchesNothing)
{
    auto tweens = std::make_unique<KeyedTweens>();
    auto *watcher = new QWidget;
    tweens->track("row", 0, 150);
    tweens->repaintOnStep("row", watcher);
    tweens->track("row", 1, 150);
    driveTo(tweens->animation("row"), 0.3);
    // The widget goes while its key is still moving. The next step must find the hook gone, or it
    // would repaint a deleted widget.
    delete watcher;
    driveTo(tweens->animation("row"), 0.6);
    auto *second = new QWidget;
    tweens->repaintOnStep("row", second);
    // The page goes midway: its tweens stop with it.
    tweens.reset();
    // The opposite order from the first half: the tweens die before the widget they repaint.
    // Running the event loop afterwards brings out any call still queued for either of them.
    delete second;
    QCoreApplication::processEvents();
}

TEST_F(WalkMotion, ANewKeyCrossFadesAndSlidesUpWhileTheContentTakesInputAtOnce)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    // The two settings are the switch time in milliseconds and the slide, as a share of the new
    // content's height.
    auto *slot = new CrossFadeSlot({ 260, 0.5 }, &host);
    column->addWidget(slot);
    // The stretch takes the spare height of the window, leaving the slot to its own height.
    column->addStretch(1);
    host.resize(400, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    slot->setContent("first", block("first", 80));
    EXPECT_FALSE(slot->isSwitching()) << "the first content simply shows";

    slot->setContent("second", block("second", 100));
    ASSERT_TRUE(slot->isSwitching());
    EXPECT_EQ(slot->animation()->duration(), 260);
    QWidget *second = slot->content();
    EXPECT_TRUE(second->isVisible()) << "the new content is live from the first frame";
    EXPECT_LT(opacityOf(second), 0.05);
    EXPECT_EQ(slot->slideOffset(), 50) << "half of its height below its place";
    // Content of 100 plus a slide of 50: the slot makes room for the part that still hangs below
    // its place, and gives it back as the slide ends.
    EXPECT_EQ(slot->heightForWidth(400), 150);

    driveTo(slot->animation(), 0.5);
    EXPECT_GT(opacityOf(second), 0.3);
    EXPECT_GT(slot->slideOffset(), 0);
    EXPECT_LT(slot->slideOffset(), 50);

    driveTo(slot->animation(), 1);
    EXPECT_FALSE(slot->isSwitching());
    EXPECT_EQ(slot->progress(), 1);
    EXPECT_EQ(slot->slideOffset(), 0);
    // The effect has to be removed, not just set to 1, since a widget with an effect is still
    // drawn through it.
    EXPECT_EQ(second->graphicsEffect(), nullptr) << "settled, it draws exactly as built";
    EXPECT_EQ(second->y(), 0);
    EXPECT_EQ(slot->heightForWidth(400), 100);
}

TEST_F(WalkMotion, ASwitchMetMidwayEndsAtTheNewestContent)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *slot = new CrossFadeSlot({ 200, 0 }, &host);
    column->addWidget(slot);
    host.resize(400, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    slot->setContent("a", block("a", 40));
    slot->setContent("b", block("b", 60));
    driveTo(slot->animation(), 0.5);
    // A guarded pointer, which turns null when the widget is deleted; it is how the end of the
    // test sees that replaced content was freed.
    QPointer<QWidget> b = slot->content();

    // The same key again is a rebuild: swapped at once, the switch goes on.
    slot->setContent("b", block("b2", 60));
    ASSERT_TRUE(slot->isSwitching());
    EXPECT_EQ(slot->content()->objectName(), "b2");
    // The rebuilt widget takes over the progress already made. Starting at 0 would make the
    // content flicker on every rebuild during a switch.
    EXPECT_GT(opacityOf(slot->content()), 0.3);

    slot->setContent("c", block("c", 30));
    ASSERT_TRUE(slot->isSwitching());
    EXPECT_EQ(slot->animation()->currentTime(), 0) << "a new switch starts from what is shown";
    driveTo(slot->animation(), 1);
    EXPECT_EQ(slot->key(), "c");
    EXPECT_EQ(slot->content()->objectName(), "c");
    EXPECT_EQ(slot->content()->graphicsEffect(), nullptr);
    // `processEvents` alone doesn't carry out deferred deletes outside a running event loop, so
    // they are sent by hand before looking for leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull()) << "replaced content goes";
    // The search covers all descendants, so a count of one means that the outgoing blocks are gone
    // too and only "c" remains.
    EXPECT_EQ(slot->findChildren<QWidget *>().size(), 1);
}

TEST_F(WalkMotion, ASlotDestroyedMidSwitchTouchesNothing)
{
    auto host = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(host.get());
    auto *slot = new CrossFadeSlot({ 260, 0.04 }, host.get());
    column->addWidget(slot);
    host->resize(300, 300);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    slot->setContent("a", block("a", 40));
    slot->setContent("b", block("b", 40));
    QPointer<QVariantAnimation> animation = slot->animation();
    driveTo(animation, 0.4);
    // Destroys the slot through its parent at 40 percent of the switch. The animation must die
    // with it, because a later tick would write to deleted widgets.
    host.reset();
    EXPECT_TRUE(animation.isNull());
    QCoreApplication::processEvents();
}

TEST_F(WalkMotion, ARevealShowsATopShareWithoutSqueezingItsContent)
{
    auto *content = block("panel", 120);
    RevealBox box(content);
    box.resize(300, 0);
    box.setShare(0.25);
    // A quarter of 120 is 30. The box reports the cut height to its layout while the content keeps
    // all 120, so the lines inside don't reflow as the panel opens.
    EXPECT_EQ(box.heightForWidth(300), 30);
    box.resize(300, 30);
    EXPECT_EQ(content->height(), 120) << "cut, not squeezed";
    EXPECT_EQ(content->y(), 0) << "anchored at the top";
    // Shares are held within 1; a 2 taken as it is would ask for a height of 240.
    box.setShare(2);
    EXPECT_EQ(box.share(), 1);
    EXPECT_EQ(box.heightForWidth(300), 120);
}

TEST_F(WalkMotion, PersonaSectionsSwitchAndTilesEaseWithoutHoldingBackInput)
{
    OnboardingPersonaPickPage::Params params;
    params.api = std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>());
    OnboardingPersonaPickPage page(DioClient::instance(), std::move(params));
    page.resize(1280, 900);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // Choosing an account type fills the role slot under a key made from the type, and the change
    // of key is what starts the switch.
    page.chooseAccountType(OnboardingPersonaPickPage::AccountType::self);
    CrossFadeSlot *roles = page.roleSlot();
    ASSERT_TRUE(roles->isSwitching());
    EXPECT_EQ(roles->key(), "roles-self");
    EXPECT_EQ(roles->animation()->duration(), OnboardingPersonaPickPage::kSectionSwitchMs);
    EXPECT_GT(roles->slideOffset(), 0);
    driveTo(roles->animation(), 1);
    EXPECT_EQ(roles->slideOffset(), 0);

    const QList<PersonaRole> offered
        = OnboardingPersonaPickPage::rolesFor(OnboardingPersonaPickPage::AccountType::self);
    ASSERT_GE(offered.size(), 2);
    const QString first = "persona-role-" + offered.at(0).id;
    const QString second = "persona-role-" + offered.at(1).id;
    page.pickRole(offered.at(0));
    KeyedTweens *tweens = page.tweens();
    // Each tile has two keys under its own name: "/chosen" for the tint and "/opacity" for the
    // dimming. A pick moves the first on the picked tile and the second on the others.
    ASSERT_TRUE(tweens->isRunning(first + "/chosen"));
    EXPECT_EQ(tweens->animation(first + "/chosen")->duration(), OnboardingPersonaPickPage::kTileTintMs);
    ASSERT_TRUE(tweens->isRunning(second + "/opacity"));
    EXPECT_EQ(tweens->animation(second + "/opacity")->duration(), OnboardingPersonaPickPage::kRoleDimMs);
    CrossFadeSlot *preview = page.previewSlot();
    ASSERT_TRUE(preview->isSwitching());
    EXPECT_EQ(preview->key(), "preview-" + offered.at(0).id);
    // The card is there to use while it fades in.
    EXPECT_TRUE(preview->content()->findChild<QWidget *>("persona-continue"));

    // Another role midway: the motion ends at the newer pick.
    driveTo(tweens->animation(first + "/chosen"), 0.5);
    // Both tiles change direction: the first loses its tint from halfway and starts to dim, while
    // the second gains its tint and returns to full opacity.
    page.pickRole(offered.at(1));
    ASSERT_TRUE(tweens->isRunning(first + "/chosen"));
    driveTo(tweens->animation(first + "/chosen"), 1);
    driveTo(tweens->animation(second + "/chosen"), 1);
    // Every motion is driven to its end by hand, since each key has its own animation and ending
    // one doesn't move the rest.
    driveTo(tweens->animation(first + "/opacity"), 1);
    driveTo(tweens->animation(second + "/opacity"), 1);
    driveTo(preview->animation(), 1);
    EXPECT_EQ(tweens->value(first + "/chosen"), 0);
    EXPECT_EQ(tweens->value(second + "/chosen"), 1);
    EXPECT_NEAR(tweens->value(first + "/opacity"), 0.42, 1e-9);
    EXPECT_EQ(tweens->value(second + "/opacity"), 1);
    EXPECT_EQ(preview->key(), "preview-" + offered.at(1).id);
    // Looked up only after the last pick, so that these are the tiles the slot holds now and not
    // ones from before a rebuild.
    QWidget *dimmed = roles->content()->findChild<QWidget *>(first);
    QWidget *picked = roles->content()->findChild<QWidget *>(second);
    ASSERT_TRUE(dimmed && picked);
    EXPECT_NEAR(opacityOf(dimmed), 0.42, 1e-6);
    // A tile at full opacity carries no effect at all, the same rule the slot keeps for settled
    // content.
    EXPECT_EQ(picked->graphicsEffect(), nullptr);
}

TEST_F(WalkMotion, APersonaPageLeftMidSwitchTouchesNothing)
{
    OnboardingPersonaPickPage::Params params;
    params.api = std::make_shared<OnboardingWalkerApi>(std::make_shared<ScriptedOnboardingHttp>());
    auto page = std::make_unique<OnboardingPersonaPickPage>(DioClient::instance(), std::move(params));
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->chooseAccountType(OnboardingPersonaPickPage::AccountType::business);
    // The pick and the second account type come before any motion has ended, so the page is left
    // with tile tweens and slot switches all under way.
    page->pickRole(OnboardingPersonaPickPage::rolesFor(OnboardingPersonaPickPage::AccountType::business).first());
    page->chooseAccountType(OnboardingPersonaPickPage::AccountType::self);
    QPointer<QVariantAnimation> switching = page->roleSlot()->animation();
    ASSERT_TRUE(switching);
    driveTo(switching, 0.5);
    // Deleting the page has to end them all. The guarded pointer shows it for the role slot's
    // switch, and the event loop run after it for anything queued.
    page.reset();
    EXPECT_TRUE(switching.isNull());
    QCoreApplication::processEvents();
}

TEST_F(WalkMotion, TheProgressAsideFadesOutAndANewOneShowsAtFullStrength)
{
    OnboardingProgressStrip strip({ nullptr, WalkerProgress { 1, 4 }, QString("you post at dawn"), "Ana" });
    strip.resize(600, 200);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_EQ(strip.noteOpacity(), 1);

    strip.fadeOutNote(320);
    ASSERT_TRUE(strip.noteFade());
    EXPECT_EQ(strip.noteFade()->duration(), 320);
    driveTo(strip.noteFade(), 0.5);
    EXPECT_GT(strip.noteOpacity(), 0);
    EXPECT_LT(strip.noteOpacity(), 1);
    EXPECT_EQ(strip.note(), "you post at dawn") << "the words stay while they fade";
    // The words are dropped only at the end of the fade. Opacity then stays at 0 until a new note
    // sets it back to 1.
    driveTo(strip.noteFade(), 1);
    EXPECT_FALSE(strip.note());
    EXPECT_EQ(strip.noteOpacity(), 0);

    // A next finding arriving mid-fade shows at once, whole.
    strip.setNote(QString("your reviews are glowing"));
    strip.fadeOutNote(320);
    driveTo(strip.noteFade(), 0.6);
    // Setting a note must cancel the fade under way. If the old fade ran on, its end would clear
    // the new words.
    strip.setNote(QString("a third one"));
    EXPECT_FALSE(strip.noteFade());
    EXPECT_EQ(strip.noteOpacity(), 1);
    EXPECT_EQ(strip.note(), "a third one");
}

TEST_F(WalkMotion, TheRowEditPanelGrowsFromTheLineAndAReversalEndsClosed)
{
    RowEditParams params;
    params.surface = "watch-row";
    params.row = QJsonObject { { "label", "Weekly report" } };
    auto page = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(page.get());
    auto *row = new RowEditAffordance(new QLabel("Weekly report"), params, page.get());
    column->addWidget(row);
    column->addStretch(1);
    page->resize(600, 400);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_EQ(row->panelShare(), 0);

    row->openPanel();
    ASSERT_TRUE(row->panelResize());
    EXPECT_EQ(row->panelResize()->duration(), RowEditAffordance::kPanelResizeMs);
    // Keyboard focus is given only in an active window, so the check is waived where the platform
    // gives the test none.
    EXPECT_TRUE(row->instructionField()->hasFocus() || !QApplication::focusWindow())
        << "the field takes the keyboard while the panel grows";
    ASSERT_TRUE(row->glyphFade());
    EXPECT_EQ(row->glyphFade()->duration(), RowEditAffordance::kGlyphFadeMs);
    driveTo(row->glyphFade(), 1);
    EXPECT_EQ(row->shownGlyphOpacity(), 1);

    driveTo(row->panelResize(), 0.5);
    const qreal midway = row->panelShare();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    row->closePanel();
    ASSERT_TRUE(row->panelResize());
    // Closing starts from the share shown, not from 1, so a panel caught half open shrinks from
    // there without first jumping to its full height.
    EXPECT_DOUBLE_EQ(row->panelResize()->startValue().toReal(), midway);
    driveTo(row->panelResize(), 1);
    EXPECT_EQ(row->panelShare(), 0);
    // A share of 0 alone would leave the field in the tab order, out of sight; hiding the panel
    // takes it out.
    EXPECT_TRUE(row->findChild<QWidget *>("rowEditPanel")->isHidden()) << "nothing closed takes focus";

    // Opened again and left mid-growth with the page.
    row->openPanel();
    // Taken after the panel is opened again, so it guards the new growth and not the resize that
    // has just ended.
    QPointer<QVariantAnimation> growing = row->panelResize();
    driveTo(growing, 0.3);
    page.reset();
    EXPECT_TRUE(growing.isNull());
    QCoreApplication::processEvents();
}
