// The program's Save over the original keeps the picture's IPTC (caption, copyright, by-line,
// keywords), as photo managers and agencies write it: in a JPEG's Photoshop segment, and in
// a TIFF's IPTC tag. The library's table of blocks and formats is tested with the imaging
// library; this is the user's path through the workspace: open, resize, Save.
#include "workspace_test_support.h"

#include "winlib/file_bytes.h"

#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The file's own namespace keeps its names apart from the files compiled with it.
namespace saved_metadata_test {
namespace {

using test_files::FileBytes;
using test_files::WriteFileBytes;
using workspace_test::WorkspaceTest;

using Bytes = std::vector<char>;

Bytes Dataset(int number, const std::string& value)
{
    // Tag marker, record 2, dataset number, length (two bytes), then the value.
    Bytes dataset(5 + value.size());
    dataset[0] = 0x1C;
    dataset[1] = 2;
    dataset[2] = static_cast<char>(number);
    dataset[3] = static_cast<char>(value.size() >> 8);
    dataset[4] = static_cast<char>(value.size() & 0xFF);
    std::copy(value.begin(), value.end(), dataset.begin() + 5);
    return dataset;
}

// IPTC's application record: caption (120), copyright (116), by-line (80), keywords (25).
Bytes Iptc()
{
    Bytes record;
    for (const Bytes& dataset : {Dataset(120, "Boats at dawn"), Dataset(116, "(c) Harbour Photo"),
                                 Dataset(80, "A. Pilot"), Dataset(25, "harbour"), Dataset(25, "boats")})
        record.insert(record.end(), dataset.begin(), dataset.end());
    return record;
}

// Photoshop's segment holding the IPTC record alone, as exiftool writes it into a JPEG.
Bytes PhotoshopSegmentBody()
{
    const Bytes iptc = Iptc();
    const std::string header("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22);
    Bytes body(header.begin(), header.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(static_cast<char>(iptc.size() >> shift));
    body.insert(body.end(), iptc.begin(), iptc.end());
    if (iptc.size() % 2 != 0)
        body.push_back(0);
    return body;
}

// The bodies of a JPEG's segments with the marker, up to its first scan.
std::vector<Bytes> SegmentsWithMarker(const Bytes& jpeg, unsigned char marker)
{
    std::vector<Bytes> found;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned char segmentMarker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        if (segmentMarker == 0xDA || length < 2 || at + 2 + length > jpeg.size())
            break;
        if (segmentMarker == marker)
            found.emplace_back(jpeg.begin() + at + 4, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    return found;
}

class SavedMetadata : public WorkspaceTest {
protected:
    // Opens the picture, enlarges it to 200 % and saves it over itself.
    void SaveEnlarged(const std::string& path)
    {
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        ASSERT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        m_workspace->CloseFile();
    }
};

TEST_F(SavedMetadata, ASaveOverAJpegKeepsItsIptc)
{
    const std::string path = MakeImage("harbour.jpg", 40, 30, imaging::kFormatJpeg);
    Bytes jpeg = FileBytes(path);
    const Bytes body = PhotoshopSegmentBody();
    Bytes segment = {static_cast<char>(0xFF), static_cast<char>(0xED), static_cast<char>((body.size() + 2) >> 8),
                     static_cast<char>((body.size() + 2) & 0xFF)};
    segment.insert(segment.end(), body.begin(), body.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    WriteFileBytes(path, jpeg);

    SaveEnlarged(path);
    imaging::FileInfo info = {};
    ASSERT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &info, 0, nullptr));
    EXPECT_EQ(80, info.width);
    EXPECT_EQ(std::vector<Bytes>{body}, SegmentsWithMarker(FileBytes(path), 0xED));
}

TEST_F(SavedMetadata, ASaveOverATiffKeepsItsIptc)
{
    const std::string path = m_folder.Path("harbour.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(nullptr, tiff);
    const Bytes iptc = Iptc();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 40);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 30);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<std::uint32_t>(iptc.size()), iptc.data());
    std::vector<unsigned char> row(40 * 3, 120);
    for (std::uint32_t y = 0; y < 30; ++y)
        ASSERT_EQ(1, TIFFWriteScanline(tiff, row.data(), y, 0));
    TIFFClose(tiff);

    SaveEnlarged(path);
    tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    std::uint32_t width = 0, count = 0;
    void* data = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    const bool hasIptc = TIFFGetField(tiff, TIFFTAG_RICHTIFFIPTC, &count, &data) == 1;
    const Bytes saved = hasIptc ? Bytes(static_cast<const char*>(data), static_cast<const char*>(data) + count) : Bytes{};
    TIFFClose(tiff);
    EXPECT_EQ(80u, width);
    EXPECT_EQ(iptc, saved);
}

} // namespace
} // namespace saved_metadata_test
