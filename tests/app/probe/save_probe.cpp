// A Save over a picture in a process of its own, which the tests end part-way as a crash
// or a kill would (not a test itself). It writes the picture over itself in its own format
// as the workspace does, keeping the backup when asked.
//   save_probe save <picture> <backup 0|1> <percent> <tag>
//     At the first progress report of at least <percent> (above 100: none) it sets the
//     event "save-probe-reached-<tag>" and waits for "save-probe-go-on-<tag>" (or its end).
// Exit code 0 when done, 2 on misuse, 3 when the backup was refused, 4 when the load or the
// save failed.
#include "app/BackupCopy.h"

#include "lib/src/Win2/Wnd/iLBitmap.h"

#include "imaging/ImagingApi.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

struct Pause {
    int percent = 0;
    HANDLE reached = nullptr;
    HANDLE goOn = nullptr;
    bool hasPaused = false;
};

int PauseAt(int percent, void* userData)
{
    auto* pause = static_cast<Pause*>(userData);
    if (!pause->hasPaused && percent >= pause->percent) {
        pause->hasPaused = true;
        SetEvent(pause->reached);
        WaitForSingleObject(pause->goOn, INFINITE);
    }
    return 1;
}

int Save(const char* picture, bool backs, int percent, const std::string& tag)
{
    imaging::FileInfo info = {};
    iLBitmap bitmap;
    if (L_FileInfo(picture, &info, 0, nullptr) != imaging::kSuccess
        || bitmap.Load(picture, 0, imaging::kColorOrderBgr, nullptr, nullptr) != imaging::kSuccess)
        return 4;
    Pause pause;
    pause.percent = percent;
    pause.reached = CreateEventA(nullptr, TRUE, FALSE, ("save-probe-reached-" + tag).c_str());
    pause.goOn = CreateEventA(nullptr, TRUE, FALSE, ("save-probe-go-on-" + tag).c_str());
    L_SetStatusCallBack(PauseAt, &pause);
    const OriginalSave saved = SaveOverOriginal(bitmap, picture, info.format, backs);
    if (saved.isBackupRefused)
        return 3;
    return saved.result == imaging::kSuccess ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string action = argc > 1 ? argv[1] : "";
    if (action == "save" && argc == 6)
        return Save(argv[2], std::atoi(argv[3]) != 0, std::atoi(argv[4]), argv[5]);
    return 2;
}
