// Loads files in picture probes, a batch of them to a process, so that a load that ends its
// process fails its own file and not the test run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imaging_test {

// What the picture probe answered for one file.
struct ProbedLoad {
    bool hasEnded = false;  // the probe's process ended while loading it
    int result = 0;
    int warning = 0;
    int width = 0, height = 0, bitsPerPixel = 0;
    std::uint64_t digest = 0;  // probe::PixelDigest of the loaded pixels; 0 when refused
    int infoResult = 0;        // what L_FileInfo answered before the load, and the size and pages it gave
    int infoWidth = 0, infoHeight = 0, pageCount = 0;
    // Loaded as opened: FileInfo::transparency as the load told it (-1 when it failed) and
    // as L_FileInfo told it.
    int loadedTransparency = -1, declaredTransparency = -1;
};

// How the probe loads each file: as the preview loads it, or as the program opens it, with
// its information.
enum class LoadedAs { kPreview, kOpened };

// One answer a path, in order. After a load that ended its process, the files after it go
// to a new one.
std::vector<ProbedLoad> LoadInPictureProbes(const std::vector<std::string>& paths, LoadedAs how = LoadedAs::kPreview);

} // namespace imaging_test
