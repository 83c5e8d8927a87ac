// No field a save writes says something of an old picture: every field of EXIF, XMP or a
// TIFF's description that states the picture's size, resolution, pixel positions,
// proportions, pages or the places of data is set right for the picture written or
// dropped; the rest is kept. (What each place becomes, the generated table of
// saved_places_test.cpp checks.) A table the test generates: a camera's JPEG and TIFF (EXIF with
// its subject area, focal plane resolution, Interoperability directory and thumbnail; XMP
// as exiftool and as a phone write it, with face regions, a motion photo's pointers to its
// video, an XMP thumbnail, IPTC image regions), saved at the same size, enlarged keeping
// its proportions, stretched, and turned upright by its load, over itself and as each
// format; each field read back by the tests' own readers.
#include "MetadataFixtures.h"

#include <expat.h>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace metadata_stale_fields_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr std::uint8_t kApp1 = 0xE1;
constexpr int kWidth = 48, kHeight = 32;
constexpr std::uint32_t kSavedPpi = 240;

// The fields XMP writes of the picture, as exiftool serializes them (each property an
// element, structures with rdf:parseType='Resource') and as a phone's camera does (simple
// properties as attributes).
std::string CameraXmp(bool isAsAttributes, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    const std::string namespaces =
        " xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:exif='http://ns.adobe.com/exif/1.0/'"
        " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
        " xmlns:xmpGImg='http://ns.adobe.com/xap/1.0/g/img/'"
        " xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/'"
        " xmlns:stArea='http://ns.adobe.com/xmp/sType/Area#' xmlns:stDim='http://ns.adobe.com/xap/1.0/sType/Dimensions#'"
        " xmlns:GCamera='http://ns.google.com/photos/1.0/camera/' xmlns:Container='http://ns.google.com/photos/1.0/container/'"
        " xmlns:Item='http://ns.google.com/photos/1.0/container/item/'"
        " xmlns:Iptc4xmpExt='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'";
    const std::string simple =
        isAsAttributes
            ? " tiff:ImageWidth='" + w + "' tiff:ImageLength='" + h + "' tiff:XResolution='72/1' tiff:YResolution='72/1'"
              " tiff:ResolutionUnit='2' exif:PixelXDimension='" + w + "' exif:PixelYDimension='" + h + "'"
              " GCamera:MicroVideo='1' GCamera:MicroVideoVersion='1' GCamera:MicroVideoOffset='307212'"
              " GCamera:MicroVideoPresentationTimestampUs='500000' GCamera:MotionPhoto='1'>"
            : "><tiff:ImageWidth>" + w + "</tiff:ImageWidth><tiff:ImageLength>" + h + "</tiff:ImageLength>"
              "<tiff:XResolution>72/1</tiff:XResolution><tiff:YResolution>72/1</tiff:YResolution>"
              "<tiff:ResolutionUnit>2</tiff:ResolutionUnit><exif:PixelXDimension>" + w + "</exif:PixelXDimension>"
              "<exif:PixelYDimension>" + h + "</exif:PixelYDimension><GCamera:MicroVideo>1</GCamera:MicroVideo>"
              "<GCamera:MicroVideoVersion>1</GCamera:MicroVideoVersion><GCamera:MicroVideoOffset>307212</GCamera:MicroVideoOffset>"
              "<GCamera:MicroVideoPresentationTimestampUs>500000</GCamera:MicroVideoPresentationTimestampUs>"
              "<GCamera:MotionPhoto>1</GCamera:MotionPhoto>";
    const std::string dimensions =
        isAsAttributes ? "<mwg-rs:AppliedToDimensions stDim:w='" + w + "' stDim:h='" + h + "' stDim:unit='pixel'/>"
                       : "<mwg-rs:AppliedToDimensions rdf:parseType='Resource'><stDim:h>" + h + "</stDim:h>"
                         "<stDim:unit>pixel</stDim:unit><stDim:w>" + w + "</stDim:w></mwg-rs:AppliedToDimensions>";
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
           "<rdf:Description rdf:about=''" + namespaces + simple +
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour</rdf:li></rdf:Alt></dc:title>"
           "<exif:SubjectArea><rdf:Seq><rdf:li>24</rdf:li><rdf:li>16</rdf:li><rdf:li>10</rdf:li><rdf:li>8</rdf:li></rdf:Seq>"
           "</exif:SubjectArea>"
           "<mwg-rs:Regions rdf:parseType='Resource'>" + dimensions +
           "<mwg-rs:RegionList><rdf:Bag><rdf:li rdf:parseType='Resource'><mwg-rs:Area rdf:parseType='Resource'>"
           "<stArea:h>0.3</stArea:h><stArea:unit>normalized</stArea:unit><stArea:w>0.2</stArea:w><stArea:x>0.5</stArea:x>"
           "<stArea:y>0.5</stArea:y></mwg-rs:Area><mwg-rs:Name>Pilot</mwg-rs:Name><mwg-rs:Type>Face</mwg-rs:Type></rdf:li>"
           "</rdf:Bag></mwg-rs:RegionList></mwg-rs:Regions>"
           "<Container:Directory><rdf:Seq><rdf:li rdf:parseType='Resource'><Container:Item rdf:parseType='Resource'>"
           "<Item:Mime>image/jpeg</Item:Mime><Item:Semantic>Primary</Item:Semantic></Container:Item></rdf:li>"
           "<rdf:li rdf:parseType='Resource'><Container:Item rdf:parseType='Resource'><Item:Length>307212</Item:Length>"
           "<Item:Mime>video/mp4</Item:Mime><Item:Semantic>MotionPhoto</Item:Semantic></Container:Item></rdf:li>"
           "</rdf:Seq></Container:Directory>"
           "<xmp:Thumbnails><rdf:Alt><rdf:li rdf:parseType='Resource'><xmpGImg:format>JPEG</xmpGImg:format>"
           "<xmpGImg:height>16</xmpGImg:height><xmpGImg:image>/9j/4A==</xmpGImg:image><xmpGImg:width>24</xmpGImg:width>"
           "</rdf:li></rdf:Alt></xmp:Thumbnails>"
           "<Iptc4xmpExt:ImageRegion><rdf:Bag><rdf:li rdf:parseType='Resource'>"
           "<Iptc4xmpExt:RegionBoundary rdf:parseType='Resource'><Iptc4xmpExt:rbShape>rectangle</Iptc4xmpExt:rbShape>"
           "<Iptc4xmpExt:rbUnit>pixel</Iptc4xmpExt:rbUnit><Iptc4xmpExt:rbX>12</Iptc4xmpExt:rbX>"
           "<Iptc4xmpExt:rbY>8</Iptc4xmpExt:rbY><Iptc4xmpExt:rbW>10</Iptc4xmpExt:rbW><Iptc4xmpExt:rbH>8</Iptc4xmpExt:rbH>"
           "</Iptc4xmpExt:RegionBoundary></rdf:li></rdf:Bag></Iptc4xmpExt:ImageRegion>"
           "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>";
}

// A camera's EXIF: the first directory's orientation, resolution (72 per inch) and chroma
// place, linking EXIF's directory (the coding's components, the pixel size, the subject's
// area and place, the focal plane's resolution) and through it the Interoperability
// directory (Adobe RGB's mark and the related picture's size), and a thumbnail.
Bytes CameraExif(int orientation, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t exifAt = kCameraExifAfterAt;
    const std::uint32_t interopAt = exifAt + DirectoryBytes(10);
    const std::uint32_t thumbnailDirectoryAt = interopAt + DirectoryBytes(3);
    const Bytes thumbnail{0xFF, 0xD8, 0xFF, 0xD9};
    const std::uint32_t thumbnailAt = thumbnailDirectoryAt + DirectoryBytes(3);
    ValueArea values{thumbnailAt + static_cast<std::uint32_t>(thumbnail.size()), {}};
    const std::uint32_t resolutionAt = values.Add(Joined({RationalValue(72, 1), RationalValue(72, 1)}));
    const std::uint32_t areaAt = values.Add({24, 0, 16, 0, 10, 0, 8, 0});  // SHORTs: centre 24, 16; 10 x 8
    const std::uint32_t focalAt = values.Add(Joined({RationalValue(2000, 1), RationalValue(2000, 1)}));
    const Bytes after = Joined({
        ExifDirectory(false, {{0x9101, 7, 4, 0x00030201}, {0x9214, 3, 4, areaAt}, {0xA002, 4, 1, width},
                              {0xA003, 4, 1, height}, {0xA005, 4, 1, interopAt}, {0xA20E, 5, 1, focalAt},
                              {0xA20F, 5, 1, focalAt + 8}, {0xA210, 3, 1, 2}, {0xA214, 3, 2, 0x00100018},
                              {0x9000, 7, 4, 0x32333230}}),
        ExifDirectory(false, {{0x0001, 2, 4, 0x00333052}, {0x1001, 4, 1, width}, {0x1002, 4, 1, height}}),
        ThumbnailDirectory(thumbnailAt, static_cast<std::uint32_t>(thumbnail.size())), thumbnail, values.bytes});
    return CameraExifStructure(orientation, resolutionAt, exifAt, thumbnailDirectoryAt, after);
}

// Each property XMP gives, by namespace and local name, as a reader lists it: an
// attribute's value or an element's own text (none for a structure).
using XmpFields = std::multimap<std::string, std::string>;

XmpFields FieldsOf(const std::string& xmp)
{
    struct Reading {
        XmpFields fields;
        std::vector<std::pair<std::string, std::string>> open;  // name, text
    } reading;
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(
        parser,
        [](void* data, const char* name, const char** attributes) {
            auto& r = *static_cast<Reading*>(data);
            for (const char** a = attributes; *a != nullptr; a += 2)
                r.fields.emplace(a[0], a[1]);
            r.open.push_back({name, {}});
        },
        [](void* data, const char* name) {
            auto& r = *static_cast<Reading*>(data);
            r.fields.emplace(name, r.open.back().second);
            r.open.pop_back();
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int length) {
        static_cast<Reading*>(data)->open.back().second.append(text, static_cast<std::size_t>(length));
    });
    EXPECT_EQ(XML_STATUS_OK, XML_Parse(parser, xmp.data(), static_cast<int>(xmp.size()), XML_TRUE)) << xmp;
    XML_ParserFree(parser);
    return reading.fields;
}

// What a save makes of a field: kept, set to the picture written, placed by the save's
// account (its value checked by the places' table), or dropped where it no longer holds.
enum class Fate { kKept, kWidth, kHeight, kResolution, kPlaced, kDropped };

struct XmpField {
    const char* name;  // namespace and local name, as expat joins them
    std::string value; // the source's
    Fate fate;
};

std::vector<XmpField> CameraXmpFields()
{
    const std::string tiff = "http://ns.adobe.com/tiff/1.0/ ", exif = "http://ns.adobe.com/exif/1.0/ ",
                      camera = "http://ns.google.com/photos/1.0/camera/ ";
    static const std::vector<std::string> names = {
        tiff + "ImageWidth", tiff + "ImageLength", tiff + "XResolution", tiff + "YResolution", tiff + "ResolutionUnit",
        exif + "PixelXDimension", exif + "PixelYDimension", exif + "SubjectArea",
        "http://ns.adobe.com/xap/1.0/sType/Dimensions# w", "http://ns.adobe.com/xap/1.0/sType/Dimensions# h",
        "http://ns.adobe.com/xap/1.0/sType/Dimensions# unit", "http://ns.adobe.com/xmp/sType/Area# w",
        camera + "MicroVideo", camera + "MicroVideoOffset", camera + "MicroVideoPresentationTimestampUs",
        camera + "MotionPhoto", "http://ns.google.com/photos/1.0/container/ Directory",
        "http://ns.adobe.com/xap/1.0/ Thumbnails", "http://iptc.org/std/Iptc4xmpExt/2008-02-29/ ImageRegion",
        "http://purl.org/dc/elements/1.1/ title"};
    return {{names[0].c_str(), std::to_string(kWidth), Fate::kWidth},
            {names[1].c_str(), std::to_string(kHeight), Fate::kHeight},
            {names[2].c_str(), "72/1", Fate::kResolution},
            {names[3].c_str(), "72/1", Fate::kResolution},
            {names[4].c_str(), "2", Fate::kKept},
            {names[5].c_str(), std::to_string(kWidth), Fate::kWidth},
            {names[6].c_str(), std::to_string(kHeight), Fate::kHeight},
            {names[7].c_str(), "", Fate::kPlaced},
            {names[8].c_str(), std::to_string(kWidth), Fate::kWidth},
            {names[9].c_str(), std::to_string(kHeight), Fate::kHeight},
            {names[10].c_str(), "pixel", Fate::kKept},
            {names[11].c_str(), "", Fate::kPlaced},
            {names[12].c_str(), "1", Fate::kDropped},
            {names[13].c_str(), "307212", Fate::kDropped},
            {names[14].c_str(), "500000", Fate::kDropped},
            {names[15].c_str(), "1", Fate::kDropped},
            {names[16].c_str(), "", Fate::kDropped},
            {names[17].c_str(), "", Fate::kPlaced},
            {names[18].c_str(), "", Fate::kPlaced},
            {names[19].c_str(), "", Fate::kKept}};
}

struct ExifField {
    const char* name;
    int directory;  // 0 first, 1 EXIF's, 2 Interoperability's
    int tag;
    Fate fate;
};

constexpr ExifField kExifFields[] = {
    {"XResolution", 0, 0x011A, Fate::kResolution},
    {"PixelXDimension", 1, 0xA002, Fate::kWidth},
    {"PixelYDimension", 1, 0xA003, Fate::kHeight},
    {"SubjectArea", 1, 0x9214, Fate::kPlaced},
    {"SubjectLocation", 1, 0xA214, Fate::kPlaced},
    {"FocalPlaneXResolution", 1, 0xA20E, Fate::kPlaced},
    {"FocalPlaneYResolution", 1, 0xA20F, Fate::kPlaced},
    {"FocalPlaneResolutionUnit", 1, 0xA210, Fate::kKept},
    {"RelatedImageWidth", 2, 0x1001, Fate::kWidth},
    {"RelatedImageLength", 2, 0x1002, Fate::kHeight},
    {"InteroperabilityIndex", 2, 0x0001, Fate::kKept},
};

// A save of the table: the picture's new size in percent, and whether the load turns it.
struct Picture {
    const char* name;
    int widthPercent;
    int heightPercent;
    bool isTurned;
};
constexpr Picture kPictures[] = {{"the same size", 100, 100, false},
                                 {"enlarged, proportions kept", 150, 150, false},
                                 {"stretched across", 150, 100, false},
                                 {"turned upright by its load", 100, 100, true}};

struct Saved {
    int width;
    int height;
};

bool IsPresent(Fate fate) { return fate != Fate::kDropped; }

// The value a kept field holds after the save, as its source wrote it or as a save writes it.
std::string ValueAfter(Fate fate, const std::string& source, const Saved& saved)
{
    switch (fate) {
    case Fate::kWidth: return std::to_string(saved.width);
    case Fate::kHeight: return std::to_string(saved.height);
    case Fate::kResolution: return std::to_string(kSavedPpi) + "/1";
    default: return source;
    }
}

void WriteJpeg(const std::string& path, int orientation, bool isXmpAsAttributes)
{
    TestBitmap picture;
    MakeBitmap(picture, kWidth, kHeight, 24, [](int x, int y) { return Colour{x * 5, y * 7, 90}; });
    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &picture.handle, kFormatJpeg, 0, 2, nullptr));
    const std::string xmp = CameraXmp(isXmpAsAttributes, kWidth, kHeight);
    WriteBytes(path, WithSegmentsAfterStart(ReadBytes(path), {{kApp1, CameraExif(orientation, kWidth, kHeight)},
                                                              {kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true), Text(xmp)})}}));
}

// The TIFF a camera's raw converter writes: the same EXIF fields in EXIF's own directory
// (libtiff's types) and the same XMP.
void WriteTiff(const std::string& path, int orientation, bool isXmpAsAttributes)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    SetRgbPictureFields(tiff, kWidth, kHeight);
    const std::string xmp = CameraXmp(isXmpAsAttributes, kWidth, kHeight);
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(xmp.size()), xmp.data());
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, std::uint64_t{0});
    ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kWidth, kHeight));
    ASSERT_EQ(1, TIFFWriteDirectory(tiff));
    ASSERT_EQ(0, TIFFCreateEXIFDirectory(tiff));
    const std::uint16_t area[] = {24, 16, 10, 8}, location[] = {24, 16};
    TIFFSetField(tiff, EXIFTAG_SUBJECTAREA, 4, area);
    TIFFSetField(tiff, EXIFTAG_SUBJECTLOCATION, location);
    TIFFSetField(tiff, EXIFTAG_FOCALPLANEXRESOLUTION, 2000.0);
    TIFFSetField(tiff, EXIFTAG_FOCALPLANEYRESOLUTION, 2000.0);
    TIFFSetField(tiff, EXIFTAG_FOCALPLANERESOLUTIONUNIT, 2);
    TIFFSetField(tiff, EXIFTAG_PIXELXDIMENSION, static_cast<std::uint32_t>(kWidth));
    TIFFSetField(tiff, EXIFTAG_PIXELYDIMENSION, static_cast<std::uint32_t>(kHeight));
    std::uint64_t exifAt = 0;
    ASSERT_EQ(1, TIFFWriteCustomDirectory(tiff, &exifAt));
    ASSERT_EQ(1, TIFFSetDirectory(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exifAt);
    ASSERT_EQ(1, TIFFRewriteDirectory(tiff));
    TIFFClose(tiff);
}

std::string SavedXmpOf(const std::string& path, int format)
{
    if (format == kFormatTif) {
        const std::optional<Bytes> packet = TagOf(path, TIFFTAG_XMLPACKET);
        return packet ? std::string(packet->begin(), packet->end()) : std::string();
    }
    const JpegXmp xmp = JpegXmpOf(ReadBytes(path));
    return xmp.main;
}

std::string Shown(const Tags& tags, int tag)
{
    const auto found = tags.find(tag);
    if (found == tags.end())
        return "(dropped)";
    if (!found->second.text.empty())
        return found->second.text;
    std::string numbers;
    for (const double n : found->second.numbers)
        numbers += (numbers.empty() ? "" : " ") + std::to_string(static_cast<long long>(n));
    return numbers;
}

TEST(MetadataStaleFields, EveryFieldThatStatesThePictureIsSetRightOrDroppedAndTheRestKept)
{
    struct Target {
        const char* name;
        int format;  // 0: the source's, over the original
    } const targets[] = {{"Save", 0}, {"Save As JPEG", kFormatJpeg}, {"Save As TIFF", kFormatTif}};
    ScratchFolder folder;
    for (const int sourceFormat : {kFormatJpeg, kFormatTif}) {
        for (const bool isAsAttributes : {false, true}) {
            for (const Picture& picture : kPictures) {
                for (const Target& target : targets) {
                    const int format = target.format != 0 ? target.format : sourceFormat;
                    SCOPED_TRACE(std::string(sourceFormat == kFormatJpeg ? "JPEG" : "TIFF")
                                 + (isAsAttributes ? ", XMP as a phone writes it, " : ", XMP as exiftool writes it, ")
                                 + picture.name + ", " + target.name);
                    const std::string source = folder.Path(std::string("camera") + ExtensionOf(sourceFormat));
                    const int orientation = picture.isTurned ? 6 : 1;
                    if (sourceFormat == kFormatJpeg)
                        ASSERT_NO_FATAL_FAILURE(WriteJpeg(source, orientation, isAsAttributes));
                    else
                        ASSERT_NO_FATAL_FAILURE(WriteTiff(source, orientation, isAsAttributes));
                    TestBitmap bitmap;
                    ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
                    const int loadedWidth = bitmap.handle.width, loadedHeight = bitmap.handle.height;
                    const Saved saved{loadedWidth * picture.widthPercent / 100, loadedHeight * picture.heightPercent / 100};
                    ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, saved.width, saved.height, kSizeBicubic));
                    bitmap.handle.xResolution = bitmap.handle.yResolution = kSavedPpi;
                    const std::string path =
                        target.format != 0 ? folder.Path(std::string("saved") + ExtensionOf(format)) : source;
                    ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, format, 0, 2, nullptr));

                    const XmpFields fields = FieldsOf(SavedXmpOf(path, format));
                    for (const XmpField& field : CameraXmpFields()) {
                        SCOPED_TRACE(field.name);
                        const auto found = fields.find(field.name);
                        EXPECT_EQ(IsPresent(field.fate), found != fields.end());
                        if (found != fields.end() && IsPresent(field.fate) && !field.value.empty()) {
                            EXPECT_EQ(ValueAfter(field.fate, field.value, saved), found->second);
                        }
                    }
                    // A TIFF's own EXIF and a JPEG's give the subject placed on the picture
                    // written; a TIFF's resolution is its own tag.
                    const ExifDirectories exif = SavedDirectoriesOf(path, format);
                    const Tags* directories[] = {&exif.first, &exif.exif, &exif.interop};
                    for (const ExifField& field : kExifFields) {
                        SCOPED_TRACE(field.name);
                        const bool isOnlyJpegs = field.directory == 2 && sourceFormat == kFormatTif;
                        if (isOnlyJpegs)
                            continue;
                        const std::string shown = Shown(*directories[field.directory], field.tag);
                        if (!IsPresent(field.fate))
                            EXPECT_EQ("(dropped)", shown);
                        else if (field.fate == Fate::kWidth || field.fate == Fate::kHeight)
                            EXPECT_EQ(ValueAfter(field.fate, "", saved), shown);
                        else if (field.fate == Fate::kResolution)
                            EXPECT_EQ(std::to_string(kSavedPpi), shown);
                        else
                            EXPECT_NE("(dropped)", shown);
                    }
                    // EXIF's thumbnail moves only with the block, JPEG to JPEG, kept or made anew.
                    EXPECT_EQ(sourceFormat == kFormatJpeg && format == kFormatJpeg, exif.hasNext);
                }
            }
        }
    }
}

// A TIFF's description that is another program's record of the file's layout (ImageJ's
// stack, tifffile's shape, an OME-XML document) counts pages and sizes the saved file does
// not have, and is dropped by every save; any other description is kept.
TEST(MetadataStaleFields, ADescriptionThatRecordsTheOldLayoutIsDropped)
{
    struct Case {
        const char* why;
        std::string description;
        bool isKept;
    } const cases[] = {
        {"ImageJ's stack of three", "ImageJ=1.53t\nimages=3\nslices=3\nunit=micron\nloop=false\n", false},
        {"tifffile's shape", "{\"shape\": [3, 32, 48, 3]}", false},
        {"an OME-XML document", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><OME xmlns=\"http://www.openmicroscopy.org/"
                                "Schemas/OME/2016-06\"><Image ID=\"Image:0\"><Pixels SizeX=\"48\" SizeY=\"32\" SizeZ=\"3\"/>"
                                "</Image></OME>", false},
        {"a caption", "Boats at dawn", true},
        {"a caption in braces", "{the pier}", true},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        for (const int format : {kFormatTif, kFormatJpeg}) {
            SCOPED_TRACE(std::string(c.why) + (format == kFormatTif ? ", Save" : ", Save As JPEG"));
            const std::string source = folder.Path("stack.tif");
            TIFF* tiff = TIFFOpen(source.c_str(), "w");
            ASSERT_NE(nullptr, tiff);
            for (int page = 0; page < 3; ++page) {
                SetRgbPictureFields(tiff, kWidth, kHeight);
                if (page == 0)
                    TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, c.description.c_str());
                ASSERT_NO_FATAL_FAILURE(WriteGradientRows(tiff, kWidth, kHeight));
                ASSERT_EQ(1, TIFFWriteDirectory(tiff));
            }
            TIFFClose(tiff);
            TestBitmap bitmap;
            ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
            const std::string path = format == kFormatTif ? source : folder.Path("saved.jpg");
            ASSERT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &bitmap.handle, format, 0, 2, nullptr));
            const std::optional<std::string> saved =
                format == kFormatTif ? TextTagOf(path, TIFFTAG_IMAGEDESCRIPTION)
                                     : [&]() -> std::optional<std::string> {
                                           const Tags first = SavedDirectoriesOf(path, format).first;
                                           const auto found = first.find(270);
                                           return found != first.end() ? std::optional<std::string>(found->second.text) : std::nullopt;
                                       }();
            EXPECT_EQ(c.isKept ? std::optional<std::string>(c.description) : std::nullopt, saved);
        }
    }
}

// No block keeps a copy of the old picture or of its old coding, as the files that hold them
// are written: a 16-bit TIFF (its XMP naming its bits per sample, format and a profile whose
// bytes it does not hold) saved as an 8-bit JPEG; a phone's lens-blur photo (its XMP holding
// the picture before the blur and its depths, pixel for pixel) enlarged, and saved as it was.
TEST(MetadataStaleFields, NoBlockKeepsACopyOfTheOldPictureOrItsCoding)
{
    const std::string head = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'"
                             " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
                             " xmlns:GImage='http://ns.google.com/photos/1.0/image/'"
                             " xmlns:GDepth='http://ns.google.com/photos/1.0/depthmap/'";
    const std::string tail = "</rdf:Description></rdf:RDF></x:xmpmeta>";
    const std::string tiffXmp = head + " dc:format='image/tiff' photoshop:ICCProfile='Adobe RGB (1998)' tiff:Compression='1'>"
                                "<tiff:BitsPerSample><rdf:Seq><rdf:li>16</rdf:li><rdf:li>16</rdf:li><rdf:li>16</rdf:li></rdf:Seq>"
                                "</tiff:BitsPerSample><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Harbour</rdf:li></rdf:Alt>"
                                "</dc:title>" + tail;
    const std::string blurXmp = head + " GImage:Mime='image/jpeg' GImage:Data='/9j/4AAQSkZJRg' GDepth:Format='RangeInverse'"
                                       " GDepth:Near='0.5' GDepth:Far='4' GDepth:Mime='image/png' GDepth:Data='iVBORw0KGgo'"
                                       " dc:format='image/jpeg'/>" + "</rdf:RDF></x:xmpmeta>";
    const std::string tiffSpace = "http://ns.adobe.com/tiff/1.0/ ", image = "http://ns.google.com/photos/1.0/image/ ",
                      depth = "http://ns.google.com/photos/1.0/depthmap/ ";
    ScratchFolder folder;

    const std::string sixteen = folder.Path("sixteen.tif");
    TIFF* tiff = TIFFOpen(sixteen.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    SetRgbPictureFields(tiff, kWidth, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(tiffXmp.size()), tiffXmp.data());
    std::vector<std::uint16_t> row(static_cast<std::size_t>(kWidth) * 3, 40000);
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0));
    TIFFClose(tiff);
    TestBitmap picture;
    ASSERT_EQ(kSuccess, L_LoadBitmap(sixteen.c_str(), &picture.handle, 0, kColorOrderBgr, nullptr, nullptr));
    const std::string asJpeg = folder.Path("sixteen.jpg");
    ASSERT_EQ(kSuccess, L_SaveBitmap(asJpeg.c_str(), &picture.handle, kFormatJpeg, 0, 2, nullptr));
    const XmpFields saved = FieldsOf(SavedXmpOf(asJpeg, kFormatJpeg));
    EXPECT_EQ(0u, saved.count(tiffSpace + "BitsPerSample"));
    EXPECT_EQ(0u, saved.count(tiffSpace + "Compression"));
    EXPECT_EQ(0u, saved.count("http://ns.adobe.com/photoshop/1.0/ ICCProfile"));
    const auto format = saved.find("http://purl.org/dc/elements/1.1/ format");
    ASSERT_NE(saved.end(), format);
    EXPECT_EQ("image/jpeg", format->second);
    EXPECT_EQ(1u, saved.count("http://purl.org/dc/elements/1.1/ title"));

    for (const int percent : {150, 100}) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        const std::string blurred = folder.Path("blurred.jpg");
        TestBitmap stored;
        MakeBitmap(stored, kWidth, kHeight, 24, [](int x, int y) { return Colour{x * 5, y * 7, 90}; });
        ASSERT_EQ(kSuccess, L_SaveBitmap(blurred.c_str(), &stored.handle, kFormatJpeg, 0, 2, nullptr));
        WriteBytes(blurred, WithSegmentsAfterStart(ReadBytes(blurred),
                                                   {{kApp1, Joined({Text("http://ns.adobe.com/xap/1.0/", true), Text(blurXmp)})}}));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(blurred.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        if (percent != 100)
            ASSERT_EQ(kSuccess, L_SizeBitmap(&bitmap.handle, kWidth * percent / 100, kHeight * percent / 100, kSizeBicubic));
        ASSERT_EQ(kSuccess, L_SaveBitmap(blurred.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        const XmpFields fields = FieldsOf(SavedXmpOf(blurred, kFormatJpeg));
        const std::size_t expected = percent == 100 ? 1 : 0;
        for (const std::string& name : {image + "Mime", image + "Data", depth + "Format", depth + "Near", depth + "Far",
                                        depth + "Mime", depth + "Data"})
            EXPECT_EQ(expected, fields.count(name)) << name;
    }
}

} // namespace

} // namespace metadata_stale_fields_test
