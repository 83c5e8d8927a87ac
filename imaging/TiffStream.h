// A TIFF opened by libtiff over bytes in memory, a file, or a sink it writes to, with
// libtiff's errors and warnings caught for this one file: nothing is printed, and what they
// say of the picture's data is kept (CodecReports.h); any error about the rows, or a word
// that rows are lost, marks the file as failed (an error about a tag libtiff dropped from a
// directory it reads is about metadata, unless the rows need that field).
#pragma once

#include "imaging/CodecReports.h"
#include "imaging/Codecs.h"
#include "imaging/HeaderReads.h"
#include "imaging/MetadataPace.h"
#include "imaging/TiffValuesUnread.h"

#include <tiffio.h>

namespace imaging {

class SinkBuffer;

class TiffStream {
public:
    // Reads `file`, which must outlive this object.
    explicit TiffStream(const FileBytes& file);
    // Reads `file` where libtiff asks, which must outlive this object, but for the ranges
    // `unread`, whose bytes libtiff is given as zeros.
    TiffStream(HeaderReads& file, std::vector<TiffByteRange> unread);
    // Writes to `*output`, which must outlive this object, as libtiff makes the file, at the
    // pace, which must outlive it too: a write it cancels fails.
    TiffStream(SinkBuffer* output, MetadataPace& pace);
    ~TiffStream();
    TiffStream(const TiffStream&) = delete;
    TiffStream& operator=(const TiffStream&) = delete;

    // Null when the header or the first directory could not be read (see HasFailed).
    TIFF* Get() const { return m_tiff; }
    // Writes what is pending and closes; false when anything failed.
    [[nodiscard]] bool Close();
    bool HasFailed() const { return m_hasFailed; }
    bool IsOutOfMemory() const { return m_isOutOfMemory; }
    // The most libtiff (and libjpeg inside it) said of the data read so far.
    CodecReport Report() const { return m_report; }
    // Reads the next directory in the chain: false when it cannot be read, or drops a field
    // its rows need. What it says is not added to Report, which is the first page's.
    [[nodiscard]] bool ReadNextDirectory();
    // Reads a directory a first directory links, with `read` (TIFFReadEXIFDirectory or
    // TIFFReadGPSDirectory): false when it cannot be read. What it says is about metadata and
    // is not added to Report.
    [[nodiscard]] bool ReadLinkedDirectory(int (*read)(TIFF*, toff_t), toff_t at);

private:
    void Open(const char* mode);
    void Heard(CodecReport report);
    static int OnError(TIFF*, void* stream, const char* module, const char* format, va_list arguments);
    static int OnWarning(TIFF*, void* stream, const char* module, const char* format, va_list arguments);
    static tmsize_t Read(thandle_t stream, void* buffer, tmsize_t size);
    static tmsize_t Write(thandle_t stream, void* buffer, tmsize_t size);
    static toff_t Seek(thandle_t stream, toff_t offset, int whence);
    static int CloseStream(thandle_t stream);
    static toff_t Size(thandle_t stream);
    static int Map(thandle_t stream, void** base, toff_t* size);
    static void Unmap(thandle_t stream, void* base, toff_t size);

    const FileBytes* m_input = nullptr;
    HeaderReads* m_reader = nullptr;
    std::vector<TiffByteRange> m_unread;
    std::uint64_t m_unreadEnd = ~std::uint64_t{0};  // where the last read given as zeros ended
    SinkBuffer* m_output = nullptr;
    MetadataPace* m_pace = nullptr;
    std::uint64_t m_position = 0;
    TIFF* m_tiff = nullptr;
    bool m_isReadingDirectory = false;  // libtiff is reading a directory
    bool m_hasFailed = false;
    CodecReport m_report = kReportNothing;
    bool m_isOutOfMemory = false;
};

} // namespace imaging
