// The settings builder's switch rows: a flip is shown at once and saved
// through the row's callback, the switch held still while the save runs;
// a refused or failed save puts the switch back and says why, and a row
// that only reports its flips leaves the saving to its page.
#include "async_wait.h"
#include "held_reads.h"
#include "page_context_support.h"
#include "page_window.h"
#include "recording_ui_seams.h"
#include "services/http/http_types.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "widgets/page/settings_rows.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testsupport::HeldReads;

class SettingsRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(480, 200);
        window.show();
    }

    SettingsToggleRow *open(SettingsToggle toggle)
    {
        return testsupport::showInWindow(window, new SettingsToggleRow(context, std::move(toggle)));
    }

    static void click(QWidget *target) { QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center()); }

    RecordingNoticeSink notices;
    PageContext context = testPageContext(nullptr, &notices);
    QWidget window;
};

} // namespace

// Each save's answer, by the value it was started from: what the switch
// shows once it is in, whether the row said anything, and that the switch
// was held still only while the save ran.
TEST_F(SettingsRowsTest, AFlipIsSavedOnceAndASaveThatFailsPutsTheSwitchBackWithItsWords)
{
    struct Case
    {
        const char *name;
        bool from;
        // Nothing: saved; else the refusal's words, or a failure thrown.
        std::optional<QString> refusal;
        bool throws;
        bool shownAfter;
        QString told;
    };
    const QString refused = QStringLiteral("I couldn't save that change.");
    const QList<Case> cases {
        { "saved on", false, std::nullopt, false, true, {} },
        { "saved off", true, std::nullopt, false, false, {} },
        { "refused", false, refused, false, false, refused },
        { "refused off", true, refused, false, true, refused },
        { "failed", false, std::nullopt, true, false,
            QStringLiteral("Something went wrong on my end. Give it another try in a moment.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.toasts.clear();
        HeldReads<std::optional<QString>> saves;
        QList<bool> asked;
        SettingsToggle toggle;
        toggle.key = QStringLiteral("alerts");
        toggle.label = QStringLiteral("Alerts");
        toggle.line = QStringLiteral("When something needs you.");
        toggle.on = c.from;
        toggle.save = [&saves, &asked](bool on) {
            asked.append(on);
            return saves.next();
        };
        SettingsToggleRow *row = open(toggle);
        ElegantSwitch *control = row->findChild<ElegantSwitch *>(QStringLiteral("settingsSwitch:alerts"));
        ASSERT_TRUE(control);
        EXPECT_EQ(control->accessibleName(), QStringLiteral("Alerts"));

        click(control);
        EXPECT_EQ(asked, QList<bool> { !c.from }) << "the new value goes out";
        EXPECT_EQ(control->isOn(), !c.from) << "shown at once";
        EXPECT_TRUE(row->isSaving());
        EXPECT_FALSE(control->isEnabled()) << "held still while it saves";
        click(control);
        EXPECT_EQ(asked.size(), 1) << "a click while it saves sends nothing";

        if (c.throws)
            saves.fail(1, std::make_exception_ptr(std::runtime_error("down")));
        else
            saves.answer(1, c.refusal);
        ASSERT_TRUE(testsupport::waitUntil([&] { return saves.returned() == 1 && !row->isSaving(); }));
        EXPECT_TRUE(control->isEnabled());
        EXPECT_EQ(control->isOn(), c.shownAfter);
        EXPECT_EQ(notices.titles(), c.told.isEmpty() ? QStringList {} : QStringList { c.told });
        delete row;
    }
}

// A row that reports its flips hears each one at once, awaits nothing and
// keeps what the user chose; a value the page sets is shown without a flip.
TEST_F(SettingsRowsTest, ARowThatReportsItsFlipsLeavesTheSavingToItsPage)
{
    QList<bool> heard;
    SettingsToggle toggle;
    toggle.key = QStringLiteral("digest");
    toggle.label = QStringLiteral("Email digest");
    toggle.changed = [&heard](bool on) { heard.append(on); };
    SettingsToggleRow *row = open(toggle);
    EXPECT_FALSE(row->findChild<ElegantLabel *>(QStringLiteral("settingsToggleLine"))) << "no line was given";
    ElegantSwitch *control = row->toggle();
    click(control);
    click(control);
    EXPECT_EQ(heard, (QList<bool> { true, false }));
    EXPECT_TRUE(control->isEnabled());
    row->setOn(true);
    EXPECT_TRUE(row->isOn());
    EXPECT_EQ(heard.size(), 2) << "a value set by the page is no flip";
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Space);
    EXPECT_EQ(heard, (QList<bool> { true, false, false }));
    EXPECT_TRUE(notices.titles().isEmpty());
}

// A locked row takes no flip; a lock set while a save runs holds once the
// save is in, and one lifted meanwhile lets the switch go again. New words for
// the row are shown in place.
TEST_F(SettingsRowsTest, ALockedRowTakesNoFlipAndALockSetWhileSavingHolds)
{
    QList<bool> asked;
    HeldReads<std::optional<QString>> saves;
    SettingsToggle toggle;
    toggle.key = QStringLiteral("drafts");
    toggle.label = QStringLiteral("Drafts");
    toggle.line = QStringLiteral("Written for you.");
    toggle.locked = true;
    toggle.save = [&saves, &asked](bool on) {
        asked.append(on);
        return saves.next();
    };
    SettingsToggleRow *locked = open(toggle);
    click(locked->toggle());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(locked->isOn());
    EXPECT_FALSE(locked->toggle()->isEnabled());
    delete locked;

    const struct
    {
        const char *name;
        bool lockWhileSaving;
    } cases[] = { { "locked while saving", true }, { "unlocked while saving", false } };
    int answered = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toggle.locked = false;
        SettingsToggleRow *row = open(toggle);
        click(row->toggle());
        ASSERT_TRUE(row->isSaving());
        row->setLocked(true);
        if (!c.lockWhileSaving)
            row->setLocked(false);
        EXPECT_FALSE(row->toggle()->isEnabled()) << "held still while it saves";
        saves.answer(++answered, std::nullopt);
        ASSERT_TRUE(testsupport::waitUntil([&] { return saves.returned() == answered && !row->isSaving(); }));
        EXPECT_EQ(row->toggle()->isEnabled(), !c.lockWhileSaving);
        EXPECT_TRUE(row->isOn());
        delete row;
    }

    SettingsToggleRow *row = open(toggle);
    ASSERT_TRUE(row->hasLine());
    row->setTexts(QStringLiteral("Drafts and memos"), QStringLiteral("Written and sent."));
    EXPECT_EQ(row->findChild<ElegantLabel *>(QStringLiteral("settingsToggleLabel"))->text(), "Drafts and memos");
    EXPECT_EQ(row->findChild<ElegantLabel *>(QStringLiteral("settingsToggleLine"))->text(), "Written and sent.");
    EXPECT_EQ(row->toggle()->accessibleName(), QStringLiteral("Drafts and memos"));
}

// The switch clicked keeps the keyboard's focus while its save runs and has
// it again once the save is in: Space then flips that switch, never the next
// row's, which Qt would have handed the focus of the held switch to.
TEST_F(SettingsRowsTest, TheClickedSwitchKeepsTheFocusWhileItSavesSoSpaceFlipsItAgain)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    HeldReads<std::optional<QString>> saves;
    QStringList asked;
    const auto row = [&](const QString &key) {
        SettingsToggle toggle;
        toggle.key = key;
        toggle.label = key;
        toggle.save = [&saves, &asked, key](bool) {
            asked.append(key);
            return saves.next();
        };
        return new SettingsToggleRow(context, std::move(toggle));
    };
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    SettingsToggleRow *first = row(QStringLiteral("menus"));
    SettingsToggleRow *second = row(QStringLiteral("posts"));
    layout->addWidget(first);
    layout->addWidget(second);
    testsupport::showInWindow(window, column);

    click(first->toggle());
    ASSERT_TRUE(first->isSaving());
    EXPECT_NE(QApplication::focusWidget(), second->toggle()) << "the held switch's focus went to the next row";
    saves.answer(1, std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first->isSaving(); }));
    EXPECT_EQ(QApplication::focusWidget(), first->toggle());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(asked, (QStringList { QStringLiteral("menus"), QStringLiteral("menus") }));
    EXPECT_TRUE(first->isSaving());
    EXPECT_FALSE(second->isSaving());
    saves.answer(2, std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first->isSaving(); }));
}
