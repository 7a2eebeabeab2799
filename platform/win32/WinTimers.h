#pragma once

// Thread timers without a window: SetTimer and KillTimer with a null window, as the view's
// level-of-detail redraw and the tools use them.
//
// POSIX has no message loop to deliver WM_TIMER, so the calls go to a timer service that
// the window layer installs when its event loop starts (it fires the procedure on the
// interface thread). Without a service SetTimer creates nothing and answers 0, and KillTimer
// answers FALSE. The installed pointer lives here, in the shared library, so that every
// library of the process sees the same one. Interface thread only.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

struct HWND__;
typedef HWND__* HWND;
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);

#define WM_TIMER 0x0113

namespace tarvio::win32
{

// The service behind the two calls. SetTimer answers the new timer's id (never 0) or 0 when
// it cannot make one; the id given by the caller is ignored for windowless timers, as on
// Windows. KillTimer answers whether the id named a running timer.
class TimerService
{
public:
    virtual ~TimerService() = default;
    virtual UINT_PTR SetTimer(UINT elapseMilliseconds, TIMERPROC procedure) = 0;
    virtual bool KillTimer(UINT_PTR id) = 0;
};

// Installs the service (null removes it); returns the previous one. Not owned.
TARVIO_WIN32_API TimerService* SetTimerService(TimerService* service);
TARVIO_WIN32_API TimerService* GetTimerService();

} // namespace tarvio::win32

extern "C"
{
    // Windowless timers only: a call with a window answers 0 (SetTimer) or FALSE.
    TARVIO_WIN32_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
    TARVIO_WIN32_API BOOL KillTimer(HWND window, UINT_PTR id);
}
