// Runs picture_probe.exe over batches of files and reads its line a file back.
#include "PictureProbe.h"

#include "framework/probe_output_test_support.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace imaging_test {

// Starts one probe process per batch of paths and fills one ProbedLoad per path, in the order
// given.
std::vector<ProbedLoad> LoadInPictureProbes(const std::vector<std::string>& paths, LoadedAs how)
{
    const bool isOpen = how == LoadedAs::kOpened;
    // A batch's command line stays well inside the system's 32,767 characters.
    constexpr std::size_t kBatch = 60;
    std::vector<ProbedLoad> loaded(paths.size());
    std::size_t next = 0;
    while (next < paths.size()) {
        const std::size_t end = std::min(paths.size(), next + kBatch);
        // "--as-opened" has the probe also print the two transparency values.
        std::string arguments = isOpen ? "--as-opened " : "", output;
        for (std::size_t i = next; i < end; ++i)
            arguments += "\"" + paths[i] + "\" ";
        test_support::RunProbe("picture_probe.exe", arguments, output);
        std::istringstream lines(output);
        std::string line;
        // A line that does not give every field it should is skipped without moving to the next
        // file.
        while (next < end && std::getline(lines, line)) {
            ProbedLoad& l = loaded[next];
            const int fields = std::sscanf(line.c_str(), "%d %d %d %d %d %" SCNu64 " %d %d %d %d %d %d", &l.result,
                                           &l.warning, &l.width, &l.height, &l.bitsPerPixel, &l.digest, &l.infoResult,
                                           &l.infoWidth, &l.infoHeight, &l.pageCount, &l.loadedTransparency,
                                           &l.declaredTransparency);
            // Preview lines hold 10 numbers and opened lines hold 12, the last two being the
            // transparency values.
            if (fields == (isOpen ? 12 : 10))
                ++next;
        }
        // Fewer full lines than files means the process ended on the file at `next`, so that file
        // is marked. The next batch starts with the file after it. For example, if a batch of 60
        // gives 20 answers, file 20 is marked and the new process starts at 21.
        if (next < end)
            loaded[next++].hasEnded = true;
    }
    return loaded;
}

} // namespace imaging_test
