// What L_FileInfo reads of a file: the first piece it read to know the format, and past it
// only the parts a format's walk over its headers asks for, so that what it reads is bounded
// by what the details need, not by the size of the file or of its metadata.
#pragma once

#include "imaging/Codecs.h"
#include "imaging/FileIo.h"

#include <cstddef>
#include <cstdint>

namespace imaging {

class HeaderReads {
public:
    // Both must outlive this object; `head` is the file's first bytes.
    HeaderReads(FileReader& file, const FileBytes& head) : m_file(file), m_head(head) {}

    std::uint64_t Size() const { return m_file.Size(); }
    const FileBytes& Head() const { return m_head; }
    // Up to `count` bytes at `offset` (fewer at the file's end); false when the read failed.
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& read);
    // Appends up to `count` bytes at `offset` to `bytes`, as ReadAt; kErrorFileRead or kErrorNoMemory.
    [[nodiscard]] int Append(std::uint64_t offset, std::size_t count, FileBytes& bytes);

private:
    FileReader& m_file;
    const FileBytes& m_head;
};

} // namespace imaging
