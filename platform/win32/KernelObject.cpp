/*
 * Anchors the virtual destructor and closes handles: CloseHandle rejects the two invalid values,
 * then deletes the object through its base class.
 */
#include "platform/win32/KernelObject.h"

#include "platform/win32/LastError.h"

namespace tarvio::win32
{

KernelObject::~KernelObject() = default;

} // namespace tarvio::win32

BOOL CloseHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<tarvio::win32::KernelObject*>(handle);
    return TRUE;
}
