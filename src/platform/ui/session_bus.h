#pragma once

#include <thread>

namespace SessionBus {
// Connects to the desktop's session bus on a thread of its own, which ends
// once the bus answers or refuses. On Linux the accessibility bridge asks
// for that connection on the main thread as the event loop starts and
// waits for it there, on the way to the first frame; made ahead, it is
// shared. An empty thread where no bridge will ask (another system, or a
// platform without one, as in the tests). Call it once the application
// object exists.
std::jthread connectOnThread();
} // namespace SessionBus
