#include "app/startup_probe.h"

#include "app/main_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {
qint64 g_start = 0;

void emitLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Quits the application at the first byte on stdin or at its end. The read
// blocks, so it runs on a thread of its own that is never joined: the
// process ends around it.
void quitWhenStdinCloses()
{
    QThread *reader = QThread::create([] {
        QFile input;
        if (input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
            input.read(1);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    reader->start();
}
} // namespace

namespace StartupProbe {

bool enabled()
{
    return qEnvironmentVariableIsSet(kVariable);
}

qint64 monotonicNs()
{
    // The same clock as QElapsedTimer: CLOCK_MONOTONIC here, the
    // performance counter on Windows.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

QString startLine(qint64 ns)
{
    return QStringLiteral("[STARTUP_PROBE] process_start_ns=%1").arg(ns);
}

QString firstFrameLine(qint64 ns)
{
    return QStringLiteral("[STARTUP_PROBE] first_frame_ns=%1").arg(ns);
}

QString stepLine(const char *step, qint64 durationNs)
{
    return QStringLiteral("[STARTUP_PROBE] step=%1 ms=%2")
        .arg(QLatin1String(step))
        .arg(double(durationNs) / 1e6, 0, 'f', 2);
}

void markProcessStart()
{
    if (!enabled() || g_start)
        return;
    g_start = monotonicNs();
    emitLine(startLine(g_start));
}

void markStep(const char *step, qint64 startedNs)
{
    if (enabled())
        emitLine(stepLine(step, monotonicNs() - startedNs));
}

void markSignedIn(bool signedIn)
{
    if (enabled())
        emitLine(QStringLiteral("[STARTUP_PROBE] signed_in=%1")
                     .arg(signedIn ? QStringLiteral("true") : QStringLiteral("false")));
}

void watchFirstFrame(MainWindow *window)
{
    if (!enabled() || !window)
        return;
    QObject::connect(
        window, &MainWindow::firstFrameShown, window,
        [window] {
            const qint64 at = monotonicNs();
            emitLine(QStringLiteral("[STARTUP_PROBE] first_frame_page=%1")
                         .arg(window->firstFrameHeldAPage() ? QStringLiteral("true") : QStringLiteral("false")));
            emitLine(firstFrameLine(at));
            // Stay up while the bench reads our memory; it closes stdin when done.
            quitWhenStdinCloses();
            QTimer::singleShot(30'000, window, [] { QCoreApplication::quit(); });
        },
        Qt::SingleShotConnection);
}

} // namespace StartupProbe
