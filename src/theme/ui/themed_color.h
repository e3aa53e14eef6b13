#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace kit {

// A colour function that always gives `color`, or none for none: what a
// setter taking the theme's colour as a function makes of a fixed colour.
std::function<QColor()> fixedColor(std::optional<QColor> color);

// Keeps one role of a widget's palette at the colour `color` gives, set now
// and again on every change of the widget's palette or style (a theme
// switch re-polishes every widget, which gives each back the palette it had
// when last polished). For stock widgets that draw from their palette, such
// as a QLabel's text; a second call for the same role replaces the first.
void followThemeColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor()> color);

// Keeps a widget's style sheet at the one `sheet` writes, set now and again
// on every change of the widget's palette or style, for a sheet that names
// the theme's colours (a sheet set once keeps the theme it was written in);
// a second call replaces the first.
void followThemeStyleSheet(QWidget *widget, std::function<QString()> sheet);

} // namespace kit
