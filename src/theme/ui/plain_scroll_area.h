#pragma once

#include <QString>

class QScrollArea;
class QWidget;

namespace kit {

// The scroll area pages, sheets and panels put their column in: no frame,
// its widget as wide as the view, no sideways bar, and a viewport that
// paints nothing, so the surface under it shows through. The object name
// is left unset when empty.
QScrollArea *plainScrollArea(QWidget *parent = nullptr, const QString &objectName = QString());

} // namespace kit
