#pragma once

#include <QString>
#include <optional>

namespace testsupport {

// Ids from a reply as they may come, with the one path segment each must
// become; none where nothing may be sent or opened at all.
struct PathId
{
    const char *id;
    std::optional<const char *> segment;
};

inline constexpr PathId kPathIds[] = {
    { "", std::nullopt },
    { ".", std::nullopt },
    { "..", std::nullopt },
    { "a/b", "a%2Fb" },
    { "a b", "a%20b" },
    { "\xC3\xBC", "%C3%BC" },
};

} // namespace testsupport
