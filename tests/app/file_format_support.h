// What the save tests know of the five types the program writes: the format a file's first
// bytes say, as a program that reads the bytes finds it (not asked of the library), and the
// Save As box's types in the order it offers them with the extension each gives a name.
#pragma once

#include "winlib/file_bytes.h"

#include "imaging/ImagingApi.h"

#include <string>
#include <vector>

namespace file_format_test {

// The format its signature says; 0 for none.
inline int FormatOfBytes(const std::string& path)
{
    const std::vector<char> bytes = test_files::FileBytes(path);
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : -1; };
    if (at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF)
        return imaging::kFormatJpeg;
    if ((at(0) == 'I' && at(1) == 'I' && at(2) == 42 && at(3) == 0) ||
        (at(0) == 'M' && at(1) == 'M' && at(2) == 0 && at(3) == 42))
        return imaging::kFormatTif;
    if (at(0) == 'G' && at(1) == 'I' && at(2) == 'F' && at(3) == '8')
        return imaging::kFormatGif;
    if (at(0) == 'B' && at(1) == 'M')
        return imaging::kFormatBmp;
    // Manufacturer 10, a version of 0 to 5, run-length coding 1.
    if (at(0) == 0x0A && at(1) >= 0 && at(1) <= 5 && at(2) == 1)
        return imaging::kFormatPcx;
    return 0;
}

inline const char* FormatName(int format)
{
    switch (format) {
    case imaging::kFormatJpeg: return "JPEG";
    case imaging::kFormatTif: return "TIFF";
    case imaging::kFormatGif: return "GIF";
    case imaging::kFormatBmp: return "BMP";
    case imaging::kFormatPcx: return "PCX";
    default: return "none";
    }
}

// The Save As box's types in the order it offers them, with the extension a name that
// ends in none of theirs is given.
struct BoxType {
    int format;
    const char* extension;
};
inline constexpr BoxType kBoxTypes[] = {
    {imaging::kFormatJpeg, "jpg"}, {imaging::kFormatTif, "tif"}, {imaging::kFormatGif, "gif"},
    {imaging::kFormatBmp, "bmp"},  {imaging::kFormatPcx, "pcx"},
};

// Every extension of the five types, as users type them.
struct NamedType {
    const char* extension;
    int format;
};
inline constexpr NamedType kNamedTypes[] = {
    {"jpg", imaging::kFormatJpeg}, {"jpeg", imaging::kFormatJpeg}, {"jtf", imaging::kFormatJpeg},
    {"tif", imaging::kFormatTif},  {"tiff", imaging::kFormatTif},  {"gif", imaging::kFormatGif},
    {"bmp", imaging::kFormatBmp},  {"pcx", imaging::kFormatPcx},
};

} // namespace file_format_test
