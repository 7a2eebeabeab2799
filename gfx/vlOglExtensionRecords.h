#pragma once

// The records of the OpenGL context's driver features: GL_Ext (222 OpenGL extensions and six
// version flags), GL_WindowExt (25 WGL extensions) and GL_Proc (the entry points fetched by
// name). They hold no GL state and can be filled from strings, so they are tested without a
// device.

#include "gfx/VLGfxExport.h"

#include <bitset>
#include <cstddef>

namespace Vor::Gfx
{

// Finds a GL or WGL entry point by name (null when there is none).
using vlGLProcLoader = void* (*)(const char* name);

// Answers whether an engine setting "disable_<name>" switches an extension off.
using vlExtensionDisabled = bool (*)(const char* settingName);

class VL_GFX_API GL_Ext
{
public:
    static constexpr int kExtensionCount = 222;
    static constexpr int kFlagCount = 228;
    // The version flags: at least 1.1, 1.2, 1.3, 1.4, 1.5 and 2.0.
    static constexpr int kVersion1_1 = 219;
    static constexpr int kVersion1_2 = 220;
    static constexpr int kVersion1_3 = 221;
    static constexpr int kVersion1_4 = 222;
    static constexpr int kVersion1_5 = 223;
    static constexpr int kVersion2_0 = 224;

    // The flag of an extension name, -1 for a name not in the list.
    static int flagOf(const char* name);
    // The extension name of a flag, null for the version flags and out of range.
    static const char* nameOf(int flag);

    // Sets the flags from the GL_EXTENSIONS and GL_VERSION strings (null strings count as
    // empty and "1.0"). A name counts only as a whole blank-separated token, the last one
    // too; an extension whose "disable_" setting is true stays clear.
    void detect(const char* extensions, const char* version, vlExtensionDisabled disabled);

    bool has(int flag) const { return flag >= 0 && flag < kFlagCount && _flags.test(flag); }
    bool has(const char* name) const { return has(flagOf(name)); }
    void clear(int flag)
    {
        if (flag >= 0 && flag < kFlagCount)
            _flags.reset(static_cast<size_t>(flag));
    }
    // The version number read from GL_VERSION, at least 1.0.
    double getVersion() const { return _version; }

    // The leading number of a GL_VERSION string, read the same in every locale; 1.0 for a
    // null string, and never below 1.0.
    static double parseVersion(const char* version);
    // Whether a blank-separated list holds the name as a whole token.
    static bool hasToken(const char* list, const char* name);

private:
    std::bitset<kFlagCount> _flags;
    double _version = 1.0;
};

class VL_GFX_API GL_WindowExt
{
public:
    static constexpr int kExtensionCount = 25;

    static int flagOf(const char* name);
    static const char* nameOf(int flag);
    // Sets the flags from a WGL extension string, as GL_Ext does.
    void detect(const char* extensions, vlExtensionDisabled disabled);
    bool has(int flag) const { return flag >= 0 && flag < kExtensionCount && _flags.test(flag); }
    bool has(const char* name) const { return has(flagOf(name)); }

private:
    std::bitset<kExtensionCount> _flags;
};

// The entry points fetched by name; every entry null until fetched.
struct VL_GFX_API GL_Proc
{
    static constexpr int kEntryCount = 86;
    enum Entry
    {
        kIsRenderbuffer = 0,
        kBindRenderbuffer,
        kDeleteRenderbuffers,
        kGenRenderbuffers,
        kRenderbufferStorage,
        kGetRenderbufferParameteriv,
        kIsFramebuffer,
        kBindFramebuffer,
        kDeleteFramebuffers,
        kGenFramebuffers,
        kCheckFramebufferStatus,
        kFramebufferTexture1D,
        kFramebufferTexture2D,
        kFramebufferTexture3D,
        kFramebufferRenderbuffer,
        kGetFramebufferAttachmentParameteriv,
        kGenerateMipmap, // 16
        kActiveTexture = 21,
        kMultiTexCoord2fv,
        kClientActiveTexture,
        kColorTable,
        kCompressedTexImage2D,
        kCompressedTexSubImage2D,
        kBlendEquation,
        kGenBuffers,
        kDeleteBuffers,
        kBufferData,
        kBufferSubData,
        kBindBuffer, // 32
    };
    // The names of the framebuffer entries 0 to 16, in entry order.
    static constexpr int kFramebufferEntryCount = 17;
    static const char* const kFramebufferNames[kFramebufferEntryCount];

    void* entries[kEntryCount] = {};
};

} // namespace Vor::Gfx
