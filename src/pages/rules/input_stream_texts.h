#pragma once

#include "models/goals/input_stream_row.h"

#include <QList>
#include <QPair>
#include <QString>

// How a watched source is named and described on the input streams page:
// pure functions of one row.
namespace streamtexts {

QString providerLabel(InputStreamProvider provider);
QString kindLabel(InputStreamKind kind);
QString statusLabel(InputStreamRowStatus status);
// "Twitter — @handle"; the row's name, or the provider alone, without one.
QString focalHeading(const InputStreamRow &row);
// The source as the user knows it: "@handle", "r/community".
QString formatSource(const InputStreamRow &row);
// "Checking every 2 hours", "Push, real-time", "When you upload" …
QString cadenceLine(const InputStreamRow &row);
// The five cadences a polled source offers, in minutes, with their labels.
const QList<QPair<int, QString>> &cadenceOptions();
QString cadenceLabel(qint64 minutes);
// The detail grid's rows, label and value, in order.
QList<QPair<QString, QString>> detailRows(const InputStreamRow &row);

} // namespace streamtexts
