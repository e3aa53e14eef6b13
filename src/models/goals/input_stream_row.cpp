/*
 * Builds one input stream row from a JSON object in a single pass. Three local helpers set how
 * strict a key is: streamRowText takes a value of another type in its text form, while the
 * trimmed-text and minutes helpers throw on a wrong type. The words for provider, kind, status and
 * delivery go through readers of their own. The name is settled after provider and source have
 * been read, since it may be made from them.
 */
#include "models/goals/input_stream_row.h"

#include "models/goals/planning_readers.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>

namespace {

std::optional<QString> streamRowText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // Null and missing count as the same, so callers need one fallback for both.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return json::textForm(value);
}

// A checked text, trimmed; blank gives none.
std::optional<QString> streamRowTrimmed(const QJsonObject &json, const char *key)
{
    const std::optional<QString> text = json::optString(json, QLatin1String(key));
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// A checked number, truncated; a huge one counts as none rather than wrap.
std::optional<qint64> streamRowMinutes(const QJsonObject &json, const char *key)
{
    const std::optional<double> number = json::optNumber(json, QLatin1String(key));
    // 15.9 gives 15, and a missing or null key gives none.
    return number ? planning::truncatedWhole(*number) : std::nullopt;
}

} // namespace

InputStreamRowStatus inputStreamRowStatusFromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(WireEnum<InputStreamRowStatus>::words, word).value_or(InputStreamRowStatus::active);
}

InputStreamRow InputStreamRow::fromJson(const QJsonObject &json)
{
    InputStreamRow row;
    row.id = streamRowText(json, "id").value_or(QString());
    const QString providerText = streamRowText(json, "provider").value_or(QString());
    row.source = streamRowText(json, "source").value_or(QString());
    row.name = streamRowText(json, "name").value_or(QString()).trimmed();
    // The fallback uses the provider text as received, not the enumeration's word. Without a
    // source, "facebook" stands alone with no colon.
    if (row.name.isEmpty())
        row.name = row.source.isEmpty() ? providerText : providerText + QStringLiteral(": ") + row.source;
    row.displayName = streamRowTrimmed(json, "displayName");
    row.description = streamRowTrimmed(json, "description");
    row.provider = inputStreamProviderFromWire(providerText);
    row.kind = inputStreamKindFromWire(streamRowText(json, "kind").value_or(QString()));
    row.status = inputStreamRowStatusFromWire(streamRowText(json, "status"));
    row.cadenceMinutes = streamRowMinutes(json, "cadenceMinutes");
    // A config that is missing or no object is skipped, as is a setting of the wrong type, so
    // these cannot fail the row; the members then stay empty.
    if (const QJsonValue config = json.value(QStringLiteral("config")); config.isObject()) {
        const QJsonObject settings = config.toObject();
        if (const QJsonValue mode = settings.value(QStringLiteral("webhookMode")); mode.isString())
            row.webhookMode = inputStreamWebhookModeFromWire(mode.toString());
        if (const QJsonValue window = settings.value(QStringLiteral("aggregationWindowMinutes")); window.isDouble())
            row.aggregationWindowMinutes = planning::truncatedWhole(window.toDouble());
    }
    row.subjectId = json::optString(json, QStringLiteral("subjectId"));
    if (const QJsonValue subject = json.value(QStringLiteral("subject")); subject.isObject())
        row.subjectName = streamRowTrimmed(subject.toObject(), "name");
    // Order, repeats and blank entries are kept; without the key the list stays empty.
    if (const std::optional<QJsonArray> tags = json::optArray(json, QStringLiteral("tags"))) {
        for (const QJsonValue &tag : *tags)
            row.tags << json::textForm(tag);
    }
    row.lastError = json::optString(json, QStringLiteral("lastError"));
    // These two are read for their type alone: a wrong one throws, a right one is not stored.
    jsonrules::checkText(json, QStringLiteral("schemaTag"));
    jsonrules::checkNumber(json, QStringLiteral("failureCount"));
    // "createdAt" and "updatedAt" are read by the server's own rule and
    // dropped: whatever they hold can neither fail nor change the row.
    return row;
}
