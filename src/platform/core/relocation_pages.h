#pragma once

#include <cstddef>

// The dynamic loader reads the executable's relocations once, before main,
// and nothing reads them again; yet their pages stay in the process's map.
// In a Release build (one static binary) they are over a megabyte of the
// login screen's memory. Dropping the whole pages they fill unmaps them and
// leaves the file as it is: a read, were there one, maps them back.
namespace RelocationPages {
struct Dropped
{
    const std::byte *begin = nullptr;
    std::size_t bytes = 0; // 0 where they fill no whole page, or on a system without this
};

// Drops the executable's relocation pages and says which.
Dropped release();
} // namespace RelocationPages
