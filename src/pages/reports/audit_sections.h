#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// The finished audit's analysis as readable sections: the overview of the
// whole audit, and the five folded sections of one audited account holder.
// A part of another shape than expected shows nothing, never an error.
namespace auditsections {

QWidget *overview(const QJsonObject &analysis);
// Empty (no child sections) when the analysis has nothing for the user.
QWidget *perUser(const QJsonObject &analysis, const QString &userId);

} // namespace auditsections
