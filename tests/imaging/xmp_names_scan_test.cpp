// The scan that spares a save the parse of a packet naming nothing it sets right
// (MayStatePicture): a packet of Photoshop's grows to tens of megabytes of document
// ancestors, and one that names only the camera's make is carried as it is. Each row's
// verdict is checked against the parse it spares: the packet is parsed exactly where
// parsing changes what is written (an edit, or a packet left out as not well-formed).
#include "ImageFixtures.h"

#include "imaging/BitmapMetadata.h"
#include "imaging/ImagingApi.h"
#include "imaging/JpegMetadata.h"
#include "imaging/MetadataPace.h"
#include "imaging/XmpPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace xmp_names_scan_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr char kRdfDeclaration[] = " xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'";
constexpr char kTiffDeclaration[] = " xmlns:tiff='http://ns.adobe.com/tiff/1.0/'";

// A packet of one rdf:Description holding `attributes` in its start tag and `elements`
// inside, with only the declarations given: a namespace's URI holds names of its own (the
// area's ends in "Area"), so a row declares what it uses and no more.
std::string Packet(const std::string& declarations, const std::string& attributes, const std::string& elements)
{
    return std::string("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF") + kRdfDeclaration + declarations
           + "><rdf:Description rdf:about=''" + attributes + ">" + elements + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A tiff: property holding 300, an attribute of a description of its own whose local name
// begins `nameAt` bytes into the packet, after Photoshop's document ancestors filling the
// bytes before it: the name stands once, as no end tag repeats it.
std::string LongPacket(std::size_t nameAt, const std::string& local)
{
    std::string packet = std::string("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF") + kRdfDeclaration + kTiffDeclaration
                         + " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'><rdf:Description rdf:about=''>"
                           "<photoshop:DocumentAncestors><rdf:Bag>";
    const std::string beforeName =
        "</rdf:Bag></photoshop:DocumentAncestors></rdf:Description><rdf:Description rdf:about='' tiff:";
    for (std::uint32_t i = 0;; ++i) {
        const std::string ancestor = "<rdf:li>xmp.did:" + std::to_string(i * 2654435761u) + "</rdf:li>\n";
        if (packet.size() + ancestor.size() + beforeName.size() > nameAt)
            break;
        packet += ancestor;
    }
    packet.append(nameAt - beforeName.size() - packet.size(), '\n');
    return packet + beforeName + local + "='300'/></rdf:RDF></x:xmpmeta>";
}

// A field of one namespace a save sets right, as an element and as an attribute, with the
// declarations both need. Fields of a structure stand in it, as packets write them.
struct Field {
    const char* why;
    const char* declarations;
    const char* asElement;    // within the description
    const char* asAttribute;  // the description's attribute, or an element holding it as one
    bool isDescriptionsAttribute;
};

const Field kFields[] = {
    {"tiff: the width", " xmlns:tiff='http://ns.adobe.com/tiff/1.0/'", "<tiff:ImageWidth>64</tiff:ImageWidth>",
     " tiff:ImageWidth='64'", true},
    {"exif: the width", " xmlns:exif='http://ns.adobe.com/exif/1.0/'", "<exif:PixelXDimension>64</exif:PixelXDimension>",
     " exif:PixelXDimension='64'", true},
    {"stDim: the regions' size, within mwg-rs:AppliedToDimensions",
     " xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/'"
     " xmlns:stDim='http://ns.adobe.com/xap/1.0/sType/Dimensions#'",
     "<mwg-rs:AppliedToDimensions rdf:parseType='Resource'><stDim:w>64</stDim:w><stDim:h>48</stDim:h>"
     "<stDim:unit>pixel</stDim:unit></mwg-rs:AppliedToDimensions>",
     "<mwg-rs:AppliedToDimensions stDim:w='64' stDim:h='48' stDim:unit='pixel'/>", false},
    {"xmpTPg: the pages", " xmlns:xmpTPg='http://ns.adobe.com/xap/1.0/t/pg/'", "<xmpTPg:NPages>3</xmpTPg:NPages>",
     " xmpTPg:NPages='3'", true},
    {"MPReg: Windows' region", " xmlns:MPReg='http://ns.microsoft.com/photo/1.2/t/Region#'",
     "<MPReg:Rectangle>0.1, 0.2, 0.3, 0.4</MPReg:Rectangle>", " MPReg:Rectangle='0.1, 0.2, 0.3, 0.4'", true},
    {"xmp: the thumbnails", " xmlns:xmp='http://ns.adobe.com/xap/1.0/'",
     "<xmp:Thumbnails><rdf:Alt><rdf:li>old</rdf:li></rdf:Alt></xmp:Thumbnails>", " xmp:Thumbnails='old'", true},
    {"dc: the format", " xmlns:dc='http://purl.org/dc/elements/1.1/'", "<dc:format>image/png</dc:format>",
     " dc:format='image/png'", true},
    {"photoshop: the colour mode", " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'",
     "<photoshop:ColorMode>4</photoshop:ColorMode>", " photoshop:ColorMode='4'", true},
    {"GImage: the picture before its lens blur", " xmlns:GImage='http://ns.google.com/photos/1.0/image/'",
     "<GImage:Mime>image/jpeg</GImage:Mime>", " GImage:Mime='image/jpeg'", true},
    {"GDepth: its depths", " xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'",
     "<GDepth:Format>RangeInverse</GDepth:Format>", " GDepth:Format='RangeInverse'", true},
    {"GCamera: a motion photo", " xmlns:GCamera='http://ns.google.com/photos/1.0/camera/'",
     "<GCamera:MotionPhoto>1</GCamera:MotionPhoto>", " GCamera:MotionPhoto='1'", true},
    {"Container: the directory of what follows", " xmlns:Container='http://ns.google.com/photos/1.0/container/'",
     "<Container:Directory><rdf:Seq><rdf:li>old</rdf:li></rdf:Seq></Container:Directory>", " Container:Directory='old'",
     true},
    {"hdrgm: a gain map", " xmlns:hdrgm='http://ns.adobe.com/hdr-gain-map/1.0/'", "<hdrgm:Version>1.0</hdrgm:Version>",
     " hdrgm:Version='1.0'", true},
    {"stArea: a region's area, within mwg-rs:Area",
     " xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/' xmlns:stArea='http://ns.adobe.com/xmp/sType/Area#'",
     "<mwg-rs:Area rdf:parseType='Resource'><stArea:x>0.5</stArea:x><stArea:y>0.5</stArea:y><stArea:w>0.2</stArea:w>"
     "<stArea:h>0.1</stArea:h><stArea:unit>normalized</stArea:unit></mwg-rs:Area>",
     "<mwg-rs:Area stArea:x='0.5' stArea:y='0.5' stArea:w='0.2' stArea:h='0.1' stArea:unit='normalized'/>", false},
    {"Iptc4xmpExt: a region's boundary", " xmlns:Iptc4xmpExt='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'",
     "<Iptc4xmpExt:RegionBoundary rdf:parseType='Resource'><Iptc4xmpExt:rbShape>rectangle</Iptc4xmpExt:rbShape>"
     "<Iptc4xmpExt:rbUnit>pixel</Iptc4xmpExt:rbUnit><Iptc4xmpExt:rbX>10</Iptc4xmpExt:rbX><Iptc4xmpExt:rbY>20</Iptc4xmpExt:rbY>"
     "<Iptc4xmpExt:rbW>30</Iptc4xmpExt:rbW><Iptc4xmpExt:rbH>40</Iptc4xmpExt:rbH></Iptc4xmpExt:RegionBoundary>",
     "<Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='rectangle' Iptc4xmpExt:rbUnit='pixel' Iptc4xmpExt:rbX='10'"
     " Iptc4xmpExt:rbY='20' Iptc4xmpExt:rbW='30' Iptc4xmpExt:rbH='40'/>",
     false},
    {"GPano: a panorama's crop", " xmlns:GPano='http://ns.google.com/photos/1.0/panorama/'",
     "<GPano:CroppedAreaImageWidthPixels>100</GPano:CroppedAreaImageWidthPixels>",
     " GPano:CroppedAreaImageWidthPixels='100'", true},
    {"GFocus: the lens blur's focus", " xmlns:GFocus='http://ns.google.com/photos/1.0/focus/'",
     "<GFocus:FocalPointX>0.25</GFocus:FocalPointX>", " GFocus:FocalPointX='0.25'", true},
};

// Stored 100 x 200, turned upright (orientation 6) and saved at 64 x 48 by another scale
// each way: every field a save may set right is set right for it.
const PictureChange kTurnedAndStretched(6, 100, 200, 64, 48);
const PictureChange kSavedAsItWas(1, 64, 48, 64, 48);

WrittenPicture Picture(const PictureChange& change) { return {kFormatTif, 72, 72, false, false, change, nullptr}; }

struct Case {
    std::string why;
    std::string packet;
    PictureChange change;
    bool isParsed;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Field& field : kFields) {
        cases.push_back({std::string(field.why) + ", an element", Packet(field.declarations, "", field.asElement),
                         kTurnedAndStretched, true});
        cases.push_back({std::string(field.why) + ", an attribute",
                         field.isDescriptionsAttribute ? Packet(field.declarations, field.asAttribute, "")
                                                       : Packet(field.declarations, "", field.asAttribute),
                         kTurnedAndStretched, true});
    }
    const std::size_t piece = kMetadataPieceBytes;
    const std::string makeElement = Packet(kTiffDeclaration, "", "<tiff:Make>Harbour</tiff:Make>");
    const std::vector<Case> others = {
        // Fields set right only for some pictures.
        {"the depths of a picture saved as it was", Packet(" xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'", "",
                                                           "<GDepth:Format>RangeInverse</GDepth:Format>"),
         kSavedAsItWas, false},
        {"the width of a picture saved as it was", Packet(kTiffDeclaration, "", "<tiff:ImageWidth>64</tiff:ImageWidth>"),
         kSavedAsItWas, true},
        // Names a save leaves as they are.
        {"the make, an element", makeElement, kTurnedAndStretched, false},
        {"the make, an attribute", Packet(kTiffDeclaration, " tiff:Make='Harbour'", ""), kTurnedAndStretched, false},
        {"words holding names within them",
         Packet(" xmlns:dc='http://purl.org/dc/elements/1.1/'", "",
                "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>ImageWidths of Orientations</rdf:li></rdf:Alt></dc:title>"),
         kTurnedAndStretched, false},
        // Long packets, gone over in the pace's pieces.
        {"8 MB naming only the make at its end", LongPacket(8 << 20, "Make"), kTurnedAndStretched, false},
        {"8 MB naming the orientation at its end", LongPacket(8 << 20, "Orientation"), kTurnedAndStretched, true},
        {"a name cut by the end of the first piece", LongPacket(piece - 5, "ImageWidth"), kTurnedAndStretched, true},
        {"a longer name that the first piece ends on one of", LongPacket(piece - 10, "ImageWidths"), kTurnedAndStretched,
         false},
        // Cut off after a name: not well-formed, so left out rather than carried with the field unset.
        {"cut off after a name", makeElement.substr(0, makeElement.find("<tiff:Make>")) + "<tiff:Orientation",
         kTurnedAndStretched, true},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

// A field of every namespace a save sets, in either form, is found; names the save leaves,
// fields it sets only for another picture and words that merely hold a name are not, in a
// long packet as in a short one, wherever the pace's pieces cut it.
TEST(XmpNamesScan, APacketIsParsedExactlyWhereItNamesAFieldTheSaveSetsRight)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.why);
        const WrittenPicture picture = Picture(c.change);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.packet.data());
        // The row itself: parsing it changes what the save writes, or not.
        const XmpPacketReading reading = ReadXmpPacket(bytes, c.packet.size(), &picture);
        const bool isParseNeeded = !reading.edits.empty() || !reading.isWellFormed;
        EXPECT_EQ(c.isParsed, isParseNeeded) << reading.edits.size() << " edits, well-formed " << reading.isWellFormed;
        MetadataPace pace;
        EXPECT_EQ(c.isParsed, MayStatePicture(bytes, c.packet.size(), picture, pace));
    }
}

// Through a save: a TIFF holds its packet whole, so one of 8 MB naming only the camera's
// make is carried as it is, never parsed; one naming the width is parsed, which shows the
// count is heard.
TEST(XmpNamesScan, ASaveParsesALongPacketOnlyWhereItNamesAFieldItSetsRight)
{
    struct SaveCase {
        const char* why;
        std::string packet;
        std::size_t parses;
    };
    const SaveCase cases[] = {
        {"naming only the make", LongPacket(8 << 20, "Make"), 0},
        {"naming the width", LongPacket(8 << 20, "ImageWidth"), 1},
    };
    ScratchFolder folder;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.why);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.packet.data());
        TestBitmap picture;
        MakeBitmap(picture, 64, 48, 24, FewColours);
        KeepMetadata({XmpSegment(bytes, c.packet.size())}, picture.handle);
        const std::string path = folder.Path("carrying.tif");
        const std::size_t parsedBefore = XmpPacketsParsed();
        ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &picture.handle, kFormatTif, 0, 2, nullptr));
        EXPECT_EQ(c.parses, XmpPacketsParsed() - parsedBefore);
        if (c.parses == 0) {
            const Bytes saved = ReadBytes(path);
            EXPECT_NE(saved.end(), std::search(saved.begin(), saved.end(), bytes, bytes + c.packet.size()))
                << "the packet is not in the file as it was";
        }
    }
}

} // namespace

} // namespace xmp_names_scan_test
