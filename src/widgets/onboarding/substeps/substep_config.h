#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// How the substep cards read their configuration map. The server sends the
// documented types; a value of another type reads as absent, so one odd key
// never takes a card down.
namespace substepconfig {

std::optional<QString> text(const QJsonObject &config, const QString &key);
// The text, or none when it is absent or empty.
std::optional<QString> nonEmptyText(const QJsonObject &config, const QString &key);
// The text entries of a list, in order; none when the key holds no list.
std::optional<QStringList> texts(const QJsonObject &config, const QString &key);
// A number taken as an integer (30.0 is 30, 2.9 is 2).
std::optional<int> integer(const QJsonObject &config, const QString &key);
// "question", else empty, and "rationale" unless empty.
QString question(const QJsonObject &config);
std::optional<QString> rationale(const QJsonObject &config);

} // namespace substepconfig
