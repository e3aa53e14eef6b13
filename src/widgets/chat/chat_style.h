#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Text styles of the transcript's rows and cards, from the theme's family.
namespace chat_style {
QFont font(qreal px, int weight = 400, qreal letterSpacing = 0, bool italic = false);

// A label for server or user text: plain text (never auto-detected rich
// text), wrapping, in the given colour.
QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);
void setTextColor(QWidget *widget, const QColor &color);
} // namespace chat_style
