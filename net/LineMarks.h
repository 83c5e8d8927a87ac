// Where the lines of a text lie, without a record for each line: the start of every
// kEvery-th line is kept, and any line is found by walking from the nearest of those (or
// from the line found last), so that millions of short lines cost a few bytes per thousand.
#pragma once

#include <cstddef>
#include <vector>

class LineMarks {
public:
    static constexpr int kEvery = 256;

    LineMarks() { Clear(); }
    // No lines; the first one will start at 0.
    void Clear();
    // A line has ended, and the next one would start at `next`.
    void Ended(size_t next);
    int Count() const { return m_count; }
    // The start of line `index` (0 <= index < Count()); `nextStart(start)` gives the start
    // of the line after the one that starts at `start`.
    template <class NextStart>
    size_t StartOf(int index, NextStart nextStart)
    {
        int at = index / kEvery * kEvery;
        size_t start = m_marks[static_cast<size_t>(index / kEvery)];
        if (m_cursorIndex <= index && m_cursorIndex > at) {
            at = m_cursorIndex;
            start = m_cursorStart;
        }
        for (; at < index; ++at)
            start = nextStart(start);
        m_cursorIndex = index;
        m_cursorStart = start;
        return start;
    }

private:
    int m_count = 0;
    std::vector<size_t> m_marks;
    // The line found last: reading the lines in order walks each of them once.
    int m_cursorIndex = 0;
    size_t m_cursorStart = 0;
};
