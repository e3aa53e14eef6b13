// The read-only views of a message's metadata: reasoning rounds, tool steps,
// thinking time, prompts, documents and multi-item interrupts. Every view is
// pure and total: whatever the service put in the metadata, a view answers
// (empty, none or false) instead of throwing, because the bubbles call them
// while painting.
#include "models/message.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

QJsonValue meta(const Message &message, const char *key)
{
    if (!message.metadata)
        return {};
    return message.metadata->value(QLatin1String(key));
}

QJsonArray nonEmptyList(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

QList<QJsonObject> objectItems(const QJsonValue &value)
{
    QList<QJsonObject> items;
    for (const QJsonValue &item : nonEmptyList(value)) {
        if (item.isObject())
            items.append(item.toObject());
    }
    return items;
}

std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

bool hasNonBlank(const QString &text)
{
    return !text.trimmed().isEmpty();
}

// A JSON number rounded to the nearest whole number, halves away from zero;
// none for anything else, including numbers no qint64 can hold.
std::optional<qint64> roundedNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 whole = value.toInteger(0);
    if (whole == value.toInteger(1))
        return whole;
    const double rounded = std::round(value.toDouble());
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

} // namespace

ThinkingStep ThinkingStep::fromJson(const QJsonObject &json)
{
    ThinkingStep step;
    step.message = textOf(json.value(QStringLiteral("message"))).value_or(QString());
    step.toolName = textOf(json.value(QStringLiteral("toolName")));
    step.icon = textOf(json.value(QStringLiteral("icon")));
    step.toolCallId = textOf(json.value(QStringLiteral("toolCallId")));
    step.argsDigest = textOf(json.value(QStringLiteral("argsDigest")));
    step.resultDigest = textOf(json.value(QStringLiteral("resultDigest")));
    step.durationMs = roundedNumber(json.value(QStringLiteral("durationMs")));
    step.status = textOf(json.value(QStringLiteral("status")));
    step.progressSources = objectItems(json.value(QStringLiteral("progressSources")));
    return step;
}

QList<QJsonObject> Message::reasoningSteps() const
{
    QList<QJsonObject> steps;
    for (const QJsonObject &segment : objectItems(meta(*this, "thinkingSegments"))) {
        for (const QJsonObject &step : objectItems(segment.value(QStringLiteral("steps")))) {
            if (step.value(QStringLiteral("message")).isString())
                steps.append(step);
        }
    }
    if (!steps.isEmpty())
        return steps;

    const QList<QJsonObject> older = objectItems(meta(*this, "reasoningSteps"));
    if (!older.isEmpty())
        return older;

    for (const QJsonObject &call : objectItems(meta(*this, "toolCalls"))) {
        const QString tool = textOf(call.value(QStringLiteral("tool"))).value_or(QString());
        steps.append(QJsonObject {
            { QStringLiteral("message"), _humanizeToolName(tool) },
            { QStringLiteral("icon"), _iconForTool(tool) },
        });
    }
    return steps;
}

QList<ThinkingRound> Message::thinkingRounds() const
{
    QList<ThinkingRound> rounds;
    for (const QJsonObject &segment : objectItems(meta(*this, "thinkingSegments"))) {
        ThinkingRound round;
        round.roundIndex = roundedNumber(segment.value(QStringLiteral("roundIndex"))).value_or(rounds.size());
        const std::optional<QString> reasoning = textOf(segment.value(QStringLiteral("reasoning")));
        if (reasoning && hasNonBlank(*reasoning))
            round.reasoning = reasoning;
        for (const QJsonObject &step : objectItems(segment.value(QStringLiteral("steps")))) {
            if (step.value(QStringLiteral("message")).isString())
                round.steps.append(ThinkingStep::fromJson(step));
        }
        rounds.append(std::move(round));
    }
    if (!rounds.isEmpty()) {
        // Stable, so rounds that share an index keep the order they came in.
        std::stable_sort(rounds.begin(), rounds.end(),
            [](const ThinkingRound &a, const ThinkingRound &b) { return a.roundIndex < b.roundIndex; });
        return rounds;
    }

    // Messages written before rounds existed: one round from the flat fields.
    ThinkingRound round;
    for (const QJsonObject &older : reasoningSteps()) {
        ThinkingStep step;
        step.message = textOf(older.value(QStringLiteral("message"))).value_or(QString());
        step.toolName = textOf(older.value(QStringLiteral("toolName")));
        step.icon = textOf(older.value(QStringLiteral("icon")));
        round.steps.append(std::move(step));
    }
    if (reasoning && hasNonBlank(*reasoning))
        round.reasoning = reasoning;
    if (!round.reasoning && round.steps.isEmpty())
        return {};
    return { round };
}

std::optional<qint64> Message::thinkingDuration() const
{
    return roundedNumber(meta(*this, "thinkingDuration"));
}

std::optional<QString> Message::thinkingDurationLabel() const
{
    const std::optional<qint64> duration = thinkingDuration();
    if (!duration)
        return std::nullopt;
    const qint64 seconds = std::llround(static_cast<double>(*duration) / 1000.0);
    if (seconds < 60)
        return QStringLiteral("Thought for %1s").arg(seconds);
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    if (rest == 0)
        return QStringLiteral("Thought for %1m").arg(minutes);
    return QStringLiteral("Thought for %1m %2s").arg(minutes).arg(rest);
}

QList<QJsonObject> Message::toolProgressSources() const
{
    return objectItems(meta(*this, "toolProgressSources"));
}

QStringList Message::suggestedPrompts() const
{
    QStringList prompts;
    for (const QJsonValue &item : nonEmptyList(meta(*this, "suggestedPrompts"))) {
        if (item.isString() && hasNonBlank(item.toString()))
            prompts.append(item.toString());
    }
    return prompts;
}

QList<BoundArtifact> Message::artifacts() const
{
    QList<BoundArtifact> result;
    for (const QJsonObject &item : objectItems(meta(*this, "artifacts"))) {
        try {
            result.append(BoundArtifact::fromJson(item));
        } catch (const JsonShapeError &) {
            // A malformed document entry is left out rather than taking the
            // whole bubble down while it paints.
        }
    }
    return result;
}

bool Message::isProgress() const
{
    return messageType == QLatin1String("progress") || meta(*this, "type") == QJsonValue(QStringLiteral("progress"));
}

bool Message::isPendingInterrupt() const
{
    if (messageType != QLatin1String("interrupt"))
        return false;
    const QJsonValue status = meta(*this, "interruptStatus");
    return status.isUndefined() || status.isNull() || status == QJsonValue(QStringLiteral("PENDING"));
}

bool Message::isMultiItemInterrupt() const
{
    return messageType == QLatin1String("interrupt") && !multiItemHitlItems().isEmpty();
}

QList<QJsonObject> Message::multiItemHitlItems() const
{
    return objectItems(meta(*this, "items"));
}

std::optional<QJsonObject> Message::multiItemMandateContext() const
{
    const QJsonValue context = meta(*this, "mandateContext");
    if (context.isObject())
        return context.toObject();
    return std::nullopt;
}

std::optional<QString> Message::multiItemHeader() const
{
    return textOf(meta(*this, "header"));
}

QString Message::_humanizeToolName(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QStringList pieces = name.split(QLatin1Char('_'));
    QString first = pieces.front();
    if (!first.isEmpty())
        first[0] = first[0].toUpper();
    const QString rest = pieces.mid(1).join(QLatin1Char(' '));
    return rest.isEmpty() ? first : first + QLatin1Char(' ') + rest;
}

QString Message::_iconForTool(const QString &name)
{
    struct Rule
    {
        const char *words[2];
        const char *icon;
    };
    static const Rule rules[] = {
        { { "search", nullptr }, "search" },
        { { "news", nullptr }, "news" },
        { { "social", "twitter" }, "social" },
        { { "calendar", "event" }, "calendar" },
        { { "contact", nullptr }, "contact" },
        { { "task", nullptr }, "task" },
        { { "post", "broadcast" }, "post" },
        { { "analytic", "stat" }, "analytics" },
    };
    const QString lower = name.toLower();
    for (const Rule &rule : rules) {
        for (const char *word : rule.words) {
            if (word && lower.contains(QLatin1String(word)))
                return QString::fromLatin1(rule.icon);
        }
    }
    return QStringLiteral("settings");
}
