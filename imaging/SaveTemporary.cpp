// Names of save temporaries, and the sweep that clears the ones no save holds any more.
#include "imaging/SaveTemporary.h"

#include <windows.h>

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

bool IsLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The folder with its separator, so that a root ("C:\") needs none added.
std::string WithSeparator(const std::string& folder)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        return folder + '\\';
    return folder;
}

} // namespace

std::string SaveTemporaryPath(const std::string& target, unsigned unique)
{
    const std::size_t slash = target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t used = folder.size() + kSuffixLength;
    if (name.empty() || used + 1 > MAX_PATH - 1)
        return std::string();
    const std::size_t room = MAX_PATH - 1 - used;
    char suffix[kSuffixLength + 1];
    std::snprintf(suffix, sizeof suffix, "%s%08x%s", kOwnerMark, unique, kTemporaryExtension);
    return folder + name.substr(0, room) + suffix;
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

int RemoveStaleSaveTemporaries(const std::string& folder)
{
    const std::string prefix = WithSeparator(folder);
    WIN32_FIND_DATAA found;
    // The pattern only narrows the search; each name found is checked to the letter.
    const HANDLE search = FindFirstFileA((prefix + "*" + kOwnerMark + "*" + kTemporaryExtension).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // A save in progress holds its temporary without delete sharing: the delete fails.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSaveTemporaryName(found.cFileName)
            && DeleteFileA((prefix + found.cFileName).c_str()))
            ++removed;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return removed;
}

} // namespace imaging
