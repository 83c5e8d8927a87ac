// A save never loses a picture's transparency without a word, nor asks of transparency a
// picture does not have: the library loads none, so every Save and Save As of a picture
// that has a pixel not fully opaque (of the file's transparent colour, or with an alpha
// below its maximum) asks first, naming it; "No" leaves the original and every other file
// byte for byte, "Yes" writes the picture as it was shown. A picture whose file only
// declares transparency asks nothing. The files are as ImageMagick, Pillow and libvips
// write them (made once by transparency/make_fixtures.sh), and built in code.
#include "workspace_test_support.h"

#include "imaging/ImageFileBytes.h"
#include "winlib/file_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace save_transparency_test {
namespace {

using imaging_test::Bytes;
using test_files::FileBytes;
using workspace_test::ExpectSaveDialog;
using workspace_test::FilePixels;
using workspace_test::FolderFiles;
using workspace_test::g_saveDialog;
using workspace_test::LargestDifference;
using workspace_test::WorkspaceTest;

constexpr int kWidth = 40, kHeight = 30;

const char* const kColourQuestion =
    "The picture's transparent areas (the file's transparent colour) will be lost: saving keeps no transparency, "
    "and they will show the colour stored in them.\n\nSave anyway?";
const char* const kAlphaQuestion =
    "The picture's transparent areas (the file's alpha channel) will be lost: saving keeps no transparency, and "
    "they will show the colour stored in them.\n\nSave anyway?";

Bytes FlatGif()
{
    return imaging_test::MakeGif(kWidth, kHeight, false, {{0, 0, 0}, {250, 200, 40}},
                                 imaging_test::FlatLzw(kWidth * kHeight));
}

// A 32-bit BMP without bitfields whose fourth bytes are all `fourth`.
Bytes Rgb32Bmp(std::uint8_t fourth)
{
    Bytes file = imaging_test::MaskedBmp(kWidth, kHeight, 32, 0, 40, 0);
    for (std::size_t at = 14 + 40 + 3; at < file.size(); at += 4)
        file[at] = fourth;
    return file;
}

Bytes Rgba(int alphaKind)
{
    Bytes samples;
    for (int i = 0; i < kWidth * kHeight; ++i)
        samples.insert(samples.end(), {200, 100, 50, static_cast<std::uint8_t>(i % 2 ? 255 : 0)});
    return imaging_test::RgbaTiff(kWidth, kHeight, samples, alphaKind);
}

struct TransparencyCase {
    const char* why;
    const char* name;
    std::function<Bytes()> make;  // null: an opaque picture saved by the library in `format`
    int format;
    const char* question;  // null: none
};

const TransparencyCase kCases[] = {
    {"GIF with a transparent colour, as Pillow writes it", "pillow.gif",
     [] { return imaging_test::WithGifGraphicControl(FlatGif(), 0x01); }, 0, kColourQuestion},
    {"GIF with a transparent colour disposed to the background, as ImageMagick writes it", "magick.gif",
     [] { return imaging_test::WithGifGraphicControl(FlatGif(), 0x09); }, 0, kColourQuestion},
    {"TIFF of unassociated alpha", "unassociated.tif", [] { return Rgba(2); }, 0, kAlphaQuestion},
    {"TIFF of associated alpha", "associated.tif", [] { return Rgba(1); }, 0, kAlphaQuestion},
    {"BMP of 32 bits, alpha mask in a version 5 header", "v5.bmp",
     [] { return imaging_test::MaskedBmp(kWidth, kHeight, 32, 3, 124, 0xFF000000); }, 0, kAlphaQuestion},
    {"BMP of 32 bits, alpha mask in a version 4 header", "v4.bmp",
     [] { return imaging_test::MaskedBmp(kWidth, kHeight, 32, 3, 108, 0xFF000000); }, 0, kAlphaQuestion},
    {"BMP of 32 bits, alpha bitfields", "alphabitfields.bmp",
     [] { return imaging_test::MaskedBmp(kWidth, kHeight, 32, 6, 40, 0xFF000000); }, 0, kAlphaQuestion},
    {"opaque GIF with a delay and no transparent colour", "delay.gif",
     [] { return imaging_test::WithGifGraphicControl(FlatGif(), 0x00); }, 0, nullptr},
    {"opaque TIFF whose extra sample means nothing stated", "unspecified.tif", [] { return Rgba(0); }, 0, nullptr},
    {"BMP of 32 bits without bitfields, its fourth bytes half transparent alpha, as Pillow writes RGBA", "rgba32.bmp",
     [] { return Rgb32Bmp(0x80); }, 0, kAlphaQuestion},
    {"opaque BMP of 32 bits without bitfields, its unused fourth bytes 0", "rgb32.bmp", [] { return Rgb32Bmp(0); }, 0,
     nullptr},
    {"opaque BMP of 32 bits with an alpha mask, every alpha 255", "opaque_v5.bmp",
     [] {
         Bytes file = imaging_test::MaskedBmp(kWidth, kHeight, 32, 3, 124, 0xFF000000);
         for (std::size_t at = 14 + 124 + 3; at < file.size(); at += 4)
             file[at] = 0xFF;
         return file;
     },
     0, nullptr},
    {"opaque JPEG", "opaque.jpg", nullptr, imaging::kFormatJpeg, nullptr},
    {"opaque TIFF", "opaque.tif", nullptr, imaging::kFormatTif, nullptr},
    {"opaque GIF", "opaque.gif", nullptr, imaging::kFormatGif, nullptr},
    {"opaque BMP", "opaque.bmp", nullptr, imaging::kFormatBmp, nullptr},
    {"opaque PCX", "opaque.pcx", nullptr, imaging::kFormatPcx, nullptr},
};

// The Save As dialog's types in the order it offers them, each with its extension.
const char* const kTypeExtensions[] = {"jpg", "tif", "gif", "bmp", "pcx"};

class SaveTransparency : public WorkspaceTest {
protected:
    // Writes the case's file afresh, opens it and makes it modified; answers its path.
    std::string OpenCase(const TransparencyCase& c)
    {
        std::string path = m_folder.Path(c.name);
        if (c.make) {
            const Bytes bytes = c.make();
            test_files::WriteFileBytes(path, std::vector<char>(bytes.begin(), bytes.end()));
        } else {
            path = MakeImage(c.name, kWidth, kHeight, c.format);
        }
        OpenImage(path);
        Type(m_workspace->GetWidthEdit(), "200");
        Click(m_workspace->GetResizeButton());
        return path;
    }
    std::vector<std::string> Expected(const TransparencyCase& c) const
    {
        return c.question ? std::vector<std::string>{c.question} : std::vector<std::string>{};
    }
};

TEST_F(SaveTransparency, SaveAsksBeforeTheTransparentAreasGoAndNoLeavesTheFile)
{
    for (const TransparencyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        for (const int answer : {IDNO, IDYES}) {
            if (answer == IDNO && !c.question)
                continue;
            SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
            const std::string path = OpenCase(c);
            const std::vector<char> original = FileBytes(path);
            m_boxes.Clear();
            // An answer left unasked would answer the next case's question.
            if (c.question)
                m_boxes.Queue({answer});
            EXPECT_EQ(answer == IDYES, m_workspace->SaveFile()) << m_boxes.Describe();
            EXPECT_EQ(Expected(c), m_boxes.Texts());
            EXPECT_EQ(answer == IDNO, original == FileBytes(path));
            EXPECT_EQ(answer == IDNO, m_workspace->IsModified());
            EXPECT_EQ(1u, FolderFiles(m_folder.Path()).size());
            // Once written, the file holds no transparency: the next Save asks nothing.
            if (answer == IDYES) {
                m_boxes.Clear();
                EXPECT_TRUE(m_workspace->SaveFile());
                EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
            }
            m_workspace->CloseFile();
            DeleteFileA(path.c_str());
        }
    }
}

// Each transparent picture is asked about under each type and answered "No"; "Yes" and the
// opaque pictures, whose answer no type changes, take one type each in turn, so that every
// type is met by both (a save dialog costs 0.4 s).
TEST_F(SaveTransparency, SaveAsToEachTypeAsksBeforeTheTransparentAreasGo)
{
    const int typeCount = static_cast<int>(std::size(kTypeExtensions));
    int turn = 0;
    for (const TransparencyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = OpenCase(c);
        const std::vector<char> original = FileBytes(path);
        const int turnType = turn++ % typeCount;
        for (int type = 0; type < typeCount; ++type) {
            const std::string copy = m_folder.Path(std::string("copy.") + kTypeExtensions[type]);
            SCOPED_TRACE(copy);
            for (const int answer : {IDNO, IDYES}) {
                if ((answer == IDNO && !c.question) || (answer == IDYES && type != turnType))
                    continue;
                m_boxes.Clear();
                if (c.question)
                    m_boxes.Queue({answer});
                ExpectSaveDialog(copy, type, true);
                EXPECT_EQ(answer == IDYES, m_workspace->SaveFileAs()) << m_boxes.Describe();
                ASSERT_TRUE(g_saveDialog.sawDialog);
                EXPECT_EQ(Expected(c), m_boxes.Texts());
                EXPECT_EQ(answer == IDYES, GetFileAttributesA(copy.c_str()) != INVALID_FILE_ATTRIBUTES);
                EXPECT_EQ(original, FileBytes(path));
            }
            DeleteFileA(copy.c_str());
        }
        // Under the opened file's own name: its pages are not in question, its transparency is.
        if (c.question) {
            m_boxes.Clear();
            m_boxes.Queue({IDNO});
            ExpectSaveDialog(path, -1, true);
            EXPECT_FALSE(m_workspace->SaveFileAs());
            EXPECT_EQ(Expected(c), m_boxes.Texts());
            EXPECT_EQ(original, FileBytes(path));
            EXPECT_EQ(1u, FolderFiles(m_folder.Path()).size());
        }
        m_workspace->CloseFile();
        DeleteFileA(path.c_str());
    }
}

// The files users have, as their writers make them: the question each asks, if any.
struct WrittenCase {
    const char* name;  // in the fixtures' folder
    const char* question;  // null: none
    int frames = 1;
};

const WrittenCase kWritten[] = {
    {"magick_transparent.gif", kColourQuestion},
    {"magick_later_frame_transparent.gif", nullptr, 2},  // the first frame is the picture
    {"magick_transparent.tif", kAlphaQuestion},
    {"magick_associated.tif", kAlphaQuestion},
    {"magick_transparent_16bit.tif", kAlphaQuestion},
    {"magick_grey_transparent_16bit.tif", kAlphaQuestion},
    {"magick_alpha_on.tif", nullptr},
    {"magick_transparent.bmp", kAlphaQuestion},
    {"magick_alpha_on.bmp", nullptr},
    {"pillow_transparent.gif", kColourQuestion},
    {"pillow_rgba_opaque.gif", nullptr},  // a transparent index no pixel has
    {"pillow_transparent.tif", kAlphaQuestion},
    {"pillow_rgba_opaque.tif", nullptr},
    {"pillow_transparent.bmp", kAlphaQuestion},  // alpha in the fourth byte, without bitfields
    {"pillow_rgba_opaque.bmp", nullptr},
    {"vips_transparent.gif", kColourQuestion},
    {"vips_opaque.gif", nullptr},  // libvips gives every GIF a transparent index
    {"vips_transparent.tif", kAlphaQuestion},
    {"vips_alpha_opaque.tif", nullptr},
    {"vips_transparent.bmp", kAlphaQuestion},
    {"vips_alpha_opaque.bmp", nullptr},
};

// Each file is opened from a copy and saved: asked or not as its pixels are; "No" leaves it
// byte for byte; "Yes", or no question, writes the picture as it was shown (every pixel its
// stored colour), a file that then declares no transparency and whose next Save asks nothing.
TEST_F(SaveTransparency, UsersFilesAskOnlyWhereAPixelIsNotOpaque)
{
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.Path(c.name);
        ASSERT_TRUE(CopyFileA((std::string(APP_TRANSPARENCY_DIR) + "\\" + c.name).c_str(), path.c_str(), FALSE));
        const std::vector<char> original = FileBytes(path);
        const std::vector<std::uint32_t> shown = FilePixels(path);
        ASSERT_FALSE(shown.empty());
        OpenImage(path);
        // A file of several frames is first asked whether they may go, and goes on.
        std::vector<std::string> expected;
        std::vector<int> onToTheQuestion;
        if (c.frames > 1) {
            expected.push_back("The file holds " + std::to_string(c.frames)
                               + " frames, and saving keeps only the first frame: the others will be lost.\n\nSave anyway?");
            onToTheQuestion.push_back(IDYES);
        }
        if (c.question) {
            expected.push_back(c.question);
            std::vector<int> answers = onToTheQuestion;
            answers.push_back(IDNO);
            m_boxes.Clear();
            m_boxes.Queue(answers);
            EXPECT_FALSE(m_workspace->SaveFile());
            EXPECT_EQ(expected, m_boxes.Texts());
            EXPECT_EQ(original, FileBytes(path));
        }
        std::vector<int> answers = onToTheQuestion;
        if (c.question)
            answers.push_back(IDYES);
        m_boxes.Clear();
        m_boxes.Queue(answers);
        EXPECT_TRUE(m_workspace->SaveFile()) << m_boxes.Describe();
        EXPECT_EQ(expected, m_boxes.Texts());
        EXPECT_NE(original, FileBytes(path));
        EXPECT_EQ(0, LargestDifference(shown, FilePixels(path)));
        imaging::FileInfo written{};
        ASSERT_EQ(imaging::kSuccess, L_FileInfo(path.c_str(), &written, 0, nullptr));
        EXPECT_EQ(imaging::kTransparencyNone, written.transparency);
        m_boxes.Clear();
        EXPECT_TRUE(m_workspace->SaveFile());
        EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Describe();
        m_workspace->CloseFile();
        DeleteFileA(path.c_str());
    }
}

} // namespace
} // namespace save_transparency_test
