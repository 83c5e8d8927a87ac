// Whole-file reads and replace-on-success writes for the codecs. Files are read into
// memory once, so every decoder works on bytes whose length is known up front; a saved
// file is written as its encoder makes it, beside the target.
#pragma once

#include "imaging/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// Reads the whole file; kErrorFileOpen, kErrorFileRead, or kErrorImageTooLarge beyond kMaxFileBytes.
[[nodiscard]] int ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes);

// A new file written beside `path` and moved into its place by Commit, so an existing file
// is either replaced whole or left intact; a new file never committed is deleted with this.
// Open, Write and Commit answer kSuccess or kErrorFileWrite.
class ReplacingFile final : public ByteSink {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    [[nodiscard]] int Open(const char* path);
    [[nodiscard]] int Write(const std::uint8_t* data, std::size_t size) override;
    // Flushes the new file to the disk and moves it over the target.
    [[nodiscard]] int Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    void* m_file = nullptr;  // the new file's handle, null when none is open
};

} // namespace imaging
