#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Reading rules the goal, strategy and decision records share where the
// record field table has no rule of the same meaning.
namespace planning {

// A list of texts that must be an array or null (another type throws
// JsonShapeError); every element in its text form.
QStringList checkedTextList(const QJsonObject &json, const QString &key);

// A lenient date: a non-empty ISO-8601 text gives its moment, every other
// value (a number, an empty or unparseable text) gives none.
std::optional<QDateTime> lenientDate(const QJsonObject &json, const QString &key);

// A decimal integer text ("8", "-3"); none for anything else.
std::optional<qint64> decimalInteger(const QString &text);

// A finite number truncated toward zero, or none when it lies outside the
// 53-bit range a double holds exactly, so a huge value never wraps.
std::optional<qint64> truncatedWhole(double value);

} // namespace planning
