// How long a cancel may wait in a run: the longest stretch without a progress report.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

struct Stretch {
    double ms = 0;
    int afterPercent = -1;  // the percentage reported before it; -1 for the run's start
};

// The longest stretch from the run's start over its reports, at `atMs` with `percents`, to
// its end.
inline Stretch LongestStretch(double startMs, const std::vector<double>& atMs, const std::vector<int>& percents,
                              double endMs)
{
    Stretch longest;
    double previous = startMs;
    for (std::size_t i = 0; i <= atMs.size(); ++i) {
        const double at = i < atMs.size() ? atMs[i] : endMs;
        if (at - previous > longest.ms) {
            longest.ms = at - previous;
            longest.afterPercent = i == 0 ? -1 : percents[i - 1];
        }
        previous = at;
    }
    return longest;
}

} // namespace bench
