#pragma once

#include <QString>
#include <functional>

class QWidget;
class TextActionButton;

// What the goals, projects and check-ins lists draw alike.
namespace officepieces {

// The "⋯" button at a row's end that opens its menu.
TextActionButton *menuButton(const QString &tooltip, const QString &objectName, std::function<void()> onPressed);
// A row's card with the gap under it; a tap runs onTap when given.
QWidget *rowCard(QWidget *body, const QString &objectName, int gap, std::function<void()> onTap = {});
// Wraps the name of a record the user picked between straight quotes.
QString quoted(const QString &name);

} // namespace officepieces
