#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>

// The round button that brings the end of the transcript back. It fades in
// and out; hidden, it lets clicks through to the transcript below.
class ScrollToBottomButton : public QWidget
{
public:
    ScrollToBottomButton(std::function<void()> onTap, QWidget *parent);

    void setVisibleState(bool visible, bool animate = true);
    bool isShownState() const { return m_visible; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    QVariantAnimation m_fade;
    qreal m_opacity = 0;
    bool m_visible = false;
};
