/*
 * Turns the step's configuration JSON into records, writes the answers back as JSON and maps
 * connector slugs to web sign-ins. proposalList() reads a list through ProposalEntry::fromJson(),
 * which reads its connectors in turn, so one badly typed key deep inside ends the whole read. The
 * slug functions are separate from the readers and depend on nothing but the slug.
 */
#include "pages/onboarding_v2/subjects_step_records.h"

#include "pages/onboarding_v2/connection_targets.h"
#include "utils/json_reader.h"

#include <QJsonArray>

namespace subjectsstep {

namespace {

// Makes a missing key and a blank text the same for the caller: "  " gives none, " Ads " gives
// "Ads".
std::optional<QString> trimmedText(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> value = json::optString(json, key);
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ConnectorEntry ConnectorEntry::fromJson(const QJsonObject &json)
{
    ConnectorEntry entry;
    entry.slug = json::string(json, QStringLiteral("slug"));
    entry.label = json::string(json, QStringLiteral("label"));
    entry.rationale = json::string(json, QStringLiteral("rationale"));
    entry.integrated = json::boolean(json, QStringLiteral("integrated"));
    // Accepted for their kind, not kept.
    (void)json::optBool(json, QStringLiteral("connected"));
    (void)json::optBool(json, QStringLiteral("perLocationCapable"));
    return entry;
}

ProposalEntry ProposalEntry::fromJson(const QJsonObject &json)
{
    ProposalEntry entry;
    entry.id = json::string(json, QStringLiteral("id"));
    entry.label = json::string(json, QStringLiteral("label"));
    entry.category = json::string(json, QStringLiteral("category"));
    // A missing list leaves `connectors` empty. Elements that are not objects are passed over,
    // while an object with a wrongly typed key still throws.
    if (const std::optional<QJsonArray> connectors = json::optArray(json, QStringLiteral("connectors"))) {
        for (const QJsonValue &value : *connectors) {
            if (value.isObject())
                entry.connectors << ConnectorEntry::fromJson(value.toObject());
        }
    }
    entry.description = trimmedText(json, QStringLiteral("description"));
    entry.watchNote = trimmedText(json, QStringLiteral("watchNote"));
    return entry;
}

QList<ProposalEntry> proposalList(const QJsonObject &config, const QString &key)
{
    QList<ProposalEntry> entries;
    if (const std::optional<QJsonArray> list = json::optArray(config, key)) {
        for (const QJsonValue &value : *list) {
            if (value.isObject())
                entries << ProposalEntry::fromJson(value.toObject());
        }
    }
    return entries;
}

QJsonObject FdeNeed::toJson() const
{
    QJsonObject json { { QStringLiteral("subjectLabel"), subjectLabel } };
    // An unset and an empty value are both left out of the JSON, so the receiver never gets an
    // empty string for these two keys.
    if (toolName && !toolName->isEmpty())
        json.insert(QStringLiteral("toolName"), *toolName);
    if (category && !category->isEmpty())
        json.insert(QStringLiteral("category"), *category);
    return json;
}

QJsonObject ConnectedProvider::toJson() const
{
    return QJsonObject { { QStringLiteral("seedId"), seedId }, { QStringLiteral("provider"), provider } };
}

// The first match wins, and connectionstep's own targets come before the rules here. If they have
// no entry, "zoho_crm" becomes provider "zoho" with product "zoho_crm", while a bare "zoho"
// matches no rule and gives none.
std::optional<OAuthCall> resolveOAuthCall(const QString &slug)
{
    if (const std::optional<connectionstep::OAuthTarget> target = connectionstep::oauthTarget(slug))
        return OAuthCall { target->provider, target->product };
    // These slugs are compared whole, so "google" matches here but "google_ads" goes on to its own
    // rule further down.
    static const QStringList ownSignIn { QStringLiteral("twitter"), QStringLiteral("linkedin"),
        QStringLiteral("facebook"), QStringLiteral("google"), QStringLiteral("reddit"), QStringLiteral("snapchat") };
    if (ownSignIn.contains(slug))
        return OAuthCall { slug, std::nullopt };
    if (slug.startsWith(QLatin1String("zoho_")))
        return OAuthCall { QStringLiteral("zoho"), slug };
    if (slug == QLatin1String("microsoft"))
        return OAuthCall { slug, std::nullopt };
    if (slug.startsWith(QLatin1String("microsoft_")))
        return OAuthCall { QStringLiteral("microsoft"), slug };
    // The bare suite slug names no app, so the Gmail product is filled in; "google_workspace_"
    // slugs carry their own product.
    if (slug == QLatin1String("google_workspace"))
        return OAuthCall { slug, QStringLiteral("google_workspace_gmail") };
    if (slug.startsWith(QLatin1String("google_workspace_")))
        return OAuthCall { QStringLiteral("google_workspace"), slug };
    if (slug == QLatin1String("google_business_profile"))
        return OAuthCall { slug, slug };
    if (slug == QLatin1String("google_ads"))
        return OAuthCall { QStringLiteral("google"), slug };
    return std::nullopt;
}

// Any slug that gains a rule in resolveOAuthCall() counts here at once; the three named slugs need
// no web sign-in to count.
bool slugHasNativeLaunch(const QString &slug)
{
    return slug == QLatin1String("razorpay") || slug == QLatin1String("app_store_connect")
        || slug == QLatin1String("google_play_console") || resolveOAuthCall(slug).has_value();
}

} // namespace subjectsstep
