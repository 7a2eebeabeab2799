#pragma once

// Windows language identifiers and the user's default language.
//
// A language identifier holds the primary language in its low 10 bits and the
// sublanguage (the country or script) in the 6 bits above. The user's language comes
// from the POSIX locale variables, in their order of precedence: LC_ALL, then
// LC_MESSAGES, then LANG (the first one set and not empty).

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

typedef WORD LANGID;

#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(langid) ((WORD)(langid)&0x3ff)
#define SUBLANGID(langid) ((WORD)(langid) >> 10)

#define LANG_NEUTRAL 0x00
#define LANG_CHINESE 0x04
#define LANG_ENGLISH 0x09
#define LANG_PORTUGUESE 0x16

#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_CUSTOM_UNSPECIFIED 0x04
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_ENGLISH_UK 0x02
#define SUBLANG_CHINESE_TRADITIONAL 0x01
#define SUBLANG_CHINESE_SIMPLIFIED 0x02
#define SUBLANG_PORTUGUESE_BRAZILIAN 0x01
#define SUBLANG_PORTUGUESE 0x02

// The identifier of a locale that has none of its own.
#define LOCALE_CUSTOM_UNSPECIFIED MAKELANGID(LANG_NEUTRAL, SUBLANG_CUSTOM_UNSPECIFIED)

extern "C"
{
    // The language of the user's locale; English (United States) for the "C" and "POSIX"
    // locales and when no variable is set; LOCALE_CUSTOM_UNSPECIFIED for a language that
    // Windows gives no identifier here.
    TARVIO_WIN32_API LANGID GetUserDefaultLangID();
    // The identifier of one POSIX locale name (language[_territory][.codeset][@modifier]),
    // by the same rules.
    TARVIO_WIN32_API LANGID LangIdFromLocaleName(const char* name);
}
