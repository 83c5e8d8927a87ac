// What a JPEG's XMP split keeps in sight and what a join keeps bound. Readers that do not
// read extended XMP see only the main packet: a split moves the longest properties out of
// it, so the short ones people look for (title, creator, keywords, rating) stay there. A
// join puts the extension's descriptions into the main packet: each keeps the namespaces it
// was written under, wherever the extension declared them (on rdf:RDF or x:xmpmeta).
#include "MetadataFixtures.h"

#include <expat.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace xmp_split_join_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr int kWidth = 32, kHeight = 24;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::size_t kMaxSegmentBytes = 65533;
const Bytes kXmpHeader = Text("http://ns.adobe.com/xap/1.0/", true);
const Bytes kExtensionHeader = Text("http://ns.adobe.com/xmp/extension/", true);
// The longest main packet a segment holds.
constexpr std::size_t kMainPacketBytes = kMaxSegmentBytes - 29;

constexpr char kRdf[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr char kDc[] = "http://purl.org/dc/elements/1.1/";
constexpr char kXmpBasic[] = "http://ns.adobe.com/xap/1.0/";
constexpr char kPhotoshop[] = "http://ns.adobe.com/photoshop/1.0/";
constexpr char kPano[] = "urn:example:pano/";

// The elements of a packet by namespace and local name ("uri name"); none when it is not
// well-formed XML with every prefix bound.
std::optional<std::multiset<std::string>> ElementsOf(const std::string& xml)
{
    std::multiset<std::string> elements;
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char**) {
        static_cast<std::multiset<std::string>*>(data)->insert(name);
    });
    const bool isParsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!isParsed)
        return std::nullopt;
    return elements;
}

std::string Named(const char* uri, const char* name) { return std::string(uri) + " " + name; }

void WriteJpeg(const std::string& path, const std::vector<JpegSegmentBytes>& segments)
{
    TestBitmap picture;
    MakeBitmap(picture, kWidth, kHeight, 24, [](int x, int y) { return Colour{x * 7, y * 9, 90}; });
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &picture.handle, kFormatJpeg, 0, 2, nullptr));
    WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), segments));
}

void WriteTiffWithXmp(const std::string& path, const std::string& packet)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    SetRgbPictureFields(tiff, kWidth, kHeight);
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(packet.size()), packet.data());
    ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kWidth, kHeight));
    TIFFClose(tiff);
}

// Loads the source and saves it in `format` at `width` x `height`; the saved path.
std::string Saved(const ScratchFolder& folder, const std::string& source, int format, int width = kWidth,
                  int height = kHeight)
{
    TestBitmap bitmap;
    EXPECT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
    if (width != kWidth || height != kHeight) {
        EXPECT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, width, height, kSizeBicubic));
    }
    const std::string saved = folder.Path(std::string("saved") + ExtensionOf(format));
    EXPECT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, format, 0, 2, nullptr));
    return saved;
}

// The properties people look for: each short.
const char kShortProperties[] = "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour at dawn</rdf:li></rdf:Alt></dc:title>"
                                "<dc:creator><rdf:Seq><rdf:li>Ada Lovelace</rdf:li></rdf:Seq></dc:creator>"
                                "<dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>dawn</rdf:li></rdf:Bag></dc:subject>"
                                "<xmp:Rating>4</xmp:Rating>";

// Photoshop's document ancestors of about `bytes`: one long property.
std::string Ancestors(std::size_t bytes)
{
    std::string ancestors = "<photoshop:DocumentAncestors><rdf:Bag>";
    for (int i = 0; ancestors.size() < bytes; ++i) {
        char identifier[64];
        std::snprintf(identifier, sizeof identifier, "<rdf:li>xmp.did:%08x-4a1b-9c2d</rdf:li>", i);
        ancestors += identifier;
    }
    return ancestors + "</rdf:Bag></photoshop:DocumentAncestors>";
}

// `count` properties of the pano namespace of about `bytes` each.
std::string MiddlingProperties(int count, std::size_t bytes)
{
    std::string properties;
    for (int i = 0; i < count; ++i) {
        const std::string name = "pano:Note" + std::to_string(i);
        properties += "<" + name + ">" + std::string(bytes, 'n') + "</" + name + ">";
    }
    return properties;
}

const char kDeclarations[] = " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
                             " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:pano='urn:example:pano/'";

std::string Description(const std::string& properties)
{
    return "<rdf:Description rdf:about=''" + std::string(kDeclarations) + ">" + properties + "</rdf:Description>";
}

std::string Packet(const std::string& descriptions)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='" + std::string(kRdf) + "'>" + descriptions + "</rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

// A packet too long for a segment, split for a JPEG, keeps the short properties in the main
// packet, wherever they stand beside the long ones: before them, after them, in a
// description of their own, or among many middling ones. Readers of extended XMP find every
// property in the main packet and its extension.
TEST(XmpSplitAndJoin, ASplitKeepsTheShortPropertiesInTheMainPacket)
{
    struct Case {
        const char* why;
        std::string descriptions;
    } const cases[] = {
        {"before one long property", Description(kShortProperties + Ancestors(100000))},
        {"after one long property", Description(Ancestors(100000) + kShortProperties)},
        {"in a description of their own", Description(kShortProperties) + Description(Ancestors(300000))},
        {"among 200 middling properties", Description(MiddlingProperties(100, 600) + kShortProperties
                                                      + MiddlingProperties(100, 500))},
    };
    const std::string shortNames[] = {Named(kDc, "title"), Named(kDc, "creator"), Named(kDc, "subject"),
                                      Named(kXmpBasic, "Rating")};
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string packet = Packet(c.descriptions);
        const std::string source = folder.Path("source.tif");
        ASSERT_NO_FATAL_FAILURE(WriteTiffWithXmp(source, packet));
        const JpegXmp xmp = JpegXmpOf(ReadBytes(Saved(folder, source, kFormatJpeg)));
        ASSERT_EQ("", xmp.problem);
        ASSERT_FALSE(xmp.extension.empty());
        const std::optional<std::multiset<std::string>> main = ElementsOf(xmp.main);
        const std::optional<std::multiset<std::string>> extension = ElementsOf(xmp.extension);
        ASSERT_TRUE(main && extension);
        for (const std::string& name : shortNames) {
            EXPECT_EQ(1u, main->count(name)) << name;
            EXPECT_EQ(0u, extension->count(name)) << name;
        }
        const std::multiset<std::string> written = *ElementsOf(packet);
        for (const std::string& name : written) {
            if (name.compare(0, std::strlen(kRdf), kRdf) != 0 && name.compare(0, 15, "adobe:ns:meta/ ") != 0) {
                EXPECT_EQ(written.count(name), main->count(name) + extension->count(name)) << name;
            }
        }
    }
}

// An extension's main packet names it by the MD5 of its bytes.
std::vector<JpegSegmentBytes> MainAndExtension(const std::string& main, const std::string& extension)
{
    const Bytes bytes = Text(extension);
    const std::string digest = Md5Of(bytes);
    std::string named = main;
    const std::string naming = "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/'"
                               " xmpNote:HasExtendedXMP='" + digest + "'/>";
    named.insert(named.find("</rdf:RDF>"), naming);
    std::vector<JpegSegmentBytes> segments = {{kApp1, Joined({kXmpHeader, Text(named)})}};
    const std::size_t pieceBytes = kMaxSegmentBytes - kExtensionHeader.size() - 40;
    for (std::size_t at = 0; at < bytes.size(); at += pieceBytes) {
        const Bytes piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + pieceBytes)));
        segments.push_back({kApp1, Joined({kExtensionHeader, Text(digest), BigEndian(static_cast<std::uint32_t>(bytes.size()), 4),
                                           BigEndian(static_cast<std::uint32_t>(at), 4), piece})});
    }
    return segments;
}

// A JPEG's extension whose namespaces are declared on rdf:RDF or x:xmpmeta, not on its
// descriptions, joined to its main packet: for a TIFF, and for a JPEG whose main packet
// outgrows its segment as its width is set right (joined, then split anew). Every property
// keeps its namespace, also where the main packet binds the same prefix to another one.
TEST(XmpSplitAndJoin, AJoinKeepsTheNamespacesTheExtensionDeclaredAboveItsDescriptions)
{
    const std::string extensionProperties = "<photoshop:City>Porto</photoshop:City><pano:Heading>270</pano:Heading>"
                                            "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>CC BY</rdf:li></rdf:Alt></dc:rights>";
    const std::string kSameNamespaces = " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:pano='urn:example:pano/'"
                                        " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";
    const std::string bareDescription = "<rdf:Description rdf:about=''>" + extensionProperties + "</rdf:Description>";
    struct Case {
        const char* why;
        std::string extension;
        std::string mainDeclarations;  // of the main packet's description
    } const cases[] = {
        {"declared on rdf:RDF",
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='" + std::string(kRdf) + "'" + kDeclarations + ">"
             + bareDescription + "</rdf:RDF></x:xmpmeta>",
         kSameNamespaces},
        {"declared on x:xmpmeta",
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'" + std::string(kDeclarations) + "><rdf:RDF xmlns:rdf='" + kRdf + "'>"
             + bareDescription + "</rdf:RDF></x:xmpmeta>",
         kSameNamespaces},
        {"declared on rdf:RDF, the main packet binding pano and photoshop to others",
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='" + std::string(kRdf) + "'" + kDeclarations + ">"
             + bareDescription + "</rdf:RDF></x:xmpmeta>",
         " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:pano='urn:example:other/' xmlns:photoshop='urn:example:ps/'"},
    };
    const std::string expected[] = {Named(kPhotoshop, "City"), Named(kPano, "Heading"), Named(kDc, "rights")};
    struct Target {
        const char* why;
        int format;
        int width;
    } const targets[] = {{"saved as TIFF", kFormatTif, kWidth}, {"saved as JPEG, the main packet outgrowing", kFormatJpeg, 320}};
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(c.why) + ", " + target.why);
            // The main packet a segment's length once its width of 32 is set right to 320.
            std::string properties = "<tiff:ImageWidth>32</tiff:ImageWidth><pano:Note>main</pano:Note>"
                                     "<photoshop:Note>main</photoshop:Note>";
            const std::string description = "<rdf:Description rdf:about=''" + c.mainDeclarations + ">";
            const std::string naming = "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/'"
                                       " xmpNote:HasExtendedXMP='" + std::string(32, '0') + "'/>";
            const std::size_t bare = Packet(description + properties + "</rdf:Description>").size() + naming.size();
            properties += "<tiff:Make>" + std::string(kMainPacketBytes - bare - 23, 'm') + "</tiff:Make>";
            const std::string main = Packet(description + properties + "</rdf:Description>");
            ASSERT_EQ(kMainPacketBytes, main.size() + naming.size());
            const std::string source = folder.Path("source.jpg");
            ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, MainAndExtension(main, c.extension)));
            const std::string saved = Saved(folder, source, target.format, target.width, kHeight * target.width / kWidth);
            std::vector<std::string> packets;
            if (target.format == kFormatTif) {
                const Bytes packet = TagOf(saved, TIFFTAG_XMLPACKET).value_or(Bytes{});
                packets.emplace_back(packet.begin(), packet.end());
            } else {
                const JpegXmp xmp = JpegXmpOf(ReadBytes(saved));
                EXPECT_EQ("", xmp.problem);
                EXPECT_FALSE(xmp.extension.empty()) << "the main packet was to outgrow its segment";
                packets = {xmp.main, xmp.extension};
            }
            std::multiset<std::string> found;
            for (const std::string& packet : packets) {
                const std::optional<std::multiset<std::string>> elements = ElementsOf(packet);
                EXPECT_TRUE(elements) << "a prefix left unbound, or not XML";
                if (elements)
                    found.insert(elements->begin(), elements->end());
            }
            for (const std::string& name : expected) {
                EXPECT_EQ(1u, found.count(name)) << name;
            }
        }
    }
}

} // namespace

} // namespace xmp_split_join_test
