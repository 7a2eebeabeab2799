/*
 * Runs callbacks on Win32 timers and uses one of them to bring a view back to full detail after a
 * delay. Starting a callback creates a timer and puts the callback in a shared list; a tick
 * carries only the timer id, which Dispatch looks up in that list before it calls OnTimer.
 * Stopping or destroying a callback takes it off the list, so a late tick finds nothing to call.
 * Ticks arrive through the message loop of the thread that called SetTimer, and the list has no
 * lock.
 */
#include "platform/win32/WinTimers.h"
#include "render/CMorrelView.h"
#include "render/LevelOfDetail.h"
#include "render/ViewPartTrace.h"

#include <algorithm>
#include <vector>

namespace orlend::render
{

namespace
{
// Every callback whose timer runs. The timer procedure finds callbacks only here, so a
// tick that arrives for a callback already deleted reaches nobody.
std::vector<CTvoTimerCallback*>& RunningCallbacks()
{
    static std::vector<CTvoTimerCallback*> list;
    return list;
}

void CommonTimerProcedure(HWND, UINT, UINT_PTR id, DWORD)
{
    CTvoTimerCallback::Dispatch(id);
}

CTvoTimerCallback* FindRunning(uintptr_t id)
{
    for (CTvoTimerCallback* callback : RunningCallbacks())
    {
        if (callback->GetTimerId() == id)
        {
            return callback;
        }
    }
    return nullptr;
}
} // namespace

CTvoTimerCallback::~CTvoTimerCallback()
{
    // A tick already queued must find nothing to call.
    if (m_timerId != 0)
    {
        KillTimer(nullptr, m_timerId);
        m_timerId = 0;
    }
    Unlist();
}

void CTvoTimerCallback::Unlist()
{
    std::vector<CTvoTimerCallback*>& list = RunningCallbacks();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool CTvoTimerCallback::IsRunning() const
{
    const std::vector<CTvoTimerCallback*>& list = RunningCallbacks();
    return std::find(list.begin(), list.end(), this) != list.end();
}

void CTvoTimerCallback::Start(int intervalMilliseconds, bool repeating)
{
    // One timer per callback: a second start replaces the first.
    if (m_timerId != 0)
    {
        KillTimer(nullptr, m_timerId);
        m_timerId = 0;
    }
    Unlist();
    m_interval = intervalMilliseconds;
    m_repeating = repeating;
    // A negative interval becomes 0 instead of a huge unsigned value. With a null window, Win32
    // returns a new timer id, and that id is what Dispatch later searches for.
    m_timerId = SetTimer(nullptr, 0, static_cast<UINT>(std::max(intervalMilliseconds, 0)),
                         &CommonTimerProcedure);
    RunningCallbacks().push_back(this);
}

void CTvoTimerCallback::Stop()
{
    if (m_timerId != 0)
    {
        KillTimer(nullptr, m_timerId);
        m_timerId = 0;
    }
    Unlist();
    OnStopped();
}

void CTvoTimerCallback::Dispatch(uintptr_t timerId)
{
    CTvoTimerCallback* callback = timerId != 0 ? FindRunning(timerId) : nullptr;
    if (callback == nullptr)
    {
        KillTimer(nullptr, timerId);
        return;
    }
    callback->OnTimer();
    // OnTimer may have stopped, restarted or deleted the callback: look again.
    if (FindRunning(timerId) == callback && !callback->m_repeating)
    {
        // Win32 timers repeat until killed, so a one-shot callback is stopped after its first
        // tick. The lookup comes before the test of m_repeating, which would otherwise read a
        // deleted object.
        callback->Stop();
    }
}

size_t CTvoTimerCallback::CountRunning()
{
    return RunningCallbacks().size();
}

LODTimerCallback::LODTimerCallback(CMorrelView* view) : m_view(view)
{
    TraceViewPart("lodTimer", true);
}

LODTimerCallback::~LODTimerCallback()
{
    Disarm();
    TraceViewPart("lodTimer", false);
}

void LODTimerCallback::Arm(double seconds)
{
    m_armed = true;
    // The delay is cut to whole milliseconds, so 0.5 becomes 500, and it fires once.
    Start(static_cast<int>(seconds * 1000.0), false);
}

void LODTimerCallback::Disarm()
{
    if (m_armed)
    {
        TraceViewPart("lodTimerDisarmed", false);
        Stop();
    }
    m_armed = false;
}

void LODTimerCallback::OnTimer()
{
    m_armed = false;
    if (m_view != nullptr)
    {
        m_view->SetRequestedDetail(detail_flags::kFullDetail);
        m_view->Invalidate(false);
    }
}

} // namespace orlend::render
