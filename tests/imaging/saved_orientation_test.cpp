// After a save over a JPEG, every orientation a reader can find in the saved file says the
// pixels are upright, as they are: the load turned the picture by what EXIF's first
// directory gives, else by what XMP gives, however XMP writes it. The saved file is read
// here by walks of the test's own, leniently, as exiftool reads: EXIF's first directory,
// its thumbnail's and its EXIF directory, XMP's main packet and the extension it names;
// and, as a lenient reader might put them together, every extension's pieces alone and in
// their offsets' order.
#include "MetadataFixtures.h"

#include <cctype>
#include <cstring>
#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace saved_orientation_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// APP1 is the JPEG marker that both the EXIF segment and the XMP segments use; Read skips every
// segment with any other marker.
constexpr std::uint8_t kApp1 = 0xE1;
// Unequal sides let a width check tell a transposing orientation from the others: a load that
// honours 6 gives a bitmap 32 wide, while 1 or 3 keeps it 48 wide.
constexpr int kStoredWidth = 48, kStoredHeight = 32;
// The length is given explicitly so that the terminating zero byte belongs to the header; built
// from the literal alone, the string would stop before it.
const std::string kXmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
// 35 bytes with the zero. Each extension piece then has the 32-character digest at bytes 35 to 66,
// the full length big-endian at 67 to 70, the piece's offset at 71 to 74 and its data from 75 on.
// Read takes the bytes at these positions.
const std::string kExtensionHeader("http://ns.adobe.com/xmp/extension/\0", 35);
// Declares the rdf and tiff prefixes, so that a tiff:Orientation placed after it by Described or
// ExtensionGiving is bound.
const std::string kNamespaces = "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'";

// Copies every character, embedded zero bytes included, since the string carries its own size.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ---- Fixtures ----

Bytes Exif(const Bytes& structure)
{
    // The readers below match the first six bytes of kExifHeader, so the TIFF structure's offsets
    // count from the byte just after them.
    Bytes exif = kExifHeader;
    exif.insert(exif.end(), structure.begin(), structure.end());
    return exif;
}

// One type-3 (SHORT) entry of count 1 under tag 0x0112, its value held inline.
Bytes ExifOrientation(int orientation) { return Exif(ExifStructure(false, {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}})); }

// The first directory gives `orientation` and links a thumbnail whose own directory gives
// `thumbnailOrientation` (none for 0).
Bytes ExifWithThumbnail(int orientation, int thumbnailOrientation)
{
    // `after` goes at this offset, and the first directory's next-directory link points there, so
    // the thumbnail's directory becomes the second directory of the chain.
    const std::uint32_t thumbnailDirectoryAt = ExifAfterDirectoryAt(1);
    const std::size_t thumbnailEntries = thumbnailOrientation != 0 ? 3 : 2;
    // The thumbnail's bytes follow its directory: 2 bytes of count, 12 per entry and a 4-byte next
    // link. With an orientation that is 3 entries, so the thumbnail starts 2 + 36 + 4 = 42 bytes
    // past the directory.
    const auto thumbnailAt = static_cast<std::uint32_t>(thumbnailDirectoryAt + 2 + 12 * thumbnailEntries + 4);
    // Tags 0x0201 and 0x0202 give the thumbnail's offset and its length. The length is 4 because
    // the thumbnail is only its start and end markers, added below.
    std::vector<ExifEntry> entries = {{0x0201, 4, 1, thumbnailAt}, {0x0202, 4, 1, 4}};
    if (thumbnailOrientation != 0)
        entries.push_back({0x0112, 3, 1, static_cast<std::uint32_t>(thumbnailOrientation)});
    // thumbnailAt assumes that ExifDirectory writes exactly count, entries and next link, so the
    // thumbnail bytes appended next land where the entry points.
    Bytes after = ExifDirectory(false, entries);
    after.insert(after.end(), {0xFF, 0xD8, 0xFF, 0xD9});
    return Exif(ExifStructure(false, {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}}, thumbnailDirectoryAt, after));
}

// A first directory of one entry (Make) whose count says 65535, linking a thumbnail whose
// bytes hold, where the lying count's entries would fall, an Orientation of 3.
Bytes ExifCountRunningIntoTheThumbnail()
{
    const std::uint32_t thumbnailDirectoryAt = ExifAfterDirectoryAt(1);
    // This is the same offset as in ExifWithThumbnail, for a thumbnail directory of two entries: 2
    // + 24 + 4 bytes past its start.
    const std::uint32_t thumbnailAt = thumbnailDirectoryAt + 2 + 24 + 4;
    Bytes thumbnail{0xFF, 0xD8};
    // Pads until the fake entry starts on a multiple of 12 past offset 10, where the first
    // directory's own entries begin, so that it lands on an entry the lying count reaches. For
    // example, were thumbnailAt 56, the two start bytes would already end at 58 = 10 + 12 × 4, and
    // no padding would be added.
    while ((thumbnailAt + thumbnail.size() - 10) % 12 != 0)
        thumbnail.push_back(0);
    // A one-entry directory is built only for its entry; bytes 2 to 13 are that 12-byte entry,
    // without the count in front of it.
    const Bytes fake = ExifDirectory(false, {{0x0112, 3, 1, 3}});
    thumbnail.insert(thumbnail.end(), fake.begin() + 2, fake.begin() + 14);
    thumbnail.insert(thumbnail.end(), {0xFF, 0xD9});
    Bytes after = ExifDirectory(false, {{0x0201, 4, 1, thumbnailAt}, {0x0202, 4, 1, static_cast<std::uint32_t>(thumbnail.size())}});
    after.insert(after.end(), thumbnail.begin(), thumbnail.end());
    // A Make entry of type 2 (ASCII) and count 4, its value inline, so that the directory holds
    // nothing a reader would take for an orientation.
    Bytes structure = ExifStructure(false, {{0x010F, 2, 4, 0x006D6143}}, thumbnailDirectoryAt, after);
    // Overwrites the first directory's count, at offset 8 of the structure. Its 65535 entries need
    // 786,430 bytes past the count, far beyond the segment, so ExifOrientations skips the
    // directory and, with it, its link to the thumbnail.
    Put16(structure, 8, 65535);
    return Exif(structure);
}

// Orientation in the first directory and, out of place, in the EXIF directory too.
Bytes ExifOrientationInBothDirectories(int orientation)
{
    // With two entries in the first directory, the EXIF directory sits right after it. Tag 0x8769
    // points there, while the next link stays 0, so there is no thumbnail.
    const std::uint32_t exifDirectoryAt = ExifAfterDirectoryAt(2);
    return Exif(ExifStructure(false, {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}, {0x8769, 4, 1, exifDirectoryAt}},
                              0, ExifDirectory(false, {{0x0112, 3, 1, static_cast<std::uint32_t>(orientation)}})));
}

// Wraps the description in the packet's begin and end instructions and the meta and RDF elements.
// The 100 spaces are padding before the end instruction, the room a packet keeps for growth.
std::string Packet(const std::string& description)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n" + description +
           "\n </rdf:RDF>\n</x:xmpmeta>\n" + std::string(100, ' ') + "<?xpacket end='w'?>";
}

// An APP1 segment with the XMP header, its zero byte included, followed by the packet.
JpegSegmentBytes Xmp(const std::string& description) { return {kApp1, BytesOf(kXmpHeader + Packet(description))}; }

// Opens an rdf:Description with the namespaces but leaves it open: `inside` must close it, with
// "/>" or with content and an end tag. The case that is not well-formed passes one that closes
// nothing.
std::string Described(const std::string& inside) { return "  <rdf:Description rdf:about='' " + kNamespaces + inside; }

// A main packet naming an extension that holds `extended`, in pieces of `pieceBytes`.
std::vector<JpegSegmentBytes> ExtendedXmp(const std::string& main, const std::string& extended, std::size_t pieceBytes)
{
    // The extension is a document of its own, an xmpmeta and RDF pair, since it is read apart from
    // the main packet.
    const Bytes extension = BytesOf("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                    + extended + "</rdf:RDF></x:xmpmeta>");
    // The main packet and every piece name the extension by this digest of all its bytes. Read
    // takes 32 characters at each of those places.
    const std::string digest = Md5Of(extension);
    // `main` is placed among the Description's attributes, after the naming attribute and before
    // "/>".
    std::vector<JpegSegmentBytes> segments = {Xmp("  <rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' "
                                                  "xmpNote:HasExtendedXMP='" + digest + "'" + main + "/>")};
    // For an extension of 2500 bytes and pieceBytes 1000, this writes pieces at offsets 0, 1000
    // and 2000; std::min cuts the last one to 500 bytes.
    for (std::size_t at = 0; at < extension.size(); at += pieceBytes) {
        Bytes piece = BytesOf(kExtensionHeader + digest);
        piece.resize(piece.size() + 8);
        // Every piece carries the extension's full length and then its own offset, both in the
        // last argument's byte order, the order in which Read decodes them.
        Put32(piece, piece.size() - 8, static_cast<std::uint32_t>(extension.size()), true);
        Put32(piece, piece.size() - 4, static_cast<std::uint32_t>(at), true);
        piece.insert(piece.end(), extension.begin() + static_cast<std::ptrdiff_t>(at),
                     extension.begin() + static_cast<std::ptrdiff_t>(std::min(extension.size(), at + pieceBytes)));
        segments.push_back({kApp1, piece});
    }
    return segments;
}

// The stored picture, its top-left 16 x 16 block red and the rest blue, with the segments
// right after its start marker.
Bytes JpegWith(const ScratchFolder& folder, const std::vector<JpegSegmentBytes>& segments)
{
    // A fresh bitmap is saved for each call, so every case starts from the same stored pixels, and
    // its segments are then spliced into that file's bytes.
    TestBitmap stored;
    MakeBitmap(stored, kStoredWidth, kStoredHeight, 24,
               [](int x, int y) { return x < 16 && y < 16 ? Colour{220, 30, 30} : Colour{30, 30, 220}; });
    const std::string path = folder.Path("stored.jpg");
    // The picture is written to its own name, so the caller can write the spliced bytes to
    // photo.jpg in the same folder.
    EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
    return WithSegmentsAfterStart(ReadBytes(path), segments);
}

// ---- The test's own readers ----

// The orientations EXIF gives: its first directory's, its thumbnail's and its EXIF
// directory's, each read only when all its entries lie within the segment.
std::vector<int> ExifOrientations(const Bytes& segment)
{
    std::vector<int> found;
    // Fourteen bytes cover the six-byte header and the TIFF header's byte order, magic number and
    // four-byte offset of the first directory.
    if (segment.size() < 14 || std::memcmp(segment.data(), kExifHeader.data(), 6) != 0)
        return found;
    const Bytes tiff(segment.begin() + 6, segment.end());
    // "MM" marks big-endian; any other first byte is read as little-endian.
    const bool isBig = tiff[0] == 'M';
    const auto u16 = [&](std::size_t at) { return isBig ? tiff[at] << 8 | tiff[at + 1] : tiff[at] | tiff[at + 1] << 8; };
    const auto u32 = [&](std::size_t at) {
        return isBig ? static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2) : static_cast<std::uint32_t>(u16(at + 2)) << 16 | u16(at);
    };
    // The chain starts from the first directory's offset, at TIFF bytes 4 to 7. The walk adds the
    // EXIF directory and then the thumbnail's as it finds them.
    std::vector<std::uint32_t> directories = {u32(4)};
    // At most three directories are read: the first, and the two it can link, so a chain that
    // loops back cannot keep the walk going.
    for (std::size_t d = 0; d < directories.size() && d < 3; ++d) {
        // Kept in 64 bits so that an offset near 2^32 plus its entries cannot wrap around and pass
        // the bound.
        const std::uint64_t at = directories[d];
        // A directory whose count runs past the segment is skipped whole, its link included, as a
        // lenient reader drops it.
        if (at + 2 > tiff.size() || at + 2 + 12ull * u16(at) > tiff.size())
            continue;
        const int count = u16(at);
        for (int i = 0; i < count; ++i) {
            const std::size_t entry = at + 2 + 12 * i;
            // The orientation is taken from the first two bytes of the value field, where an
            // inline SHORT sits in either byte order.
            if (u16(entry) == 0x0112)
                found.push_back(u16(entry + 8));
            // Only the first directory's EXIF pointer is followed; an orientation found there and
            // in the EXIF directory is counted once from each.
            if (u16(entry) == 0x8769 && d == 0)
                directories.push_back(u32(entry + 8));
        }
        // The next link is read only when its four bytes fit after the entries, and a link of 0
        // ends the chain.
        if (d == 0 && at + 2 + 12ull * count + 4 <= tiff.size() && u32(at + 2 + 12 * count) != 0)
            directories.push_back(u32(at + 2 + 12 * count));
    }
    return found;
}

// What each property named Orientation in XMP text gives: an attribute's value, an
// element's text, or the text of an rdf:value inside it, spaces trimmed. A property cut off
// before its value (a piece of an extension read alone) gives nothing.
std::vector<std::string> XmpOrientations(const std::string& text)
{
    static const std::string kName = "Orientation";
    const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; };
    const auto trimmed = [](std::string value) {
        const auto notSpace = [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; };
        value.erase(value.begin(), std::find_if(value.begin(), value.end(), notSpace));
        value.erase(std::find_if(value.rbegin(), value.rend(), notSpace).base(), value.end());
        return value;
    };
    std::vector<std::string> found;
    // Every occurrence of the name is tried, whatever it sits in; the tests below drop those that
    // are not a property.
    for (std::size_t at = text.find(kName); at != std::string::npos; at = text.find(kName, at + 1)) {
        const std::size_t after = at + kName.size();
        // The name must be a whole local name: after a prefix's colon or straight after '<', and
        // not followed by a name character, so a longer name that merely contains Orientation is
        // skipped.
        if (at == 0 || (text[at - 1] != ':' && text[at - 1] != '<') || (after < text.size() && isNameChar(text[after])))
            continue;
        // The nearest '<' before the name opens the tag the name sits in; a '/' after it marks an
        // end tag, which carries no value.
        const std::size_t tagAt = text.rfind('<', at);
        if (tagAt == std::string::npos || text[tagAt + 1] == '/')
            continue;  // an end tag
        // With no white space between '<' and the name, the name is the tag's own, as in
        // "<tiff:Orientation>". Otherwise it is an attribute of an earlier name, as in a
        // Description whose attributes span lines, which also covers a name, = and value on lines
        // of their own.
        const bool isElement = text.find_first_of(" \t\r\n", tagAt) > at;
        if (!isElement) {
            // An attribute's value is the next quoted text after the name, closed by the same kind
            // of quote that opened it. Character references such as "&#54;" are returned as
            // written.
            const std::size_t quote = text.find_first_of("'\"", after);
            if (quote == std::string::npos || text.find(text[quote], quote + 1) == std::string::npos)
                continue;
            found.push_back(trimmed(text.substr(quote + 1, text.find(text[quote], quote + 1) - quote - 1)));
            continue;
        }
        const std::size_t close = text.find('>', at);
        if (close == std::string::npos)
            continue;
        // A self-closing element gives an empty value, which still counts as an orientation found
        // and is not "1".
        if (text[close - 1] == '/') {
            found.push_back("");
            continue;
        }
        // The property's end tag is found by its name followed by '>'. The text between the start
        // tag and the "</" before that is its content, child elements included.
        const std::size_t endName = text.find(kName + ">", close);
        if (endName == std::string::npos)
            continue;
        const std::size_t endTag = text.rfind("</", endName);
        std::string inner = text.substr(close + 1, endTag - close - 1);
        // In a resource form, only the text from the first "value>" up to the next '<' counts:
        // "<rdf:value>6</rdf:value>" gives "6".
        if (const std::size_t value = inner.find("value>"); value != std::string::npos)
            inner = inner.substr(value + 6, inner.find('<', value) - value - 6);
        found.push_back(trimmed(inner));
    }
    return found;
}

// What a reader finds in a saved file.
struct Findings {
    // Every EXIF orientation, from every EXIF segment, in the order the walks find them.
    std::vector<int> exif;
    // From the main packets and from the extension the main packet names, once that extension is
    // put together.
    std::vector<std::string> xmp;
    std::vector<std::string> anyExtension;  // what every piece gives alone or in its set
    // Turns false once any main packet, or the assembled named extension, fails IsWellFormedXml.
    // It is never reset.
    bool isXmpWellFormed = true;
    std::string problem;  // an extension not named by its digest, or cut
};

Findings Read(const Bytes& file)
{
    Findings findings;
    // Set when a main packet is read, so a piece that comes earlier in the file than the packet
    // naming it is compared with the digest known so far.
    std::string digest;
    // Pieces of the named extension are kept by offset, so they join in offset order whatever
    // their file order. A repeated offset keeps the later piece's bytes.
    std::map<std::uint32_t, Bytes> pieces;
    std::uint32_t extensionLength = 0;
    // Every piece of every digest, kept by digest and offset; the multimap also keeps pieces that
    // repeat an offset.
    std::map<std::string, std::multimap<std::uint32_t, std::string>> everySet;
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(file)) {
        const std::string text(s.bytes.begin(), s.bytes.end());
        if (s.marker != kApp1)
            continue;
        if (text.compare(0, 6, std::string("Exif\0\0", 6)) == 0) {
            const std::vector<int> exif = ExifOrientations(s.bytes);
            findings.exif.insert(findings.exif.end(), exif.begin(), exif.end());
        } else if (text.compare(0, kXmpHeader.size(), kXmpHeader) == 0) {
            const std::string packet = text.substr(kXmpHeader.size());
            findings.isXmpWellFormed = findings.isXmpWellFormed && IsWellFormedXml(packet);
            const std::vector<std::string> xmp = XmpOrientations(packet);
            findings.xmp.insert(findings.xmp.end(), xmp.begin(), xmp.end());
            // "HasExtendedXMP=" is 15 characters; 16 also skips the opening quote to reach the
            // 32-character digest. Only the attribute form names an extension for this reader, so
            // an extension named by an element is seen only through anyExtension.
            if (const std::size_t named = packet.find("HasExtendedXMP="); named != std::string::npos)
                digest = packet.substr(named + 16, 32);
        } else if (text.compare(0, kExtensionHeader.size(), kExtensionHeader) == 0 && s.bytes.size() > 75) {
            const std::uint32_t at = static_cast<std::uint32_t>(s.bytes[71] << 24 | s.bytes[72] << 16 | s.bytes[73] << 8 | s.bytes[74]);
            // Recorded before the digest is checked, so that pieces of any set, named or not, are
            // read by the lenient pass below.
            everySet[text.substr(35, 32)].emplace(at, text.substr(75));
            if (text.substr(35, 32) != digest)
                continue;  // readers read only the extension the main packet names
            // The full length kept is the last named piece's, so pieces that claim different
            // lengths are judged by whichever comes last.
            extensionLength = static_cast<std::uint32_t>(s.bytes[67] << 24 | s.bytes[68] << 16 | s.bytes[69] << 8 | s.bytes[70]);
            const std::uint32_t offset = static_cast<std::uint32_t>(s.bytes[71] << 24 | s.bytes[72] << 16 | s.bytes[73] << 8 | s.bytes[74]);
            pieces[offset] = Bytes(s.bytes.begin() + 75, s.bytes.end());
        }
    }
    // Each piece is read alone and then its set is read joined in offset order. A duplicate offset
    // is joined twice, and a gap is simply closed up.
    for (const auto& [setDigest, set] : everySet) {
        std::string joined;
        for (const auto& [offset, piece] : set) {
            const std::vector<std::string> alone = XmpOrientations(piece);
            findings.anyExtension.insert(findings.anyExtension.end(), alone.begin(), alone.end());
            joined += piece;
        }
        const std::vector<std::string> inSet = XmpOrientations(joined);
        findings.anyExtension.insert(findings.anyExtension.end(), inSet.begin(), inSet.end());
    }
    if (!pieces.empty()) {
        Bytes extension;
        // A piece must start where the bytes so far end. Pieces at 0 (100 bytes) and 150 leave a
        // gap, and one that starts before the end overlaps; either is reported as a piece missing.
        for (const auto& [offset, piece] : pieces) {
            if (offset != extension.size())
                findings.problem = "an extension with a piece missing";
            extension.insert(extension.end(), piece.begin(), piece.end());
        }
        // This is checked after the join and overwrites any earlier problem, so only one problem
        // is reported.
        if (extension.size() != extensionLength || Md5Of(extension) != digest)
            findings.problem = "an extension its digest does not name";
        const std::string text(extension.begin(), extension.end());
        findings.isXmpWellFormed = findings.isXmpWellFormed && IsWellFormedXml(text);
        const std::vector<std::string> xmp = XmpOrientations(text);
        findings.xmp.insert(findings.xmp.end(), xmp.begin(), xmp.end());
    }
    return findings;
}

// Renders the findings on one line for failure messages, each XMP value quoted so that empty or
// padded values show.
std::string Show(const Findings& f)
{
    std::string text = "EXIF:";
    for (const int o : f.exif)
        text += " " + std::to_string(o);
    text += ", XMP:";
    for (const std::string& o : f.xmp)
        text += " '" + o + "'";
    text += ", any extension:";
    for (const std::string& o : f.anyExtension)
        text += " '" + o + "'";
    return text + (f.problem.empty() ? "" : ", " + f.problem);
}

// A saved upright picture says 1 wherever it gives an orientation: EXIF, the main XMP
// packet and every extension.
void ExpectEveryOrientationUpright(const Findings& saved)
{
    // Empty lists pass, so a saved file that gives no orientation anywhere meets this.
    for (const int o : saved.exif)
        EXPECT_EQ(1, o) << Show(saved);
    for (const std::string& o : saved.xmp)
        EXPECT_EQ("1", o) << Show(saved);
    for (const std::string& o : saved.anyExtension)
        EXPECT_EQ("1", o) << Show(saved);
}

// Where the stored picture's red block lands once turned by the orientation.
bool IsRedAt(const BitmapHandle& bitmap, int x, int y) { return PixelAt(bitmap, x, y)[0] > 128; }

struct Case {
    // Names the case in the failure trace.
    const char* why;
    // Placed right after the stored picture's start marker, in this order.
    std::vector<JpegSegmentBytes> segments;
    int turnedBy;       // the orientation the load must honour: 1, 3 or 6 here
    int xmpLeft;        // how many XMP orientations the saved file still gives, each 1
};

std::vector<Case> Cases()
{
    return {
        {"EXIF 6 alone", {{kApp1, ExifOrientation(6)}}, 6, 0},
        {"XMP's attribute alone, 6: the load honours it", {Xmp(Described(" tiff:Orientation='6'/>"))}, 6, 1},
        {"XMP's element alone, 6", {Xmp(Described("><tiff:Orientation>6</tiff:Orientation></rdf:Description>"))}, 6, 1},
        {"XMP's extension alone, 6", ExtendedXmp("", "<rdf:Description rdf:about='' " + kNamespaces + " tiff:Orientation='6'/>", 1000), 6, 1},
        {"EXIF 6, XMP with spaces around the digit", {{kApp1, ExifOrientation(6)}, Xmp(Described(" tiff:Orientation=' 6 '/>"))}, 6, 1},
        {"EXIF 6, XMP's digit on a line of its own",
         {{kApp1, ExifOrientation(6)}, Xmp(Described(">\n   <tiff:Orientation>\n    6\n   </tiff:Orientation>\n  </rdf:Description>"))}, 6, 1},
        {"EXIF 6, XMP's name, = and value on lines of their own",
         {{kApp1, ExifOrientation(6)}, Xmp(Described("\n   tiff:Orientation\n   =\n   '6'/>"))}, 6, 1},
        {"EXIF 6, XMP under another prefix",
         {{kApp1, ExifOrientation(6)}, Xmp("  <rdf:Description rdf:about='' xmlns:t='http://ns.adobe.com/tiff/1.0/' t:Orientation='6'/>")}, 6, 1},
        {"EXIF 6, XMP in a default namespace",
         {{kApp1, ExifOrientation(6)}, Xmp("  <rdf:Description rdf:about=''><Orientation xmlns='http://ns.adobe.com/tiff/1.0/'>6</Orientation></rdf:Description>")}, 6, 1},
        {"EXIF 6, XMP as a literal",
         {{kApp1, ExifOrientation(6)}, Xmp(Described("><tiff:Orientation rdf:parseType='Literal'>6</tiff:Orientation></rdf:Description>"))}, 6, 1},
        {"EXIF 6, XMP as a resource with an rdf:value",
         {{kApp1, ExifOrientation(6)}, Xmp(Described("><tiff:Orientation rdf:parseType='Resource'><rdf:value>6</rdf:value></tiff:Orientation></rdf:Description>"))}, 6, 1},
        {"EXIF 6, XMP as a character reference", {{kApp1, ExifOrientation(6)}, Xmp(Described(" tiff:Orientation='&#54;'/>"))}, 6, 1},
        {"EXIF 1, XMP 3 disagreeing: EXIF counts", {{kApp1, ExifOrientation(1)}, Xmp(Described(" tiff:Orientation='3'/>"))}, 1, 1},
        {"EXIF 6, XMP 9 that is none", {{kApp1, ExifOrientation(6)}, Xmp(Described(" tiff:Orientation='9'/>"))}, 6, 1},
        {"EXIF 6, an extension of three pieces giving 6",
         [] {
             // The extension gets a filler of 150,000 bytes, so that pieces of 65,400 bytes make
             // three of it. Each piece's segment, with its 75 header bytes, stays within the
             // 65,535 bytes a segment length can give.
             std::vector<JpegSegmentBytes> segments = {{kApp1, ExifOrientation(6)}};
             const std::string filler = "<rdf:Description rdf:about='' xmlns:d='http://purl.org/dc/elements/1.1/' d:source='" + std::string(150000, 'x') + "'/>";
             // The orientation comes after the filler, in the last piece, so it is found only by
             // putting the pieces together.
             const std::vector<JpegSegmentBytes> xmp = ExtendedXmp("", filler + "<rdf:Description rdf:about='' " + kNamespaces + "><tiff:Orientation>6</tiff:Orientation></rdf:Description>", 65400);
             segments.insert(segments.end(), xmp.begin(), xmp.end());
             return segments;
         }(), 6, 1},
        {"EXIF 6, XMP that is not well-formed: left out", {{kApp1, ExifOrientation(6)}, Xmp(Described(" tiff:Orientation='6'>"))}, 6, 0},
        {"EXIF 6 with a thumbnail giving 6", {{kApp1, ExifWithThumbnail(6, 6)}}, 6, 0},
        {"EXIF 1 with a thumbnail giving 6", {{kApp1, ExifWithThumbnail(1, 6)}}, 1, 0},
        {"EXIF 6 in its first directory and its EXIF directory", {{kApp1, ExifOrientationInBothDirectories(6)}}, 6, 0},
        {"a first directory counting 65535 entries into the thumbnail: nothing read", {{kApp1, ExifCountRunningIntoTheThumbnail()}}, 1, 0},
    };
}

TEST(SavedOrientation, EveryOrientationInTheSavedFileSaysThePixelsAreUpright)
{
    ScratchFolder folder;
    // Each case rewrites photo.jpg in the same folder.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Path("photo.jpg");
        WriteBytes(path, JpegWith(folder, c.segments));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        // Orientation 6 swaps the sides, so the loaded width is the stored height, 32.
        const bool isTransposed = c.turnedBy == 6;
        // With the wrong sides the corner checks below would read the wrong pixels, so the case is
        // failed here and the next one is tried.
        if (bitmap.handle.width != (isTransposed ? kStoredHeight : kStoredWidth)) {
            ADD_FAILURE() << "turned by the wrong orientation: " << bitmap.handle.width << " x " << bitmap.handle.height;
            continue;
        }
        const int right = bitmap.handle.width - 1, bottom = bitmap.handle.height - 1;
        // The stored top-left block: 1 top-left, 3 bottom-right, 6 top-right.
        EXPECT_TRUE(IsRedAt(bitmap.handle, c.turnedBy == 1 ? 0 : right, c.turnedBy == 3 ? bottom : 0));
        // The save goes over the very file that was loaded, so what it keeps or changes of the old
        // segments is what is read next.
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));

        const Findings saved = Read(ReadBytes(path));
        ExpectEveryOrientationUpright(saved);
        // The count catches XMP that the save dropped or doubled, since the upright check passes
        // on an empty list.
        EXPECT_EQ(static_cast<std::size_t>(c.xmpLeft), saved.xmp.size()) << Show(saved);
        EXPECT_TRUE(saved.isXmpWellFormed);
        EXPECT_EQ("", saved.problem);
        // Loaded again it is not turned again.
        TestBitmap again;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &again.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(bitmap.handle.width, again.handle.width);
        // If the saved file still gave 6, the second load would turn it again and change both its
        // width and its top-left colour.
        EXPECT_EQ(IsRedAt(bitmap.handle, 0, 0), IsRedAt(again.handle, 0, 0));
    }
}

// ---- Layouts whose edits would overlap, and extensions that are not clean sets ----

const std::string kNoteNamespace = " xmlns:xmpNote='http://ns.adobe.com/xmp/note/'";

// A piece of an extension as written: its digest, the full length it claims, its offset.
struct Piece {
    // The text written in the digest's place, which need not be the digest of the bytes.
    std::string digest;
    // Written as given, so that a layout can claim a length that the pieces do not add up to.
    std::uint32_t fullLength;
    std::uint32_t offset;
    std::string bytes;
};

// Lays a piece out as ExtendedXmp does, but with each field taken from the Piece, so that layouts
// can write offsets, lengths and digests that disagree.
JpegSegmentBytes PieceSegment(const Piece& piece)
{
    Bytes bytes = BytesOf(kExtensionHeader + piece.digest);
    bytes.resize(bytes.size() + 8);
    Put32(bytes, bytes.size() - 8, piece.fullLength, true);
    Put32(bytes, bytes.size() - 4, piece.offset, true);
    bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
    return {kApp1, bytes};
}

std::string ExtensionGiving(int orientation)
{
    // The 300 characters of padding come before the Orientation, so splitting the extension at a
    // half or a third leaves the orientation only in the later part.
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' " + kNamespaces + " xmlns:d='http://purl.org/dc/elements/1.1/' d:source='"
           + std::string(300, 's') + "'><tiff:Orientation>" + std::to_string(orientation)
           + "</tiff:Orientation></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// Where the main packet names its extension, against the Orientation it gives itself.
struct Naming {
    const char* why;
    // Builds the main packet's Description, naming the extension by the digest it is given.
    std::string (*description)(const std::string& digest);
    // True when the main packet itself gives 6, which the load honours with no EXIF even when the
    // extension is not a clean set.
    bool givesOrientation;
};

// The first naming gives no orientation of its own. The other five put a 6 in the main packet, in
// places that overlap or nest with the naming.
const Naming kNamings[] = {
    {"named, no Orientation of its own",
     [](const std::string& d) { return Described(kNoteNamespace + " xmpNote:HasExtendedXMP='" + d + "'/>"); }, false},
    {"named beside its own Orientation 6",
     [](const std::string& d) { return Described(kNoteNamespace + " xmpNote:HasExtendedXMP='" + d + "' tiff:Orientation='6'/>"); }, true},
    {"named by an element inside its Orientation element",
     [](const std::string& d) {
         return Described(kNoteNamespace + "><tiff:Orientation>6<xmpNote:HasExtendedXMP>" + d
                          + "</xmpNote:HasExtendedXMP></tiff:Orientation></rdf:Description>");
     }, true},
    {"named by an attribute of its Orientation element",
     [](const std::string& d) {
         return Described(kNoteNamespace + "><tiff:Orientation xmpNote:HasExtendedXMP='" + d + "'>6</tiff:Orientation></rdf:Description>");
     }, true},
    {"named inside its Orientation beside an rdf:value",
     [](const std::string& d) {
         return Described(kNoteNamespace + "><tiff:Orientation rdf:parseType='Resource'><rdf:value>6</rdf:value><xmpNote:HasExtendedXMP>"
                          + d + "</xmpNote:HasExtendedXMP></tiff:Orientation></rdf:Description>");
     }, true},
    {"its Orientation element inside the naming element",
     [](const std::string& d) {
         return Described(kNoteNamespace + "><xmpNote:HasExtendedXMP>" + d
                          + "<tiff:Orientation>6</tiff:Orientation></xmpNote:HasExtendedXMP></rdf:Description>");
     }, true},
};

// The pieces an extension `e` giving 6, named `d`, is written in; `isClean` when they are a
// clean set that readers put together.
struct PieceLayout {
    const char* why;
    // Builds the pieces of extension `e` under digest `d`, in the order they are written to the
    // file.
    std::vector<Piece> (*pieces)(const std::string& e, const std::string& d);
    bool isClean;
};

// Narrows a size to the 32 bits a piece's length field holds.
std::uint32_t LengthOf(const std::string& text) { return static_cast<std::uint32_t>(text.size()); }

const PieceLayout kPieceLayouts[] = {
    {"one piece", [](const std::string& e, const std::string& d) { return std::vector<Piece>{{d, LengthOf(e), 0, e}}; }, true},
    {"three pieces out of file order",
     [](const std::string& e, const std::string& d) {
         // For 1000 bytes, third is 333: offsets 666 (334 bytes), 0 and 333, written in that
         // order.
         const std::size_t third = e.size() / 3;
         return std::vector<Piece>{{d, LengthOf(e), static_cast<std::uint32_t>(2 * third), e.substr(2 * third)},
                                   {d, LengthOf(e), 0, e.substr(0, third)},
                                   {d, LengthOf(e), static_cast<std::uint32_t>(third), e.substr(third, third)}};
     }, true},
    {"a piece whose offset is past the full length",
     [](const std::string& e, const std::string& d) {
         // The stray piece starts 100 bytes past the claimed end and carries an orientation
         // fragment of its own.
         return std::vector<Piece>{{d, LengthOf(e), 0, e}, {d, LengthOf(e), LengthOf(e) + 100, "<tiff:Orientation>6</tiff:Orientation>"}};
     }, false},
    {"a piece at the full length, past it",
     [](const std::string& e, const std::string& d) { return std::vector<Piece>{{d, LengthOf(e), 0, e}, {d, LengthOf(e), LengthOf(e), "  "}}; }, false},
    {"overlapping pieces",
     [](const std::string& e, const std::string& d) {
         const std::size_t half = e.size() / 2;
         // The first piece runs 40 bytes past half, where the second begins.
         return std::vector<Piece>{{d, LengthOf(e), 0, e.substr(0, half + 40)}, {d, LengthOf(e), static_cast<std::uint32_t>(half), e.substr(half)}};
     }, false},
    {"its second half missing",
     [](const std::string& e, const std::string& d) { return std::vector<Piece>{{d, LengthOf(e), 0, e.substr(0, e.size() / 2)}}; }, false},
    {"its first half missing",
     [](const std::string& e, const std::string& d) {
         const std::size_t half = e.size() / 2;
         // Only the later half, which holds the Orientation, is written, at its true offset.
         return std::vector<Piece>{{d, LengthOf(e), static_cast<std::uint32_t>(half), e.substr(half)}};
     }, false},
    {"a duplicate offset with the same bytes",
     [](const std::string& e, const std::string& d) {
         const std::size_t half = e.size() / 2;
         // The first half is written twice at offset 0, so the pieces add up to more than the full
         // length.
         return std::vector<Piece>{{d, LengthOf(e), 0, e.substr(0, half)}, {d, LengthOf(e), 0, e.substr(0, half)},
                                   {d, LengthOf(e), static_cast<std::uint32_t>(half), e.substr(half)}};
     }, false},
    {"a duplicate offset giving another orientation",
     [](const std::string& e, const std::string& d) { return std::vector<Piece>{{d, LengthOf(e), 0, ExtensionGiving(3)}, {d, LengthOf(e), 0, e}}; }, false},
    {"pieces claiming different full lengths",
     [](const std::string& e, const std::string& d) {
         const std::size_t half = e.size() / 2;
         // The second piece claims five bytes more than the first.
         return std::vector<Piece>{{d, LengthOf(e), 0, e.substr(0, half)}, {d, LengthOf(e) + 5, static_cast<std::uint32_t>(half), e.substr(half)}};
     }, false},
    {"a set of another digest giving 3 beside it",
     [](const std::string& e, const std::string& d) {
         const std::string other = ExtensionGiving(3);
         // The named set is whole and gives 6. The other set gives 3, which a reader joining every
         // set would still find.
         return std::vector<Piece>{{d, LengthOf(e), 0, e}, {Md5Of(BytesOf(other)), LengthOf(other), 0, other}};
     }, true},
    {"no piece of its digest, another digest's set giving 6",
     [](const std::string& e, const std::string&) { return std::vector<Piece>{{Md5Of(BytesOf(e + " ")), LengthOf(e) + 1, 0, e + " "}}; }, false},
};

// Each naming of an extension in each layout of its pieces, under no EXIF, EXIF 6 and EXIF
// 1: the save answers success, every orientation a reader may find in the saved file, in
// any extension or piece, says 1, and the saved file loads as the pixels were saved.
TEST(SavedOrientation, XmpWhoseEditsWouldOverlapOrWhoseExtensionIsNotACleanSetSavesUpright)
{
    ScratchFolder folder;
    const std::string extension = ExtensionGiving(6);
    const std::string digest = Md5Of(BytesOf(extension));
    // 0 writes no EXIF segment at all; 6 and 1 each override whatever XMP gives.
    for (const int exif : {0, 6, 1}) {
        for (const Naming& naming : kNamings) {
            for (const PieceLayout& layout : kPieceLayouts) {
                SCOPED_TRACE("EXIF " + std::to_string(exif) + ", " + naming.why + ", " + layout.why);
                std::vector<JpegSegmentBytes> segments;
                if (exif != 0)
                    segments.push_back({kApp1, ExifOrientation(exif)});
                segments.push_back(Xmp(naming.description(digest)));
                for (const Piece& piece : layout.pieces(extension, digest))
                    segments.push_back(PieceSegment(piece));
                const std::string path = folder.Path("photo.jpg");
                WriteBytes(path, JpegWith(folder, segments));

                TestBitmap bitmap;
                ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
                // EXIF wins when it is present. Otherwise 6 comes from the main packet's own
                // Orientation or from a clean named set; for instance, no EXIF, a naming with no
                // Orientation and "its second half missing" give 1.
                const int turnedBy = exif != 0 ? exif : naming.givesOrientation || layout.isClean ? 6 : 1;
                ASSERT_EQ(turnedBy == 6 ? kStoredHeight : kStoredWidth, bitmap.handle.width);
                // The stored top-left block ends up top-left for 1 and top-right for 6.
                EXPECT_TRUE(IsRedAt(bitmap.handle, turnedBy == 1 ? 0 : bitmap.handle.width - 1, 0));
                ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));

                const Findings saved = Read(ReadBytes(path));
                ExpectEveryOrientationUpright(saved);
                EXPECT_TRUE(saved.isXmpWellFormed);
                TestBitmap again;
                ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &again.handle, 0, kColorOrderBgr, nullptr, nullptr));
                EXPECT_EQ(bitmap.handle.width, again.handle.width);
                EXPECT_EQ(IsRedAt(bitmap.handle, 0, 0), IsRedAt(again.handle, 0, 0));
            }
        }
    }
}

// What gives no orientation loses nothing: an extension in a clean set that gives none is
// carried byte for byte, named as before.
TEST(SavedOrientation, ACleanExtensionGivingNoOrientationIsCarriedAsItWas)
{
    ScratchFolder folder;
    // The extension is 1000 characters of one attribute and gives no orientation.
    const std::string extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                  "<rdf:Description rdf:about='' xmlns:d='http://purl.org/dc/elements/1.1/' d:source='"
                                  + std::string(1000, 's') + "'/></rdf:RDF></x:xmpmeta>";
    const std::string digest = Md5Of(BytesOf(extension));
    std::vector<JpegSegmentBytes> segments = {{kApp1, ExifOrientation(6)},
                                              Xmp(Described(kNoteNamespace + " xmpNote:HasExtendedXMP='" + digest + "'/>"))};
    // Split at 600 into two pieces, both written after the main packet.
    segments.push_back(PieceSegment({digest, LengthOf(extension), 0, extension.substr(0, 600)}));
    segments.push_back(PieceSegment({digest, LengthOf(extension), 600, extension.substr(600)}));
    const std::string path = folder.Path("photo.jpg");
    WriteBytes(path, JpegWith(folder, segments));
    TestBitmap bitmap;
    ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
    std::vector<JpegSegmentBytes> carried;
    // Every APP1 segment with the extension header in the saved file, in file order.
    for (const JpegSegmentBytes& s : SegmentsOfJpeg(ReadBytes(path))) {
        if (s.marker == kApp1 && std::string(s.bytes.begin(), s.bytes.end()).compare(0, kExtensionHeader.size(), kExtensionHeader) == 0)
            carried.push_back(s);
    }
    // Segments 2 onwards are the two pieces, so they must be kept byte for byte and in the same
    // order, with no piece added.
    EXPECT_EQ(std::vector<JpegSegmentBytes>(segments.begin() + 2, segments.end()), carried);
    // Where the saved main packet names these pieces, they join with no gap and to the length and
    // digest it names.
    EXPECT_EQ("", Read(ReadBytes(path)).problem);
}

} // namespace

} // namespace saved_orientation_test
