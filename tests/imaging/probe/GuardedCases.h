// The table of the pixel kernels' bounds: every row loop and whole-buffer kernel given its
// rows in blocks whose ends lie against memory it may not touch, over sizes, factors,
// methods and channels generated here. Plain C++ over the kernels: the guard probe runs it
// under Wine with inaccessible pages beside each block, and the native build with
// AddressSanitizer's red zones (tools/asan-kernels).
#pragma once

#include "imaging/KernelPath.h"
#include "imaging/PixelKernels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace guarded {

// Which end of a block lies against the forbidden memory.
enum class Placement { End, Start };

// Hands out the blocks of one case; all of them go when the case ends.
class Blocks {
public:
    virtual ~Blocks() = default;
    // `bytes` (>= 1) that the kernel may read and write, named for the fault report.
    virtual std::uint8_t* Take(std::size_t bytes, Placement placement, const char* name) = 0;
    virtual void ReleaseAll() = 0;
};

enum class CaseKind {
    Rows,        // the path's horizontal, vertical and pair row loops over one axis
    SharpenRow,  // the path's sharpening row loop
    Resample,    // Resample over whole buffers
    Sharpen,     // Sharpen over whole buffers
};

struct Case {
    CaseKind kind = CaseKind::Rows;
    int width = 1;  // source (for Rows: the axis's source length)
    int height = 1;
    int targetWidth = 1;
    int targetHeight = 1;
    imaging::ResampleMethod method = imaging::ResampleMethod::Nearest;
    int channels = 1;
    int amount = 0;  // sharpening
    Placement placement = Placement::End;
};

// The whole table, the same on every run.
std::vector<Case> KernelCases();

std::string Describe(const Case& c);

// Runs one case on `path` (already forced): false when a kernel refused its buffers.
bool RunCase(const Case& c, imaging::KernelPath path, Blocks& blocks);

} // namespace guarded
