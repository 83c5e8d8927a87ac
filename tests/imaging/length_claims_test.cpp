// Structures whose length, count or offset comes from the file: one that claims more bytes
// than the file has left costs nothing before it is refused. PNG's chunks end the file when
// one does (nothing after it can be read); the structures of the other formats are checked
// against the file's size by their readers, a TIFF's optional tags dropped, its needed ones
// refused.
#include "ImageFixtures.h"
#include "JpegFixtures.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace length_claims_test {

using namespace imaging;
using namespace imaging_test;

namespace {

constexpr std::uint32_t kGigabyte = 1u << 30;

struct Outcome {
    int infoResult;
    int loadResult;
    int warning;             // the load's warning
    std::size_t grownBytes;  // the peak both cost in the load probe's process above its start
};

Outcome Load(const ScratchFolder& folder, const Bytes& file)
{
    const std::string path = folder.Path("claims");
    WriteBytes(path, file);
    Outcome outcome{};
    FileInfo info{};
    outcome.infoResult = L_FileInfo(path.c_str(), &info, 0, nullptr);
    TestBitmap bitmap;
    outcome.loadResult = L_LoadBitmap(path.c_str(), &bitmap.handle, 0, kColorOrderBgr, nullptr, nullptr);
    outcome.warning = L_LoadWarning();
    ProbeFigures figures;
    EXPECT_TRUE(RunLoadProbe("--both \"" + path + "\"", figures));
    outcome.grownBytes = figures.PeakBytes();
    return outcome;
}

// A 16 x 16 grey PNG with `before` after its header and `after` after its image data.
Bytes PngAround(const Bytes& before, const Bytes& after)
{
    const Bytes sound = MakePng(16, 16, 8, 0, Bytes(16 * 17, 0x00));
    const std::size_t imageData = 8 + 25;  // the signature and the header chunk
    const std::size_t end = sound.size() - 12;
    Bytes png(sound.begin(), sound.begin() + imageData);
    png.insert(png.end(), before.begin(), before.end());
    png.insert(png.end(), sound.begin() + imageData, sound.begin() + static_cast<std::ptrdiff_t>(end));
    png.insert(png.end(), after.begin(), after.end());
    png.insert(png.end(), sound.begin() + static_cast<std::ptrdiff_t>(end), sound.end());
    return png;
}

// Every chunk kind libpng knows, and kinds it does not, each claiming a gigabyte before
// the image data and, where PNG allows it there, after. libpng would allocate and clear
// what a text, pCAL, sCAL, sPLT or eXIf chunk claims before reading it. Before the image
// data the file is refused; after it the chunk is damage that follows the whole picture,
// which loads with the load warning.
TEST(LengthClaims, APngChunkClaimingMoreThanTheFileHoldsIsRefusedBeforeItIsRead)
{
    const char* const kBeforeImageData[] = {"PLTE", "bKGD", "cHRM", "gAMA", "hIST", "iCCP", "oFFs", "pCAL",
                                            "pHYs", "sBIT", "sCAL", "sPLT", "sRGB", "tRNS", "eXIf", "tEXt",
                                            "zTXt", "iTXt", "tIME", "prVt", "zzZz"};
    const char* const kAfterImageData[] = {"eXIf", "tEXt", "zTXt", "iTXt", "tIME", "prVt", "zzZz"};
    ScratchFolder folder;
    for (const char* type : kBeforeImageData) {
        SCOPED_TRACE(std::string(type) + " before the image data");
        const Outcome outcome = Load(folder, PngAround(PngChunkClaiming(type, kGigabyte), {}));
        EXPECT_EQ(kErrorFileCorrupt, outcome.infoResult);
        EXPECT_EQ(kErrorFileCorrupt, outcome.loadResult);
        EXPECT_LT(outcome.grownBytes, 16u << 20);
    }
    for (const char* type : kAfterImageData) {
        SCOPED_TRACE(std::string(type) + " after the image data");
        const Outcome outcome = Load(folder, PngAround({}, PngChunkClaiming(type, kGigabyte)));
        EXPECT_EQ(kSuccess, outcome.infoResult);
        EXPECT_EQ(kSuccess, outcome.loadResult);
        EXPECT_EQ(kLoadWarningUnreadData, outcome.warning);
        EXPECT_LT(outcome.grownBytes, 16u << 20);
    }
}

// The boundary: a text chunk that ends where it says loads; one byte more claimed reaches
// into the next chunk, whose bytes libpng would read as text before failing on the CRC, and
// a claim may reach past the end of the file. Before the image data that refuses the file;
// after it, the whole picture loads with the load warning.
TEST(LengthClaims, APngChunkEndingWhereItSaysLoads)
{
    Bytes text;
    AddPngChunk(text, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'p', 'i', 'e', 'r'});
    const Bytes sound = PngAround(text, text);
    ScratchFolder folder;
    const Outcome soundOutcome = Load(folder, sound);
    EXPECT_EQ(kSuccess, soundOutcome.loadResult);
    EXPECT_EQ(kLoadWarningNone, soundOutcome.warning);
    const std::size_t firstText = 8 + 25, lastText = sound.size() - 12 - text.size();
    struct Case { const char* why; std::size_t at; std::uint32_t claimed; int result; int warning; };
    const Case kCases[] = {
        {"before the image data, into the next chunk", firstText, 11, kErrorFileCorrupt, kLoadWarningNone},
        {"before the image data, past the file's end", firstText, static_cast<std::uint32_t>(sound.size() - firstText - 12 + 1),
         kErrorFileCorrupt, kLoadWarningNone},
        {"after the image data, into the next chunk", lastText, 11, kSuccess, kLoadWarningUnreadData},
        {"after the image data, past the file's end", lastText, static_cast<std::uint32_t>(sound.size() - lastText - 12 + 1),
         kSuccess, kLoadWarningUnreadData},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Bytes file = sound;
        Put32(file, c.at, c.claimed, true);
        const Outcome outcome = Load(folder, file);
        EXPECT_EQ(c.result, outcome.loadResult);
        EXPECT_EQ(c.warning, outcome.warning);
    }
}

// Walks a little-endian TIFF's first directory and sets the count and value of `tag`.
Bytes WithEntry(Bytes tiff, int tag, std::uint32_t count, std::uint32_t value)
{
    const std::size_t directory = 8;
    const int entries = tiff[directory] | tiff[directory + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * static_cast<std::size_t>(i);
        if ((tiff[at] | tiff[at + 1] << 8) == tag) {
            Put32(tiff, at + 4, count);
            Put32(tiff, at + 8, value);
            return tiff;
        }
    }
    ADD_FAILURE() << "no tag " << tag;
    return tiff;
}

// A 64 x 64 grey TIFF of one strip, with the entries given besides the picture's own.
Bytes GreyTiff(const std::vector<TiffEntry>& more, int photometric = 1)
{
    std::vector<TiffEntry> entries = {{256, 4, 1, 64}, {257, 4, 1, 64}, {258, 3, 1, 8}, {259, 3, 1, 1},
                                      {262, 3, 1, static_cast<std::uint32_t>(photometric)}, {277, 3, 1, 1},
                                      {278, 4, 1, 64}};
    entries.insert(entries.end(), more.begin(), more.end());
    return MakeStripTiff(entries, Bytes(64 * 64, 90));
}

// Arrays and counts of the other formats claiming more than their files hold. What each
// reader does with the lie differs (the code each row expects); what it costs does not.
TEST(LengthClaims, StructuresOfEveryOtherFormatClaimingMoreThanTheFileHoldsCostNothing)
{
    const std::uint32_t at = 300;  // past the end of every TIFF here
    const std::vector<BgrColour> greys(256, BgrColour{7, 7, 7});
    Bytes bmpPalette = MakeBmp(64, 64, 8, 0, greys, Bytes(64 * 64, 1));
    Put32(bmpPalette, 46, 0x7FFFFFFF);  // colours used
    Bytes bmpHeader = bmpPalette;
    Put32(bmpHeader, 14, 0x7FFFFFFF);  // the information header's size
    Bytes bmpOffset = MakeBmp(64, 64, 24, 0, {}, Bytes(64 * 64 * 3, 1));
    Put32(bmpOffset, 10, 0x7FFFFFFF);  // where the pixels begin
    Bytes tiffDirectory = GreyTiff({});
    Put16(tiffDirectory, 8, 65535);  // entries
    const Bytes gifScreen{'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0xF7, 0, 0, 1, 2, 3};
    Bytes gifExtension = MakeGif(64, 64, false, {{1, 2, 3}, {4, 5, 6}}, FlatLzw(64 * 64));
    gifExtension.resize(13 + 6);
    gifExtension.insert(gifExtension.end(), {0x21, 0xFE, 0xFF, 'a', 'b'});

    // Blocks of metadata in a sound JPEG, each stating a length or count it does not hold.
    const Bytes jpeg = ProgressiveJpeg();
    const auto inJpeg = [&](std::uint8_t marker, std::initializer_list<Bytes> parts) {
        Bytes body;
        for (const Bytes& part : parts)
            body.insert(body.end(), part.begin(), part.end());
        return WithSegmentsAfterStart(jpeg, {{marker, body}});
    };
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    const Bytes photoshopResource = inJpeg(0xED, {text(std::string("Photoshop 3.0") + '\0'), text("8BIM"), {4, 4, 0, 0},
                                                  {0x7F, 0xFF, 0xFF, 0xFF}, text("abcd")});
    const Bytes xmpExtension = inJpeg(0xE1, {text(std::string("http://ns.adobe.com/xmp/extension/") + '\0'),
                                             text("0123456789ABCDEF0123456789ABCDEF"), {0x7F, 0xFF, 0xFF, 0xFF},
                                             {0, 0, 0, 0}, text("<x:xmpmeta/>")});
    const Bytes iccPiece = inJpeg(0xE2, {text(std::string("ICC_PROFILE") + '\0'), {1, 200}, text("acsp")});
    Bytes exif = kExifHeader;
    const Bytes description = ExifStructure(false, {{270, 2, 0x7FFFFFFF, 8}});
    exif.insert(exif.end(), description.begin(), description.end());
    const Bytes exifValue = WithSegmentsAfterStart(jpeg, {{0xE1, exif}});
    Bytes rawProfile;
    AddPngChunk(rawProfile, "tEXt", text(std::string("Raw profile type exif") + '\0' + "\nexif\n2000000000\n45786966"));
    Bytes pcxStored = PcxHeader(64, 64, 8, 1, 64);
    pcxStored[2] = 0;  // lines stored as they are: 4096 bytes stated, 100 held
    pcxStored.resize(pcxStored.size() + 100, 7);

    struct Case { const char* why; Bytes file; int loadResult; };
    const Case kCases[] = {
        {"JPEG Photoshop resource of 2 GB: dropped", photoshopResource, kSuccess},
        {"JPEG XMP extension of 2 GB in one piece of 12 bytes: dropped", xmpExtension, kSuccess},
        {"JPEG ICC profile in 200 pieces, one there: dropped", iccPiece, kSuccess},
        {"JPEG EXIF description of 2 GB: dropped", exifValue, kSuccess},
        {"PNG raw profile text of 2 GB in 4 bytes: dropped", PngAround(rawProfile, {}), kSuccess},
        {"PCX stored lines of 4096 bytes in 100", pcxStored, kErrorFileCorrupt},
        {"TIFF description of a gigabyte: dropped", GreyTiff({{270, 2, kGigabyte, at}}), kSuccess},
        {"TIFF unknown tag of a gigabyte: dropped", GreyTiff({{65000, 4, kGigabyte / 4, at}}), kSuccess},
        {"TIFF XMP packet of a gigabyte: dropped", GreyTiff({{700, 1, kGigabyte, at}}), kSuccess},
        {"TIFF ICC profile of a gigabyte: dropped", GreyTiff({{34675, 7, kGigabyte, at}}), kSuccess},
        {"TIFF transfer function of a gigabyte: dropped", GreyTiff({{301, 3, kGigabyte / 2, at}}), kSuccess},
        {"TIFF sub-directories of a gigabyte: dropped", GreyTiff({{330, 4, kGigabyte / 4, at}}), kSuccess},
        {"TIFF colour map of a gigabyte: dropped, and the palette picture's rows with it",
         GreyTiff({{320, 3, kGigabyte / 2, at}}, 3), kErrorFileCorrupt},
        {"TIFF JPEG tables of a gigabyte: dropped", GreyTiff({{347, 7, kGigabyte, at}}), kSuccess},
        {"TIFF strip byte counts of a gigabyte: dropped, estimated",
         WithEntry(GreyTiff({}), 279, kGigabyte / 4, at), kSuccess},
        {"TIFF strip offsets of a gigabyte", WithEntry(GreyTiff({}), 273, kGigabyte / 4, at), kErrorFileCorrupt},
        {"TIFF bits per sample of a gigabyte", WithEntry(GreyTiff({}), 258, kGigabyte / 2, at), kErrorFileCorrupt},
        {"TIFF extra samples of a gigabyte", GreyTiff({{338, 3, kGigabyte / 2, at}}), kErrorFileCorrupt},
        {"TIFF directory of 65535 entries", tiffDirectory, kErrorFileCorrupt},
        {"GIF global colour table cut short", gifScreen, kErrorFileCorrupt},
        {"GIF comment block of 255 bytes holding 2", gifExtension, kErrorFileCorrupt},
        {"BMP palette of 2^31 colours: the 256 there are read", bmpPalette, kSuccess},
        {"BMP information header of 2 GB", bmpHeader, kErrorFileCorrupt},
        {"BMP pixels beginning 2 GB in", bmpOffset, kErrorFileCorrupt},
        {"JPEG comment of 65533 bytes holding 10", Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         kErrorFileCorrupt},
        {"JPEG EXIF segment of 65533 bytes holding 16",
         Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF},
         kErrorFileCorrupt},
    };
    ScratchFolder folder;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Outcome outcome = Load(folder, c.file);
        EXPECT_EQ(c.loadResult, outcome.loadResult);
        EXPECT_LT(outcome.grownBytes, 16u << 20);
    }
}

} // namespace

} // namespace length_claims_test
