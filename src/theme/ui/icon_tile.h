#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// A line icon of the icon font in a colour read on every paint (so it
// follows the theme and a choice), alone or on a small rounded square of
// that colour's 10 % tint.
class IconTile : public QWidget
{
    Q_OBJECT
public:
    enum class Backing { None, TintedSquare };

    IconTile(char32_t glyph, int glyphPx, std::function<QColor()> color, Backing backing, QWidget *parent = nullptr);

    char32_t glyph() const { return m_glyph; }
    QColor color() const { return m_color(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    char32_t m_glyph;
    int m_glyphPx;
    std::function<QColor()> m_color;
    Backing m_backing;
};
