// The filter sheet's member search: names only, the first ten matches with
// a count of the rest, and a search field that keeps its text while the
// sheet redraws around it.
#include "pages/office/task_filter_sheet.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_search_field.h"

#include <gtest/gtest.h>

namespace {

User teamUser(const QString &id, std::optional<QString> name, const QString &email = {})
{
    User user;
    user.id = id;
    user.name = std::move(name);
    user.email = email;
    return user;
}

QStringList shownAssignees(TaskFilterSheet &sheet)
{
    QStringList ids;
    for (CleanButton *chip : sheet.findChildren<CleanButton *>()) {
        if (chip->objectName().startsWith("assignee:") && chip->objectName() != "assignee:all")
            ids.append(chip->objectName().mid(9));
    }
    return ids;
}

} // namespace

TEST(TaskFilterSheetSearch, MembersMatchByNameOnly)
{
    const QList<User> members { teamUser("u1", QStringLiteral("Amara Okafor"), "amara@x.org"),
        teamUser("u2", std::nullopt, "okafor@x.org"), teamUser("u3", QStringLiteral("Ben Oka")) };
    struct Case
    {
        const char *query;
        QStringList ids;
    } cases[] = { { "", { "u1", "u2", "u3" } }, { "oka", { "u1", "u3" } }, { "OKAFOR", { "u1" } }, { "x.org", {} } };
    for (const Case &c : cases) {
        QStringList ids;
        for (const User &user : TaskFilterSheet::membersMatching(members, QString::fromUtf8(c.query)))
            ids.append(user.id);
        EXPECT_EQ(ids, c.ids) << c.query;
    }
}

TEST(TaskFilterSheetSearch, TheSearchNarrowsTheMembersAndCountsTheRest)
{
    QList<User> members;
    for (int i = 0; i < 15; ++i)
        members.append(teamUser(QStringLiteral("m%1").arg(i), QStringLiteral("Member %1").arg(i)));
    members.append(teamUser("zed", QStringLiteral("Zed Quinn")));
    TaskFilterSheet sheet(TaskFilterChoice {}, members, {});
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet.findChild<PageSearchField *>(QStringLiteral("taskFilterMemberSearch")), search)
        << "the field outlives the redraw";
    EXPECT_EQ(search->text(), "zed");
    EXPECT_EQ(shownAssignees(sheet), QStringList { "zed" });
    EXPECT_FALSE(labels().contains("6 more members..."));
}
