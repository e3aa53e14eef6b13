#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>

// The words entity link cards show for the records behind a link; the
// domain fetchers build their previews with these.
namespace link_texts {

// "IN_PROGRESS" → "Working on it"; an unknown word keeps its first letter
// upper-cased and the rest lower ("ON_HOLD" → "On_hold").
QString taskStatus(const QString &status);
// "5 Mar", with the year when it is not the current one: "5 Mar 2027".
QString shortDate(const QDate &date, const QDate &today = QDate::currentDate());
// "Active - triggered once", "Active - triggered 3 times", "Active".
QString decisionSubtitle(const QString &statusText, int triggerCount);
// The first non-blank line, cut at 80 characters with "...".
std::optional<QString> noteLine(const QString &content);
// A team member record: name, else first name, else e-mail; none when all
// are empty. The subtitle: role, else e-mail, else "Team member".
std::optional<QPair<QString, QString>> teamMember(const QJsonObject &record);

} // namespace link_texts
