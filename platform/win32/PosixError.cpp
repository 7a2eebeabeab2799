/*
 * Translates errno values into Windows error codes with a single switch. Several values can share
 * one code, so the original errno cannot be recovered from the result, and values without a case
 * become ERROR_GEN_FAILURE.
 */
#include "platform/win32/PosixError.h"

namespace tarvio::win32
{

// Works on the value passed in and does not read errno, so callers should save errno before
// another call can overwrite it.
DWORD ErrorFromErrno(int error)
{
    switch (error)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ETXTBSY:
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    // EWOULDBLOCK equals EAGAIN on Linux, so a separate case for it would not compile there.
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    // A file past the process's size limit cannot take more bytes: for the user the same
    // as a full disk.
    case EFBIG:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
        return ERROR_INVALID_NAME;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ESPIPE:
        return ERROR_SEEK;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_CRC;
    case ENXIO:
    case ENODEV:
        return ERROR_NOT_READY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace tarvio::win32
