// libjpeg's own coding and decoding of the test pictures.
#include "LibjpegCoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

namespace imaging_test {
namespace {

// libjpeg's failures and warnings end the decoding here: a longjmp back to DecodeRowsByLibjpeg.
struct FixtureFailure {
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
};

void FixtureExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<FixtureFailure*>(info->err)->returnPoint, 1);
}

void FixtureMessage(j_common_ptr info, int level)
{
    if (level < 0)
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

} // namespace

std::vector<std::uint8_t> CodedJpeg(int width, int height, const JpegCoding& coding,
                                    const std::function<std::array<int, 3>(int x, int y)>& colourAt)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* coded = nullptr;
    unsigned long codedBytes = 0;
    jpeg_mem_dest(&info, &coded, &codedBytes);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = coding.isGrey ? 1 : 3;
    info.in_color_space = coding.isGrey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    info.arith_code = coding.isArithmetic ? TRUE : FALSE;
    info.restart_in_rows = coding.restartRows;
    const std::vector<jpeg_scan_info> everyCoefficient = EveryCoefficientInThreeSteps();
    if (coding.scans == JpegScans::Progressive) {
        jpeg_simple_progression(&info);
    } else if (coding.scans == JpegScans::EveryCoefficientInThreeSteps) {
        info.scan_info = everyCoefficient.data();
        info.num_scans = static_cast<int>(everyCoefficient.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * info.input_components);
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

bool DecodeRowsByLibjpeg(const std::vector<std::uint8_t>& file, const std::function<void(int y, const std::uint8_t* row, int channels)>& visit)
{
    jpeg_decompress_struct info{};
    FixtureFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = FixtureExit;
    failure.manager.emit_message = FixtureMessage;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row;
    if (setjmp(failure.returnPoint)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        visit(y, row.data(), info.output_components);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace imaging_test
