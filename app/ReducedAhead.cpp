/*
 * Runs the reduction and the freeing of a swapped-out bitmap on the background thread, each
 * tracked by a future that Wait and the destructor block on.
 */
#include "ReducedAhead.h"

ReducedAhead::ReducedAhead(BackgroundThread& thread, const iLBitmap& picture, SIZE size) : m_thread(thread)
{
    if (size.cx > 0 && size.cy > 0)
        m_reduction = m_thread.Run([this, &picture, size] { m_reduced.CopyReduced(picture, size.cx, size.cy); });
}

ReducedAhead::~ReducedAhead()
{
    if (m_reduction.valid())
        m_reduction.wait();
    if (m_freeing.valid())
        m_freeing.wait();
}

iLBitmap& ReducedAhead::Wait()
{
    if (m_reduction.valid())
        m_reduction.wait();
    return m_reduced;
}

void ReducedAhead::FreeAside(iLBitmap& bitmap)
{
    auto handed = std::make_shared<iLBitmap>();
    // The caller's bitmap is emptied at once, and the shared copy keeps the pixels alive for the
    // task after this call returns.
    handed->Swap(bitmap);
    m_freeing = m_thread.Run([handed] { handed->Free(); });
}
