#pragma once

// How the model view's window gets its OpenGL pixel format: the user's configuration in the
// preferences section "GLConfig_Display", the search of the driver's pixel formats (through
// WGL_ARB_pixel_format when it is there, else by describing every format), the choice of
// the best one, the software fallback, the first-run rules of glcards.dat and the GL
// configuration log.
//
// Everything runs on the interface thread; the device context is the view window's. The
// three requests, the swap-copy wish (the preference "UseFastFeedback16") and the log's
// start flag are process-wide state without locks. Functions that ask GL strings expect the
// view's context to be current. The platform calls go through render/WglCalls.h.

#include "foundation/orlend_ustring.h"
#include "platform/wgl/Wgl.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{

// What a caller asks for.
struct PixelFormatRequest
{
    // A pixel-format number; 0: none chosen.
    int32_t pixelFormat = 0;
    // 0: only formats that are not accelerated; 1: only accelerated ones; else both.
    int32_t accelerated = 0;
    int32_t colorBits = 24;
    int32_t alphaBits = 8;
    // The ARB search asks for exactly this depth.
    int32_t depthBits = 16;
    int32_t stencilBits = 8;
    // 0: no wish; 1: the back buffer must survive a swap; 2: ask for swap copy where the
    // driver can be asked, accept any format otherwise.
    int32_t swapCopy = 0;
};

// One candidate format: its number, its descriptor as the driver tells it, and its
// multisample count (0, 2 or 4).
struct PixelFormatInfo
{
    int32_t pixelFormat = 0;
    PIXELFORMATDESCRIPTOR descriptor = {};
    int32_t samples = 0;
};

namespace GLConfigUtils
{

// The preferences section of the configuration.
inline constexpr char16_t kSection[] = u"GLConfig_Display";

// The format of the view window: the stored one when it is still offered, else the best
// choice (without swap copy when none has it, software as the last resort); 0 when none.
// invalidStored is set when a stored format proved invalid (the section is then deleted).
int GetActivePixelFormat(HDC dc, bool& invalidStored);
// The best compatible format, 0 when none; logs "ChoosePixelFormat returning %d".
int ChoosePixelFormat(HDC dc, const PixelFormatRequest& request);
// Fills the list with the compatible candidates; returns its length.
int GetCompatibleGLDevCaps(HDC dc, const PixelFormatRequest& request,
                           std::vector<PixelFormatInfo>& list);
// Appends the WGL_ARB_pixel_format candidates; returns the list length, 0 at once when an
// entry point is missing or a format query fails.
int GetCompatibleGLDevCapsARB(HDC dc, const PixelFormatRequest& request,
                              std::vector<PixelFormatInfo>& list);
// The number of the highest candidate after equivalent ones are removed; 0 for none.
int ChooseBestPixelFormat(const std::vector<PixelFormatInfo>& list);
// Keeps the lowest of each group of equivalent candidates (and always the format keep),
// ordered by number; returns the new length.
int RemoveEquivalentPixelFormats(std::vector<PixelFormatInfo>& list, int keep);
// Whether a is lower than b in the ordering by properties (stencil, depth, colour and
// alpha bits, then more samples lower).
bool IsLowerByProperties(const PixelFormatInfo& a, const PixelFormatInfo& b);

bool IsValidPixelFormatInfo(HDC dc, const PixelFormatRequest& request);
bool IsHardwareAccelerationAvailable(HDC dc);

// False when the section does not exist.
bool LoadPixelFormatConfig(PixelFormatRequest& request);
void SavePixelFormatConfig(const PixelFormatRequest& request);
void SavePixelFormat(int pixelFormat, const PIXELFORMATDESCRIPTOR& descriptor, int samples);

// Format 0 is the one set on the device context; false when there is none or it cannot be
// described. samples becomes 0.
bool DescribePixelFormatInfo(HDC dc, int pixelFormat, PixelFormatInfo& info);
bool IsPixelFormatAccelerated(HDC dc, int pixelFormat);

bool GetReversedPick(bool defaultValue);
void SetReversedPick(bool value);

// True once per configuration store, when the current request is accelerated.
bool IsFirstTime();
// The first-run rules: true unless this is the first run and glcards.dat (beside the
// program) prefers software rendering for the current context's vendor and renderer.
// Changes no setting.
bool UseHWAccelerationFirstTime();
// The rules of a glcards.dat file for a vendor and renderer string; false without a file.
bool MatchGLCardsFile(const utils::orlend_ustring& path, const char* vendor, const char* renderer);
// The same over lines already read.
bool MatchGLCardsLines(const std::vector<utils::orlend_ustring>& lines, const char* vendor,
                       const char* renderer);

PixelFormatRequest& GetCurrentPixelFormatRequest();
// The active request: what the last choice left.
PixelFormatRequest& GetActivePixelFormatRequest();
void ResetPixelFormatRequest();
void CommitActivePixelFormatRequest();

// Whether the WGL (or else GL) extension string names the extension exactly.
bool HasGLExtension(const char* name);
// The same over a given extension string; false for null.
bool ExtensionListHas(const char* extensions, const char* name);

// The line the OpenGL page shows for a format.
utils::orlend_ustring FormatPixelFormatDescription(const PIXELFORMATDESCRIPTOR& descriptor);

// Descriptor tests.
// 1 "ICD" without PFD_GENERIC_FORMAT; 2 "MCD" generic and accelerated; 0 "GEN".
int GetPixelFormatDriverType(const PIXELFORMATDESCRIPTOR& descriptor);
bool IsAcceleratedPixelFormat(const PIXELFORMATDESCRIPTOR& descriptor);
bool IsNvidia32BitFormat(const PIXELFORMATDESCRIPTOR& descriptor);
// Red + green + blue + alpha.
int GetColorBits(const PIXELFORMATDESCRIPTOR& descriptor);
int GetDepthBits(const PIXELFORMATDESCRIPTOR& descriptor);
int GetStencilBits(const PIXELFORMATDESCRIPTOR& descriptor);

// One printf-style line of the GL log (at most 999 characters), handed to the operation
// log; the first line of the process is preceded by "======== Starting GL ========".
void GLConfigLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For tests: a function that sees every line as it is handed on (null: none). Returns the
// one before.
using GLConfigLogObserver = void (*)(const char* line);
GLConfigLogObserver SetGLConfigLogObserver(GLConfigLogObserver observer);

} // namespace GLConfigUtils

} // namespace orlend::render
