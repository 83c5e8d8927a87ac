// The segments a JPEG save carries, written into libjpeg's output where libjpeg would write
// them (after its own first segments: the start of image, JFIF's APP0), by us rather than by
// libjpeg, a segment at a time at the pace: libjpeg wrote a long packet's 340 segments in
// one call, unheard, and inside the first strip's worker.
#pragma once

#include "imaging/BitmapMetadata.h"
#include "imaging/Codecs.h"
#include "imaging/MetadataPace.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// Passes libjpeg's file on to `out`, the segments put in before its first segment that is
// not an application segment. A cancel by the pace fails the write with kErrorCancelled.
class JpegCarriedSink final : public ByteSink {
public:
    JpegCarriedSink(ByteSink& out, const std::vector<BitmapMetadata::JpegSegment>& carried, MetadataPace& pace)
        : m_out(out), m_carried(carried), m_pace(pace) {}

    [[nodiscard]] int Write(const std::uint8_t* data, std::size_t size) override;
    // Sends what is held of a file too short to place the segments in (never libjpeg's).
    [[nodiscard]] int Finish();

private:
    [[nodiscard]] int WriteCarried();

    ByteSink& m_out;
    const std::vector<BitmapMetadata::JpegSegment>& m_carried;
    MetadataPace& m_pace;
    std::vector<std::uint8_t> m_head;  // the file's first bytes, until the place is found
    bool m_isPlaced = false;
};

} // namespace imaging
