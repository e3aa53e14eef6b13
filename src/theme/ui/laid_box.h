#pragma once

#include <QMargins>
#include <QString>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace kit {

// A plain container with its box layout already set: the object name
// (none when empty) that styles and tests find it by, the layout's margins
// and spacing. Read it with a structured binding:
//   auto [box, column] = kit::columnBox(QStringLiteral("briefSheet"), { 0, 0, 0, 0 }, 16);
// A lambda takes a binding through an init-capture ([box = box]): Clang 16
// cannot capture a structured binding itself.
template<typename Layout> struct LaidBox
{
    QWidget *box;
    Layout *layout;
};

LaidBox<QVBoxLayout> columnBox(const QString &objectName, QMargins margins, int spacing);
LaidBox<QHBoxLayout> rowBox(const QString &objectName, QMargins margins, int spacing);

// A box layout with its margins and spacing, set on owner (none when
// nullptr: a layout to nest in another); without a spacing, the style's.
QVBoxLayout *columnLayout(QWidget *owner, QMargins margins, int spacing);
QHBoxLayout *rowLayout(QWidget *owner, QMargins margins, int spacing);
QVBoxLayout *columnLayout(QWidget *owner, QMargins margins);
QHBoxLayout *rowLayout(QWidget *owner, QMargins margins);

} // namespace kit
