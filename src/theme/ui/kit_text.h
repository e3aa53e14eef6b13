#pragma once

#include "theme/app_theme.h"

#include <QString>
#include <functional>

class ElegantLabel;
class QLabel;
class QWidget;

namespace kit {

// The kit's one way to make a line of text: plain text (never read as
// markup) in the theme style of the role, in the colour the function gives
// on every paint (the primary text colour when none), at the role's own
// weight unless one is given.
ElegantLabel *text(TextRole role, const QString &value, std::function<QColor()> color = {}, int weight = 0);

// A line the user may select and copy from (an example to paste): plain
// text in the role's style and the colour the function gives, which
// follows the theme when it changes.
QLabel *selectableText(TextRole role, const QString &value, std::function<QColor()> color = {});

// A tooltip for text from the server, a user or a document. Qt reads any
// tooltip that looks like markup as rich text, so a name such as
// "<img src=...>" would be drawn; this one is always shown as the characters
// it has, line breaks kept. Empty text gives no tooltip.
QString plainToolTip(const QString &text);
void setPlainToolTip(QWidget *widget, const QString &text);

} // namespace kit
