#pragma once

// The application of a bench that paints the kit.

#include "bench_support.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <functional>

namespace benchsupport {

enum class Motion { On, Off };

// Offscreen unless the run chose a platform, with the client's fonts, as it
// shows its widgets. Motion off paints every end state at once, so a
// measured frame is a settled one.
class WidgetBenchApp : public QApplication
{
public:
    WidgetBenchApp(int &argc, char **argv, Motion motion)
        : QApplication((defaultToOffscreen(), argc), argv)
    {
        AppTheme::loadFonts();
        if (motion == Motion::Off)
            KitMotion::setAnimationsEnabled(false);
    }
};

// Runs the event loop until done() holds, or false once timeoutMs passed.
inline bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds to paint the widget once, children included, into the image.
inline double paintMs(QWidget &widget, QImage &image)
{
    QElapsedTimer clock;
    clock.start();
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace benchsupport
