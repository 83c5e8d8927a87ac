// CR LF line ends over bytes in memory, and a body's lines found in its bytes.
#include "net/LineRule.h"

#include <algorithm>
#include <cstring>

size_t FindLineEnd(const char* bytes, size_t count, bool afterCR)
{
    if (count == 0)
        return 0;
    if (afterCR && bytes[0] == '\n')
        return 1;
    // The first LF with a CR before it ends the line; memchr keeps the scan fast on
    // long bodies.
    const char* p = bytes;
    const char* end = bytes + count;
    while (p < end) {
        const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lf)
            return 0;
        if (lf > bytes && lf[-1] == '\r')
            return static_cast<size_t>(lf - bytes) + 1;
        p = lf + 1;
    }
    return 0;
}

BodyLines::BodyLines(size_t maxPiece) : m_maxPiece(maxPiece > 0 ? maxPiece : 1)
{
}

void BodyLines::Clear()
{
    m_size = 0;
    m_lineStart = 0;
    m_scanned = 0;
    m_breaks.clear();
    m_marks.Clear();
}

void BodyLines::EndLine(size_t end)
{
    m_marks.Ended(end);
    m_lineStart = end;
    m_scanned = end;
}

void BodyLines::Grow(const char* bytes, size_t size)
{
    m_size = size;
    for (;;) {
        const size_t limit = std::min(m_size, m_lineStart + m_maxPiece);
        if (m_scanned < limit) {
            // Only the bytes not scanned yet are looked at; a CR before them still counts.
            const bool afterCR = m_scanned > m_lineStart && bytes[m_scanned - 1] == '\r';
            const size_t end = FindLineEnd(bytes + m_scanned, limit - m_scanned, afterCR);
            if (end > 0) {
                EndLine(m_scanned + end);
                continue;
            }
            m_scanned = limit;
        }
        if (m_scanned - m_lineStart == m_maxPiece) {
            EndLine(m_scanned);
            continue;
        }
        return;
    }
}

bool BodyLines::BreakHere()
{
    if (!HasPending())
        return false;
    m_breaks.push_back(m_size);
    EndLine(m_size);
    return true;
}

void BodyLines::Finish()
{
    if (HasPending())
        EndLine(m_size);
}

size_t BodyLines::EndOfLine(const char* bytes, size_t start) const
{
    size_t limit = std::min(m_size, start + m_maxPiece);
    const auto silence = std::upper_bound(m_breaks.begin(), m_breaks.end(), start);
    if (silence != m_breaks.end() && *silence < limit)
        limit = *silence;
    const size_t end = FindLineEnd(bytes + start, limit - start, false);
    return end > 0 ? start + end : limit;
}

bool BodyLines::Locate(const char* bytes, int index, size_t* start, size_t* length)
{
    if (index < 0 || index >= Count())
        return false;
    const size_t at = m_marks.StartOf(index, [&](size_t s) { return EndOfLine(bytes, s); });
    *start = at;
    *length = EndOfLine(bytes, at) - at;
    return true;
}
