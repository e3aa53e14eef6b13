#include "theme/ui/kit_motion.h"

#include "utils/process_wide.h"

#include <QPointF>
#include <QTimer>

namespace {
bool g_animations = true;
KitTimer::Factory g_factory;
const ProcessWide::Registrar kMotionReset("KitMotion", [] {
    g_animations = true;
    g_factory = nullptr;
});

class QtKitTimer : public KitTimer
{
public:
    QtKitTimer() { m_timer.setSingleShot(true); }
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
} // namespace

void KitMotion::setAnimationsEnabled(bool enabled)
{
    g_animations = enabled;
}

bool KitMotion::animationsEnabled()
{
    return g_animations;
}

int KitMotion::duration(int ms)
{
    return g_animations ? ms : 0;
}

QEasingCurve KitMotion::easeOut()
{
    // The design's ease-out: cubic-bezier(0, 0, 0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QEasingCurve KitMotion::easeOutCubic()
{
    return QEasingCurve(QEasingCurve::OutCubic);
}

std::unique_ptr<KitTimer> KitTimer::create()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<QtKitTimer>();
}

void KitTimer::setFactory(Factory factory)
{
    g_factory = std::move(factory);
}
