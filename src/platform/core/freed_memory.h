#pragma once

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
// After large work ends (a player or preview is destroyed): the free pages
// of every heap go back to the system.
void giveBack();
} // namespace FreedMemory
