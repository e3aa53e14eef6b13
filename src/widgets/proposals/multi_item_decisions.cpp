/*
 * Holds one decision word per item key and writes the decided ones out as JSON. The constructor
 * fixes the set of keys and their order; later calls only change the words, and an entry without a
 * word is still undecided. The multi_item functions are independent of that state and read counts,
 * posts and links from the items' payloads, treating missing or wrongly typed parts as empty.
 */
#include "widgets/proposals/multi_item_decisions.h"

#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

MultiItemDecisions::MultiItemDecisions(const QList<QJsonObject> &items)
{
    for (const QJsonObject &item : items) {
        const QString key = itemKey(item);
        // The first item with a key wins, including its default. Items without a usable id share
        // the empty key and so end up as one entry.
        if (keys().contains(key))
            continue;
        // Only a string that is not blank counts as a default, and it is kept untrimmed; anything
        // else leaves the item undecided.
        const QJsonValue word = item.value(QStringLiteral("defaultAction"));
        std::optional<QString> initial;
        if (word.isString() && !word.toString().trimmed().isEmpty())
            initial = word.toString();
        m_decisions.append({ key, initial });
    }
}

QString MultiItemDecisions::itemKey(const QJsonObject &item)
{
    const QJsonValue id = item.value(QStringLiteral("id"));
    if (id.isString() || id.isDouble() || id.isBool())
        return json::textForm(id);
    return {};
}

QStringList MultiItemDecisions::keys() const
{
    QStringList out;
    for (const auto &[key, word] : m_decisions)
        out << key;
    return out;
}

// An unknown key and an undecided item both give nullopt.
std::optional<QString> MultiItemDecisions::decision(const QString &key) const
{
    for (const auto &[k, word] : m_decisions)
        if (k == key)
            return word;
    return std::nullopt;
}

// An unknown key changes nothing; no entry is added for it.
void MultiItemDecisions::setDecision(const QString &key, const QString &word)
{
    for (auto &[k, current] : m_decisions)
        if (k == key)
            current = word;
}

// Overwrites words that were already chosen as well as undecided entries.
void MultiItemDecisions::setBlanket(const QString &word)
{
    for (auto &[k, current] : m_decisions)
        current = word;
}

// With no items there is nothing undecided, so the result is true.
bool MultiItemDecisions::allDecided() const
{
    for (const auto &[k, word] : m_decisions)
        if (!word)
            return false;
    return true;
}

// Undecided items are left out. The feedback callback may be empty and is asked only for "rework":
// key "7" with the note " shorter " gets the decision "rework" and the feedback "shorter", while a
// blank note adds no feedback member.
QByteArray MultiItemDecisions::toJsonText(const std::function<QString(const QString &)> &feedback) const
{
    OrderedJson decisions = OrderedJson::object();
    for (const auto &[key, word] : m_decisions) {
        if (!word)
            continue;
        OrderedJson entry = OrderedJson::object();
        entry["decision"] = ordered_json::text(*word);
        if (*word == QLatin1String("rework")) {
            const QString note = feedback ? feedback(key).trimmed() : QString();
            if (!note.isEmpty())
                entry["feedback"] = ordered_json::text(note);
        }
        decisions[key.toStdString()] = std::move(entry);
    }
    OrderedJson out = OrderedJson::object();
    out["type"] = "multi_item_decisions";
    out["decisions"] = std::move(decisions);
    return ordered_json::writeOrderedJson(out);
}

namespace multi_item {

QList<QJsonObject> postMaps(const QJsonValue &payload)
{
    QList<QJsonObject> out;
    for (const QJsonValue &post : payload.toObject().value(QStringLiteral("posts")).toArray())
        if (post.isObject())
            out << post.toObject();
    return out;
}

qint64 totalActions(const QList<QJsonObject> &items)
{
    // Up to this limit a double holds whole numbers exactly, and the cast to qint64 stays in
    // range.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    qint64 total = 0;
    for (const QJsonObject &item : items) {
        const QJsonValue payload = item.value(QStringLiteral("payload"));
        const QJsonObject map = payload.toObject();
        const QJsonValue count = map.value(QStringLiteral("count"));
        const QJsonValue posts = map.value(QStringLiteral("posts"));
        // A usable count takes precedence over the posts, and an item with neither counts as one
        // action. A count of 2.9 gives 2; a count of -1 beside three posts is passed over and
        // gives 3.
        qint64 actions = 1;
        if (payload.isObject() && count.isDouble() && count.toDouble() >= 0 && count.toDouble() <= kExactLimit)
            actions = static_cast<qint64>(std::trunc(count.toDouble()));
        else if (payload.isObject() && posts.isArray())
            actions = posts.toArray().size();
        // Saturates rather than wrapping when many huge counts add up.
        total = actions > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max()
                                                                     : total + actions;
    }
    return total;
}

// The first non-empty link in item order is returned; later ones are not looked at.
std::optional<QString> findCsvUrl(const QList<QJsonObject> &items)
{
    for (const QJsonObject &item : items) {
        const QJsonValue url = item.value(QStringLiteral("payload")).toObject().value(QStringLiteral("csvUrl"));
        if (url.isString() && !url.toString().isEmpty())
            return url.toString();
    }
    return std::nullopt;
}

bool anyPosts(const QList<QJsonObject> &items)
{
    for (const QJsonObject &item : items)
        if (!item.value(QStringLiteral("payload")).toObject().value(QStringLiteral("posts")).toArray().isEmpty())
            return true;
    return false;
}

QString prettyPayload(const QJsonValue &payload)
{
    return QString::fromStdString(ordered_json::fromQt(payload).dump(2));
}

} // namespace multi_item
