// Splitting a path into its parts, each copy bounded by its field.
#include "iPathParts.h"

#include "framework/MbcsText.h"

#include <cstring>

namespace {

// Copies text[begin, end) into field, cut to the field's room before its terminating zero at
// a character's end.
template <size_t N>
void CopyPart(char (&field)[N], const char* text, int begin, int end)
{
    if (end <= begin)
        return;
    size_t length = mbcs::CutLength(text + begin, static_cast<size_t>(end - begin), N - 1);
    std::memcpy(field, text + begin, length);
    field[length] = '\0';
}

} // namespace

void iPathParts::Fill(const char* path)
{
    *this = iPathParts();
    if (!path)
        return;
    CopyPart(m_fullPath, path, 0, static_cast<int>(strnlen(path, kPathSize)));
    const char* full = m_fullPath;
    const int length = static_cast<int>(std::strlen(full));
    if (length == 0)
        return;

    // A colon before the last character marks a drive; the rest is scanned after it.
    const size_t colonAt = mbcs::Find(full, static_cast<size_t>(length), ':');
    const int colon = colonAt != mbcs::npos && static_cast<int>(colonAt) < length - 1 ? static_cast<int>(colonAt) : -1;
    const int scanStart = colon + 1;

    // The name follows the last separator; the last dot in it starts the extension.
    const char* scan = full + scanStart;
    const size_t scanLength = static_cast<size_t>(length - scanStart);
    const int nameStart = scanStart + static_cast<int>(mbcs::NameStart(scan, scanLength));
    const size_t dotAt = mbcs::ExtensionDot(scan, scanLength);
    const int dot = dotAt == mbcs::npos ? -1 : scanStart + static_cast<int>(dotAt);

    if (colon >= 0)
        CopyPart(m_drive, full, 0, colon);
    if (dot >= 0) {
        CopyPart(m_extension, full, dot + 1, length);
        CopyPart(m_name, full, nameStart, dot);
    } else {
        CopyPart(m_name, full, nameStart, length);
    }

    // Past the scan start the name always follows a separator.
    const int separator = nameStart - 1;
    const bool isRoot = nameStart > scanStart && separator == scanStart;
    if (nameStart > scanStart)
        CopyPart(m_directory, full, scanStart, isRoot ? scanStart + 1 : separator);
    if (nameStart > 0) {
        // The root keeps its separator (C:\), any other folder loses it; a drive-relative
        // name (C:prog.exe) has no separator to lose.
        const bool dropSeparator = nameStart > scanStart && !isRoot;
        CopyPart(m_folder, full, 0, dropSeparator ? separator : nameStart);
    }
}
