// Reads and replace-on-success writes for the codecs. Files are read into memory once for
// loading, so every decoder works on bytes whose length is known up front; their
// information reads only the parts it needs. A saved file is written as its encoder
// makes it, beside the target.
#pragma once

#include "imaging/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging {

// The call every read of an image file goes through (ReadFile unless replaced), so that a
// test can count what is read. Answers the call it replaces; null puts ReadFile back.
using FileReadCall = BOOL(WINAPI*)(HANDLE file, void* buffer, DWORD count, DWORD* read, OVERLAPPED* overlapped);
FileReadCall SetFileReadCall(FileReadCall call);

// The call every write of a new file goes through (WriteFile unless replaced), so that a
// test can make a disk run out of room. Answers the call it replaces; null puts WriteFile back.
using FileWriteCall = BOOL(WINAPI*)(HANDLE file, const void* buffer, DWORD count, DWORD* written,
                                    OVERLAPPED* overlapped);
FileWriteCall SetFileWriteCall(FileWriteCall call);

// A file read where asked, for what needs only some of its bytes.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // kErrorFileOpen, kErrorFileRead, or kErrorImageTooLarge beyond kMaxFileBytes.
    [[nodiscard]] int Open(const char* path);
    std::uint64_t Size() const { return m_size; }
    // Up to `count` bytes at `offset` (fewer at the file's end); false when the read failed.
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count, std::size_t& read);
    // The first `count` bytes, all of a shorter file; kErrorFileRead or kErrorNoMemory.
    [[nodiscard]] int ReadHead(std::size_t count, std::vector<std::uint8_t>& bytes);
    // Appends up to `count` of the bytes that follow those `bytes` holds (fewer at the file's
    // end, none once it has ended); kErrorFileRead or kErrorNoMemory.
    [[nodiscard]] int ReadOn(std::vector<std::uint8_t>& bytes, std::size_t count);

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::uint64_t m_size = 0;
};

// A new file written beside `path` under a save temporary's name (SaveTemporary.h) and
// moved into its place by Commit, so an existing file is either replaced whole or left
// intact; a new file never committed is deleted with this, or by the system when the
// process ends before, until Keep. Open first clears the temporaries earlier saves left in
// the folder. Open, Write, Rewrite, Finish, Keep and Commit answer kSuccess or
// kErrorFileWrite; after a failure the new file is gone.
class ReplacingFile final : public ByteSink {
public:
    // Whether Commit replaces a file of the target's name (a save), or fails when there is
    // one (a copy that never writes over anything).
    enum class Existing { kReplace, kKeep };

    explicit ReplacingFile(Existing existing = Existing::kReplace) : m_existing(existing) {}
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    [[nodiscard]] int Open(const char* path);
    [[nodiscard]] int Write(const std::uint8_t* data, std::size_t size) override;
    [[nodiscard]] int Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override;
    // The last-write time and attributes the file takes once in its place (a copy keeps
    // its original's); without them it is a plain file written now.
    void KeepDetails(const FILETIME& lastWrite, DWORD attributes);
    // Flushes the new file to the disk and shows it (no longer hidden, with the kept last-write
    // time): complete, but still deleted with this or the process.
    [[nodiscard]] int Finish();
    // Finishes the new file, then keeps it whatever happens to the process: between this and
    // Commit an end leaves it under its temporary's name, which the next sweep clears.
    [[nodiscard]] int Keep();
    // Keeps the new file and moves it over the target.
    [[nodiscard]] int Commit();

private:
    void Discard();

    Existing m_existing;
    std::string m_target;
    std::string m_temporary;
    void* m_file = nullptr;  // the new file's handle, null when none is open
    bool m_isFinished = false;
    bool m_isKept = false;
    bool m_keepsDetails = false;
    FILETIME m_lastWrite = {};
    DWORD m_attributes = 0;
};

} // namespace imaging
