// The sound side of the JPEG damage rule: every coding libjpeg's encoder writes (sequential
// and progressive, Huffman and arithmetic, one interleaved scan or a scan per component,
// spectral bands and successive approximation, restarts, 4:4:4, 4:2:2, 4:2:0 and grey),
// at sizes from 8 pixels to a camera's, over flat, smooth and busy pictures, in a file and
// in a TIFF's JPEG strip, loads silently with exactly the pixels libjpeg decodes. Each file
// is loaded by the picture probe, a batch to a process, so that a load that ends its process
// fails its own row and the rest go on in another.
#include "ImageFixtures.h"
#include "JpegFixtures.h"
#include "PictureProbe.h"

#include <algorithm>
#include <map>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace jpeg_sound_table_test {

using namespace imaging;
using namespace imaging_test;

namespace {

using ColourAt = std::function<std::array<int, 3>(int x, int y)>;

// Noise of -amplitude..amplitude that does not repeat across the picture.
int Noise(int x, int y, int amplitude)
{
    const unsigned hash = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u + 977u);
    return static_cast<int>((hash >> 11) % static_cast<unsigned>(2 * amplitude + 1)) - amplitude;
}

struct Content {
    const char* name;
    std::function<ColourAt(int width, int height)> make;
};

// Flat; a sky with mild noise, darker at its top, as in a landscape photo; busy texture.
const Content kContents[] = {
    {"flat", [](int, int) -> ColourAt { return [](int, int) { return std::array<int, 3>{100, 110, 120}; }; }},
    {"smooth", [](int width, int height) -> ColourAt {
         return [width, height](int x, int y) {
             const int n = Noise(x, y, 2);
             return std::array<int, 3>{70 + 80 * y / height + n, 120 + 60 * y / height + 20 * x / width + n, 200 + 40 * y / height + n};
         };
     }},
    {"busy", [](int, int) -> ColourAt {
         return [](int x, int y) {
             const int n = Noise(x, y, 60);
             return std::array<int, 3>{std::clamp(128 + n + (x * 7 % 50), 0, 255), std::clamp(100 - n + (y * 5 % 70), 0, 255),
                                       std::clamp(90 + (x ^ y) % 90 + n / 2, 0, 255)};
         };
     }},
};

struct Size {
    int width;
    int height;
};

struct Coding {
    std::string name;
    JpegCoding coding;
};

// Every coding the table covers: entropy coding x scans x sampling, each with and without restarts.
std::vector<Coding> SoundCodings()
{
    struct Named { const char* name; JpegScans scans; };
    const Named kScans[] = {
        {"sequential", JpegScans::Sequential},
        {"scan per component", JpegScans::ScanPerComponent},
        {"progressive", JpegScans::Progressive},
        {"spectral bands", JpegScans::SpectralBands},
        {"every coefficient refined", JpegScans::EveryCoefficientRefined},
    };
    struct Sampling { const char* name; bool isGrey; JpegSampling sampling; };
    const Sampling kSamplings[] = {
        {"4:2:0", false, JpegSampling::Halved},
        {"4:2:2", false, JpegSampling::HalvedAcross},
        {"4:4:4", false, JpegSampling::Full},
        {"grey", true, JpegSampling::Halved},
    };
    std::vector<Coding> codings;
    for (const bool isArithmetic : {false, true}) {
        for (const Named& scans : kScans) {
            for (const Sampling& sampling : kSamplings) {
                for (const int restartRows : {0, 1}) {
                    JpegCoding coding;
                    coding.isArithmetic = isArithmetic;
                    coding.scans = scans.scans;
                    coding.isGrey = sampling.isGrey;
                    coding.sampling = sampling.sampling;
                    coding.restartRows = restartRows;
                    codings.push_back({std::string(isArithmetic ? "arithmetic" : "Huffman") + ", " + scans.name + ", "
                                           + sampling.name + (restartRows != 0 ? ", restarts" : ""),
                                       coding});
                }
            }
        }
    }
    return codings;
}

struct Row {
    std::string coding;
    std::string size;
    std::string content;
    std::string path;
    std::uint64_t digest;  // of libjpeg's own decoding
};

// libjpeg's decoding of the stream, strict as djpeg -strict reads: the fixture must be sound.
std::uint64_t SoundDigest(const Bytes& stream, int width)
{
    bool isSound = false;
    const std::uint64_t digest = LibjpegDigest(stream, width, &isSound);
    EXPECT_TRUE(isSound) << "libjpeg warned of its own coding";
    return digest;
}

enum class Outcome { Silent, Warned, Refused, Ended, OtherPixels };

struct Loaded {
    Outcome outcome;
    int result;
};

// Loads every row in picture probes and tells its outcome beside libjpeg's own decoding.
std::vector<Loaded> LoadInProbes(const std::vector<Row>& rows)
{
    std::vector<std::string> paths;
    for (const Row& row : rows)
        paths.push_back(row.path);
    const std::vector<ProbedLoad> probed = LoadInPictureProbes(paths);
    std::vector<Loaded> loaded;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ProbedLoad& p = probed[i];
        loaded.push_back({p.hasEnded                       ? Outcome::Ended
                          : p.result != kSuccess           ? Outcome::Refused
                          : p.digest != rows[i].digest     ? Outcome::OtherPixels
                          : p.warning != kLoadWarningNone  ? Outcome::Warned
                                                           : Outcome::Silent,
                          p.result});
    }
    return loaded;
}

const char* NameOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Silent: return "silent";
    case Outcome::Warned: return "warned";
    case Outcome::Refused: return "refused";
    case Outcome::Ended: return "process ended";
    default: return "other pixels";
    }
}

// Prints the outcomes per coding: silent, warned, refused, ended, other pixels.
void PrintTable(const std::vector<Row>& rows, const std::vector<Loaded>& loaded)
{
    std::map<std::string, std::array<int, 5>> counts;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (counts.find(rows[i].coding) == counts.end())
            order.push_back(rows[i].coding);
        ++counts[rows[i].coding][static_cast<int>(loaded[i].outcome)];
    }
    std::printf("%-52s %6s %6s %7s %5s %6s\n", "coding", "silent", "warned", "refused", "ended", "pixels");
    std::array<int, 5> total{};
    for (const std::string& coding : order) {
        const std::array<int, 5>& c = counts[coding];
        std::printf("%-52s %6d %6d %7d %5d %6d\n", coding.c_str(), c[0], c[1], c[2], c[3], c[4]);
        for (int k = 0; k < 5; ++k)
            total[k] += c[k];
    }
    std::printf("%-52s %6d %6d %7d %5d %6d\n", "all", total[0], total[1], total[2], total[3], total[4]);
}

// Every coding at 8 x 8, 17 x 13 and 160 x 120, each content, and at 640 x 480; every
// arithmetic coding of sparse scans (progressive, bands, refinements) over the smooth content
// at 1600 x 1200 too, a sky whose scans end their data far before their last blocks; camera
// size, Huffman sequential and arithmetic progressive; and a TIFF's JPEG strip of each
// coding that a TIFF holds (4:2:0 and grey, as libtiff reads them).
TEST(JpegSoundTable, EveryCodingLibjpegWritesLoadsSilentlyWithLibjpegsPixels)
{
    ScratchFolder folder;
    const Size kSizes[] = {{8, 8}, {17, 13}, {160, 120}, {640, 480}};
    std::vector<Row> rows;
    const auto add = [&](const std::string& coding, const Size& size, const Content& content, const Bytes& stream,
                         const Bytes& file, const char* extension) {
        ASSERT_FALSE(stream.empty()) << coding;
        const std::string sizeName = std::to_string(size.width) + " x " + std::to_string(size.height);
        const std::string path = folder.Path("sound" + std::to_string(rows.size()) + extension);
        WriteBytes(path, file);
        rows.push_back({coding, sizeName, content.name, path, SoundDigest(stream, size.width)});
    };
    for (const Coding& c : SoundCodings()) {
        for (const Size& size : kSizes) {
            for (const Content& content : kContents) {
                // The large size once a coding, restarts aside: the smaller ones hold every interval's case.
                if (size.width == 640 && (c.coding.restartRows != 0 || &content == &kContents[0]))
                    continue;
                const Bytes stream = CodedJpeg(size.width, size.height, c.coding, content.make(size.width, size.height));
                add(c.name, size, content, stream, stream, ".jpg");
            }
        }
        const bool isSparse = c.coding.scans != JpegScans::Sequential && c.coding.scans != JpegScans::ScanPerComponent;
        if (c.coding.isArithmetic && isSparse && c.coding.restartRows == 0) {
            const Size sky{1600, 1200};
            const Bytes stream = CodedJpeg(sky.width, sky.height, c.coding, kContents[1].make(sky.width, sky.height));
            add(c.name, sky, kContents[1], stream, stream, ".jpg");
        }
        // libtiff refuses a strip of more than 100 scans, its own bound on what a strip may cost.
        const bool isTiffSampling = c.coding.isGrey || c.coding.sampling == JpegSampling::Halved;
        const bool isWithinTiffScans = c.coding.isGrey || c.coding.scans != JpegScans::EveryCoefficientRefined;
        if (isTiffSampling && isWithinTiffScans && c.coding.restartRows == 0) {
            const Size strip{160, 128};
            const Bytes unit = CodedJpeg(strip.width, strip.height, c.coding, kContents[2].make(strip.width, strip.height));
            add(c.name + ", TIFF strip", strip, kContents[2],
                unit, JpegTiff({"strip", false, c.coding.isGrey}, strip.width, strip.height, strip.height, unit), ".tif");
        }
    }
    const Size camera{4000, 3000};
    for (const bool isArithmetic : {false, true}) {
        JpegCoding coding;
        coding.isArithmetic = isArithmetic;
        coding.scans = isArithmetic ? JpegScans::Progressive : JpegScans::Sequential;
        coding.quality = 90;
        const Bytes stream = CodedJpeg(camera.width, camera.height, coding, kContents[2].make(camera.width, camera.height));
        add(isArithmetic ? "camera, arithmetic, progressive" : "camera, Huffman, sequential", camera, kContents[2], stream,
            stream, ".jpg");
    }

    const std::vector<Loaded> loaded = LoadInProbes(rows);
    PrintTable(rows, loaded);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Outcome::Silent, loaded[i].outcome)
            << rows[i].coding << ", " << rows[i].size << ", " << rows[i].content << ": " << NameOf(loaded[i].outcome)
            << " (" << loaded[i].result << ")";
    }
}

} // namespace

} // namespace jpeg_sound_table_test
