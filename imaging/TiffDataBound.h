// Whether the strips or tiles of a TIFF could be filled from the bytes they have in the file.
#pragma once

#include <tiffio.h>

#include <cstdint>

namespace imaging {

// False when a strip or tile of a megabyte or more, decoded, claims more than its bytes in
// the file could give at the most its compression expands them (where that is known: none,
// PackBits, LZW, Deflate, Huffman-coded JPEG; an arithmetic-coded JPEG stream is judged by
// decoding it instead). libtiff decodes such a unit into a buffer of its whole size and
// clears what the data leaves short (or has libjpeg make rows up), so a small file claiming
// one huge strip or tile would otherwise cost the whole of it.
[[nodiscard]] bool CanTiffDataFillItsUnits(TIFF* tiff, std::uint64_t fileBytes);

// False when a strip or tile with bytes to read starts inside the file's header, where no
// data can lie (libtiff gives the units an offset array leaves out the offset 0, and would
// decode the header's bytes as their rows), or ends past `endBytes`.
[[nodiscard]] bool AreTiffUnitsWithin(TIFF* tiff, std::uint64_t endBytes);

// Whether the directory libtiff has read lies whole within the file's `size` bytes: its
// entries and the next directory's offset after them. libtiff reads a directory whose link
// to the next one is cut as the last, without a word.
[[nodiscard]] bool IsTiffDirectoryWhole(TIFF* tiff, const std::uint8_t* file, std::uint64_t size);

} // namespace imaging
