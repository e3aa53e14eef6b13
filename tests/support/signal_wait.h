#pragma once

#include "async_wait.h"

#include <QSignalSpy>

namespace testsupport {

// Runs the event loop until the spy records one more signal; false on
// time-out, which for a signal that must come is the usual generous one.
inline bool nextSignal(QSignalSpy &spy, std::chrono::milliseconds timeout = kPositiveWait)
{
    return spy.wait(int(timeout.count()));
}

} // namespace testsupport
