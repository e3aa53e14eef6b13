#pragma once

#include <functional>

class TeamContextViewModel;

// What the routing helpers need to know about the caller: the app-wide team
// context (absent before the shell has created it), whose authentication
// service holds the session they read, the window's width in logical pixels,
// and whether the calling page is still on screen. Widgets have no ambient
// lookup, so callers pass it explicitly.
struct RouteContext
{
    TeamContextViewModel *teamContext = nullptr;
    int windowWidth = 0;
    // Empty means the caller never goes away (a headless caller).
    std::function<bool()> isMounted;

    bool mounted() const { return !isMounted || isMounted(); }
};
