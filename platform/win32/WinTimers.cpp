/*
 * Passes windowless timer calls on to the installed service and refuses them while there is none.
 */
#include "platform/win32/WinTimers.h"

namespace tarvio::win32
{

namespace
{
// Borrowed and never deleted here, so whoever installed a service must replace or remove it before
// destroying it.
TimerService* g_service = nullptr;
}

TimerService* SetTimerService(TimerService* service)
{
    TimerService* previous = g_service;
    g_service = service;
    return previous;
}

TimerService* GetTimerService()
{
    return g_service;
}

} // namespace tarvio::win32

extern "C"
{

    UINT_PTR SetTimer(HWND window, UINT_PTR, UINT elapse, TIMERPROC procedure)
    {
        tarvio::win32::TimerService* service = tarvio::win32::GetTimerService();
        if (window != nullptr || procedure == nullptr || service == nullptr)
        {
            return 0;
        }
        return service->SetTimer(elapse, procedure);
    }

    BOOL KillTimer(HWND window, UINT_PTR id)
    {
        tarvio::win32::TimerService* service = tarvio::win32::GetTimerService();
        // SetTimer answers 0 on failure, so a stored failed result can be passed here and simply
        // yields FALSE.
        if (window != nullptr || id == 0 || service == nullptr)
        {
            return FALSE;
        }
        return service->KillTimer(id) ? TRUE : FALSE;
    }
}
