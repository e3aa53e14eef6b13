#include "app/startup_probe.h"

#include "app/app_view.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
qint64 g_start = 0;

void emitLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

namespace StartupProbe {

bool enabled()
{
    return qEnvironmentVariableIsSet(kVariable);
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString startLine(qint64 ns)
{
    return QStringLiteral("[STARTUP_PROBE] process_start_ns=%1").arg(ns);
}

QString firstFrameLine(qint64 ns)
{
    return QStringLiteral("[STARTUP_PROBE] first_frame_ns=%1").arg(ns);
}

void markProcessStart()
{
    if (!enabled() || g_start)
        return;
    g_start = monotonicNs();
    emitLine(startLine(g_start));
}

void watchFirstFrame(MainWindow *window)
{
    if (!enabled() || !window)
        return;
    QObject::connect(window, &MainWindow::firstFrameShown, window, [window] {
        emitLine(firstFrameLine(monotonicNs()));
        // Stay up while the bench reads our memory; it closes stdin when done.
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, window);
        QObject::connect(input, &QSocketNotifier::activated, window, [input] {
            // Any input or the end of it ends the run.
            char buffer[256];
            [[maybe_unused]] const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            input->setEnabled(false);
            QCoreApplication::quit();
        });
        QTimer::singleShot(10'000, window, [] { QCoreApplication::quit(); });
    }, Qt::SingleShotConnection);
}

} // namespace StartupProbe
