#pragma once

#include <QWidget>
#include <functional>

// An area that runs its action on a left click released inside it, or on
// Enter or Space while it has the focus, so a row a mouse user taps is
// reached and acted on from the keyboard too. Other buttons pass on to the
// parent (a page reads the mouse back button there).
class TapArea : public QWidget
{
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tap();

    std::function<void()> m_onTap;
};
