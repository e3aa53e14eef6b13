/*
 * Turns thinking rounds and their steps into the text and row list of a reasoning display, with no
 * state kept between calls. While a turn runs, liveCapsuleText picks one line from the newest
 * round; afterwards composeSettledLine sums up the whole turn. buildTimelineEntries flattens the
 * rounds into ordered, keyed rows. The batch labels share one wording test and one duration
 * format, so a batch reads alike wherever it is shown.
 */
#include "theme/ui/reasoning/reasoning_display.h"

#include <QHash>
#include <cmath>

namespace reasoning_display {

QString firstLine(const QString &text)
{
    // Trimming first keeps leading blank lines from giving an empty result; the second trim drops
    // what is left before the break, such as a carriage return.
    const QString trimmed = text.trimmed();
    const qsizetype br = trimmed.indexOf(QLatin1Char('\n'));
    return br < 0 ? trimmed : trimmed.left(br).trimmed();
}

// Picks the unit by size: 850 gives "850ms", 1250 gives "1.3s", 125400 gives "2m 5s". Negative
// input counts as 0.
QString formatDurationMs(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    if (ms < 1000)
        return QString::number(ms) + QStringLiteral("ms");
    const double seconds = double(ms) / 1000.0;
    if (seconds < 60) {
        // Halves round away from zero: 10500 ms is "11s".
        if (seconds < 10)
            return QString::number(std::round(double(ms) / 100.0) / 10.0, 'f', 1) + QStringLiteral("s");
        return QString::number(qint64(std::round(seconds))) + QStringLiteral("s");
    }
    // Rounding to whole seconds before the split keeps the rest below 60: 119600 ms becomes 120 s
    // and so "2m", not "1m 60s".
    const qint64 whole = qint64(std::round(seconds));
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    if (rest == 0)
        return QString::number(minutes) + QStringLiteral("m");
    return QStringLiteral("%1m %2s").arg(minutes).arg(rest);
}

// A step without a status counts as running. Every status other than "executing" counts as done,
// whatever its outcome.
bool isInFlight(const ThinkingStep &step)
{
    return !step.status || *step.status == QLatin1String("executing");
}

// A duration of 0 still counts here, since only its presence is tested, while empty digest strings
// do not.
bool hasDigest(const ThinkingStep &step)
{
    return (step.argsDigest && !step.argsDigest->isEmpty()) || (step.resultDigest && !step.resultDigest->isEmpty())
        || step.durationMs.has_value() || !step.progressSources.isEmpty();
}

// One matching step is enough to word the whole batch as a search. The match is a lower-case
// substring test on the tool name, or on the message when no tool name is set.
bool batchIsSourceSearch(const QList<ThinkingStep> &steps)
{
    static const QLatin1String words[]
        = { QLatin1String("search"), QLatin1String("news"), QLatin1String("fetch"), QLatin1String("read") };
    for (const ThinkingStep &step : steps) {
        const QString name = step.toolName.value_or(step.message).toLower();
        for (const auto &w : words) {
            if (name.contains(w))
                return true;
        }
    }
    return false;
}

namespace {
QString noun(bool search, qsizetype n)
{
    if (search)
        return n == 1 ? QStringLiteral("source") : QStringLiteral("sources");
    return n == 1 ? QStringLiteral("task") : QStringLiteral("tasks");
}

QString counted(qsizetype n, const QString &singular, const QString &plural)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? singular : plural);
}
} // namespace

// Three steps with two finished give "Working on 3 tasks · 2/3", or "Checking 3 sources · 2/3" for
// a search.
QString liveBatchLabel(const QList<ThinkingStep> &steps)
{
    const bool search = batchIsSourceSearch(steps);
    const qsizetype n = steps.size();
    qsizetype done = 0;
    for (const ThinkingStep &s : steps)
        done += isInFlight(s) ? 0 : 1;
    return QStringLiteral("%1 %2 %3 · %4/%5")
        .arg(search ? QStringLiteral("Checking") : QStringLiteral("Working on"))
        .arg(n)
        .arg(noun(search, n))
        .arg(done)
        .arg(n);
}

QString settledBatchLabel(const QList<ThinkingStep> &steps)
{
    const bool search = batchIsSourceSearch(steps);
    // Durations are added up, not measured as elapsed time, and a missing one adds 0. A total of 0
    // leaves the time off the label.
    qint64 total = 0;
    for (const ThinkingStep &s : steps)
        total += s.durationMs.value_or(0);
    QString label = QStringLiteral("%1 %2 %3")
                        .arg(search ? QStringLiteral("Searched") : QStringLiteral("Ran"))
                        .arg(steps.size())
                        .arg(noun(search, steps.size()));
    if (total >= 1)
        label += QStringLiteral(" · ") + formatDurationMs(total);
    return label;
}

QString liveCapsuleText(const QList<ThinkingRound> &rounds, const std::optional<QString> &statusMessage)
{
    const bool hasStatus = statusMessage && !statusMessage->isEmpty();
    QString fallback = hasStatus ? *statusMessage : QStringLiteral("Thinking");
    if (rounds.isEmpty())
        return fallback;
    // Only the newest round matters. Its steps win over its reasoning, and the fallback is reached
    // only when it has neither.
    const ThinkingRound &last = rounds.last();
    if (last.steps.size() == 1)
        return last.steps.first().message;
    if (last.steps.size() >= 2) {
        const bool anyInFlight = std::any_of(last.steps.cbegin(), last.steps.cend(), isInFlight);
        return anyInFlight ? liveBatchLabel(last.steps) : settledBatchLabel(last.steps);
    }
    if (last.reasoning && !last.reasoning->trimmed().isEmpty())
        return firstLine(*last.reasoning);
    return fallback;
}

// Joins just the parts that exist, for example "12s · 3 steps · 2 sources".
QString composeSettledLine(
    const QList<ThinkingRound> &rounds, int sourceCount, const std::optional<QString> &durationLabel)
{
    QStringList parts;
    if (durationLabel)
        parts.append(*durationLabel);
    qsizetype steps = 0;
    for (const ThinkingRound &r : rounds)
        steps += r.steps.size();
    if (steps > 0)
        parts.append(counted(steps, QStringLiteral("step"), QStringLiteral("steps")));
    if (sourceCount > 0)
        parts.append(counted(sourceCount, QStringLiteral("source"), QStringLiteral("sources")));
    return parts.isEmpty() ? QStringLiteral("Thought for a moment") : parts.join(QStringLiteral(" · "));
}

// Uses the same tests as buildTimelineEntries, so it is true exactly when that would return rows;
// change both together.
bool hasRows(const QList<ThinkingRound> &rounds)
{
    for (const ThinkingRound &r : rounds) {
        if ((r.reasoning && !r.reasoning->trimmed().isEmpty()) || !r.steps.isEmpty())
            return true;
    }
    return false;
}

QString stepKey(const ThinkingStep &step)
{
    return step.toolCallId.value_or(step.message);
}

// Keeps order and length, and numbers repeats from the second on: a, a, b becomes a, a#2, b.
QStringList uniqueKeys(const QStringList &keys)
{
    QHash<QString, int> seen;
    QStringList result;
    result.reserve(keys.size());
    for (const QString &key : keys) {
        const int n = ++seen[key];
        result.append(n == 1 ? key : key + QStringLiteral("#") + QString::number(n));
    }
    return result;
}

QList<Entry> buildTimelineEntries(const QList<ThinkingRound> &rounds)
{
    QList<Entry> entries;
    const QString prefix = QStringLiteral("round_");
    for (const ThinkingRound &round : rounds) {
        const QString roundKey = prefix + QString::number(round.roundIndex);
        const QString reasoning = round.reasoning.value_or(QString()).trimmed();
        if (!reasoning.isEmpty())
            entries.append(
                { EntryKind::Reasoning, round.roundIndex, reasoning, {}, roundKey + QStringLiteral("_reasoning") });
        if (round.steps.isEmpty())
            continue;
        // Steps are grouped only when there are several rounds; a lone round lists each step by
        // itself. A second round arriving therefore turns an earlier multi-step round into one
        // batch row with a different key.
        if (rounds.size() >= 2 && round.steps.size() >= 2) {
            entries.append(
                { EntryKind::Batch, round.roundIndex, {}, round.steps, roundKey + QStringLiteral("_batch") });
            continue;
        }
        for (const ThinkingStep &step : round.steps)
            entries.append({ EntryKind::SoloStep, round.roundIndex, {}, { step },
                roundKey + QStringLiteral("_step_") + stepKey(step) });
    }
    QStringList keys;
    for (const Entry &e : entries)
        keys.append(e.key);
    // Steps sharing a call id or message, or rounds sharing an index, can yield equal keys. The
    // result lines up with entries by position.
    keys = uniqueKeys(keys);
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i].key = keys[i];
    return entries;
}

} // namespace reasoning_display
