// The team pill, the desktop switcher popup and the compact home's team
// sheet, driven as a user would: typing into their search, tapping cards.
#include "services/auth/auth_service.h"
#include "shell/team_pill.h"
#include "shell/team_switcher_popup.h"
#include "team_ui_fixture.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/team_cards.h"
#include "widgets/team/team_switch_modal.h"

#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
// Titles of the team cards a user could pick; the card for the own account is left out. A card's
// own hidden flag is read instead of isVisible(), because isVisible() is false for every child of
// a surface that was not shown, and the filter test does not call show() on its popup or sheet.
QStringList visibleCardTitles(QWidget *root)
{
    QStringList titles;
    for (TeamChoiceCard *card : root->findChildren<TeamChoiceCard *>()) {
        // A widget taken out of its layout remains a child until it is deleted, so findChildren
        // may still return it. indexOf gives -1 for such a card, which keeps leftovers of an
        // earlier filter out of the result.
        if (card->objectName() != QLatin1String("personalAccountCard") && !card->testAttribute(Qt::WA_WState_Hidden)
            && card->parentWidget() && card->parentWidget()->layout()
            && card->parentWidget()->layout()->indexOf(card) >= 0)
            titles.append(card->title());
    }
    return titles;
}

bool showsEmptyText(QWidget *root)
{
    for (ElegantLabel *label : root->findChildren<ElegantLabel *>()) {
        if (label->text() == QLatin1String("No teams match your search") && label->parentWidget()
            && label->parentWidget()->layout() && label->parentWidget()->layout()->indexOf(label) >= 0)
            return true;
    }
    return false;
}

// First card with exactly this title that is still laid out, or null when there is none.
TeamChoiceCard *cardTitled(QWidget *root, const QString &title)
{
    for (TeamChoiceCard *card : root->findChildren<TeamChoiceCard *>()) {
        if (card->title() == title && card->parentWidget()->layout()->indexOf(card) >= 0)
            return card;
    }
    return nullptr;
}

void tap(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}
} // namespace

// Both switchers list the same teams for the same search.
TEST_F(TeamUiTest, SwitchersFilterByNameOrEmail)
{
    // Traced against threeTeams(): " ACME " is trimmed and matched without regard to case, so it
    // finds L1 by e-mail, and "ROSSI.example" finds L2 the same way. Three spaces trim to nothing
    // and list everyone. L3 has the role VIEWER, yet "viewer" finds no one.
    struct Case
    {
        QString query;
        QStringList titles;
        QString count;
    } cases[] = {
        { " ACME ", { "Lena Leader" }, "1" }, // only her e-mail says acme
        { "ROSSI.example", { "Marco Rossi" }, "1" },
        { "   ", { "Lena Leader", "Marco Rossi", "Priya Natarajan" }, "3" },
        { "viewer", {}, "0" }, // roles are not searched
        { "zzz", {}, "0" },
    };
    for (const Case &c : cases) {
        TeamSwitcherPopup popup(threeTeams(), &teamContext);
        TeamSwitchModal sheet(threeTeams(), &teamContext);
        for (QWidget *surface : { static_cast<QWidget *>(&popup), static_cast<QWidget *>(&sheet) }) {
            PageSearchField *search = surface->findChild<PageSearchField *>();
            ASSERT_TRUE(search);
            search->lineEdit()->setText(c.query);
            // No event loop runs here, and deleteLater() needs one or this explicit flush. Widgets
            // the new search released that way are gone before the tree is looked through.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(visibleCardTitles(surface), c.titles) << c.query.toStdString();
            EXPECT_EQ(showsEmptyText(surface), c.titles.isEmpty()) << c.query.toStdString();
            // The way back to the own workspace is there whatever the search.
            EXPECT_TRUE(surface->findChild<QWidget *>("personalAccountCard")) << c.query.toStdString();
        }
        EXPECT_EQ(popup.countText(), c.count) << "the header counts what is listed";
    }
}

TEST_F(TeamUiTest, SearchFieldClearButtonEmptiesAndReports)
{
    PageSearchField field(QStringLiteral("Search teams"));
    int cleared = 0;
    field.setOnClear([&cleared] { ++cleared; });
    // isVisible() on a child needs a shown parent; without this the button would read as hidden
    // even after typing.
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClicks(field.lineEdit(), "le");
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.clearButton()->toolTip(), "Clear");
    field.clearButton()->click();
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(cleared, 1);
}

// Takes the context through two states in order: first no team is set, so the personal card is the
// current one, then L2 is, and the inert card moves with it. Each surface is built after the
// change it is meant to show.
TEST_F(TeamUiTest, CurrentTeamAndActivePersonalCardsIgnoreTaps)
{
    const QList<SessionTeamMembership> teams = threeTeams();
    // Personal account: its card says so and is inert in the popup; the
    // sheet keeps it tappable.
    {
        TeamSwitcherPopup popup(teams, &teamContext);
        auto *personal = qobject_cast<TeamChoiceCard *>(popup.personalCard());
        ASSERT_TRUE(personal);
        EXPECT_TRUE(personal->isInert());
        // findChildren follows the order of the child tree, so last() relies on the status text
        // being the card's final label.
        EXPECT_TRUE(personal->findChildren<ElegantLabel *>().last()->text() == "Currently active");
        for (const char *name : { "Lena Leader", "Marco Rossi", "Priya Natarajan" })
            EXPECT_FALSE(cardTitled(&popup, QString::fromUtf8(name))->isInert()) << name;
    }
    await(teamContext.setCurrentTeam("L2", teams[1]));
    ModalOverlay *overlay = showTeamSwitchSheet(&window, teams, &teamContext);
    ASSERT_TRUE(overlay);
    // Lets pending layout work run, so the cards have their real size when tap() computes their
    // middle.
    QCoreApplication::processEvents();
    TeamChoiceCard *current = cardTitled(overlay, "Marco Rossi");
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isInert());
    EXPECT_TRUE(current->findChild<QWidget *>("currentMark"));
    tap(current);
    EXPECT_TRUE(overlay->isOpen()) << "tapping the current team neither closes the sheet";
    EXPECT_TRUE(switchLocations().isEmpty()) << "nor switches";
    EXPECT_FALSE(qobject_cast<TeamChoiceCard *>(overlay->findChild<QWidget *>("personalAccountCard"))->isInert());

    TeamSwitcherPopup popup(teams, &teamContext);
    EXPECT_TRUE(cardTitled(&popup, "Marco Rossi")->isInert());
    EXPECT_FALSE(qobject_cast<TeamChoiceCard *>(popup.personalCard())->isInert());
}

// Time comes from the fixture's nowMs, which starts at 1000. The tap at 1000 switches and the one
// at 1200 does not; the popup's tap at 1600 and the sheet's at 2200 each come 600 ms after the
// last switch and go through. A guard that outlasts 600 ms would swallow these later taps.
TEST_F(TeamUiTest, TwoQuickTapsStartOneSwitch)
{
    const QList<SessionTeamMembership> teams = threeTeams();
    ModalOverlay *overlay = showTeamSwitchSheet(&window, teams, &teamContext);
    QCoreApplication::processEvents();
    // The first tap closes the sheet, which may take its cards along; a QPointer turns null then
    // instead of dangling.
    QPointer<TeamChoiceCard> first = cardTitled(overlay, "Priya Natarajan");
    QPointer<TeamChoiceCard> second = cardTitled(overlay, "Lena Leader");
    ASSERT_TRUE(first && second);
    tap(first);
    nowMs += 200;
    tap(second); // the sheet is closing; the tap still arrives
    ASSERT_EQ(switchLocations(), QStringList { "/switching?target=Priya%20Natarajan" });
    const QVariant extra = navigatorWithExtra.calls.first().extra;
    // The exact type is checked first, because value<>() on a variant that cannot be converted
    // quietly gives a default object.
    ASSERT_EQ(extra.metaType(), QMetaType::fromType<SessionTeamMembership>());
    EXPECT_EQ(extra.value<SessionTeamMembership>().leaderId, "L3");
    EXPECT_FALSE(overlay->isOpen());

    // Later than the guard, from the popup this time: a second switch.
    nowMs += 400;
    ModalOverlay *popup = showTeamSwitcherPopup(&window, teams, &teamContext);
    ASSERT_TRUE(popup);
    QCoreApplication::processEvents();
    tap(cardTitled(popup, "Marco Rossi"));
    EXPECT_EQ(
        switchLocations(), (QStringList { "/switching?target=Priya%20Natarajan", "/switching?target=Marco%20Rossi" }));
    EXPECT_FALSE(popup->isOpen());

    // The own workspace, from the sheet: no extra data travels.
    nowMs += 600;
    ModalOverlay *again = showTeamSwitchSheet(&window, teams, &teamContext);
    QCoreApplication::processEvents();
    tap(again->findChild<QWidget *>("personalAccountCard"));
    EXPECT_EQ(switchLocations().last(), "/switching?target=your%20account");
    EXPECT_FALSE(navigatorWithExtra.calls.last().extra.isValid());
}

// The rows fix these rules: with neither a team nor memberships the pill shows nothing, and the
// chevron comes with more than one membership. Without a current team the label is "yourself" and
// the initial is empty; a team whose leader has no name gets the initial "T" and an empty label.
TEST_F(TeamUiTest, PillShowsTheTeamActedFor)
{
    const QList<SessionTeamMembership> teams = threeTeams();
    SessionTeamMembership unnamed = member("L9", "", "anon@x.example");
    struct Case
    {
        const char *name;
        QList<SessionTeamMembership> memberships;
        std::optional<SessionTeamMembership> current;
        bool visible;
        QString initial;
        QString label;
        bool chevron;
    } cases[] = {
        { "no memberships, no team: nothing", {}, std::nullopt, false, "", "yourself", false },
        { "one membership, its team current: no chevron", { teams[0] }, teams[0], true, "L", "Lena Leader", false },
        { "several, none current", teams, std::nullopt, true, "", "yourself", true },
        { "several, one current", teams, teams[1], true, "M", "Marco Rossi", true },
        { "a leader without a name", { unnamed }, unnamed, true, "T", "", false },
    };
    for (const Case &c : cases) {
        // A context of its own for each case, so the team set by one row is not current in the
        // next, as the row with none current needs.
        TeamContextViewModel context { AuthService::instance() };
        if (c.current)
            await(context.setCurrentTeam(c.current->leaderId, *c.current));
        TeamPill pill(&context, {});
        const QList<SessionTeamMembership> memberships = c.memberships;
        pill.setMembershipSource([memberships] { return std::optional(memberships); });
        EXPECT_EQ(pill.showsAnything(), c.visible) << c.name;
        EXPECT_EQ(pill.initial(), c.initial) << c.name;
        EXPECT_EQ(pill.label(), c.label) << c.name;
        EXPECT_EQ(pill.showsChevron(), c.chevron) << c.name;
        EXPECT_EQ(pill.sizeHint().isEmpty(), !c.visible) << c.name;
    }
}

TEST_F(TeamUiTest, PillTapOpensTheSwitcherUnderIt)
{
    TeamPill::Options options;
    options.onTap = [this](TeamPill *pill) { showTeamSwitcherPopup(pill, pill->memberships(), &teamContext); };
    auto *pill = new TeamPill(&teamContext, options, &window);
    const QList<SessionTeamMembership> teams = threeTeams();
    pill->setMembershipSource([teams] { return std::optional(teams); });
    // Comes after the membership source, because the size hint depends on it: with no memberships
    // and no team it is empty.
    pill->setGeometry(QRect(QPoint(500, 8), pill->sizeHint()));
    pill->show();
    tap(pill);
    ModalOverlay *overlay = ModalHost::instance().topModal();
    ASSERT_TRUE(overlay);
    auto *popup = qobject_cast<TeamSwitcherPopup *>(overlay->panel());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->filteredTeams().size(), 3);
    const QRect panel = overlay->panelGeometry();
    // Mapped into the window's coordinates to match the panel's. QRect::bottom() is the last row
    // inside the rectangle, hence the extra 1 further down: a pill 40 px high at y 8 has its
    // bottom at 47, so the card starts at 52 and the panel at 38.
    const QRect pillRect(pill->mapTo(&window, QPoint(0, 0)), pill->size());
    EXPECT_NEAR(panel.center().x(), pillRect.center().x(), 1) << "centred under the pill";
    // The card inside the panel's shadow room starts 4 px under the pill.
    EXPECT_EQ(panel.top() + 14, pillRect.bottom() + 1 + 4);

    // A tap outside closes it without a switch.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 700));
    EXPECT_FALSE(overlay->isOpen());
    EXPECT_TRUE(switchLocations().isEmpty());

    // A pill that is not on screen opens nothing.
    pill->hide();
    EXPECT_EQ(showTeamSwitcherPopup(pill, teams, &teamContext), nullptr);
}

// Writes four pictures, popup and sheet in light and dark, to the screenshots folder. Nothing here
// compares them; the test fails when a surface does not open or a picture cannot be saved.
TEST_F(TeamUiTest, Screenshots)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    const QList<SessionTeamMembership> teams = threeTeams();
    await(teamContext.setCurrentTeam("L1", teams[0]));
    for (bool dark : { false, true }) {
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

        // Local to the pass: at the closing brace it takes the pill, its child, with it, so the
        // next theme gets a fresh pair.
        QWidget backdrop(&window);
        backdrop.setGeometry(window.rect());
        backdrop.setAutoFillBackground(true);
        auto *pill = new TeamPill(&teamContext, {}, &backdrop);
        pill->setMembershipSource([teams] { return std::optional(teams); });
        pill->setGeometry(QRect(QPoint((1280 - pill->sizeHint().width()) / 2, 8), pill->sizeHint()));
        backdrop.show();
        ModalOverlay *popup = showTeamSwitcherPopup(pill, teams, &teamContext);
        ASSERT_TRUE(popup);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.grab().save(
            QDir(testsupport::screenshotsFolder()).filePath("team_switcher_popup_" + suffix + ".png")));
        popup->finish();

        ModalOverlay *sheet = showTeamSwitchSheet(&window, teams, &teamContext);
        ASSERT_TRUE(sheet);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.grab().save(
            QDir(testsupport::screenshotsFolder()).filePath("team_switch_sheet_" + suffix + ".png")));
        sheet->finish();
        // Runs outstanding deleteLater() calls while this pass's backdrop and pill still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The loop ends on dark; this puts the light theme back.
    controller.apply(false);
}
