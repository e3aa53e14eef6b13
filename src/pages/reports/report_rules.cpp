/*
 * Holds the decisions behind the reports hub and the report page as plain functions that take
 * values and return texts, tones, groupings or JSON, with no widgets involved. The per-kind texts
 * come from one table read through wordsOf(), and hubSnapshot() reuses those lookups for the
 * module's id and title. Time-dependent rules take the current moment as an argument instead of
 * reading the clock, so equal input gives equal output. sectionsOf() decides which parts of a body
 * are fit to draw, and its callers may dereference those parts on the strength of that.
 */
#include "pages/reports/report_rules.h"

#include "utils/path_segment.h"

#include <QJsonArray>
#include <QMap>
#include <QUrl>
#include <cmath>

namespace reportrules {

namespace {

// Only exactly 1 stays singular, so 0 gives "0 tasks". The plural just adds an "s", so the word
// passed in must be one that forms its plural that way.
QString plural(qint64 n, const QString &word)
{
    return QString::number(n) + u' ' + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// These words go into the snapshot JSON, not onto a label. Unknown, and a value outside the
// enumerators, both leave the switch and come out as "unknown".
QString statusName(SpecialReportStatus status)
{
    switch (status) {
    case SpecialReportStatus::pending:
        return QStringLiteral("pending");
    case SpecialReportStatus::processing:
        return QStringLiteral("processing");
    case SpecialReportStatus::completed:
        return QStringLiteral("completed");
    case SpecialReportStatus::failed:
        return QStringLiteral("failed");
    case SpecialReportStatus::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString periodName(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::daily:
        return QStringLiteral("daily");
    case ReportPeriod::weekly:
        return QStringLiteral("weekly");
    case ReportPeriod::monthly:
        return QStringLiteral("monthly");
    case ReportPeriod::lifetime:
        return QStringLiteral("lifetime");
    case ReportPeriod::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Converts to UTC first, so the text does not depend on the zone the time was held in: 10:00 at
// +05:30 is written as 04:30:00.000Z.
QString iso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Each kind's words, in the order of ReportsKind.
struct KindWords
{
    const char *name, *route, *title, *introId, *introDescription, *introExample, *empty;
};

// Rows are found by position, so adding or moving a ReportsKind enumerator means changing this
// table in step; otherwise a kind would silently get another kind's route and texts.
constexpr KindWords kKindWords[] = {
    {
        "subjects",
        "/reports/by-subject",
        "Subjects I'm Tracking",
        "reports.by-subject",
        "Daily, weekly and monthly memos I write you on each Subject you operate. Yesterday's "
        "snapshot, last week's read, last month's wrap. Scroll to dig in.",
        "Monday morning — open Vijayawada Central, scan last week's read, drill in if anything "
        "shifted on the ground.",
        "I'll have your first reports here every Monday morning. The Sunday cron sweeps your "
        "goals and Subjects then.",
    },
    {
        "goals",
        "/reports/by-goal",
        "Goals we are pursuing",
        "reports.by-goal",
        "Daily, weekly and monthly memos I write you on every Goal you're driving. Each card "
        "shows the latest snapshot per period, with the older archive folded behind it.",
        "Monday morning — open the Hire 3 senior ICs goal, scan last week's synth, drill in if "
        "a hire is at risk.",
        "I'll have your first reports here every Monday morning. The Sunday cron sweeps your "
        "goals and Subjects then.",
    },
    {
        "mentions",
        "/reports/mentions",
        "Your digital Mentions",
        "reports.mentions",
        "Every place I find you mentioned across news and social, gathered into one dossier. "
        "Who talked about you, on which platform, and how the sentiment ran.",
        "Friday afternoon — pull up the latest dossier, see which outlets and handles talked "
        "about you this week and how the tone ran.",
        "No mentions dossiers yet. Tap below to have me compile a fresh one. Anything I find "
        "about you across news and social lands here.",
    },
    {
        "socialMedia",
        "/reports/social",
        "Your Social Media",
        "reports.social",
        "Full audit of your social-media accounts — what's working, what's slipping, and how you "
        "stack against the competitors I'm watching alongside you.",
        "Start of the month — open the latest audit, see which accounts are pulling their weight "
        "and which need attention against your competitors.",
        "No audits yet. I run one when you ask, what's working on your accounts, what's slipping, "
        "and how you stack against your competitors.",
    },
};

// A value past the last kind reads as the last.
const KindWords &wordsOf(ReportsKind kind)
{
    // A negative value turns into a huge unsigned number and is clamped too. With four rows, a
    // kind of 7 reads row 3, so the index never leaves the table.
    const auto at = static_cast<std::size_t>(kind);
    return kKindWords[at < std::size(kKindWords) ? at : std::size(kKindWords) - 1];
}

} // namespace

QString kindName(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).name);
}

QString routeOf(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).route);
}

QString titleOf(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).title);
}

QString introIdOf(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).introId);
}

QString introDescription(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).introDescription);
}

QString introExample(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).introExample);
}

QString emptyText(ReportsKind kind)
{
    return QString::fromUtf8(wordsOf(kind).empty);
}

// Separates the two views fed by SpecialReportItem from the periodic ones; hubSnapshot() picks its
// data source by this answer.
bool isSpecial(ReportsKind kind)
{
    return kind == ReportsKind::mentions || kind == ReportsKind::socialMedia;
}

// Returns a value for exactly the kinds isSpecial() accepts, so the two must be changed together.
std::optional<QString> capabilityOf(ReportsKind kind)
{
    if (kind == ReportsKind::mentions)
        return QStringLiteral("mentions_dossier");
    if (kind == ReportsKind::socialMedia)
        return QStringLiteral("sm_audit");
    return std::nullopt;
}

QList<PeriodChoice> dossierPeriods()
{
    return { { QStringLiteral("Last 24 hours"), QStringLiteral("1d") },
        { QStringLiteral("Last 7 days"), QStringLiteral("7d") },
        { QStringLiteral("Last 30 days"), QStringLiteral("30d") },
        { QStringLiteral("All time (up to a year)"), QStringLiteral("1y") } };
}

// Turns "Exception: quota reached" into "quota reached". Text before the marker is kept, and later
// markers stay.
QString dossierFailureText(const QString &failure)
{
    QString text = failure;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: " with its trailing space; the two have to change together.
    if (at >= 0)
        text.remove(at, 11);
    // Trimming serves only this test; a message with real content is returned with its spaces as
    // they are.
    if (text.trimmed().isEmpty())
        return QStringLiteral("I couldn't start your dossier just now. Please try again.");
    return text;
}

QString humanCategory(const QString &category)
{
    // The keys are upper case and the lookup raises the input to match, so "self" gives "You". The
    // fallback is the original argument, which keeps an unlisted word such as "brand" in its own
    // case.
    static const QMap<QString, QString> labels { { QStringLiteral("PERSON"), QStringLiteral("Person") },
        { QStringLiteral("ORGANIZATION"), QStringLiteral("Organization") },
        { QStringLiteral("REGION"), QStringLiteral("Region") }, { QStringLiteral("SELF"), QStringLiteral("You") },
        { QStringLiteral("EVENT"), QStringLiteral("Event") },
        { QStringLiteral("PHENOMENON"), QStringLiteral("Phenomenon") },
        { QStringLiteral("TOPIC"), QStringLiteral("Topic") } };
    return labels.value(category.toUpper(), category);
}

// A given olderCount decides the text even if a slot is passed as well. A count of 0 gives "None
// yet" and 1 gives "1 older report in the archive".
QString stripSummary(const std::optional<ReportSlot> &slot, std::optional<qint64> olderCount)
{
    if (olderCount) {
        if (*olderCount <= 0)
            return QStringLiteral("None yet");
        return plural(*olderCount, QStringLiteral("older report")) + QStringLiteral(" in the archive");
    }
    return slot ? slot->summary : QStringLiteral("—");
}

// Unlike stripSummary(), a slot counts here even when an older count is also given; an archive
// strip with a count of 0 and no slot has no content.
bool stripHasContent(const std::optional<ReportSlot> &slot, std::optional<qint64> olderCount)
{
    return slot.has_value() || (olderCount && *olderCount > 0);
}

QString subjectCount(qsizetype n)
{
    return plural(n, QStringLiteral("Subject"));
}

qsizetype RegionGroup::rowCount() const
{
    qsizetype n = 0;
    for (const District &district : districts)
        n += district.rows.size();
    return n;
}

// Sorts a copy, so the group itself keeps its districts in the order first seen. The comparison is
// by character code, which puts capitals before small letters.
QList<District> RegionGroup::sortedDistricts() const
{
    QList<District> sorted = districts;
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const District &a, const District &b) { return a.name < b.name; });
    return sorted;
}

// Files the rows in one pass, creating a state or district when it first appears, then sorts the
// states. Each row lands in exactly one place, either in a district or in unregioned.
SubjectsLayout fileByRegion(const QList<SubjectReportRow> &rows)
{
    SubjectsLayout layout;
    for (const SubjectReportRow &row : rows) {
        // A region object with neither state nor district counts as no region; having just one of
        // them is enough to be filed.
        if (!row.region || (!row.region->state && !row.region->district)) {
            layout.unregioned.append(row);
            continue;
        }
        // The missing half is filled in: a row with state "Kerala" and no district goes under
        // Kerala, then "Other". A row whose state really is "Other" shares that group.
        const QString state = row.region->state.value_or(QStringLiteral("Other"));
        const QString district = row.region->district.value_or(QStringLiteral("Other"));
        auto group = std::find_if(layout.regions.begin(), layout.regions.end(),
            [&state](const RegionGroup &candidate) { return candidate.state == state; });
        if (group == layout.regions.end()) {
            layout.regions.append({ state, {} });
            // Appending may move the list's storage and invalidate the iterator, so it is taken
            // again from the end, where the new group now sits. The district step below does the
            // same.
            group = layout.regions.end() - 1;
        }
        auto place = std::find_if(group->districts.begin(), group->districts.end(),
            [&district](const District &candidate) { return candidate.name == district; });
        if (place == group->districts.end()) {
            group->districts.append({ district, {} });
            place = group->districts.end() - 1;
        }
        place->rows.append(row);
    }
    // Sorted only after filing is done, since the loop holds iterators into this list. "Other"
    // gets no special place and sorts among the state names.
    std::stable_sort(layout.regions.begin(), layout.regions.end(),
        [](const RegionGroup &a, const RegionGroup &b) { return a.state < b.state; });
    return layout;
}

// Describes the hub as a single module whose envelope holds the kind and one array, named for what
// it lists. For the special kinds only the special list is read, for the others only data.
ScreenSnapshot hubSnapshot(
    ReportsKind kind, const ReportsListResponse &data, const QList<SpecialReportItem> &special, const QDateTime &now)
{
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("reports.") + kindName(kind);
    module.title = titleOf(kind);
    QJsonObject envelope { { QStringLiteral("kind"), kindName(kind) } };
    if (isSpecial(kind)) {
        module.itemCount = special.size();
        module.summary = special.isEmpty() ? QStringLiteral("No reports yet.") : plural(special.size(), "report");
        QJsonArray reports;
        for (const SpecialReportItem &item : special) {
            QJsonObject entry { { QStringLiteral("id"), item.id }, { QStringLiteral("title"), item.title },
                { QStringLiteral("status"), statusName(item.status) },
                { QStringLiteral("generatedAt"), iso(item.generatedAt) } };
            // The key is left out when there is no subtitle, so a reader has to treat it as
            // optional.
            if (item.subtitle)
                entry.insert(QStringLiteral("subtitle"), *item.subtitle);
            reports.append(entry);
        }
        envelope.insert(QStringLiteral("reports"), reports);
    } else if (kind == ReportsKind::subjects) {
        module.itemCount = data.subjects.size();
        module.summary = data.subjects.isEmpty()
            ? QStringLiteral("Nothing reported yet.")
            : QString::number(data.subjects.size()) + QStringLiteral(" subjects tracked");
        QJsonArray subjects;
        // Period slots are reduced to yes or no; their summaries are not passed on.
        for (const SubjectReportRow &row : data.subjects)
            subjects.append(QJsonObject { { QStringLiteral("id"), row.subjectId },
                { QStringLiteral("name"), row.subjectName }, { QStringLiteral("category"), row.subjectCategory },
                { QStringLiteral("hasYesterday"), row.yesterday.has_value() },
                { QStringLiteral("hasLastWeek"), row.lastWeek.has_value() },
                { QStringLiteral("hasLastMonth"), row.lastMonth.has_value() },
                { QStringLiteral("olderCount"), row.olderCount } });
        envelope.insert(QStringLiteral("subjects"), subjects);
    } else {
        module.itemCount = data.goals.size();
        module.summary = data.goals.isEmpty() ? QStringLiteral("Nothing reported yet.")
                                              : QString::number(data.goals.size()) + QStringLiteral(" goals tracked");
        QJsonArray goals;
        for (const GoalReportRow &row : data.goals)
            goals.append(QJsonObject { { QStringLiteral("id"), row.goalId }, { QStringLiteral("name"), row.goalName },
                { QStringLiteral("anchor"), row.anchorSubjectName },
                { QStringLiteral("hasYesterday"), row.yesterday.has_value() },
                { QStringLiteral("hasLastWeek"), row.lastWeek.has_value() },
                { QStringLiteral("hasLastMonth"), row.lastMonth.has_value() },
                { QStringLiteral("olderCount"), row.olderCount } });
        envelope.insert(QStringLiteral("goals"), goals);
    }
    module.envelope = envelope;
    ScreenSnapshot snapshot;
    // The snapshot's source repeats the id of its only module, for example "reports.goals".
    snapshot.source = module.moduleId;
    snapshot.capturedAt = iso(now);
    snapshot.modules = { module };
    return snapshot;
}

// Tests the raw text first, then the parsed URL, then each path segment, and last the route table.
// A failure at any stage gives nothing, and a route that passes is returned unchanged.
std::optional<QString> inAppLocation(const QString &route, const std::function<bool(const QString &path)> &knows)
{
    // "//host/…" and "/\host" would leave the app as a network path.
    if (!route.startsWith(u'/') || route.startsWith(QLatin1String("//")) || route.contains(u'\\'))
        return std::nullopt;
    const QUrl url(route, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty())
        return std::nullopt;
    // The path stays encoded while it is split, so an encoded slash cannot pass for a separator.
    // The decoding happens per segment, which means the check sees "%2e%2e" as "..".
    const QString path = url.path(QUrl::FullyEncoded);
    // The path starts with a slash, so the split yields an empty first piece, which mid(1) drops:
    // "/reports/42" leaves "reports" and "42".
    for (const QString &segment : path.split(u'/').mid(1)) {
        if (!pathsegment::usable(pathsegment::decode(segment)))
            return std::nullopt;
    }
    // An empty function counts as knowing no route. It is asked about the path alone, without
    // query or fragment.
    if (!knows || !knows(path))
        return std::nullopt;
    // Returns the whole route, so a query or fragment that came with it is kept.
    return route;
}

// Case does not matter, but the underscore does: "ON_PACE" is Success, while "on pace" falls
// through to Neutral.
ElegantTone goalStatusTone(const QString &status)
{
    const QString word = status.toLower();
    if (word == QLatin1String("on_pace") || word == QLatin1String("achieved"))
        return ElegantTone::Success;
    if (word == QLatin1String("off_pace"))
        return ElegantTone::Warning;
    if (word == QLatin1String("active"))
        return ElegantTone::Info;
    return ElegantTone::Neutral;
}

// An unlisted sentiment, including "neutral", gives Info here, not the Neutral that
// goalStatusTone() falls back to.
ElegantTone sentimentTone(const QString &sentiment)
{
    const QString word = sentiment.toLower();
    if (word == QLatin1String("positive") || word == QLatin1String("supportive"))
        return ElegantTone::Success;
    if (word == QLatin1String("negative") || word == QLatin1String("critical") || word == QLatin1String("hostile"))
        return ElegantTone::Critical;
    if (word == QLatin1String("mixed") || word == QLatin1String("concerned"))
        return ElegantTone::Warning;
    return ElegantTone::Info;
}

// An empty result tells the caller there is no label to show, where relationshipTone() still
// answers with Neutral for the same word. Both ignore case and must list the same words.
std::optional<QString> relationshipLabel(const QString &relationship)
{
    const QString word = relationship.toUpper();
    if (word == QLatin1String("RIVAL"))
        return QStringLiteral("Rival");
    if (word == QLatin1String("VENDOR"))
        return QStringLiteral("Vendor");
    if (word == QLatin1String("DEPENDENCY"))
        return QStringLiteral("Dependency");
    return std::nullopt;
}

ElegantTone relationshipTone(const QString &relationship)
{
    const QString word = relationship.toUpper();
    if (word == QLatin1String("RIVAL"))
        return ElegantTone::Warning;
    if (word == QLatin1String("VENDOR") || word == QLatin1String("DEPENDENCY"))
        return ElegantTone::Info;
    return ElegantTone::Neutral;
}

// The label and tone are chosen together so they cannot disagree; neutral and unknown share the
// "Note" chip.
ActionChip nextActionChip(NextWeekActionTone tone)
{
    switch (tone) {
    case NextWeekActionTone::critical:
        return { QStringLiteral("Now"), ElegantTone::Critical };
    case NextWeekActionTone::warning:
        return { QStringLiteral("Soon"), ElegantTone::Warning };
    case NextWeekActionTone::info:
        return { QStringLiteral("Plan"), ElegantTone::Info };
    case NextWeekActionTone::success:
        return { QStringLiteral("Lean in"), ElegantTone::Success };
    case NextWeekActionTone::neutral:
    case NextWeekActionTone::unknown:
        break;
    }
    return { QStringLiteral("Note"), ElegantTone::Neutral };
}

// whoElseMattered doubles as the fallback, so a value outside the enumerators gets its title as
// well.
QString whoElseMovedTitle(WhoElseMovedFraming framing)
{
    switch (framing) {
    case WhoElseMovedFraming::whoElseMoved:
        return QStringLiteral("Who else moved");
    case WhoElseMovedFraming::whatYourDependenciesDid:
        return QStringLiteral("What your dependencies did");
    case WhoElseMovedFraming::whoElseMattered:
        break;
    }
    return QStringLiteral("Who else mattered");
}

// Lifetime has no natural next step, so it shares the general "next period" wording with unknown.
QString nextActionsTitle(ReportPeriod period)
{
    switch (period) {
    case ReportPeriod::daily:
        return QStringLiteral("What I'd do today");
    case ReportPeriod::weekly:
        return QStringLiteral("What I'd do next week");
    case ReportPeriod::monthly:
        return QStringLiteral("What I'd do next month");
    case ReportPeriod::lifetime:
    case ReportPeriod::unknown:
        break;
    }
    return QStringLiteral("What I'd do next period");
}

// A daysToHorizon that is given wins, and horizonEnd is not even parsed then. Without either, or
// with an end date that cannot be read, there is no label.
std::optional<QString> horizonLabel(const GoalProgressItem &goal, const QDateTime &now)
{
    std::optional<qint64> days = goal.daysToHorizon;
    if (!days && goal.horizonEnd) {
        // The form with milliseconds is tried first and the plain ISO form only if that fails.
        QDateTime end = QDateTime::fromString(*goal.horizonEnd, Qt::ISODateWithMs);
        if (!end.isValid())
            end = QDateTime::fromString(*goal.horizonEnd, Qt::ISODate);
        // An end 36 hours ahead is 129600 seconds and gives "1d to go"; one 12 hours away on
        // either side gives 0 and reads "today".
        if (end.isValid())
            days = now.secsTo(end) / 86400; // whole days, toward zero
    }
    if (!days)
        return std::nullopt;
    if (*days > 0)
        return QString::number(*days) + QStringLiteral("d to go");
    if (*days < 0)
        return QStringLiteral("overdue ") + QString::number(-*days) + u'd';
    return QStringLiteral("today");
}

// Whole values lose their decimals and the others get exactly two: 5.0 becomes "5" and 2.5 becomes
// "2.50".
QString formatTarget(double value)
{
    if (value == std::round(value))
        return QString::number(static_cast<qint64>(std::round(value)));
    return QString::number(value, 'f', 2);
}

// Joins the name and the target, leaving out whichever is missing, as in "Signups  ·  Target: 500
// users". With neither, the result is an empty string.
QString metricLine(const GoalProgressItem &goal)
{
    QStringList parts;
    if (!goal.metricName.isEmpty())
        parts.append(goal.metricName);
    // A numeric target wins; the description is used only when there is no number, and never when
    // it is blank.
    if (goal.targetValue) {
        QString target = QStringLiteral("Target: ") + formatTarget(*goal.targetValue);
        const QString unit = goal.metricUnit.value_or(QString()).trimmed();
        if (!unit.isEmpty())
            target += u' ' + unit;
        parts.append(target);
    } else if (const QString description = goal.targetDescription.value_or(QString()).trimmed();
               !description.isEmpty()) {
        parts.append(QStringLiteral("Target: ") + description);
    }
    return parts.join(QStringLiteral("  ·  "));
}

std::optional<QString> countersLine(const WhatMoved &moved)
{
    QStringList parts;
    // A missing counter is treated as 0 and dropped below, as a negative one would be, so the line
    // never says "0 tasks completed".
    const qint64 resolved = moved.pendingActionsResolved.value_or(0);
    const qint64 tasks = moved.tasksCompleted.value_or(0);
    if (resolved > 0)
        parts.append(plural(resolved, QStringLiteral("pending action")) + QStringLiteral(" resolved"));
    if (tasks > 0)
        parts.append(plural(tasks, QStringLiteral("task")) + QStringLiteral(" completed"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("  ·  "));
}

// Counts in whole units, rounded down, with the largest unit that fits. Months are taken as 30
// days and years as 365, so the result is approximate for long spans.
QString timeAgo(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    // Also catches a time later than now, whose difference is negative, so clocks that disagree
    // never produce a negative age.
    if (seconds < 60)
        return QStringLiteral("just now");
    const qint64 days = seconds / 86400;
    QString unit;
    qint64 n = 0;
    if (seconds < 3600) {
        n = seconds / 60;
        unit = QStringLiteral("minute");
    } else if (seconds < 86400) {
        n = seconds / 3600;
        unit = QStringLiteral("hour");
    } else if (days < 7) {
        n = days;
        unit = QStringLiteral("day");
    } else if (days < 30) {
        // 29 days is still 4 weeks; at 30 days the next branch takes over with "1 month ago".
        n = days / 7;
        unit = QStringLiteral("week");
    } else if (days < 365) {
        n = days / 30;
        unit = QStringLiteral("month");
    } else {
        // Reached from 365 days on, so n is at least 1; 364 days still reads "12 months ago".
        n = days / 365;
        unit = QStringLiteral("year");
    }
    return plural(n, unit) + QStringLiteral(" ago");
}

// The order of these tests is the order on the page. A section is listed only if its optional is
// set, which is what lets ReportDetailPage::sections() dereference it.
QList<Section> sectionsOf(const SubjectReport &body)
{
    QList<Section> shown;
    // Either a headline that is not blank or one bullet is enough; a headline of spaces alone does
    // not count.
    if (body.whatImSeeing
        && (!body.whatImSeeing->headline.value_or(QString()).trimmed().isEmpty()
            || !body.whatImSeeing->bullets.isEmpty()))
        shown.append(Section::whatImSeeing);
    if (body.whereYouStand && !body.whereYouStand->goals.isEmpty())
        shown.append(Section::whereYouStand);
    if (body.whatMoved && !body.whatMoved->isEmpty())
        shown.append(Section::whatMoved);
    if (body.whoElseMoved && !body.whoElseMoved->touchedSubjects.isEmpty())
        shown.append(Section::whoElseMoved);
    // Tested for presence only, so a body that has this part is never treated as a quiet period,
    // whatever the part holds.
    if (body.whatIdDoNextWeek)
        shown.append(Section::whatIdDoNext);
    return shown;
}

// Covers the report's metadata only, with none of its body. A kind other than goal is written as
// "subject".
QJsonObject serializeReport(const ReportDetail &report)
{
    QJsonObject entity { { QStringLiteral("id"), report.id }, { QStringLiteral("title"), report.title },
        { QStringLiteral("kind"),
            report.kind == ReportKind::goal ? QStringLiteral("goal") : QStringLiteral("subject") },
        { QStringLiteral("period"), periodName(report.period) },
        { QStringLiteral("generatedAt"), iso(report.generatedAt) } };
    // Blank text is left out like a missing value, but text that is kept goes in untrimmed.
    if (report.periodLabel && !report.periodLabel->trimmed().isEmpty())
        entity.insert(QStringLiteral("periodLabel"), *report.periodLabel);
    if (report.anchorSubjectName && !report.anchorSubjectName->trimmed().isEmpty())
        entity.insert(QStringLiteral("anchorSubjectName"), *report.anchorSubjectName);
    return entity;
}

} // namespace reportrules
