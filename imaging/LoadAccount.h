// What a reader tells of the picture it read, and the one rule that gives every load its
// verdict from that account: loaded silently, with the load warning, or refused. No reader
// decides it: each counts the rows of the picture shown that came from the file's data,
// says whether the data ended where its format says it ends, passes on what the codec
// library reported and says whether what follows the picture is whole; JudgeLoad decides.
// Each also tells, as it decodes, whether a pixel of the picture is not fully opaque.
#pragma once

#include "imaging/CodecReports.h"
#include "imaging/ImagingApi.h"

#include <cstdint>

namespace imaging {

// What a reader answers, besides the library's own codes, when the file's data gives no
// more of the picture's rows: it stops there, its account saying how far the rows came.
// Never answered by a call of the library's interface.
constexpr int kRowsEnded = 2;

struct LoadAccount {
    // Rows of the picture shown, and how many of them, from the first the file codes on, were
    // decoded from the file's data. Rows the format itself says are background (a run-length
    // BMP's end-of-bitmap code or skip) count as from the data.
    std::int64_t rowsShown = 0;
    std::int64_t rowsFromData = 0;
    // The data ended where the format says it ends: a run-length BMP's end-of-bitmap code, a
    // PCX's palette or its end, a JPEG's end marker, a TIFF's last strip.
    bool endsWhereFormatSays = true;
    // The most the codec library reported of the picture's data (CodecReports.h).
    CodecReport libraryReport = kReportNothing;
    // What follows the picture is whole: later frames or pages, later chunks, the end marker.
    bool isRestWhole = true;
    // kTransparencyNone unless a pixel of the picture shown is not fully opaque: one of the
    // transparent colour (kTransparentColour) or one whose alpha is below its maximum
    // (kTransparencyAlpha). What the headers only declare counts for nothing here; nor has
    // it any part in the verdict.
    int transparency = kTransparencyNone;

    // The rows a reader is to decode.
    void Shows(std::int64_t rows) { rowsShown = rows; }
    // Adds what the library reported to what it reported before.
    void Heard(CodecReport report)
    {
        if (report > libraryReport)
            libraryReport = report;
    }
    // Every row shown came from the data.
    void AllRowsRead() { rowsFromData = rowsShown; }
    // The data gave the rows before `rows` and no more: the reader answers this and stops.
    [[nodiscard]] int RowsEndAt(std::int64_t rows)
    {
        rowsFromData = rows < rowsShown ? rows : rowsShown - 1;
        return kRowsEnded;
    }
};

enum class LoadVerdict { kSilent, kWarned, kRefused };

// Refused when a row shown did not come from the file's data, or the library says rows were
// missing or made up; with the load warning when every row came from the data but the
// library reported damage it mended, the data did not end where the format says, or what
// follows the picture is missing or damaged; else silent.
LoadVerdict JudgeLoad(const LoadAccount& account);

} // namespace imaging
