// Every field of a carried block that names a place, an area or a size of the picture says,
// after a save, what the account of the save's change (the stored picture's orientation
// applied, then each side scaled) makes of the original's value, and each region lies on
// the saved pixels it lay on before. A table the test generates: a camera's JPEG stored in
// each of the 8 orientations, in 4 cameras' proportions, saved the same size, at widths the
// program's "Constrain Proportions" makes, reduced and stretched, over itself (and, in the
// first camera's proportions, as a TIFF); its blocks MWG's face regions (as attributes and
// as elements), Windows' region rectangle, IPTC's image regions (a rectangle in pixels, one
// in fractions, a polygon in pixels), Google's panorama, EXIF's and XMP's subject area and
// EXIF's subject location, EXIF's and XMP's thumbnail. Under each region lies a mark of its
// own colour on the stored pixels; the saved file is read by the test's own readers and the
// region checked on the saved pixels. The expected places come from the library's own turn
// of a picture (TurnUpright of a picture whose every pixel says where it was stored),
// scaled. Prints, field by field, how many rows agree.
#include "MetadataFixtures.h"

#include "imaging/Orientation.h"

#include <expat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace saved_places_test {

namespace {

using namespace imaging;
using namespace imaging_test;

// Marker byte of the segments that carry EXIF and XMP: StoredExif's and the XMP packet are written
// into the camera file under it, and ExifThumbnailOf looks for EXIF under it in the saved file.
constexpr std::uint8_t kApp1 = 0xE1;
// Colour of every stored pixel outside the marks. Each mark differs from it by at least 60 in some
// channel, so MarkShare's per-channel tolerance never counts background as a mark.
const Colour kBackground{128, 128, 128};

// ---- The stored picture ----

// A box of whole stored pixels.
struct PixelBox {
    // Left and top are the first pixel inside the box. The right and bottom edges are exclusive,
    // so left + width is the first column past the box.
    int left, top, width, height;
};

// Edges in doubles, because a box turned and scaled into the saved picture falls between pixels.
// The same type also holds regions read back, whose fields may be fractions or centres instead of
// corners.
struct Box {
    double left, top, width, height;
};

// The marks under the regions, each in a colour of its own, as fractions of the stored
// picture that the test makes whole pixels.
enum class Region { kMwgAttributes, kMwgElements, kWindows, kSubject, kIptcPixels, kIptcRelative, kIptcPolygon };
// One mark per Region. Its edges are fractions of the stored width and height, so the same table
// fits every camera, orientation and stored size.
struct MarkRow {
    Region region;
    const char* name;
    Colour colour;
    double left, top, right, bottom;
};
// Rows must stay in the order of Region, because every lookup indexes this array with
// static_cast<int>(region). The seven boxes lie in two bands of four and three columns and do not
// overlap, so each stored pixel belongs to at most one mark.
constexpr MarkRow kMarks[] = {
    {Region::kMwgAttributes, "MWG area as attributes", {220, 40, 40}, 0.03, 0.08, 0.20, 0.38},
    {Region::kMwgElements, "MWG area as elements", {40, 200, 40}, 0.28, 0.08, 0.45, 0.38},
    {Region::kWindows, "Windows' rectangle", {240, 150, 20}, 0.53, 0.08, 0.70, 0.38},
    {Region::kSubject, "EXIF's subject area", {30, 200, 220}, 0.78, 0.08, 0.95, 0.38},
    {Region::kIptcPixels, "IPTC rectangle in pixels", {40, 40, 220}, 0.03, 0.58, 0.20, 0.90},
    {Region::kIptcRelative, "IPTC rectangle in fractions", {230, 230, 40}, 0.28, 0.58, 0.45, 0.90},
    {Region::kIptcPolygon, "IPTC polygon in pixels", {220, 40, 220}, 0.53, 0.58, 0.70, 0.90},
};

// Each edge is truncated separately and the size is the difference, so neighbouring marks never
// share a pixel. For example, the first mark in a 150 x 100 picture: left 4.5 becomes 4, right 30
// stays 30, width 26; top 8, bottom 38, height 30.
PixelBox MarkBox(const MarkRow& mark, int width, int height)
{
    const int left = static_cast<int>(mark.left * width), top = static_cast<int>(mark.top * height);
    return {left, top, static_cast<int>(mark.right * width) - left, static_cast<int>(mark.bottom * height) - top};
}

// Returns the colour of the first mark whose box holds the pixel. The marks do not overlap, so the
// order of kMarks does not change the result; a pixel in no mark gets the background.
Colour StoredColour(int x, int y, int width, int height)
{
    for (const MarkRow& mark : kMarks) {
        const PixelBox box = MarkBox(mark, width, height);
        if (x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height)
            return mark.colour;
    }
    return kBackground;
}

// A character's position in this string is its six-bit value, which FromBase64 recovers through
// strchr.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard padded Base64. Each step packs up to three bytes into 24 bits and emits four
// characters. With count bytes present, count + 1 characters carry data and the rest are '='; for
// example, one trailing byte gives two characters and "==".
std::string Base64(const Bytes& bytes)
{
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < count ? bytes[at + i] : 0);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= count ? kBase64[group >> (18 - 6 * i) & 0x3F] : '=';
    }
    return text;
}

// Decodes by accumulating six bits per recognised character and emitting a byte whenever eight or
// more have built up. Characters outside the alphabet, including '=' padding and whitespace, are
// skipped, and bits left over at the end are dropped.
Bytes FromBase64(const std::string& text)
{
    Bytes bytes;
    std::uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        const char* digit = std::strchr(kBase64, c);
        // strchr finds the terminating NUL for '\0' and returns a non-null pointer, so the NUL has
        // to be rejected explicitly.
        if (c == '\0' || digit == nullptr)
            continue;
        // Only the low bits matter. bits never exceeds 13 after a byte is taken, so bits lost off
        // the top of the 32-bit group are never needed.
        group = group << 6 | static_cast<std::uint32_t>(digit - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(group >> bits));
        }
    }
    return bytes;
}

// Six decimals give fractions a millionth of precision, which is the size of the fraction
// tolerance in IsNear.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// The full panorama the stored picture is cropped from: three times as wide, twice as high,
// the picture a width in from the left and half a height down.
struct Panorama {
    // The full panorama's size, and the stored picture's top-left corner inside it, all in stored
    // pixels.
    int fullWidth, fullHeight, left, top;
};
// For a 150 x 100 picture: full panorama 450 x 200, crop at left 150 and top 50.
Panorama PanoramaOf(int width, int height) { return {3 * width, 2 * height, width, height / 2}; }

// XMP as the cameras and programs that write each block write it.
std::string StoredXmp(int width, int height, const Bytes& thumbnail, int thumbnailWidth, int thumbnailHeight)
{
    // Gives x, y (the box's corner, or its centre when isCentre is set), width and height, each as
    // a fraction of the stored size. For the first mark in 150 x 100 with a centre: 17/150 =
    // 0.113333, 23/100 = 0.230000, 0.173333, 0.300000.
    const auto fraction = [&](const PixelBox& box, bool isCentre) {
        const double x = (box.left + (isCentre ? box.width / 2.0 : 0)) / width;
        const double y = (box.top + (isCentre ? box.height / 2.0 : 0)) / height;
        return std::array<std::string, 4>{Number(x), Number(y), Number(static_cast<double>(box.width) / width),
                                          Number(static_cast<double>(box.height) / height)};
    };
    const auto box = [&](Region region) { return MarkBox(kMarks[static_cast<int>(region)], width, height); };
    // Both MWG areas are written by centre; the MPReg rectangle and the fractional IPTC rectangle
    // are written by corner, and check is told which way for each.
    const auto mwgA = fraction(box(Region::kMwgAttributes), true), mwgB = fraction(box(Region::kMwgElements), true);
    const auto windows = fraction(box(Region::kWindows), false);
    const auto relative = fraction(box(Region::kIptcRelative), false);
    const PixelBox pixels = box(Region::kIptcPixels), polygon = box(Region::kIptcPolygon), subject = box(Region::kSubject);
    const Panorama pano = PanoramaOf(width, height);
    const auto element = [](const std::string& name, const std::string& value) {
        return "<" + name + ">" + value + "</" + name + ">";
    };
    // One polygon point as an rdf:li whose rbX and rbY are whole stored pixels.
    const auto vertex = [&](int x, int y) {
        return "<rdf:li rdf:parseType='Resource'>" + element("Iptc4xmpExt:rbX", std::to_string(x))
               + element("Iptc4xmpExt:rbY", std::to_string(y)) + "</rdf:li>";
    };
    // Each IPTC region carries an rId. The reading side finds each region again by this id, not by
    // its position in the bag.
    const auto region = [&](const std::string& boundary, const std::string& id) {
        return "<rdf:li rdf:parseType='Resource'><Iptc4xmpExt:RegionBoundary rdf:parseType='Resource'>" + boundary
               + "</Iptc4xmpExt:RegionBoundary>" + element("Iptc4xmpExt:rId", id) + "</rdf:li>";
    };
    // Puts the GPano fields as attributes on the Description. SubjectArea is a Seq of centre x,
    // centre y, width and height in pixels, with the centre found by integer halving. One MWG area
    // carries its fields as attributes, the other as child elements, and AppliedToDimensions gives
    // the stored size. The MPReg rectangle is "x, y, w, h" in fractions. Three IPTC regions and a
    // Base64 thumbnail follow.
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/'"
           " xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/'"
           " xmlns:stArea='http://ns.adobe.com/xmp/sType/Area#' xmlns:stDim='http://ns.adobe.com/xap/1.0/sType/Dimensions#'"
           " xmlns:MP='http://ns.microsoft.com/photo/1.2/' xmlns:MPRI='http://ns.microsoft.com/photo/1.2/t/RegionInfo#'"
           " xmlns:MPReg='http://ns.microsoft.com/photo/1.2/t/Region#'"
           " xmlns:Iptc4xmpExt='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'"
           " xmlns:GPano='http://ns.google.com/photos/1.0/panorama/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
           " xmlns:xmpGImg='http://ns.adobe.com/xap/1.0/g/img/'"
           " GPano:ProjectionType='equirectangular' GPano:CroppedAreaImageWidthPixels='" + std::to_string(width) +
           "' GPano:CroppedAreaImageHeightPixels='" + std::to_string(height) +
           "' GPano:FullPanoWidthPixels='" + std::to_string(pano.fullWidth) +
           "' GPano:FullPanoHeightPixels='" + std::to_string(pano.fullHeight) +
           "' GPano:CroppedAreaLeftPixels='" + std::to_string(pano.left) +
           "' GPano:CroppedAreaTopPixels='" + std::to_string(pano.top) + "'>\n"
           "<exif:SubjectArea><rdf:Seq><rdf:li>" + std::to_string(subject.left + subject.width / 2) + "</rdf:li><rdf:li>"
           + std::to_string(subject.top + subject.height / 2) + "</rdf:li><rdf:li>" + std::to_string(subject.width)
           + "</rdf:li><rdf:li>" + std::to_string(subject.height) + "</rdf:li></rdf:Seq></exif:SubjectArea>\n"
           "<mwg-rs:Regions rdf:parseType='Resource'><mwg-rs:AppliedToDimensions stDim:w='" + std::to_string(width)
           + "' stDim:h='" + std::to_string(height) + "' stDim:unit='pixel'/><mwg-rs:RegionList><rdf:Bag>"
           "<rdf:li><rdf:Description mwg-rs:Name='Red' mwg-rs:Type='Face'><mwg-rs:Area stArea:x='" + mwgA[0] +
           "' stArea:y='" + mwgA[1] + "' stArea:w='" + mwgA[2] + "' stArea:h='" + mwgA[3] + "' stArea:unit='normalized'/>"
           "</rdf:Description></rdf:li>"
           "<rdf:li rdf:parseType='Resource'><mwg-rs:Area rdf:parseType='Resource'>" + element("stArea:h", mwgB[3])
           + element("stArea:unit", "normalized") + element("stArea:w", mwgB[2]) + element("stArea:x", mwgB[0])
           + element("stArea:y", mwgB[1]) + "</mwg-rs:Area>" + element("mwg-rs:Name", "Green")
           + element("mwg-rs:Type", "Face") + "</rdf:li></rdf:Bag></mwg-rs:RegionList></mwg-rs:Regions>\n"
           "<MP:RegionInfo rdf:parseType='Resource'><MPRI:Regions><rdf:Bag><rdf:li rdf:parseType='Resource'>"
           + element("MPReg:PersonDisplayName", "Orange")
           + element("MPReg:Rectangle", windows[0] + ", " + windows[1] + ", " + windows[2] + ", " + windows[3])
           + "</rdf:li></rdf:Bag></MPRI:Regions></MP:RegionInfo>\n"
           "<Iptc4xmpExt:ImageRegion><rdf:Bag>"
           + region(element("Iptc4xmpExt:rbShape", "rectangle") + element("Iptc4xmpExt:rbUnit", "pixel")
                        + element("Iptc4xmpExt:rbX", std::to_string(pixels.left))
                        + element("Iptc4xmpExt:rbY", std::to_string(pixels.top))
                        + element("Iptc4xmpExt:rbW", std::to_string(pixels.width))
                        + element("Iptc4xmpExt:rbH", std::to_string(pixels.height)),
                    "blue")
           + region(element("Iptc4xmpExt:rbShape", "rectangle") + element("Iptc4xmpExt:rbUnit", "relative")
                        + element("Iptc4xmpExt:rbX", relative[0]) + element("Iptc4xmpExt:rbY", relative[1])
                        + element("Iptc4xmpExt:rbW", relative[2]) + element("Iptc4xmpExt:rbH", relative[3]),
                    "yellow")
           + region(element("Iptc4xmpExt:rbShape", "polygon") + element("Iptc4xmpExt:rbUnit", "pixel")
                        + "<Iptc4xmpExt:rbVertices><rdf:Seq>" + vertex(polygon.left, polygon.top)
                        + vertex(polygon.left + polygon.width, polygon.top)
                        + vertex(polygon.left + polygon.width, polygon.top + polygon.height)
                        + vertex(polygon.left, polygon.top + polygon.height) + "</rdf:Seq></Iptc4xmpExt:rbVertices>",
                    "magenta")
           + "</rdf:Bag></Iptc4xmpExt:ImageRegion>\n"
           "<xmp:Thumbnails><rdf:Alt><rdf:li rdf:parseType='Resource'>" + element("xmpGImg:format", "JPEG")
           + element("xmpGImg:width", std::to_string(thumbnailWidth)) + element("xmpGImg:height", std::to_string(thumbnailHeight))
           + element("xmpGImg:image", Base64(thumbnail)) + "</rdf:li></rdf:Alt></xmp:Thumbnails>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

// A camera's EXIF: the orientation, the resolution, EXIF's directory with the subject's
// area (its centre and size) and place (its centre), and a thumbnail of the stored picture.
Bytes StoredExif(int orientation, int width, int height, const Bytes& thumbnail)
{
    // In 150 x 100 the subject mark is columns 117 to 141 (width 25) and rows 8 to 37, so its
    // centre, by integer halving, is (129, 23).
    const PixelBox subject = MarkBox(kMarks[static_cast<int>(Region::kSubject)], width, height);
    const std::uint32_t exifAt = kCameraExifAfterAt;
    // The thumbnail directory follows an EXIF directory of exactly five entries, and the value
    // area follows a thumbnail directory of three. Adding an entry below means changing these
    // counts, or every offset after it points at the wrong bytes.
    const std::uint32_t thumbnailDirectoryAt = exifAt + DirectoryBytes(5);
    const std::uint32_t valuesAt = thumbnailDirectoryAt + DirectoryBytes(3);
    // Add appends bytes to the value area and returns the offset at which they will lie, counting
    // from valuesAt.
    ValueArea values{valuesAt, {}};
    const std::uint32_t resolutionAt = values.Add(Joined({RationalValue(72, 1), RationalValue(72, 1)}));
    const auto centreX = static_cast<std::uint32_t>(subject.left + subject.width / 2);
    const auto centreY = static_cast<std::uint32_t>(subject.top + subject.height / 2);
    // Four two-byte values (centre x, centre y, width, height) make 8 bytes. That is more than an
    // entry holds inline, so the area tag points at them through areaAt.
    Bytes area(8);
    PutNumber(area, 0, centreX, 2, false);
    PutNumber(area, 2, centreY, 2, false);
    PutNumber(area, 4, static_cast<std::uint32_t>(subject.width), 2, false);
    PutNumber(area, 6, static_cast<std::uint32_t>(subject.height), 2, false);
    const std::uint32_t areaAt = values.Add(area);
    const std::uint32_t thumbnailAt = values.Add(thumbnail);
    // Entries are tag, type, count and value. The area and location tags carry the same centre, so
    // the test can check both against one expected pixel; the location's two values are packed
    // into the entry's own value field.
    const Bytes after = Joined({ExifDirectory(false, {{0x9000, 7, 4, 0x32333230},
                                                      {0x9214, 3, 4, areaAt},
                                                      {0xA002, 4, 1, static_cast<std::uint32_t>(width)},
                                                      {0xA003, 4, 1, static_cast<std::uint32_t>(height)},
                                                      {0xA214, 3, 2, centreY << 16 | centreX}}),
                                ThumbnailDirectory(thumbnailAt, static_cast<std::uint32_t>(thumbnail.size())),
                                values.bytes});
    return CameraExifStructure(orientation, resolutionAt, exifAt, thumbnailDirectoryAt, after);
}

// Encodes a bitmap through the library and returns the file's bytes. The scratch path is reused,
// so each call overwrites the previous result, and the bytes must be taken before the next call.
Bytes JpegOf(const ScratchFolder& folder, TestBitmap& bitmap)
{
    const std::string path = folder.Path("coded.jpg");
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
    return ReadBytes(path);
}

// Returns the library's status, so a thumbnail that fails to decode shows up as a failed load
// instead of an exception.
int LoadBytes(const ScratchFolder& folder, const Bytes& jpeg, TestBitmap& bitmap)
{
    const std::string path = folder.Path("thumbnail.jpg");
    WriteBytes(path, jpeg);
    return L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
}

// The JPEG a saved JPEG's EXIF thumbnail directory points at; empty where there is none.
Bytes ExifThumbnailOf(const Bytes& file)
{
    // If the saved file has more than one EXIF segment, the last one is the one read.
    Bytes exif;
    for (const JpegSegmentBytes& segment : SegmentsOfJpeg(file)) {
        // The first six bytes are the EXIF header. Every offset after that counts from the start
        // of what remains; this code reads that structure as little-endian throughout.
        if (segment.marker == kApp1 && std::equal(kExifHeader.begin(), kExifHeader.end(), segment.bytes.begin()))
            exif.assign(segment.bytes.begin() + 6, segment.bytes.end());
    }
    // Fewer than eight bytes cannot hold the structure's header and the offset of its first
    // directory.
    if (exif.size() < 8)
        return {};
    const std::uint32_t firstAt = LittleEndianAt(exif, 4, 4);
    // A directory is a two-byte count, twelve bytes per entry, then the four-byte offset of the
    // next directory. For five entries at offset 8, the link is at 8 + 2 + 60 = 70.
    const std::size_t linkAt = firstAt + 2 + 12 * std::size_t{LittleEndianAt(exif, firstAt, 2)};
    // A zero link means no second directory, so there is no thumbnail.
    if (linkAt + 4 > exif.size() || LittleEndianAt(exif, linkAt, 4) == 0)
        return {};
    const Tags directory = TagsAt(exif, LittleEndianAt(exif, linkAt, 4));
    const auto at = directory.find(0x0201), length = directory.find(0x0202);
    // Both tags must have one value each, and offset plus length must stay inside the EXIF bytes;
    // otherwise the thumbnail counts as absent and the check fails.
    if (at == directory.end() || length == directory.end() || at->second.numbers.size() != 1 || length->second.numbers.size() != 1
        || at->second.numbers[0] + length->second.numbers[0] > exif.size())
        return {};
    return Bytes(exif.begin() + static_cast<std::ptrdiff_t>(at->second.numbers[0]),
                 exif.begin() + static_cast<std::ptrdiff_t>(at->second.numbers[0] + length->second.numbers[0]));
}

// ---- The expected account: the library's own turn of the pixels, then the scale ----

// Where each stored pixel of a width x height picture lies once TurnUpright has turned it.
class UprightPixels {
public:
    // Builds a picture whose every pixel's colour is its own stored position, then has the library
    // turn it. Reading each upright pixel's colour back gives a map from stored pixel to upright
    // pixel. The turn must move pixels without blending them, because the colours are decoded
    // exactly.
    UprightPixels(int orientation, int width, int height) : m_width(width), m_at(static_cast<std::size_t>(width) * height)
    {
        TestBitmap coded;
        // The low eight bits of x and y go in the first two channels. Their high bits go in the
        // third channel's low and high nibbles, which is enough for sides of up to 4096 pixels.
        MakeBitmap(coded, width, height, 24, [](int x, int y) { return Colour{x & 0xFF, y & 0xFF, (x >> 8) | (y >> 8) << 4}; });
        OwnedBitmap owned;
        // The coded pixels are swapped into a freshly allocated top-down handle, because
        // TurnUpright works on an OwnedBitmap; coded takes the allocated handle in exchange.
        if (owned.Allocate(width, height, 24, kViewTopDown) != kSuccess) {
            ADD_FAILURE() << "no memory for the turn";
            return;
        }
        std::swap(owned.get(), coded.handle);
        // The callback answers true to every value it is asked about. If the turn fails, the
        // upright size stays 0 and the map is never filled.
        if (TurnUpright(orientation, owned, [](int) { return true; }) != kSuccess) {
            ADD_FAILURE() << "the turn failed";
            return;
        }
        m_uprightWidth = owned.get().width;
        m_uprightHeight = owned.get().height;
        for (int v = 0; v < m_uprightHeight; ++v) {
            for (int u = 0; u < m_uprightWidth; ++u) {
                const Colour c = PixelAt(owned.get(), u, v);
                // Inverts the colour code. For example, stored pixel (300, 5) was coded as (44, 5,
                // 1), and 44 | 1 << 8 gives back x = 300 and y = 5.
                const int x = c[0] | (c[2] & 0x0F) << 8, y = c[1] | (c[2] >> 4) << 8;
                m_at[static_cast<std::size_t>(y) * width + x] = {u, v};
            }
        }
    }
    // Takes a stored position and requires x < width and y < height; the result is where that
    // pixel lies after the turn.
    std::pair<int, int> Of(int x, int y) const { return m_at[static_cast<std::size_t>(y) * m_width + x]; }
    int UprightWidth() const { return m_uprightWidth; }
    int UprightHeight() const { return m_uprightHeight; }

private:
    int m_width;
    int m_uprightWidth = 0, m_uprightHeight = 0;
    std::vector<std::pair<int, int>> m_at;
};

// Holds a reference, so the UprightPixels it is built from must outlive it; in the test both live
// for one row.
struct Account {
    const UprightPixels& upright;
    int savedWidth, savedHeight;
    // Scale from the upright size to the saved size. For a 150 x 100 upright picture saved at 281
    // x 187, ScaleX is 1.873333 and ScaleY is 1.87.
    double ScaleX() const { return static_cast<double>(savedWidth) / upright.UprightWidth(); }
    double ScaleY() const { return static_cast<double>(savedHeight) / upright.UprightHeight(); }
    // A box of whole stored pixels in the saved picture: its corner pixels turned, scaled.
    Box BoxOf(const PixelBox& stored) const
    {
        // Only two opposite corner pixels are turned. Any of the eight orientations maps a box to
        // a box, so their minimum and maximum give its upright edges, and adding 1 makes the right
        // and bottom edges exclusive.
        const auto first = upright.Of(stored.left, stored.top);
        const auto last = upright.Of(stored.left + stored.width - 1, stored.top + stored.height - 1);
        const int left = std::min(first.first, last.first), top = std::min(first.second, last.second);
        const int right = std::max(first.first, last.first) + 1, bottom = std::max(first.second, last.second) + 1;
        // For the first mark at 281 x 187, orientation 1: left 4 × 1.873333 = 7.49, top 8 × 1.87 =
        // 14.96, width 26 × 1.873333 = 48.71, height 30 × 1.87 = 56.1.
        return {left * ScaleX(), top * ScaleY(), (right - left) * ScaleX(), (bottom - top) * ScaleY()};
    }
    // The saved pixel a stored pixel's centre falls in.
    std::pair<int, int> PixelOf(int x, int y) const
    {
        const auto at = upright.Of(x, y);
        // The pixel's centre is turned and scaled, then floored. For subject centre (129, 23) at
        // 281 x 187, orientation 1: 129.5 × 1.873333 = 242.6 gives column 242, and 23.5 × 1.87 =
        // 43.9 gives row 43.
        return {static_cast<int>(std::floor((at.first + 0.5) * ScaleX())), static_cast<int>(std::floor((at.second + 0.5) * ScaleY()))};
    }
};

// ---- The test's own reading of the saved XMP ----

struct Node {
    // An element without a namespace keeps only its local name.
    std::string name;  // namespace and local name, as expat joins them with a space
    // Keyed the same way as name, so a namespaced attribute is found by its namespace, a space and
    // its local name.
    std::map<std::string, std::string> attributes;
    std::vector<std::unique_ptr<Node>> children;
    std::string text;

    // A structure's field: an attribute, or a child element's text, on the node or on an
    // rdf:Description inside it.
    std::optional<std::string> Field(const std::string& field) const
    {
        // An attribute is tried first, then a child element of that name, then fields on a nested
        // rdf:Description. This one call therefore reads an area written as attributes as well as
        // one written as elements. The first match in document order wins.
        const auto attribute = attributes.find(field);
        if (attribute != attributes.end())
            return attribute->second;
        for (const auto& child : children) {
            if (child->name == field)
                return child->text;
            if (child->name == kRdf + "Description") {
                if (std::optional<std::string> inner = child->Field(field))
                    return inner;
            }
        }
        return std::nullopt;
    }
    // Every element of the name below this one.
    void Find(const std::string& wanted, std::vector<const Node*>& found) const
    {
        // Depth-first and in document order. A match is searched below as well, so matches nested
        // in matches are all returned.
        for (const auto& child : children) {
            if (child->name == wanted)
                found.push_back(child.get());
            child->Find(wanted, found);
        }
    }
    std::vector<const Node*> All(const std::string& wanted) const
    {
        std::vector<const Node*> found;
        Find(wanted, found);
        return found;
    }
    // The texts of an array's items.
    std::vector<std::string> Items() const
    {
        // Collects the texts of grandchildren: an array property's rdf:Seq, Bag or Alt child, then
        // that child's rdf:li items.
        std::vector<std::string> items;
        for (const auto& child : children) {
            for (const auto& item : child->children)
                items.push_back(item->text);
        }
        return items;
    }
    // The trailing space is the separator expat puts between namespace and local name, so kRdf +
    // "Description" compares equal to a parsed name.
    static inline const std::string kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns# ";
};

std::unique_ptr<Node> XmlOf(const std::string& xml)
{
    // open is a stack of the elements being read. Its bottom is a root of the test's own, so the
    // document element becomes the root's only child.
    struct Reading {
        std::unique_ptr<Node> root = std::make_unique<Node>();
        std::vector<Node*> open;
    } reading;
    reading.open.push_back(reading.root.get());
    // Namespace processing is on, with a space as the separator, so every name and attribute
    // compares against the constants built with a trailing space.
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(
        parser,
        [](void* data, const char* name, const char** attributes) {
            auto& r = *static_cast<Reading*>(data);
            auto node = std::make_unique<Node>();
            node->name = name;
            // expat passes attributes as name and value pairs, ending at a null name.
            for (const char** a = attributes; *a != nullptr; a += 2)
                node->attributes[a[0]] = a[1];
            Node* raw = node.get();
            // The new element becomes the last child of the innermost open element, then opens
            // itself, so its text and children go to it until its end tag pops it.
            r.open.back()->children.push_back(std::move(node));
            r.open.push_back(raw);
        },
        [](void* data, const char*) { static_cast<Reading*>(data)->open.pop_back(); });
    // expat may deliver one element's text in pieces, so the pieces are appended. A parent's text
    // also gathers the whitespace between its children.
    XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int length) {
        static_cast<Reading*>(data)->open.back()->text.append(text, static_cast<std::size_t>(length));
    });
    // The whole packet is parsed as final input. On a parse error the expectation fails with the
    // XML printed, and the partial tree is still returned, so the checks that follow fail on their
    // own terms.
    EXPECT_EQ(XML_STATUS_OK, XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE)) << xml;
    XML_ParserFree(parser);
    return std::move(reading.root);
}

// Missing text, or text that does not start with a number, gives nullopt. Leading whitespace is
// skipped and trailing text ignored, so "12 px" reads as 12.
std::optional<double> NumberIn(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    return end != text->c_str() ? std::optional<double>(value) : std::nullopt;
}

// Each ends with the space expat puts after a namespace, to be joined with a local name.
const std::string kArea = "http://ns.adobe.com/xmp/sType/Area# ", kRegions = "http://www.metadataworkinggroup.com/schemas/regions/ ",
                  kIptc = "http://iptc.org/std/Iptc4xmpExt/2008-02-29/ ", kPano = "http://ns.google.com/photos/1.0/panorama/ ",
                  kDimensions = "http://ns.adobe.com/xap/1.0/sType/Dimensions# ";

// ---- The table ----

// Rows that agree, field by field, over the whole table.
class Tally {
public:
    // first counts rows that agree and second counts those that do not, keyed by the field's name,
    // which includes the TIFF suffix where it applies.
    void Count(const std::string& field, bool isRight) { (isRight ? m_rows[field].first : m_rows[field].second)++; }
    void Print() const
    {
        // The map prints fields in the order of their names, each as agreeing rows out of all the
        // rows that counted it.
        for (const auto& [field, counts] : m_rows)
            std::printf("%-58s %4d of %4d right\n", field.c_str(), counts.first, counts.first + counts.second);
    }

private:
    std::map<std::string, std::pair<int, int>> m_rows;
};

// Whether a value is the exact one, given rounded to a whole pixel (`isWhole`) or to a
// millionth of a fraction.
bool IsNear(std::optional<double> saved, double exact, bool isWhole)
{
    // A missing value is never near. For a whole pixel, saved 7 against exact 7.49 differs by
    // 0.49, within 0.5 plus a millionth. Fractions are allowed two millionths, since each side is
    // rounded to one millionth.
    return saved && std::fabs(*saved - exact) <= (isWhole ? 0.5 + 1e-6 : 2e-6 + 1e-9);
}

// The share of the saved pixels inside the middle half of the box that are the mark's colour.
double MarkShare(const BitmapHandle& saved, const Box& box, const Colour& colour)
{
    int inside = 0, right = 0;
    // Only the middle half is scanned, so resampling blur at the mark's edges does not count. For
    // top 14.96 and height 56.1, rows run from ceil(28.985) = 29 while y < 57.035, which gives 29
    // rows.
    for (int y = static_cast<int>(std::ceil(box.top + box.height / 4)); y < box.top + box.height * 3 / 4; ++y) {
        for (int x = static_cast<int>(std::ceil(box.left + box.width / 4)); x < box.left + box.width * 3 / 4; ++x) {
            // Pixels outside the bitmap are not counted at all, so a box partly off the picture is
            // judged on the part inside it.
            if (x < 0 || y < 0 || x >= saved.width || y >= saved.height)
                continue;
            ++inside;
            const Colour c = PixelAt(saved, x, y);
            // A tolerance of 60 per channel absorbs JPEG and bicubic drift while still telling
            // each mark from the background and from the other marks.
            right += std::abs(c[0] - colour[0]) < 60 && std::abs(c[1] - colour[1]) < 60 && std::abs(c[2] - colour[2]) < 60;
        }
    }
    // An empty middle, including a box wholly outside, gives 0, so the region fails instead of
    // dividing by zero.
    return inside > 0 ? static_cast<double>(right) / inside : 0;
}

struct Camera {
    const char* name;
    int width, height;  // the camera's picture, upright as stored, scaled down alike
    // Two target widths per camera for the Constrain Proportions rows; SavedSize derives each
    // height.
    int widths[2];      // widths typed with "Constrain Proportions", in pixels
};
constexpr Camera kCameras[] = {
    {"6000 x 4000 (scaled by 1/40)", 150, 100, {151, 281}},
    {"5472 x 3648 (scaled by 1/24)", 228, 152, {230, 341}},
    {"4032 x 3024 (scaled by 1/24)", 168, 126, {101, 253}},
    {"1920 x 1080 (scaled by 1/12)", 160, 90, {98, 241}},
};

enum class Change { kSame, kConstrainedA, kConstrainedB, kReduced, kStretched };
// Indexed by Change, so these must stay in the enum's order.
constexpr const char* kChangeNames[] = {"the same size", "Constrain Proportions, first width", "Constrain Proportions, second width",
                                        "reduced to half", "stretched across by half"};

// The saved size of an upright picture: the program's "Constrain Proportions" makes the
// height the width's share with its fraction dropped.
std::pair<int, int> SavedSize(Change change, const Camera& camera, int uprightWidth, int uprightHeight)
{
    // Multiplies before dividing, so the integer result drops only the final fraction. For 281
    // over an upright 150 x 100: 28100 / 150 = 187.
    const auto constrained = [&](int width) { return std::pair<int, int>{width, width * uprightHeight / uprightWidth}; };
    switch (change) {
    case Change::kSame: return {uprightWidth, uprightHeight};
    case Change::kConstrainedA: return constrained(camera.widths[0]);
    case Change::kConstrainedB: return constrained(camera.widths[1]);
    // Half the width is constrained the same way. For 150 x 100: 75 wide, 75 × 100 / 150 = 50
    // high.
    case Change::kReduced: return constrained(uprightWidth / 2);
    // Only the width grows, by integer three halves, so this row is the only one with different
    // scales across and down.
    case Change::kStretched: return {uprightWidth * 3 / 2, uprightHeight};
    }
    // Reached only by a Change outside the listed values.
    return {0, 0};
}

TEST(SavedPlaces, EveryPlaceAreaAndSizeFollowsTheSavesAccountAndEachRegionStaysOnItsMark)
{
    // One scratch folder serves every row, and file names are reused, so each step reads what the
    // step just before it wrote.
    ScratchFolder folder;
    Tally tally;
    for (const Camera& camera : kCameras) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            // The camera stores the picture turned: its stored sides swap for 5 to 8.
            const bool isStoredTurned = orientation >= 5;
            const int width = isStoredTurned ? camera.height : camera.width;
            const int height = isStoredTurned ? camera.width : camera.height;
            // The map of the turn depends only on orientation and stored size, so it is built once
            // and shared by all saves of this camera and orientation.
            const UprightPixels upright(orientation, width, height);
            TestBitmap stored;
            MakeBitmap(stored, width, height, 24, [&](int x, int y) { return StoredColour(x, y, width, height); });
            TestBitmap small;
            // The thumbnail is the stored picture at a quarter of each side, for example 37 x 25
            // from 150 x 100. Its bytes are what the uniform-scale rows expect to find kept.
            ASSERT_EQ(kSuccess, L_CopyBitmap(&small.handle, &stored.handle));
            ASSERT_EQ(kSuccess, L_SizeBitmap(&small.handle, width / 4, height / 4, kSizeBicubic));
            const Bytes thumbnail = JpegOf(folder, small);
            // Encoded after the thumbnail because JpegOf reuses one path; both results are already
            // held as bytes.
            const Bytes picture = JpegOf(folder, stored);
            // c runs from 0 to 9. Values 0 to 4 are the five changes saved as JPEG and 5 to 9 the
            // same changes saved as TIFF, which gives 160 JPEG rows and 40 TIFF rows over the
            // table.
            for (int c = 0; c <= static_cast<int>(Change::kStretched) * 2 + 1; ++c) {
                // Saved over the JPEG, and for the first camera's proportions as a TIFF too.
                const Change change = static_cast<Change>(c % (static_cast<int>(Change::kStretched) + 1));
                const int format = c > static_cast<int>(Change::kStretched) ? kFormatTif : kFormatJpeg;
                if (format == kFormatTif && &camera != &kCameras[0])
                    continue;
                // The suffix keeps the TIFF rows' tallies apart from the JPEG rows'.
                const std::string as = format == kFormatTif ? " (Save As TIFF)" : "";
                // The saved size follows the upright picture. For the first camera at orientation
                // 6, the stored 100 x 150 turns to 150 x 100 upright.
                const auto [savedWidth, savedHeight] = SavedSize(change, camera, upright.UprightWidth(), upright.UprightHeight());
                SCOPED_TRACE(std::string(camera.name) + ", orientation " + std::to_string(orientation) + ", "
                             + kChangeNames[static_cast<int>(change)] + ", saved " + std::to_string(savedWidth) + " x "
                             + std::to_string(savedHeight) + as);
                // The camera file is written again for every row, because a JPEG save overwrites
                // it with the saved result.
                const std::string path = folder.Path("camera.jpg");
                const std::string xmp = StoredXmp(width, height, thumbnail, small.handle.width, small.handle.height);
                // The EXIF segment comes first and the XMP segment second. The XMP segment opens
                // with its namespace text, then the packet.
                WriteBytes(path, WithSegmentsAfterStart(picture, {{kApp1, StoredExif(orientation, width, height, thumbnail)},
                                                                  {kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true), Text(xmp)})}}));
                TestBitmap bitmap;
                ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
                // Scaling happens only when the loaded picture is not already the target size, so
                // the same-size rows save the loaded pixels without resampling.
                if (savedWidth != bitmap.handle.width || savedHeight != bitmap.handle.height)
                    ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, savedWidth, savedHeight, kSizeBicubic));
                // TIFF goes to a file of its own; JPEG is saved over the file it was loaded from.
                const std::string savedPath = format == kFormatTif ? folder.Path("camera.tif") : path;
                ASSERT_EQ(kSuccess, L_SaveBitmap(savedPath.c_str(), &bitmap.handle, format, 0, 2, nullptr));
                TestBitmap saved;
                ASSERT_EQ(kSuccess, L_LoadBitmap(savedPath.c_str(), &saved.handle, 0, kColorOrderBgr, nullptr, nullptr));
                // Only the width is asserted here; the height is checked through the fields that
                // depend on it.
                ASSERT_EQ(savedWidth, saved.handle.width);
                const Account account{upright, savedWidth, savedHeight};
                const Bytes file = ReadBytes(savedPath);
                // A TIFF without an XMP packet gives empty text, which fails to parse and leaves
                // an empty tree, so every XMP check in the row fails.
                const Bytes tiffXmp = format == kFormatTif ? TagOf(savedPath, TIFFTAG_XMLPACKET).value_or(Bytes{}) : Bytes{};
                const std::unique_ptr<Node> root =
                    XmlOf(format == kFormatTif ? std::string(tiffXmp.begin(), tiffXmp.end()) : JpegXmpOf(file).main);
                const auto markOf = [](Region region) { return kMarks[static_cast<int>(region)]; };
                const auto expected = [&](Region region) { return account.BoxOf(MarkBox(markOf(region), width, height)); };
                // A region read back: its fields against the account, its box on its mark.
                const auto check = [&](Region region, std::optional<Box> box, bool isFraction, bool isCentre) {
                    const std::string name = markOf(region).name;
                    const Box want = expected(region);
                    // Fractions to a millionth; pixels each rounded, a polygon's at its
                    // corners, so its box's right edge too.
                    bool isRight = box.has_value();
                    if (box && isFraction) {
                        // For the first mark at 281 x 187, orientation 1: centre x (7.49 + 24.35)
                        // / 281 = 0.113333 and centre y 43.01 / 187 = 0.230000, matching what was
                        // written, as a uniform scale should.
                        const double x = want.left + (isCentre ? want.width / 2 : 0), y = want.top + (isCentre ? want.height / 2 : 0);
                        isRight = IsNear(box->left, x / savedWidth, false) && IsNear(box->top, y / savedHeight, false)
                                  && IsNear(box->width, want.width / savedWidth, false)
                                  && IsNear(box->height, want.height / savedHeight, false);
                    } else if (box) {
                        const bool isCorners = region == Region::kIptcPolygon;
                        isRight = IsNear(box->left, want.left, true) && IsNear(box->top, want.top, true)
                                  && (isCorners ? IsNear(box->left + box->width, want.left + want.width, true)
                                                    && IsNear(box->top + box->height, want.top + want.height, true)
                                                : IsNear(box->width, want.width, true) && IsNear(box->height, want.height, true));
                    }
                    EXPECT_TRUE(isRight) << name;
                    tally.Count(name + ": fields" + as, isRight);
                    Box onSaved{0, 0, 0, 0};
                    if (box) {
                        // Fractions are multiplied by the saved size, and a centre is moved back
                        // by half the size, so every form ends as a corner box in saved pixels.
                        const double w = isFraction ? savedWidth : 1, h = isFraction ? savedHeight : 1;
                        onSaved = {box->left * w - (isCentre ? box->width * w / 2 : 0), box->top * h - (isCentre ? box->height * h / 2 : 0),
                                   box->width * w, box->height * h};
                    }
                    // At least nine tenths of the box's middle half must be the mark's colour.
                    const bool isOnMark = box && MarkShare(saved.handle, onSaved, markOf(region).colour) >= 0.9;
                    EXPECT_TRUE(isOnMark) << name << " on its mark";
                    tally.Count(name + ": on its mark" + as, isOnMark);
                };
                // All four stArea fields must read as numbers; Field finds them as attributes or
                // as child elements alike.
                const auto areaOf = [&](const Node* area) -> std::optional<Box> {
                    const auto x = NumberIn(area->Field(kArea + "x")), y = NumberIn(area->Field(kArea + "y"));
                    const auto w = NumberIn(area->Field(kArea + "w")), h = NumberIn(area->Field(kArea + "h"));
                    if (!x || !y || !w || !h)
                        return std::nullopt;
                    return Box{*x, *y, *w, *h};
                };
                // The two areas are taken in the order they were written. Any count other than two
                // fails both MWG regions.
                const std::vector<const Node*> areas = root->All(kRegions + "Area");
                check(Region::kMwgAttributes, areas.size() == 2 ? areaOf(areas[0]) : std::nullopt, true, true);
                check(Region::kMwgElements, areas.size() == 2 ? areaOf(areas[1]) : std::nullopt, true, true);
                // Exactly one rectangle is needed. In the scan format a space matches any run of
                // whitespace, so "x,y,w,h" with or without spaces reads as four numbers.
                const std::vector<const Node*> rectangles = root->All("http://ns.microsoft.com/photo/1.2/t/Region# Rectangle");
                std::optional<Box> windows;
                if (rectangles.size() == 1) {
                    double v[4] = {};
                    if (std::sscanf(rectangles[0]->text.c_str(), "%lf, %lf, %lf, %lf", &v[0], &v[1], &v[2], &v[3]) == 4)
                        windows = Box{v[0], v[1], v[2], v[3]};
                }
                check(Region::kWindows, windows, true, false);
                // Maps each rId to its boundary by walking ImageRegion, its bag and the bag's
                // items. An item without an id, or without exactly one boundary, is skipped, and a
                // repeated id keeps the last one.
                std::map<std::string, const Node*> boundaries;
                for (const Node* item : root->All(kIptc + "ImageRegion")) {
                    for (const auto& bag : item->children) {
                        for (const auto& li : bag->children) {
                            const std::optional<std::string> id = li->Field(kIptc + "rId");
                            const std::vector<const Node*> inside = li->All(kIptc + "RegionBoundary");
                            if (id && inside.size() == 1)
                                boundaries[*id] = inside[0];
                        }
                    }
                }
                const auto boundaryBox = [&](const char* id) -> std::optional<Box> {
                    const auto found = boundaries.find(id);
                    if (found == boundaries.end())
                        return std::nullopt;
                    const Node* b = found->second;
                    const auto x = NumberIn(b->Field(kIptc + "rbX")), y = NumberIn(b->Field(kIptc + "rbY"));
                    const auto w = NumberIn(b->Field(kIptc + "rbW")), h = NumberIn(b->Field(kIptc + "rbH"));
                    if (!x || !y || !w || !h)
                        return std::nullopt;
                    return Box{*x, *y, *w, *h};
                };
                // The pixel and fractional rectangles use the same four fields; rbUnit is not
                // read, and check is told which form to expect.
                check(Region::kIptcPixels, boundaryBox("blue"), false, false);
                check(Region::kIptcRelative, boundaryBox("yellow"), true, false);
                std::optional<Box> polygon;
                if (const auto found = boundaries.find("magenta"); found != boundaries.end()) {
                    // The polygon's bounding box is built from its vertices. Exactly four readable
                    // vertices are needed, and a vertex missing rbX or rbY is neither used nor
                    // counted.
                    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
                    int count = 0;
                    for (const Node* vertices : found->second->All(kIptc + "rbVertices")) {
                        for (const auto& seq : vertices->children) {
                            for (const auto& li : seq->children) {
                                const auto x = NumberIn(li->Field(kIptc + "rbX")), y = NumberIn(li->Field(kIptc + "rbY"));
                                if (!x || !y)
                                    continue;
                                ++count;
                                left = std::min(left, *x), right = std::max(right, *x);
                                top = std::min(top, *y), bottom = std::max(bottom, *y);
                            }
                        }
                    }
                    if (count == 4)
                        polygon = Box{left, top, right - left, bottom - top};
                }
                check(Region::kIptcPolygon, polygon, false, false);

                // XMP's subject area: its centre pixel and size.
                const PixelBox subject = MarkBox(markOf(Region::kSubject), width, height);
                // The expected centre is the stored centre pixel (found by integer halving, as
                // written) turned and scaled, and it must match exactly.
                const auto subjectCentre = account.PixelOf(subject.left + subject.width / 2, subject.top + subject.height / 2);
                // The turn swaps the sides when the upright width is the stored height. A square
                // picture is excluded, since there the test cannot tell. For the first camera at
                // orientation 6 (stored 100 x 150), the subject's height becomes its upright
                // width.
                const bool isTransposing = upright.UprightWidth() == height && width != height;
                const double subjectWidth = (isTransposing ? subject.height : subject.width) * account.ScaleX();
                const double subjectHeight = (isTransposing ? subject.width : subject.height) * account.ScaleY();
                // The centre must match to the pixel; the width and height may be off by up to
                // half a pixel.
                const auto isSubjectRight = [&](const std::vector<double>& values) {
                    return values.size() == 4 && values[0] == subjectCentre.first && values[1] == subjectCentre.second
                           && IsNear(values[2], subjectWidth, true) && IsNear(values[3], subjectHeight, true);
                };
                std::vector<double> xmpSubject;
                // Items that are not numbers read as 0. More than one SubjectArea appends more
                // values, so the size check fails.
                for (const Node* area : root->All("http://ns.adobe.com/exif/1.0/ SubjectArea")) {
                    for (const std::string& item : area->Items())
                        xmpSubject.push_back(std::strtod(item.c_str(), nullptr));
                }
                EXPECT_TRUE(isSubjectRight(xmpSubject)) << "XMP's subject area";
                tally.Count("XMP's subject area: fields" + as, isSubjectRight(xmpSubject));

                // MWG's dimensions: the size the areas apply to, the saved picture's.
                const std::vector<const Node*> dimensions = root->All(kRegions + "AppliedToDimensions");
                // Exactly one AppliedToDimensions, with w and h equal to the saved size exactly.
                const bool isDimensionsRight = dimensions.size() == 1
                                               && NumberIn(dimensions[0]->Field(kDimensions + "w")) == std::optional<double>(savedWidth)
                                               && NumberIn(dimensions[0]->Field(kDimensions + "h")) == std::optional<double>(savedHeight);
                EXPECT_TRUE(isDimensionsRight) << "AppliedToDimensions";
                tally.Count("MWG's AppliedToDimensions" + as, isDimensionsRight);

                // The panorama: the picture's box in the full panorama, turned there and scaled.
                const Panorama pano = PanoramaOf(width, height);
                // A second map, built at the full panorama's size, turns the crop's corners inside
                // the panorama. For the first camera, orientation 1, at 281 x 187: left 150 ×
                // 1.873333 = 281, top 50 × 1.87 = 93.5, full 843 x 374.
                const UprightPixels panoUpright(orientation, pano.fullWidth, pano.fullHeight);
                const auto first = panoUpright.Of(pano.left, pano.top);
                const auto last = panoUpright.Of(pano.left + width - 1, pano.top + height - 1);
                const double cropped[] = {std::min(first.first, last.first) * account.ScaleX(),
                                          std::min(first.second, last.second) * account.ScaleY(),
                                          static_cast<double>(savedWidth), static_cast<double>(savedHeight),
                                          panoUpright.UprightWidth() * account.ScaleX(),
                                          panoUpright.UprightHeight() * account.ScaleY()};
                const char* const panoFields[] = {"CroppedAreaLeftPixels", "CroppedAreaTopPixels", "CroppedAreaImageWidthPixels",
                                                  "CroppedAreaImageHeightPixels", "FullPanoWidthPixels", "FullPanoHeightPixels"};
                const std::vector<const Node*> descriptions = root->All(Node::kRdf + "Description");
                for (int i = 0; i < 6; ++i) {
                    std::optional<double> value;
                    // Takes the field from the first Description that carries it.
                    for (const Node* description : descriptions) {
                        if (!value)
                            value = NumberIn(description->Field(kPano + panoFields[i]));
                    }
                    // The left and top offsets and the full size may be off by half a pixel, but
                    // the cropped image's size must equal the saved size exactly. IsNear runs
                    // first, so the value is present before it is dereferenced.
                    const bool isRight = IsNear(value, cropped[i], true) && (i < 2 || i > 3 || *value == cropped[i]);
                    EXPECT_TRUE(isRight) << "GPano:" << panoFields[i];
                    tally.Count(std::string("GPano:") + panoFields[i] + as, isRight);
                }

                // EXIF's subject area and place.
                const ExifDirectories exif = SavedDirectoriesOf(savedPath, format);
                // A missing tag gives no numbers, which fails every size check that uses it.
                const auto tag = [&](int number) {
                    const auto found = exif.exif.find(number);
                    return found != exif.exif.end() ? found->second.numbers : std::vector<double>{};
                };
                EXPECT_TRUE(isSubjectRight(tag(0x9214))) << "EXIF's SubjectArea";
                tally.Count("EXIF's SubjectArea: fields" + as, isSubjectRight(tag(0x9214)));
                // The area's centre and size become a corner box in saved pixels, which must lie
                // on the subject's mark.
                const std::vector<double> area = tag(0x9214);
                const bool isAreaOnMark =
                    area.size() == 4
                    && MarkShare(saved.handle, {area[0] - area[2] / 2, area[1] - area[3] / 2, area[2], area[3]},
                                 markOf(Region::kSubject).colour) >= 0.9;
                EXPECT_TRUE(isAreaOnMark) << "EXIF's SubjectArea on its mark";
                tally.Count("EXIF's SubjectArea: on its mark" + as, isAreaOnMark);
                // The location must be exactly the same pixel as the area's centre.
                const std::vector<double> location = tag(0xA214);
                const bool isLocationRight = location.size() == 2 && location[0] == subjectCentre.first
                                             && location[1] == subjectCentre.second;
                EXPECT_TRUE(isLocationRight) << "EXIF's SubjectLocation";
                tally.Count("EXIF's SubjectLocation" + as, isLocationRight);

                // The thumbnails show the saved picture: of its proportions, each mark where
                // the saved picture has it. A uniform scale keeps EXIF's as it was.
                const Bytes exifThumbnail = format == kFormatJpeg ? ExifThumbnailOf(file) : Bytes{};
                // What the program's size fields make, unturned, is the picture scaled alike.
                const bool isUniform = orientation == 1 && change != Change::kStretched;
                // Proportions are compared by cross-multiplying, allowing up to the longer saved
                // side. For example, 70 x 46 against 281 x 187 gives |13090 − 12926| = 164 ≤ 281.
                // Each mark, scaled into the thumbnail, must then be at least half its colour.
                const auto showsPicture = [&](const Bytes& jpeg) {
                    TestBitmap shown;
                    // Loading goes through LoadBytes, which writes the bytes to a scratch file
                    // first, so an empty or undecodable thumbnail fails here.
                    if (jpeg.empty() || LoadBytes(folder, jpeg, shown) != kSuccess)
                        return false;
                    const BitmapHandle& t = shown.handle;
                    if (std::abs(t.width * savedHeight - t.height * savedWidth) > std::max(savedWidth, savedHeight))
                        return false;
                    for (const MarkRow& mark : kMarks) {
                        const Box box = account.BoxOf(MarkBox(mark, width, height));
                        const Box small{box.left * t.width / savedWidth, box.top * t.height / savedHeight,
                                        box.width * t.width / savedWidth, box.height * t.height / savedHeight};
                        if (MarkShare(t, small, mark.colour) < 0.5)
                            return false;
                    }
                    return true;
                };
                // EXIF's thumbnail goes only from JPEG to JPEG.
                if (format == kFormatJpeg) {
                    // Every JPEG row needs a thumbnail that shows the saved picture. Uniform rows
                    // additionally need the stored thumbnail's bytes unchanged.
                    const bool isExifThumbnailRight = showsPicture(exifThumbnail) && (!isUniform || exifThumbnail == thumbnail);
                    EXPECT_TRUE(isExifThumbnailRight) << "EXIF's thumbnail";
                    tally.Count(std::string("EXIF's thumbnail, ") + (isUniform ? "a uniform scale: kept" : "else: shows the saved picture"),
                                isExifThumbnailRight);
                }
                // Exactly one Thumbnails property holding exactly one rdf:li is needed; anything
                // else leaves the check false.
                const std::vector<const Node*> xmpThumbnails = root->All("http://ns.adobe.com/xap/1.0/ Thumbnails");
                const std::string image = "http://ns.adobe.com/xap/1.0/g/img/ ";
                std::vector<const Node*> items;
                if (xmpThumbnails.size() == 1)
                    items = xmpThumbnails[0]->All(Node::kRdf + "li");
                bool isXmpThumbnailRight = false;
                if (items.size() == 1) {
                    const std::optional<std::string> text = items[0]->Field(image + "image");
                    // A missing image field decodes to no bytes, which showsPicture rejects.
                    const Bytes jpeg = FromBase64(text.value_or(""));
                    TestBitmap shown;
                    // The width and height fields must equal the size of the JPEG they describe,
                    // measured by loading it once more.
                    isXmpThumbnailRight = showsPicture(jpeg) && LoadBytes(folder, jpeg, shown) == kSuccess
                                          && NumberIn(items[0]->Field(image + "width")) == std::optional<double>(shown.handle.width)
                                          && NumberIn(items[0]->Field(image + "height")) == std::optional<double>(shown.handle.height)
                                          && (!isUniform || jpeg == thumbnail);
                }
                EXPECT_TRUE(isXmpThumbnailRight) << "xmp:Thumbnails";
                tally.Count(std::string("xmp:Thumbnails, ") + (isUniform ? "a uniform scale: kept" : "else: shows the saved picture") + as,
                            isXmpThumbnailRight);
            }
        }
    }
    // An ASSERT that fails in any row ends the test before this point, so the counts print only
    // when every row got past its ASSERTs.
    tally.Print();
}

} // namespace

} // namespace saved_places_test
