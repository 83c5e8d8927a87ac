/*
 * Runs handed work one piece at a time, in the order handed, on one worker thread, or on the
 * caller where that thread could not be started. Run wraps each piece in a packaged_task, queues
 * it under the mutex and wakes Serve; the destructor sets m_isEnding and joins.
 */
#include "BackgroundThread.h"

#include <system_error>
#include <utility>

BackgroundThread::BackgroundThread()
{
    try {
        m_thread = std::thread(&BackgroundThread::Serve, this);
    } catch (const std::system_error&) {
        // Run works on the caller.
    }
}

BackgroundThread::~BackgroundThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isEnding = true;
    }
    m_handed.notify_all();
    m_thread.join();
}

std::future<void> BackgroundThread::Run(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    if (!m_thread.joinable()) {
        task();
        return done;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.push_back(std::move(task));
    }
    m_handed.notify_all();
    return done;
}

void BackgroundThread::Serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_handed.wait(lock, [this] { return m_isEnding || !m_work.empty(); });
        // Ending with work still queued runs that work first.
        if (m_work.empty())
            return;
        std::packaged_task<void()> task = std::move(m_work.front());
        m_work.pop_front();
        // Unlocked while a task runs, so Run can queue more meanwhile.
        lock.unlock();
        task();
        lock.lock();
    }
}
