/*
 * Small readers for planning records that differ in strictness: the list reader rejects a wrong
 * type, while the date and number readers answer with none.
 */
#include "models/goals/planning_readers.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <cmath>

QStringList planning::checkedTextList(const QJsonObject &json, const QString &key)
{
    QStringList out;
    if (const std::optional<QJsonArray> array = json::optArray(json, key)) {
        out.reserve(array->size());
        for (const QJsonValue &item : *array)
            out << json::textForm(item);
    }
    return out;
}

std::optional<QDateTime> planning::lenientDate(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(value.toString());
}

std::optional<qint64> planning::decimalInteger(const QString &text)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<qint64> planning::truncatedWhole(double value)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    // The finite test is needed for NaN, since every ordered comparison with NaN is false and the
    // range test would let it through. Within range, 7.9 gives 7 and -7.9 gives -7.
    if (!std::isfinite(value) || std::fabs(value) > kExact)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value));
}
