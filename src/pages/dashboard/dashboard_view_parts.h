#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QWidget;

// Small builders the dashboard page's views share.
namespace dashparts {

// A plain-text label (server text is never read as markup) in the given
// size, weight and colour.
QLabel *textLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent);
// The section caption: upper case, 11 px, spaced, tertiary text colour.
QLabel *quietLabel(const QString &text, QWidget *parent);
QString rgba(const QColor &color);

} // namespace dashparts
