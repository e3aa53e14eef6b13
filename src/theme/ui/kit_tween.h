#pragma once

#include <QEasingCurve>
#include <QObject>
#include <functional>
#include <memory>

class KitTimer;

// A value eased from one number to another over a duration, in frames of
// the kit's timers: tests that install hand-fired timers move it frame by
// frame and never wait. A duration of 0 lands on the end at once. With
// `repeat` it runs forth and back until stopped.
class KitTween : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit KitTween(QObject *parent = nullptr);
    ~KitTween() override;

    struct Run
    {
        double from = 0;
        double to = 1;
        int durationMs = 0;
        QEasingCurve curve = QEasingCurve::Linear;
        bool repeat = false;
    };
    // Starts over from `from`; every frame hands the value to onValue, and
    // onDone runs once the end is reached (never for a repeating run).
    void start(Run run, std::function<void(double)> onValue, std::function<void()> onDone = {});
    // Stops where it is; onDone does not run.
    void stop();
    bool isRunning() const { return m_running; }
    double value() const { return m_value; }
    double target() const { return m_run.to; }
    // The leg a repeating run is on: true on the way from `from` to `to`.
    bool forward() const { return m_forward; }

private:
    void frame();

    std::unique_ptr<KitTimer> m_timer;
    Run m_run;
    std::function<void(double)> m_onValue;
    std::function<void()> m_onDone;
    quint64 m_serial = 0;
    int m_elapsed = 0;
    double m_value = 0;
    bool m_running = false;
    bool m_forward = true;
};
