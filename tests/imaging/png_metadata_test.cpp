// A PNG's ICC profile, EXIF and XMP reach every format a save writes that holds them, in
// whichever chunk the PNG's writer put them (libpng's and Pillow's iCCP, eXIf and iTXt;
// ImageMagick's eXIf after the image data and its raw profiles in zTXt; exiftool's older
// "APP1" raw profile in tEXt), before or after the image data, alone and together. What each
// saved file holds is read by the tests' own readers and compared byte for byte with what
// the PNG held.
#include "MetadataFixtures.h"

#include "imaging/PngMetadata.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace png_metadata_test {

namespace {

using namespace imaging;
using namespace imaging_test;

constexpr int kWidth = 24, kHeight = 16;
// The PNG's pHYs gives 300 per inch, which the saves write back.
constexpr std::uint32_t kPixelsPerMetre = 11811;
const char* const kArtist = "Ada Lovelace";
const char* const kTakenAt = "2026:12:15 09:30:00";
const char* const kTitle = "Harbour at dawn";

// An ICC profile as a monitor's begins: its size, class, colour space, PCS XYZ, the 'acsp'
// signature and the D50 illuminant libpng checks, then one tag, its description, the rest
// of `bytes` padding it.
Bytes IccProfile(const char* colourSpace, const std::string& description, std::size_t bytes)
{
    Bytes profile(bytes, 0);
    const auto put = [&](std::size_t at, std::uint32_t value) { Put32(profile, at, value, true); };
    const auto text = [&](std::size_t at, const char* four) { std::memcpy(profile.data() + at, four, 4); };
    put(0, static_cast<std::uint32_t>(bytes));
    put(8, 0x02100000);
    text(12, "mntr");
    text(16, colourSpace);
    text(20, "XYZ ");
    text(36, "acsp");
    put(68, 0x0000F6D6);
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    put(128, 1);
    text(132, "desc");
    put(136, 144);
    put(140, static_cast<std::uint32_t>(bytes - 144));
    text(144, "desc");
    put(152, static_cast<std::uint32_t>(description.size() + 1));
    std::memcpy(profile.data() + 156, description.data(), description.size());
    return profile;
}

const Bytes kSrgbProfile = IccProfile("RGB ", "sRGB IEC61966-2.1 (test)", 588);
const Bytes kDisplayP3Profile = IccProfile("RGB ", "Display P3 (test)", 536);
// Four of JPEG's pieces.
const Bytes kLargeProfile = IccProfile("RGB ", "Large RGB (test)", 200000);
const Bytes kGreyProfile = IccProfile("GRAY", "Grey gamma 2.2 (test)", 412);

// EXIF as cameras leave it, holding everything JPEG's readers require with the values the
// save writes (300 per inch, the picture's size), so that a JPEG carries it byte for byte:
// the first directory's resolution, chroma position and artist, EXIF's directory's date
// taken, components and pixel dimensions; and the orientation where it is given.
Bytes ExifStructureOf(bool isBigEndian, int orientation = 0)
{
    const std::size_t firstCount = orientation != 0 ? 7 : 6;
    const std::uint32_t exifAt = ExifAfterDirectoryAt(firstCount);
    const std::uint32_t valuesAt = exifAt + DirectoryBytes(4);
    Bytes values;
    const auto add = [&](const Bytes& value) {
        const auto at = static_cast<std::uint32_t>(valuesAt + values.size());
        values = Joined({values, value});
        values.resize(values.size() + values.size() % 2, 0);
        return at;
    };
    const auto rational = [&](std::uint32_t over) {
        Bytes value(8, 0);
        PutNumber(value, 0, over, 4, isBigEndian);
        PutNumber(value, 4, 1, 4, isBigEndian);
        return value;
    };
    const std::uint32_t xAt = add(rational(300)), yAt = add(rational(300));
    const std::uint32_t artistAt = add(Text(kArtist, true)), takenAt = add(Text(kTakenAt, true));
    std::vector<ExifEntry> first = {{0x011A, 5, 1, xAt}, {0x011B, 5, 1, yAt}, {0x0128, 3, 1, 2}};
    if (orientation != 0)
        first.push_back({0x0112, 3, 1, static_cast<std::uint32_t>(orientation)});
    std::sort(first.begin(), first.end(), [](const ExifEntry& a, const ExifEntry& b) { return a.tag < b.tag; });
    first.insert(first.end(), {{0x013B, 2, static_cast<std::uint32_t>(std::strlen(kArtist) + 1), artistAt},
                               {0x0213, 3, 1, 1},
                               {0x8769, 4, 1, exifAt}});
    const std::uint32_t components = isBigEndian ? 0x01020300 : 0x00030201;
    const Bytes exif = ExifDirectory(isBigEndian, {{0x9003, 2, static_cast<std::uint32_t>(std::strlen(kTakenAt) + 1), takenAt},
                                                   {0x9101, 7, 4, components},
                                                   {0xA002, 4, 1, kWidth},
                                                   {0xA003, 4, 1, kHeight}});
    return ExifStructure(isBigEndian, first, 0, Joined({exif, values}));
}

std::string XmpPacket(int orientation = 0)
{
    return "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about=''"
           " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/'>"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + std::string(kTitle) + "</rdf:li></rdf:Alt></dc:title>"
           + (orientation != 0 ? "<tiff:Orientation>" + std::to_string(orientation) + "</tiff:Orientation>" : "")
           + "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
}

// ImageMagick's raw profile: a line feed, the name, a line feed, the length right-aligned
// in 8 places, then the bytes in lower-case hexadecimal, 72 digits a line.
std::string RawProfile(const std::string& name, const Bytes& bytes)
{
    char length[16];
    std::snprintf(length, sizeof length, "%8u", static_cast<unsigned>(bytes.size()));
    std::string text = "\n" + name + "\n" + length + "\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
        if (i % 36 == 35 || i + 1 == bytes.size())
            text += "\n";
    }
    return text;
}

Bytes KeywordThen(const char* keyword, const Bytes& rest) { return Joined({Text(keyword, true), rest}); }

// The chunks of each kind as writers make them.
Bytes IccpChunk(const char* name, const Bytes& profile)
{
    Bytes chunk;
    AddPngChunk(chunk, "iCCP", KeywordThen(name, Joined({{0}, Deflated(profile)})));
    return chunk;
}

Bytes ExifChunk(const Bytes& structure)
{
    Bytes chunk;
    AddPngChunk(chunk, "eXIf", structure);
    return chunk;
}

// iTXt: keyword, compression flag and method, an empty language and translated keyword, the text.
Bytes XmpChunk(const std::string& packet, bool isCompressed)
{
    Bytes chunk;
    const Bytes text = Text(packet);
    AddPngChunk(chunk, "iTXt",
                KeywordThen("XML:com.adobe.xmp", Joined({{static_cast<std::uint8_t>(isCompressed ? 1 : 0), 0, 0, 0},
                                                         isCompressed ? Deflated(text) : text})));
    return chunk;
}

Bytes TextChunk(const char* keyword, const std::string& text, bool isCompressed)
{
    Bytes chunk;
    if (isCompressed)
        AddPngChunk(chunk, "zTXt", KeywordThen(keyword, Joined({{0}, Deflated(Text(text))})));
    else
        AddPngChunk(chunk, "tEXt", KeywordThen(keyword, Text(text)));
    return chunk;
}

Colour MarkedAt(int x, int y) { return x < 6 && y < 4 ? Colour{220, 20, 30} : Colour{20, 40, 200}; }

// A PNG of the marked picture at 300 per inch, colour or grey, `before` the image data and
// `after` it.
Bytes PngWith(const Bytes& before, const Bytes& after, bool isGrey = false)
{
    Bytes resolution(9, 0);
    Put32(resolution, 0, kPixelsPerMetre, true);
    Put32(resolution, 4, kPixelsPerMetre, true);
    resolution[8] = 1;
    Bytes chunks;
    AddPngChunk(chunks, "pHYs", resolution);
    const Bytes scanlines = isGrey ? PixelScanlines(kWidth, kHeight, false, [](int x, int y) {
        return Bytes{static_cast<std::uint8_t>(MarkedAt(x, y)[0])};
    }) : RgbScanlines(kWidth, kHeight, false, MarkedAt);
    Bytes png = MakePngOfData(kWidth, kHeight, 8, isGrey ? 0 : 2, Deflated(scanlines), {}, false, Joined({chunks, before}));
    png.insert(png.end() - 12, after.begin(), after.end());
    return png;
}

enum class ProfileForm { kNone, kSrgb, kDisplayP3, kLarge, kGreyOnGrey };
enum class ExifForm { kNone, kLittleEndian, kBigEndian, kMagickRaw, kOlderRawApp1 };
enum class XmpForm { kNone, kPlain, kCompressed, kMagickRaw };

struct Row {
    const char* why;
    ProfileForm profile;
    ExifForm exif;
    XmpForm xmp;
    bool isAfterImageData;  // EXIF's and XMP's chunks; a profile is read before the image data only
};

const Bytes* ProfileOf(ProfileForm form)
{
    switch (form) {
    case ProfileForm::kSrgb: return &kSrgbProfile;
    case ProfileForm::kDisplayP3: return &kDisplayP3Profile;
    case ProfileForm::kLarge: return &kLargeProfile;
    case ProfileForm::kGreyOnGrey: return &kGreyProfile;
    default: return nullptr;
    }
}

Bytes ExifStructureOf(ExifForm form) { return ExifStructureOf(form == ExifForm::kBigEndian); }

Bytes ExifChunks(ExifForm form)
{
    switch (form) {
    case ExifForm::kLittleEndian:
    case ExifForm::kBigEndian: return ExifChunk(ExifStructureOf(form));
    // ImageMagick's holds the segment's header, as its EXIF profile does; exiftool's did not.
    case ExifForm::kMagickRaw:
        return TextChunk("Raw profile type exif", RawProfile("exif", Joined({kExifHeader, ExifStructureOf(form)})), true);
    case ExifForm::kOlderRawApp1: return TextChunk("Raw profile type APP1", RawProfile("APP1", ExifStructureOf(form)), false);
    default: return {};
    }
}

Bytes XmpChunks(XmpForm form)
{
    switch (form) {
    case XmpForm::kPlain: return XmpChunk(XmpPacket(), false);
    case XmpForm::kCompressed: return XmpChunk(XmpPacket(), true);
    case XmpForm::kMagickRaw: return TextChunk("Raw profile type xmp", RawProfile("xmp", Text(XmpPacket())), true);
    default: return {};
    }
}

Bytes PngOf(const Row& row)
{
    const Bytes* profile = ProfileOf(row.profile);
    const Bytes iccp = profile != nullptr ? IccpChunk("ICC Profile", *profile) : Bytes{};
    const Bytes blocks = Joined({ExifChunks(row.exif), XmpChunks(row.xmp)});
    return PngWith(Joined({iccp, row.isAfterImageData ? Bytes{} : blocks}), row.isAfterImageData ? blocks : Bytes{},
                   row.profile == ProfileForm::kGreyOnGrey);
}

// The table: each block alone in each form and place, then together.
std::vector<Row> Rows()
{
    std::vector<Row> rows = {
        {"an sRGB profile, as Pillow writes it", ProfileForm::kSrgb, ExifForm::kNone, XmpForm::kNone, false},
        {"a Display P3 profile, as a screenshot has it", ProfileForm::kDisplayP3, ExifForm::kNone, XmpForm::kNone, false},
        {"a profile of four JPEG pieces", ProfileForm::kLarge, ExifForm::kNone, XmpForm::kNone, false},
        {"a grey profile on a grey picture", ProfileForm::kGreyOnGrey, ExifForm::kNone, XmpForm::kNone, false},
    };
    for (const bool isAfter : {false, true}) {
        for (const ExifForm exif : {ExifForm::kLittleEndian, ExifForm::kBigEndian, ExifForm::kMagickRaw, ExifForm::kOlderRawApp1})
            rows.push_back({isAfter ? "EXIF alone after the image data" : "EXIF alone before the image data", ProfileForm::kNone,
                            exif, XmpForm::kNone, isAfter});
        for (const XmpForm xmp : {XmpForm::kPlain, XmpForm::kCompressed, XmpForm::kMagickRaw})
            rows.push_back({isAfter ? "XMP alone after the image data" : "XMP alone before the image data", ProfileForm::kNone,
                            ExifForm::kNone, xmp, isAfter});
    }
    rows.push_back({"all three, as Pillow writes them", ProfileForm::kSrgb, ExifForm::kLittleEndian, XmpForm::kPlain, false});
    rows.push_back({"all three, as ImageMagick writes them: EXIF after the image data", ProfileForm::kDisplayP3,
                    ExifForm::kBigEndian, XmpForm::kMagickRaw, true});
    rows.push_back({"all three, raw profiles before the image data", ProfileForm::kLarge, ExifForm::kMagickRaw,
                    XmpForm::kCompressed, false});
    return rows;
}

std::string Name(const Row& row)
{
    static const char* const profiles[] = {"", "sRGB", "Display P3", "large", "grey"};
    static const char* const exifs[] = {"", "eXIf II", "eXIf MM", "raw exif (zTXt)", "raw APP1 (tEXt)"};
    static const char* const xmps[] = {"", "iTXt", "iTXt compressed", "raw xmp (zTXt)"};
    return std::string(row.why) + ": " + profiles[static_cast<int>(row.profile)] + " / " + exifs[static_cast<int>(row.exif)]
           + " / " + xmps[static_cast<int>(row.xmp)];
}

// What a saved file holds of the three blocks; empty where it holds none.
struct Carried {
    Bytes profile;
    Bytes exif;  // a JPEG's structure, byte for byte
    std::string artist, takenAt;
    std::string xmp;
};

Carried CarriedByJpeg(const std::string& path)
{
    Carried carried;
    const Bytes file = ReadBytes(path);
    const Bytes iccHeader = Text("ICC_PROFILE", true);
    std::vector<JpegSegmentBytes> pieces;
    for (const JpegSegmentBytes& s : AddedSegments(file)) {
        if (s.marker == 0xE2 && s.bytes.size() > 14 && std::equal(iccHeader.begin(), iccHeader.end(), s.bytes.begin()))
            pieces.push_back(s);
        else if (s.marker == 0xE1 && std::equal(kExifHeader.begin(), kExifHeader.end(), s.bytes.begin()))
            carried.exif.assign(s.bytes.begin() + static_cast<std::ptrdiff_t>(kExifHeader.size()), s.bytes.end());
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.bytes[12] < b.bytes[12]; });
    for (const JpegSegmentBytes& piece : pieces)
        carried.profile.insert(carried.profile.end(), piece.bytes.begin() + 14, piece.bytes.end());
    const JpegXmp xmp = JpegXmpOf(file);
    EXPECT_EQ("", xmp.problem);
    carried.xmp = xmp.main + xmp.extension;
    return carried;
}

Carried CarriedByTiff(const std::string& path)
{
    Carried carried;
    carried.profile = TagOf(path, TIFFTAG_ICCPROFILE).value_or(Bytes{});
    const Bytes xmp = TagOf(path, TIFFTAG_XMLPACKET).value_or(Bytes{});
    carried.xmp.assign(xmp.begin(), xmp.end());
    const ExifDirectories saved = SavedDirectoriesOf(path, kFormatTif);
    const auto text = [](const Tags& tags, int tag) {
        const auto found = tags.find(tag);
        return found != tags.end() ? found->second.text : std::string();
    };
    carried.artist = text(saved.first, 0x013B);
    carried.takenAt = text(saved.exif, 0x9003);
    return carried;
}

bool Holds(const Bytes& file, const std::string& text)
{
    return std::search(file.begin(), file.end(), text.begin(), text.end()) != file.end();
}

constexpr int kTargets[] = {kFormatJpeg, kFormatTif, kFormatGif, kFormatBmp, kFormatPcx};

// Every row saved in every format the library writes: a JPEG holds the profile's pieces
// joined, EXIF and XMP byte for byte as the PNG held them; a TIFF the profile and the packet
// in their tags, EXIF's fields in its directories; a GIF, BMP or PCX none of them. A block
// the PNG lacks is in no saved file.
TEST(PngMetadata, EveryBlockInEveryChunkAndPlaceReachesEveryFormatThatHoldsIt)
{
    ScratchFolder folder;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(Name(row));
        const std::string source = folder.Path("source.png");
        WriteBytes(source, PngOf(row));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
        const Bytes* profile = ProfileOf(row.profile);
        const Bytes exif = row.exif != ExifForm::kNone ? ExifStructureOf(row.exif) : Bytes{};
        const std::string xmp = row.xmp != XmpForm::kNone ? XmpPacket() : std::string();
        for (const int format : kTargets) {
            SCOPED_TRACE(ExtensionOf(format));
            const std::string saved = folder.Path(std::string("saved") + ExtensionOf(format));
            ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, format, 0, 2, nullptr));
            if (format == kFormatJpeg) {
                const Carried carried = CarriedByJpeg(saved);
                EXPECT_TRUE((profile != nullptr ? *profile : Bytes{}) == carried.profile) << carried.profile.size() << " bytes";
                EXPECT_TRUE(exif == carried.exif) << carried.exif.size() << " bytes";
                EXPECT_EQ(xmp, carried.xmp);
            } else if (format == kFormatTif) {
                const Carried carried = CarriedByTiff(saved);
                EXPECT_TRUE((profile != nullptr ? *profile : Bytes{}) == carried.profile) << carried.profile.size() << " bytes";
                EXPECT_EQ(exif.empty() ? "" : kArtist, carried.artist);
                EXPECT_EQ(exif.empty() ? "" : kTakenAt, carried.takenAt);
                EXPECT_EQ(xmp, carried.xmp);
            } else {
                const Bytes file = ReadBytes(saved);
                EXPECT_FALSE(Holds(file, "desc") || Holds(file, kArtist) || Holds(file, kTitle));
            }
        }
    }
}

// Where a PNG gives a block in two chunks, the one its own chunk holds is carried: eXIf
// before a raw EXIF profile, iTXt's XMP before a raw one, whichever comes first.
TEST(PngMetadata, ABlocksOwnChunkStandsBeforeARawProfile)
{
    const Bytes otherExif = ExifStructureOf(false, 1);
    const std::string otherXmp = XmpPacket(1);
    const Bytes raws = Joined({TextChunk("Raw profile type exif", RawProfile("exif", Joined({kExifHeader, otherExif})), true),
                               TextChunk("Raw profile type xmp", RawProfile("xmp", Text(otherXmp)), true)});
    const Bytes own = Joined({ExifChunk(ExifStructureOf(false)), XmpChunk(XmpPacket(), false)});
    ScratchFolder folder;
    for (const bool isRawFirst : {true, false}) {
        SCOPED_TRACE(isRawFirst ? "the raw profiles first" : "the raw profiles last");
        const std::string source = folder.Path("source.png"), saved = folder.Path("saved.jpg");
        WriteBytes(source, PngWith(isRawFirst ? Joined({raws, own}) : Joined({own, raws}), {}));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        const Carried carried = CarriedByJpeg(saved);
        EXPECT_TRUE(ExifStructureOf(false) == carried.exif);
        EXPECT_EQ(XmpPacket(), carried.xmp);
    }
}

// The picture is turned upright by the orientation its metadata before the image data gives
// (EXIF's, else XMP's), as readers that lay a PNG out before decoding it turn it; the file's
// information tells the same size. An eXIf chunk after the image data (ImageMagick's place
// for it) turns nothing. The saved file says upright either way.
TEST(PngMetadata, TheOrientationBeforeTheImageDataTurnsTheLoad)
{
    struct Case {
        const char* why;
        Bytes before, after;
        bool isTurned;
    } const cases[] = {
        {"EXIF's 6 before the image data", ExifChunk(ExifStructureOf(false, 6)), {}, true},
        {"XMP's 6 before the image data", XmpChunk(XmpPacket(6), true), {}, true},
        {"a raw EXIF profile's 6 before the image data",
         TextChunk("Raw profile type exif", RawProfile("exif", Joined({kExifHeader, ExifStructureOf(false, 6)})), true), {}, true},
        {"EXIF's 1 before XMP's 6", Joined({ExifChunk(ExifStructureOf(false, 1)), XmpChunk(XmpPacket(6), false)}), {}, false},
        {"EXIF's 6 after the image data", {}, ExifChunk(ExifStructureOf(false, 6)), false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string source = folder.Path("source.png"), saved = folder.Path("saved.jpg");
        WriteBytes(source, PngWith(c.before, c.after));
        const int width = c.isTurned ? kHeight : kWidth, height = c.isTurned ? kWidth : kHeight;
        FileInfo info{};
        ASSERT_EQ(kSuccess, L_FileInfo(source.c_str(), &info, 0, nullptr));
        EXPECT_EQ(width, info.width);
        EXPECT_EQ(height, info.height);
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        ASSERT_EQ(width, bitmap.handle.width);
        ASSERT_EQ(height, bitmap.handle.height);
        // Orientation 6: the stored top-left corner is shown at the top right.
        EXPECT_EQ(MarkedAt(0, 0), PixelAt(bitmap.handle, c.isTurned ? width - 1 : 0, 0));
        EXPECT_EQ(MarkedAt(kWidth - 1, kHeight - 1), PixelAt(bitmap.handle, c.isTurned ? 0 : width - 1, height - 1));
        ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        const Carried carried = CarriedByJpeg(saved);
        if (!carried.exif.empty() && carried.exif[0] == 'I') {
            const Tags first = DirectoriesOf(carried.exif).first;
            ASSERT_EQ(1u, first.count(0x0112));
            EXPECT_EQ(std::vector<double>{1}, first.at(0x0112).numbers);
        }
        EXPECT_EQ(std::string::npos, carried.xmp.find("<tiff:Orientation>6"));
    }
}

// A chunk that does not give its block whole loads the picture silently, and carries nothing
// of that block: libpng drops a profile that does not inflate or does not fit the picture's
// colours, and an eXIf of no byte order; a raw profile whose digits are not its length is
// not one.
TEST(PngMetadata, AChunkThatDoesNotGiveItsBlockWholeCarriesNothingOfIt)
{
    Bytes cutStream = KeywordThen("ICC Profile", Joined({{0}, Deflated(kSrgbProfile)}));
    cutStream.resize(cutStream.size() - 20);
    Bytes cutProfile;
    AddPngChunk(cutProfile, "iCCP", cutStream);
    Bytes noByteOrder = ExifStructureOf(false);
    noByteOrder[0] = noByteOrder[1] = 'X';
    const std::string raw = RawProfile("exif", Joined({kExifHeader, ExifStructureOf(false)}));
    struct Case {
        const char* why;
        Bytes chunks;
        bool isGrey;
    } const cases[] = {
        {"a profile cut short", cutProfile, false},
        {"an RGB profile on a grey picture", IccpChunk("ICC Profile", kSrgbProfile), true},
        {"a grey profile on a colour picture", IccpChunk("ICC Profile", kGreyProfile), false},
        {"an eXIf of no byte order", ExifChunk(noByteOrder), false},
        {"a raw profile a byte short", TextChunk("Raw profile type exif", raw.substr(0, raw.size() - 3) + "\n", true), false},
        {"a raw profile a byte long", TextChunk("Raw profile type exif", raw + "00\n", true), false},
        {"a raw profile of no TIFF structure", TextChunk("Raw profile type exif", RawProfile("exif", Joined({kExifHeader, Text("MX, no TIFF structure")})), false),
         false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string source = folder.Path("source.png"), saved = folder.Path("saved.jpg");
        WriteBytes(source, PngWith(c.chunks, {}, c.isGrey));
        TestBitmap bitmap;
        ASSERT_EQ(kSuccess, L_LoadBitmap(source.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(kLoadWarningNone, L_LoadWarning());
        ASSERT_EQ(kSuccess, L_SaveBitmap(saved.c_str(), &bitmap.handle, kFormatJpeg, 0, 2, nullptr));
        EXPECT_EQ("", Describe(AddedSegments(ReadBytes(saved))));
    }
}

// ImageMagick's raw profile, and the texts that are not one.
TEST(PngMetadata, ARawProfileGivesItsBytesOnlyWhenItsDigitsAreItsLength)
{
    struct Case {
        const char* why;
        std::string text;
        std::optional<Bytes> bytes;
    } const cases[] = {
        {"as ImageMagick writes it", "\nexif\n       3\n0a0b0c\n", Bytes{0x0A, 0x0B, 0x0C}},
        {"upper-case digits over lines", "\nxmp\n3\nAB\nCD\nEF\n", Bytes{0xAB, 0xCD, 0xEF}},
        {"empty", "\nxmp\n       0\n", Bytes{}},
        {"no line feed before the name", "exif\n3\n0a0b0c\n", std::nullopt},
        {"no length", "\nexif\n\n0a0b0c\n", std::nullopt},
        {"fewer digits than its length", "\nexif\n4\n0a0b0c\n", std::nullopt},
        {"more digits than its length", "\nexif\n2\n0a0b0c\n", std::nullopt},
        {"half a byte", "\nexif\n2\n0a0\n", std::nullopt},
        {"a letter that is no digit", "\nexif\n3\n0a0g0c\n", std::nullopt},
        {"a length no text could give", "\nexif\n99999999999999999999\n00\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MetadataPace unheard;
        EXPECT_EQ(c.bytes, RawProfileBytes(c.text.data(), c.text.size(), unheard));
    }
}

} // namespace

} // namespace png_metadata_test
