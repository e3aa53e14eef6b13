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

// Drops every page this process maps from the read-only segments of the
// executable and the libraries loaded now, and says how many bytes went.
// Those pages are the start-up's code and read-only data, and the pages the
// kernel maps in around each one touched (64 KB a fault); the files' pages
// stay in the page cache, and what runs next maps back what it reads. A
// page the process wrote (a library patched at load) is its own copy and
// stays.
std::size_t releaseReadOnlySegments();

// Drops the pages of every file this process maps read-only and not as
// code (font files, fontconfig's caches, the read-only segments of the
// objects above), and says how many bytes went. A font's pages are read as
// its glyphs are first drawn and rarely after, as each drawn glyph is kept;
// they stay in the page cache, and a glyph drawn later maps back what it
// reads. A page the process wrote stays, as above.
std::size_t releaseReadOnlyFiles();
} // namespace RelocationPages
