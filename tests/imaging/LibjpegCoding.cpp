// libjpeg's own coding and decoding of the test pictures.
#include "LibjpegCoding.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>

#include <jerror.h>
}

namespace imaging_test {
namespace {

// libjpeg's failures, and a decoding's warnings, end the call here: a longjmp back to
// CodedJpeg or DecodeRowsByLibjpeg.
struct FixtureFailure {
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
    LibjpegWarning* warning = nullptr;  // where the decoding's warning goes, if anywhere
};

void FixtureExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<FixtureFailure*>(info->err)->returnPoint, 1);
}

// Warnings fail a decoding, as djpeg -strict has it.
void FixtureMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    LibjpegWarning* warning = reinterpret_cast<FixtureFailure*>(info->err)->warning;
    if (warning != nullptr)
        *warning = {info->err->msg_code, info->err->msg_code == JWRN_EXTRANEOUS_DATA ? info->err->msg_parm.i[0] : 0};
    FixtureExit(info);
}

// The scans of every coefficient alone: the DC, then each AC coefficient at a quarter, then
// refined to a half and to the whole.
std::vector<jpeg_scan_info> EveryCoefficientInThreeSteps()
{
    std::vector<jpeg_scan_info> scans = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}};
    for (int step = 0; step < 3; ++step) {
        for (int k = 1; k < 64; ++k)
            scans.push_back({1, {0, 0, 0, 0}, k, k, step == 0 ? 0 : 3 - step, 2 - step});
    }
    return scans;
}

// A scan for each component, each coding all its coefficients: the non-interleaved
// sequential coding.
std::vector<jpeg_scan_info> ScanPerComponent(int components)
{
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c)
        scans.push_back({1, {c, 0, 0, 0}, 0, 63, 0, 0});
    return scans;
}

// The DC of all components in one scan, then each component's AC coefficients in three bands.
std::vector<jpeg_scan_info> SpectralBands(int components)
{
    std::vector<jpeg_scan_info> scans = {{components, {0, 1, 2, 0}, 0, 0, 0, 0}};
    for (int c = 0; c < components; ++c) {
        scans.push_back({1, {c, 0, 0, 0}, 1, 5, 0, 0});
        scans.push_back({1, {c, 0, 0, 0}, 6, 20, 0, 0});
        scans.push_back({1, {c, 0, 0, 0}, 21, 63, 0, 0});
    }
    return scans;
}

// Successive approximation over single coefficients: the DC of all components and each AC
// coefficient of each component at half precision, then the DC and every component's AC
// coefficients refined by their last bit.
std::vector<jpeg_scan_info> EveryCoefficientRefined(int components)
{
    std::vector<jpeg_scan_info> scans = {{components, {0, 1, 2, 0}, 0, 0, 0, 1}};
    for (int c = 0; c < components; ++c) {
        for (int k = 1; k < 64; ++k)
            scans.push_back({1, {c, 0, 0, 0}, k, k, 0, 1});
    }
    scans.push_back({components, {0, 1, 2, 0}, 0, 0, 1, 0});
    for (int c = 0; c < components; ++c)
        scans.push_back({1, {c, 0, 0, 0}, 1, 63, 1, 0});
    return scans;
}

// Each coefficient alone at every bit libjpeg's encoder takes: the first scan at its 11th
// bit, then one refinement a bit; the DC first, as the standard asks.
std::vector<jpeg_scan_info> EveryCoefficientAtEveryBit()
{
    constexpr int kEncoderTopBit = 10;  // the point transforms libjpeg's encoder takes for 8-bit samples
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < DCTSIZE2; ++k)
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, kEncoderTopBit});
    for (int bit = kEncoderTopBit; bit > 0; --bit) {
        for (int k = 0; k < DCTSIZE2; ++k)
            scans.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
    }
    return scans;
}

// A file source that gives libjpeg the file a piece at a time, and a warning and an end of
// image past its end, as djpeg's does.
struct PieceSource {
    jpeg_source_mgr manager;
    const std::vector<std::uint8_t>* file;
    std::size_t pieceBytes;
    std::size_t next;
};

void StartPieceSource(j_decompress_ptr) {}

boolean FillPieceSource(j_decompress_ptr info)
{
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<PieceSource*>(info->src);
    const std::size_t step = std::min(source->pieceBytes, source->file->size() - source->next);
    if (step == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEnd;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source->manager.next_input_byte = source->file->data() + source->next;
    source->manager.bytes_in_buffer = step;
    source->next += step;
    return TRUE;
}

void SkipPieceSource(j_decompress_ptr info, long count)
{
    while (count > 0) {
        if (info->src->bytes_in_buffer == 0)
            FillPieceSource(info);
        const auto step = std::min<std::size_t>(static_cast<std::size_t>(count), info->src->bytes_in_buffer);
        info->src->next_input_byte += step;
        info->src->bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

void EndPieceSource(j_decompress_ptr) {}

} // namespace

std::vector<std::uint8_t> CodedJpeg(int width, int height, const JpegCoding& coding,
                                    const std::function<std::array<int, 3>(int x, int y)>& colourAt)
{
    jpeg_compress_struct info{};
    FixtureFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = FixtureExit;
    unsigned char* coded = nullptr;
    unsigned long codedBytes = 0;
    const int components = coding.isGrey ? 1 : 3;
    std::vector<jpeg_scan_info> scans;
    if (coding.scans == JpegScans::ScanPerComponent)
        scans = ScanPerComponent(components);
    else if (coding.scans == JpegScans::SpectralBands)
        scans = SpectralBands(components);
    else if (coding.scans == JpegScans::EveryCoefficientRefined)
        scans = EveryCoefficientRefined(components);
    else if (coding.scans == JpegScans::EveryCoefficientInThreeSteps)
        scans = EveryCoefficientInThreeSteps();
    else if (coding.scans == JpegScans::EveryCoefficientAtEveryBit)
        scans = EveryCoefficientAtEveryBit();
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * (coding.isGrey ? 1 : 3));
    jpeg_create_compress(&info);
    if (setjmp(failure.returnPoint)) {
        jpeg_destroy_compress(&info);
        std::free(coded);
        return {};
    }
    jpeg_mem_dest(&info, &coded, &codedBytes);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = coding.isGrey ? 1 : 3;
    info.in_color_space = coding.isGrey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    if (!coding.isGrey) {
        info.comp_info[0].h_samp_factor = coding.sampling == JpegSampling::Full ? 1 : 2;
        info.comp_info[0].v_samp_factor = coding.sampling == JpegSampling::Halved ? 2 : 1;
    }
    info.arith_code = coding.isArithmetic ? TRUE : FALSE;
    info.restart_in_rows = coding.restartRows;
    if (coding.scans == JpegScans::Progressive) {
        jpeg_simple_progression(&info);
    } else if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> c = colourAt(x, y);
            for (int i = 0; i < info.input_components; ++i)
                row[static_cast<std::size_t>(x) * info.input_components + i] = static_cast<JSAMPLE>(c[i]);
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> file(coded, coded + codedBytes);
    jpeg_destroy_compress(&info);
    std::free(coded);
    return file;
}

bool DecodeRowsByLibjpeg(const std::vector<std::uint8_t>& file,
                         const std::function<void(int y, const std::uint8_t* row, int channels)>& visit,
                         std::size_t bytesAtATime, int* scansRead, LibjpegWarning* warning)
{
    jpeg_decompress_struct info{};
    FixtureFailure failure{};
    failure.warning = warning;
    PieceSource source{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = FixtureExit;
    failure.manager.emit_message = FixtureMessage;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row;
    if (setjmp(failure.returnPoint)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (bytesAtATime == 0) {
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    } else {
        source.manager.init_source = StartPieceSource;
        source.manager.fill_input_buffer = FillPieceSource;
        source.manager.skip_input_data = SkipPieceSource;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = EndPieceSource;
        source.file = &file;
        source.pieceBytes = bytesAtATime;
        info.src = &source.manager;
    }
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        visit(y, row.data(), info.output_components);
    }
    if (scansRead != nullptr)
        *scansRead = info.input_scan_number;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace imaging_test
