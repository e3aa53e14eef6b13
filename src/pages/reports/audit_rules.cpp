/*
 * Turns audit choices, reports and analysis JSON into ready values: a date range, a start request,
 * words, colours, tab labels and snapshot data. Nothing is stored here; toggleCompetitor edits the
 * choices it is handed, and the current time comes in as an argument, so a result can be repeated.
 * Two paths run through it: choices and competitor rows become a request or a snapshot, and
 * analysis JSON passes type checks in textAt and numberAt before it becomes text or shares.
 * Status, trend and priority words are matched exactly, case included, and unknown words get a
 * default.
 */
#include "pages/reports/audit_rules.h"

#include "theme/app_theme.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>
#include <limits>

namespace auditrules {

namespace {

// fromRgba reads 0xAARRGGBB, so the leading FF makes these opaque. They stay the same in any
// theme, unlike the AppTheme colour used as the default further down.
const QColor kGreen = QColor::fromRgba(0xFF0F7B0F);
const QColor kRed = QColor::fromRgba(0xFFE53E3E);
const QColor kOrange = QColor::fromRgba(0xFFCA5D00);

// The pattern writes local time with no zone offset, so the text alone does not say which zone it
// is in.
QString isoLocal(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3. The argument must not be NaN, which
// would slip past both range checks; numberAt keeps such values out.
int roundHalfAway(double value)
{
    // A figure past what an int holds shows as the int nearest to it.
    const double rounded = std::round(value);
    // The range is checked while the value is still a double, because casting a double that an int
    // cannot hold is undefined behaviour.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// A count under the key; one that is no number, not finite or below 0 (no
// share can be) counts as none.
double numberAt(const QJsonObject &object, const char *key)
{
    // A missing key gives an undefined value, which is no double and so becomes 0. Text such as
    // "12" is not converted and becomes 0 too.
    const QJsonValue value = object.value(QLatin1String(key));
    const double number = value.isDouble() ? value.toDouble() : 0.0;
    return std::isfinite(number) && number > 0 ? number : 0.0;
}

} // namespace

QList<Preset> presets()
{
    // The lengths are whole days of 86400 seconds, so 604800 is 7 days. A key here is what
    // presetRange looks up and what AuditChoices::rangeKey starts from with "30d", so a renamed
    // key must change there as well.
    return { { QStringLiteral("7d"), QStringLiteral("Last 7 days"), 604800 },
        { QStringLiteral("14d"), QStringLiteral("Last 14 days"), 1209600 },
        { QStringLiteral("30d"), QStringLiteral("Last 30 days"), 2592000 },
        { QStringLiteral("custom"), QStringLiteral("Custom"), std::nullopt } };
}

std::optional<std::pair<QDateTime, QDateTime>> presetRange(const QString &key, const QDateTime &now)
{
    for (const Preset &preset : presets()) {
        // "custom" matches by key but has no length, so it falls through to the empty result and
        // the caller must supply the dates itself.
        if (preset.key == key && preset.seconds)
            return std::pair { now.addSecs(-*preset.seconds), now };
    }
    return std::nullopt;
}

void toggleCompetitor(AuditChoices &choices, const QString &competitorUserId)
{
    if (choices.selected.contains(competitorUserId))
        choices.selected.remove(competitorUserId);
    else
        choices.selected.insert(competitorUserId);
}

bool allSelected(const QList<Competitor> &rows, const QSet<QString> &selected)
{
    // Ids in the selection that have no row are ignored. With no rows the loop finds nothing
    // missing and the answer is true.
    for (const Competitor &row : rows)
        if (!selected.contains(row.competitorUserId))
            return false;
    return true;
}

QSet<QString> everyone(const QList<Competitor> &rows)
{
    // A person with several rows adds one id, so the set can be smaller than the list. The result
    // satisfies allSelected for the same rows.
    QSet<QString> ids;
    for (const Competitor &row : rows)
        ids.insert(row.competitorUserId);
    return ids;
}

AuditTriggerRequest triggerRequest(const QString &userId, const AuditChoices &choices, const QList<Competitor> &rows)
{
    AuditTriggerRequest request;
    request.userIds = { userId };
    // The date is written in the QDateTime's own zone without conversion, and the time of day is
    // dropped. An invalid date gives empty text.
    request.startDate = choices.start.toString(QStringLiteral("yyyy-MM-dd"));
    request.endDate = choices.end.toString(QStringLiteral("yyyy-MM-dd"));
    request.includeCompetitors = choices.includeCompetitors;
    if (choices.includeCompetitors && !rows.isEmpty()) {
        // In the order the rows list them, so the request does not depend on
        // the set's hashing.
        QStringList ids;
        // Walking the rows also drops selected ids that no longer have a row, and the second test
        // drops repeats: rows A, B, A with A and B selected give A, B.
        for (const Competitor &row : rows)
            if (choices.selected.contains(row.competitorUserId) && !ids.contains(row.competitorUserId))
                ids.append(row.competitorUserId);
        request.competitorUserIds = ids;
    }
    return request;
}

QString cardStatus(const QString &status)
{
    // This and statusColour test the same two words; a status added to one needs its match in the
    // other, or word and colour disagree.
    if (status == QLatin1String("COMPLETED"))
        return QStringLiteral("Completed");
    if (status == QLatin1String("FAILED"))
        return QStringLiteral("Failed");
    return QStringLiteral("Processing");
}

QColor statusColour(const QString &status)
{
    if (status == QLatin1String("COMPLETED"))
        return kGreen;
    if (status == QLatin1String("FAILED"))
        return kRed;
    return kOrange;
}

QString cardPeriod(const AuditReport &report)
{
    // The month names are English whatever the system locale is. Only the end date's year is
    // printed, so Dec 20, 2024 to Jan 5, 2025 reads "Dec 20 — Jan 5, 2025".
    const QLocale english(QLocale::English);
    return english.toString(report.startDate.date(), QStringLiteral("MMM d")) + QStringLiteral(" — ")
        + english.toString(report.endDate.date(), QStringLiteral("MMM d")) + QStringLiteral(", ")
        + QString::number(report.endDate.date().year());
}

ScreenSnapshot auditSnapshot(
    const AuditChoices &choices, qsizetype competitorRows, const QList<AuditReport> &reports, const QDateTime &now)
{
    ScreenSnapshotModule controls;
    controls.moduleId = QStringLiteral("audit.controls");
    controls.title = QStringLiteral("Audit controls");
    controls.itemCount = 1;
    controls.summary = QStringLiteral("Range ") + choices.rangeKey + QStringLiteral(" · ")
        + QString::number(choices.selected.size()) + u'/' + QString::number(competitorRows)
        + QStringLiteral(" competitors selected");
    controls.envelope = QJsonObject { { QStringLiteral("range"), choices.rangeKey },
        { QStringLiteral("startDate"), isoLocal(choices.start) }, { QStringLiteral("endDate"), isoLocal(choices.end) },
        { QStringLiteral("includeCompetitors"), choices.includeCompetitors },
        { QStringLiteral("competitorCount"), competitorRows },
        { QStringLiteral("selectedCompetitorCount"), choices.selected.size() } };

    ScreenSnapshotModule past;
    past.moduleId = QStringLiteral("audit.reports");
    past.title = QStringLiteral("Past audit reports");
    past.itemCount = reports.size();
    past.summary = reports.isEmpty() ? QStringLiteral("No audits yet.")
                                     : QString::number(reports.size())
            + (reports.size() == 1 ? QStringLiteral(" report") : QStringLiteral(" reports"));
    QJsonArray rows;
    // The rows carry the raw status and dates with milliseconds, not the words and short period
    // shown on the card.
    for (const AuditReport &report : reports)
        rows.append(QJsonObject { { QStringLiteral("id"), report.id }, { QStringLiteral("status"), report.status },
            { QStringLiteral("startDate"), report.startDate.toString(Qt::ISODateWithMs) },
            { QStringLiteral("endDate"), report.endDate.toString(Qt::ISODateWithMs) },
            { QStringLiteral("platforms"), QJsonArray::fromStringList(report.platforms) },
            { QStringLiteral("includeCompetitors"), report.includeCompetitors },
            { QStringLiteral("userCount"), report.userCount },
            { QStringLiteral("createdAt"), report.createdAt.toString(Qt::ISODateWithMs) } });
    past.envelope = QJsonObject { { QStringLiteral("reports"), rows } };

    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("audit");
    snapshot.capturedAt = now.toUTC().toString(Qt::ISODateWithMs);
    snapshot.modules = { controls, past };
    return snapshot;
}

QStringList tabLabels(const AuditReport &report)
{
    // An empty list means the audit has no tabs, which also covers an audit of a single user.
    if (report.status != QLatin1String("COMPLETED") || !report.aiAnalysis || report.auditedUserIds.size() <= 1)
        return {};
    QStringList labels { QStringLiteral("Overview"), QStringLiteral("You") };
    // Starts at 1 because the first id is the "You" tab, so the label for id i sits at i + 1. The
    // number is the position, not a count of nameless users: with three ids where only the second
    // has a name, the last tab is "Competitor 2".
    for (qsizetype i = 1; i < report.auditedUserIds.size(); ++i) {
        const QString name = report.auditedUsers.value(report.auditedUserIds.at(i));
        labels.append(name.isEmpty() ? QStringLiteral("Competitor ") + QString::number(i) : name);
    }
    return labels;
}

QJsonObject serializeAudit(const AuditReport &report)
{
    QJsonObject entity { { QStringLiteral("id"), report.id }, { QStringLiteral("status"), report.status },
        { QStringLiteral("dateRange"), report.dateRangeLabel() }, { QStringLiteral("userCount"), report.userCount },
        { QStringLiteral("includeCompetitors"), report.includeCompetitors } };
    if (!report.platforms.isEmpty())
        entity.insert(QStringLiteral("platforms"), QJsonArray::fromStringList(report.platforms));
    return entity;
}

QString postText(const QString &content)
{
    // The length counts UTF-16 units. Exactly 100 stay as they are; 101 become 100 plus the dots.
    return content.size() > 100 ? content.left(100) + QStringLiteral("...") : content;
}

std::optional<SentimentSplit> sentimentSplit(const QJsonObject &breakdown)
{
    const double positive = numberAt(breakdown, "positive");
    const double neutral = numberAt(breakdown, "neutral");
    const double negative = numberAt(breakdown, "negative");
    const double total = positive + neutral + negative;
    // numberAt gives nothing below 0, so this catches a breakdown with no usable figure and keeps
    // the divisions below from dividing by zero.
    if (total <= 0)
        return std::nullopt;
    SentimentSplit split;
    // Each share is rounded alone, so the three need not add up to 100: 1, 1, 1 gives 33 each, and
    // 1, 7, 0 gives 13, 88 and 0. Code that draws them has to divide by their real sum.
    split.positive = roundHalfAway(positive / total * 100);
    split.neutral = roundHalfAway(neutral / total * 100);
    split.negative = roundHalfAway(negative / total * 100);
    split.positiveLabel = QStringLiteral("Positive ") + QString::number(roundHalfAway(positive)) + u'%';
    split.neutralLabel = QStringLiteral("Neutral ") + QString::number(roundHalfAway(neutral)) + u'%';
    split.negativeLabel = QStringLiteral("Negative ") + QString::number(roundHalfAway(negative)) + u'%';
    return split;
}

QString opportunityDetail(const QJsonObject &item)
{
    // The order of the keys is the order of preference. Empty text counts as present and ends the
    // search.
    for (const char *key : { "details", "reason", "suggestedAction" })
        if (const std::optional<QString> text = textAt(item, key))
            return *text;
    return {};
}

QColor trendColour(const QString &trend)
{
    if (trend == QLatin1String("rising"))
        return kGreen;
    if (trend == QLatin1String("declining"))
        return kRed;
    // Read from the theme on every call, so a caller that wants the current colour should call
    // again and not keep the result.
    return AppTheme::txtSecondary();
}

QColor priorityColour(const QString &priority)
{
    // The words are lower case; pass the priority as it was sent, not the upper-case form shown on
    // the badge.
    if (priority == QLatin1String("critical"))
        return kRed;
    if (priority == QLatin1String("high"))
        return kOrange;
    return AppTheme::txtSecondary();
}

std::optional<QString> textAt(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Empty text is still a value here, so callers that want to hide it have to test for it
    // themselves.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace auditrules
