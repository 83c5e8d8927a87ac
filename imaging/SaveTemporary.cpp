// Names of save temporaries, and the sweep that clears the ones no save holds any more.
#include "imaging/SaveTemporary.h"

#include "framework/MbcsText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace imaging {
namespace {

constexpr char kOwnerMark[] = ".Sorvanta-save-";
constexpr std::size_t kOwnerMarkLength = sizeof kOwnerMark - 1;
constexpr std::size_t kUniqueDigits = 8;
constexpr char kTemporaryExtension[] = ".tmp";
constexpr std::size_t kExtensionLength = sizeof kTemporaryExtension - 1;
constexpr std::size_t kSuffixLength = kOwnerMarkLength + kUniqueDigits + kExtensionLength;
constexpr char kShortMark = '~';
// The characters a path may have, its terminating null left out.
constexpr std::size_t kPathRoom = MAX_PATH - 1;

bool IsLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The characters a folder (its separator counted) leaves for a file's name.
std::size_t NameRoom(std::size_t folderLength)
{
    return folderLength < kPathRoom ? kPathRoom - folderLength : 0;
}

// The digits of a short name in a folder of that length (its separator counted): as many
// as fit beside the mark, up to all eight; 0 where the full name fits or nothing does.
std::size_t ShortNameDigits(std::size_t folderLength)
{
    const std::size_t room = NameRoom(folderLength);
    if (room >= 1 + kSuffixLength || room < 2)
        return 0;
    return std::min(kUniqueDigits, room - 1);
}

// "~" and exactly the digits a save gives in a folder of that length.
bool IsShortSaveTemporaryName(std::size_t folderLength, const char* fileName)
{
    const std::size_t digits = ShortNameDigits(folderLength);
    if (digits == 0 || !fileName || fileName[0] != kShortMark || std::strlen(fileName) != 1 + digits)
        return false;
    return std::all_of(fileName + 1, fileName + 1 + digits, IsLowerHexDigit);
}

} // namespace

std::string SaveTemporaryPath(const std::string& target, unsigned unique)
{
    const std::string folder = mbcs::FolderWithSeparator(target);
    const std::string name = mbcs::NameOf(target);
    if (name.empty())
        return std::string();
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", unique);
    const std::size_t room = NameRoom(folder.size());
    if (room >= 1 + kSuffixLength)
        return folder + name.substr(0, mbcs::CutLength(name.data(), name.size(), room - kSuffixLength)) + kOwnerMark +
               digits + kTemporaryExtension;
    // The last digits: the numbers a save tries one after another differ there.
    const std::size_t shortDigits = ShortNameDigits(folder.size());
    if (shortDigits == 0)
        return std::string();
    return folder + kShortMark + (digits + kUniqueDigits - shortDigits);
}

bool IsSaveTemporaryName(const char* fileName)
{
    const std::size_t length = fileName ? std::strlen(fileName) : 0;
    if (length <= kSuffixLength)
        return false;
    const char* suffix = fileName + length - kSuffixLength;
    if (std::strncmp(suffix, kOwnerMark, kOwnerMarkLength) != 0)
        return false;
    for (std::size_t digit = 0; digit < kUniqueDigits; ++digit)
        if (!IsLowerHexDigit(suffix[kOwnerMarkLength + digit]))
            return false;
    return std::strcmp(suffix + kOwnerMarkLength + kUniqueDigits, kTemporaryExtension) == 0;
}

bool IsSaveTemporary(const std::string& folder, const char* fileName, DWORD attributes)
{
    if (IsSaveTemporaryName(fileName))
        return true;
    return (attributes & FILE_ATTRIBUTE_HIDDEN) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)
           && IsShortSaveTemporaryName(mbcs::WithSeparator(folder).size(), fileName);
}

bool IsSaveTemporaryFile(const char* path)
{
    if (!path)
        return false;
    // Asked of every file a listing shows: the name alone decides for nearly all of them.
    const char* name = path + mbcs::NameStart(path, std::strlen(path));
    if (IsSaveTemporaryName(name))
        return true;
    const std::size_t folderLength = static_cast<std::size_t>(name - path);
    if (!IsShortSaveTemporaryName(folderLength, name))
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && IsSaveTemporary(std::string(path, folderLength), name, attributes);
}

int RemoveStaleSaveTemporaries(const std::string& folder)
{
    const std::string prefix = mbcs::WithSeparator(folder);
    // The pattern only narrows the search; each name found is checked to the letter. A
    // folder where saves take short names is searched whole.
    const std::string pattern = ShortNameDigits(prefix.size()) > 0
                                    ? prefix + "*"
                                    : prefix + "*" + kOwnerMark + "*" + kTemporaryExtension;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // A save in progress holds its temporary without delete sharing: the delete fails.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            && IsSaveTemporary(folder, found.cFileName, found.dwFileAttributes)
            && DeleteFileA((prefix + found.cFileName).c_str()))
            ++removed;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return removed;
}

} // namespace imaging
