#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

enum class ChoiceCardLayout { vertical, horizontal };

// The large selectable tile of the flow choice and the vertical prototype:
// a warm gradient surface with a round icon bubble, a title and a subtitle,
// and in the horizontal layout a chevron that slides on hover. A press
// scales it slightly; a press cancelled by leaving runs nothing.
class ChoiceCard : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString subtitle;
        char32_t icon = 0;
        // Resolved on every paint, so a theme change follows.
        std::function<QColor()> accent;
        ChoiceCardLayout layout = ChoiceCardLayout::horizontal;
        std::function<void()> onTap;
    };

    static constexpr int kAnimationMs = 220;

    explicit ChoiceCard(Params params, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    QString title() const { return m_params.title; }
    ChoiceCardLayout cardLayout() const { return m_params.layout; }
    // 0 at rest, 1 fully hovered (animated).
    qreal hoverProgress() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(bool hovered);
    QRectF textRect(const QRectF &box) const;

    Params m_params;
    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_hover = 0;
    QVariantAnimation *m_animation = nullptr;
};
