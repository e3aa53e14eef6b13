#pragma once

// The application of a bench that paints the kit.

#include "app/window_geometry.h"
#include "bench_support.h"
#include "child_processes.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <functional>

namespace benchsupport {

enum class Motion { On, Off };

// Where a bench paints: offscreen, or on an X server of the bench's own in
// a measured run, as a user's client draws (a smoke run stays offscreen).
enum class DrawOn { Offscreen, OwnXServer };

// The X server of a bench that draws on one of its own; made before the
// application connects to it and gone after the application is.
class BenchDisplay
{
protected:
    explicit BenchDisplay(DrawOn where)
    {
        if (where != DrawOn::OwnXServer || smoke() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            return;
        if (!m_x.start()) {
            std::fprintf(stderr, "this bench runs on Xvfb (install xvfb)\n");
            return;
        }
        qputenv("DISPLAY", m_x.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        std::printf("Xvfb on %s, 1440x900x24, QT_QPA_PLATFORM=xcb\n", qPrintable(m_x.display()));
    }

private:
    benchprocess::XServer m_x;
};

// Offscreen unless the run chose a platform, with the client's fonts, as it
// shows its widgets. Motion off paints every end state at once, so a
// measured frame is a settled one.
class WidgetBenchApp : private BenchDisplay, public QApplication
{
public:
    WidgetBenchApp(int &argc, char **argv, Motion motion, DrawOn where = DrawOn::Offscreen)
        : BenchDisplay(where)
        , QApplication((defaultToOffscreen(), argc), argv)
    {
        AppTheme::loadFonts();
        if (motion == Motion::Off)
            KitMotion::setAnimationsEnabled(false);
    }
};

// The look the client starts in, set by the client's own theme controller:
// the font, the palette and the application's style sheet, light.
class ShippedLook
{
public:
    ShippedLook()
        : m_controller(&m_provider)
    {
        m_controller.apply(false);
    }

private:
    ThemeProvider m_provider;
    ThemeController m_controller;
};

// Whether the widgets draw on a real X server (not offscreen).
inline bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The client's main window geometry on this screen: its preferred size
// fitted to the available area. Offscreen (a smoke run) the screen is a
// stand-in's, so the preferred size as it is.
inline QRect clientWindowGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return WindowGeometry::initial(screen && onXServer() ? screen->availableGeometry() : QRect());
}

// The frames Qt paints by itself (no forced repaint): counts the paints of
// widgets under a root that happen while the awaited state holds, so a
// bench waits for the frame that shows it.
class NaturalFrame : public QObject
{
public:
    NaturalFrame() { qApp->installEventFilter(this); }
    ~NaturalFrame() override { qApp->removeEventFilter(this); }
    NaturalFrame(const NaturalFrame &) = delete;
    NaturalFrame &operator=(const NaturalFrame &) = delete;

    // Runs the event loop until a frame under root painted while shows()
    // held, and answers the clock's milliseconds when that frame was done
    // (the event-loop pass that painted it returned); -1 after timeoutMs.
    double await(const QElapsedTimer &clock, QWidget *root, std::function<bool()> shows, int timeoutMs = 30000)
    {
        m_root = root;
        m_shows = std::move(shows);
        m_seen = false;
        while (!m_seen) {
            if (clock.elapsed() > timeoutMs) {
                m_root = nullptr;
                return -1;
            }
            // One pass at a time, so the clock stops when the painting pass
            // returns, not after a slice of later events.
            QCoreApplication::processEvents();
        }
        const double at = double(clock.nsecsElapsed()) / 1e6;
        m_root = nullptr;
        return at;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_root || m_seen || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if ((widget == m_root || m_root->isAncestorOf(widget)) && m_shows())
            m_seen = true;
        return false;
    }

private:
    QPointer<QWidget> m_root;
    std::function<bool()> m_shows;
    bool m_seen = false;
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
