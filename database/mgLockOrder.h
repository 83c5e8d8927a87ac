// The one order of the locks that programs sharing a set wait for, which every call of the
// engine keeps: a record's lock (those a caller holds: the ISAM lock mode's, mgLockCurrentRecord,
// a caller's own, mgLockRecord, and those a call takes for itself, as a rewrite in a set opened
// with locked writes does), then the change lock of a record's place (mgChangeLock.h), then
// index node locks, then header locks. The engine takes no lock of a whole file. A call waits
// for a lock only while it holds none later in this order; one it needs out of order it tries
// once and waits for none: a read made under a header lock reads a record twice rather than
// wait for its change lock (mgOneVersionRead), and a record's lock asked for under a change,
// node or header lock is tried once (mgLockRecordInOrder): refused, the call lets go what it
// holds, waits for that lock holding nothing and starts again (a growing rewrite with locked
// writes, a moving rewrite's new place). A node just made, known to no other program yet, is
// locked under the header lock it was made under (mgLockNewNode). So no two calls wait for each
// other across kinds. Within a kind: a second change lock only for a place the call has just
// taken, which no other change holds; node locks from left to right along a level and from a
// leaf up to its parent (mgNode.h); a member's header before its host's. Record locks that a
// caller takes outlive its calls: a program holding one while it waits for another program's
// may wait out its lock wait, as two such callers always could.
// Debug builds assert the order at every lock that waits (mgMayWaitFor); the engine's tests link
// those asserts (database_asserted).
#pragma once

enum class mgLockKind { Record, Change, Node, Header };

// Whether this instance may wait for a lock of `kind` now: it holds no change, node or header
// lock later in the order.
bool mgMayWaitFor(mgLockKind kind);
// Counts the locks of a kind this instance takes and gives up (those of record locks, which
// outlive calls, decide nothing). A lock is given up once it is let go, whatever the system's
// unlock answers: every let-go of a lock of the order goes through one function
// (mgOsLocks.cpp's LetGo), so that no count stays above 0 to stop the instance's later waits.
void mgLockTaken(mgLockKind kind);
void mgLockGiven(mgLockKind kind);
