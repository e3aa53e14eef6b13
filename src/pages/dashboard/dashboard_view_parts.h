#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QString>

class QBoxLayout;
class QWidget;

// Small builders the dashboard page's views share.
namespace dashparts {

// A plain-text label (server text is never read as markup) in the given
// size, weight and colour; the size grows and shrinks with the zoom.
QLabel *textLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent);
// The owner's layout margins and spacing in logical pixels, kept at the zoom
// in force; a spacing below 0 leaves the layout's own.
void zoomedLayout(QWidget *owner, QBoxLayout *layout, QMargins margins, int spacing = -1);
// Empty room of a height that follows the zoom: a widget of its own, or
// spacing added to the owner's vertical layout.
QWidget *gap(int height, QWidget *parent);
void addZoomedSpacing(QWidget *owner, QBoxLayout *layout, int px);
// Logical pixels at a zoom, rounded.
int scaled(int px, qreal zoom);
// The section caption: upper case, 11 px, spaced, tertiary text colour.
QLabel *quietLabel(const QString &text, QWidget *parent);
QString rgba(const QColor &color);

} // namespace dashparts
