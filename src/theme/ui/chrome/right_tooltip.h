#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

// A tooltip that opens to the right of its control after a 400 ms rest,
// drawn in the window (not a native tooltip: own delay and placement) with
// the theme's colours inverted. Leaving hides it at once.
class RightTooltip : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 400;

    RightTooltip(QWidget *control, QString text);
    ~RightTooltip() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    bool isShown() const;
    QTimer &timer() { return m_timer; }
    QLabel *bubble() const { return m_bubble; }

    // The bubble's left-centre sits 8 px right of the control's right-centre.
    static QPoint anchorFor(const QRect &controlInWindow, const QSize &bubble);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBubble();
    void hideBubble();

    QPointer<QWidget> m_control;
    QString m_text;
    QTimer m_timer;
    QPointer<QLabel> m_bubble;
};
