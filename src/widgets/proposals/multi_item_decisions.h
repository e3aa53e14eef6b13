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
