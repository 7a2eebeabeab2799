#pragma once

// Special folders, temporary names, drives and the recycle bin: the shell32 and kernel32
// calls that find places in the file system.
//
// Special folders follow the XDG base directories: the application data is
// $XDG_CONFIG_HOME (default ~/.config), the common application data $XDG_DATA_HOME
// (default ~/.local/share), the profile $HOME, documents and pictures $XDG_DOCUMENTS_DIR
// and $XDG_PICTURES_DIR (default ~/Documents, ~/Pictures), the fonts /usr/share/fonts; the
// temporary folder is $TMPDIR (default /tmp). Drives are the mount points of the system,
// network file systems counting as remote drives and ISO 9660 and UDF as CD drives. The
// recycle bin is the freedesktop.org trash.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001a
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000

#define DRIVE_UNKNOWN 0u
#define DRIVE_NO_ROOT_DIR 1u
#define DRIVE_REMOVABLE 2u
#define DRIVE_FIXED 3u
#define DRIVE_REMOTE 4u
#define DRIVE_CDROM 5u
#define DRIVE_RAMDISK 6u

#define FO_MOVE 0x0001u
#define FO_COPY 0x0002u
#define FO_DELETE 0x0003u
#define FO_RENAME 0x0004u

#define FOF_SILENT 0x0004u
#define FOF_NOCONFIRMATION 0x0010u
#define FOF_ALLOWUNDO 0x0040u
#define FOF_NOERRORUI 0x0400u

typedef struct _SHFILEOPSTRUCTW
{
    void* hwnd;
    UINT wFunc;
    // A list of paths, each ended by a zero unit, the list by a second one.
    LPCWSTR pFrom;
    LPCWSTR pTo;
    WORD fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCWSTR lpszProgressTitle;
} SHFILEOPSTRUCTW;

extern "C"
{

    // Writes the folder (at most MAX_PATH units with the terminator) into path, whether or not
    // it exists yet. With create set (or CSIDL_FLAG_CREATE in the identifier) a missing folder
    // is made. FALSE for an unknown identifier, a path too long or a failed creation.
    [[nodiscard]] TARVIO_WIN32_API BOOL SHGetSpecialFolderPathW(void* owner, WCHAR* path,
                                                                int folder, BOOL create);

    // Only FO_DELETE: with FOF_ALLOWUNDO every path moves to the trash, else it is deleted
    // (folders with their contents, never following symbolic links). 0 on success, else a
    // Windows error code of the first failure.
    [[nodiscard]] TARVIO_WIN32_API int SHFileOperationW(SHFILEOPSTRUCTW* operation);

    // The temporary folder with a final '/'; the length without the terminator, or the size
    // needed when the buffer is too small, 0 on failure.
    TARVIO_WIN32_API DWORD GetTempPathW(DWORD size, WCHAR* buffer);

    // Creates a new empty private file in the folder, named from the first three units of the
    // prefix, six random characters and ".tmp" (mkstemp: the name is never guessed and
    // checked), and writes its path into name (MAX_PATH units). unique is ignored. Returns a
    // non-zero number, or 0 on failure.
    TARVIO_WIN32_API UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique,
                                           WCHAR* name);

    // The mount points, each with a final '/' and a zero unit, the list ended by a second zero.
    // The length without the final zero, or the size needed when the buffer is too small.
    TARVIO_WIN32_API DWORD GetLogicalDriveStringsW(DWORD size, WCHAR* buffer);
    TARVIO_WIN32_API UINT GetDriveTypeW(LPCWSTR root);
}
