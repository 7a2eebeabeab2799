// The pixel-format choice of the view window: the candidate searches, the ordering and the
// removal of equivalent candidates, the stored configuration and the fallbacks.

#include "render/GLConfigUtils.h"

#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "render/WglCalls.h"

#include <algorithm>
#include <exception>
#include <string>

namespace orlend::render::GLConfigUtils
{

using utils::orlend_ustring;

namespace
{
// The system's error code for a pixel format that is not offered.
constexpr DWORD kErrorInvalidPixelFormat = 2000;
// The longest system error text written to the log.
constexpr size_t kMaxErrorText = 1000;

const PixelFormatRequest kDefaultRequest;
PixelFormatRequest gCurrentRequest;
// Survives between calls of GetActivePixelFormat, so a format chosen earlier in the run is tested
// again first even when the store has no section.
PixelFormatRequest gActiveRequest;

prefs::IPreferences& Store()
{
    return *prefs::GetPreferences();
}

// A value of the section as the store holds it. The store's cache keeps values set earlier
// in the run even after the section was deleted, so a key the store no longer has reads as
// the default.
int32_t ReadSectionInt(const char16_t* key, int32_t defaultValue)
{
    if (!Store().KeyExists(kSection, key))
    {
        return defaultValue;
    }
    return Store().GetInt(kSection, key, defaultValue);
}

bool SameAcceleration(const PixelFormatInfo& a, const PixelFormatInfo& b)
{
    return IsAcceleratedPixelFormat(a.descriptor) == IsAcceleratedPixelFormat(b.descriptor);
}

int RgbBits(const PIXELFORMATDESCRIPTOR& pfd)
{
    return pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits;
}

// Alpha is not compared, so two formats that differ only in alpha bits are equivalent although
// IsLowerByProperties tells them apart. RemoveEquivalentPixelFormats then keeps the one with fewer
// bits, which its sort puts first.
bool IsEquivalent(const PixelFormatInfo& a, const PixelFormatInfo& b)
{
    return SameAcceleration(a, b) && RgbBits(a.descriptor) == RgbBits(b.descriptor) &&
           a.descriptor.cDepthBits == b.descriptor.cDepthBits &&
           a.descriptor.cStencilBits == b.descriptor.cStencilBits && a.samples == b.samples;
}

const char* SwapMethodName(int method)
{
    switch (method)
    {
    case WGL_SWAP_EXCHANGE_ARB:
        return "WGL_SWAP_EXCHANGE_ARB\n";
    case WGL_SWAP_COPY_ARB:
        return "WGL_SWAP_COPY_ARB\n";
    default:
        return "WGL_SWAP_UNDEFINED_ARB\n";
    }
}

// One ARB search: asks for one format with the attributes (and samples when not 0); appends
// it when its swap method is the one asked for and it can be described. False when the
// attribute query fails, which ends the whole search.
bool SearchArb(HDC dc, const PixelFormatRequest& request, int samples,
               std::vector<PixelFormatInfo>& list, bool log)
{
    // Wishes 1 and 2 both ask for swap copy here; they part only in the describing loop of
    // GetCompatibleGLDevCaps.
    const int method = request.swapCopy != 0 ? WGL_SWAP_COPY_ARB : WGL_SWAP_EXCHANGE_ARB;
    // Name and value pairs, ended by a zero name. Colour, alpha and stencil are fixed at 24, 8 and
    // 8 bits; only the depth comes from the request.
    std::vector<int> attributes = {WGL_DRAW_TO_WINDOW_ARB, 1,
                                   WGL_SUPPORT_OPENGL_ARB, 1,
                                   WGL_ACCELERATION_ARB,   WGL_FULL_ACCELERATION_ARB,
                                   WGL_COLOR_BITS_ARB,     24,
                                   WGL_ALPHA_BITS_ARB,     8,
                                   WGL_DEPTH_BITS_ARB,     request.depthBits,
                                   WGL_STENCIL_BITS_ARB,   8,
                                   WGL_DOUBLE_BUFFER_ARB,  1};
    if (samples != 0)
    {
        attributes.insert(attributes.end(), {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, samples});
    }
    attributes.insert(attributes.end(), {WGL_SWAP_METHOD_ARB, method, 0, 0});
    const FLOAT floatAttributes[] = {0.0f, 0.0f};
    int format = 0;
    UINT count = 0;
    // No match is an ordinary result, not a failure: true lets the caller go on with the next
    // sample count. The count is tested too, because the call can succeed without finding a
    // format.
    if (!Wgl().ChoosePixelFormatARB(dc, attributes.data(), floatAttributes, 1, &format, &count) ||
        count == 0 || format <= 0)
    {
        if (log)
        {
            GLConfigLog("wglChoosePixelFormatARB did NOT find PF.\n");
        }
        return true;
    }
    // A multisample search also reads the samples the format has: drivers take the asked
    // number as a least one, so the 2-sample search can find the 4-sample format again.
    const int queries[] = {WGL_SWAP_METHOD_ARB, WGL_SAMPLES_ARB};
    int answers[] = {0, samples};
    if (!Wgl().GetPixelFormatAttribivARB(dc, format, 0, samples != 0 ? 2 : 1, queries, answers))
    {
        return false;
    }
    const int found = answers[0];
    if (log)
    {
        GLConfigLog("%s", SwapMethodName(found));
    }
    PixelFormatInfo info;
    info.pixelFormat = format;
    // Asked for 2 samples and told 4, the candidate is recorded with 4; an answer of 0 or less
    // falls back to the asked number. A plain search records 0.
    info.samples = samples != 0 && answers[1] > 0 ? answers[1] : samples;
    // A format already listed, found again by a later search, is one candidate: the list
    // shows each number once.
    const bool listed =
        std::any_of(list.begin(), list.end(),
                    [format](const PixelFormatInfo& other) { return other.pixelFormat == format; });
    // The format's own answer decides, not the request: asked for exchange, a format that reports
    // undefined is passed over. The descriptor is read last, and a failure there leaves the list
    // as it was.
    if (found == method && !listed &&
        Wgl().DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR), &info.descriptor) != 0)
    {
        list.push_back(info);
    }
    return true;
}

orlend_ustring SystemErrorText(DWORD code)
{
    std::string text;
    switch (code)
    {
    case 0:
        text = "The operation completed successfully.";
        break;
    case kErrorInvalidPixelFormat:
        text = "The pixel format is invalid.";
        break;
    default:
        text = "System error " + std::to_string(code) + ".";
        break;
    }
    if (text.size() > kMaxErrorText)
    {
        text.resize(kMaxErrorText);
    }
    return orlend_ustring(text.c_str());
}
} // namespace

// Tries in order the configured or earlier format, a new search with the user's preferences, the
// same search without swap copy, and an unaccelerated one. The result and its request stay in
// gActiveRequest, from where CommitActivePixelFormatRequest can copy them.
int GetActivePixelFormat(HDC dc, bool& invalidStored)
{
    invalidStored = false;
    GLConfigLog(">GetActivePixelFormat\n");
    PixelFormatRequest request = kDefaultRequest;
    // Set before loading because LoadPixelFormatConfig does not touch swapCopy, and the validity
    // test searches with this wish.
    request.swapCopy = prefs::Preferences::GetUseFastFeedback();
    try
    {
        if (LoadPixelFormatConfig(request))
        {
            gActiveRequest = request;
            GLConfigLog("Got PF= %d from registry\n", request.pixelFormat);
        }
        if (gActiveRequest.pixelFormat > 0)
        {
            if (IsValidPixelFormatInfo(dc, gActiveRequest))
            {
                GLConfigLog("GLConfigUtils::GetActivePixelFormat ... returning specified "
                            "format %d\n",
                            gActiveRequest.pixelFormat);
                return gActiveRequest.pixelFormat;
            }
            GLConfigLog("GLConfigUtils::GetActivePixelFormat ... encountered invalid registry "
                        "data\n");
            // Read before the section goes, because the deletion takes this key with it. It is
            // written back only when not 0, since a missing key reads as 0 anyway.
            const int32_t debugFlags = ReadSectionInt(u"DebugFlags", 0);
            (void)Store().DeleteSection(kSection);
            if (debugFlags != 0)
            {
                (void)Store().SetInt(kSection, u"DebugFlags", debugFlags);
            }
            invalidStored = true;
            // Without this the next call could test the refused number again. The sizes stay, so
            // the search below still uses the configured depth.
            gActiveRequest.pixelFormat = 0;
            gActiveRequest.accelerated = 0;
            (void)Store().SetInt(kSection, u"HW_OK", 0);
        }
        request = gActiveRequest;
        request.accelerated = prefs::Preferences::GetGfxUseAccelerationOnScreen() ? 1 : 0;
        request.swapCopy = prefs::Preferences::GetUseFastFeedback();
        int format = ChoosePixelFormat(dc, request);
        // A swap-copy wish can rule out every format, so the search is repeated without it. The
        // preference is changed as well and stays off for later calls when the second search
        // succeeds.
        if (format == 0)
        {
            prefs::Preferences::SetUseFastFeedback(0);
            request.swapCopy = 0;
            format = ChoosePixelFormat(dc, request);
        }
        if (format != 0)
        {
            request.pixelFormat = format;
            gActiveRequest = request;
            GLConfigLog("GLConfigUtils::GetActivePixelFormat ... returning %d\n", format);
            return format;
        }
    }
    catch (const std::exception&)
    {
        // The software request below is the fallback for a failed search as well.
    }
    // Reached when both searches found nothing or something threw. Acceleration 0 keeps the ARB
    // search out, so only the formats described one by one are considered, limited to
    // unaccelerated ones with swap copy.
    prefs::Preferences::SetUseFastFeedback(1);
    request.swapCopy = 1;
    request.accelerated = 0;
    int format = 0;
    try
    {
        format = ChoosePixelFormat(dc, request);
    }
    catch (const std::exception&)
    {
        format = 0;
    }
    request.pixelFormat = format;
    gActiveRequest = request;
    GLConfigLog("GLConfigUtils::GetActivePixelFormat ... returning %d\n", format);
    return format;
}

int ChoosePixelFormat(HDC dc, const PixelFormatRequest& request)
{
    std::vector<PixelFormatInfo> list;
    GetCompatibleGLDevCaps(dc, request, list);
    const int format = ChooseBestPixelFormat(list);
    GLConfigLog("ChoosePixelFormat returning %d\n", format);
    return format;
}

int GetCompatibleGLDevCaps(HDC dc, const PixelFormatRequest& request,
                           std::vector<PixelFormatInfo>& list)
{
    GLConfigLog("requestedpf.accel=%d\n", request.accelerated);
    // The ARB attributes demand full acceleration, so a request for software formats goes straight
    // to the describing loop.
    if (request.accelerated != 0 && HasGLExtension("WGL_ARB_pixel_format"))
    {
        GLConfigLog("ARB functions available.\n");
        const int found = GetCompatibleGLDevCapsARB(dc, request, list);
        // Only a strictly accelerated request is satisfied by the ARB result. For 2, which takes
        // both kinds, the search goes on, as the ARB candidates leave the unaccelerated formats
        // out.
        if (request.accelerated == 1 && found > 0)
        {
            return found;
        }
        GLConfigLog("Did not find PF from GetCompatibleGLDevCapsARB.\n");
    }
    GLConfigLog("ARB functions NOT available.\n");
    // Drops what the ARB search may have appended; the loop below can meet the same formats by
    // number and would list them twice.
    list.clear();
    // With a null descriptor the call just returns the highest format number, and numbers start at
    // 1. A failure gives 0, so the loop does not run.
    const int count = Wgl().DescribePixelFormat(dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr);
    GLConfigLog("nPfds=%d\n", count);
    for (int format = 1; format <= count; ++format)
    {
        PixelFormatInfo info;
        info.pixelFormat = format;
        if (Wgl().DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR),
                                      &info.descriptor) == 0)
        {
            continue;
        }
        const PIXELFORMATDESCRIPTOR& pfd = info.descriptor;
        if (pfd.iPixelType != PFD_TYPE_RGBA || (pfd.dwFlags & PFD_DOUBLEBUFFER) == 0)
        {
            continue;
        }
        if (request.swapCopy == 1 && (pfd.dwFlags & PFD_SWAP_COPY) == 0)
        {
            GLConfigLog("Pixel format %d does not do a swap copy.\n", format);
            continue;
        }
        const bool accelerated = IsAcceleratedPixelFormat(pfd);
        // Request 0 drops accelerated formats, 1 drops the others, and 2 keeps both, as neither
        // half of the condition applies.
        if ((request.accelerated == 0 && accelerated) || (request.accelerated == 1 && !accelerated))
        {
            continue;
        }
        // The floor is fixed at 16 depth and 8 colour bits; the request's own sizes are not
        // consulted on this path.
        if (pfd.cDepthBits < 16 || pfd.cColorBits < 8)
        {
            continue;
        }
        // samples stays 0, since a PIXELFORMATDESCRIPTOR has no field for multisampling.
        list.push_back(info);
    }
    return static_cast<int>(list.size());
}

int GetCompatibleGLDevCapsARB(HDC dc, const PixelFormatRequest& request,
                              std::vector<PixelFormatInfo>& list)
{
    if (request.accelerated == 0)
    {
        return static_cast<int>(list.size());
    }
    if (!Wgl().HasEntryPoint("wglChoosePixelFormatARB") ||
        !Wgl().HasEntryPoint("wglGetPixelFormatAttribivARB"))
    {
        return 0;
    }
    if (!SearchArb(dc, request, 0, list, true))
    {
        return 0;
    }
    if (HasGLExtension("WGL_ARB_multisample"))
    {
        // A failed query returns 0 though earlier candidates may already be in the list. The
        // caller must go by the return value; GetCompatibleGLDevCaps then clears the list.
        if (!SearchArb(dc, request, 4, list, false) || !SearchArb(dc, request, 2, list, false))
        {
            return 0;
        }
    }
    return static_cast<int>(list.size());
}

// A later field counts only when the earlier ones are equal: stencil 8 with depth 16 ranks above
// stencil 0 with depth 32. Equal candidates are lower in neither direction, which the sort in
// RemoveEquivalentPixelFormats relies on.
bool IsLowerByProperties(const PixelFormatInfo& a, const PixelFormatInfo& b)
{
    if (a.descriptor.cStencilBits != b.descriptor.cStencilBits)
    {
        return a.descriptor.cStencilBits < b.descriptor.cStencilBits;
    }
    if (a.descriptor.cDepthBits != b.descriptor.cDepthBits)
    {
        return a.descriptor.cDepthBits < b.descriptor.cDepthBits;
    }
    if (GetColorBits(a.descriptor) != GetColorBits(b.descriptor))
    {
        return GetColorBits(a.descriptor) < GetColorBits(b.descriptor);
    }
    // More samples rank lower, so between otherwise equal formats the plain one with 0 samples
    // beats the one with 4.
    return a.samples > b.samples;
}

int RemoveEquivalentPixelFormats(std::vector<PixelFormatInfo>& list, int keep)
{
    // Of candidates equal in the ordering the higher number comes first and survives, so
    // the choice among equals goes to the higher number.
    std::stable_sort(list.begin(), list.end(),
                     [](const PixelFormatInfo& a, const PixelFormatInfo& b)
                     {
                         if (IsLowerByProperties(a, b) || IsLowerByProperties(b, a))
                         {
                             return IsLowerByProperties(a, b);
                         }
                         return a.pixelFormat > b.pixelFormat;
                     });
    // The list runs from low to high, so i is the lowest of its group and later equivalents go.
    // With all else equal, a format with 24 RGB bits and no alpha (24 in the ordering) removes one
    // with 8 alpha bits (32).
    for (size_t i = 0; i < list.size(); ++i)
    {
        for (size_t j = i + 1; j < list.size();)
        {
            // The format keep is spared only as the later one of a pair; as list[i] it still
            // removes its equivalents.
            if (list[j].pixelFormat != keep && IsEquivalent(list[i], list[j]))
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
            }
            else
            {
                ++j;
            }
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const PixelFormatInfo& a, const PixelFormatInfo& b)
                     { return a.pixelFormat < b.pixelFormat; });
    return static_cast<int>(list.size());
}

int ChooseBestPixelFormat(const std::vector<PixelFormatInfo>& list)
{
    std::vector<PixelFormatInfo> copy = list;
    // The removal reorders and shortens the list, so it works on a copy. A keep of 0 protects
    // nothing, as format numbers start at 1.
    RemoveEquivalentPixelFormats(copy, 0);
    if (copy.empty())
    {
        return 0;
    }
    // The survivors are ordered by number, so the last of the highest equal ones has the
    // higher number.
    const PixelFormatInfo* best = &copy.front();
    for (const PixelFormatInfo& candidate : copy)
    {
        // Not lower includes equal, so a tie moves on to the later candidate: of formats 5 and 9
        // with equal properties, 9 is returned.
        if (!IsLowerByProperties(candidate, *best))
        {
            best = &candidate;
        }
    }
    return best->pixelFormat;
}

// The number counts as valid only when the candidate search finds it again under this request's
// acceleration, swap wish and, for ARB, depth. A format the driver still has can therefore be
// refused after one of these changed.
bool IsValidPixelFormatInfo(HDC dc, const PixelFormatRequest& request)
{
    try
    {
        GLConfigLog(">IsValidPixelFormatInfo\n");
        std::vector<PixelFormatInfo> list;
        GetCompatibleGLDevCaps(dc, request, list);
        for (const PixelFormatInfo& candidate : list)
        {
            if (candidate.pixelFormat == request.pixelFormat)
            {
                GLConfigLog("Pixel format %d is valid\n", request.pixelFormat);
                return true;
            }
        }
        GLConfigLog("%s\n", SystemErrorText(Wgl().GetLastError()).ToUtf8().c_str());
        GLConfigLog("Invalid pixel format # %d\n", request.pixelFormat);
        return false;
    }
    catch (const std::exception&)
    {
        GLConfigLog("Invalid pixel format exception\n");
        return false;
    }
}

bool IsHardwareAccelerationAvailable(HDC dc)
{
    PixelFormatRequest request = kDefaultRequest;
    request.accelerated = 1;
    request.swapCopy = 0;
    std::vector<PixelFormatInfo> list;
    // The ARB search accepts only the swap method asked for, so a format it offers with swap copy
    // alone needs the second attempt.
    if (GetCompatibleGLDevCaps(dc, request, list) == 0)
    {
        request.swapCopy = 1;
        GetCompatibleGLDevCaps(dc, request, list);
    }
    return !list.empty();
}

// Fields whose key is absent keep what the caller put in, and so do alphaBits and swapCopy, which
// are not read here. Acceleration comes from the general preference, not from the section.
bool LoadPixelFormatConfig(PixelFormatRequest& request)
{
    if (!Store().SectionExists(kSection))
    {
        return false;
    }
    request.pixelFormat = ReadSectionInt(u"PixelFormat", request.pixelFormat);
    request.accelerated = prefs::Preferences::GetGfxUseAccelerationOnScreen() ? 1 : 0;
    request.colorBits = ReadSectionInt(u"ColorBits", request.colorBits);
    request.depthBits = ReadSectionInt(u"DepthBits", request.depthBits);
    request.stencilBits = ReadSectionInt(u"StencilBits", request.stencilBits);
    return true;
}

void SavePixelFormatConfig(const PixelFormatRequest& request)
{
    (void)Store().SetInt(kSection, u"PixelFormat", request.pixelFormat);
    prefs::Preferences::SetGfxUseAccelerationOffScreen(request.accelerated > 0);
    (void)Store().SetInt(kSection, u"ColorBits", request.colorBits);
    (void)Store().SetInt(kSection, u"DepthBits", request.depthBits);
    (void)Store().SetInt(kSection, u"StencilBits", request.stencilBits);
}

void SavePixelFormat(int pixelFormat, const PIXELFORMATDESCRIPTOR& descriptor, int)
{
    PixelFormatRequest request;
    request.pixelFormat = pixelFormat;
    request.accelerated = IsAcceleratedPixelFormat(descriptor) ? 1 : 0;
    request.colorBits = GetColorBits(descriptor);
    request.alphaBits = 8;
    request.depthBits = descriptor.cDepthBits;
    request.stencilBits = descriptor.cStencilBits;
    request.swapCopy = 0;
    SavePixelFormatConfig(request);
}

// samples is reset before the check and so changes even when false is returned; pixelFormat
// changes only once a number above 0 is known.
bool DescribePixelFormatInfo(HDC dc, int pixelFormat, PixelFormatInfo& info)
{
    const int format = pixelFormat != 0 ? pixelFormat : Wgl().GetPixelFormat(dc);
    info.samples = 0;
    if (format <= 0)
    {
        return false;
    }
    info.pixelFormat = format;
    return Wgl().DescribePixelFormat(dc, format, sizeof(PIXELFORMATDESCRIPTOR), &info.descriptor) !=
           0;
}

bool IsPixelFormatAccelerated(HDC dc, int pixelFormat)
{
    PixelFormatInfo info;
    // The order matters: a descriptor left at zero has no PFD_GENERIC_FORMAT flag and would read
    // as accelerated, so it is tested only after a successful description.
    return DescribePixelFormatInfo(dc, pixelFormat, info) &&
           IsAcceleratedPixelFormat(info.descriptor);
}

bool GetReversedPick(bool defaultValue)
{
    return Store().GetBool(kSection, u"ReversedPick", defaultValue);
}

void SetReversedPick(bool value)
{
    (void)Store().SetBool(kSection, u"ReversedPick", value);
}

PixelFormatRequest& GetCurrentPixelFormatRequest()
{
    return gCurrentRequest;
}

PixelFormatRequest& GetActivePixelFormatRequest()
{
    return gActiveRequest;
}

void ResetPixelFormatRequest()
{
    gCurrentRequest = kDefaultRequest;
}

// A copy by value: later changes of the active request reach the current one only with another
// commit.
void CommitActivePixelFormatRequest()
{
    gCurrentRequest = gActiveRequest;
}

int GetPixelFormatDriverType(const PIXELFORMATDESCRIPTOR& descriptor)
{
    if ((descriptor.dwFlags & PFD_GENERIC_FORMAT) == 0)
    {
        return 1;
    }
    // PFD_GENERIC_ACCELERATED counts only beside PFD_GENERIC_FORMAT: generic alone gives 0, both
    // flags give 2.
    return (descriptor.dwFlags & PFD_GENERIC_ACCELERATED) != 0 ? 2 : 0;
}

bool IsAcceleratedPixelFormat(const PIXELFORMATDESCRIPTOR& descriptor)
{
    return GetPixelFormatDriverType(descriptor) != 0;
}

int GetColorBits(const PIXELFORMATDESCRIPTOR& descriptor)
{
    return descriptor.cRedBits + descriptor.cGreenBits + descriptor.cBlueBits +
           descriptor.cAlphaBits;
}

int GetDepthBits(const PIXELFORMATDESCRIPTOR& descriptor)
{
    return descriptor.cDepthBits;
}

int GetStencilBits(const PIXELFORMATDESCRIPTOR& descriptor)
{
    return descriptor.cStencilBits;
}

} // namespace orlend::render::GLConfigUtils
