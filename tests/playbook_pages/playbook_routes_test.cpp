// The routes of the personal setup pages: each sits in its own permission
// family, the library and a competitor's detail are built above the page
// they open from, and an id that cannot name a record opens nothing.
#include "app/routes/playbook_routes.h"
#include "models/playbook_library_entry.h"
#include "pages/competitors/competitor_detail_page.h"
#include "pages/competitors/competitors_page.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "playbook_pages_fixture.h"

#include <memory>

namespace {

class PlaybookRoutesTest : public PlaybookPagesTest
{
protected:
    // The matched chain's families, and the innermost page built from it.
    std::pair<QStringList, QWidget *> build(const QString &path, const QVariant &extra = {})
    {
        const std::optional<RouteMatch> match = tree.match(path);
        if (!match)
            return { {}, nullptr };
        QStringList families;
        for (const RouteDef *route : match->chain)
            families.append(route->permissionFamily.value_or(QStringLiteral("none")));
        RouteState state;
        state.location = Location::parse(path);
        state.params = match->params;
        state.extra = extra;
        QWidget *page = match->chain.back()->page(state);
        if (page)
            page->setParent(&window);
        return { families, page };
    }

    RouteTree tree;
};

TEST_F(PlaybookRoutesTest, EachPathOpensItsPageInItsFamily)
{
    addPlaybookRoutes(tree, context);
    const QString playbooks = QStringLiteral("/profile/playbooks");
    const QString competitors = QStringLiteral("/profile/competitors");
    const struct
    {
        QString path;
        QStringList families;
        const char *page;
    } cases[] = {
        { playbooks, { playbooks }, "PlaybooksSetupPage" },
        { "/profile/playbooks/library", { playbooks, playbooks }, "PlaybookLibraryPage" },
        { "/profile/playbooks/library/restaurant-footfall", { playbooks, playbooks, playbooks }, "PlaybookReadPage" },
        { competitors, { competitors }, "CompetitorsPage" },
        { "/profile/competitors/cu-tasca", { competitors, competitors }, "CompetitorDetailPage" },
        // An id holding "/" arrives as one segment and opens that record.
        { "/profile/competitors/cu%2Fedit", { competitors, competitors }, "CompetitorDetailPage" },
        // The list comes from the application view, absent here.
        { "/profile/operates-subjects", { "/profile/operates-subjects" }, nullptr },
        { "/profile/competitors/%2E%2E", { competitors, competitors }, nullptr },
        { "/profile/playbooks/library/%2E", { playbooks, playbooks, playbooks }, nullptr },
    };
    for (const auto &c : cases) {
        const auto [families, page] = build(c.path);
        EXPECT_EQ(families, c.families) << c.path.toStdString();
        EXPECT_EQ(page ? QString::fromLatin1(page->metaObject()->className()) : QString(),
            c.page ? QString::fromLatin1(c.page) : QString())
            << c.path.toStdString();
    }
}

TEST_F(PlaybookRoutesTest, TheReadPageTakesOnlyALibraryEntryAsItsExtra)
{
    addPlaybookRoutes(tree, context);
    const PlaybookLibraryEntry entry { "restaurant-footfall", "Restaurant footfall", "", "restaurant", false };
    auto *given = qobject_cast<PlaybookReadPage *>(
        build("/profile/playbooks/library/restaurant-footfall", QVariant::fromValue(entry)).second);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->title(), "Restaurant footfall");
    auto *other = qobject_cast<PlaybookReadPage *>(
        build("/profile/playbooks/library/restaurant-footfall", QVariant(QStringLiteral("stray"))).second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->title(), "Playbook");
}

} // namespace
