/*
 * Holds the fixed catalogue of connectable services and answers questions about it by key. The
 * entries are built once by small helpers and kept in groups; a lookup flattens the groups and
 * searches them in order. Separate tables add section orders, labels, watch settings, wizards and
 * icon glyphs. They are tied to the entries only by the spelling of their keys, so a new or
 * renamed entry has to be followed through each table that concerns it. The shared tables are
 * built on first use and then stay unchanged, so calls may come in any order.
 */
#include "models/connector_catalog.h"

#include <QHash>
#include <QSet>

namespace connectorcatalog {

namespace {

// What a product and a connector both show.
ConnectorEntry entry(const char *title, const char *icon, const char *subtitle, const char *function, const char *tag)
{
    // Titles and subtitles are decoded as UTF-8 and may hold any characters; icon names and keys
    // go through Latin-1 and should stay plain ASCII. The product, provider and platform are still
    // empty here, for the two helpers below to fill.
    ConnectorEntry e;
    e.title = QString::fromUtf8(title);
    e.icon = QString::fromLatin1(icon);
    e.subtitle = QString::fromUtf8(subtitle);
    e.function = QString::fromLatin1(function);
    e.providerTag = QString::fromLatin1(tag);
    return e;
}

// The product key must not be empty, since isProduct() tells the two sorts of entry apart by that
// alone. The provider and the tag are separate values and can differ: Instagram connects with
// "facebook" but carries the tag "meta".
ConnectorEntry product(const char *title, const char *icon, const char *subtitle, const char *productKey,
    const char *provider, const char *function, const char *tag, bool readOnly = false)
{
    ConnectorEntry e = entry(title, icon, subtitle, function, tag);
    e.product = QString::fromLatin1(productKey);
    e.provider = QString::fromLatin1(provider);
    e.readOnly = readOnly;
    return e;
}

// Leaves the product and provider empty, so entryForKey() can find the entry only by its tag. The
// platform is its own value, not a copy of the title: "Twitter / X" has the platform "Twitter".
ConnectorEntry connector(const char *title, const char *icon, const char *subtitle, const char *platform,
    const char *function, const char *tag)
{
    ConnectorEntry e = entry(title, icon, subtitle, function, tag);
    e.platform = QString::fromLatin1(platform);
    return e;
}

// Names the trailing argument in the product rows below; a row without it is not read-only.
constexpr bool kReadOnly = true;

} // namespace

// Hands out a reference to one list that lives until the program ends, so callers may keep it
// without copying.
const QList<QList<ConnectorEntry>> &groups()
{
    // The order matters beyond display: where connectors share a tag, entryForKey() returns the
    // earlier one. "LinkedIn" and "LinkedIn Community" both carry "linkedin", so swapping them
    // would change what that key finds.
    static const QList<QList<ConnectorEntry>> all {
        {
            product("YouTube", "youtube", "Manage channels and upload videos", "google_youtube", "google", "social",
                "google"),
            product("Google Calendar", "calendar", "Linked via Google", "google_calendar", "google", "calendar",
                "google", kReadOnly),
            product("Gmail", "email", "Linked via Google", "google_gmail", "google", "email", "google", kReadOnly),
            product("Google Ads", "google", "Manage ad campaigns", "google_ads", "google", "ads", "google"),
        },
        {
            product("Facebook", "facebook", "Manage pages and posts", "meta_facebook", "facebook", "social", "meta"),
            product("Instagram", "instagram", "Linked via Facebook", "meta_instagram", "facebook", "social", "meta",
                kReadOnly),
            product("WhatsApp", "whatsapp", "Business messaging", "meta_whatsapp", "facebook", "messaging", "meta"),
            product("Meta Ads", "facebook", "Manage ad campaigns", "meta_ads", "facebook", "ads", "meta"),
            product("Pages Messaging", "facebook", "Linked via Facebook", "meta_pages_messaging", "facebook",
                "messaging", "meta", kReadOnly),
            product("IG Messaging", "instagram", "Linked via Facebook", "meta_ig_messaging", "facebook", "messaging",
                "meta", kReadOnly),
            product("Messenger", "messenger", "Linked via Facebook", "meta_messenger", "facebook", "messaging", "meta",
                kReadOnly),
        },
        {
            connector("Razorpay", "wallet", "Track payments and refunds", "Razorpay", "payments", "razorpay"),
            product(
                "Zoho Books", "briefcase", "Track invoices, bills, expenses", "zoho_books", "zoho", "books", "zoho"),
            product("Zoho CRM", "users", "Track customers and deals", "zoho_crm", "zoho", "crm", "zoho"),
            product("Zoho People", "userCog", "Track employees and HR", "zoho_people", "zoho", "hr", "zoho"),
            product("Zoho Desk", "headphones", "Track support tickets", "zoho_desk", "zoho", "support", "zoho"),
            product("Zoho Projects", "kanban", "Track projects and milestones", "zoho_projects", "zoho", "projects",
                "zoho"),
            product(
                "Zoho Inventory", "package", "Track stock and orders", "zoho_inventory", "zoho", "inventory", "zoho"),
            connector("HubSpot", "users", "I'll watch your contacts and deals", "HubSpot", "crm", "hubspot"),
            connector("Mailchimp", "mailPlus", "I'll keep an eye on your audience and campaigns", "Mailchimp", "email",
                "mailchimp"),
            connector("Twilio", "messageCircle", "I'll watch texts sent to your number", "Twilio", "sms", "twilio"),
            connector("Mailgun", "mailCheck", "I'll watch mail sent to your domain", "Mailgun", "email", "mailgun"),
            connector("Salesforce", "cloud", "Connect your Salesforce org", "Salesforce", "crm", "salesforce"),
            connector("Jira", "kanban", "Connect your Jira site", "Jira", "projects", "jira"),
        },
        {
            product("Outlook Mail", "mail", "I will read and send mail on your behalf", "microsoft_outlook",
                "microsoft", "email", "microsoft"),
            product("Outlook Calendar", "calendar", "I will watch your meetings and book new ones",
                "microsoft_calendar", "microsoft", "calendar", "microsoft"),
            product("OneDrive", "cloud", "I will keep an eye on your files", "microsoft_onedrive", "microsoft", "files",
                "microsoft"),
            product("Outlook Contacts", "contactRound", "So I know who is who in your network", "microsoft_contacts",
                "microsoft", "contacts", "microsoft"),
        },
        {
            product("Gmail (Workspace)", "mail", "I will read and send mail on your behalf", "google_workspace_gmail",
                "google_workspace", "email", "google_workspace"),
            product("Google Calendar (Workspace)", "calendar", "I will watch your meetings and book new ones",
                "google_workspace_calendar", "google_workspace", "calendar", "google_workspace"),
            product("Google Drive", "cloud", "I will keep an eye on your files", "google_workspace_drive",
                "google_workspace", "files", "google_workspace"),
            product("Google Contacts", "contactRound", "So I know who is who in your network",
                "google_workspace_contacts", "google_workspace", "contacts", "google_workspace"),
        },
        {
            product("Google Business Profile", "mapPin", "Reviews on your Google Maps / Business listing",
                "google_business_profile", "google_business_profile", "reviews", "google"),
            product("App Store Connect", "smartphone", "Reviews on your iOS app", "app_store_connect",
                "app_store_connect", "reviews", "apple"),
            product("Google Play Console", "play", "Reviews on your Android app", "google_play_console",
                "google_play_console", "reviews", "google"),
        },
        {
            connector("Twitter / X", "x", "Post and schedule tweets", "Twitter", "social", "twitter"),
            connector("LinkedIn", "linkedin", "Share professional updates", "LinkedIn", "social", "linkedin"),
            connector(
                "LinkedIn Community", "linkedin", "Manage community posts", "LinkedInCommunity", "social", "linkedin"),
            connector("TikTok", "tiktok", "Share short-form videos", "TikTok", "social", "tiktok"),
            connector("Snapchat", "snapchat", "Connect your Snapchat account", "Snapchat", "social", "snapchat"),
            connector("Reddit", "reddit", "Engage with communities", "Reddit", "social", "reddit"),
        },
        {
            connector("Slack", "messageSquare", "I'll keep an eye on your channels and DMs", "Slack", "chat", "slack"),
            connector("Telegram Bot", "send", "I'll watch your bot's chats", "Telegram", "chat", "telegram"),
            connector("Telegram (my account)", "userRound", "I'll watch your own chats and DMs", "telegram_user",
                "chat", "telegram_user"),
        },
        {
            connector("Alohaa", "phone", "AI-powered calling and voice IVR", "alohaa", "voice", "alohaa"),
            connector("Alohaa Live Calling", "phoneCall", "Live calls where I do the talking", "alohaa_stream", "voice",
                "alohaa_stream"),
            connector("Bolna", "mic", "AI voice agent builder", "bolna", "voice", "bolna"),
            connector("Gnani", "audioLines", "So I can listen and speak in your customers' language", "gnani", "voice",
                "gnani"),
        },
        {
            connector(
                "Azure OpenAI", "cpu", "Image generation with your Azure key", "azure_openai", "ai", "azure_openai"),
            connector("OpenAI", "bot", "Sora video generation with your OpenAI key", "openai", "ai", "openai"),
            connector("HeyGen", "video", "AI avatar video generation", "heygen", "ai", "heygen"),
        },
    };
    return all;
}

// Builds a new list on each call, so a caller that needs several lookups should hold on to the
// result.
QList<ConnectorEntry> entries()
{
    QList<ConnectorEntry> out;
    for (const QList<ConnectorEntry> &group : groups())
        out += group;
    return out;
}

const QStringList &functionOrder()
{
    // functionLabel() uses the positions in this list to find its labels. Inserting, removing or
    // moving a word here requires the same change there, or later functions show a neighbour's
    // label.
    static const QStringList order { "social", "messaging", "sms", "chat", "reviews", "email", "calendar", "files",
        "contacts", "ads", "payments", "books", "crm", "hr", "support", "projects", "inventory", "voice", "ai" };
    return order;
}

const QStringList &providerTagOrder()
{
    // Only the order is kept here. The labels are looked up by tag in providerTagLabel(), so
    // moving a tag cannot mislabel it, but a new tag needs a row in both places.
    static const QStringList order { "google", "google_workspace", "apple", "meta", "microsoft", "twitter", "linkedin",
        "tiktok", "snapchat", "reddit", "razorpay", "zoho", "hubspot", "mailchimp", "twilio", "mailgun", "salesforce",
        "jira", "alohaa", "alohaa_stream", "gnani", "bolna", "azure_openai", "openai", "heygen", "slack", "telegram",
        "telegram_user" };
    return order;
}

QString functionLabel(const QString &function)
{
    // Runs parallel to functionOrder() and must have the same length, because the index found
    // there is used here unchecked.
    static const QStringList labels { "Social", "Messaging", "SMS", "Chat", "Reviews", "Email", "Calendar", "Files",
        "Contacts", "Ads", "Payments", "Books", "CRM", "HR", "Support", "Projects", "Inventory", "Voice", "AI Models" };
    // For "crm" the index is 12, and the label at 12 is "CRM". An unknown function gives -1 and is
    // returned as it came, so the caller still has something to show.
    const qsizetype at = functionOrder().indexOf(function);
    return at < 0 ? function : labels.at(at);
}

QString providerTagLabel(const QString &tag)
{
    // A hash keyed by tag, so the rows may stand in any order.
    static const QHash<QString, QString> labels { { "google", "Google" }, { "google_workspace", "Google Workspace" },
        { "apple", "Apple" }, { "meta", "Meta" }, { "microsoft", "Microsoft 365" }, { "twitter", "Twitter / X" },
        { "linkedin", "LinkedIn" }, { "tiktok", "TikTok" }, { "snapchat", "Snapchat" }, { "reddit", "Reddit" },
        { "razorpay", "Razorpay" }, { "zoho", "Zoho" }, { "hubspot", "HubSpot" }, { "mailchimp", "Mailchimp" },
        { "twilio", "Twilio" }, { "mailgun", "Mailgun" }, { "salesforce", "Salesforce" }, { "jira", "Jira" },
        { "slack", "Slack" }, { "telegram", "Telegram" }, { "telegram_user", "Telegram (my account)" },
        { "alohaa", "Alohaa" }, { "alohaa_stream", "Alohaa Live Calling" }, { "gnani", "Gnani" }, { "bolna", "Bolna" },
        { "azure_openai", "Azure OpenAI" }, { "openai", "OpenAI" }, { "heygen", "HeyGen" } };
    // The second argument is the fallback: a tag without a label is shown as the tag itself.
    return labels.value(tag, tag);
}

std::optional<ConnectorEntry> entryForKey(const QString &key)
{
    // The list is held in a local because both passes walk it; the match is copied into the
    // result, so nothing refers to the list after the return.
    const QList<ConnectorEntry> all = entries();
    // Products are searched to the end before any connector is looked at, so a product key would
    // win over an equal connector tag wherever the two stand in the catalogue.
    for (const ConnectorEntry &e : all) {
        // The isProduct() test keeps an empty key from matching the first connector, whose product
        // is empty too.
        if (e.isProduct() && e.product == key)
            return e;
    }
    for (const ConnectorEntry &e : all) {
        // Without the product test, "google" would return YouTube, the first entry with that tag,
        // although the tag covers several products. With it, "google" and "zoho" find nothing.
        if (!e.isProduct() && e.providerTag == key)
            return e;
    }
    return std::nullopt;
}

// Gives the entry's title, which can differ from the tag's label: "telegram" is "Telegram Bot"
// here but "Telegram" in providerTagLabel(). An unknown key gives none rather than the key itself,
// so the caller chooses what to show.
std::optional<QString> labelForKey(const QString &key)
{
    const std::optional<ConnectorEntry> e = entryForKey(key);
    return e ? std::optional<QString>(e->title) : std::nullopt;
}

bool hasWatchSettings(const QString &key)
{
    // Mixes connector tags and product keys, the same keys entryForKey() takes. A provider key
    // that covers several products, such as "zoho", is not among them, and neither is
    // "telegram_user", although "telegram" is. The comparison is exact, including letter case.
    static const QSet<QString> keys { "razorpay", "hubspot", "mailchimp", "twilio", "mailgun", "salesforce", "jira",
        "zoho_books", "zoho_crm", "zoho_people", "zoho_desk", "zoho_projects", "zoho_inventory", "meta_whatsapp",
        "meta_pages_messaging", "meta_ig_messaging", "meta_messenger", "microsoft_outlook", "microsoft_calendar",
        "microsoft_onedrive", "microsoft_contacts", "google_workspace_gmail", "google_workspace_calendar",
        "google_workspace_drive", "google_workspace_contacts", "google_business_profile", "app_store_connect",
        "google_play_console", "slack", "telegram" };
    return keys.contains(key);
}

namespace {
// Keys whose wizard counts as tracked. setupFor() decides between the two wizard kinds by this set
// alone, so a key put in both sets would be treated as tracked.
const QSet<QString> &trackedKeys()
{
    static const QSet<QString> keys { "razorpay", "telegram", "twilio", "mailgun" };
    return keys;
}
// Keys with a plain wizard. Being listed in one of these two sets is what keeps a service away
// from the web sign-in.
const QSet<QString> &plainKeys()
{
    static const QSet<QString> keys { "app_store_connect", "google_play_console", "alohaa", "alohaa_stream", "gnani",
        "bolna", "heygen", "azure_openai", "openai", "jira", "telegram_user" };
    return keys;
}
} // namespace

std::optional<QString> wizardKey(const QString &provider, const std::optional<QString> &product)
{
    // The tracked set is tried with both keys before the plain set is tried at all. Within one set
    // the provider key goes first, but a product key in the tracked set beats a provider key in
    // the plain one: "jira" with the product "twilio" gives "twilio".
    for (const QSet<QString> *table : { &trackedKeys(), &plainKeys() }) {
        if (table->contains(provider))
            return provider;
        // The product is tested for presence first, because it may be left out and must not be
        // read then.
        if (product && table->contains(*product))
            return *product;
    }
    // Reached when neither key is listed, as for "google" with "google_gmail"; setupFor() turns
    // this into the web sign-in.
    return std::nullopt;
}

ConnectorSetup setupFor(const QString &provider, const std::optional<QString> &product)
{
    const std::optional<QString> key = wizardKey(provider, product);
    // No key has to be handled before the set is asked, since the key is read below.
    if (!key)
        return ConnectorSetup::WebSignIn;
    // The key comes from one of the two sets, so one that is not tracked must be plain. "razorpay"
    // gives the tracked wizard, "openai" the plain one, and "slack", listed in neither, has
    // already left above.
    return trackedKeys().contains(*key) ? ConnectorSetup::TrackedWizard : ConnectorSetup::PlainWizard;
}

// The code points lie in Unicode's private use area, so they show the intended picture only when
// drawn with the line-icon font. If that font is replaced, these numbers have to be checked
// against the new one.
std::optional<char32_t> lineIconGlyph(const QString &iconKey)
{
    // The nearest glyphs stand in for "contactRound" and "userRound", which
    // the font does not carry.
    static const QHash<QString, char32_t> glyphs { { "wallet", 0xE204 }, { "briefcase", 0xE062 }, { "users", 0xE1A4 },
        { "userCog", 0xE342 }, { "headphones", 0xE0F1 }, { "kanban", 0xE4DC }, { "package", 0xE129 },
        { "mail", 0xE10F }, { "mailPlus", 0xE364 }, { "cloud", 0xE088 }, { "contactRound", 0xE463 },
        { "calendar", 0xE063 }, { "mapPin", 0xE111 }, { "smartphone", 0xE163 }, { "play", 0xE13C },
        { "messageSquare", 0xE117 }, { "send", 0xE152 }, { "userRound", 0xE468 }, { "messageCircle", 0xE116 },
        { "mailCheck", 0xE361 }, { "phone", 0xE133 }, { "mic", 0xE118 }, { "phoneCall", 0xE134 },
        { "audioLines", 0xE55A }, { "cpu", 0xE0A9 }, { "bot", 0xE1BB }, { "video", 0xE1A5 }, { "link", 0xE102 } };
    // One search serves both the test and the value, and the iterator is read only when it is not
    // the end. "mail" gives a glyph, while "email", the icon of Gmail, is not listed and gives
    // none, which marks it as a brand image.
    const auto it = glyphs.constFind(iconKey);
    return it == glyphs.constEnd() ? std::nullopt : std::optional<char32_t>(*it);
}

} // namespace connectorcatalog
