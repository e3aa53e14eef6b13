#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// One glyph of the icon font centred in a fixed square. Its colour is asked
// for on every paint, so a theme switch reaches it with nothing from the
// owner.
class GlyphView : public QWidget
{
    Q_OBJECT

public:
    // The glyph drawn at px in a side by side square; with no colour it
    // draws in the secondary text colour.
    GlyphView(char32_t glyph, qreal px, std::function<QColor()> color, int side, QWidget *parent = nullptr);
    // A fixed colour at size px in a square of that size, taken in its dark
    // variant under the dark theme; an invalid colour draws in the secondary
    // text colour.
    GlyphView(char32_t glyph, int size, QColor color, QWidget *parent = nullptr);

    void setGlyph(char32_t glyph);
    char32_t glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t m_glyph;
    qreal m_px;
    std::function<QColor()> m_color;
};
