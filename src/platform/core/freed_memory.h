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
// At start-up, before threads: the threads share two heaps instead of each
// thread taking one of its own. A heap keeps the pages its thread's work
// touched, live or freed among live blocks, for as long as the process
// runs; by the login screen the client has run sixteen threads (fonts,
// the keyring, D-Bus, the network, the paint pool), whose heaps held
// 1.6 MB beside the main one.
void shareThreadHeaps();
// At start-up, before threads: the settings the client runs with, both of
// the above; what measures the client calls this too, so that it measures
// the heaps the client has.
void setUpAsTheClient();
// After large work ends (a player or preview is destroyed): the free pages
// of every heap go back to the system.
void giveBack();
} // namespace FreedMemory
