// The preview's copy of a picture about to be saved over its file, averaged down on a
// thread of its own while the user answers the Save's question and while the library
// writes the file, where after the save it kept the program from taking input for as long
// as it read the whole picture. All of them only read the picture, and nothing changes it
// until the Save is done.
#pragma once

#include "lib/src/Win2/Wnd/iLBitmap.h"

#include <windows.h>

#include <thread>

class ReducedAhead {
public:
    // Starts averaging the picture down to size; where no thread can be started, Wait
    // answers an empty bitmap.
    ReducedAhead(const iLBitmap& picture, SIZE size);
    // Waits for the thread: the picture must outlive it.
    ~ReducedAhead();
    ReducedAhead(const ReducedAhead&) = delete;
    ReducedAhead& operator=(const ReducedAhead&) = delete;

    // The copy once made; empty where it could not be made.
    const iLBitmap& Wait();

private:
    iLBitmap m_reduced;
    std::thread m_thread;
};
