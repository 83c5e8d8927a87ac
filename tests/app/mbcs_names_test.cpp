// Every split of a name or path the program makes, under the ANSI code page the test runs in
// (CTest runs it once a code page: 1252, 932, 936, 949, 950), each against the answer found
// by characters: the path turned into UTF-16, split there, and the parts turned back. The
// names are generated from the code page: every character of two bytes whose second byte is
// that of "\" (0x5C) or "|" (0x7C), the bytes a search by bytes takes for a separator. Then a
// few rows through the window: a title and a Save As of such names.
#include "file_format_support.h"
#include "workspace_test_support.h"

#include "app/BackupCopy.h"
#include "database/mgOs.h"
#include "framework/CommonDialogs.h"
#include "imaging/FileIo.h"
#include "imaging/SaveTemporary.h"
#include "lib/src/ProfileFileName.h"
#include "lib/src/TextRoutines.h"
#include "lib/src/Win2/Wnd/iFileNameDialog.h"
#include "lib/src/Win2/Wnd/iLFileInfo.h"
#include "lib/src/Win2/Wnd/iPathParts.h"
#include "lib/src/Win2/Wnd/iShell.h"
#include "app/Option.h"
#include "lib/src/Win2/Wnd/iShellListCtrl.h"
#include "lib/src/Win2/Wnd/iShellTreeCtrl.h"
#include "lib/src/iFileName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mbcs_names_test {
namespace {

// The code page CTest runs this program in; 1252 when it says none.
UINT ExpectedCodePage()
{
    const char* given = std::getenv("SORVANTA_TEST_CODE_PAGE");
    return given && *given ? static_cast<UINT>(std::atoi(given)) : 1252u;
}

std::wstring Wide(const std::string& ansi)
{
    if (ansi.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], length);
    return wide;
}

// The text in `codePage`'s bytes.
std::string Narrow(const std::wstring& wide, UINT codePage)
{
    if (wide.empty())
        return std::string();
    const int length =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length, nullptr, nullptr);
    return text;
}

std::string Ansi(const std::wstring& wide)
{
    return Narrow(wide, CP_ACP);
}

// The text as a message shows it: UTF-8, whatever the code page.
std::string Shown(const std::string& ansi)
{
    return Narrow(Wide(ansi), CP_UTF8);
}

// One character of the code page, its bytes, when they make exactly that character and back.
bool IsCharacter(const std::string& bytes)
{
    wchar_t wide[4] = {};
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide, 4) != 1)
        return false;
    char back[8] = {};
    BOOL isDefault = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, 1, back, sizeof back, nullptr, &isDefault);
    return !isDefault && std::string(back, static_cast<std::size_t>(length)) == bytes;
}

// The code page's characters of two bytes whose second byte is one of `seconds`.
std::vector<std::string> TwoByteCharactersEndingIn(std::initializer_list<int> seconds)
{
    std::vector<std::string> found;
    for (const int second : seconds)
        for (int first = 0x81; first <= 0xFE; ++first)
            if (IsDBCSLeadByte(static_cast<BYTE>(first)) &&
                IsCharacter({static_cast<char>(first), static_cast<char>(second)}))
                found.push_back({static_cast<char>(first), static_cast<char>(second)});
    return found;
}

// The code page's characters of two bytes whose second byte is "\"'s or "|"'s. A code page
// without such characters (949, whose second bytes are letters or above 0x80; the single-byte
// ones) gives those whose second byte is a letter's, else its letters above ASCII.
std::vector<std::string> GeneratedCharacters()
{
    std::vector<std::string> found = TwoByteCharactersEndingIn({0x5C, 0x7C});
    if (found.empty())
        found = TwoByteCharactersEndingIn({'A', 'Z', 'a', 'z'});
    if (!found.empty())
        return found;
    for (int single = 0xC0; single <= 0xFF; ++single)
        if (IsCharacter(std::string(1, static_cast<char>(single))))
            found.push_back(std::string(1, static_cast<char>(single)));
    return found;
}

// The paths made of a character: in the folder's name, the name, the extension, alone.
std::vector<std::string> PathsOf(const std::string& c)
{
    return {
        "C:\\d" + c + "\\" + c,               // the folder and the name end in it
        "C:\\loc12\\a" + c + c,               // a name without extension ends in it (売上表)
        "C:\\d" + c + "\\" + c + "t.jpg",     // the name's first character
        "C:\\d\\" + c + c + ".jpg",           // the title ends in it (予定表.jpg)
        "C:\\d\\n." + c,                      // the extension is it
        "C:\\d\\" + c + ".x" + c,             // the title and the extension end in it
        c + c + ".jpg",                       // a name alone
        "C:\\d\\A" + c + "B.Jpg",             // letters on both sides
        "\\\\srv\\s" + c + "\\" + c + ".tif", // a share's
    };
}

// The answer by characters: the path's parts found in UTF-16.
struct Parts {
    std::string folder;     // with its separator
    std::string name;
    std::string extension;  // without its dot
    std::string title;      // the name without its dot and extension
};

Parts PartsByCharacters(const std::string& path)
{
    const std::wstring wide = Wide(path);
    const std::size_t separator = wide.find_last_of(L"\\/");
    const std::size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring name = wide.substr(nameStart);
    const std::size_t dot = name.rfind(L'.');
    Parts parts;
    parts.folder = Ansi(wide.substr(0, nameStart));
    parts.name = Ansi(name);
    parts.extension = dot == std::wstring::npos ? std::string() : Ansi(name.substr(dot + 1));
    parts.title = Ansi(name.substr(0, dot));
    return parts;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The folder lower-cased as the system folds it, by characters.
std::string FolderLowered(const std::string& folder)
{
    std::wstring wide = Wide(folder);
    if (!wide.empty())
        CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    return Ansi(wide);
}

// Letters of one byte in capitals, every other character kept.
std::string UpperByCharacters(const std::string& text)
{
    std::wstring wide = Wide(text);
    for (wchar_t& c : wide)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return Ansi(wide);
}

// The fixed time the backup's names are stamped with, and its stamp.
const SYSTEMTIME kBackupTime = {2003, 3, 0, 2, 9, 5, 7, 45};
constexpr char kBackupStamp[] = "_20030302_090507 45";
constexpr unsigned kTemporaryNumber = 0x1234abcdu;
constexpr char kTemporarySuffix[] = ".Sorvanta-save-1234abcd.tmp";
constexpr char kJpegFilter[] = "JPEG (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0BMP (*.bmp)\0*.bmp\0";

// The Files list's row key and look-ups, which the list keeps to itself.
struct ListKey : iShellListCtrl {
    using iShellListCtrl::FileSystemPath;
    using iShellListCtrl::IsDirectlyIn;
    using iShellListCtrl::RecordKey;
};

// A split the program makes: what it answers of a path, and what it should by characters.
struct Split {
    const char* what;
    std::function<std::string(const std::string& path)> made;
    std::function<std::string(const std::string& path, const Parts& parts)> expected;
};

std::string Joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += "[" + part + "]";
    return text;
}

const std::vector<Split>& Splits()
{
    static const std::vector<Split> splits = {
        {"CString::ReverseFind: the folder",
         [](const std::string& path) {
             const CString text(path.c_str());
             return std::string(text.Left(text.ReverseFind('\\') + 1));
         },
         [](const std::string&, const Parts& parts) { return parts.folder; }},
        {"CString::Find: each separator",
         [](const std::string& path) {
             const CString text(path.c_str());
             std::string found;
             for (int at = text.Find('\\'); at >= 0; at = text.Find('\\', at + 1))
                 found += "[" + std::string(text.Left(at)) + "]";
             return found;
         },
         [](const std::string& path, const Parts&) {
             const std::wstring wide = Wide(path);
             std::string found;
             for (std::size_t at = wide.find(L'\\'); at != std::wstring::npos; at = wide.find(L'\\', at + 1))
                 found += "[" + Ansi(wide.substr(0, at)) + "]";
             return found;
         }},
        {"CString::FindOneOf, iString::FindOneOf: the first separator",
         [](const std::string& path) {
             const iString text(path.c_str());
             return Joined({std::string(text.Left(text.FindOneOf("\\/"))),
                            std::string(text.Left(text.FindOneOf("\\/", 0)))});
         },
         [](const std::string& path, const Parts&) {
             const std::wstring wide = Wide(path);
             const std::size_t separator = wide.find_first_of(L"\\/");
             const std::string first = separator == std::wstring::npos ? "" : Ansi(wide.substr(0, separator));
             return Joined({first, first});
         }},
        {"CString::Replace, StrReplaceChar: separators turned",
         [](const std::string& path) {
             CString text(path.c_str());
             text.Replace("\\", "/");
             CString other(path.c_str());
             other.Replace('\\', '/');
             std::string bytes = path;
             StrReplaceChar(&bytes[0], 0, '\\', '/');
             return Joined({std::string(text), std::string(other), bytes});
         },
         [](const std::string& path, const Parts&) {
             std::wstring wide = Wide(path);
             for (wchar_t& c : wide)
                 if (c == L'\\')
                     c = L'/';
             const std::string turned = Ansi(wide);
             return Joined({turned, turned, turned});
         }},
        {"AfxExtractSubString: the components",
         [](const std::string& path) {
             std::string found;
             CString component;
             for (int at = 0; AfxExtractSubString(component, path.c_str(), at, '\\'); ++at)
                 found += "[" + std::string(component) + "]";
             return found;
         },
         [](const std::string& path, const Parts&) {
             const std::wstring wide = Wide(path);
             std::string found;
             for (std::size_t start = 0;;) {
                 const std::size_t end = wide.find(L'\\', start);
                 found += "[" + Ansi(wide.substr(start, end == std::wstring::npos ? end : end - start)) + "]";
                 if (end == std::wstring::npos)
                     return found;
                 start = end + 1;
             }
         }},
        {"StrNChr, StrNRChr, StrIStr, StrNIRStr: the first and last separator",
         [](const std::string& path) {
             const char* text = path.c_str();
             const auto before = [&](const char* at) { return at ? path.substr(0, at - text) : "none"; };
             return Joined({before(StrNChr(text, '\\', 0)), before(StrNRChr(text, '\\', 0)),
                            before(StrIStr(text, "\\")), before(StrNIRStr(text, "\\", StrNLen(text, 0), 0))});
         },
         [](const std::string& path, const Parts&) {
             const std::wstring wide = Wide(path);
             const std::size_t first = wide.find(L'\\');
             const std::size_t last = wide.rfind(L'\\');
             const std::string firstText = first == std::wstring::npos ? "none" : Ansi(wide.substr(0, first));
             const std::string lastText = last == std::wstring::npos ? "none" : Ansi(wide.substr(0, last));
             return Joined({firstText, lastText, firstText, lastText});
         }},
        {"CString::MakeUpper",
         [](const std::string& path) {
             CString text(path.c_str());
             text.MakeUpper();
             return std::string(text);
         },
         [](const std::string& path, const Parts&) { return UpperByCharacters(path); }},
        {"iString::ReverseFindOneOf: the folder",
         [](const std::string& path) {
             const iString text(path.c_str());
             return std::string(text.Left(text.ReverseFindOneOf("\\/", text.GetLength()) + 1));
         },
         [](const std::string&, const Parts& parts) { return parts.folder; }},
        {"CFileDialog: name, extension",
         [](const std::string& path) {
             CFileDialog dialog(FALSE, nullptr, path.c_str());
             return Joined({std::string(dialog.GetFileName()), std::string(dialog.GetFileExt())});
         },
         [](const std::string&, const Parts& parts) { return Joined({parts.name, parts.extension}); }},
        {"CFileDialog: a filter's description",
         [](const std::string& path) {
             CFileDialog dialog(FALSE, nullptr, nullptr, 0, (path + "|*.jpg||").c_str());
             const char* filter = dialog.m_ofn.lpstrFilter;
             return Joined({filter, filter + std::strlen(filter) + 1});
         },
         [](const std::string& path, const Parts&) { return Joined({path, "*.jpg"}); }},
        {"iLFileInfo::GetFileName: the title bar's name",
         [](const std::string& path) {
             iLFileInfo info;
             info.Read(path.c_str(), 0, nullptr);
             return std::string(info.GetFileName());
         },
         [](const std::string&, const Parts& parts) { return parts.name; }},
        {"iFileName: extension, without it",
         [](const std::string& path) {
             iFileName name(path.c_str());
             const std::string extension(name.GetExtension());
             name.RemoveExtension();
             return Joined({extension, std::string(name)});
         },
         [](const std::string&, const Parts& parts) {
             return Joined({parts.extension, parts.folder + parts.title});
         }},
        {"iPathParts: title, extension, folder",
         [](const std::string& path) {
             iPathParts parts;
             parts.Fill(path.c_str());
             return Joined({parts.m_name, parts.m_extension, parts.m_folder});
         },
         [](const std::string&, const Parts& parts) {
             const std::string folder = parts.folder.empty() ? "" : parts.folder.substr(0, parts.folder.size() - 1);
             return Joined({parts.title, parts.extension, folder});
         }},
        {"iShell: title, extension, folder, name",
         [](const std::string& path) {
             iShell shell;
             return Joined({std::string(shell.GetFileTitle(path.c_str())), std::string(shell.GetExtension(path.c_str())),
                            std::string(shell.GetFolder(path.c_str())), std::string(shell.GetFileName(path.c_str()))});
         },
         [](const std::string&, const Parts& parts) {
             return Joined({parts.title, parts.extension.empty() ? "" : "." + parts.extension, parts.folder,
                            parts.name});
         }},
        {"Save As naming rule (the box at JPEG)",
         [](const std::string& path) {
             iFileNameDialog dialog(nullptr, kJpegFilter, nullptr, 1, path.c_str(), nullptr, nullptr, nullptr,
                                    OFN_HIDEREADONLY, nullptr);
             return dialog.NameForChosenType() ? std::string(dialog.m_fileBuffer) : "refused";
         },
         [](const std::string& path, const Parts& parts) {
             const std::string extension = Lower(parts.extension);
             return extension == "jpg" || extension == "jpeg" ? path : path + ".jpg";
         }},
        {"the backup's name",
         [](const std::string& path) { return std::string(BackupFileName(path.c_str(), kBackupTime)); },
         [](const std::string&, const Parts& parts) {
             return parts.folder + parts.title + kBackupStamp + (parts.extension.empty() ? "" : "." + parts.extension);
         }},
        {"the temporary file's name",
         [](const std::string& path) {
             const std::string temporary = imaging::SaveTemporaryPath(path, kTemporaryNumber);
             return Joined({temporary, imaging::IsSaveTemporaryFile(temporary.c_str()) ? "a temporary's" : "not"});
         },
         [](const std::string&, const Parts& parts) {
             return Joined({parts.folder + parts.name + kTemporarySuffix, "a temporary's"});
         }},
        {"the Files list's row key",
         [](const std::string& path) { return ListKey::RecordKey(path.c_str()); },
         [](const std::string&, const Parts& parts) { return FolderLowered(parts.folder) + parts.name; }},
        {"the profile file beside the program",
         [](const std::string& path) {
             iString file;
             MakeProfileFileNameFor(path.c_str(), kProfilePrivate, file, "settings", ".INI");
             return std::string(file);
         },
         [](const std::string&, const Parts& parts) {
             return parts.folder.empty() ? std::string(kFallbackProfileFile) : parts.folder + "settings.INI";
         }},
    };
    return splits;
}

// A temporary's name in a folder that leaves the name less room than it has: cut at a
// character's end, never between a character's two bytes.
std::string CutTemporaryByCharacters(const std::string& folder, const std::string& name)
{
    const std::size_t room = MAX_PATH - 1 - folder.size() - (sizeof kTemporarySuffix - 1);
    std::string kept;
    for (const wchar_t c : Wide(name)) {
        const std::string next = kept + Ansi(std::wstring(1, c));
        if (next.size() > room)
            break;
        kept = next;
    }
    return folder + kept + kTemporarySuffix;
}

// What a split got wrong: how many rows and the first of them.
struct Tally {
    int rows = 0;
    int wrong = 0;
    std::string first;
};

void Count(Tally& tally, const std::string& path, const std::string& made, const std::string& expected)
{
    ++tally.rows;
    if (made == expected)
        return;
    if (tally.wrong++ == 0)
        tally.first = Shown(path) + " gave " + Shown(made) + ", by characters " + Shown(expected);
}

TEST(MbcsNames, RunInTheCodePageAsked)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    const std::vector<std::string> characters = GeneratedCharacters();
    ASSERT_FALSE(characters.empty());
    if (ExpectedCodePage() != 1252 && ExpectedCodePage() != 949) {
        for (const std::string& c : characters) {
            ASSERT_EQ(2u, c.size());
            EXPECT_TRUE(c[1] == '\\' || c[1] == '|');
        }
    }
}

TEST(MbcsNames, EverySplitGoesByCharacters)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    const std::vector<std::string> characters = GeneratedCharacters();
    ASSERT_FALSE(characters.empty());
    std::map<std::string, Tally> tallies;
    for (const std::string& c : characters) {
        for (const std::string& path : PathsOf(c)) {
            const Parts parts = PartsByCharacters(path);
            ASSERT_EQ(path, parts.folder + parts.name) << Shown(path);
            for (const Split& split : Splits())
                Count(tallies[split.what], path, split.made(path), split.expected(path, parts));
        }
        // A name that must be cut for the temporary's to fit: 150 characters in a short folder.
        std::string longName;
        for (int i = 0; i < 150; ++i)
            longName += c;
        const std::string folder = "C:\\d\\";
        Count(tallies["the temporary file's name, cut"], folder + longName,
              imaging::SaveTemporaryPath(folder + longName, kTemporaryNumber),
              CutTemporaryByCharacters(folder, longName));
    }
    std::ostringstream table;
    table << "code page " << GetACP() << ", " << characters.size() << " characters (" << Shown(characters.front())
          << " ... " << Shown(characters.back()) << ")\n";
    for (const auto& [what, tally] : tallies) {
        table << "  " << what << ": " << tally.wrong << " of " << tally.rows << " rows wrong";
        if (tally.wrong > 0)
            table << " (" << tally.first << ")";
        table << "\n";
    }
    std::cout << table.str();
    for (const auto& [what, tally] : tallies)
        EXPECT_EQ(0, tally.wrong) << what << ": " << tally.first;
}

// Names compared in any letter case (the recent files' list, the database's file names, which
// also take "/" for "\\") by characters: two characters whose second bytes are one letter in
// two cases stay two characters.
TEST(MbcsNames, NamesInAnyCaseCompareByCharacters)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    int pairs = 0;
    int wrong = 0;
    std::string first;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        if (!IsDBCSLeadByte(static_cast<BYTE>(lead)))
            continue;
        for (int letter = 'a'; letter <= 'z'; ++letter) {
            const std::string lower = {static_cast<char>(lead), static_cast<char>(letter)};
            const std::string upper = {static_cast<char>(lead), static_cast<char>(letter - 'a' + 'A')};
            if (!IsCharacter(lower) || !IsCharacter(upper))
                continue;
            ++pairs;
            const std::string name = "C:\\data\\" + lower + ".dat";
            const std::string sameInCapitals = "c:/DATA/" + lower + ".DAT";
            const std::string other = "c:/DATA/" + upper + ".DAT";
            const bool isRight = mgSameFileName(name.c_str(), sameInCapitals.c_str()) == 0 &&
                                 mgSameFileName(name.c_str(), other.c_str()) != 0 &&
                                 CString(lower.c_str()).CompareNoCase(upper.c_str()) != 0 &&
                                 CString(name.c_str()).CompareNoCase(("C:\\DATA\\" + lower + ".DAT").c_str()) == 0;
            if (!isRight && wrong++ == 0)
                first = Shown(name) + " against " + Shown(other);
        }
    }
    if (pairs == 0)
        GTEST_SKIP() << "code page " << GetACP() << " has no characters of two bytes";
    EXPECT_EQ(0, wrong) << "of " << pairs << " pairs; the first: " << first;
}

// Names of the code page for the rows through the window: a title and a typed name whose
// last character ends in "\"'s byte where the code page has such characters.
struct WindowNames {
    std::string opened;  // a picture's name, its title's last character before the dot
    std::string typed;   // typed in Save As without an extension
};

WindowNames NamesForTheWindow()
{
    if (GetACP() == 932)
        return {Ansi(L"\u4E88\u5B9A\u8868.jpg"), Ansi(L"\u58F2\u4E0A\u8868")};  // 予定表.jpg, 売上表
    const std::vector<std::string> characters = GeneratedCharacters();
    const std::string& c = characters.front();
    const std::string& d = characters.back();
    return {d + c + ".jpg", c + d + c};
}

class MbcsSaveAs : public workspace_test::FixedClockWorkspaceTest {};

TEST_F(MbcsSaveAs, TitleAndTypedNameKeepTheirLastCharacter)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    const WindowNames names = NamesForTheWindow();
    SCOPED_TRACE("opened " + Shown(names.opened) + ", typed " + Shown(names.typed));
    const std::string opened = MakeImage(names.opened.c_str(), 40, 30, imaging::kFormatJpeg);
    OpenImage(opened);
    EXPECT_EQ(Shown(names.opened), Shown(std::string(m_workspace->GetDocument()->GetTitle())));

    Click(m_workspace->GetResetButton());
    Choose(m_workspace->GetWidthUnit(), Workspace::kPercent);
    Type(m_workspace->GetWidthEdit(), "200");
    Click(m_workspace->GetResizeButton());
    ASSERT_TRUE(m_workspace->IsModified());
    m_boxes.Clear();
    m_boxes.AnswerEvery(IDYES);
    workspace_test::ExpectSaveDialog(m_folder.Path(names.typed.c_str()), 0, true);
    m_workspace->SaveFileAs();
    std::string said;
    for (const std::string& text : m_boxes.Texts())
        said += "[" + Shown(text) + "]";
    EXPECT_EQ("", said) << "nothing is refused or asked";
    const std::string written = m_folder.Path((names.typed + ".jpg").c_str());
    EXPECT_EQ(imaging::kFormatJpeg, file_format_test::FormatOfBytes(written)) << Shown(written);
    imaging::FileInfo info = {};
    ASSERT_EQ(imaging::kSuccess, L_FileInfo(written.c_str(), &info, 0, nullptr)) << Shown(written);
    EXPECT_EQ(80, info.width);
    EXPECT_FALSE(m_workspace->IsModified());
}

// "Default open in" a folder named in the code page: the tree walks to it by its path's
// components, and, where a folder below it is gone, shows it as the one above.
class MbcsStartFolder : public workspace_test::WorkspaceTest {
protected:
    void Apply(const std::string& folder)
    {
        m_boxes.Clear();
        g_pOption->m_common.m_defaultOpenIn.SetText(folder.c_str());
        m_workspace->ApplyOptions(true);
    }
    std::string Selected() const
    {
        CString folder;
        return m_workspace->GetFolderTree()->GetSelectedPath(folder) ? static_cast<LPCSTR>(folder) : "";
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> paths;
        iShellListCtrl& list = *m_workspace->GetFileList();
        for (int item = 0; item < list.GetItemCount(); ++item) {
            const iShellListItem* record = list.GetRecord(item);
            paths.push_back(Shown(record && record->path ? record->path : ""));
        }
        return paths;
    }
};

TEST_F(MbcsStartFolder, TheFolderIsShownAndSoIsItsParentWhenOneBelowIsGone)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    const WindowNames names = NamesForTheWindow();
    const std::string folder = m_folder.Path(names.typed.c_str());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << Shown(folder);
    const std::string picture = MakeImage((names.typed + "\\" + names.opened).c_str(), 4, 4);
    ASSERT_EQ(folder + "\\" + names.opened, picture);

    Apply(folder);
    EXPECT_EQ("", m_boxes.Describe());
    EXPECT_EQ(0, lstrcmpiA(folder.c_str(), Selected().c_str())) << Shown(Selected());
    EXPECT_EQ(std::vector<std::string>{Shown(picture)}, Listed());

    const std::string missing = folder + "\\" + names.typed;
    Apply(missing);
    ASSERT_EQ(1u, m_boxes.Boxes().size()) << m_boxes.Describe();
    EXPECT_EQ(Shown("The folder " + missing + ", set as \"Default open in\" under Extra > Options, was not found.\n"
                    "The program shows the folder " + folder + " instead."),
              Shown(m_boxes.Boxes()[0].text));
    EXPECT_EQ(0, lstrcmpiA(folder.c_str(), Selected().c_str())) << Shown(Selected());
}

// On the disk, in a folder named in the code page: a save sweeps the temporaries an earlier
// one left beside its file, and the Files list finds the file by its name and folder.
TEST(MbcsFiles, TheFolderOfAFileIsFoundByCharacters)
{
    ASSERT_EQ(ExpectedCodePage(), GetACP()) << "the locale CTest gives this run did not reach Wine";
    const WindowNames names = NamesForTheWindow();
    test_images::ScratchFolder scratch("mbcs-files");
    const std::string folder = scratch.Path(names.typed);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << Shown(folder);
    const std::string target = folder + "\\" + names.opened;
    const std::string stale = imaging::SaveTemporaryPath(folder + "\\" + names.typed, 5);
    const HANDLE left = CreateFileA(stale.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, left) << Shown(stale);
    CloseHandle(left);
    {
        imaging::ReplacingFile file;
        ASSERT_EQ(imaging::kSuccess, file.Open(target.c_str())) << Shown(target);
        const std::uint8_t byte = 1;
        ASSERT_EQ(imaging::kSuccess, file.Write(&byte, 1));
        ASSERT_EQ(imaging::kSuccess, file.Commit());
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(stale.c_str())) << "left: " << Shown(stale);
    EXPECT_EQ(Shown(target), Shown(ListKey::FileSystemPath(target.c_str())));
    EXPECT_TRUE(ListKey::IsDirectlyIn(folder + "\\", target.c_str()));
    EXPECT_TRUE(DeleteFileA(target.c_str()));
    DeleteFileA(stale.c_str());
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

} // namespace
} // namespace mbcs_names_test
