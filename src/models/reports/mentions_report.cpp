#include "models/reports/mentions_report.h"

#include "models/reports/report_readers.h"

#include <utility>

namespace {

// Each entry whose value converts to an integer; other entries are left out.
QMap<QString, qint64> mentionCountMap(const QJsonValue &value)
{
    QMap<QString, qint64> counts;
    if (!value.isObject())
        return counts;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (const std::optional<qint64> count = report_rules::asInt(it.value()))
            counts.insert(it.key(), *count);
    }
    return counts;
}

std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// A text not blank after trimming, kept untrimmed.
std::optional<QString> nonBlankText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> loweredText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString().toLower();
}

} // namespace

MentionsCounters MentionsCounters::fromJson(const QJsonObject &json)
{
    MentionsCounters counters;
    counters.byType = mentionCountMap(json.value(QStringLiteral("byType")));
    counters.bySentiment = mentionCountMap(json.value(QStringLiteral("bySentiment")));
    counters.urgent = report_rules::asInt(json.value(QStringLiteral("urgent"))).value_or(0);
    return counters;
}

MentionsSynthesis MentionsSynthesis::fromLiveSynthesis(const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    // The live reply carries the dossier's analysis inside it; a summary of
    // its own comes first.
    MentionsSynthesis synthesis = fromReportAiAnalysis(object.value(QStringLiteral("aiAnalysis")));
    if (std::optional<QString> summary = nonEmptyText(object.value(QStringLiteral("executiveSummary"))))
        synthesis.executiveSummary = std::move(summary);
    synthesis.composedAt = report_rules::parseDate(object.value(QStringLiteral("composedAt")));
    return synthesis;
}

MentionsSynthesis MentionsSynthesis::fromReportAiAnalysis(const QJsonValue &value)
{
    MentionsSynthesis synthesis;
    if (!value.isObject())
        return synthesis;
    const QJsonObject object = value.toObject();
    synthesis.executiveSummary = nonEmptyText(object.value(QStringLiteral("executiveSummary")));
    const QJsonValue counters = object.value(QStringLiteral("counters"));
    if (counters.isObject())
        synthesis.counters = MentionsCounters::fromJson(counters.toObject());
    return synthesis;
}

MentionRowItem MentionRowItem::fromLiveJson(const QJsonObject &json)
{
    MentionRowItem row;
    const QJsonValue platform = json.value(QStringLiteral("platform"));
    row.platform = platform.isString() ? platform.toString() : QString();
    row.id = nonEmptyText(json.value(QStringLiteral("id")));
    row.title = nonBlankText(json.value(QStringLiteral("title")));
    row.snippet = nonBlankText(json.value(QStringLiteral("snippet")));
    row.createdAt = report_rules::parseDate(json.value(QStringLiteral("createdAt")));
    row.sentiment = loweredText(json.value(QStringLiteral("sentiment")));
    row.sourceUrl = nonEmptyText(json.value(QStringLiteral("sourceUrl")));
    return row;
}

MentionRowItem MentionRowItem::fromReportJson(const QJsonObject &json)
{
    MentionRowItem row;
    row.platform = json::optString(json, QStringLiteral("platform")).value_or(QStringLiteral("news"));
    row.author = json::optString(json, QStringLiteral("author")).value_or(QStringLiteral("Unknown"));
    row.content = json::optString(json, QStringLiteral("content")).value_or(QString());
    const QJsonValue character = json.value(QStringLiteral("mentionCharacter"));
    if (character.isObject()) {
        const QJsonObject traits = character.toObject();
        row.type = json::optString(traits, QStringLiteral("type"));
        row.relevanceScore = report_rules::asInt(traits.value(QStringLiteral("relevanceScore")));
        row.rationale = json::optString(traits, QStringLiteral("rationale"));
        row.sentiment = loweredText(traits.value(QStringLiteral("sentiment")));
    }
    row.sourceUrl = nonEmptyText(json.value(QStringLiteral("url")));
    return row;
}
