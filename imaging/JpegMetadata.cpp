// Which segments of a loaded JPEG a save carries over, and how each is written back.
//   APP1 "Exif\0\0": EXIF, patched upright at the saved size and resolution
//   APP1 "http://ns.adobe.com/xap/1.0/\0": XMP, its orientation (where it gives one) upright
//   APP1 ".../xmp/extension/\0": XMP's extension, upright under a new digest where it gives one
//   APP2 "ICC_PROFILE\0", piece number, piece count: the ICC profile, in one or more pieces
//   COM: comments
// JFIF and Adobe's segment are not carried: the writer makes its own.
#include "imaging/JpegMetadata.h"

#include "imaging/ExifTags.h"
#include "imaging/JpegXmp.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace imaging {
namespace {

constexpr char kIccHeader[] = "ICC_PROFILE";
// The piece's own header: the name and its terminator, then the piece number and count.
constexpr std::size_t kIccPieceHeaderBytes = sizeof kIccHeader + 2;
// Where the profile's header names the colour space of the samples it describes.
constexpr std::size_t kIccColourSpaceAt = 16;

// Whether the segment's bytes begin with the text and its terminator.
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* text)
{
    const std::size_t length = std::strlen(text) + 1;
    return size >= length && std::memcmp(data, text, length) == 0;
}

bool IsIccPiece(std::uint8_t marker, const std::uint8_t* data, std::size_t size)
{
    return marker == kJpegMarkerApp2 && size >= kIccPieceHeaderBytes && StartsWith(data, size, kIccHeader);
}

bool IsCarried(const JpegSegmentView& segment)
{
    switch (segment.marker) {
    case kJpegMarkerApp1:
        return IsExifSegment(segment) || IsXmpSegment(segment) || IsXmpExtensionSegment(segment);
    case kJpegMarkerApp2: return IsIccPiece(segment.marker, segment.data, segment.size);
    case kJpegMarkerComment: return true;
    default: return false;
    }
}

// Whether the ICC profile describes the samples the save writes: a profile for CMYK (a
// CMYK file is loaded as colour) or for colour on grey samples would make every viewer
// show the picture in wrong colours, so it is left out. Its first piece holds the header.
bool IsIccForSamples(const std::vector<BitmapMetadata::JpegSegment>& segments, int bitsPerPixel)
{
    const char* wanted = bitsPerPixel == 8 ? "GRAY" : "RGB ";
    for (const BitmapMetadata::JpegSegment& segment : segments) {
        const std::vector<std::uint8_t>& bytes = segment.bytes;
        if (!IsIccPiece(segment.marker, bytes.data(), bytes.size()) || bytes[sizeof kIccHeader] != 1)
            continue;
        const std::size_t at = kIccPieceHeaderBytes + kIccColourSpaceAt;
        return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, wanted, 4) == 0;
    }
    return false;
}

} // namespace

void KeepJpegMetadata(const FileBytes& file, BitmapHandle& bitmap)
{
    auto kept = std::make_unique<BitmapMetadata>();
    for (const JpegSegmentView& segment : JpegSegmentsBeforeScan(file.data(), file.size())) {
        if (IsCarried(segment))
            kept->jpegSegments.push_back({segment.marker, {segment.data, segment.data + segment.size}});
    }
    delete bitmap.metadata;
    bitmap.metadata = kept->jpegSegments.empty() ? nullptr : kept.release();
}

int OrientationOfSegments(const std::vector<JpegSegmentView>& segments)
{
    const auto exif = std::find_if(segments.begin(), segments.end(), IsExifSegment);
    const int exifOrientation = exif != segments.end() ? ExifOrientation(exif->data, exif->size) : 0;
    if (exifOrientation != 0)
        return exifOrientation;
    const int xmpOrientation = JpegXmpOrientation(segments);
    return xmpOrientation != 0 ? xmpOrientation : 1;
}

std::vector<BitmapMetadata::JpegSegment> JpegSegmentsToWrite(const BitmapHandle& bitmap)
{
    std::vector<BitmapMetadata::JpegSegment> written;
    if (bitmap.metadata == nullptr)
        return written;
    const std::vector<BitmapMetadata::JpegSegment>& kept = bitmap.metadata->jpegSegments;
    const bool isIccCarried = IsIccForSamples(kept, bitmap.bitsPerPixel);
    // The load turned the picture by what these same segments give.
    std::vector<JpegSegmentView> views;
    for (const BitmapMetadata::JpegSegment& segment : kept)
        views.push_back({segment.marker, segment.bytes.data(), segment.bytes.size()});
    const bool isTurned = OrientationOfSegments(views) != 1;
    // EXIF says what the JFIF segment says, which holds 1 to 65535 per inch.
    const auto jfifDensity = [](int ppi) { return std::clamp(ppi, 1, 65535); };
    for (BitmapMetadata::JpegSegment& segment : WithXmpUpright(kept)) {
        if (IsIccPiece(segment.marker, segment.bytes.data(), segment.bytes.size()) && !isIccCarried)
            continue;
        if (IsExifSegment({segment.marker, segment.bytes.data(), segment.bytes.size()}))
            MarkExifUpright(segment.bytes, bitmap.width, bitmap.height, jfifDensity(bitmap.xResolution),
                            jfifDensity(bitmap.yResolution), isTurned);
        written.push_back(std::move(segment));
    }
    return written;
}

} // namespace imaging
