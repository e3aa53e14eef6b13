/*
 * Supplies the menu entries the columns show and the rules for which are visible and which is
 * highlighted. Fixed sections are written out as tables through small helpers, and the shell's
 * setup menu is derived from the plain one by adding entries to sections found by their heading.
 * Provider entries are made from the loaded counts and handed in as a list. A caller picks a
 * section list, passes it through the permission filter and then asks for each remaining item
 * whether it matches the current location. Nothing here keeps state apart from the command
 * center's list, which is built once.
 */
#include "shell/menu_data.h"

#include "config/routing/location.h"
#include "theme/app_theme.h"

namespace {
// Takes the bare file name: "tasks" becomes "assets/icons/tasks.svg".
QString icon(const char *name)
{
    return QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(name));
}

// The count key comes before the permission, so an entry with a permission but no count passes
// nullptr in between. Swapping the two would still compile, and would hide the entry behind a
// permission named like a count.
MenuItem item(const char *label, const char *route, const char *iconName, const char *countKey = nullptr,
    const char *permission = nullptr)
{
    MenuItem m;
    m.label = QString::fromUtf8(label);
    m.route = QString::fromUtf8(route);
    m.iconAsset = icon(iconName);
    // Stays unset for a null key, and the menu column then uses a count of 0, which shows no chip.
    if (countKey)
        m.countKey = QString::fromLatin1(countKey);
    // An unset permission means the entry is shown to everyone: filterByPermission does not even
    // ask about it.
    if (permission)
        m.permission = QString::fromLatin1(permission);
    return m;
}

// An entry selected at its own path only, beside entries for the pages below.
MenuItem hub(MenuItem m)
{
    // Works on its own copy, so it can wrap an item() call directly inside a table.
    m.selectedOnlyAtRoute = true;
    return m;
}

struct StreamProvider
{
    // Has to equal the provider key in the counts exactly; it also becomes the provider value in
    // the entry's route. The label is for display alone.
    const char *wire;
    const char *label;
};

// The order in which the setup menu lists watched providers.
constexpr StreamProvider kStreamProviders[] = {
    { "twitter", "Twitter" },
    { "youtube", "YouTube" },
    { "facebook", "Facebook" },
    { "instagram", "Instagram" },
    { "linkedin", "LinkedIn" },
    { "reddit", "Reddit" },
    { "news", "News" },
    { "meta_ads", "Meta Ads" },
    { "email", "Email" },
    { "rtsp_camera", "RTSP camera" },
    { "connection", "Connected source" },
    { "manual_csv", "CSV upload" },
    { "webhook_generic", "Webhook" },
};
} // namespace

namespace MenuData {

const QList<MenuSection> &commandCenterSections()
{
    // Built on the first call and shared by all later ones, so callers get a reference to the same
    // constant list and must copy it to change anything. It holds every entry regardless of role;
    // hiding those the user may not open is left to filterByPermission.
    static const QList<MenuSection> sections {
        { QStringLiteral("INBOX"),
            { item("Command Center", "/unified-home/ccc", "ccc"),
                item("Notifications", "/notifications", "notification", "notificationsUnread"),
                item("Broadcast Requests", "/broadcast/notifications", "post", "broadcastsPending") } },
        { QStringLiteral("OFFICE"),
            { item("Tasks", "/tasks", "tasks", "tasks", "task_view"),
                item("Calendar", "/calendar", "calendar", nullptr, "calendar_view"),
                item("Notes", "/notes", "notes", "notes", "notes_management"),
                item("Documents", "/documents", "documents", "documents", "files_management") } },
        { QStringLiteral("REPORTS ON"),
            { item("Subjects I'm Tracking", "/reports/by-subject", "audit"),
                item("Goals we are pursuing", "/reports/by-goal", "target"),
                item("Your digital Mentions", "/reports/mentions", "mentions", nullptr, "analytics_access"),
                item("Your Social Media", "/reports/social", "social-media", nullptr, "analytics_access"),
                item("Mentions of you", "/mentions/current", "mentions", nullptr, "analytics_access") } },
        { QStringLiteral("UPDATES"),
            { item("Latest Updates", "/updates", "updates"), item("SM Activity", "/your-activity", "activity"),
                item("Messaging", "/messaging", "messaging"),
                item("Reviews", "/reviews", "star", nullptr, "reviews_view"),
                item("Ads", "/ads", "campaign", nullptr, "ads_view") } },
        { QStringLiteral("ANALYTICS"),
            { item("My Broadcasts", "/broadcast/activity", "post"),
                item("Your SM Analytics", "/analytics", "analytics", nullptr, "analytics_access"),
                item("Campaigns", "/analytics/campaigns", "policy", nullptr, "analytics_access"),
                item("SM Audit", "/audit", "audit", nullptr, "analytics_access") } },
        { QStringLiteral("DIGESTS"),
            { item("Latest Digest", "/digest/latest", "newspaper", nullptr, "digest_view"),
                item("All Digests", "/digests", "newspaper", nullptr, "digest_view") } },
        { QStringLiteral("PEOPLE"),
            { item("Team", "/team", "team", "team", "team_view"),
                item("Contacts", "/contacts", "contacts", "contacts", "contacts_view"),
                item("Pipeline", "/pipeline", "target", nullptr, "contacts_view"),
                item("Supporters", "/my-supporters", "supporter", "supporters", "supporters_view"),
                item("Leaders", "/my-leaders", "crown", "leaders", "leader_support_view"),
                item("My Card", "/dunmir-card", "qr_code", nullptr, "leader_support_view"),
                item("Associates", "/associates", "team", nullptr, "team_view") } },
    };
    return sections;
}

QList<MenuSection> settingsMenuSections(
    const std::optional<QString> &userRole, std::function<void(QWidget *)> uploadLogs)
{
    // A missing role becomes an empty string and matches neither name below. Upper-casing makes
    // "admin" and "ADMIN" equal.
    const QString role = userRole.value_or(QString()).toUpper();
    QList<MenuItem> diagnostics;
    if (role == QLatin1String("ADMIN") || role == QLatin1String("DEBUG")) {
        MenuItem upload = item("Upload Logs", "/settings/diagnostics/upload-logs", "export");
        // The callback takes the place of navigation when the entry is clicked. For other roles
        // the entry is not created and the callback goes unused.
        upload.onTap = std::move(uploadLogs);
        diagnostics.append(upload);
        // The push checks are a developer's tool: only the roles that read
        // the logs are led to it.
        diagnostics.append(item("Push Diagnostics", "/debug/fcm", "notification"));
    }
    // The diagnostics page itself, which the compact settings menu also
    // leads to; open to every role (its log upload checks the role again).
    // Its pages below have entries of their own, which alone are marked there.
    diagnostics.append(hub(item("Diagnostics", "/settings/diagnostics", "terminal")));
    // Lies below the diagnostics page's path. At "/settings/diagnostics/copy" this entry alone is
    // marked, because the hub entry above asks for its exact path.
    diagnostics.append(item("Copy IDs", "/settings/diagnostics/copy", "version"));
    return {
        { QStringLiteral("ACCOUNT"),
            { item("Update Password", "/settings/privacy", "password"),
                item("Notifications", "/settings/notifications", "notification") } },
        { QStringLiteral("DIAGNOSTICS"), diagnostics },
        { QStringLiteral("SYSTEM"), { item("Theme", "/settings/theme", "settings") } },
        { QStringLiteral("SUPPORT"), { item("Contact us", "/settings/contact", "help") } },
    };
}

QList<MenuSection> setupMenuSections(const QList<MenuItem> &dynamicItems)
{
    // Put together before the return so that the provider entries can follow the two fixed ones
    // within the same section.
    QList<MenuItem> tracking { item("What you run", "/profile/operates-subjects", "target", "operatesSubjects"),
        item("Competitors", "/profile/competitors", "people", "competitors", "social_media_view") };
    tracking.append(dynamicItems);
    return {
        { QStringLiteral("WHAT I KNOW ABOUT YOU"),
            { item("About You", "/profile/research-context", "personalized", nullptr, "research_view"),
                item("Playbooks", "/profile/playbooks", "notes", "playbooks", "playbook_view"),
                item("Memory", "/profile/memory", "notes", nullptr, "memory_view"),
                item("Connected Accounts", "/settings/accounts", "account") } },
        { QStringLiteral("WHAT I MAKE"),
            { item("What I can make", "/profile/what-i-make", "magic", nullptr, "skill_usage") } },
        { QStringLiteral("WHAT MATTERS TO YOU"),
            { item("Goals", "/goals", "target", "goals", "goals_view"),
                item("Strategies", "/strategies", "automated", "strategies", "strategies_view"),
                item("Decisions", "/decisions", "automated", "decisions", "mandates_view") } },
        { QStringLiteral("WHAT I AM DOING FOR YOU"),
            { item("Scheduled check-ins", "/routines", "calendar", "routines"),
                item("Follow-up plans", "/sequences", "automated", "sequences"),
                item("Projects", "/projects", "folder", "projects") } },
        { QStringLiteral("WHAT I AM TRACKING"), tracking },
        { QStringLiteral("YOUR CONFIGURATIONS"),
            { item("Brand Kit", "/profile/brand-kit", "business", nullptr, "brand_kit_view"),
                item(
                    "WhatsApp Templates", "/configurations/whatsapp-templates", "messaging", nullptr, "messaging_view"),
                item("Email Templates", "/configurations/email-templates", "email", nullptr, "messaging_view"),
                item("SMS Templates", "/configurations/sms-templates", "messaging", nullptr, "messaging_view"),
                item("Voice Templates", "/configurations/voice-templates", "mic", nullptr, "messaging_view") } },
        { QStringLiteral("A FEW TIPS FOR YOU"),
            { item("Prompts", "/profile/help/prompts", "magic"), item("How-tos", "/profile/help/howtos", "faq") } },
        { QStringLiteral("ARCHIVED"),
            { item("Relevance", "/profile/instructions/relevancePrompt", "magic", nullptr, "prompts_view"),
                item("Tweet", "/profile/instructions/tweetCreationPrompt", "x", nullptr, "content_management"),
                item("LinkedIn", "/profile/instructions/linkedinPostCreationPrompt", "linkedin", nullptr,
                    "content_management"),
                item("Poster", "/profile/instructions/posterCreationPrompt", "media", nullptr, "content_management"),
                item("Video", "/profile/instructions/videoCreationPrompt", "play", nullptr, "content_management"),
                item("Meme", "/profile/instructions/memeCreationPrompt", "special", nullptr, "content_management") } },
    };
}

QList<MenuSection> shellSetupMenuSections(const QList<MenuItem> &dynamicItems)
{
    // Called without the provider entries, which are appended further down after two more fixed
    // entries. Passing them here as well would list each provider twice.
    QList<MenuSection> sections = setupMenuSections({});
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // A reference into the list, which the insert below may invalidate, so the section must
        // not be used after that point.
        MenuSection &section = sections[i];
        // Sections are found by their heading text. If a heading changes in setupMenuSections, it
        // must change here too, or the extra entries are left out without any error.
        if (section.label == QLatin1String("WHAT I KNOW ABOUT YOU")) {
            section.items.prepend(item("Your priorities", "/unified-home/profile", "target"));
            // Prepended second and therefore shown first: the section begins with "Personalize",
            // "Your priorities", "About You". As a hub it is not marked on pages such as
            // "/profile/memory", whose paths lie below "/profile".
            section.items.prepend(hub(item("Personalize", "/profile", "profile")));
        } else if (section.label == QLatin1String("WHAT I AM TRACKING")) {
            section.items.append(item("Things I'm watching", "/subjects", "target", nullptr, "subjects_view"));
            section.items.append(item("Sources I'm watching", "/input-streams", "automated"));
            section.items.append(dynamicItems);
            // Goes directly behind the tracking section. That one is at index 4, so the trackers
            // take index 5 and the configurations move from 5 to 6.
            sections.insert(i + 1,
                { QStringLiteral("TRACKERS"),
                    { item("News feeds", "/profile/track/news", "newspaper"),
                        item("Twitter", "/profile/track/twitter", "x"),
                        item("YouTube", "/profile/track/youtube", "youtube"),
                        item("Facebook pages", "/profile/track/facebook", "facebook"),
                        item("Instagram", "/profile/track/instagram", "instagram"),
                        item("Reddit", "/profile/track/reddit", "reddit") } });
            // Steps over the section just inserted: i goes from 4 to 5 here and to 6 in the loop
            // header, so the loop continues with the configurations.
            ++i;
        }
    }
    return sections;
}

QList<MenuItem> dynamicItems(bool countsLoaded, const MenuCounts &counts)
{
    QList<MenuItem> out;
    // Until the counts have loaded nothing is known about the providers, so the menu shows its
    // fixed entries alone.
    if (!countsLoaded)
        return out;
    for (const StreamProvider &provider : kStreamProviders) {
        const QString wire = QString::fromLatin1(provider.wire);
        // Stays 0 for a provider missing from the counts, and such a provider is skipped below.
        // Going through the fixed table on the outside keeps the menu in table order, whatever
        // order the counts come in; a provider that is not in the table gets no entry.
        int count = 0;
        for (const auto &[key, value] : counts.inputStreamsByProvider) {
            if (key == wire)
                count = value;
        }
        if (count <= 0)
            continue;
        MenuItem m;
        m.label = QString::fromUtf8(provider.label);
        // The query part is what tells these entries apart, since they share one path. At
        // "/input-streams?provider=reddit" the Reddit entry matches and the YouTube entry does
        // not.
        m.route = QStringLiteral("/input-streams?provider=") + wire;
        // The general icon is given twice: as the fallback passed to the lookup, and again for a
        // lookup that returns no value at all.
        m.iconAsset = AppTheme::providerIconAsset(wire, QStringLiteral("assets/icons/automated.svg"))
                          .value_or(QStringLiteral("assets/icons/automated.svg"));
        // The number travels with the item, so the tile shows it without a count key. A changed
        // count also changes the text the column compares, which leads to new rows.
        m.trailingCount = count;
        out.append(m);
    }
    return out;
}

bool isSelected(const QString &itemRoute, const QString &currentLocation)
{
    const Location route = Location::parse(itemRoute);
    const Location current = Location::parse(currentLocation);
    // The added slash limits prefix matches to whole path segments: "/tasks" matches "/tasks/7"
    // but not "/tasks-old".
    if (current.path != route.path && !current.path.startsWith(route.path + QLatin1Char('/')))
        return false;
    // Every query value in the item's route must be present with the same value, while extra ones
    // in the location are ignored. An item without a query therefore matches whatever query the
    // location carries.
    for (const auto &[key, value] : route.query) {
        const std::optional<QString> present = current.queryValue(key);
        if (!present || *present != value)
            return false;
    }
    return true;
}

bool isSelected(const MenuItem &item, const QString &currentLocation)
{
    // An item marked for its own route must also have exactly the location's path: "/profile" is
    // selected at "/profile" but not at "/profile/memory". Its query values were already checked
    // by the call before.
    return isSelected(item.route, currentLocation)
        && (!item.selectedOnlyAtRoute || Location::parse(currentLocation).path == Location::parse(item.route).path);
}

QList<MenuSection> filterByPermission(
    const QList<MenuSection> &sections, const std::function<bool(const QString &)> &hasPermission)
{
    QList<MenuSection> out;
    for (const MenuSection &section : sections) {
        // Filters into a new section and leaves the input alone, so a shared list can be passed
        // in. Sections and items keep their order.
        MenuSection kept { section.label, {} };
        for (const MenuItem &m : section.items) {
            // The check runs just for items that name a permission, so it must be callable as soon
            // as one of them does.
            if (!m.permission || hasPermission(*m.permission))
                kept.items.append(m);
        }
        // A section that lost all its items is dropped, so no heading stands over an empty space.
        // A section that was empty from the start goes the same way.
        if (!kept.items.isEmpty())
            out.append(kept);
    }
    return out;
}

} // namespace MenuData
