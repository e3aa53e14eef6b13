#pragma once

#include "models/digest.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The wording and figures of the digest pages, kept apart from the widgets.
namespace digestrules {

// "Early Morning Brief" … "Evening Brief"; every other type, "MORNING" too,
// is a "Daily Brief".
QString briefTitle(const QString &digestType);
// Set and not empty.
bool hasAudio(const Digest &digest);
// Whole minutes (not wrapped at an hour), ":" and two-digit seconds.
QString formatDuration(qint64 milliseconds);
// The player's share: position over duration, 0 below 1 ms of duration.
double sliderValue(qint64 positionMs, std::optional<qint64> durationMs);
// Where a slider share seeks to, to the nearest millisecond.
qint64 seekTarget(double share, std::optional<qint64> durationMs);
// What the assistant is told of an open digest.
QJsonObject serialize(const Digest &digest);
// The digest again from its JSON form, with its new audio link.
Digest withAudio(const Digest &digest, const QString &audioUrl);

struct DayGroup
{
    QString label;
    QList<Digest> digests;
};
// By the day label, in order of each label's first digest.
QList<DayGroup> groupByDay(const QList<Digest> &digests, const QDate &today);

} // namespace digestrules
