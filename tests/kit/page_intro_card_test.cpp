/*
 * Checks a page's intro card through its public interface: dismissal and its stored preference,
 * the text of its labels, and the switch between its narrow and wide layouts. The cards are told
 * apart by the id they are built with, and that id ends the preference key, so two cards with one
 * id share their dismissed state. That state lives in the PreferenceStore singleton, which the
 * tests point at files under the fixture's temporary folder. A card built after a dismissal reads
 * the store, so a restart is played by flushing the store, giving it its file again and building
 * new cards.
 */
#include "kit_test_support.h"
#include "services/storage/preference_store.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class IntroCards : public KitTest
{
public:
    // Title and description are fixed here, so a test varies the id and the two optional lines.
    // Passing std::nullopt leaves a line out, while omitting the eyebrow argument gives the
    // default text. The caller owns the card, which has no parent widget.
    std::unique_ptr<PageIntroCard> card(const QString &id,
        std::optional<QString> eyebrow = QStringLiteral("What is on your"),
        std::optional<QString> example = std::nullopt)
    {
        return std::make_unique<PageIntroCard>(
            id, QStringLiteral("Calendar"), QStringLiteral("I keep your dates in one place."), eyebrow, example);
    }
};

TEST_F(IntroCards, DismissingHidesAtOnceAndForGood)
{
    EXPECT_EQ(PageIntroCard::preferenceKey(QStringLiteral("ads")), QStringLiteral("pageIntroCard.dismissed.ads"));
    auto calendar = card(QStringLiteral("calendar"));
    auto ads = card(QStringLiteral("ads"));
    EXPECT_FALSE(calendar->isDismissed());
    EXPECT_FALSE(calendar->isHidden());
    // The press goes through the button itself, so the wiring from the close button to the
    // dismissal is covered too; the last test calls dismiss() directly.
    static_cast<KitButtonBase *>(calendar->closeButton())->press();
    EXPECT_TRUE(calendar->isHidden()) << "the band goes at once";
    // Being hidden is not enough: the card must also ask for no room, so that code reading its
    // size hint gets nothing to reserve.
    EXPECT_EQ(calendar->sizeHint(), QSize(0, 0));
    EXPECT_EQ(PreferenceStore::instance().getBool(QStringLiteral("pageIntroCard.dismissed.calendar")), true);

    // A restart: the store reads its file again.
    PreferenceStore::instance().sync();
    // The flush has to come first. The cards built below learn of the dismissal from what the
    // store reads back, so a value still waiting to be written would be lost to them.
    PreferenceStore::instance().setFileForTesting(m_dir.filePath(QStringLiteral("prefs.ini")));
    EXPECT_TRUE(card(QStringLiteral("calendar"))->isHidden());
    EXPECT_FALSE(card(QStringLiteral("ads"))->isHidden()) << "another page's card is its own";
    EXPECT_FALSE(ads->isDismissed());
}

TEST_F(IntroCards, TheTitleStackFollowsTheEyebrow)
{
    // The eyebrow comes back trimmed at both ends. With an eyebrow the title is set in capitals,
    // so "Calendar" reads "CALENDAR"; without one it keeps the case it was given, as the second
    // half shows.
    auto lead = card(QStringLiteral("a"), QStringLiteral("  What is on your "));
    ASSERT_NE(lead->eyebrowLabel(), nullptr);
    EXPECT_EQ(lead->eyebrowLabel()->text(), QStringLiteral("What is on your"));
    EXPECT_EQ(lead->titleLabel()->text(), QStringLiteral("CALENDAR"));

    // Built by hand because card() fixes the title, and this case needs one long enough to wrap
    // past a single line.
    auto blank = std::make_unique<PageIntroCard>(QStringLiteral("b"),
        QStringLiteral("Broadcast notifications for every location you run this month"), QStringLiteral("d"),
        QStringLiteral("   "));
    EXPECT_EQ(blank->eyebrowLabel(), nullptr) << "spaces count as no eyebrow";
    EXPECT_EQ(
        blank->titleLabel()->text(), QStringLiteral("Broadcast notifications for every location you run this month"));
    EXPECT_EQ(blank->titleLabel()->visibleLines(120).size(), 2) << "in its own case, at most two lines";
}

TEST_F(IntroCards, TheExampleLineOnlyWithText)
{
    // The temporary card lives until the end of the whole expression, so its label pointer may be
    // compared here but not kept for later.
    EXPECT_EQ(card(QStringLiteral("a"), std::nullopt, QStringLiteral("  "))->exampleLabel(), nullptr);
    auto with = card(QStringLiteral("b"), std::nullopt, QStringLiteral(" the Friday market "));
    ASSERT_NE(with->exampleLabel(), nullptr);
    EXPECT_EQ(with->exampleLabel()->text(), QStringLiteral("e.g., the Friday market"));
}

TEST_F(IntroCards, TheLayoutTurnsWideAt840)
{
    // One pixel either side of the threshold, so a comparison that is off by one fails. The width
    // belongs to the window; the layout keeps its default margins, so the card itself may be
    // narrower than 840 when it turns wide.
    for (const int width : { 839, 840 }) {
        QWidget window;
        window.resize(width, 300);
        auto *layout = new QVBoxLayout(&window);
        auto *intro = new PageIntroCard(QStringLiteral("w"), QStringLiteral("Ads"), QStringLiteral("Spend wisely."));
        layout->addWidget(intro);
        // The stretch takes the spare height, which keeps the card from being pulled to the full
        // 300 px and moving its labels apart.
        layout->addStretch(1);
        window.show();
        // Showing and resizing post layout work; the positions below mean nothing until it has
        // run.
        QCoreApplication::processEvents();
        EXPECT_EQ(intro->isWideLayout(), width >= 840) << width;
        const QRect description = intro->findChild<ElegantLabel *>(QStringLiteral("pageIntroDescription"))->geometry();
        const QRect title = intro->titleLabel()->geometry();
        if (width >= 840)
            EXPECT_GT(intro->titleLabel()->mapTo(intro, QPoint()).x() + title.width(), 0);
        // Both edges are mapped into the card's coordinates, since geometry() is relative to a
        // label's direct parent and the two labels need not share one.
        const int descriptionTop
            = intro->findChild<ElegantLabel *>(QStringLiteral("pageIntroDescription"))->mapTo(intro, QPoint()).y();
        const int titleBottom = intro->titleLabel()->mapTo(intro, QPoint(0, title.height())).y();
        if (width >= 840)
            EXPECT_LT(descriptionTop, titleBottom) << "one row: the description beside the title";
        else
            EXPECT_GE(descriptionTop, titleBottom + 8) << "a column: the description 8 px under the row";
        EXPECT_FALSE(description.isEmpty());
    }
}

TEST_F(IntroCards, AStoreThatCannotWriteStillHidesForTheVisit)
{
    // The store's folder is a file: nothing can be written.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file as if it were a folder, so prefs.ini can be neither
    // created nor opened. The card must then hide from its own state, without relying on reading
    // the dismissal back.
    PreferenceStore::instance().setFileForTesting(m_dir.filePath(QStringLiteral("blocked/prefs.ini")));
    auto intro = card(QStringLiteral("calendar"));
    EXPECT_FALSE(intro->isHidden());
    intro->dismiss();
    EXPECT_TRUE(intro->isHidden());
}

} // namespace
