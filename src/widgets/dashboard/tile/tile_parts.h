#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

class QPainter;

// Small painted marks the tile's parts share.
namespace tileparts {

enum class Glyph { chevronDown, more, play, pause, arrowRight, spark, forum, work, dot, cross };
void paintGlyph(QPainter &painter, Glyph glyph, const QColor &color, const QRectF &rect);

// A square button drawing one glyph (or the bundled settings icon); a tap is
// its own and never reaches the card under it.
class GlyphButton : public QWidget
{
    Q_OBJECT
public:
    GlyphButton(Glyph glyph, QString tooltip, std::function<void()> onTap, QWidget *parent = nullptr);
    void setSettingsIcon(bool settings) { m_settings = settings; }
    void setColor(QColor color);
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Glyph m_glyph;
    std::function<void()> m_onTap;
    QColor m_color;
    bool m_settings = false;
};

// The chevron that turns half a turn while its part is open, over 180 ms.
class DisclosureChevron : public QWidget
{
    Q_OBJECT
public:
    explicit DisclosureChevron(QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // Degrees turned now: 0 closed, 180 open, between while it turns.
    qreal angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_turn;
    bool m_open = false;
    qreal m_angle = 0;
};

// A body that takes no height while closed; opening and closing grow and
// shrink it over 200 ms while it fades in or out.
class Accordion : public QWidget
{
    Q_OBJECT
public:
    Accordion(QWidget *body, bool open, QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    bool isAnimating() const;
    QWidget *body() const { return m_body; }

private:
    void settle();

    QWidget *m_body;
    QVariantAnimation *m_grow;
    QGraphicsOpacityEffect *m_fade = nullptr;
    bool m_open = false;
};

// The widget's icon on its accent tint: the bundled SVG when given and
// allowed, else the icon-font glyph.
class IconBadge : public QWidget
{
    Q_OBJECT
public:
    IconBadge(QString asset, char32_t glyph, QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    char32_t m_glyph;
    QColor m_color;
};

// Calls onTap on a left click anywhere inside a widget not taken by a child.
void makeTappable(QWidget *widget, std::function<void()> onTap);

} // namespace tileparts
