// The library's status callback and the progress of each operation.
#include "imaging/StatusProgress.h"

#include "imaging/ApiEdge.h"
#include "imaging/ImagingApi.h"

#include <windows.h>

namespace imaging {
namespace {

// One callback for the library, as the interface has it; the library is used from the UI thread.
StatusCallback g_callback = nullptr;
void* g_userData = nullptr;
// This is how long an unchanged percent is held back before Report sends it again.
unsigned long long g_quietLimitMs = kQuietLimitMs;

} // namespace

// The previous limit is returned so that the caller can restore it.
unsigned long long SetQuietLimitMs(unsigned long long limitMs)
{
    const unsigned long long previous = g_quietLimitMs;
    g_quietLimitMs = limitMs;
    return previous;
}

// The callback is captured here, so a later L_SetStatusCallBack does not reach a running
// operation.
ProgressReporter::ProgressReporter() : m_callback(g_callback), m_userData(g_userData) {}

ProgressReporter::~ProgressReporter() { Finish(); }

// The time is recorded even without a callback. A zero answer from the callback means cancel.
bool ProgressReporter::Send(int percent)
{
    m_last = percent;
    m_lastSentMs = GetTickCount64();
    if (m_callback == nullptr)
        return true;
    return m_callback(percent, m_userData) != 0;
}

bool ProgressReporter::Start()
{
    if (m_isStarted)
        return !m_isCancelled;
    m_isStarted = true;
    if (!Send(0))
        m_isCancelled = true;
    return !m_isCancelled;
}

bool ProgressReporter::Report(int percent)
{
    if (m_isCancelled)
        return false;
    // Reports are capped at 99, so only Finish sends 100.
    if (percent > 99)
        percent = 99;
    // A percent that is not higher goes out only after the quiet limit, and as the last value, so
    // progress never moves backwards. For example, with a last value of 40, Report(30) resends 40.
    if (percent <= m_last) {
        if (GetTickCount64() - m_lastSentMs < g_quietLimitMs)
            return true;
        percent = m_last;
    }
    if (!Send(percent))
        m_isCancelled = true;
    return !m_isCancelled;
}

void ProgressReporter::Finish()
{
    // This runs once, only after Start, and never after a cancel.
    if (!m_isStarted || m_isFinished || m_isCancelled)
        return;
    m_isFinished = true;
    Send(100);
}

ProgressFn ProgressReporter::Span(int from, int to)
{
    // 0 to 100 maps onto from to to, so Span(20, 60) given 50 reports 40. The lambda captures
    // `this`.
    return [this, from, to](int percent) { return Report(from + (to - from) * percent / 100); };
}

} // namespace imaging

imaging::StatusCallback L_SetStatusCallBack(imaging::StatusCallback callback, void* userData)
{
    return imaging::AtTheEdge([&] {
        const imaging::StatusCallback previous = imaging::g_callback;
        imaging::g_callback = callback;
        imaging::g_userData = userData;
        return previous;
    });
}
