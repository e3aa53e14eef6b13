#include "utils/process_wide.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct ProcessWideEntry
{
    std::string name;
    ProcessWide::Reset reset;
};

struct ProcessWideRegistry
{
    std::mutex mutex;
    std::vector<ProcessWideEntry> entries;
};

// Function-local so registrars in other translation units' static
// initialisers find it constructed; never destroyed so a late registration
// during exit cannot touch a dead vector.
ProcessWideRegistry &processWideRegistry()
{
    static auto *registry = new ProcessWideRegistry;
    return *registry;
}

} // namespace

namespace ProcessWide {

void registerReset(const std::string &name, Reset reset)
{
    ProcessWideRegistry &registry = processWideRegistry();
    const std::lock_guard lock(registry.mutex);
    const bool known = std::any_of(registry.entries.begin(), registry.entries.end(),
        [&name](const ProcessWideEntry &entry) { return entry.name == name; });
    if (!known && reset)
        registry.entries.push_back({ name, std::move(reset) });
}

void resetAll()
{
    ProcessWideRegistry &registry = processWideRegistry();
    std::vector<Reset> resets;
    {
        // A reset may construct another singleton, which registers: the
        // lock is not held while they run.
        const std::lock_guard lock(registry.mutex);
        resets.reserve(registry.entries.size());
        for (const ProcessWideEntry &entry : registry.entries)
            resets.push_back(entry.reset);
    }
    for (const Reset &reset : resets)
        reset();
}

} // namespace ProcessWide
