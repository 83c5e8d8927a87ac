// XMP set right for a save, at the reading that makes its edits: the fields of places in
// every form a packet writes a structure (attributes, elements, a nested rdf:Description),
// what the account cannot carry dropped, and the fields that copy the old picture or name
// its old coding dropped or set to what is written.
#include "ImageFixtures.h"

#include "imaging/ImagingApi.h"
#include "imaging/SavedThumbnail.h"
#include "imaging/XmpPacket.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace xmp_places_test {

namespace {

using namespace imaging;
using namespace imaging_test;

// Every prefix any case uses is declared once here on rdf:RDF, so stored and expected packets
// share one wrapper and the whole packet, declarations included, must come out of the save
// unchanged apart from the edited values.
const std::string kNamespaces =
    " xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/'"
    " xmlns:stArea='http://ns.adobe.com/xmp/sType/Area#' xmlns:Iptc4xmpExt='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'"
    " xmlns:GPano='http://ns.google.com/photos/1.0/panorama/' xmlns:GFocus='http://ns.google.com/photos/1.0/focus/'"
    " xmlns:GImage='http://ns.google.com/photos/1.0/image/' xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'"
    " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/'"
    " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
    " xmlns:hdrgm='http://ns.adobe.com/hdr-gain-map/1.0/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
    " xmlns:xmpGImg='http://ns.adobe.com/xap/1.0/g/img/' xmlns:MPReg='http://ns.microsoft.com/photo/1.2/t/Region#'";

std::string Packet(const std::string& description)
{
    // Each case gives only its descriptions, and both the stored and the expected text are wrapped
    // alike, so EXPECT_EQ compares full packets and any stray edit outside the fields under test
    // also fails.
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF" + kNamespaces + ">" + description + "</rdf:RDF></x:xmpmeta>";
}

WrittenPicture Picture(const PictureChange& change, int format = kFormatJpeg)
{
    // The target defaults to JPEG. Tests that need a grey target, a written profile or a thumbnail
    // set those fields on the returned copy.
    return {format, 72, 72, false, false, change, nullptr};
}

// The packet as the save writes it for the picture.
std::string Saved(const std::string& packet, const WrittenPicture& picture)
{
    // ReadXmpPacket and EditedPacket both get this same buffer, because the edits found by the
    // reading refer to these bytes.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(packet.data());
    const XmpPacketReading reading = ReadXmpPacket(bytes, packet.size(), &picture);
    // EXPECT rather than ASSERT, since this helper returns a value: a rejected packet is reported
    // here and the caller's comparison still runs.
    EXPECT_TRUE(reading.isWellFormed);
    const std::vector<std::uint8_t> edited = EditedPacket(bytes, packet.size(), reading.edits);
    return std::string(edited.begin(), edited.end());
}

// Stored 200 x 100, shown turned half round (orientation 3), saved at the same size: each
// fraction x becomes 1 - x, as a box's far corner becomes its near one.
const PictureChange kHalfTurned(3, 200, 100, 200, 100);

// A structure's fields are set together in every form XMP writes them; text around them,
// their own declarations and the structure's other fields stay as they were.
TEST(XmpPlaces, AStructuresFieldsAreSetInEveryFormAPacketWritesThem)
{
    // Under kHalfTurned a fraction x becomes 1 - x, and a pixel coordinate becomes 200 - x or 100
    // - y, so the polygon vertex 10, 20 becomes 190, 80. A box given by its corner also moves past
    // its own size: the panorama's left 300 of width 200 in 600 becomes 600 - 300 - 200 = 100, and
    // its top 50 becomes 300 - 50 - 100 = 150. Windows' 0.1 of width 0.3 becomes 1 - 0.1 - 0.3 =
    // 0.6. The subject area's centre is a pixel index, so 20, 10 becomes 199 - 20 = 179 and 99 -
    // 10 = 89.
    struct Case {
        const char* why;
        std::string stored;
        std::string saved;
    } const cases[] = {
        {"an area as attributes of its element",
         "<rdf:Description><mwg-rs:Area stArea:x='0.25' stArea:y=\"0.4\" stArea:w='0.1' stArea:h='0.2' stArea:unit='normalized'/></rdf:Description>",
         "<rdf:Description><mwg-rs:Area stArea:x='0.75' stArea:y=\"0.6\" stArea:w='0.1' stArea:h='0.2' stArea:unit='normalized'/></rdf:Description>"},
        {"an area as elements, rdf:parseType='Resource'",
         "<rdf:Description><mwg-rs:Area rdf:parseType='Resource'><stArea:x>0.25</stArea:x>\n <stArea:y> 0.4 </stArea:y>"
         "<stArea:w>0.1</stArea:w><stArea:h>0.2</stArea:h></mwg-rs:Area></rdf:Description>",
         "<rdf:Description><mwg-rs:Area rdf:parseType='Resource'><stArea:x>0.75</stArea:x>\n <stArea:y>0.6</stArea:y>"
         "<stArea:w>0.1</stArea:w><stArea:h>0.2</stArea:h></mwg-rs:Area></rdf:Description>"},
        {"an area as a nested description's attributes",
         "<rdf:Description><mwg-rs:Area><rdf:Description stArea:x='0.25' stArea:y='0.4' stArea:w='0.1' stArea:h='0.2'/>"
         "</mwg-rs:Area></rdf:Description>",
         "<rdf:Description><mwg-rs:Area><rdf:Description stArea:x='0.75' stArea:y='0.6' stArea:w='0.1' stArea:h='0.2'/>"
         "</mwg-rs:Area></rdf:Description>"},
        {"a point: an area of no size",
         "<rdf:Description><mwg-rs:Area stArea:x='0.25' stArea:y='0.4'/></rdf:Description>",
         "<rdf:Description><mwg-rs:Area stArea:x='0.75' stArea:y='0.6'/></rdf:Description>"},
        {"the panorama's box as the description's attributes, turned within the full panorama",
         "<rdf:Description GPano:CroppedAreaLeftPixels='300' GPano:CroppedAreaTopPixels='50' GPano:CroppedAreaImageWidthPixels='200'"
         " GPano:CroppedAreaImageHeightPixels='100' GPano:FullPanoWidthPixels='600' GPano:FullPanoHeightPixels='300'/>",
         "<rdf:Description GPano:CroppedAreaLeftPixels='100' GPano:CroppedAreaTopPixels='150' GPano:CroppedAreaImageWidthPixels='200'"
         " GPano:CroppedAreaImageHeightPixels='100' GPano:FullPanoWidthPixels='600' GPano:FullPanoHeightPixels='300'/>"},
        {"the panorama's fields spread over two descriptions",
         "<rdf:Description GPano:CroppedAreaLeftPixels='300' GPano:CroppedAreaTopPixels='50'/><rdf:Description>"
         "<GPano:CroppedAreaImageWidthPixels>200</GPano:CroppedAreaImageWidthPixels><GPano:CroppedAreaImageHeightPixels>100"
         "</GPano:CroppedAreaImageHeightPixels><GPano:FullPanoWidthPixels>600</GPano:FullPanoWidthPixels>"
         "<GPano:FullPanoHeightPixels>300</GPano:FullPanoHeightPixels></rdf:Description>",
         "<rdf:Description GPano:CroppedAreaLeftPixels='100' GPano:CroppedAreaTopPixels='150'/><rdf:Description>"
         "<GPano:CroppedAreaImageWidthPixels>200</GPano:CroppedAreaImageWidthPixels><GPano:CroppedAreaImageHeightPixels>100"
         "</GPano:CroppedAreaImageHeightPixels><GPano:FullPanoWidthPixels>600</GPano:FullPanoWidthPixels>"
         "<GPano:FullPanoHeightPixels>300</GPano:FullPanoHeightPixels></rdf:Description>"},
        {"a polygon's vertices, its unit after them",
         "<rdf:Description><Iptc4xmpExt:RegionBoundary rdf:parseType='Resource'><Iptc4xmpExt:rbShape>polygon</Iptc4xmpExt:rbShape>"
         "<Iptc4xmpExt:rbVertices><rdf:Seq><rdf:li Iptc4xmpExt:rbX='10' Iptc4xmpExt:rbY='20'/><rdf:li rdf:parseType='Resource'>"
         "<Iptc4xmpExt:rbX>30</Iptc4xmpExt:rbX><Iptc4xmpExt:rbY>5</Iptc4xmpExt:rbY></rdf:li></rdf:Seq></Iptc4xmpExt:rbVertices>"
         "<Iptc4xmpExt:rbUnit>pixel</Iptc4xmpExt:rbUnit></Iptc4xmpExt:RegionBoundary></rdf:Description>",
         "<rdf:Description><Iptc4xmpExt:RegionBoundary rdf:parseType='Resource'><Iptc4xmpExt:rbShape>polygon</Iptc4xmpExt:rbShape>"
         "<Iptc4xmpExt:rbVertices><rdf:Seq><rdf:li Iptc4xmpExt:rbX='190' Iptc4xmpExt:rbY='80'/><rdf:li rdf:parseType='Resource'>"
         "<Iptc4xmpExt:rbX>170</Iptc4xmpExt:rbX><Iptc4xmpExt:rbY>95</Iptc4xmpExt:rbY></rdf:li></rdf:Seq></Iptc4xmpExt:rbVertices>"
         "<Iptc4xmpExt:rbUnit>pixel</Iptc4xmpExt:rbUnit></Iptc4xmpExt:RegionBoundary></rdf:Description>"},
        {"a relative circle's centre; its radius, a share of the width, stays with a half turn",
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='circle' Iptc4xmpExt:rbUnit='relative'"
         " Iptc4xmpExt:rbX='0.2' Iptc4xmpExt:rbY='0.3' Iptc4xmpExt:rbRx='0.05'/></rdf:Description>",
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='circle' Iptc4xmpExt:rbUnit='relative'"
         " Iptc4xmpExt:rbX='0.8' Iptc4xmpExt:rbY='0.7' Iptc4xmpExt:rbRx='0.05'/></rdf:Description>"},
        {"Windows' rectangle: its top left corner and size",
         "<rdf:Description><MPReg:Rectangle>0.1, 0.2, 0.3, 0.4</MPReg:Rectangle></rdf:Description>",
         "<rdf:Description><MPReg:Rectangle>0.6, 0.4, 0.3, 0.4</MPReg:Rectangle></rdf:Description>"},
        {"the focal point of a lens blur", "<rdf:Description GFocus:FocalPointX='0.25' GFocus:FocalPointY='0.5'/>",
         "<rdf:Description GFocus:FocalPointX='0.75' GFocus:FocalPointY='0.5'/>"},
        {"the subject's area: its centre pixel", "<rdf:Description><exif:SubjectArea><rdf:Seq><rdf:li>20</rdf:li><rdf:li>10</rdf:li>"
         "</rdf:Seq></exif:SubjectArea></rdf:Description>",
         "<rdf:Description><exif:SubjectArea><rdf:Seq xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:li>179</rdf:li>"
         "<rdf:li>89</rdf:li></rdf:Seq></exif:SubjectArea></rdf:Description>"},
    };
    // The cases also pin down formatting. Each attribute keeps its quote style, and the spaces
    // around " 0.4 " go once the value is rewritten. Sizes, the radius and other untouched fields
    // keep their text, and the rewritten rdf:Seq gains its own xmlns:rdf declaration.
    for (const Case& c : cases) {
        // All cases share one test, so the trace names the failing one.
        SCOPED_TRACE(c.why);
        // Every case is saved at the same size under kHalfTurned, so only the orientation drives
        // the edits here.
        EXPECT_EQ(Packet(c.saved), Saved(Packet(c.stored), Picture(kHalfTurned)));
    }
}

// What the account cannot carry is dropped: a circle of a picture not scaled alike, a shape
// or unit no reader agrees on, an area's diameter once its sides swap, a turned panorama
// whose full size is not given. A picture saved as it was loaded keeps them all.
TEST(XmpPlaces, WhatTheAccountCannotCarryIsDropped)
{
    // Width goes from 200 to 300 at a height of 100, so the sides scale by 1.5 and 1. Horizontal
    // values grow by half (the panorama's left 10 becomes 15 and its width 200 becomes 300), while
    // a circle's single radius cannot stay one value.
    const PictureChange stretched(1, 200, 100, 300, 100);
    // Orientation 6, stored 100 x 200 and saved 200 x 100, swaps the sides. The area at x 0.5, y
    // 0.25 becomes x 1 - 0.25 = 0.75, y 0.5, and its diameter, a share of a side that changed, is
    // dropped.
    const PictureChange transposed(6, 100, 200, 200, 100);
    // The same size in and out at orientation 1 gives the case in which nothing is edited or
    // dropped.
    const PictureChange unchanged(1, 200, 100, 200, 100);
    struct Case {
        const char* why;
        // A reference bound to the changes above, which outlive the loop that reads it.
        const PictureChange& change;
        std::string stored;
        std::string saved;
    } const cases[] = {
        {"a circle in pixels, stretched", stretched,
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='circle' Iptc4xmpExt:rbUnit='pixel'"
         " Iptc4xmpExt:rbX='50' Iptc4xmpExt:rbY='50' Iptc4xmpExt:rbRx='10'/><Iptc4xmpExt:rId>a</Iptc4xmpExt:rId></rdf:Description>",
         "<rdf:Description><Iptc4xmpExt:rId>a</Iptc4xmpExt:rId></rdf:Description>"},
        {"a boundary of a unit not known", stretched,
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='rectangle' Iptc4xmpExt:rbUnit='inch'"
         " Iptc4xmpExt:rbX='1' Iptc4xmpExt:rbY='1' Iptc4xmpExt:rbW='1' Iptc4xmpExt:rbH='1'/></rdf:Description>",
         "<rdf:Description></rdf:Description>"},
        {"an MWG area in pixels, which MWG does not define", stretched,
         "<rdf:Description><mwg-rs:Area stArea:x='10' stArea:y='10' stArea:unit='pixel'/></rdf:Description>",
         "<rdf:Description></rdf:Description>"},
        {"an area's diameter once its sides swap", transposed,
         "<rdf:Description><mwg-rs:Area stArea:x='0.5' stArea:y='0.25' stArea:d='0.1'/></rdf:Description>",
         "<rdf:Description><mwg-rs:Area stArea:x='0.75' stArea:y='0.5'/></rdf:Description>"},
        {"a turned panorama's box without the full panorama", transposed,
         "<rdf:Description GPano:CroppedAreaLeftPixels='5' GPano:CroppedAreaTopPixels='5' GPano:CroppedAreaImageWidthPixels='100'"
         " GPano:CroppedAreaImageHeightPixels='200' GPano:ProjectionType='equirectangular'/>",
         "<rdf:Description GPano:ProjectionType='equirectangular'/>"},
        {"a stretched panorama: each value along its own side", stretched,
         "<rdf:Description GPano:CroppedAreaLeftPixels='10' GPano:CroppedAreaTopPixels='10' GPano:CroppedAreaImageWidthPixels='200'"
         " GPano:CroppedAreaImageHeightPixels='100'/>",
         "<rdf:Description GPano:CroppedAreaLeftPixels='15' GPano:CroppedAreaTopPixels='10' GPano:CroppedAreaImageWidthPixels='300'"
         " GPano:CroppedAreaImageHeightPixels='100'/>"},
        {"a subject's circle, stretched", stretched,
         "<rdf:Description><exif:SubjectArea><rdf:Seq><rdf:li>20</rdf:li><rdf:li>10</rdf:li><rdf:li>8</rdf:li></rdf:Seq>"
         "</exif:SubjectArea></rdf:Description>",
         "<rdf:Description></rdf:Description>"},
        {"saved as loaded: the circle, the odd unit and the diameter stay", unchanged,
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='circle' Iptc4xmpExt:rbUnit='inch'"
         " Iptc4xmpExt:rbX='5' Iptc4xmpExt:rbY='5' Iptc4xmpExt:rbRx='1'/><mwg-rs:Area stArea:x='0.5' stArea:y='0.25' stArea:d='0.1'/>"
         "</rdf:Description>",
         "<rdf:Description><Iptc4xmpExt:RegionBoundary Iptc4xmpExt:rbShape='circle' Iptc4xmpExt:rbUnit='inch'"
         " Iptc4xmpExt:rbX='5' Iptc4xmpExt:rbY='5' Iptc4xmpExt:rbRx='1'/><mwg-rs:Area stArea:x='0.5' stArea:y='0.25' stArea:d='0.1'/>"
         "</rdf:Description>"},
    };
    // Only the structure whose geometry cannot be carried goes: the circle's RegionBoundary, the
    // inch and pixel-unit boxes, the subject's three-value circle. Neighbours such as rId and
    // ProjectionType stay, and an emptied description stays as an open and a close tag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Packet(c.saved), Saved(Packet(c.stored), Picture(c.change)));
    }
}

// No field keeps a copy of the old picture or says how its old pixels were coded: a lens
// blur's picture before the blur and its depths go once the picture changed (they stay on a
// save at the size and turn loaded: the same pixels), the coding's fields go or say the one
// written, the format is the one written, and a profile's name goes where no profile is.
TEST(XmpPlaces, NoFieldKeepsTheOldPictureOrItsCoding)
{
    // Both sides are scaled by 1.5, so the pixels differ from those loaded and stored copies of
    // the old picture no longer match.
    const PictureChange enlarged(1, 200, 100, 300, 150);
    const PictureChange unchanged(1, 200, 100, 200, 100);
    // The lens blur's earlier picture and its depths with their settings sit beside dc:title,
    // which is not about the pixels and must survive the drop.
    const std::string copies = "<rdf:Description GImage:Mime='image/jpeg' GImage:Data='/9j/4AAQ' GDepth:Format='RangeInverse'"
                               " GDepth:Near='1.5' GDepth:Far='9' GDepth:Mime='image/png' GDepth:Data='iVBORw0K' dc:title='x'/>";
    // The fields of a 16-bit CMYK TIFF's coding. For the JPEG, YCbCrPositioning, dc:format and
    // ColorMode are rewritten to what is written. For the grey TIFF, YCbCrPositioning goes as
    // well. BitsPerSample, ComponentsConfiguration, CompressedBitsPerPixel and the profile name go
    // in both.
    const std::string coding =
        "<rdf:Description tiff:Compression='5' tiff:PhotometricInterpretation='2' tiff:SamplesPerPixel='3'"
        " tiff:PlanarConfiguration='1' tiff:YCbCrPositioning='2' exif:CompressedBitsPerPixel='4/1' dc:format='image/tiff'"
        " photoshop:ColorMode='4' photoshop:ICCProfile='Adobe RGB (1998)' hdrgm:Version='1.0'><tiff:BitsPerSample><rdf:Seq>"
        "<rdf:li>16</rdf:li><rdf:li>16</rdf:li><rdf:li>16</rdf:li></rdf:Seq></tiff:BitsPerSample><exif:ComponentsConfiguration>"
        "<rdf:Seq><rdf:li>1</rdf:li><rdf:li>2</rdf:li><rdf:li>3</rdf:li><rdf:li>0</rdf:li></rdf:Seq></exif:ComponentsConfiguration>"
        "</rdf:Description>";
    WrittenPicture grey = Picture(unchanged, kFormatTif);
    // A grey TIFF target, to see ColorMode rewritten for that mode and the colour-only fields
    // dropped.
    grey.isGrey = true;
    WrittenPicture profiled = Picture(unchanged);
    // The profile is marked as written, the only case in which photoshop:ICCProfile is kept.
    profiled.isIccForSamples = true;
    struct Case {
        const char* why;
        WrittenPicture picture;
        std::string stored;
        std::string saved;
    } const cases[] = {
        {"a lens blur's copies, enlarged", Picture(enlarged), copies, "<rdf:Description dc:title='x'/>"},
        {"a lens blur's copies, saved as loaded", Picture(unchanged), copies, copies},
        {"a 16-bit CMYK TIFF's coding, saved as an RGB JPEG", Picture(unchanged), coding,
         "<rdf:Description tiff:YCbCrPositioning='1' dc:format='image/jpeg' photoshop:ColorMode='3'></rdf:Description>"},
        {"the same, saved as a grey TIFF", grey, coding,
         "<rdf:Description dc:format='image/tiff' photoshop:ColorMode='1'></rdf:Description>"},
        {"the profile's name, with the profile written", profiled,
         "<rdf:Description photoshop:ICCProfile='Display P3'/>", "<rdf:Description photoshop:ICCProfile='Display P3'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case carries its own WrittenPicture, so the format and the flags vary from case to
        // case.
        EXPECT_EQ(Packet(c.saved), Saved(Packet(c.stored), c.picture));
    }
}

// Fractions are written with a decimal point whatever the user's locale says.
TEST(XmpPlaces, FractionsAreWrittenAlikeInEveryLocale)
{
    // Under a half turn, 0.25 and 0.4 become 0.75 and 0.6. The expected text has a decimal point
    // in every locale tried.
    const std::string area = "<rdf:Description><mwg-rs:Area stArea:x='0.25' stArea:y='0.4'/></rdf:Description>";
    const std::string saved = Packet("<rdf:Description><mwg-rs:Area stArea:x='0.75' stArea:y='0.6'/></rdf:Description>");
    // Called with nullptr, setlocale only queries. The name is copied into a std::string because a
    // later setlocale call may overwrite the buffer it returns.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // "C" is the baseline; the two named locales use a comma as their decimal separator.
    for (const char* locale : {"C", "German_Germany.1252", "French_France.1252"}) {
        SCOPED_TRACE(locale);
        // A locale the system does not know makes setlocale return nullptr, and the ASSERT ends
        // the test there.
        ASSERT_NE(nullptr, std::setlocale(LC_ALL, locale));
        EXPECT_EQ(saved, Saved(Packet(area), Picture(kHalfTurned)));
    }
    // Puts back the locale read before the loop, so later tests in the same process run under it.
    std::setlocale(LC_ALL, before.c_str());
}

// XMP's thumbnail shows the picture written: made anew from it where the save turned or
// reshaped the picture, kept where it scaled it alike, dropped where none can be made.
TEST(XmpPlaces, XmpsThumbnailIsKeptMadeAnewOrDropped)
{
    TestBitmap picture;
    MakeBitmap(picture, 300, 200, 24, PhotoLike);
    // The thumbnail source is built from a 300 x 200 bitmap.
    SavedThumbnail thumbnail(picture.handle);
    // The stored thumbnail gives a width of 160 and some image data, and no height.
    const std::string stored = "<rdf:Description><xmp:Thumbnails><rdf:Alt><rdf:li rdf:parseType='Resource'>"
                               "<xmpGImg:width>160</xmpGImg:width><xmpGImg:image>/9j/4A==</xmpGImg:image></rdf:li></rdf:Alt>"
                               "</xmp:Thumbnails></rdf:Description>";
    // 600 x 400 saved as 300 x 200 at orientation 1 is scaled alike by half, so the stored
    // thumbnail still shows the picture and the packet is unchanged.
    WrittenPicture kept = Picture(PictureChange(1, 600, 400, 300, 200));
    kept.thumbnail = &thumbnail;
    EXPECT_EQ(Packet(stored), Saved(Packet(stored), kept));
    // Orientation 6 from 200 x 300 to 300 x 200 turns the picture, so the thumbnail is made anew
    // from the source.
    WrittenPicture turned = Picture(PictureChange(6, 200, 300, 300, 200));
    turned.thumbnail = &thumbnail;
    const std::string made = Saved(Packet(stored), turned);
    // The new thumbnail keeps the stored width of 160 and gets a height in the written picture's
    // proportion: 160 * 200 / 300 = 106.7, written as 107.
    EXPECT_NE(std::string::npos, made.find("<xmpGImg:width>160</xmpGImg:width><xmpGImg:height>107</xmpGImg:height>")) << made;
    // The old image data must not remain anywhere in the packet.
    EXPECT_EQ(std::string::npos, made.find("/9j/4A==")) << made;
    // The same turn with no thumbnail source means none can be made, so xmp:Thumbnails goes and
    // the description is left empty.
    EXPECT_EQ(Packet("<rdf:Description></rdf:Description>"), Saved(Packet(stored), Picture(PictureChange(6, 200, 300, 300, 200))));
}

} // namespace

} // namespace xmp_places_test
