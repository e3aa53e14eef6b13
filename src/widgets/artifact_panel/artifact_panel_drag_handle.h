#pragma once

#include <QWidget>
#include <functional>

class QVariantAnimation;

// The 8 px strip at the side panel's left edge. It only reports the
// pointer: drags as horizontal deltas (positive to the right) and double
// clicks; the shell owns the width and its bounds. The grip shows while the
// pointer is over the strip or the shell says a drag runs.
class ArtifactPanelDragHandle : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 8;

    struct Callbacks
    {
        std::function<void(double delta)> dragUpdate;
        std::function<void()> dragStart;
        std::function<void()> dragEnd;
        std::function<void()> doubleTap;
    };

    explicit ArtifactPanelDragHandle(Callbacks callbacks, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    // The grip's opacity as painted now; it fades towards 1 or 0.
    qreal gripOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fadeGrip();

    Callbacks m_callbacks;
    QVariantAnimation *m_fade;
    qreal m_opacity = 0;
    bool m_hovered = false;
    bool m_active = false;
    bool m_dragging = false;
    qreal m_lastX = 0;
};
