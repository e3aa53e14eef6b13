/*
 * Collects the reasoning of a streamed reply in two forms: flat text and step lines kept on the
 * message, and rounds kept in m_working by message id. appendChunk() and addStep() share a round
 * counter and a flag that a step has come in, so text after a step opens a new round. Changes to
 * rounds only mark the id in m_dirty; writeInto() must run before the message's thinkingSegments
 * show them. rounds() reads the stored segments on first use, which lets a message that already
 * has some be continued.
 */
#include "services/chat/reasoning_timeline.h"

#include <QDebug>
#include <QUrl>
#include <cmath>

namespace {

QString textOr(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

// Replaces the entry with the same "key" by itself with the source laid over
// it, or appends the source.
QJsonArray mergeByKey(QJsonArray list, const QJsonObject &source)
{
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject entry = list[i].toObject();
        if (entry.value(QStringLiteral("key")) == source.value(QStringLiteral("key"))) {
            for (auto it = source.begin(); it != source.end(); ++it)
                entry.insert(it.key(), it.value());
            list[i] = entry;
            return list;
        }
    }
    list.append(source);
    return list;
}

// The metadata taken out of the message, so editing it copies nothing.
QJsonObject takeMetadata(Message &message)
{
    // From here until the caller assigns it back, the message has no metadata; nothing that reads
    // it may run in between.
    QJsonObject metadata = message.metadata ? std::move(*message.metadata) : QJsonObject();
    message.metadata.reset();
    return metadata;
}

} // namespace

QString ReasoningTimeline::joinChunk(
    const QString &existing, const QString &chunk, bool directConcat, bool forceParagraphBreak)
{
    QString text = existing;
    appendChunkTo(text, chunk, directConcat, forceParagraphBreak);
    return text;
}

// Separates chunks by need. "one" and "two" become "one two", or "onetwo" with directConcat; no
// space is added where either side already has one. A forced break trims both sides first, so "one
// " and " two" become "one", a blank line, "two".
void ReasoningTimeline::appendChunkTo(QString &text, const QString &chunk, bool directConcat, bool forceParagraphBreak)
{
    // With nothing on one side there is nothing to separate, so even a forced break adds no blank
    // line at the start of the text.
    if (text.isEmpty() || chunk.isEmpty()) {
        text += chunk;
        return;
    }
    if (forceParagraphBreak) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        text.truncate(end);
        qsizetype start = 0;
        while (start < chunk.size() && chunk[start].isSpace())
            ++start;
        text += QStringLiteral("\n\n");
        text += QStringView(chunk).mid(start);
        return;
    }
    if (!directConcat && !text.back().isSpace() && !chunk.front().isSpace())
        text += QLatin1Char(' ');
    text += chunk;
}

void ReasoningTimeline::reset()
{
    m_working.clear();
    m_dirty.clear();
    m_roundIndexByMessage.clear();
    m_stepSinceLastChunk.clear();
}

// Drops the working rounds, including changes not yet written, so the next use reads them from the
// message again. The round counter and step flag stay, and numbering carries on.
void ReasoningTimeline::forget(const QString &messageId)
{
    m_working.remove(messageId);
    m_dirty.remove(messageId);
}

// An index sent with the event wins and resets the counter; otherwise the counter moves only for
// text that follows a step or boundary. Without indices, a reply that starts with a step puts it
// in round 0 and the text after it in round 1.
int ReasoningTimeline::resolveRoundIndex(
    const QString &messageId, const QJsonObject &event, bool isTextChunk, bool stepSinceLast)
{
    const QJsonValue explicitRound
        = event.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("roundIndex"));
    if (explicitRound.isDouble()) {
        const int round = int(std::lround(explicitRound.toDouble()));
        m_roundIndexByMessage.insert(messageId, round);
        return round;
    }
    const int current = m_roundIndexByMessage.value(messageId, 0);
    if (isTextChunk && stepSinceLast) {
        m_roundIndexByMessage.insert(messageId, current + 1);
        return current + 1;
    }
    if (!m_roundIndexByMessage.contains(messageId))
        m_roundIndexByMessage.insert(messageId, current);
    return m_roundIndexByMessage.value(messageId);
}

// The reference points into m_working, so it must not be kept across a call that may add or remove
// entries. After the first use the message's own segments are no longer read until forget() or
// reset().
QList<ReasoningTimeline::Round> &ReasoningTimeline::rounds(const Message &message)
{
    auto it = m_working.find(message.id);
    if (it != m_working.end())
        return it.value();
    QList<Round> list;
    const QJsonValue stored = message.metadata.value_or(QJsonObject()).value(QStringLiteral("thinkingSegments"));
    for (const QJsonValue &value : stored.toArray()) {
        QJsonObject object = value.toObject();
        Round round;
        const QJsonValue index = object.take(QStringLiteral("roundIndex"));
        // A segment without an index gets -1, which the counter, starting at 0, does not reach by
        // itself.
        round.roundIndex = index.isDouble() ? int(std::lround(index.toDouble())) : -1;
        round.reasoning = object.take(QStringLiteral("reasoning")).toString();
        round.steps = object.take(QStringLiteral("steps")).toArray();
        // What is left after the three take() calls are fields unknown here; they are kept so
        // writeInto() can put them back.
        round.stored = object;
        list.append(round);
    }
    return m_working.insert(message.id, list).value();
}

// A new round goes at the end, so the list is in order of first appearance, not of index. The
// reference is good until the list next grows.
ReasoningTimeline::Round &ReasoningTimeline::round(QList<Round> &rounds, int roundIndex)
{
    for (Round &round : rounds)
        if (round.roundIndex == roundIndex)
            return round;
    Round fresh;
    fresh.roundIndex = roundIndex;
    rounds.append(fresh);
    return rounds.last();
}

void ReasoningTimeline::appendChunk(
    Message &message, const QJsonObject &event, const QString &chunk, bool directConcat, bool segmentBoundary)
{
    // remove() both reads and clears the flag, so only the first chunk after a step starts a
    // round.
    const bool stepSince = m_stepSinceLastChunk.remove(message.id);
    const int roundIndex = resolveRoundIndex(message.id, event, true, stepSince || segmentBoundary);
    if (!message.reasoning)
        message.reasoning = QString();
    appendChunkTo(*message.reasoning, chunk, directConcat, segmentBoundary || stepSince);
    Round &target = round(rounds(message), roundIndex);
    // No paragraph break here: a new round starts empty, and text staying in the same round is
    // joined as ordinary chunks.
    appendChunkTo(target.reasoning, chunk, directConcat, false);
    m_dirty.insert(message.id);
}

void ReasoningTimeline::addStep(Message &message, const QJsonObject &event, const QJsonObject &step)
{
    // The flat line list keeps the tool call id too, so a result can update it.
    QJsonObject line { { QStringLiteral("message"), step.value(QStringLiteral("message")).toString() },
        { QStringLiteral("icon"), step.value(QStringLiteral("icon")).toString() } };
    if (step.contains(QStringLiteral("toolCallId")))
        line.insert(QStringLiteral("toolCallId"), step.value(QStringLiteral("toolCallId")));
    QJsonObject metadata = takeMetadata(message);
    QJsonArray lines = metadata.take(QStringLiteral("reasoningSteps")).toArray();
    lines.append(line);
    metadata.insert(QStringLiteral("reasoningSteps"), lines);
    // Has to be put back before rounds() is called below, which may need to read the stored
    // segments from it.
    message.metadata = std::move(metadata);
    m_stepSinceLastChunk.insert(message.id);

    const int roundIndex = resolveRoundIndex(message.id, event, false, false);
    // The round keeps the whole step, while the flat line holds just its text, icon and call id.
    round(rounds(message), roundIndex).steps.append(step);
    m_dirty.insert(message.id);
}

// Returns false, with the message untouched, when there is no stage or nothing to name the source
// by. True means the source was recorded, even if no step matched.
bool ReasoningTimeline::addToolProgress(Message &message, const QJsonObject &metadata)
{
    const QJsonObject data = metadata.value(QStringLiteral("data")).toObject();
    const QString stage = textOr(data.value(QStringLiteral("stage")));
    const QString url = textOr(data.value(QStringLiteral("url")));
    const QString domain = textOr(data.value(QStringLiteral("source_domain")));
    const QString target = textOr(data.value(QStringLiteral("target")));
    if (stage.isEmpty() || (url.isEmpty() && domain.isEmpty() && target.isEmpty()))
        return false;
    QString urlHost;
    if (!url.isEmpty()) {
        const QUrl parsed(url);
        // A url without a usable host is shown whole.
        urlHost = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : url;
        const qsizetype www = urlHost.indexOf(QStringLiteral("www."));
        if (www >= 0)
            urlHost.remove(www, 4);
    }
    QJsonObject source;
    // Identifies the source across stages, so each update lands on the same entry. With no url,
    // tool "crawl" and target "pricing" give "crawl:pricing"; with no tool name either,
    // "tool:pricing".
    source.insert(QStringLiteral("key"),
        !url.isEmpty() ? url
                       : textOr(data.value(QStringLiteral("tool")), QStringLiteral("tool")) + QLatin1Char(':')
                + (domain.isEmpty() ? target : domain));
    source.insert(QStringLiteral("label"),
        !domain.isEmpty()       ? domain
            : !target.isEmpty() ? target
            : !url.isEmpty()    ? urlHost
                                : QStringLiteral("source"));
    source.insert(QStringLiteral("state"), stage);
    if (!url.isEmpty())
        source.insert(QStringLiteral("url"), url);
    // Copied only when present, so an update without them does not wipe earlier values in the
    // merge.
    for (const char *key : { "title", "reason" })
        if (data.contains(QLatin1String(key)))
            source.insert(QLatin1String(key), data.value(QLatin1String(key)));

    QJsonObject meta = takeMetadata(message);
    meta.insert(QStringLiteral("toolProgressSources"),
        mergeByKey(meta.take(QStringLiteral("toolProgressSources")).toArray(), source));
    message.metadata = std::move(meta);

    const QString toolCallId
        = textOr(data.value(QStringLiteral("toolCallId")), textOr(metadata.value(QStringLiteral("toolCallId"))));
    // Without a call id the source cannot be tied to a step and appears only in the message's own
    // list.
    if (toolCallId.isEmpty())
        return true;
    for (Round &round : rounds(message)) {
        for (int i = 0; i < round.steps.size(); ++i) {
            QJsonObject step = round.steps[i].toObject();
            if (step.value(QStringLiteral("toolCallId")).toString() != toolCallId)
                continue;
            step.insert(QStringLiteral("progressSources"),
                mergeByKey(step.value(QStringLiteral("progressSources")).toArray(), source));
            round.steps[i] = step;
            m_dirty.insert(message.id);
        }
    }
    return true;
}

// Updates the step in its round and the matching flat line; a match in either is enough. Without
// one nothing is changed and false is returned.
bool ReasoningTimeline::mergeToolResult(Message &message, std::optional<qint64> durationMs,
    std::optional<QString> resultDigest, const QString &status, const QString &toolCallId)
{
    const auto apply = [&](QJsonObject step) {
        step.insert(QStringLiteral("status"), status);
        // A missing duration or digest leaves whatever the step already holds.
        if (durationMs)
            step.insert(QStringLiteral("durationMs"), *durationMs);
        if (resultDigest)
            step.insert(QStringLiteral("resultDigest"), *resultDigest);
        return step;
    };
    QList<Round> &list = rounds(message);
    // Edits go to a copy, assigned back only after a match, so a dropped result leaves the rounds
    // as they were.
    QList<Round> updated = list;
    bool matched = false;
    for (Round &round : updated)
        for (int i = 0; i < round.steps.size(); ++i)
            if (round.steps[i].toObject().value(QStringLiteral("toolCallId")).toString() == toolCallId) {
                round.steps[i] = apply(round.steps[i].toObject());
                matched = true;
            }
    const QJsonValue flat = message.metadata.value_or(QJsonObject()).value(QStringLiteral("reasoningSteps"));
    QJsonArray lines = flat.toArray();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].toObject().value(QStringLiteral("toolCallId")).toString() == toolCallId) {
            lines[i] = apply(lines[i].toObject());
            matched = true;
        }
    if (!matched) {
        qDebug().noquote() << QStringLiteral("[ChatService] tool_result: no matching step for toolCallId=") + toolCallId
                + QStringLiteral(" — dropping");
        return false;
    }
    list = updated;
    m_dirty.insert(message.id);
    // A message that has no flat list is not given an empty one.
    if (flat.isArray()) {
        QJsonObject meta = takeMetadata(message);
        meta.insert(QStringLiteral("reasoningSteps"), lines);
        message.metadata = std::move(meta);
    }
    return true;
}

void ReasoningTimeline::writeInto(Message &message)
{
    // Clears the mark and leaves early if nothing changed, which makes repeated calls cheap.
    if (!m_dirty.remove(message.id))
        return;
    const auto it = m_working.constFind(message.id);
    if (it == m_working.constEnd())
        return;
    QJsonArray segments;
    for (const Round &round : it.value()) {
        // Starts from the unknown fields and lays the current three over them. The working rounds
        // stay in memory, so later chunks go on from here and the next write replaces the whole
        // array.
        QJsonObject segment = round.stored;
        segment.insert(QStringLiteral("roundIndex"), round.roundIndex);
        segment.insert(QStringLiteral("reasoning"), round.reasoning);
        segment.insert(QStringLiteral("steps"), round.steps);
        segments.append(segment);
    }
    QJsonObject meta = takeMetadata(message);
    meta.insert(QStringLiteral("thinkingSegments"), segments);
    message.metadata = std::move(meta);
}
