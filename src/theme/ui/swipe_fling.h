#pragma once

#include <QObject>
#include <QPointF>
#include <functional>
#include <optional>

class QWidget;

// A quick sideways swipe over a widget or anything inside it: a drag with
// the left button whose release comes faster than the threshold, in logical
// pixels per second, and more sideways than up or down. The drag is only
// watched: presses and clicks reach the controls under it as before. A drag
// that begins inside a widget whose "claimsSideSwipes" property is true
// belongs to that widget and is no swipe.
class SwipeFling : public QObject
{
    Q_OBJECT

public:
    enum class Direction { Left, Right };
    // A release at exactly this speed is not a swipe.
    static constexpr double kMinimumSpeed = 500.0;
    // The speed is read over the drag's last part, this long.
    static constexpr qint64 kWindowMs = 100;

    // Watches over and every widget placed in it later; flung runs for each
    // swipe. The watcher is a child of over.
    SwipeFling(QWidget *over, std::function<void(Direction)> flung);

    // The sideways speed of a drag of dx logical pixels in ms milliseconds;
    // 0 when no time passed.
    static double speed(double dx, qint64 ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    struct Sample
    {
        QPointF at;
        qint64 ms = 0;
    };
    std::function<void(Direction)> m_flung;
    bool m_down = false;
    Sample m_start;
    Sample m_recent;
    Sample m_last;
    std::optional<Sample> m_claimed;
};
