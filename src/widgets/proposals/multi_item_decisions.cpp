#include "widgets/proposals/multi_item_decisions.h"

#include "utils/ordered_json_writer.h"

#include <nlohmann/json.hpp>

MultiItemDecisions::MultiItemDecisions(const QList<QJsonObject> &items)
{
    for (const QJsonObject &item : items) {
        const QString key = itemKey(item);
        if (keys().contains(key))
            continue;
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
    if (id.isString())
        return id.toString();
    if (id.isDouble())
        return QString::fromStdString(ordered_json::fromQt(id).dump());
    return {};
}

QStringList MultiItemDecisions::keys() const
{
    QStringList out;
    for (const auto &[key, word] : m_decisions)
        out << key;
    return out;
}

std::optional<QString> MultiItemDecisions::decision(const QString &key) const
{
    for (const auto &[k, word] : m_decisions)
        if (k == key)
            return word;
    return std::nullopt;
}

void MultiItemDecisions::setDecision(const QString &key, const QString &word)
{
    for (auto &[k, current] : m_decisions)
        if (k == key)
            current = word;
}

void MultiItemDecisions::setBlanket(const QString &word)
{
    for (auto &[k, current] : m_decisions)
        current = word;
}

bool MultiItemDecisions::allDecided() const
{
    for (const auto &[k, word] : m_decisions)
        if (!word)
            return false;
    return true;
}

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
