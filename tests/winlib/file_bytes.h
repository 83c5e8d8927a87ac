// A file's bytes read whole and written whole, for tests that compare what a save left on
// disk. Header only: the end-to-end programs use it too.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_files {

// The file's bytes; none when it cannot be read.
inline std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's content with the bytes.
inline void WriteFileBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace test_files
