/*
 * Inline helpers that make unformatted labels and tint them through the palette.
 */
#pragma once

#include "theme/ui/chrome/shell_look.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

// The plain labels the home pages build their text from.
namespace HomeLabels {

inline QLabel *plain(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // QLabel would otherwise guess the format and render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

inline void setColor(QWidget *widget, const QColor &color)
{
    // Starting from the widget's own palette keeps its other roles unchanged.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

inline QColor secondaryAt(double opacity)
{
    return ShellLook::withOpacity(ShellLook::txtSecondary(), opacity);
}

} // namespace HomeLabels
