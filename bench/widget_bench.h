#pragma once

// The application of a bench that paints the kit.

#include "bench_support.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <cmath>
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

// What a picture shows of one series' line inside a plot (and 3 px around
// it): the columns holding a pixel of the line, and where its highest pixel
// stands, as a fraction of the way from its first column to its last.
struct LineTrace
{
    int first = -1;
    int last = -1;
    int columns = 0;
    double peakAt = -1;

    // Only inside the plot: a legend's marker has the line's colour too.
    static LineTrace of(const QImage &image, const QRect &plot, const std::function<bool(QRgb)> &isLine)
    {
        LineTrace trace;
        const QRect area = plot.adjusted(-3, -3, 3, 3).intersected(image.rect());
        int peakRow = image.height();
        int peakColumn = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            bool found = false;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                if (!isLine(image.pixel(x, y)))
                    continue;
                found = true;
                if (y < peakRow) {
                    peakRow = y;
                    peakColumn = x;
                }
                break;
            }
            if (!found)
                continue;
            if (trace.first < 0)
                trace.first = x;
            trace.last = x;
            ++trace.columns;
        }
        if (trace.last > trace.first)
            trace.peakAt = double(peakColumn - trace.first) / double(trace.last - trace.first);
        return trace;
    }

    // The line runs through most of the width without a gap, and its peak
    // stands where the one high point is (within the tolerance, as a
    // fraction of the line's width).
    bool showsWholeLine(int width, double expectedPeakAt, double tolerance) const
    {
        return last - first > width / 2 && columns >= (last - first + 1) * 95 / 100
            && std::abs(peakAt - expectedPeakAt) < tolerance;
    }
};

} // namespace benchsupport
