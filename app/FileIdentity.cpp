// A file's identity read from the system, and two identities compared.
#include "FileIdentity.h"

namespace {

std::wstring WideName(const std::string& name)
{
    // Asked first for the length, which with -1 counts the closing null; zero or less means the
    // name could not be converted.
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (characters <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(characters), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0], characters);
    // Drops that null: "a.jpg" gives 6 characters, resized to 5.
    wide.resize(static_cast<std::size_t>(characters - 1));
    return wide;
}

bool IsNumbered(const FileIdentity& identity)
{
    // Both index parts zero means the volume gave no number, and IsOneFile falls back to the
    // names.
    return identity.indexHigh != 0 || identity.indexLow != 0;
}

} // namespace

std::string FullLongName(const char* path)
{
    char full[MAX_PATH] = {};
    const DWORD fullLength = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more is the size a longer buffer would need, so the path is too
    // long.
    if (fullLength == 0 || fullLength >= MAX_PATH)
        return std::string();
    char longName[MAX_PATH] = {};
    const DWORD longLength = ::GetLongPathNameA(full, longName, MAX_PATH);
    if (longLength == 0 || longLength >= MAX_PATH)
        return std::string();
    return longName;
}

bool ReadFileIdentity(const char* path, FileIdentity& identity)
{
    // Opened for attributes only and sharing everything, so a file another program holds still
    // answers; backup semantics lets a folder open.
    HANDLE file = ::CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION details = {};
    const bool isKnown = ::GetFileInformationByHandle(file, &details) != FALSE;
    ::CloseHandle(file);
    if (!isKnown)
        return false;
    identity.volumeSerial = details.dwVolumeSerialNumber;
    identity.indexHigh = details.nFileIndexHigh;
    identity.indexLow = details.nFileIndexLow;
    // Numbered files skip resolving the name, since they compare by number alone.
    identity.fullName = IsNumbered(identity) ? std::string() : FullLongName(path);
    return true;
}

bool IsOneFile(const FileIdentity& one, const FileIdentity& other)
{
    if (one.volumeSerial != other.volumeSerial)
        return false;
    if (IsNumbered(one) && IsNumbered(other))
        return one.indexHigh == other.indexHigh && one.indexLow == other.indexLow;
    // No number to go by: a name that cannot be resolved matches none.
    if (one.fullName.empty() || other.fullName.empty())
        return false;
    const std::wstring oneName = WideName(one.fullName);
    const std::wstring otherName = WideName(other.fullName);
    // An empty converted name matches nothing, and the ordinal compare ignores letter case.
    return !oneName.empty() && ::CompareStringOrdinal(oneName.c_str(), static_cast<int>(oneName.size()), otherName.c_str(),
                                  static_cast<int>(otherName.size()), TRUE) == CSTR_EQUAL;
}

bool IsSameFile(const char* one, const char* other)
{
    FileIdentity oneFile, otherFile;
    // A path that cannot be opened makes the answer false.
    return ReadFileIdentity(one, oneFile) && ReadFileIdentity(other, otherFile) && IsOneFile(oneFile, otherFile);
}
