// The pace of metadata work (MetadataPace.h).
#include "imaging/MetadataPace.h"

#include <algorithm>

namespace imaging {

// Asks the callback only once a piece's worth of bytes has passed since it was last asked; after
// one no, every call returns false without asking again.
bool MetadataPace::Passed(std::size_t bytes)
{
    if (m_isCancelled)
        return false;
    m_sinceAsked += bytes;
    if (m_sinceAsked < kMetadataPieceBytes)
        return true;
    m_sinceAsked = 0;
    if (m_keepGoing && !m_keepGoing())
        m_isCancelled = true;
    return !m_isCancelled;
}

// On a no, out keeps the pieces already appended.
bool AppendPaced(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size, MetadataPace& pace)
{
    for (std::size_t at = 0; at < size;) {
        const std::size_t piece = std::min(pace.Room(), size - at);
        out.insert(out.end(), data + at, data + at + piece);
        at += piece;
        if (!pace.Passed(piece))
            return false;
    }
    return true;
}

} // namespace imaging
