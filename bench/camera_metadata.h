// A camera photo's metadata as it lies before the picture data of a JPEG: EXIF with a maker
// note of 60 KB, a printer's ICC profile of 150 KB in 3 pieces and XMP whose extension holds
// 120 KB, 330 KB in all: more than a first read of a file's headers takes in.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

inline void PutBig(Bytes& bytes, std::size_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutLittle(Bytes& bytes, std::size_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutText(Bytes& bytes, const std::string& text, bool withTerminator)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (withTerminator)
        bytes.push_back(0);
}

// 0xFF, the marker, the length, then the bytes.
inline void PutSegment(Bytes& file, std::uint8_t marker, const Bytes& bytes)
{
    file.push_back(0xFF);
    file.push_back(marker);
    PutBig(file, bytes.size() + 2, 2);
    file.insert(file.end(), bytes.begin(), bytes.end());
}

inline Bytes CameraMetadata()
{
    Bytes segments;
    // EXIF: a first directory of Orientation 1 and the EXIF directory's offset, which holds
    // the maker note.
    constexpr std::size_t kMakerNoteBytes = 60000;
    Bytes exif;
    PutText(exif, "Exif", true);
    exif.push_back(0);
    PutText(exif, "II", false);
    PutLittle(exif, 42, 2);
    PutLittle(exif, 8, 4);
    const std::size_t exifDirectoryAt = 8 + 2 + 2 * 12 + 4;
    const auto putEntry = [&exif](std::size_t tag, std::size_t type, std::size_t count, std::size_t value) {
        PutLittle(exif, tag, 2);
        PutLittle(exif, type, 2);
        PutLittle(exif, count, 4);
        PutLittle(exif, value, 4);
    };
    PutLittle(exif, 2, 2);
    putEntry(274, 3, 1, 1);
    putEntry(34665, 4, 1, exifDirectoryAt);
    PutLittle(exif, 0, 4);
    PutLittle(exif, 1, 2);
    putEntry(37500, 7, kMakerNoteBytes, exifDirectoryAt + 2 + 12 + 4);
    PutLittle(exif, 0, 4);
    exif.resize(exif.size() + kMakerNoteBytes, 0x4D);
    PutSegment(segments, 0xE1, exif);

    // The profile's size and signature where a reader looks, in 3 pieces.
    constexpr std::size_t kProfileBytes = 150000, kPieces = 3;
    Bytes profile(kProfileBytes, 0x11);
    for (int i = 0; i < 4; ++i)
        profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kProfileBytes >> (8 * (3 - i)));
    profile[36] = 'a', profile[37] = 'c', profile[38] = 's', profile[39] = 'p';
    for (std::size_t piece = 0; piece < kPieces; ++piece) {
        Bytes bytes;
        PutText(bytes, "ICC_PROFILE", true);
        bytes.push_back(static_cast<std::uint8_t>(piece + 1));
        bytes.push_back(static_cast<std::uint8_t>(kPieces));
        const std::size_t from = piece * kProfileBytes / kPieces;
        bytes.insert(bytes.end(), profile.begin() + static_cast<std::ptrdiff_t>(from),
                     profile.begin() + static_cast<std::ptrdiff_t>((piece + 1) * kProfileBytes / kPieces));
        PutSegment(segments, 0xE2, bytes);
    }

    // XMP: the main packet names its extension, 120 KB in pieces of 60,000 bytes.
    const std::string digest = "0123456789ABCDEF0123456789ABCDEF";
    const std::string rdf = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    Bytes main;
    PutText(main, "http://ns.adobe.com/xap/1.0/", true);
    PutText(main, rdf + "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='"
                      + digest + "'/></rdf:RDF></x:xmpmeta>", false);
    PutSegment(segments, 0xE1, main);
    std::string extension = rdf + "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                                  "<photoshop:History>";
    extension.append(120000 - extension.size() - 64, 'h');
    extension += "</photoshop:History></rdf:Description></rdf:RDF></x:xmpmeta>";
    for (std::size_t at = 0; at < extension.size(); at += 60000) {
        Bytes bytes;
        PutText(bytes, "http://ns.adobe.com/xmp/extension/", true);
        PutText(bytes, digest, false);
        PutBig(bytes, extension.size(), 4);
        PutBig(bytes, at, 4);
        PutText(bytes, extension.substr(at, 60000), false);
        PutSegment(segments, 0xE1, bytes);
    }
    return segments;
}

// Copies the JPEG at `from` to `to` with the camera's metadata after its start marker.
inline bool CopyWithCameraMetadata(const std::string& from, const std::string& to)
{
    HANDLE in = CreateFileA(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(in, &size);
    Bytes file(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    const bool isRead = ReadFile(in, file.data(), static_cast<DWORD>(file.size()), &read, nullptr) && read == file.size();
    CloseHandle(in);
    if (!isRead || file.size() < 2)
        return false;
    const Bytes metadata = CameraMetadata();
    file.insert(file.begin() + 2, metadata.begin(), metadata.end());
    HANDLE out = CreateFileA(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool isWritten = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) && written == file.size();
    CloseHandle(out);
    return isWritten;
}

} // namespace bench
