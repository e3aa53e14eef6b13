// The skills page against the stand-in: groups by category in the order
// they first come, a switch saved on its own with the service's answer
// winning, a refused change put back exactly, one change in flight per
// skill, and the switches of a member who may not manage skills.
#include "brand_pages_fixture.h"
#include "pages/brand/what_i_make_page.h"
#include "theme/ui/kit_controls.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QJsonDocument>

using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

// Builds one catalogue entry in the shape the service sends. The description is made from the
// label, so "Memos" gives "About Memos", which is what the grouping test expects to see on the
// page.
QJsonObject skillJson(const char *key, const char *label, const char *category, bool enabled)
{
    return QJsonObject { { "key", key }, { "label", label }, { "description", QStringLiteral("About ") + label },
        { "category", category }, { "status", "live" }, { "isEnabled", enabled } };
}

// Helpers for opening the skills page, choosing the catalogue it reads and finding a skill both as
// a switch on the page and as an item in its data.
class WhatIMakePageTest : public BrandPagesTest
{
protected:
    // Returns once the first read has ended, well or badly, so a test can look at a failure as
    // readily as at a loaded list. Routes, faults and access have to be set up before the call,
    // because the page reads the catalogue as it opens.
    WhatIMakePage *openSkills()
    {
        auto *page = open(new WhatIMakePage(context, setup));
        EXPECT_TRUE(waitUntil([page] {
            // Idle has to be ruled out as well as Loading, or a page whose read has not begun
            // would pass for one that has finished.
            const ResourceState state = page->resource()->state();
            return state != ResourceState::Loading && state != ResourceState::Idle;
        }));
        QCoreApplication::processEvents();
        return page;
    }
    // Makes the service answer with exactly these skills. The handler keeps its own copy of the
    // list, so a temporary may be passed in.
    void serveSkills(const QJsonArray &skills)
    {
        service->route(fake::Host::Api, "GET", QStringLiteral("/skills"), [skills](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", skills } });
        });
    }
    static ElegantSwitch *switchOf(QWidget *page, const QString &key)
    {
        // The switch may appear some time after the data does, so the search is repeated until it
        // is found. If it never comes, the expectation fails and the result is null.
        ElegantSwitch *found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = shown<ElegantSwitch>(page, "settingsSwitch:" + key)) != nullptr; }))
            << key.toStdString();
        return found;
    }
    // The pointer leads to an element of the page's list, whose contents change as a switch is
    // saved. A test that needs the earlier value has to copy it first. An unknown key gives null.
    static const SkillCatalogItem *skill(const WhatIMakePage *page, const QString &key)
    {
        for (const SkillCatalogItem &item : page->items())
            if (item.key == key)
                return &item;
        return nullptr;
    }
};

TEST_F(WhatIMakePageTest, GroupsByCategoryInTheOrderTheyFirstCome)
{
    // "writing" comes first and takes both memo and post although logo stands between them, then
    // "design", then the empty category as a group of its own: three groups from four skills.
    // Sorting by name would put them in another order.
    const QList<SkillCatalogItem> skills { SkillCatalogItem::fromJson(skillJson("memo", "Memos", "writing", true)),
        SkillCatalogItem::fromJson(skillJson("logo", "Logos", "design", false)),
        SkillCatalogItem::fromJson(skillJson("post", "Posts", "writing", false)),
        SkillCatalogItem::fromJson(skillJson("misc", "Other", "", false)) };
    const auto groups = WhatIMakePage::grouped(skills);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).first, "writing");
    EXPECT_EQ(groups.at(0).second.size(), 2);
    EXPECT_EQ(groups.at(0).second.at(1).key, "post");
    EXPECT_EQ(groups.at(1).first, "design");
    EXPECT_EQ(WhatIMakePage::categoryLabel("writing"), "Writing");
    // Only the first letter is raised. The rest, hyphen included, stays as it was.
    EXPECT_EQ(WhatIMakePage::categoryLabel("e-mail"), "E-mail");
    EXPECT_EQ(WhatIMakePage::categoryLabel(""), "");

    serveSkills({ skillJson("memo", "Memos", "writing", true), skillJson("logo", "Logos", "design", false),
        skillJson("post", "Posts", "writing", false) });
    WhatIMakePage *page = openSkills();
    EXPECT_TRUE(waitUntil([&] {
        return shownTexts(page, "skillCategory") == QStringList({ "Writing", "Design" });
    })) << shownTexts(page, "skillCategory").join(", ").toStdString();
    // Posts is third in the reply but shown second, because it joins Memos in the group that came
    // first.
    EXPECT_EQ(shownTexts(page, "settingsToggleLabel"), QStringList({ "Memos", "Posts", "Logos" }));
    EXPECT_EQ(shownTexts(page, "settingsToggleLine"), QStringList({ "About Memos", "About Posts", "About Logos" }));
    EXPECT_TRUE(switchOf(page, "memo")->isOn());
    EXPECT_FALSE(switchOf(page, "logo")->isOn());
}

TEST_F(WhatIMakePageTest, EmptyCatalogueAndFailedRead)
{
    // Set before the page opens, so it hits the first read. The retry further down then gets the
    // real catalogue.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/skills"), fake::Fault { 500, {}, 0, false, 1 });
    WhatIMakePage *failed = openSkills();
    EXPECT_EQ(failed->resource()->state(), ResourceState::Error) << "a failed read is never an empty catalogue";
    EXPECT_FALSE(showsLabel(failed, "Nothing here yet"));
    EXPECT_TRUE(showsLabel(failed, "Could not load. Pull down to try again."));
    EXPECT_EQ(shown<ElegantSwitch>(failed, "skillSwitch:deck"), nullptr);
    failed->resource()->retry();
    EXPECT_NE(switchOf(failed, "deck"), nullptr) << "Retry reads the catalogue again";
    delete failed;

    // An empty list that was read successfully, in contrast to the failed read above: here the
    // page may say that there is nothing yet.
    serveSkills({});
    WhatIMakePage *empty = openSkills();
    EXPECT_TRUE(waitUntil([&] { return showsLabel(empty, "Nothing here yet"); }));
    EXPECT_TRUE(showsLabel(empty, "More outputs will appear here as Tavo expands what it can create for you."));
}

TEST_F(WhatIMakePageTest, ASwitchIsSavedOnceAndTheServiceAnswerWins)
{
    // The service answers with its own label: its word wins over ours.
    service->route(fake::Host::Api, "PATCH", QStringLiteral("/skills/:key"), [](const fake::Request &request) {
        QJsonObject skill = skillJson("menu_card", "Menu cards (print)", "Print", false);
        // The requested state is echoed back, so the reply differs from what the page already
        // shows in its wording only.
        skill.insert("isEnabled", request.json().toObject().value("isEnabled"));
        return fake::Response::json(QJsonObject { { "success", true }, { "data", skill } });
    });
    // This fault has no status of its own, so the reply of the route above still arrives, as the
    // label checked further down shows.
    service->fault(
        fake::Host::Api, "PATCH", QStringLiteral("/skills/:key"), fake::Fault { std::nullopt, {}, 300, false, 1 });
    WhatIMakePage *page = openSkills();
    ElegantSwitch *toggle = switchOf(page, "menu_card");
    ASSERT_FALSE(toggle->isOn());
    QTest::mouseClick(toggle, Qt::LeftButton);
    // At once: the new place, and the switch held while it is saved.
    EXPECT_TRUE(skill(page, "menu_card")->isEnabled);
    EXPECT_TRUE(page->isPending("menu_card"));
    // A second tap while the first is saved sends nothing.
    detachTask(page->toggle(*skill(page, "menu_card")), page, "a second tap");
    ASSERT_TRUE(waitUntil([&] { return !page->isPending("menu_card"); }));
    const QList<fake::Request> patches = sent("PATCH", "/skills/menu_card");
    ASSERT_EQ(patches.size(), 1);
    // The body holds the changed field alone, so a save cannot overwrite anything else about the
    // skill.
    EXPECT_EQ(QJsonDocument::fromJson(patches.first().body).object(), QJsonObject({ { "isEnabled", true } }));
    EXPECT_EQ(skill(page, "menu_card")->label, "Menu cards (print)");
    EXPECT_TRUE(waitUntil([&] { return shownTexts(page, "settingsToggleLabel").contains("Menu cards (print)"); }));
    // Comparing pointers shows that the row was updated in place. A rebuilt list would have put a
    // new switch there.
    EXPECT_EQ(switchOf(page, "menu_card"), toggle) << "the switch tapped stays the one shown";
    EXPECT_TRUE(
        waitUntil([&] { return switchOf(page, "menu_card")->isOn() && switchOf(page, "menu_card")->isEnabled(); }));
    EXPECT_TRUE(notices.toasts.isEmpty());
}

TEST_F(WhatIMakePageTest, ARefusedChangeGoesBackExactlyAsItWas)
{
    // Each case prepares the service to refuse in its own way: once with an error status, and once
    // with a reply that claims success but brings no skill to take over.
    const struct
    {
        const char *name;
        std::function<void(fake::FakeService &)> refuse;
    } cases[] = {
        { "server error",
            [](fake::FakeService &s) {
                s.fault(fake::Host::Api, "PATCH", QStringLiteral("/skills/:key"), fake::Fault { 500, {}, 0, false, 1 });
            } },
        { "a reply without a skill",
            [](fake::FakeService &s) {
                s.route(fake::Host::Api, "PATCH", QStringLiteral("/skills/:key"), [](const fake::Request &) {
                    return fake::Response::json(QJsonObject { { "success", true } });
                });
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.refuse(*service);
        notices.toasts.clear();
        WhatIMakePage *page = openSkills();
        ASSERT_NE(skill(page, "deck"), nullptr);
        // A copy, because the click changes the item in the page's list at once. The whole item is
        // compared later, so a change left behind in any field that the comparison covers would
        // show.
        const SkillCatalogItem before = *skill(page, "deck");
        QTest::mouseClick(switchOf(page, "deck"), Qt::LeftButton);
        // Waits for both signs of the end, so it does not matter whether the notice or the end of
        // the save comes first.
        ASSERT_TRUE(waitUntil([&] { return !page->isPending("deck") && !notices.toasts.isEmpty(); }));
        EXPECT_EQ(*skill(page, "deck"), before);
        EXPECT_TRUE(notices.titles().contains("Could not save. Please try again."));
        EXPECT_TRUE(waitUntil([&] { return switchOf(page, "deck")->isOn() == before.isEnabled; }));
        delete page;
    }

    // A key that cannot be a path segment is refused before any request.
    serveSkills({ skillJson("..", "Odd", "Misc", true) });
    notices.toasts.clear();
    WhatIMakePage *odd = openSkills();
    // Counted after the page has loaded, so its own read is not included. The total must then stay
    // the same, which rules out a request of any kind and not just a PATCH.
    const qsizetype before = service->requests().size();
    QTest::mouseClick(switchOf(odd, ".."), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !odd->isPending(".."); }));
    EXPECT_EQ(service->requests().size(), before);
    EXPECT_TRUE(skill(odd, "..")->isEnabled);
    EXPECT_EQ(notices.titles(), QStringList({ "Could not save. Please try again." }));
}

TEST_F(WhatIMakePageTest, SwitchesFollowTheSkillPermission)
{
    // The permissions count only for a member: in one's own workspace the switches work with none
    // granted, while a member needs the one for managing skills.
    const struct
    {
        const char *name;
        QStringList granted;
        bool member;
        bool enabled;
    } cases[] = {
        { "own workspace", {}, false, true },
        { "member who manages skills", { "skill_management" }, true, true },
        { "member who only uses them", { "skill_usage" }, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FixedAccess access(c.granted, c.member);
        // The context holds only the address of a local object, so it is set before the page
        // opens, and cleared after the page is deleted and before the object goes out of scope.
        context.access = &access;
        WhatIMakePage *page = openSkills();
        for (const char *key : { "deck", "memo", "menu_card" })
            EXPECT_EQ(switchOf(page, key)->isEnabled(), c.enabled) << key;
        // The service keeps the requests of earlier cases, so each case counts from where it
        // starts: the first goes from 0 to 1, the second from 1 to 2, and the third stays at 2.
        const qsizetype before = sent("PATCH", "/skills/memo").size();
        QTest::mouseClick(switchOf(page, "memo"), Qt::LeftButton);
        // An allowed click is pending at once. A click on a disabled switch starts nothing, so the
        // wait below ends immediately.
        EXPECT_EQ(page->isPending("memo"), c.enabled);
        ASSERT_TRUE(waitUntil([&] { return !page->isPending("memo"); }));
        EXPECT_EQ(sent("PATCH", "/skills/memo").size(), before + (c.enabled ? 1 : 0));
        delete page;
        context.access = nullptr;
    }
}

} // namespace
