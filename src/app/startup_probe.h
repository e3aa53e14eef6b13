#pragma once

#include <QString>

class MainWindow;

// Start-up timing for the start-up bench: with VELMORIN_STARTUP_PROBE set,
// the process prints the monotonic clock at entry and at the main window's
// first shown frame on stdout, the time each start-up step took and whether
// it found a signed-in user, then quits
// once stdin closes (the bench reads the memory in between). Without the
// variable nothing happens.
namespace StartupProbe {

inline constexpr char kVariable[] = "VELMORIN_STARTUP_PROBE";

bool enabled();
// The system's monotonic clock in nanoseconds: comparable across processes
// on one host (the bench takes the spawn time from the same clock).
qint64 monotonicNs();
void markProcessStart();
void watchFirstFrame(MainWindow *window);
// Reports one start-up step that began at startedNs (a monotonicNs value).
void markStep(const char *step, qint64 startedNs);
void markSignedIn(bool signedIn);

QString startLine(qint64 ns);
QString firstFrameLine(qint64 ns);
QString stepLine(const char *step, qint64 durationNs);

} // namespace StartupProbe
