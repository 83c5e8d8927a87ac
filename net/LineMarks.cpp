// Line marks: the start of every kEvery-th line.
#include "net/LineMarks.h"

void LineMarks::Clear()
{
    m_count = 0;
    m_marks.assign(1, 0);
    m_cursorIndex = 0;
    m_cursorStart = 0;
}

void LineMarks::Ended(size_t next)
{
    ++m_count;
    if (m_count % kEvery == 0)
        m_marks.push_back(next);
}
