#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

// The one look of the panel's header controls: a 32 px icon square, a rule
// between groups and a busy square of the same footprint, so swapping a
// control for its busy form never moves its neighbours.
class PanelIconButton : public QWidget
{
    Q_OBJECT

public:
    // The icon's size in its 32 px square.
    static constexpr int kIconPx = 20;

    // Without an action the button is disabled (tertiary colour, arrow cursor).
    PanelIconButton(const QString &tooltip, char32_t glyph, std::function<void()> action = {},
        std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    void setAction(std::function<void()> action);
    void setColor(std::optional<QColor> color);
    void setGlyph(char32_t glyph);
    char32_t glyph() const { return m_glyph; }
    bool hasAction() const { return bool(m_action); }
    bool isHovered() const { return m_hovered; }
    QColor iconColor() const;
    // What a tap does; nothing when disabled.
    void trigger();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateCursor();

    char32_t m_glyph;
    std::function<void()> m_action;
    std::optional<QColor> m_color;
    bool m_hovered = false;
};

// A 0.5 px rule 20 px high with 8 px of room on each side.
class PanelChromeDivider : public QWidget
{
public:
    explicit PanelChromeDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The footprint of a PanelIconButton with a spinner inside, shown while the
// control's long action runs.
class PanelBusyIndicator : public QWidget
{
public:
    explicit PanelBusyIndicator(QWidget *parent = nullptr);
};
