#pragma once

#include "theme/icon.h"

#include <QColor>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <utility>

namespace settingsparts {

// A glyph of the icon font as a square widget, in a colour asked for at
// every paint, so it follows a change of theme.
class GlyphMark : public QWidget
{
public:
    GlyphMark(char32_t glyph, std::function<QColor()> color, int size = 20)
        : m_glyph(glyph)
        , m_color(std::move(color))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        Icon::paintGlyph(painter, m_glyph, m_color(), QRectF(rect()), width());
    }

private:
    char32_t m_glyph;
    std::function<QColor()> m_color;
};

} // namespace settingsparts
