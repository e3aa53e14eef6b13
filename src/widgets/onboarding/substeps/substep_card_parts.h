#pragma once

#include <QString>
#include <optional>

class ElegantLabel;
class QBoxLayout;
class QWidget;

// The pieces the substep cards share: the heading and the small rationale
// line under it, and a right-aligned action row.
namespace substepparts {

// Adds the question (when not empty) and the rationale (when given).
void addHeading(QBoxLayout *column, const QString &question, const std::optional<QString> &rationale);
ElegantLabel *mutedLine(const QString &text, const QString &name);
ElegantLabel *errorLine(const QString &name);
void addTrailing(QBoxLayout *column, QWidget *button);

} // namespace substepparts
