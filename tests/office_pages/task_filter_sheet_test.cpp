// The filter sheet's member search: names only, the first ten matches with
// a count of the rest, and a search field that keeps its text while the
// sheet redraws around it.
#include "async_wait.h"
#include "pages/office/task_filter_sheet.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/select_chip.h"

#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Passing std::nullopt as the name makes a member with no name at all, the case in which only the
// e-mail is left to show.
User teamUser(const QString &id, std::optional<QString> name, const QString &email = {})
{
    User user;
    user.id = id;
    user.name = std::move(name);
    user.email = email;
    return user;
}

// Reads the member chips back from their object names: "assignee:u1" loses its nine-character
// prefix and gives "u1". "assignee:all" shares the prefix but stands for no single member, so it
// is left out.
QStringList shownAssignees(TaskFilterSheet &sheet)
{
    QStringList ids;
    for (KitButtonBase *chip : sheet.findChildren<KitButtonBase *>()) {
        if (chip->objectName().startsWith("assignee:") && chip->objectName() != "assignee:all")
            ids.append(chip->objectName().mid(9));
    }
    return ids;
}

} // namespace

TEST(TaskFilterSheetSearch, MembersMatchByNameOnly)
{
    // u2 has no name but an e-mail containing "okafor", so a search that looked at e-mails would
    // return it for "oka" and "OKAFOR" and fail those rows.
    const QList<User> members { teamUser("u1", QStringLiteral("Amara Okafor"), "amara@x.org"),
        teamUser("u2", std::nullopt, "okafor@x.org"), teamUser("u3", QStringLiteral("Ben Oka")) };
    // An empty query keeps everybody, "oka" matches inside a word as well as a whole one, "OKAFOR"
    // shows that case is ignored, and "x.org" occurs only in e-mails and so finds nobody.
    struct Case
    {
        const char *query;
        QStringList ids;
    } cases[] = { { "", { "u1", "u2", "u3" } }, { "oka", { "u1", "u3" } }, { "OKAFOR", { "u1" } }, { "x.org", {} } };
    for (const Case &c : cases) {
        QStringList ids;
        for (const User &user : TaskFilterSheet::membersMatching(members, QString::fromUtf8(c.query)))
            ids.append(user.id);
        // Comparing whole lists also pins the order, which must stay that of the members passed
        // in.
        EXPECT_EQ(ids, c.ids) << c.query;
    }
}

TEST(TaskFilterSheetSearch, TheSearchNarrowsTheMembersAndCountsTheRest)
{
    QList<User> members;
    for (int i = 0; i < 15; ++i)
        members.append(teamUser(QStringLiteral("m%1").arg(i), QStringLiteral("Member %1").arg(i)));
    // Zed is the sixteenth member, so ten are shown and six counted. Being past the first ten, he
    // can only be found if the search covers the full list, not just the visible chips.
    members.append(teamUser("zed", QStringLiteral("Zed Quinn")));
    TaskFilterSheet sheet(TaskFilterChoice {}, members, {});
    // Looks the labels up afresh on each call, as a redraw may replace them.
    const auto labels = [&sheet] {
        QStringList shown;
        for (ElegantLabel *label : sheet.findChildren<ElegantLabel *>())
            shown.append(label->text());
        return shown;
    };
    EXPECT_TRUE(labels().contains("6 more members..."));
    auto *search = sheet.findChild<PageSearchField *>(QStringLiteral("taskFilterMemberSearch"));
    ASSERT_NE(search, nullptr);
    search->setText(QStringLiteral("zed"));
    // Widgets released with deleteLater remain children of the sheet until this event is
    // delivered, and findChildren would still return them. No event loop runs here, so it is
    // flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Compares pointers, since a rebuilt field with the same name and text would otherwise pass.
    EXPECT_EQ(sheet.findChild<PageSearchField *>(QStringLiteral("taskFilterMemberSearch")), search)
        << "the field outlives the redraw";
    EXPECT_EQ(search->text(), "zed");
    EXPECT_EQ(shownAssignees(sheet), QStringList { "zed" });
    EXPECT_FALSE(labels().contains("6 more members..."));
}

// Status chips take their status's colour, priority chips lead with a dot
// of theirs, member chips with the initial; a picked chip is tinted in its
// colour and a tap on it goes to the working choice.
TEST(TaskFilterSheetChips, EachChipShowsItsColourAndItsLead)
{
    // The lower-case "amara" makes the expected initial "A" prove that the letter is upper-cased.
    const QList<User> members { teamUser("u1", QStringLiteral("amara Okafor")),
        teamUser("u2", std::nullopt, "x@y.org") };
    TaskFilterChoice current;
    // Set before the sheet is built, so the chip has to start out selected without a tap.
    current.filters.statuses = { "BLOCKED" };
    TaskFilterSheet sheet(current, members, { "print" });
    const auto chip = [&sheet](const char *name) { return sheet.findChild<SelectChip *>(QLatin1String(name)); };
    struct Case
    {
        const char *name;
        QColor colour;
        SelectChip::Lead lead;
    };
    const QList<Case> cases {
        { "status:COMPLETED", QColor::fromRgba(0xFF0F7B0F), SelectChip::Lead::none },
        { "status:IN_PROGRESS", QColor::fromRgba(0xFF0078D4), SelectChip::Lead::none },
        { "status:BLOCKED", QColor::fromRgba(0xFFE53E3E), SelectChip::Lead::none },
        { "status:CANCELLED", AppTheme::txtSecondary(), SelectChip::Lead::none },
        { "priority:HIGH", QColor::fromRgba(0xFFE53E3E), SelectChip::Lead::dot },
        { "priority:MEDIUM", QColor::fromRgba(0xFFCA5D00), SelectChip::Lead::dot },
        { "priority:LOW", QColor::fromRgba(0xFF0F7B0F), SelectChip::Lead::dot },
        { "tag:print", QColor::fromRgba(0xFF3D4A94), SelectChip::Lead::none },
        { "assignee:u1", QColor::fromRgba(0xFF3D4A94), SelectChip::Lead::initial },
    };
    for (const Case &c : cases) {
        SelectChip *found = chip(c.name);
        // ASSERT leaves the test on a missing chip, before the null pointer is used below.
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->colour(), c.colour) << c.name;
        EXPECT_EQ(found->look().lead, c.lead) << c.name;
    }
    EXPECT_TRUE(chip("status:BLOCKED")->isSelected());
    EXPECT_EQ(chip("assignee:u1")->look().initial, "A");
    EXPECT_EQ(chip("assignee:u2")->look().initial, "?") << "no name, no letter, though the e-mail labels it";
    EXPECT_EQ(chip("assignee:u2")->label(), "x@y.org");

    chip("priority:LOW")->press();
    // Waits for the choice to change, so the test also holds if the tap is handled later through
    // the event loop.
    EXPECT_TRUE(waitUntil([&] { return sheet.working().filters.priorities.contains("LOW"); }));
}
