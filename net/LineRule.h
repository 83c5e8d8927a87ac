// The line rule of the internet clients: a line ends just after CR LF (the two bytes may
// arrive apart), a lone CR or LF is data, and a line longer than a piece comes in pieces.
// The socket line receiver scans with it, and an HTTP body's lines are found with it in
// the body's bytes, so both give exactly the same lines.
#pragma once

#include "net/LineMarks.h"

#include <cstddef>
#include <vector>

// Bytes of `bytes` up to and including the first line end, or 0 when none is there.
// `afterCR` says the byte before bytes[0] (already kept in the line) was CR, so a
// leading LF ends the line.
size_t FindLineEnd(const char* bytes, size_t count, bool afterCR);

// The lines of a body that arrives block by block, found in its bytes rather than kept one
// by one: a line ends just after CR LF, after `maxPiece` bytes, where the body fell silent
// in it, or at the body's end. The bytes stay the caller's and may move between calls;
// each call is given where they are now.
class BodyLines {
public:
    explicit BodyLines(size_t maxPiece);
    // No bytes, no lines.
    void Clear();
    // The body now holds `size` bytes (the earlier ones as they were): counts the lines
    // that they end.
    void Grow(const char* bytes, size_t size);
    // The body fell silent in a line: it ends here. False when no line was under way.
    bool BreakHere();
    // The body has ended: a line under way ends with it.
    void Finish();
    bool HasPending() const { return m_lineStart < m_size; }
    int Count() const { return m_marks.Count(); }
    size_t Size() const { return m_size; }
    // Where line `index` lies in the bytes: false out of range.
    bool Locate(const char* bytes, int index, size_t* start, size_t* length);

private:
    // The end of the line that starts at `start`, as Grow found it.
    size_t EndOfLine(const char* bytes, size_t start) const;
    void EndLine(size_t end);

    size_t m_maxPiece;
    size_t m_size = 0;
    // The line under way: where it starts, and how far it has been scanned for its end.
    size_t m_lineStart = 0;
    size_t m_scanned = 0;
    // Where silence ended a line, in order: the bytes alone do not show those ends.
    std::vector<size_t> m_breaks;
    LineMarks m_marks;
};
