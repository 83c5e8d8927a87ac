// The resampling methods' names, as the tables' traces and the probes' reports give them.
#pragma once

#include "imaging/PixelKernels.h"

namespace probe {

inline const char* MethodName(imaging::ResampleMethod method)
{
    switch (method) {
    case imaging::ResampleMethod::Nearest: return "nearest";
    case imaging::ResampleMethod::Bilinear: return "bilinear";
    case imaging::ResampleMethod::Bicubic: return "bicubic";
    }
    return "?";
}

} // namespace probe
