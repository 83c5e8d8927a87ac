// The preview's copy of a picture about to be saved over its file, averaged down on the
// workspace's background thread while the user answers the Save's question and while the
// library writes the file, where after the save it kept the program from taking input for
// as long as it read the whole picture. All of them only read the picture, and nothing
// changes it until the Save is done. Once the preview has taken the copy (or the picture
// itself, where it holds no copy), the same thread frees the picture the preview showed
// before, the whole of the file as it was, while the Save goes on with the Files list.
#pragma once

#include "BackgroundThread.h"

#include "lib/src/Win2/Wnd/iLBitmap.h"

#include <windows.h>

#include <future>
#include <memory>

class ReducedAhead {
public:
    // Starts averaging the picture down to size on the thread; an empty size makes no copy,
    // for a preview that shows the picture itself.
    ReducedAhead(BackgroundThread& thread, const iLBitmap& picture, SIZE size);
    // Waits for the work handed to the thread.
    ~ReducedAhead();
    ReducedAhead(const ReducedAhead&) = delete;
    ReducedAhead& operator=(const ReducedAhead&) = delete;

    // The copy once made, which the caller may take; empty where none was made or it could
    // not be. Until it answers, the picture must stay as it is.
    iLBitmap& Wait();
    // Has the thread free the bitmap, which is left empty here.
    void FreeAside(iLBitmap& bitmap);

private:
    BackgroundThread& m_thread;
    iLBitmap m_reduced;
    std::future<void> m_reduction;
    std::future<void> m_freeing;
};
