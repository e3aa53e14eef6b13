/*
 * Converts JSON from the service into a MentionsReportViewModel, and a filled DossierForm into
 * JSON to send or store, without touching widgets. liveViewModel and dossierViewModel are the two
 * ways in; they share truncated, positiveCounts and parsed, so an unusable count or date becomes
 * an absent value instead of an error. The remaining functions answer small questions about a
 * model or a form, such as layout, order, labels and validation. No state is kept between calls,
 * and the current time is passed in where it matters.
 */
#include "pages/reports/mentions_rules.h"

#include "theme/app_theme.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace mentionsrules {

namespace {

// A whole number from the reply; none for one no count can be (not a
// number, not finite, or past what a count holds).
std::optional<qint64> truncated(const QJsonValue &value)
{
    // Only JSON numbers count: the string "12" gives none.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just under 2^53, up to which a double holds each whole number exactly. It is
    // also well inside qint64, so the cast below stays defined.
    constexpr double kLargest = 9.0e15;
    if (!std::isfinite(number) || number > kLargest || number < -kLargest)
        return std::nullopt;
    // The cast drops the fraction towards zero: 3.9 becomes 3.
    return static_cast<qint64>(number);
}

// Zero, negative and unusable entries are dropped, so {"a": 3, "b": 0, "c": "4"} keeps only "a". A
// value that is not an object gives an empty map.
QMap<QString, qint64> positiveCounts(const QJsonValue &value)
{
    QMap<QString, qint64> counts;
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<qint64> count = truncated(it.value());
        if (count && *count > 0)
            counts.insert(it.key(), *count);
    }
    return counts;
}

// When neither format can be read the result is an invalid QDateTime, so callers test isValid()
// before using it.
QDateTime parsed(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    return time;
}

// The match is exact and case-sensitive. An absent sentiment and an unknown word both rank 3,
// behind neutral.
int sentimentRank(const std::optional<QString> &sentiment)
{
    if (sentiment == QStringLiteral("negative"))
        return 0;
    if (sentiment == QStringLiteral("positive"))
        return 1;
    if (sentiment == QStringLiteral("neutral"))
        return 2;
    return 3;
}

} // namespace

// Days are compared in local time. At UTC+5:30 a window starting at 2025-03-03T20:00Z begins at
// 01:30 on 4 March, so it reads "Today" on that day. A missing or unreadable start also reads
// "Today".
QString liveDateLabel(const QJsonValue &windowStart, const QDateTime &now)
{
    const QDateTime start = parsed(windowStart.toString());
    if (!start.isValid())
        return QStringLiteral("Today");
    const QDate day = start.toLocalTime().date();
    if (day == now.toLocalTime().date())
        return QStringLiteral("Today");
    return QLocale(QLocale::English).toString(day, QStringLiteral("MMM d, yyyy"));
}

MentionsReportViewModel liveViewModel(const QJsonObject &data, const QDateTime &now)
{
    MentionsReportViewModel model;
    for (const QJsonValue &item : data.value(QStringLiteral("mentions")).toArray())
        if (item.isObject())
            model.rows.append(MentionRowItem::fromLiveJson(item.toObject()));
    model.platformCounts = positiveCounts(data.value(QStringLiteral("byPlatform")));
    // The rows must be read before this line, because their number stands in for an absent or
    // unusable total. A total of 0 sent by the service is kept.
    model.totalMentions = truncated(data.value(QStringLiteral("totalMentions"))).value_or(model.rows.size());
    const MentionsSynthesis synthesis = MentionsSynthesis::fromLiveSynthesis(data.value(QStringLiteral("synthesis")));
    if (!synthesis.isEmpty())
        model.synthesis = synthesis;
    // The note needs at least one mention: with none there is nothing to summarise. It can be set
    // beside a synthesis that holds counters but no summary yet.
    if (synthesis.executiveSummary.value_or(QString()).isEmpty() && model.totalMentions > 0)
        model.pendingNote = QStringLiteral("Summary is being prepared.");
    model.dateLabel = liveDateLabel(data.value(QStringLiteral("windowStart")), now);
    return model;
}

// The day is taken in the offset the text carries, so "2025-03-04T23:30:00Z" gives "2025-03-04"
// even where the local date is already the 5th.
QString dossierDate(const QJsonValue &completedAt)
{
    const QString text = completedAt.toString();
    if (text.isEmpty())
        return {};
    const QDateTime time = parsed(text);
    if (!time.isValid())
        return {};
    return time.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Unlike liveViewModel, a missing total becomes 0 rather than the number of rows, and no pending
// note is set.
MentionsReportViewModel dossierViewModel(const QJsonObject &dossier)
{
    MentionsReportViewModel model;
    model.totalMentions = truncated(dossier.value(QStringLiteral("totalMentions"))).value_or(0);
    model.platformCounts = positiveCounts(dossier.value(QStringLiteral("byPlatform")));
    model.dateLabel = dossierDate(dossier.value(QStringLiteral("completedAt")));
    const QJsonValue analysis = dossier.value(QStringLiteral("aiAnalysis"));
    const MentionsSynthesis synthesis = MentionsSynthesis::fromReportAiAnalysis(analysis);
    if (!synthesis.isEmpty())
        model.synthesis = synthesis;
    // The two lists are alternatives and are not merged. The fallback is decided by the raw
    // array's size, so an enriched list whose entries all turn out unreadable still gives no rows.
    QJsonArray mentions = dossier.value(QStringLiteral("enrichedMentions")).toArray();
    if (mentions.isEmpty())
        mentions = analysis.toObject().value(QStringLiteral("significantMentions")).toArray();
    for (qsizetype i = 0; i < mentions.size(); ++i) {
        if (!mentions.at(i).isObject())
            continue;
        try {
            model.rows.append(MentionRowItem::fromReportJson(mentions.at(i).toObject()));
        } catch (const std::exception &error) {
            // One mention of the wrong shape costs that mention, not the dossier.
            qWarning().noquote() << "[MentionsDossier] mention" << i << "skipped:" << error.what();
        }
    }
    return model;
}

// Null stands for having no dossier at hand, and gives the same general title as a dossier without
// a subject name.
QString dossierTitle(const QJsonObject *dossier)
{
    if (!dossier)
        return QStringLiteral("Mentions Dossier");
    const QString name = dossier->value(QStringLiteral("subjectName")).toString();
    return name.isEmpty() ? QStringLiteral("Mentions Dossier") : QStringLiteral("Mentions of ") + name;
}

// A missing or unknown status counts as not collecting.
bool dossierCollecting(const QJsonObject &dossier)
{
    const QString status = dossier.value(QStringLiteral("status")).toString().toUpper();
    return status == QLatin1String("PENDING") || status == QLatin1String("PROCESSING");
}

QList<QPair<QString, qint64>> platformChips(const QMap<QString, qint64> &counts)
{
    QList<QPair<QString, qint64>> chips;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        chips.append({ it.key(), it.value() });
    // The map is walked in key order and the sort is stable, so equal counts stay alphabetical:
    // a=2, b=5, c=2 becomes b, a, c.
    std::stable_sort(chips.begin(), chips.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return chips;
}

QString mentionNoun(qint64 total)
{
    return total == 1 ? QStringLiteral("mention") : QStringLiteral("mentions");
}

// One row with a title, or with neither author nor content, turns the whole list to the simple
// layout. An empty list would count as rich, so mentionsReportBody tests for that first.
bool richLayout(const QList<MentionRowItem> &rows)
{
    return std::all_of(
        rows.begin(), rows.end(), [](const MentionRowItem &row) { return !row.title && (row.author || row.content); });
}

QList<MentionRowItem> richOrder(const QList<MentionRowItem> &rows)
{
    QList<MentionRowItem> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MentionRowItem &a, const MentionRowItem &b) {
        return sentimentRank(a.sentiment) < sentimentRank(b.sentiment);
    });
    return sorted;
}

// A type of "quoted", platform "web" and score 8 give "quoted · web · 8/10". Absent type and score
// are left out together with their separators.
QString richMeta(const MentionRowItem &row)
{
    QStringList parts;
    if (row.type)
        parts.append(*row.type);
    parts.append(row.platform);
    if (row.relevanceScore)
        parts.append(QString::number(*row.relevanceScore) + QStringLiteral("/10"));
    return parts.join(QStringLiteral(" · "));
}

// A title of spaces alone counts as missing. The optional is dereferenced only when the trimmed
// text is non-empty, which means it is set.
QString simpleTitle(const MentionRowItem &row)
{
    const QString title = row.title.value_or(QString()).trimmed();
    return title.isEmpty() ? QStringLiteral("Untitled mention") : row.title->trimmed();
}

// Neutral and unknown colours come from the current theme, so the result must not be cached across
// a theme change. Unknown sentiments get a fainter version of the neutral colour.
QColor sentimentColour(const std::optional<QString> &sentiment)
{
    if (sentiment == QStringLiteral("positive"))
        return QColor::fromRgba(0xFF0F7B0F);
    if (sentiment == QStringLiteral("negative"))
        return QColor::fromRgba(0xFFE53E3E);
    if (sentiment == QStringLiteral("neutral"))
        return AppTheme::txtTertiary();
    return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.4);
}

// Blank pieces vanish and the rest are trimmed: " IN, ,US" gives "IN" and "US". Duplicates are
// kept.
QStringList splitCsv(const QString &text)
{
    QStringList parts;
    for (const QString &part : text.split(u','))
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    return parts;
}

std::optional<QString> subjectProblem(const QString &subject)
{
    if (subject.trimmed().size() < 2)
        return QStringLiteral("Enter at least 2 characters");
    return std::nullopt;
}

std::optional<QString> recipientProblem(const QString &recipient)
{
    const QString text = recipient.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Enter a recipient email");
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    if (!pattern.match(text).hasMatch())
        return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

// The subject and recipient are written even when empty, because this function does no validation;
// subjectProblem and recipientProblem are the checks for them. Optional fields are left out
// entirely when blank.
QJsonObject requestBody(const DossierForm &form)
{
    QJsonObject body { { QStringLiteral("subjectName"), form.subject.trimmed() },
        { QStringLiteral("recipientEmail"), form.recipient.trimmed() } };
    if (const QStringList aliases = splitCsv(form.aliases); !aliases.isEmpty())
        body.insert(QStringLiteral("aliases"), QJsonArray::fromStringList(aliases));
    QJsonObject handles;
    if (!form.twitter.trimmed().isEmpty())
        handles.insert(QStringLiteral("twitter"), form.twitter.trimmed());
    if (!form.linkedin.trimmed().isEmpty())
        handles.insert(QStringLiteral("linkedin"), form.linkedin.trimmed());
    if (!handles.isEmpty())
        body.insert(QStringLiteral("socialHandles"), handles);
    if (const QStringList regions = splitCsv(form.regions); !regions.isEmpty())
        body.insert(QStringLiteral("regions"), QJsonArray::fromStringList(regions));
    if (const QStringList languages = splitCsv(form.languages); !languages.isEmpty())
        body.insert(QStringLiteral("languages"), QJsonArray::fromStringList(languages));
    if (!form.period.isEmpty())
        body.insert(QStringLiteral("period"), form.period);
    return body;
}

// This shape is not interchangeable with requestBody: the period and the three lists are present
// even when empty, the handles sit at the top level, and the subject and recipient use shorter
// keys.
QJsonObject snapshotEnvelope(const DossierForm &form)
{
    QJsonObject envelope { { QStringLiteral("period"), form.period },
        { QStringLiteral("aliases"), QJsonArray::fromStringList(splitCsv(form.aliases)) },
        { QStringLiteral("regions"), QJsonArray::fromStringList(splitCsv(form.regions)) },
        { QStringLiteral("languages"), QJsonArray::fromStringList(splitCsv(form.languages)) } };
    if (!form.subject.trimmed().isEmpty())
        envelope.insert(QStringLiteral("subject"), form.subject.trimmed());
    if (!form.recipient.trimmed().isEmpty())
        envelope.insert(QStringLiteral("recipient"), form.recipient.trimmed());
    if (!form.twitter.trimmed().isEmpty())
        envelope.insert(QStringLiteral("twitter"), form.twitter.trimmed());
    if (!form.linkedin.trimmed().isEmpty())
        envelope.insert(QStringLiteral("linkedin"), form.linkedin.trimmed());
    return envelope;
}

// Case does not matter, and an absent role is not an administrator.
bool isAdministrator(const std::optional<QString> &role)
{
    const QString word = role.value_or(QString()).toUpper();
    return word == QLatin1String("ADMIN") || word == QLatin1String("DEBUG");
}

// The environment is read at each call, and a value of only spaces counts as unset.
QString dossierCopyAddress()
{
    const QString set = qEnvironmentVariable("DOSSIER_COPY_ADDRESS").trimmed();
    return set.isEmpty() ? QStringLiteral("dossiers@dunmir.app") : set;
}

} // namespace mentionsrules
