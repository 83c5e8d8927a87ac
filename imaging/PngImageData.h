// A PNG's image data weighed before a bitmap is made for it: the IDAT chunks' zlib stream
// inflated and counted, never kept.
#pragma once

#include "imaging/Codecs.h"

#include <cstdint>

namespace imaging {

// The bytes of filtered rows (each a filter byte, then its samples) that the first six of
// Adam7's seven passes take. Together they reach every other row from the top of the
// picture to its bottom; the last pass fills the rows between, in order.
[[nodiscard]] std::uint64_t PngBytesBeforeLastPass(std::uint32_t width, std::uint32_t height, int bitsPerPixel);

// kSuccess when the file's image data inflates to at least `bytes`, else kErrorFileCorrupt.
// The data ends at the end of its zlib stream, at a zlib error, at the first chunk after
// the IDAT chunks or at a chunk that claims more than the file holds. `heard` (may be
// empty) is told how far the count has come (0..100) after every kWeighedBytesBetweenReports
// inflated; when it answers false the count stops with kErrorCancelled.
constexpr std::uint64_t kWeighedBytesBetweenReports = 1u << 20;
[[nodiscard]] int WeighPngImageData(const FileBytes& file, std::uint64_t bytes, const ProgressFn& heard);

} // namespace imaging
