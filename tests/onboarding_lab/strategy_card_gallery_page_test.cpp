// The strategy card sandbox: its chips choose the draft, and the card's
// actions only show their short notice.
#include "pages/onboarding_lab/strategy_card_gallery_page.h"
#include "recording_ui_seams.h"
#include "theme/ui/button.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Presses the card's actions and switches the draft, watching the toasts and the navigation
// recorders. buttonLabelled() finds a button by its exact text among three button kinds in turn
// and gives back null when none has it, so its callers check before they press. The order matters:
// the first card is finished with before choose(), which puts another card in its place.
KitButtonBase *buttonLabelled(QWidget *root, const QString &text)
{
    for (PrimaryButton *button : root->findChildren<PrimaryButton *>()) {
        if (button->text() == text)
            return button;
    }
    for (TextActionButton *button : root->findChildren<TextActionButton *>()) {
        if (button->text() == text)
            return button;
    }
    for (CleanButton *button : root->findChildren<CleanButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

TEST(StrategyCardGallery, ChipsSwitchTheDraftAndTheActionsOnlyShowANotice)
{
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    StrategyCardGalleryPage page;
    page.resize(1000, 900);
    ASSERT_EQ(StrategyCardGalleryPage::fixtures().size(), 2);
    EXPECT_EQ(page.chosen(), 0);
    auto *notes = page.findChild<QLabel *>("strategyFixtureNotes");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->text().startsWith("Mirrors the 10K LinkedIn goal screenshot"));
    QWidget *first = page.card();
    ASSERT_NE(first, nullptr);

    KitButtonBase *lock = buttonLabelled(first, "Lock it in");
    ASSERT_NE(lock, nullptr);
    lock->press();
    KitButtonBase *tweak = buttonLabelled(first, "Tweak something");
    ASSERT_NE(tweak, nullptr);
    tweak->press();
    // One toast for each press, in the order of the presses.
    ASSERT_EQ(notices.toasts.size(), 2);
    EXPECT_EQ(notices.toasts.at(0).title, "Lock it in tapped");
    EXPECT_EQ(notices.toasts.at(1).title, "Tweak something tapped");
    EXPECT_EQ(notices.toasts.at(0).duration, std::chrono::milliseconds(1000));
    EXPECT_TRUE(navigator.locations.isEmpty() && navigator.pushed.isEmpty());

    page.choose(1);
    EXPECT_EQ(page.chosen(), 1);
    // Only the address is compared, as the first card may be gone by now.
    EXPECT_NE(page.card(), first);
    // The label was found before the switch, so the page must keep it and change its text.
    EXPECT_TRUE(notes->text().startsWith("Stress test:"));
}

} // namespace
