#pragma once

#include <QString>

class MainWindow;

// Start-up timing for the start-up bench: with VELMORIN_STARTUP_PROBE set,
// the process prints the monotonic clock at entry and at the main window's
// first shown frame on stdout, then quits once stdin closes (the bench reads
// the resident memory in between). Without the variable nothing happens.
namespace StartupProbe {

inline constexpr char kVariable[] = "VELMORIN_STARTUP_PROBE";

bool enabled();
// CLOCK_MONOTONIC in nanoseconds: comparable across processes on one host.
qint64 monotonicNs();
void markProcessStart();
void watchFirstFrame(MainWindow *window);

QString startLine(qint64 ns);
QString firstFrameLine(qint64 ns);

} // namespace StartupProbe
