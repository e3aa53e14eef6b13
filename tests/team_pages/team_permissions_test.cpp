// The member editor's grants as data and rules: the catalog against its key
// list, the manage-carries-view rule from both sides, the role presets and
// how a record's grants are read.
#include "pages/team/team_permissions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

using namespace teampermissions;

namespace {

// Every shown key is present with false, so a count taken after a toggle is the effect of that
// toggle alone.
Grants none()
{
    Grants grants;
    for (const QString &key : allKeys())
        grants.insert(key, false);
    return grants;
}

} // namespace

TEST(TeamPermissions, TheCatalogShowsEveryKeyOnceInItsNineGroups)
{
    QSet<QString> shown;
    QList<int> sizes;
    for (const Group &group : groups()) {
        sizes.append(int(group.rows.size()));
        for (const Row &row : group.rows) {
            // Checked before the insert: a set drops duplicates silently, so a key listed in two
            // groups would otherwise go unnoticed.
            EXPECT_FALSE(shown.contains(row.key)) << row.key.toStdString();
            shown.insert(row.key);
            if (!row.implies.isEmpty())
                EXPECT_TRUE(allKeys().contains(row.implies)) << row.implies.toStdString();
        }
    }
    // The sizes add up to the 55 keys: 8 + 4 + 4 + 10 + 11 + 2 + 10 + 4 + 2.
    EXPECT_EQ(sizes, (QList<int> { 8, 4, 4, 10, 11, 2, 10, 4, 2 }));
    EXPECT_EQ(allKeys().size(), 55);
    // Kept and sent in the member record's order, which is not the catalog's.
    EXPECT_EQ(
        allKeys().mid(0, 4), (QStringList { "ai_chat", "content_management", "content_approval", "team_management" }));
    EXPECT_EQ(allKeys().indexOf("analytics_access") + 1, allKeys().indexOf("analytics_export"));
    EXPECT_EQ(allKeys().indexOf("analytics_export") + 1, allKeys().indexOf("social_media_management"));
    EXPECT_EQ(allKeys().last(), "leader_support_manage");
    // Equal sets rule out both a key that no group shows and a row whose key is not in the list.
    EXPECT_EQ(shown, QSet<QString>(allKeys().cbegin(), allKeys().cend()));
}

TEST(TeamPermissions, GrantingAManageKeyCarriesItsViewAndLocksIt)
{
    struct Case
    {
        const char *key;
        const char *view; // what it carries; "" for nothing
    };
    // The last three carry nothing although two of them end in "management": what a key carries
    // comes from its catalog row, not from its name.
    const Case cases[] = {
        { "task_management", "task_view" },
        { "profile_manage", "profile_view" },
        { "leader_support_manage", "leader_support_view" },
        { "social_media_accounts_management", "" },
        { "content_management", "" },
        { "analytics_export", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Grants grants = none();
        toggle(grants, QLatin1String(c.key), true);
        // An empty view string starts with its terminating zero and counts as false. So
        // "task_management" gives 2 granted keys, itself and "task_view", while
        // "content_management" gives 1.
        EXPECT_EQ(grantedCount(grants), *c.view ? 2 : 1);
        if (*c.view) {
            EXPECT_TRUE(grants.value(QLatin1String(c.view)));
            EXPECT_TRUE(isImplicitlyEnabled(grants, QLatin1String(c.view)));
            // Turning the manage key off leaves the view granted but unlocked.
            toggle(grants, QLatin1String(c.key), false);
            EXPECT_TRUE(grants.value(QLatin1String(c.view)));
            EXPECT_FALSE(isImplicitlyEnabled(grants, QLatin1String(c.view)));
        }
        // The lock falls on the carried view, not on the key that carries it, whether that key is
        // on or, as after the block above, off again.
        EXPECT_FALSE(isImplicitlyEnabled(grants, QLatin1String(c.key)));
    }
    // "social_media_accounts_management" carries nothing, so its neighbour stays off.
    Grants grants = none();
    toggle(grants, QStringLiteral("social_media_accounts_management"), true);
    EXPECT_FALSE(grants.value(QStringLiteral("social_media_view")));
}

TEST(TeamPermissions, RefusingAViewRefusesWhatCarriesIt)
{
    Grants grants = none();
    // Granting the manage key turns "notes_view" on as well, so two grants are held before the
    // refusal; refusing the view takes both away and the count returns to 0.
    toggle(grants, QStringLiteral("notes_management"), true);
    toggle(grants, QStringLiteral("notes_view"), false);
    EXPECT_FALSE(grants.value(QStringLiteral("notes_management")));
    EXPECT_EQ(grantedCount(grants), 0);
}

TEST(TeamPermissions, PresetsGrantTheirRoleAndAnUnknownRoleHasNone)
{
    const std::pair<const char *, int> cases[] = { { "ADMIN", 55 }, { "MEMBER", 32 }, { "VIEWER", 23 } };
    for (const auto &[role, granted] : cases) {
        SCOPED_TRACE(role);
        const std::optional<Grants> grants = preset(QLatin1String(role));
        ASSERT_TRUE(grants);
        EXPECT_EQ(grantedCount(*grants), granted);
        // A preset lists refused keys too: VIEWER holds 23 keys as true and the other 32 as false,
        // so applying it leaves no key undecided.
        EXPECT_EQ(grants->size(), 55);
        // Every preset already holds the manage-carries-view rule.
        for (const Group &group : groups())
            for (const Row &row : group.rows)
                if (grants->value(row.key) && !row.implies.isEmpty())
                    EXPECT_TRUE(grants->value(row.implies)) << row.key.toStdString();
    }
    // Dereferenced without a check because the loop above ends the test if a preset is absent.
    const Grants viewer = *preset(QStringLiteral("VIEWER"));
    for (const char *off : { "supporters_view", "analytics_access", "leader_support_view", "ai_chat" })
        EXPECT_FALSE(viewer.value(QLatin1String(off))) << off;
    // The role word is matched by case, so "admin" finds no preset although "ADMIN" does.
    EXPECT_FALSE(preset(QStringLiteral("admin")));
    EXPECT_FALSE(preset(QStringLiteral("OWNER")));
}

TEST(TeamPermissions, ARecordGivesTheShownKeysGrantedOnlyWhenExactlyTrue)
{
    // Only "task_management" counts. The string "true", the number 1 and null are not the boolean
    // true, "task_view" is false, and the last two keys are true but not among the shown ones.
    const QJsonObject record = QJsonDocument::fromJson(R"({
        "task_management": true, "task_view": false, "team_view": "true", "goals_view": 1,
        "calendar_view": null, "brand_kit_view": true, "skill_usage": true
    })")
                                   .object();
    const Grants grants = fromRecord(record);
    EXPECT_EQ(grants.size(), 55);
    EXPECT_EQ(grantedCount(grants), 1);
    EXPECT_TRUE(grants.value(QStringLiteral("task_management")));
    // Loaded as the server holds it: carried but not granted, and locked.
    EXPECT_FALSE(grants.value(QStringLiteral("task_view")));
    // The lock is worked out from the manage grant, not from the view's own value, and reading a
    // record does not turn the carried view on as toggle() does.
    EXPECT_TRUE(isImplicitlyEnabled(grants, QStringLiteral("task_view")));
    // The keys the editor does not show are not part of what it sends.
    EXPECT_FALSE(grants.contains(QStringLiteral("brand_kit_view")));
    EXPECT_FALSE(grants.contains(QStringLiteral("skill_usage")));
    // A value that is not an object, here an empty array, reads as nothing granted.
    EXPECT_EQ(grantedCount(fromRecord(QJsonValue(QJsonArray {}))), 0);
}

TEST(TeamPermissions, RoleWordsAreComparedExactly)
{
    EXPECT_EQ(roleLabel(QStringLiteral("ADMIN")), "Admin");
    // A word that is not a known role comes back unchanged as its own label, while its description
    // is empty.
    EXPECT_EQ(roleLabel(QStringLiteral("admin")), "admin");
    EXPECT_EQ(roleDescription(QStringLiteral("VIEWER")), "Read-only — can see what is happening, cannot change it.");
    EXPECT_TRUE(roleDescription(QStringLiteral("OWNER")).isEmpty());
    EXPECT_EQ(rolePickerEntry(QStringLiteral("MEMBER")), "Member — day-to-day access");
}
