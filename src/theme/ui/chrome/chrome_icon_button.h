#pragma once

#include "theme/ui/hover_tracked.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QKeyEvent;
class QPainter;

// The keyboard focus mark of the chrome's square buttons: a 2-pixel accent
// ring inside the button, drawn while it has the focus.
void paintChromeFocusRing(QPainter &painter, const QAbstractButton &button);
// Enter and Return press a chrome button as Space does; true when taken.
bool clickOnEnter(QAbstractButton &button, const QKeyEvent *event);

// A square icon button of the shell chrome: a glyph of the icon font or a
// tinted SVG, a rounded hover fill, the click cursor.
class ChromeIconButton : public HoverTracked<QAbstractButton>
{
    Q_OBJECT

public:
    explicit ChromeIconButton(QWidget *parent = nullptr);

    void setGlyph(char16_t glyph);
    char16_t glyph() const { return m_glyph; }
    void setSvg(const QString &asset);
    void setBoxSize(int size);
    void setIconSize(int size);
    // The icon colour; follows the theme's secondary text colour when unset.
    void setIconColor(std::optional<QColor> color);
    // The icon colour asked at each paint, so a theme's colour follows a
    // switch.
    void setIconColor(std::function<QColor()> color);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setActiveColor(QColor color)
    {
        m_activeColor = color;
        update();
    }
    QColor currentIconColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    char16_t m_glyph = 0;
    QString m_svg;
    int m_box = 32;
    int m_iconSize = 18;
    std::function<QColor()> m_color;
    QColor m_activeColor;
    bool m_active = false;
};
