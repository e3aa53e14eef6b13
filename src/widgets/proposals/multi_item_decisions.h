#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The decisions of a multi-item approval, one per item key in item order.
// Items that share a key share a decision. A numeric id is its own key in its
// text form (7 is "7"), so two items with ids 7 and 8 are never merged into
// the key of a missing id; a blank default action is no decision, so an item
// nobody decided on cannot be sent as decided.
class MultiItemDecisions
{
public:
    explicit MultiItemDecisions(const QList<QJsonObject> &items);

    static QString itemKey(const QJsonObject &item);

    QStringList keys() const;
    std::optional<QString> decision(const QString &key) const;
    void setDecision(const QString &key, const QString &word);
    void setBlanket(const QString &word);
    bool allDecided() const;

    // {"type":"multi_item_decisions","decisions":{...}} as compact JSON in key
    // order; feedback gives the rework note typed for a key.
    QByteArray toJsonText(const std::function<QString(const QString &key)> &feedback) const;

private:
    QList<std::pair<QString, std::optional<QString>>> m_decisions;
};

// How the card reads an item's payload: leniently, since it may be any value.
namespace multi_item {

// The map entries of the payload's "posts", when the payload is a map.
QList<QJsonObject> postMaps(const QJsonValue &payload);
// The sum over the items of each payload's action count: its "count", else
// the length of its "posts", else 1. A count outside 0 … 2^53 is no count:
// beyond that a double holds no exact whole number, and a cast of a larger
// one to an integer is undefined.
qint64 totalActions(const QList<QJsonObject> &items);
// The first non-empty text "csvUrl" of an item's payload map.
std::optional<QString> findCsvUrl(const QList<QJsonObject> &items);
// Whether some item's payload is a map with a non-empty "posts" list.
bool anyPosts(const QList<QJsonObject> &items);
// The payload as JSON indented by two spaces.
QString prettyPayload(const QJsonValue &payload);

} // namespace multi_item
