// Coded JPEG streams changed as lying or cut-short files carry them: a frame header claiming
// another size, a stream cut inside its longest scan. Shared by the imaging tests and the
// refusal bench, so free of the test framework.
#pragma once

#include "ImageFileBytes.h"

namespace imaging_test {

// Sets the frame header's height and width to width x height, whatever the frame's coding;
// false, the stream unchanged, when it has no frame header.
bool SetFrameSize(Bytes& jpeg, int width, int height);

// The stream cut at `fraction` of its longest scan's coded data, an end of image put after
// it, as a download cut short and mended by a tool.
Bytes CutInItsLongestScan(const Bytes& jpeg, double fraction);

} // namespace imaging_test
