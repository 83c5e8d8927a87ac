// Every block of metadata crosses the formats whole, whatever its length and however its
// file holds it: XMP of 1 KB to 5 MB, a JPEG's main packet with its extension (split anew
// where it outgrows its segment as it is set right), Photoshop's resources over several
// APP13 segments, IPTC in a TIFF tag of any type in either byte order, EXIF's
// Interoperability directory and Windows' tags, an ICC profile in pieces. Each source is
// saved over itself and as the other format; what the saved file holds is read by the
// tests' own readers (MetadataFixtures.h) and by libtiff, and must be what the source held,
// set right where the picture changed.
#include "CommittedMemory.h"
#include "MetadataFixtures.h"
#include "TiffWriter.h"

#include "imaging/JpegMetadata.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace metadata_blocks_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr std::uint8_t kApp1 = 0xE1, kApp2 = 0xE2, kApp13 = 0xED;
constexpr int kWidth = 48, kHeight = 32;
// Every save enlarges the picture by half, proportions kept.
constexpr int kSavedWidth = 72, kSavedHeight = 48;
constexpr std::size_t kMaxSegmentBytes = 65533;
const Bytes kXmpHeader = Text("http://ns.adobe.com/xap/1.0/", true);
const Bytes kExtensionHeader = Text("http://ns.adobe.com/xmp/extension/", true);
const Bytes kPhotoshopHeader = Text("Photoshop 3.0", true);

// A packet of about `bytes` as Photoshop leaves a document whose ancestors grew: a title,
// the picture's width, then the ancestors, one identifier each.
std::string LongPacket(std::size_t bytes)
{
    std::string packet = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about=''"
                         " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'"
                         " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                         "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title>"
                         "<tiff:ImageWidth>" + std::to_string(kWidth) + "</tiff:ImageWidth>"
                         "<photoshop:DocumentAncestors><rdf:Bag>";
    const std::string tail = "</rdf:Bag></photoshop:DocumentAncestors></rdf:Description></rdf:RDF></x:xmpmeta>\n"
                             "<?xpacket end='w'?>";
    for (int i = 0; packet.size() + tail.size() < bytes; ++i) {
        char identifier[64];
        std::snprintf(identifier, sizeof identifier, "<rdf:li>xmp.did:%08x-4a1b-9c2d</rdf:li>\n", i);
        packet += identifier;
    }
    return packet + tail;
}

// The document ancestors a packet lists, in order.
std::vector<std::string> AncestorsOf(const std::string& xmp)
{
    std::vector<std::string> found;
    for (std::size_t at = xmp.find("xmp.did:"); at != std::string::npos; at = xmp.find("xmp.did:", at + 1))
        found.push_back(xmp.substr(at, 27));
    return found;
}

void MakePicture(TestBitmap& picture)
{
    MakeBitmap(picture, kWidth, kHeight, 24, [](int x, int y) { return Colour{x * 5, y * 7, 90}; });
}

void WriteJpeg(const std::string& path, const std::vector<JpegSegmentBytes>& segments)
{
    TestBitmap picture;
    MakePicture(picture);
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &picture.handle, kFormatJpeg, 0, 2, nullptr));
    WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), segments));
}

// A TIFF through libtiff whose tags `setTags` sets.
void WriteTiff(const std::string& path, const std::function<void(TIFF*)>& setTags)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    SetRgbPictureFields(tiff, kWidth, kHeight);
    setTags(tiff);
    ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kWidth, kHeight));
    TIFFClose(tiff);
}

// An extension's pieces as exiftool writes them, each named by the extension's digest.
std::vector<JpegSegmentBytes> ExtensionPieces(const std::string& extension)
{
    const Bytes extensionBytes = Text(extension);
    const std::string digest = Md5Of(extensionBytes);
    std::vector<JpegSegmentBytes> segments;
    const std::size_t pieceBytes = kMaxSegmentBytes - kExtensionHeader.size() - 40;
    for (std::size_t at = 0; at < extensionBytes.size(); at += pieceBytes) {
        const Bytes piece(extensionBytes.begin() + static_cast<std::ptrdiff_t>(at),
                          extensionBytes.begin() + static_cast<std::ptrdiff_t>(std::min(extensionBytes.size(), at + pieceBytes)));
        segments.push_back({kApp1, Joined({kExtensionHeader, Text(digest), BigEndian(static_cast<std::uint32_t>(extensionBytes.size()), 4),
                                           BigEndian(static_cast<std::uint32_t>(at), 4), piece})});
    }
    return segments;
}

// The packet as a JPEG holds it: whole in one segment when it fits, else a main packet
// naming an extension of the rest, as exiftool writes it.
std::vector<JpegSegmentBytes> JpegXmpSegments(const std::string& packet)
{
    if (kXmpHeader.size() + packet.size() <= kMaxSegmentBytes)
        return {{kApp1, Joined({kXmpHeader, Text(packet)})}};
    const std::string extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>" + packet.substr(packet.find("<rdf:RDF"),
        packet.find("</x:xmpmeta>") - packet.find("<rdf:RDF")) + "</x:xmpmeta>";
    std::vector<JpegSegmentBytes> segments = {{kApp1, Joined({kXmpHeader, Text(
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='"
        + Md5Of(Text(extension)) + "'/></rdf:RDF></x:xmpmeta>")})}};
    const std::vector<JpegSegmentBytes> pieces = ExtensionPieces(extension);
    segments.insert(segments.end(), pieces.begin(), pieces.end());
    return segments;
}

struct Target {
    const char* name;
    int format;  // 0: the source's, over the original
};
constexpr Target kTargets[] = {{"Save over the original", 0}, {"Save As JPEG", kFormatJpeg}, {"Save As TIFF", kFormatTif}};

// Loads the source, enlarges it by half and saves it as the target says; the saved path.
std::string Saved(const ScratchFolder& folder, const std::string& source, int sourceFormat, const Target& target)
{
    TestBitmap bitmap;
    EXPECT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, kSavedWidth, kSavedHeight, kSizeBicubic));
    const int format = target.format != 0 ? target.format : sourceFormat;
    const std::string saved = target.format != 0 ? folder.Path(std::string("saved") + ExtensionOf(format)) : source;
    EXPECT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, format, 0, 2, nullptr));
    return saved;
}

// The saved file's XMP whole: a TIFF's tag, or a JPEG's main packet and its extension, each
// segment within a segment's bounds and the extension named by its digest.
std::string SavedXmp(const std::string& path, int format)
{
    if (format == kFormatTif) {
        const std::optional<Bytes> packet = TagOf(path, TIFFTAG_XMLPACKET);
        return packet ? std::string(packet->begin(), packet->end()) : std::string();
    }
    const JpegXmp xmp = JpegXmpOf(ReadBytes(path));
    EXPECT_EQ("", xmp.problem);
    EXPECT_EQ(xmp.main.empty() ? 0u : 1u, xmp.mainSegments);
    if (!xmp.extension.empty()) {
        EXPECT_TRUE(IsWellFormedXml(xmp.extension));
    }
    return xmp.main + xmp.extension;
}

// Photoshop's resources a saved JPEG holds, its APP13 segments joined.
std::vector<ResourceBytes> SavedJpegResources(const std::string& path)
{
    Bytes joined;
    for (const JpegSegmentBytes& s : AddedSegments(ReadBytes(path))) {
        if (s.marker == kApp13 && std::equal(kPhotoshopHeader.begin(), kPhotoshopHeader.end(), s.bytes.begin()))
            joined.insert(joined.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(kPhotoshopHeader.size()), s.bytes.end());
    }
    return ResourcesOf(joined);
}

// XMP of every length a file holds, from a JPEG (extended XMP where it is longer than a
// segment) and from a TIFF, reaches every format whole: each ancestor, the title, and the
// width set right; a JPEG holds a long one as a main packet and an extension named by its
// digest, a TIFF as one packet with no extension named.
TEST(MetadataBlocks, XmpOfAnyLengthCrossesEveryFormatWhole)
{
    struct Size {
        const char* name;
        std::size_t bytes;
    } const sizes[] = {{"1 KB", 1024}, {"64 KB, a JPEG segment's", 65400}, {"66 KB", 66 * 1024}, {"5 MB", 5 << 20}};
    ScratchFolder folder;
    for (const Size& size : sizes) {
        const std::string packet = LongPacket(size.bytes);
        const std::vector<std::string> ancestors = AncestorsOf(packet);
        for (const int sourceFormat : {kFormatJpeg, kFormatTif}) {
            for (const Target& target : kTargets) {
                SCOPED_TRACE(std::string(size.name) + (sourceFormat == kFormatJpeg ? ", JPEG, " : ", TIFF, ") + target.name);
                const std::string source = folder.Path(std::string("source") + ExtensionOf(sourceFormat));
                if (sourceFormat == kFormatJpeg) {
                    ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, JpegXmpSegments(packet)));
                } else {
                    ASSERT_NO_FATAL_FAILURE(WriteTiff(source, [&](TIFF* tiff) {
                        TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()), packet.data());
                    }));
                }
                const int format = target.format != 0 ? target.format : sourceFormat;
                const std::string xmp = SavedXmp(Saved(folder, source, sourceFormat, target), format);
                EXPECT_TRUE(ancestors == AncestorsOf(xmp)) << AncestorsOf(xmp).size() << " of " << ancestors.size();
                EXPECT_NE(std::string::npos, xmp.find("Harbour at dawn"));
                EXPECT_NE(std::string::npos, xmp.find("<tiff:ImageWidth>" + std::to_string(kSavedWidth) + "</tiff:ImageWidth>"));
                EXPECT_EQ(std::string::npos, xmp.find("<tiff:ImageWidth>" + std::to_string(kWidth) + "<"));
                if (format == kFormatTif) {
                    EXPECT_TRUE(IsWellFormedXml(xmp));
                    EXPECT_EQ(std::string::npos, xmp.find("HasExtendedXMP"));
                }
            }
        }
    }
}

// The longest main packet a JPEG segment holds: a segment less XMP's header.
constexpr std::size_t kMainPacketBytes = kMaxSegmentBytes - 29;
// The size and resolution the splitting saves write: ten times the picture's size, 300 per inch.
constexpr int kTenfoldWidth = 10 * kWidth, kTenfoldHeight = 10 * kHeight;

// The fields the generated packets state that a save sets right, with the value the
// tenfold save writes: each grows by a byte.
struct StatedField {
    const char* name;
    const char* stated;
    const char* written;
};
const StatedField kStatedFields[] = {
    {"tiff:ImageWidth", "48", "480"},
    {"tiff:ImageLength", "32", "320"},
    {"exif:PixelXDimension", "48", "480"},
    {"exif:PixelYDimension", "32", "320"},
    {"tiff:XResolution", "72/1", "300/1"},
    {"tiff:YResolution", "72/1", "300/1"},
};

// The fields as elements, each start tag made `spaces` longer, which the save's rewriting of
// the element keeps: with enough, they are the packet's longest properties.
std::vector<std::string> StatedFieldElements(std::size_t spaces)
{
    std::vector<std::string> elements;
    for (const StatedField& field : kStatedFields)
        elements.push_back("<" + std::string(field.name) + std::string(spaces, ' ') + ">" + field.stated + "</" + field.name + ">");
    return elements;
}

// `count` properties pad:<stem>NNNN of `bytes` each, text no save sets right.
std::vector<std::string> Fillers(const std::string& stem, int count, std::size_t bytes)
{
    std::vector<std::string> fillers;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pad:%s%04d", stem.c_str(), i);
        const std::size_t tags = 2 * std::strlen(name) + 5;
        fillers.push_back("<" + std::string(name) + ">" + std::string(bytes - tags, 'x') + "</" + name + ">");
    }
    return fillers;
}

// The name of each property element, as its end tag gives it.
std::vector<std::string> NamesOf(const std::vector<std::string>& properties)
{
    std::vector<std::string> names;
    for (const std::string& property : properties) {
        const std::size_t end = property.rfind("</");
        names.push_back(property.substr(end + 2, property.size() - end - 3));
    }
    return names;
}

// The description of the generated packets: about '', the namespaces they use, `attributes`
// on its start tag.
std::string DescriptionHolding(const std::vector<std::string>& properties, const std::string& attributes = "")
{
    std::string description = "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'"
                              " xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:xmpTPg='http://ns.adobe.com/xap/1.0/t/pg/'"
                              " xmlns:pad='urn:example:pad/'" + attributes + ">";
    for (const std::string& property : properties)
        description += property;
    return description + "</rdf:Description>";
}

std::string XmpMeta(const std::string& description)
{
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           + description + "</rdf:RDF></x:xmpmeta>";
}

// A packet's head, up to the padding of spaces writers leave before its trailer.
std::string PacketHead(const std::string& description)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n" + XmpMeta(description) + "\n";
}
constexpr char kPacketTrailer[] = "<?xpacket end='w'?>";

// A packet of the description, padded to `bytes` where it is shorter.
std::string PacketOf(const std::string& description, std::size_t bytes)
{
    const std::string head = PacketHead(description);
    const std::size_t unpadded = head.size() + std::strlen(kPacketTrailer);
    return head + std::string(bytes - std::min(bytes, unpadded), ' ') + kPacketTrailer;
}

// The fillers of 300 bytes that take a packet holding the fields (and naming an extension)
// near `bytes`, short of it by 300 to 600 bytes of padding.
std::vector<std::string> FillersUpTo(const std::string& stem, std::size_t bytes, const std::vector<std::string>& fields)
{
    const std::size_t taken = PacketHead(DescriptionHolding(fields, " xmlns:xmpNote='http://ns.adobe.com/xmp/note/'"
                                                                    " xmpNote:HasExtendedXMP='" + std::string(32, '0') + "'")).size()
                              + std::strlen(kPacketTrailer);
    return Fillers(stem, static_cast<int>((bytes - std::min(bytes, taken)) / 300) - 1, 300);
}

// Loads the source, enlarges it tenfold at 300 per inch and saves it in `format`, over the
// source when that is its format; the saved path.
std::string SavedTenfold(const ScratchFolder& folder, const std::string& source, int sourceFormat, int format)
{
    TestBitmap bitmap;
    EXPECT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    EXPECT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, kTenfoldWidth, kTenfoldHeight, kSizeBicubic));
    bitmap.handle.xResolution = bitmap.handle.yResolution = 300;
    const std::string saved = format == sourceFormat ? source : folder.Path(std::string("saved") + ExtensionOf(format));
    EXPECT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, format, 0, 2, nullptr));
    return saved;
}

// A saved JPEG's XMP as readers put it together, each packet within its segment and
// well-formed; every property named found once in it, the stated fields with the values
// the tenfold save writes.
void ExpectEachPropertyOnce(const JpegXmp& xmp, const std::vector<std::string>& names)
{
    EXPECT_EQ("", xmp.problem);
    EXPECT_EQ(1u, xmp.mainSegments);
    EXPECT_TRUE(IsWellFormedXml(xmp.main));
    if (!xmp.extension.empty()) {
        EXPECT_TRUE(IsWellFormedXml(xmp.extension));
    }
    const std::string whole = xmp.main + xmp.extension;
    std::string notOnce;
    std::size_t notOnceCount = 0;
    for (const std::string& name : names) {
        std::size_t count = 0;
        for (std::size_t at = whole.find("</" + name + ">"); at != std::string::npos; at = whole.find("</" + name + ">", at + 1))
            ++count;
        if (count != 1 && ++notOnceCount <= 3)
            notOnce += " " + name + " " + std::to_string(count) + " times;";
    }
    EXPECT_EQ(0u, notOnceCount) << "of " << names.size() << " properties, as" << notOnce << " ...";
    for (const StatedField& field : kStatedFields) {
        const std::size_t end = whole.find("</" + std::string(field.name) + ">");
        const std::string value = ">" + std::string(field.written);
        EXPECT_TRUE(end != std::string::npos && end >= value.size() && whole.compare(end - value.size(), value.size(), value) == 0)
            << field.name;
    }
}

// A TIFF's packet around a segment's length, split for a JPEG: the longest properties move to
// the extension until the main packet fits, a field set right among them as it was set right,
// and what moves leaves the main packet, which always fits its segment. Each property is
// written once; the fields are the longest properties (their start tags long) or the
// shortest. Every field grows by a byte as it is set right.
TEST(MetadataBlocks, WhatASplitMovesLeavesTheMainPacketWhateverEditsIt)
{
    const std::size_t grownBytes = std::size(kStatedFields);
    struct Case {
        const char* why;
        std::size_t bytes;
        std::size_t fieldSpaces;
        bool isSplit;
    } const cases[] = {
        {"a segment's length once set right: not split", kMainPacketBytes - grownBytes, 3000, false},
        {"a byte past its segment once set right, the fields the longest", kMainPacketBytes - grownBytes + 1, 3000, true},
        {"a kilobyte past, the fields the longest", kMainPacketBytes + 1000, 3000, true},
        {"three segments' length, the fields the longest", 3 * kMainPacketBytes, 3000, true},
        {"a byte past its segment once set right, the fields the shortest", kMainPacketBytes - grownBytes + 1, 0, true},
        {"three segments' length, the fields the shortest", 3 * kMainPacketBytes, 0, true},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> properties = StatedFieldElements(c.fieldSpaces);
        const std::vector<std::string> fillers = FillersUpTo("m", c.bytes, properties);
        properties.insert(properties.end(), fillers.begin(), fillers.end());
        const std::string packet = PacketOf(DescriptionHolding(properties), c.bytes);
        ASSERT_EQ(c.bytes, packet.size());
        const std::string source = folder.Path("source.tif");
        ASSERT_NO_FATAL_FAILURE(WriteTiff(source, [&](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()), packet.data());
        }));
        const JpegXmp xmp = JpegXmpOf(ReadBytes(SavedTenfold(folder, source, kFormatTif, kFormatJpeg)));
        ExpectEachPropertyOnce(xmp, NamesOf(properties));
        EXPECT_EQ(c.isSplit, !xmp.extension.empty());
    }
}

// The digests of the extension pieces a JPEG holds, each piece once.
std::vector<std::string> ExtensionDigestsOf(const Bytes& file)
{
    std::vector<std::string> digests;
    for (const JpegSegmentBytes& s : AddedSegments(file)) {
        if (s.marker == kApp1 && s.bytes.size() >= kExtensionHeader.size() + 40
            && std::equal(kExtensionHeader.begin(), kExtensionHeader.end(), s.bytes.begin()))
            digests.emplace_back(s.bytes.begin() + static_cast<std::ptrdiff_t>(kExtensionHeader.size()),
                                 s.bytes.begin() + static_cast<std::ptrdiff_t>(kExtensionHeader.size() + 32));
    }
    return digests;
}

// A JPEG's main packet near its segment's length naming its extension, which holds more
// properties (and a field set right, where asked), beside another extension no main packet
// names. A main packet that grows past its segment as it is set right joins the extension
// it names before it is split, so that it names exactly the one extension written for it,
// which holds every property of both; the other extension is carried as it was.
TEST(MetadataBlocks, AMainPacketThatOutgrowsItsSegmentJoinsItsExtensionBeforeTheSplit)
{
    const std::size_t grownBytes = std::size(kStatedFields);
    struct Case {
        const char* why;
        std::size_t mainBytes;
        bool isExtensionSetRight;
        bool isSplit;
    } const cases[] = {
        {"a segment's length once set right: its extension kept as it was", kMainPacketBytes - grownBytes, false, false},
        {"a byte past its segment once set right", kMainPacketBytes - grownBytes + 1, false, true},
        {"a byte past its segment once set right, the extension set right too", kMainPacketBytes - grownBytes + 1, true, true},
        {"a segment's length, the extension set right too", kMainPacketBytes, true, true},
    };
    const std::vector<std::string> others = Fillers("o", 10, 300);
    const std::vector<JpegSegmentBytes> otherPieces = ExtensionPieces(XmpMeta(DescriptionHolding(others)));
    const std::string otherDigest = Md5Of(Text(XmpMeta(DescriptionHolding(others))));
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> extended = Fillers("e", 300, 300);
        if (c.isExtensionSetRight)
            extended.push_back("<xmpTPg:NPages>3</xmpTPg:NPages>");
        const std::string extension = XmpMeta(DescriptionHolding(extended));
        const std::string digest = Md5Of(Text(extension));
        std::vector<std::string> properties = StatedFieldElements(0);
        const std::vector<std::string> fillers = FillersUpTo("m", c.mainBytes, properties);
        properties.insert(properties.end(), fillers.begin(), fillers.end());
        const std::string main = PacketOf(DescriptionHolding(properties, " xmlns:xmpNote='http://ns.adobe.com/xmp/note/'"
                                                                          " xmpNote:HasExtendedXMP='" + digest + "'"),
                                          c.mainBytes);
        ASSERT_EQ(c.mainBytes, main.size());
        std::vector<JpegSegmentBytes> segments = {{kApp1, Joined({kXmpHeader, Text(main)})}};
        for (const std::vector<JpegSegmentBytes>& pieces : {ExtensionPieces(extension), otherPieces})
            segments.insert(segments.end(), pieces.begin(), pieces.end());
        const std::string source = folder.Path("source.jpg");
        ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, segments));
        const Bytes saved = ReadBytes(SavedTenfold(folder, source, kFormatJpeg, kFormatJpeg));
        const JpegXmp xmp = JpegXmpOf(saved);
        std::vector<std::string> names = NamesOf(properties);
        for (const std::string& name : NamesOf(extended))
            names.push_back(name);
        ExpectEachPropertyOnce(xmp, names);
        if (c.isExtensionSetRight) {
            EXPECT_NE(std::string::npos, (xmp.main + xmp.extension).find(">1</xmpTPg:NPages>"));
        }
        if (!c.isSplit) {
            EXPECT_EQ(extension, xmp.extension);
        }
        // The one extension named, and the other as it was.
        const std::string named = Md5Of(Text(xmp.extension));
        std::vector<std::string> digests = ExtensionDigestsOf(saved);
        digests.erase(std::unique(digests.begin(), digests.end()), digests.end());
        EXPECT_EQ((std::vector<std::string>{named, otherDigest}), digests);
        std::vector<JpegSegmentBytes> otherWritten;
        for (const JpegSegmentBytes& s : AddedSegments(saved)) {
            if (std::search(s.bytes.begin(), s.bytes.end(), otherDigest.begin(), otherDigest.end()) != s.bytes.end())
                otherWritten.push_back(s);
        }
        EXPECT_EQ(otherPieces, otherWritten);
    }
}

// A long packet costs a save no more than its bytes: it is made once, where it goes, so that
// each pass over it is a stretch of its own between reports. A save of a picture carrying
// 16 MB of XMP (its width to set right, then Photoshop's document ancestors) holds less than
// three times the packet above what it held: the packet made anew in the form the format
// holds it (as TIFF one packet, as JPEG the split's extension), the writer's copy of it
// (libtiff's tag, the extension's segments) and the file's buffers. Copies on the way (to
// find its length, to make its properties' texts, to move it from list to list) held it
// four and seven times, and left a save of 22 MB unheard for 0.86 s on a quiet core.
TEST(MetadataBlocks, ALongPacketIsMadeOnceWhereItGoes)
{
    constexpr std::size_t kPacketBytes = std::size_t{16} << 20;
    const std::string packet = LongPacket(kPacketBytes);
    ScratchFolder folder;
    for (const int format : {kFormatTif, kFormatJpeg}) {
        SCOPED_TRACE(format == kFormatTif ? "saved as TIFF" : "saved as JPEG");
        TestBitmap picture;
        MakePicture(picture);
        KeepMetadata({XmpSegment(reinterpret_cast<const std::uint8_t*>(packet.data()), packet.size())}, picture.handle);
        const std::string path = folder.Path(std::string("carrying") + ExtensionOf(format));
        int result = kErrorCodec;
        const std::size_t grown = PeakCommittedGrowth(
            [&] { result = L_SaveBitmap(path.c_str(), &picture.handle, format, 0, 2, nullptr); });
        ASSERT_EQ(kSuccess, result);
        EXPECT_LT(grown, 3 * kPacketBytes) << static_cast<double>(grown) / kPacketBytes << " packets";
    }
}

// Photoshop's resources as Photoshop and exiftool split them over APP13 segments, a resource
// running on from one into the next: IPTC after an 80 KB clipping path, a caption and 1,300
// keywords. Read together, they reach every format: a JPEG holds them in as many segments
// as they fill, each with its header; a TIFF its IPTC in the IPTC tag.
TEST(MetadataBlocks, PhotoshopResourcesOverSeveralSegmentsAreReadTogetherAndWrittenSplit)
{
    Bytes keywords = Dataset(kCaption, Text("Boats at dawn"));
    for (int i = 0; i < 1300; ++i) {
        char keyword[64];
        std::snprintf(keyword, sizeof keyword, "harbour-boats-dawn-pier-morning-light-keyword-%04d", i);
        keywords = Joined({keywords, Dataset(kKeywords, Text(keyword))});
    }
    const Bytes shortIptc = Joined({Dataset(kCaption, Text("Boats at dawn, the pier")), Dataset(kByLine, Text("A. Pilot"))});
    Bytes clippingPath(80 * 1024);
    for (std::size_t i = 0; i < clippingPath.size(); ++i)
        clippingPath[i] = static_cast<std::uint8_t>(i * 13);
    struct Case {
        const char* why;
        Bytes resources;
        Bytes iptc;
    } const cases[] = {
        {"IPTC after an 80 KB clipping path", Joined({Resource(0x07D0, clippingPath), Resource(0x0404, shortIptc)}), shortIptc},
        {"a caption and 1,300 keywords", Resource(0x0404, keywords), keywords},
        {"IPTC in one segment", Resource(0x0404, shortIptc), shortIptc},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        // Split as exiftool splits them: every segment as full as it holds.
        std::vector<JpegSegmentBytes> segments;
        const std::size_t room = kMaxSegmentBytes - kPhotoshopHeader.size();
        for (std::size_t at = 0; at < c.resources.size(); at += room) {
            segments.push_back({kApp13, Joined({kPhotoshopHeader, Bytes(c.resources.begin() + static_cast<std::ptrdiff_t>(at),
                                               c.resources.begin() + static_cast<std::ptrdiff_t>(std::min(c.resources.size(), at + room)))})});
        }
        for (const Target& target : kTargets) {
            SCOPED_TRACE(std::string(c.why) + ", " + target.name);
            const std::string source = folder.Path("source.jpg");
            ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, segments));
            const std::string saved = Saved(folder, source, kFormatJpeg, target);
            if (target.format == kFormatTif) {
                EXPECT_EQ(std::optional<Bytes>(c.iptc), TagOf(saved, TIFFTAG_RICHTIFFIPTC));
                EXPECT_FALSE(TagOf(saved, TIFFTAG_PHOTOSHOP).has_value());
                continue;
            }
            Bytes joined;
            for (const JpegSegmentBytes& s : AddedSegments(ReadBytes(saved))) {
                if (s.marker != kApp13)
                    continue;
                ASSERT_TRUE(std::equal(kPhotoshopHeader.begin(), kPhotoshopHeader.end(), s.bytes.begin()));
                joined.insert(joined.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(kPhotoshopHeader.size()), s.bytes.end());
            }
            // The clipping path belongs to the old pixels; the IPTC record is kept byte for byte.
            EXPECT_EQ((std::vector<ResourceBytes>{{0x0404, c.iptc}}), ResourcesOf(joined));
        }
    }
}

// IPTC in a TIFF's tag typed UNDEFINED or BYTE, or LONG as Adobe's programs and exiftool type
// it, in either byte order, classic or BigTIFF: carried as the bytes the file holds, not as
// the numbers a LONG reads, in every format.
TEST(MetadataBlocks, IptcIsCarriedAsTheFileHoldsItWhateverItsTagsTypeAndByteOrder)
{
    // A whole number of LONGs, as exiftool pads it.
    Bytes iptc = Joined({Dataset(kRecordVersion, {0, 4}), Dataset(kCaption, Text("Boats at dawn, the pier")),
                         Dataset(kKeywords, Text("harbour"))});
    iptc.resize((iptc.size() + 3) / 4 * 4, 0);
    ScratchFolder folder;
    for (const int type : {7, 1, 4}) {
        for (const bool isBigEndian : {false, true}) {
            for (const bool isBig : {false, true}) {
                const std::uint64_t count = type == 4 ? iptc.size() / 4 : iptc.size();
                TiffWriter writer(isBig, isBigEndian);
                writer.AddPage(kWidth, kHeight, {{33723, type, count, iptc}});
                const std::string source = folder.Path("source.tif");
                WriteBytes(source, writer.File());
                for (const Target& target : kTargets) {
                    SCOPED_TRACE("type " + std::to_string(type) + (isBigEndian ? ", MM" : ", II") + (isBig ? ", BigTIFF, " : ", ")
                                 + target.name);
                    const std::string saved = Saved(folder, source, kFormatTif, target);
                    if (target.format == kFormatJpeg) {
                        const std::vector<ResourceBytes> resources = SavedJpegResources(saved);
                        EXPECT_EQ((std::vector<ResourceBytes>{{0x0404, iptc}}), resources);
                    } else {
                        EXPECT_EQ(std::optional<Bytes>(iptc), TagOf(saved, TIFFTAG_RICHTIFFIPTC));
                    }
                }
            }
        }
    }
}

// A TIFF whose IPTC tag an editor changed after Photoshop wrote a copy into its resources:
// the tag, where TIFF's readers look, stands, and a save writes the record once, in the tag
// for TIFF, in the resources for JPEG, so that no reader finds the old caption.
TEST(MetadataBlocks, ATiffsIptcTagStandsBeforeAnOlderCopyInItsResources)
{
    const Bytes older = Dataset(kCaption, Text("Boats at dusk"));
    const Bytes newer = Dataset(kCaption, Text("Boats at dawn, the pier"));
    const Bytes digest = Text("0123456789abcdef");
    const Bytes resources = Joined({Resource(0x0404, older), Resource(0x0425, digest)});
    ScratchFolder folder;
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.name);
        const std::string source = folder.Path("edited.tif");
        ASSERT_NO_FATAL_FAILURE(WriteTiff(source, [&](TIFF* tiff) {
            TIFFSetField(tiff, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(resources.size()), resources.data());
            TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(newer.size()), newer.data());
        }));
        const std::string saved = Saved(folder, source, kFormatTif, target);
        if (target.format == kFormatJpeg) {
            const std::vector<ResourceBytes> written = SavedJpegResources(saved);
            EXPECT_EQ((std::vector<ResourceBytes>{{0x0404, newer}, {0x0425, digest}}), written);
        } else {
            EXPECT_EQ(std::optional<Bytes>(newer), TagOf(saved, TIFFTAG_RICHTIFFIPTC));
            EXPECT_EQ(std::optional<Bytes>(Resource(0x0425, digest)), TagOf(saved, TIFFTAG_PHOTOSHOP));
        }
    }
}

// Windows' UCS-2 text as it writes XPTitle and the other XP tags: each character two bytes,
// little-endian, and a terminator.
Bytes WindowsText(const std::string& text)
{
    Bytes bytes;
    for (const char c : text)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    return Joined({bytes, {0, 0}});
}

// EXIF as a camera and Windows leave it: the first directory's title, keywords and rating
// (as stars and as a percentage) and a short Make held in its entry, and EXIF's directory
// linking the Interoperability directory (Adobe RGB's mark, R03, and the picture's size).
Bytes ExifWithWindowsTags(const Bytes& title, const Bytes& keywords)
{
    const std::uint32_t exifAt = ExifAfterDirectoryAt(6);
    const std::uint32_t interopAt = exifAt + DirectoryBytes(1);
    ValueArea values{interopAt + DirectoryBytes(4), {}};
    const std::uint32_t titleAt = values.Add(title), keywordsAt = values.Add(keywords);
    const Bytes after = Joined({ExifDirectory(false, {{0xA005, 4, 1, interopAt}}),
                                ExifDirectory(false, {{0x0001, 2, 4, 0x00333052}, {0x0002, 7, 4, 0x30303130},
                                                      {0x1001, 3, 1, kWidth}, {0x1002, 3, 1, kHeight}}),
                                values.bytes});
    return Joined({kExifHeader, ExifStructure(false,
                                              {{0x010F, 2, 4, 0x00636241},  // "Abc", held in the entry
                                               {0x4746, 3, 1, 4},
                                               {0x4749, 3, 1, 75},
                                               {0x8769, 4, 1, exifAt},
                                               {0x9C9B, 1, static_cast<std::uint32_t>(title.size()), titleAt},
                                               {0x9C9E, 1, static_cast<std::uint32_t>(keywords.size()), keywordsAt}},
                                              0, after)});
}

std::vector<double> NumbersOf(const Bytes& bytes) { return std::vector<double>(bytes.begin(), bytes.end()); }

// EXIF's Interoperability directory and the first directory's Windows tags and rating reach
// a TIFF as they reach a JPEG, and back: JPEG to TIFF to JPEG, each field as it was, the
// related picture's size the one written; a text of four bytes or fewer, held in its
// entry, among them.
TEST(MetadataBlocks, InteroperabilityAndWindowsTagsCrossBothWays)
{
    const Bytes title = WindowsText("Harbour title"), keywords = WindowsText("boats;dawn");
    ScratchFolder folder;
    const std::string jpeg = folder.Path("camera.jpg");
    ASSERT_NO_FATAL_FAILURE(WriteJpeg(jpeg, {{kApp1, ExifWithWindowsTags(title, keywords)}}));
    const std::string tiff = Saved(folder, jpeg, kFormatJpeg, {"Save As TIFF", kFormatTif});
    TestBitmap fromTiff;
    ASSERT_EQ(kSuccess, L_LoadBitmap(tiff.c_str(), &fromTiff.handle, 0, kColorOrderBgr, nullptr, nullptr));
    const std::string again = folder.Path("again.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(again.c_str(), &fromTiff.handle, kFormatJpeg, 0, 2, nullptr));
    for (const auto& [path, format] : {std::pair{tiff, kFormatTif}, std::pair{again, kFormatJpeg}}) {
        SCOPED_TRACE(format == kFormatTif ? "JPEG saved as TIFF" : "that TIFF saved as JPEG");
        const ExifDirectories saved = SavedDirectoriesOf(path, format);
        ExpectTags(saved.first, {{"Make", 0x010F, "Abc", {}},
                                 {"Rating", 0x4746, "", {4}},
                                 {"RatingPercent", 0x4749, "", {75}},
                                 {"XPTitle", 0x9C9B, "", NumbersOf(title)},
                                 {"XPKeywords", 0x9C9E, "", NumbersOf(keywords)}});
        ExpectTags(saved.interop, {{"InteroperabilityIndex", 0x0001, "R03", {}},
                                   {"InteroperabilityVersion", 0x0002, "", {'0', '1', '0', '0'}},
                                   {"RelatedImageWidth", 0x1001, "", {kSavedWidth}},
                                   {"RelatedImageLength", 0x1002, "", {kSavedHeight}}});
    }
}

// An ICC profile of 150 KB, in three APP2 pieces in a JPEG, reaches a TIFF whole, and a
// TIFF's comes back to a JPEG in pieces, each within a segment, numbered in order.
TEST(MetadataBlocks, AnIccProfileInSeveralPiecesIsJoinedAndSplitWhole)
{
    Bytes profile(150 * 1024);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    std::memcpy(profile.data() + 16, "RGB ", 4);
    const Bytes header = Text("ICC_PROFILE", true);
    std::vector<JpegSegmentBytes> pieces;
    const std::size_t pieceBytes = 60000;
    for (std::size_t at = 0, number = 1; at < profile.size(); at += pieceBytes, ++number) {
        pieces.push_back({kApp2, Joined({header, {static_cast<std::uint8_t>(number), 3},
                                         Bytes(profile.begin() + static_cast<std::ptrdiff_t>(at),
                                               profile.begin() + static_cast<std::ptrdiff_t>(std::min(profile.size(), at + pieceBytes)))})});
    }
    ASSERT_EQ(3u, pieces.size());
    ScratchFolder folder;
    const std::string jpeg = folder.Path("profiled.jpg");
    ASSERT_NO_FATAL_FAILURE(WriteJpeg(jpeg, pieces));
    const std::string tiff = Saved(folder, jpeg, kFormatJpeg, {"Save As TIFF", kFormatTif});
    EXPECT_EQ(std::optional<Bytes>(profile), TagOf(tiff, TIFFTAG_ICCPROFILE));
    const std::string again = Saved(folder, tiff, kFormatTif, {"Save As JPEG", kFormatJpeg});
    Bytes joined;
    int number = 0;
    for (const JpegSegmentBytes& s : AddedSegments(ReadBytes(again))) {
        if (s.marker != kApp2)
            continue;
        ASSERT_TRUE(std::equal(header.begin(), header.end(), s.bytes.begin()));
        EXPECT_EQ(++number, s.bytes[header.size()]);
        EXPECT_EQ(3, s.bytes[header.size() + 1]);
        joined.insert(joined.end(), s.bytes.begin() + static_cast<std::ptrdiff_t>(header.size() + 2), s.bytes.end());
    }
    EXPECT_EQ(profile, joined);
}

// A resource whose size runs past the bytes Photoshop's block holds ends the walk: the
// resources before it are kept, and nothing past the block is read into what is written,
// neither into a JPEG's resources nor into a TIFF's IPTC tag.
TEST(MetadataBlocks, AResourceWhoseSizeRunsPastItsBlockEndsTheWalk)
{
    const Bytes iptc = Joined({Dataset(kCaption, Text("Boats at dawn")), Dataset(kByLine, Text("A. Pilot"))});
    // "8BIM", the id, an empty name, a size of 1,000 and ten bytes of data.
    const auto overlong = [](std::uint16_t id) { return Joined({Text("8BIM"), BigEndian(id, 2), {0, 0}, BigEndian(1000, 4), Bytes(10, 7)}); };
    struct Case {
        const char* why;
        Bytes resources;
        std::vector<ResourceBytes> kept;
    } const cases[] = {
        {"a caption past the block after the IPTC record", Joined({Resource(0x0404, iptc), overlong(0x03F0)}), {{0x0404, iptc}}},
        {"the IPTC record itself past the block", overlong(0x0404), {}},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (const Target& target : {Target{"Save over the original", 0}, Target{"Save As TIFF", kFormatTif}}) {
            SCOPED_TRACE(std::string(c.why) + ", " + target.name);
            const std::string source = folder.Path("source.jpg");
            ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, {{kApp13, Joined({kPhotoshopHeader, c.resources})}}));
            const std::string saved = Saved(folder, source, kFormatJpeg, target);
            if (target.format == kFormatTif) {
                const std::optional<Bytes> tag = TagOf(saved, TIFFTAG_RICHTIFFIPTC);
                EXPECT_EQ(c.kept.empty() ? std::nullopt : std::optional<Bytes>(iptc), tag);
                continue;
            }
            const std::vector<ResourceBytes> resources = SavedJpegResources(saved);
            EXPECT_EQ(c.kept, resources);
        }
    }
}

} // namespace

} // namespace metadata_blocks_test
