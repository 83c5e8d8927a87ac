// The file information reads what a file's headers need and no more: the pixels of a
// large file stay on the disk (a file picked on a network drive is read once, to load it).
#include "ImageFixtures.h"

#include "imaging/FileIo.h"

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace file_info_reads_test {

using namespace imaging;
using namespace imaging_test;

namespace {

std::size_t g_bytesRead = 0;

BOOL WINAPI CountingRead(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped)
{
    const BOOL isRead = ReadFile(file, buffer, count, read, overlapped);
    if (isRead)
        g_bytesRead += *read;
    return isRead;
}

// Counts the bytes the library reads from files while it lives.
class ReadCounter {
public:
    ReadCounter() : m_previous(SetFileReadCall(CountingRead)) { g_bytesRead = 0; }
    ~ReadCounter() { SetFileReadCall(m_previous); }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;
    std::size_t Bytes() const { return g_bytesRead; }

private:
    FileReadCall m_previous;
};

std::uint32_t LittleEndian32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24;
}

TEST(FileInfoReads, LargeFilesAreMeasuredFromTheirHeadersAlone)
{
    ScratchFolder folder;
    // Noise, so that every format's file is large.
    const auto noiseAt = [](int x, int y) {
        const unsigned hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
        return Colour{static_cast<int>(hash >> 5 & 255), static_cast<int>(hash >> 13 & 255), static_cast<int>(hash >> 21 & 255)};
    };
    TestBitmap image;
    MakeBitmap(image, 640, 480, 24, noiseAt);
    auto saved = [&](int format, int qualityFactor) {
        const std::string path = folder.Path("saved");
        EXPECT_EQ(kSuccess, L_SaveBitmap(path.c_str(), &image.handle, format, 0, qualityFactor, nullptr));
        return ReadBytes(path);
    };
    Bytes noise;
    for (int y = 0; y < 480; ++y) {
        noise.push_back(0);
        for (int x = 0; x < 640; ++x) {
            const Colour c = noiseAt(x, y);
            noise.insert(noise.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
        }
    }
    const Bytes tiff = saved(kFormatTif, 0);
    // Its directory lies after its strips, as libtiff writes it: read where it lies.
    ASSERT_GT(LittleEndian32(tiff, 4), tiff.size() / 2);

    struct Case { const char* name; Bytes file; };
    const Case kCases[] = {
        {"JPEG", saved(kFormatJpeg, 2)},
        {"TIFF", tiff},
        {"BMP", saved(kFormatBmp, 0)},
        {"PCX", saved(kFormatPcx, 0)},
        {"PNG", MakePng(640, 480, 8, 2, noise)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.file.size(), 400u << 10);
        const std::string path = folder.Path("large");
        WriteBytes(path, c.file);
        FileInfo info{};
        std::size_t infoBytes = 0;
        {
            ReadCounter counter;
            ASSERT_EQ(kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
            infoBytes = counter.Bytes();
        }
        EXPECT_EQ(640, info.width);
        EXPECT_EQ(480, info.height);
        EXPECT_EQ(static_cast<int>(c.file.size()), info.sizeDisk);
        EXPECT_LE(infoBytes, c.file.size() / 4);
        // The count sees the reads: a load reads the whole file.
        ReadCounter counter;
        TestBitmap loaded;
        ASSERT_EQ(kSuccess, L_LoadBitmap(path.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr));
        EXPECT_EQ(c.file.size(), counter.Bytes());
    }
}

} // namespace

} // namespace file_info_reads_test
