#pragma once

#include <thread>

namespace FontConfig {
// Starts fontconfig's own set-up (its configuration files parsed, its font
// caches mapped) on a thread of its own, which ends when it is done. Safe
// before the application object exists and beside any later fontconfig
// use: fontconfig builds its current configuration once.
std::jthread setUpOnThread();
} // namespace FontConfig
