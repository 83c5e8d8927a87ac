// One thread, made once, that runs the work handed to it in turn for the life of its
// owner: work that would keep the user-interface thread from taking input. A thread made
// and ended for each piece of work would cost more: under Wine making one takes a
// millisecond or two, and an ended thread's stack stays held until another thread ends.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

class BackgroundThread {
public:
    // Starts the thread; where none can be started, Run does the work on the caller.
    BackgroundThread();
    // Runs the work still handed, then ends the thread.
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    // Hands the work to the thread; the answer is ready once it has run.
    std::future<void> Run(std::function<void()> work);

private:
    void Serve();

    std::mutex m_mutex;
    std::condition_variable m_handed;
    std::deque<std::packaged_task<void()>> m_work;
    bool m_isEnding = false;
    std::thread m_thread;
};
