#pragma once

#include <cstddef>
#include <vector>

// The dynamic loader reads an object's relocations once, as it loads it,
// and nothing reads them again; yet their pages stay in the process's map.
// In a Release build (one static binary) the executable's are over a
// megabyte of the login screen's memory, and the libraries loaded with it
// hold two more (Qt Widgets alone 0.6 MB). Dropping the whole pages they
// fill unmaps them and leaves the files as they are: a read, were there
// one, maps them back.
namespace RelocationPages {
struct Dropped
{
    const std::byte *begin = nullptr;
    std::size_t bytes = 0; // 0 where they fill no whole page, or on a system without this
};

// Drops the executable's relocation pages and says which.
Dropped release();

// Drops the relocation pages of every library loaded now and says which.
// A library bound lazily reads its call relocations on each function's
// first call, so those stay; so does a table in a writable segment, whose
// pages may hold what the process wrote.
std::vector<Dropped> releaseLibraries();
} // namespace RelocationPages
