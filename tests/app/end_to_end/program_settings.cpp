// Writes the program's common options the way its settings store keeps them.
#include "program_settings.h"

namespace end_to_end {
namespace {

// Creates the key under HKEY_CURRENT_USER when it is missing, with write access only. The key is
// closed whether or not the write succeeded.
bool WriteOption(const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    const std::string path = std::string(kProgramKey) + "\\Option\\Common";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool isWritten = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return isWritten;
}

} // namespace

bool WriteFlag(const char* name, DWORD value)
{
    return WriteOption(name, REG_DWORD, &value, sizeof value);
}

bool WriteText(const char* name, const std::string& text)
{
    // The size counts the terminator, as REG_SZ data includes it.
    return WriteOption(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool WriteChoice(const char* name, LONG value)
{
    // The four bytes of the LONG go in memory order, low byte first on x86.
    return WriteOption(name, REG_BINARY, &value, sizeof value);
}

} // namespace end_to_end
