#pragma once

// The least any reader of a parsed document does: visit every member and
// element and copy every text out, with no record code at all. A parse
// bench prints this walk beside its records, so a goal measured against
// the JSON parse can be judged against what walking Qt's document costs.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace benchsupport {

// Adds the length of every text under `value` to `chars` and gives it.
inline qsizetype copyEveryText(QJsonValueConstRef value, qsizetype chars = 0);

inline qsizetype copyEveryTextOf(const QJsonObject &object, qsizetype chars = 0)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        chars = copyEveryText(*it, chars);
    return chars;
}

inline qsizetype copyEveryTextOf(const QJsonArray &array, qsizetype chars = 0)
{
    for (const QJsonValueConstRef item : array)
        chars = copyEveryText(item, chars);
    return chars;
}

inline qsizetype copyEveryText(QJsonValueConstRef value, qsizetype chars)
{
    switch (value.type()) {
    case QJsonValue::String: {
        const QString text = value.toString();
        return chars + text.size();
    }
    case QJsonValue::Object:
        return copyEveryTextOf(value.toObject(), chars);
    case QJsonValue::Array:
        return copyEveryTextOf(value.toArray(), chars);
    default:
        return chars;
    }
}

} // namespace benchsupport
