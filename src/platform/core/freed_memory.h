#pragma once

#include <cstddef>
#include <functional>

// What the process frees goes back to the system instead of staying mapped.
//
// glibc keeps freed memory for later allocations, and raises the size from
// which a block is mapped on its own (and unmapped when freed) to the
// largest block it has seen freed. A video player allocates frames and its
// stream cache in blocks of megabytes on several threads; once it is gone,
// each of those threads' heaps kept megabytes at its top that no trim could
// reach, and closing a played video gave next to nothing back.
namespace FreedMemory {
// At start-up, before threads: the thresholds stay at glibc's own starting
// values instead of following the blocks freed.
void keepThresholdsFixed();
// At start-up, before threads: the threads share two heaps instead of each
// thread taking one of its own. A heap keeps the pages its thread's work
// touched, live or freed among live blocks, for as long as the process
// runs; by the login screen the client has run sixteen threads (fonts,
// the keyring, D-Bus, the network, the paint pool), whose heaps held
// 1.6 MB beside the main one.
void shareThreadHeaps();
// After large work ends (a player or preview is destroyed): the free pages
// of every heap go back to the system.
void giveBack();
// Runs `make`, which allocates one block of about `bytes` and fills it at
// once (Qt's row header of a table with a million rows keeps 8 MB), so that
// the block lands in memory advised for large pages. With the thresholds
// fixed, a block that large is otherwise mapped afresh and each of its 4 KB
// pages costs a fault on first touch: 8 MB cost 6-7 ms that way, 1.5 ms as
// large pages. Only where the kernel gives large pages on request and the
// thresholds are fixed; elsewhere `make` just runs.
void onLargePages(std::size_t bytes, const std::function<void()> &make);
} // namespace FreedMemory
