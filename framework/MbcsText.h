// Text stepped by the characters of the ANSI code page, as the framework's strings are where
// it is a multibyte one (932, 936, 949, 950): there the second byte of many characters
// (表 ソ 十 能 予 ...) is the byte of "\" (0x5C) or "|" (0x7C), so a search that steps by
// bytes finds a separator inside a character. Every search of a name or path for a
// separator, a dot or its end, and every split of a path (folder, name, extension, title),
// goes through here. Under a single-byte code page every byte is a character and each answer
// is the byte-wise one.
//
// Header only, calling nothing but kernel32 (IsDBCSLeadByte): the imaging library, which
// links no framework, splits its file names with it too. Indexes are byte offsets; an index
// given as a place to start from is a character's start. The characters searched for are
// single-byte ones.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace mbcs {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Whether the byte begins a character of two bytes in the ANSI code page.
inline bool IsLeadByte(char c)
{
    return ::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

// The bytes of the character at text[at] of a text of length bytes: 2 for a lead byte with a
// second byte after it, else 1; 0 at the end. (A lead byte that ends the text is a character
// of its own, as CharNextA steps.)
inline std::size_t CharBytes(const char* text, std::size_t at, std::size_t length)
{
    if (at >= length)
        return 0;
    return IsLeadByte(text[at]) && at + 1 < length && text[at + 1] != '\0' ? 2 : 1;
}

// The start of the character that holds byte `at` (stepping from the start, the only way to
// know); `at` itself at or past the end.
inline std::size_t CharStart(const char* text, std::size_t length, std::size_t at)
{
    if (at >= length)
        return at;
    std::size_t start = 0;
    for (std::size_t next = 0; next <= at; next += CharBytes(text, next, length))
        start = next;
    return start;
}

// The longest start of the text, at most `room` bytes, that ends at a character's end: a cut
// there splits no character.
inline std::size_t CutLength(const char* text, std::size_t length, std::size_t room)
{
    if (room >= length)
        return length;
    std::size_t cut = 0;
    for (std::size_t step; (step = CharBytes(text, cut, length)) != 0 && cut + step <= room;)
        cut += step;
    return cut;
}

// The first character at or after `from` that is one of `set`'s; npos when none is.
inline std::size_t FindOneOf(const char* text, std::size_t length, const char* set, std::size_t from = 0)
{
    for (std::size_t at = from; at < length; at += CharBytes(text, at, length))
        if (text[at] != '\0' && std::strchr(set, text[at]) && CharBytes(text, at, length) == 1)
            return at;
    return npos;
}

// The last character before `end` that is one of `set`'s; npos when none is.
inline std::size_t FindLastOf(const char* text, std::size_t length, const char* set, std::size_t end = npos)
{
    if (end > length)
        end = length;
    std::size_t found = npos;
    for (std::size_t at = 0; at < end; at += CharBytes(text, at, length))
        if (text[at] != '\0' && std::strchr(set, text[at]) && CharBytes(text, at, length) == 1)
            found = at;
    return found;
}

inline std::size_t Find(const char* text, std::size_t length, char c, std::size_t from = 0)
{
    const char set[] = {c, '\0'};
    return c == '\0' ? npos : FindOneOf(text, length, set, from);
}

inline std::size_t FindLast(const char* text, std::size_t length, char c, std::size_t end = npos)
{
    const char set[] = {c, '\0'};
    return c == '\0' ? npos : FindLastOf(text, length, set, end);
}

// The first place at or after `from` where `sub` begins at a character's start; npos when none.
inline std::size_t FindText(const char* text, std::size_t length, const char* sub, std::size_t subLength,
                            std::size_t from = 0)
{
    if (subLength > length)
        return npos;
    for (std::size_t at = from; at + subLength <= length; at += CharBytes(text, at, length))
        if (std::memcmp(text + at, sub, subLength) == 0)
            return at;
    return npos;
}

// The start of the text's last character; npos for an empty text.
inline std::size_t LastCharStart(const char* text, std::size_t length)
{
    return length == 0 ? npos : CharStart(text, length, length - 1);
}

// Whether the last character is one of `set`'s.
inline bool EndsInOneOf(const char* text, std::size_t length, const char* set)
{
    const std::size_t last = LastCharStart(text, length);
    return last != npos && last + 1 == length && text[last] != '\0' && std::strchr(set, text[last]);
}

// The length without the characters of `set` that end the text.
inline std::size_t TrimmedLength(const char* text, std::size_t length, const char* set)
{
    std::size_t kept = 0;
    for (std::size_t at = 0, step; (step = CharBytes(text, at, length)) != 0; at += step)
        if (step != 1 || !std::strchr(set, text[at]) || text[at] == '\0')
            kept = at + step;
    return kept;
}

// Paths: the separators are "\" and "/".
constexpr char kSeparators[] = "\\/";

inline bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Where the path's last element (its name) begins: after its last separator, else 0.
inline std::size_t NameStart(const char* path, std::size_t length)
{
    const std::size_t separator = FindLastOf(path, length, kSeparators);
    return separator == npos ? 0 : separator + 1;
}

// The dot that begins the extension: the last dot of the name; npos where the name has none.
inline std::size_t ExtensionDot(const char* path, std::size_t length)
{
    const std::size_t nameStart = NameStart(path, length);
    const std::size_t dot = FindLast(path + nameStart, length - nameStart, '.');
    return dot == npos ? npos : nameStart + dot;
}

// Whether the path ends in a separator (names a folder, not a file in it).
inline bool EndsInSeparator(const char* path, std::size_t length)
{
    return EndsInOneOf(path, length, kSeparators);
}

// The same on strings.
inline std::size_t NameStart(const std::string& path)
{
    return NameStart(path.data(), path.size());
}

inline std::size_t ExtensionDot(const std::string& path)
{
    return ExtensionDot(path.data(), path.size());
}

inline bool EndsInSeparator(const std::string& path)
{
    return EndsInSeparator(path.data(), path.size());
}

// The path's folder with its separator ("C:\photos\" of "C:\photos\a.jpg"; empty for a name alone).
inline std::string FolderWithSeparator(const std::string& path)
{
    return path.substr(0, NameStart(path));
}

// The path's last element: "a.jpg" of "C:\photos\a.jpg".
inline std::string NameOf(const std::string& path)
{
    return path.substr(NameStart(path));
}

// The extension without its dot: "jpg" of "C:\photos\a.jpg"; empty where the name has no dot.
inline std::string ExtensionOf(const std::string& path)
{
    const std::size_t dot = ExtensionDot(path);
    return dot == npos ? std::string() : path.substr(dot + 1);
}

// The name without its dot and extension: "a" of "C:\photos\a.jpg".
inline std::string TitleOf(const std::string& path)
{
    const std::size_t start = NameStart(path);
    const std::size_t dot = ExtensionDot(path);
    return path.substr(start, dot == npos ? std::string::npos : dot - start);
}

// The path with a separator on its end, unless it is empty or ends in one.
inline std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || EndsInSeparator(folder) ? folder : folder + '\\';
}

} // namespace mbcs
