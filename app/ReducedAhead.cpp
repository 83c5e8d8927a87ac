#include "ReducedAhead.h"

#include <system_error>

ReducedAhead::ReducedAhead(const iLBitmap& picture, SIZE size)
{
    try {
        m_thread = std::thread([this, &picture, size] { m_reduced.CopyReduced(picture, size.cx, size.cy); });
    } catch (const std::system_error&) {
        // Made after the save instead, as without a thread.
    }
}

ReducedAhead::~ReducedAhead()
{
    Wait();
}

const iLBitmap& ReducedAhead::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_reduced;
}
