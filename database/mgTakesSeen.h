// The takes of freed places that the programs of this machine make in a file opened shared,
// kept where they all see them: a ring in named shared memory, one per header that counts the
// takes (taken_again), holding each take's count and place. The header itself names only the
// last two; a call on the current record that finds every count since its read in the ring
// knows exactly whether its record's place was taken again. A take by a program on another
// machine, or by a build that keeps no ring, leaves its count missing: the ring is trusted
// only where it holds every count since the read, and says nothing otherwise.
// Invariants: 1. a slot holds a take's count and place together (one 64-bit word), written
// under the header lock that take raises the count under. 2. a ring is one file's: its name
// (the file's volume serial and index, which two files may share: Wine gives serial 0 off a
// drive's root, cloned volumes repeat both) only finds it; every holder keeps a byte of its
// file locked shared, a byte the ring's maker picked at random, and a handle joins a ring
// others hold only where that byte of its own file is held: a lock is seen by the handles of
// one file alone. A handle that cannot join goes by the header alone.
#pragma once

#include <cstdint>

struct mgFileControl;

// Takes a ring keeps: more takes than this since a read leave the call to the header.
constexpr uint32_t kMgTakesSeen = 8192;

// Under the header lock, with taken_again raised to `count` in the image for the take of
// `position`, in a file opened shared (nothing otherwise).
void mgNoteTake(mgFileControl* f, uint32_t count, uint32_t position);
// The same take given back: its header write failed.
void mgForgetTake(mgFileControl* f, uint32_t count);

enum class mgSeenTakes { Taken, NotTaken, Unknown };
// Whether the takes that raised taken_again past `after` up to `upTo` took `position`: Taken
// where the ring names one that did, NotTaken where it holds them all and none did.
mgSeenTakes mgTakesSeenSince(mgFileControl* f, uint32_t after, uint32_t upTo, uint32_t position);
// Whether a take past `after` that the ring holds already, its header written or about to be,
// took `position`: a record read there after counts taken at `after` may be that take's, and
// is read again.
bool mgTakeSeenAfter(mgFileControl* f, uint32_t after, uint32_t position);

// Change counts the programs that share a ring keep beside it (mgChangeLock.h).
constexpr uint32_t kMgChangeCounts = 4096;
// The ring's change counts, joined with the ring at the first need; null where the file
// holds no ring (not shared, or the system refused it).
uint64_t* mgChangeCountsOf(mgFileControl* f);

// Holds the file's ring from now on, where the file is opened shared: a ring lives while a
// program holds it, so a handle that takes the counts of a record it knows holds it from
// then, and the takes other programs make after stay in it.
void mgWatchTakes(mgFileControl* f);
// Lets the file's ring go, its byte first; run before the file's handle is closed.
void mgCloseTakesSeen(mgFileControl* f);
