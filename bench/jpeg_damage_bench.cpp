// Counts how the library takes the damage sweep (JpegDamageSweep.h): of the copies whose
// change libjpeg read strictly refuses (djpeg -strict), how many are refused and how many
// load as if sound; and of the sound copies with stray bytes, how many load as they
// should and how many are refused (false alarms). One row per picture, each copy that
// loads though damaged or is refused though sound named above the table.
// Usage: jpeg_damage_bench [copies of each kind of change per picture, default 15]
#include "JpegDamageSweep.h"

#include "imaging/ImagingApi.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

struct Counts {
    int refused = 0;
    int loaded = 0;
    int unseen = 0;  // changes libjpeg read strictly accepts: not counted
    int soundLoaded = 0;
    int soundRefused = 0;
};

void Print(const std::string& name, const Counts& c)
{
    std::printf("%-34s %8d %8d %10d %12d %12d\n", name.c_str(), c.refused, c.loaded, c.unseen, c.soundLoaded,
                c.soundRefused);
}

} // namespace

int main(int argc, char** argv)
{
    const int perKind = argc > 1 ? std::atoi(argv[1]) : 15;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "jpeg_damage_bench.img";
    std::map<std::string, Counts> byPicture;
    Counts total;
    for (const imaging_test::DamagedCopy& copy : imaging_test::JpegDamageSweep(perKind)) {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(copy.file.data(), 1, copy.file.size(), out) != copy.file.size()) {
            std::fprintf(stderr, "jpeg_damage_bench: cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(out);
        imaging::BitmapHandle bitmap{};
        const int result = L_LoadBitmap(path.c_str(), &bitmap, 0, imaging::kColorOrderBgr, nullptr, nullptr);
        L_FreeBitmap(&bitmap);
        Counts& picture = byPicture[copy.picture];
        for (Counts* c : {&picture, &total}) {
            if (copy.isSound)
                ++(result != imaging::kSuccess ? c->soundRefused : c->soundLoaded);
            else if (!copy.isRefusedStrictly)
                ++c->unseen;
            else
                ++(result != imaging::kSuccess ? c->refused : c->loaded);
        }
        if (!copy.isSound && copy.isRefusedStrictly && result == imaging::kSuccess)
            std::printf("loaded though damaged: %s\n", copy.why.c_str());
        if (copy.isSound && result != imaging::kSuccess)
            std::printf("refused though sound (%d): %s\n", result, copy.why.c_str());
    }
    DeleteFileA(path.c_str());
    std::printf("\n%-34s %8s %8s %10s %12s %12s\n", "picture", "refused", "loaded", "not seen", "stray loaded",
                "stray refused");
    for (const auto& [name, counts] : byPicture)
        Print(name, counts);
    Print("all", total);
    return 0;
}
