#pragma once

#include <functional>
#include <string>

// Process-wide state (singletons, installable seams, file-scope globals)
// registers how to put itself back to its start-up state where it is made:
// a singleton on its first construction, a global beside its definition.
// The test main runs every reset after each test, so no fixture resets by
// hand and a new singleton cannot be forgotten. Plain C++ storage: safe to
// use during static initialisation, before the application object exists.
namespace ProcessWide {

using Reset = std::function<void()>;

// Registering a name again keeps the first reset: a singleton's registration
// runs once, and a second one would only repeat it.
void registerReset(const std::string &name, Reset reset);

// Runs the resets in registration order, so state made first (which later
// state was built on) is back before its dependants reset themselves.
// Resets registered while this runs wait for the next call: the state they
// describe was just made and is already at its start.
void resetAll();

// Registers at construction; for file-scope globals:
//   const ProcessWide::Registrar kTimeoutReset("Thing.timeout", [] { g_timeout = kDefault; });
class Registrar
{
public:
    Registrar(const std::string &name, Reset reset) { registerReset(name, std::move(reset)); }
};

} // namespace ProcessWide
