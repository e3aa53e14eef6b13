/*
 * Reads proposed input streams from chat JSON, writes them back, and words their schedule for
 * display. InputStreamProposal::fromJson unwraps the envelope and passes the "spec" object to
 * InputStreamSpec::fromJson, which turns wire words into enumerations through the tables and
 * fallbacks here. InputStreamSpec::toJson uses the same tables the other way round. Fields left
 * unset on reading stay out of the written object, but provider and kind are written in every
 * case, fallbacks included.
 */
#include "models/chat_substrate_contract/input_stream_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/goals/planning_readers.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Provider = InputStreamProvider;
// Each provider has one row, which serves reading and writing alike. The writer passes no fallback
// word, so a new enumerator needs its row here as well.
constexpr std::array kProviderWords { WireWord { Provider::Twitter, "twitter" },
    WireWord { Provider::Youtube, "youtube" }, WireWord { Provider::Linkedin, "linkedin" },
    WireWord { Provider::Reddit, "reddit" }, WireWord { Provider::Instagram, "instagram" },
    WireWord { Provider::Facebook, "facebook" }, WireWord { Provider::MetaAds, "meta_ads" },
    WireWord { Provider::News, "news" }, WireWord { Provider::RtspCamera, "rtsp_camera" },
    WireWord { Provider::Email, "email" }, WireWord { Provider::Connection, "connection" },
    WireWord { Provider::ManualCsv, "manual_csv" }, WireWord { Provider::WebhookGeneric, "webhook_generic" } };
// Spelled in upper case to suit the upper-casing lookup in inputStreamKindFromWire.
constexpr std::array kKindWords { WireWord { InputStreamKind::Webhook, "WEBHOOK" },
    WireWord { InputStreamKind::Poll, "POLL" }, WireWord { InputStreamKind::Clock, "CLOCK" },
    WireWord { InputStreamKind::Push, "PUSH" }, WireWord { InputStreamKind::Manual, "MANUAL" } };

// Null is settled here, before the number reader sees it, so a null cadence or window means the
// same as a missing one: not set, rather than zero.
std::optional<qint64> truncated(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return chat_payload::numberAsInteger(json, QLatin1String(key));
}

} // namespace

// The word is looked up as it came, without the trimming and hyphen replacement that goal words
// get. An unknown provider turns into WebhookGeneric and is later written as "webhook_generic", so
// the original word does not survive a round trip.
InputStreamProvider inputStreamProviderFromWire(const QString &word)
{
    return wire::valueOr(kProviderWords, word, InputStreamProvider::WebhookGeneric);
}

QString toWire(InputStreamProvider provider)
{
    return wire::wordOf(kProviderWords, provider);
}

InputStreamKind inputStreamKindFromWire(const QString &word)
{
    return wire::valueOfUpper(kKindWords, word).value_or(InputStreamKind::Poll);
}

QString toWire(InputStreamKind kind)
{
    return wire::wordOf(kKindWords, kind);
}

// Case is ignored but spaces are not: "realtime" gives Realtime, while "realtime " with a trailing
// space gives Aggregated.
InputStreamWebhookMode inputStreamWebhookModeFromWire(const QString &word)
{
    return word.toUpper() == QLatin1String("REALTIME") ? InputStreamWebhookMode::Realtime
                                                       : InputStreamWebhookMode::Aggregated;
}

QString toWire(InputStreamWebhookMode mode)
{
    return mode == InputStreamWebhookMode::Realtime ? QStringLiteral("REALTIME") : QStringLiteral("AGGREGATED");
}

// A missing or unknown word means Create, so an entry counts as an update only when it says so in
// this word.
InputStreamProposalDisposition inputStreamDispositionFromWire(const QString &word)
{
    return word.toLower() == QLatin1String("update") ? InputStreamProposalDisposition::Update
                                                     : InputStreamProposalDisposition::Create;
}

// The cadence matters only for Poll; the other kinds return a fixed phrase and ignore any cadence
// passed with them.
QString describeWithCadence(InputStreamKind kind, std::optional<qint64> cadenceMinutes)
{
    switch (kind) {
    case InputStreamKind::Webhook:
        return QStringLiteral("Push when ready");
    case InputStreamKind::Clock:
        return QStringLiteral("On schedule");
    case InputStreamKind::Push:
        return QStringLiteral("Stay connected");
    case InputStreamKind::Manual:
        return QStringLiteral("When you upload");
    case InputStreamKind::Poll:
        break;
    }
    if (!cadenceMinutes)
        return QStringLiteral("Check on a cadence");
    const qint64 m = *cadenceMinutes;
    // Days must be tested before hours, because every multiple of 1440 is also a multiple of 60:
    // 2880 gives "Check every 2 days" here but would give "Check every 48 hours" below.
    if (m % 1440 == 0)
        return m == 1440 ? QStringLiteral("Check every day") : QStringLiteral("Check every %1 days").arg(m / 1440);
    // Only whole hours get this wording: 120 gives "Check every 2 hours" and 1500 gives "Check
    // every 25 hours", while 90 falls through to "Check every 90 min".
    if (m % 60 == 0)
        return m == 60 ? QStringLiteral("Check every hour") : QStringLiteral("Check every %1 hours").arg(m / 60);
    return QStringLiteral("Check every %1 min").arg(m);
}

InputStreamSpec InputStreamSpec::fromJson(const QJsonObject &json)
{
    InputStreamSpec spec;
    spec.name = json::textForm(json.value(QStringLiteral("name")));
    spec.source = json::textForm(json.value(QStringLiteral("source")));
    spec.provider = inputStreamProviderFromWire(chat_payload::text(json, QStringLiteral("provider"), {}));
    spec.kind = inputStreamKindFromWire(chat_payload::text(json, QStringLiteral("kind"), {}));
    spec.cadenceMinutes = truncated(json, "cadenceMinutes");
    // The mode stays unset when the key is missing. Passing a missing word to the converter, as is
    // done for provider and kind, would turn every stream without a mode into an Aggregated one.
    const std::optional<QString> mode = chat_payload::text(json, QStringLiteral("webhookMode"));
    if (mode)
        spec.webhookMode = inputStreamWebhookModeFromWire(*mode);
    spec.aggregationWindowMinutes = truncated(json, "aggregationWindowMinutes");
    spec.subjectId = chat_payload::text(json, QStringLiteral("subjectId"));
    spec.tags = planning::checkedTextList(json, QStringLiteral("tags"));
    spec.updatesStreamId = chat_payload::text(json, QStringLiteral("updatesStreamId"));
    return spec;
}

OrderedJson InputStreamSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    out["provider"] = ordered_json::text(toWire(provider));
    out["source"] = ordered_json::text(source);
    out["kind"] = ordered_json::text(toWire(kind));
    // Written only when set, so that reading the object again gives an unset cadence and not a
    // made-up number.
    if (cadenceMinutes)
        out["cadenceMinutes"] = *cadenceMinutes;
    if (webhookMode)
        out["webhookMode"] = ordered_json::text(toWire(*webhookMode));
    if (aggregationWindowMinutes)
        out["aggregationWindowMinutes"] = *aggregationWindowMinutes;
    ordered_json::putText(out, "subjectId", subjectId);
    out["tags"] = ordered_json::texts(tags);
    ordered_json::putText(out, "updatesStreamId", updatesStreamId);
    return out;
}

// The name and source are replaced even by empty texts, so a caller that wants to keep one must
// pass its current value. A cadence can be changed here but not removed, since none means keep.
InputStreamSpec InputStreamSpec::copyWith(
    std::optional<qint64> cadence, const QString &newName, const QString &newSource) const
{
    InputStreamSpec copy = *this;
    if (cadence)
        copy.cadenceMinutes = cadence;
    copy.name = newName;
    copy.source = newSource;
    return copy;
}

std::optional<InputStreamProposal> InputStreamProposal::fromJson(const QJsonObject &json)
{
    // The spec decides whether there is a proposal at all; without it the disposition and the name
    // beside it are not looked at.
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    if (!spec)
        return std::nullopt;
    InputStreamProposal out;
    out.spec = InputStreamSpec::fromJson(*spec);
    // The disposition comes from the envelope alone. The updatesStreamId inside the spec is read
    // separately and has no influence on it.
    out.disposition = inputStreamDispositionFromWire(chat_payload::text(json, QStringLiteral("disposition"), {}));
    const QJsonValue name = json.value(QStringLiteral("existingStreamName"));
    // A name of another JSON type is ignored and leaves the field unset.
    if (name.isString())
        out.existingStreamName = name.toString();
    return out;
}
