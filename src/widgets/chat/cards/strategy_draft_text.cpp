/*
 * Derives the texts and lists of the strategy cards from their payloads, with functions that keep
 * nothing between calls. Accounts and topics are read from JSON identifiers through coerceList(),
 * which evens out lists, single strings and missing keys. Minutes are turned into phrases or into
 * one of the fixed cadence options. bullets() joins actions and routines in one numbered list,
 * with summary() giving the action titles.
 */
#include "widgets/chat/cards/strategy_draft_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace strategy_text {

namespace {

// Treats a blank reason like a missing one, so the callers' loops go on to the next entry and
// don't stop at an empty text.
std::optional<QString> firstReasoning(const std::optional<QString> &reasoning)
{
    if (!reasoning)
        return std::nullopt;
    const QString trimmed = reasoning->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// The first n UTF-16 units, one fewer when that would split a surrogate pair.
QString leftWhole(const QString &text, qsizetype n)
{
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace

// Entries that aren't strings are skipped, not converted: [" a ", 3, ""] gives just "a". Any other
// kind of value, including the undefined one of a missing key, gives an empty list, so callers
// needn't check for the key.
QStringList coerceList(const QJsonValue &value)
{
    QStringList result;
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (!item.isString())
                continue;
            const QString trimmed = item.toString().trimmed();
            if (!trimmed.isEmpty())
                result.append(trimmed);
        }
    } else if (value.isString()) {
        const QString trimmed = value.toString().trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

QList<Account> allAccounts(const StrategyDraftPayloadV1 &payload)
{
    static const QStringList kPlatforms { QStringLiteral("twitter"), QStringLiteral("linkedin"),
        QStringLiteral("youtube"), QStringLiteral("website") };
    QList<Account> result;
    for (const ProposedSubjectManifest &subject : payload.subjects) {
        if (!subject.identifiers)
            continue;
        // Only these keys are read; identifiers under another platform name don't become accounts.
        for (const QString &platform : kPlatforms) {
            for (const QString &handle : coerceList(subject.identifiers->value(platform)))
                result.append({ handle, platform });
        }
    }
    return result;
}

QStringList allTopics(const StrategyDraftPayloadV1 &payload)
{
    QStringList result;
    QSet<QString> seen;
    // The set answers whether a topic was seen, the list keeps the order of first appearance. The
    // comparison is exact, so "AI" and "ai" both stay.
    const auto add = [&](const QString &topic) {
        if (!seen.contains(topic)) {
            seen.insert(topic);
            result.append(topic);
        }
    };
    for (const ProposedSubjectManifest &subject : payload.subjects) {
        if (!subject.identifiers)
            continue;
        for (const QString &keyword : coerceList(subject.identifiers->value(QStringLiteral("keywords"))))
            add(keyword);
    }
    for (const ProposedDecisionManifest &decision : payload.decisions) {
        if (!decision.boundTo)
            continue;
        for (const QString &binding : *decision.boundTo) {
            // Splits at the first colon only, so "keyword:c++: tips" gives the topic "c++: tips".
            // Bindings without a colon or with another prefix are passed over.
            const qsizetype colon = binding.indexOf(QLatin1Char(':'));
            if (colon < 0 || binding.left(colon) != QLatin1String("keyword"))
                continue;
            const QString rest = binding.mid(colon + 1).trimmed();
            if (!rest.isEmpty())
                add(rest);
        }
    }
    return result;
}

std::optional<QString> accountsReasoning(const StrategyDraftPayloadV1 &payload)
{
    for (const ProposedSubjectManifest &subject : payload.subjects) {
        if (std::optional<QString> text = firstReasoning(subject.reasoning))
            return text;
    }
    return std::nullopt;
}

std::optional<QString> topicsReasoning(const StrategyDraftPayloadV1 &payload)
{
    for (const ProposedDecisionManifest &decision : payload.decisions) {
        if (std::optional<QString> text = firstReasoning(decision.reasoning))
            return text;
    }
    return std::nullopt;
}

qint64 minCadenceMinutes(const StrategyDraftPayloadV1 &payload)
{
    // A start value above realistic cadences that also stands for "nothing found". Cadences of 0,
    // 60 and 15 give 15: the 0 is ignored, 60 replaces the start value, 15 replaces 60.
    constexpr qint64 kNone = qint64(1) << 30;
    qint64 current = kNone;
    for (const ProposedDecisionManifest &decision : payload.decisions) {
        const qint64 minutes = decision.cadence.clampedMinutes;
        if (minutes > 0 && minutes < current)
            current = minutes;
    }
    return current == kNone ? 0 : current;
}

// Each limit belongs to the shorter phrase: 60 is "every hour", 61 already "every few hours". Zero
// would read as near real-time, so a caller has to sort out "no cadence" first.
QString frequencyPhrase(qint64 minutes)
{
    if (minutes <= 5)
        return QStringLiteral("in near real-time");
    if (minutes <= 60)
        return QStringLiteral("every hour");
    if (minutes <= 240)
        return QStringLiteral("every few hours");
    if (minutes <= 1440)
        return QStringLiteral("every day");
    if (minutes <= 10080)
        return QStringLiteral("every week");
    return QStringLiteral("occasionally");
}

QString objectPhrase(bool hasAccounts, bool hasTopics)
{
    if (hasAccounts && hasTopics)
        return QStringLiteral("these accounts and topics");
    if (hasAccounts)
        return QStringLiteral("these accounts");
    if (hasTopics)
        return QStringLiteral("these topics");
    return QStringLiteral("these for you");
}

// The separators are tried in this order, whichever comes first in the text. "Draft replies, then
// post. Done" is cut at the full stop at position 24, although the comma comes earlier. A comma
// counts only from position 36, so a short opening phrase doesn't become the title. The lower
// limit of 1 prevents an empty title.
QString summary(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    qsizetype i = t.indexOf(QLatin1String(". "));
    if (i >= 1 && i <= 90)
        return t.left(i).trimmed();
    i = t.indexOf(QStringLiteral(" — "));
    if (i >= 1 && i <= 90)
        return t.left(i).trimmed();
    i = t.indexOf(QLatin1String(", "));
    if (i >= 36 && i <= 90)
        return t.left(i).trimmed();
    if (t.size() <= 90)
        return t;
    // Reached only above 90 units; 87 plus the ellipsis makes at most 88.
    return leftWhole(t, 87).trimmed() + QStringLiteral("…");
}

QString displayHandle(const QString &platform, const QString &handle)
{
    if (platform == QLatin1String("twitter") || platform == QLatin1String("linkedin"))
        return QLatin1Char('@') + handle;
    return handle;
}

// The index runs on from actions to routines: two actions and one routine get 0, 1 and 2. The
// ratification card remembers open rows by these numbers, so a change in the order would open
// different rows.
QList<Bullet> bullets(const StrategyDraftPayloadV1 &payload)
{
    QList<Bullet> result;
    int index = 0;
    for (const ProposedDecisionManifest &decision : payload.decisions) {
        for (const ProposedActionManifest &action : decision.actions) {
            Bullet bullet;
            bullet.index = index++;
            bullet.title = summary(action.prose);
            bullet.body = action.prose.trimmed();
            // Differs only if summary() shortened the text; otherwise opening the row would show
            // nothing new.
            bullet.expandable = bullet.body != bullet.title;
            result.append(bullet);
        }
    }
    for (const SpawnedRoutineManifest &routine : payload.routines) {
        Bullet bullet;
        bullet.index = index++;
        bullet.title = routine.routineType;
        const QString description = routine.description.trimmed();
        bullet.body = description.isEmpty() ? routine.routineType : routine.description;
        const QString cadence = routine.cadence.trimmed();
        if (!cadence.isEmpty())
            bullet.cadenceLabel = cadence;
        // A routine opens only for a description that says more than its type, which is already
        // the title.
        bullet.expandable = !description.isEmpty() && description != routine.routineType;
        result.append(bullet);
    }
    return result;
}

// Rounds up to the next option: 16 becomes 60, 61 becomes 360, and everything above 360 becomes
// 1440, as does a missing value. Zero and negative values end at 15.
int snapCadence(std::optional<qint64> minutes)
{
    if (!minutes)
        return 1440;
    if (*minutes <= 15)
        return 15;
    if (*minutes <= 60)
        return 60;
    if (*minutes <= 360)
        return 360;
    return 1440;
}

QString cadenceLabel(int minutes)
{
    switch (minutes) {
    case 15:
        return QStringLiteral("Every 15 minutes");
    case 60:
        return QStringLiteral("Hourly");
    case 360:
        return QStringLiteral("A few times a day");
    default:
        return QStringLiteral("Once a day");
    }
}

} // namespace strategy_text
