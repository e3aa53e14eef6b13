/*
 * Holds the catalog of grants a team member can have and the rules for changing them. One static
 * table drives everything: groups() arranges it for display, preset() reads a role's defaults from
 * it, and toggle() and isImplicitlyEnabled() follow its implied keys. Grants read from a record
 * and the granted count go by allKeys(), the catalog's keys in the member record's order. The
 * functions keep no state beyond lists built once on first use; callers own the Grants map and
 * pass it in. The rest turns role words into display texts.
 */
#include "pages/team/team_permissions.h"

#include "models/team_member_permissions.h"

#include <QSet>

namespace teampermissions {

namespace {

// One row of the catalog with its presets: A(dmin), M(ember), V(iewer).
struct CatalogRow
{
    // Rows of one group must stand next to each other: groups() compares a title only with the
    // last group, so a stray row would open a second group of the same name.
    const char *group;
    // Has to appear in TEAM_MEMBER_PERMISSION_FIELDS as well; a key found only here is shown by
    // groups() but left out of allKeys(), and so neither read from a record nor counted.
    const char *key;
    const char *label;
    // The key this one can't do without, or an empty string for none. Implied keys imply nothing
    // further themselves, and toggle() relies on that.
    const char *implies;
    // A role letter on a row must also be on the row it implies. preset() copies the letters as
    // they are and doesn't apply the implication.
    const char *presets;
};

// clang-format off
constexpr CatalogRow kCatalog[] = {
    { "Office", "task_view", "View tasks", "", "AMV" },
    { "Office", "task_management", "Assign and manage tasks", "task_view", "A" },
    { "Office", "calendar_view", "View calendar", "", "AMV" },
    { "Office", "calendar_management", "Manage calendar events", "calendar_view", "A" },
    { "Office", "notes_view", "View notes", "", "AMV" },
    { "Office", "notes_management", "Manage notes", "notes_view", "AM" },
    { "Office", "files_view", "View files", "", "AMV" },
    { "Office", "files_management", "Manage files", "files_view", "AM" },
    { "Team", "team_view", "View the team", "", "AMV" },
    { "Team", "team_management", "Invite and remove team members", "team_view", "A" },
    { "Team", "supporters_view", "View supporters", "", "A" },
    { "Team", "supporters_management", "Manage supporters", "supporters_view", "A" },
    { "Contacts", "contacts_view", "View contacts", "", "AMV" },
    { "Contacts", "contacts_management", "Manage contacts", "contacts_view", "A" },
    { "Contacts", "contact_lists_view", "View contact lists", "", "AMV" },
    { "Contacts", "contact_lists_management", "Manage contact lists", "contact_lists_view", "A" },
    { "Tavo", "mandates_view", "View decisions", "", "AMV" },
    { "Tavo", "mandates_management", "Manage decisions", "mandates_view", "A" },
    { "Tavo", "strategies_view", "View strategies", "", "AMV" },
    { "Tavo", "strategies_management", "Manage strategies", "strategies_view", "AM" },
    { "Tavo", "goals_view", "View goals", "", "AMV" },
    { "Tavo", "goals_management", "Manage goals", "goals_view", "A" },
    { "Tavo", "subjects_view", "View subjects", "", "AMV" },
    { "Tavo", "subjects_management", "Manage subjects", "subjects_view", "A" },
    { "Tavo", "competitors_view", "View competitors", "", "AMV" },
    { "Tavo", "competitors_management", "Manage competitors", "competitors_view", "A" },
    { "Updates", "messaging_view", "View messaging setup", "", "AMV" },
    { "Updates", "messaging_management", "Manage messaging credentials", "messaging_view", "A" },
    { "Updates", "reviews_view", "View reviews", "", "AMV" },
    { "Updates", "reviews_manage", "Approve and edit review replies", "reviews_view", "AM" },
    { "Updates", "engagement_view", "View public comments", "", "AMV" },
    { "Updates", "engagement_management", "Approve and edit comment replies", "engagement_view", "AM" },
    { "Updates", "ads_view", "View ad campaigns", "", "AMV" },
    { "Updates", "ads_management", "Manage ads and approve spend", "ads_view", "AM" },
    { "Updates", "social_media_view", "View social data", "", "AMV" },
    { "Updates", "social_media_management", "Manage social tracking", "social_media_view", "A" },
    { "Updates", "social_media_accounts_management", "Connect and disconnect social accounts", "", "A" },
    { "Analytics", "analytics_access", "View analytics", "", "A" },
    { "Analytics", "analytics_export", "Export analytics reports", "", "A" },
    { "Your knowledge", "profile_view", "View your profile", "", "AMV" },
    { "Your knowledge", "profile_manage", "Edit your profile", "profile_view", "A" },
    { "Your knowledge", "research_view", "View research data", "", "AMV" },
    { "Your knowledge", "research_management", "Edit research data", "research_view", "A" },
    { "Your knowledge", "playbook_view", "View playbooks", "", "AMV" },
    { "Your knowledge", "playbook_management", "Edit playbooks", "playbook_view", "A" },
    { "Your knowledge", "memory_view", "View memory", "", "AMV" },
    { "Your knowledge", "memory_management", "Confirm auto-captured memory", "memory_view", "AM" },
    { "Your knowledge", "prompts_view", "View AI prompts", "", "AMV" },
    { "Your knowledge", "prompts_management", "Edit AI prompts", "prompts_view", "A" },
    { "AI and content", "ai_chat", "Use AI Chat on your behalf", "", "AM" },
    { "AI and content", "digest_view", "View digests", "", "AMV" },
    { "AI and content", "content_management", "Create and edit content", "", "A" },
    { "AI and content", "content_approval", "Approve content", "", "A" },
    { "Leader support", "leader_support_view", "View leaders you support", "", "AM" },
    { "Leader support", "leader_support_manage", "Pledge support on your behalf", "leader_support_view", "A" },
};
// clang-format on

QChar presetLetter(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QLatin1Char('A');
    if (role == QLatin1String("MEMBER"))
        return QLatin1Char('M');
    if (role == QLatin1String("VIEWER"))
        return QLatin1Char('V');
    // A null QChar marks a role without defaults; preset() turns it into nullopt.
    return {};
}

} // namespace

// Built once and returned by reference, in table order for both the groups and their rows.
const QList<Group> &groups()
{
    static const QList<Group> built = [] {
        QList<Group> out;
        for (const CatalogRow &row : kCatalog) {
            const QString title = QLatin1String(row.group);
            if (out.isEmpty() || out.last().title != title)
                out.append(Group { title, {} });
            out.last().rows.append(
                Row { QLatin1String(row.key), QLatin1String(row.label), QLatin1String(row.implies) });
        }
        return out;
    }();
    return built;
}

const QStringList &allKeys()
{
    // The order the keys are kept and sent in is the member record's, not
    // the catalog's: the record's keys the catalog offers.
    static const QStringList keys = [] {
        QSet<QString> offered;
        for (const CatalogRow &row : kCatalog)
            offered.insert(QLatin1String(row.key));
        QStringList out;
// Runs once per field of the member record and keeps those the catalog offers. Only the key is
// used, and the list's own order becomes the order of the result.
#define X(field, key, alias)                                                                                           \
    if (offered.contains(QLatin1String(key)))                                                                          \
        out.append(QLatin1String(key));
        TEAM_MEMBER_PERMISSION_FIELDS(X)
#undef X
        return out;
    }();
    return keys;
}

// Gives every offered key an entry, granted or not. A value that isn't an object turns into an
// empty one, so all the grants come out false.
Grants fromRecord(const QJsonValue &permissions)
{
    const QJsonObject record = permissions.toObject();
    Grants grants;
    // Only a JSON true grants: a missing key, null, 1 or the string "true" all count as not
    // granted.
    for (const QString &key : allKeys())
        grants.insert(key, record.value(key) == QJsonValue(true));
    return grants;
}

// Tells whether another grant that is on requires this key, whatever the key's own value. With
// task_management on, task_view is implied; task_management itself is not, as no row implies it.
bool isImplicitlyEnabled(const Grants &grants, const QString &key)
{
    for (const CatalogRow &row : kCatalog)
        if (QLatin1String(row.implies) == key && grants.value(QLatin1String(row.key)))
            return true;
    return false;
}

// Keeps the rule that a grant never stands without the one it implies. Turning notes_management on
// also turns notes_view on; turning notes_view off also turns notes_management off. Turning
// notes_management off leaves notes_view alone, and turning notes_view on adds nothing else.
void toggle(Grants &grants, const QString &key, bool value)
{
    grants.insert(key, value);
    // One pass is enough because implications are a single step deep; a chain of them in the
    // catalog would need repeated passes.
    for (const CatalogRow &row : kCatalog) {
        // The test on the first character skips rows that imply nothing, which would otherwise put
        // an empty key into the map.
        if (value && QLatin1String(row.key) == key && *row.implies)
            grants.insert(QLatin1String(row.implies), true);
        if (!value && QLatin1String(row.implies) == key)
            grants.insert(QLatin1String(row.key), false);
    }
}

// The full set of defaults for a role, with an explicit false for what it lacks, so it can replace
// a Grants map outright. VIEWER gets the rows marked AMV and not those marked AM or A; ADMIN gets
// them all, as each row carries an A. An unknown role gives nullopt rather than an empty set,
// which would read as no access.
std::optional<Grants> preset(const QString &role)
{
    const QChar letter = presetLetter(role);
    if (letter.isNull())
        return std::nullopt;
    Grants grants;
    for (const CatalogRow &row : kCatalog)
        grants.insert(QLatin1String(row.key), QLatin1String(row.presets).contains(letter));
    return grants;
}

// Goes by the offered keys, so extra entries in the map don't count and missing ones count as off.
int grantedCount(const Grants &grants)
{
    int count = 0;
    for (const QString &key : allKeys())
        count += grants.value(key) ? 1 : 0;
    return count;
}

QString roleLabel(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("Admin");
    if (role == QLatin1String("MEMBER"))
        return QStringLiteral("Member");
    if (role == QLatin1String("VIEWER"))
        return QStringLiteral("Viewer");
    // An unknown role is shown by its raw word, so the label isn't blank.
    return role;
}

QString rolePickerEntry(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("Admin — full access");
    if (role == QLatin1String("MEMBER"))
        return QStringLiteral("Member — day-to-day access");
    if (role == QLatin1String("VIEWER"))
        return QStringLiteral("Viewer — read-only");
    return role;
}

QString roleDescription(const QString &role)
{
    if (role == QLatin1String("ADMIN"))
        return QStringLiteral("Full access — can manage everything on your behalf.");
    if (role == QLatin1String("MEMBER"))
        return QStringLiteral("Day-to-day access — can see and act on most things.");
    if (role == QLatin1String("VIEWER"))
        return QStringLiteral("Read-only — can see what is happening, cannot change it.");
    // Unlike the labels, an unknown role gets no text here, since its raw word would describe
    // nothing.
    return {};
}

// Each word here needs its branch in presetLetter() and in the text functions above, or it would
// have no defaults and show as the raw word.
const QStringList &roles()
{
    static const QStringList words { QStringLiteral("ADMIN"), QStringLiteral("MEMBER"), QStringLiteral("VIEWER") };
    return words;
}

} // namespace teampermissions
