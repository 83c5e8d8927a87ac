// The one rule every reader holds a file's own statements of its bytes to: a strip's or a
// tile's byte count, a segment's, chunk's, block's or resource's length, a table's size. A
// stated span is believed only as far as the bytes there are hold it, and is held to them
// before anything is allocated or read by it: a count damaged high would otherwise cost
// what it says (a 13 KB TIFF claiming a 2 GB strip). C and C++ readers share it.
#pragma once

#include <stdint.h>

// Whether `bytes` stated to lie at `offset` lie within the `heldBytes` there are (of the
// file, or of the block that states them).
static inline int IsStatedSpanHeld(uint64_t offset, uint64_t bytes, uint64_t heldBytes)
{
    return offset <= heldBytes && bytes <= heldBytes - offset;
}

// The part of `bytes` stated at `offset` that the `heldBytes` there are hold: what a read
// asked for that many can give.
static inline uint64_t HeldSpanBytes(uint64_t offset, uint64_t bytes, uint64_t heldBytes)
{
    if (offset >= heldBytes)
        return 0;
    return bytes < heldBytes - offset ? bytes : heldBytes - offset;
}
