// Opening the OpenGL context: the 28 steps of open, the detection of the OpenGL and WGL
// extensions, the entry points fetched by name, the driver-workaround settings, the
// capabilities and the GL error helpers.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx
{

namespace
{
// Both setting helpers below read from this one section.
constexpr int kSettingsSection = 4;
// At most this many texture stages, the size of the per-stage field arrays.
constexpr int kMostTextureStages = 8;
// Clearing the GL errors asks at most this often: a lost context answers an error forever.
constexpr int kMostErrorReads = 10;

// The flags the context consults, looked up once by name.
const int kImaging = GL_Ext::flagOf("GL_ARB_imaging");
const int kMultitexture = GL_Ext::flagOf("GL_ARB_multitexture");
const int kVertexProgram = GL_Ext::flagOf("GL_ARB_vertex_program");
const int kFragmentProgram = GL_Ext::flagOf("GL_ARB_fragment_program");
const int kVertexBufferObject = GL_Ext::flagOf("GL_ARB_vertex_buffer_object");
const int kEnvCombine = GL_Ext::flagOf("GL_ARB_texture_env_combine");
const int kEnvDot3 = GL_Ext::flagOf("GL_ARB_texture_env_dot3");
const int kCubeMap = GL_Ext::flagOf("GL_ARB_texture_cube_map");
const int kGenerateMipmap = GL_Ext::flagOf("GL_SGIS_generate_mipmap");
const int kTextureLod = GL_Ext::flagOf("GL_SGIS_texture_lod");
const int kVertexArray = GL_Ext::flagOf("GL_EXT_vertex_array");
const int kPackedPixels = GL_Ext::flagOf("GL_EXT_packed_pixels");
const int kAbgr = GL_Ext::flagOf("GL_EXT_abgr");
const int kBgra = GL_Ext::flagOf("GL_EXT_bgra");
const int kS3tc = GL_Ext::flagOf("GL_EXT_texture_compression_s3tc");
const int kEtc = GL_Ext::flagOf("GL_EXT_texture_compression_etc");
const int kPalettedTexture = GL_Ext::flagOf("GL_EXT_paletted_texture");
const int kAnisotropic = GL_Ext::flagOf("GL_EXT_texture_filter_anisotropic");
const int kFramebufferObject = GL_Ext::flagOf("GL_EXT_framebuffer_object");
const int kStencilWrap = GL_Ext::flagOf("GL_EXT_stencil_wrap");
const int kOcclusionQueryNV = GL_Ext::flagOf("GL_NV_occlusion_query");

// The Cg profile value that means "no profile".
constexpr int kNoCgProfile = 6145;

// Shared by all contexts of the process. Until the first open it holds the upper limit; after
// that, the most recent open to reach the light step decides.
int gMaxLightCount = vlOglVisualContext::kMostLights;
bool gDumpShaderConstants = false;
// The first error seen since the last clearGLErrors. It is shared between contexts, as it is not a
// member.
GLenum gRememberedError = GL_NO_ERROR;

bool settingBool(const char* name, bool defaultValue)
{
    // Preset to the default, so a lookup that leaves the variable alone still gives a defined
    // answer.
    bool value = defaultValue;
    Utils::vlGetRegistryValue(kSettingsSection, name, value, defaultValue);
    return value;
}

int settingInt(const char* name, int defaultValue)
{
    int value = defaultValue;
    Utils::vlGetRegistryValue(kSettingsSection, name, value, defaultValue);
    return value;
}

bool extensionDisabled(const char* settingName)
{
    // With no setting present the answer is false, so extensions stay enabled unless a setting
    // turns them off. Both detect calls receive this function as their callback.
    return settingBool(settingName, false);
}

// Stands in for glMultiTexCoord2fvARB without multitexture: unit 0 is the only unit.
void APIENTRY singleUnitMultiTexCoord2fv(GLenum unit, const GLfloat* coordinates)
{
    // Coordinates for other units are dropped. Passing them on would overwrite the coordinates of
    // the one unit there is.
    if (unit == GL_TEXTURE0)
        glTexCoord2fv(coordinates);
}

// Stand in for entry points of features the driver lacks: they do nothing.
void APIENTRY noCompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                     const void*)
{
}
void APIENTRY noCompressedTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum,
                                        GLsizei, const void*)
{
}
void APIENTRY noColorTable(GLenum, GLenum, GLsizei, GLenum, GLenum, const void*) {}

const char* glString(GLenum name)
{
    // glGetString gives null when no context is current, so the strings can only be read after the
    // rendering context has been made current.
    return reinterpret_cast<const char*>(glGetString(name));
}
} // namespace

void vlOglVisualContext::clearGLErrors()
{
    gRememberedError = GL_NO_ERROR;
    // GL may hold several error flags, and each glGetError takes one away. With two pending, the
    // loop reads three times: two errors, then the GL_NO_ERROR that ends it. The counter is tested
    // first, so after ten errors there is no eleventh read.
    for (int i = 0; i < kMostErrorReads && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

unsigned vlOglVisualContext::getLastGLError()
{
    // glGetError clears what it reports, so the value is remembered and repeated until
    // clearGLErrors. Later errors stay unread in GL meanwhile. Code that calls glGetError
    // directly, as open does, bypasses this memory.
    if (gRememberedError == GL_NO_ERROR)
        gRememberedError = glGetError();
    return gRememberedError;
}

int vlOglVisualContext::getMaxLightCount()
{
    return gMaxLightCount;
}

bool vlOglVisualContext::dumpShaderConstants()
{
    return gDumpShaderConstants;
}

void* vlOglVisualContext::fetchProc(int entry, const char* name)
{
    GL_Proc* procs = glProc();
    if (procs == nullptr || entry < 0 || entry >= GL_Proc::kEntryCount)
        return nullptr;
    // The slot is overwritten even when the name is not found. A null result therefore shows both
    // in the return value and in the table, and the caller may try a second name for the same
    // slot, as open does for the blend equation.
    procs->entries[entry] = getGLProcAddress(name);
    return procs->entries[entry];
}

void vlOglVisualContext::initGLExtensions()
{
    // A repeated open replaces the object of the earlier one, and deleting null the first time is
    // harmless. Pointers or references to the old object die here.
    delete glExt();
    auto* ext = new GL_Ext();
    _glExt = ext;
    // The extension list and version text describe the context that is current now, so a new
    // context needs a new detection.
    ext->detect(glString(GL_EXTENSIONS), glString(GL_VERSION), &extensionDisabled);
}

const char* vlOglVisualContext::getGLWindowExtensionsString() const
{
    using StringARB = const char* (*)(HDC);
    using StringEXT = const char* (*)();
    const vlOglWindowInfo* info = getWindowInfo();
    // The ARB function is preferred and takes the device context as an argument; the EXT one takes
    // none and serves as fallback. A missing function or a null answer becomes an empty string, so
    // the caller never gets null.
    if (auto arb = reinterpret_cast<StringARB>(getGLProcAddress("wglGetExtensionsStringARB")))
    {
        const char* text = arb(info != nullptr ? info->dc : nullptr);
        return text != nullptr ? text : "";
    }
    if (auto ext = reinterpret_cast<StringEXT>(getGLProcAddress("wglGetExtensionsStringEXT")))
    {
        const char* text = ext();
        return text != nullptr ? text : "";
    }
    return "";
}

void vlOglVisualContext::initGLWindowExtensions()
{
    delete glWindowExt();
    auto* ext = new GL_WindowExt();
    _glWindowExt = ext;
    // WGL extensions have a string of their own, separate from GL_EXTENSIONS, and so a separate
    // flag object.
    ext->detect(getGLWindowExtensionsString(), &extensionDisabled);
}

void vlOglVisualContext::initGLProcs()
{
    // Entry points obtained through WGL belong to the context they were fetched for, so a new open
    // starts with a new table. This must run before the first fetchProc, which returns null
    // without a table.
    delete glProc();
    _glProc = new GL_Proc();
}

void vlOglVisualContext::readOpenSettings()
{
    // Each field is its own default: a value assigned before open survives unless a setting
    // overrides it.
    _disable_TX_ADD = settingBool("disableTXADD", _disable_TX_ADD);
    _dis_TXADD_stage1plus = settingBool("disableTXADD_stage1plus", _dis_TXADD_stage1plus);
    _no_VA_color = settingBool("noVAcolor", _no_VA_color);
}

Core::vlResult vlOglVisualContext::open()
{
    // 1 to 3: the current destination, its display mode and size; the application is active.
    const int current = getCurrentRenderDestination();
    if (current < 0 || destination(current) == nullptr)
        return Core::kFailure;
    setDisplayMode(current);
    int width = 0;
    int height = 0;
    getRenderDestinationSize(current, &width, &height);
    activate();

    // 4: the rendering context. A device context that gets no current context fails the open:
    // every GL call below would go to no context (or to another one) and report success.
    internalCreateContext();
    vlOglWindowInfo* info = getWindowInfo();
    if (info->dc != nullptr &&
        (info->context == nullptr || wglGetCurrentContext() != info->context))
    {
        // Whatever context is current is released, so that later GL calls cannot land in a foreign
        // one, and _current is brought into line with that.
        wglMakeCurrent(nullptr, nullptr);
        _current = false;
        return Core::kFailure;
    }

    // 5 to 8.
    initGLExtensions();
    initGLWindowExtensions();
    initGLProcs();
    // These references are used until the end of open, so neither object may be replaced before
    // then.
    const GL_Ext& ext = *glExt();
    GL_Proc& procs = *glProc();
    // The clear is skipped for a destination without stencil bits. The clear value has to be set
    // first, because the clear uses it.
    if (getStencilBitsPerPixel(current) > 0)
    {
        setClearStencil(0);
        clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_STENCIL);
    }
    setViewport(0, 0, width, height, 0.0f, 1.0f);
    loadDefaultDriverDatabase();

    // 9: the blend equation.
    if (ext.has(kImaging) || ext.has(GL_Ext::kVersion1_2))
        if (fetchProc(GL_Proc::kBlendEquation, "glBlendEquation") == nullptr)
            fetchProc(GL_Proc::kBlendEquation, "glBlendEquationEXT");

    // 10: texture stages.
    const int wantedStages = settingInt("maxTexStages", 0);
    // The extension test is the right one here: the native test looks at the glActiveTexture
    // slots, which are filled only below.
    const bool multitexture =
        isExtensionCapabilitySupported(VL_GFX_DRIVER_CAPABILITY_MULTI_TEXTURE);
    if (multitexture)
    {
        fetchProc(GL_Proc::kActiveTexture, "glActiveTextureARB");
        fetchProc(GL_Proc::kMultiTexCoord2fv, "glMultiTexCoord2fvARB");
        fetchProc(GL_Proc::kClientActiveTexture, "glClientActiveTextureARB");
    }
    else
    {
        procs.entries[GL_Proc::kActiveTexture] = nullptr;
        procs.entries[GL_Proc::kMultiTexCoord2fv] =
            reinterpret_cast<void*>(&singleUnitMultiTexCoord2fv);
        procs.entries[GL_Proc::kClientActiveTexture] = nullptr;
    }
    _bMultiTextureSupport = multitexture;
    // Both counts start at 1 and keep that value when the version is too low for the query or GL
    // refuses it.
    GLint imageUnits = 1;
    GLint textureUnits = 1;
    bool unitsRefused = false;
    if (ext.has(GL_Ext::kVersion2_0))
    {
        clearGLErrors();
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &imageUnits);
    }
    if (ext.has(GL_Ext::kVersion1_3))
    {
        // Old errors must be gone before the query, or the glGetError after it could blame
        // GL_MAX_TEXTURE_UNITS for an earlier call.
        clearGLErrors();
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
        unitsRefused = glGetError() == GL_INVALID_ENUM;
    }
    // With 16 image units and 4 texture units the larger count, 16, is cut to 8. A maxTexStages of
    // 2 then gives 2, while 12 changes nothing because the setting can only lower the count; 0
    // means no wish. Without multitexture, or after a refused query, the result is 1 whatever the
    // setting says.
    int stages = std::min<int>(std::max(imageUnits, textureUnits), kMostTextureStages);
    if (unitsRefused || !multitexture || stages <= 0)
        stages = 1;
    else if (wantedStages > 0 && wantedStages < stages)
        stages = wantedStages;
    _iNumTexStages = stages;

    // 11: texture features.
    _bHwGenerateMipmap = ext.has(kGenerateMipmap);
    _bArbTextureEnvCombineSupport = ext.has(kEnvCombine);
    _bArbTextureEnvDot3Support = ext.has(kEnvDot3);
    _cubeMapSupport = ext.has(kCubeMap);
    // Without that extension's level limits, a mipmapped texture counts as complete only with all
    // levels down to 1x1, so the whole pyramid has to be supplied.
    _forceFullMipMapPyramid = !ext.has(kTextureLod);

    // 12 and 13: vertex arrays and buffer objects.
    _bVertexArraySupport = isNativeCapabilitySupported(VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS) ||
                           isExtensionCapabilitySupported(VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS);
    // The native test answers true for vertex arrays, so this setting is what can switch them off.
    if (settingBool("disableVertexArrays", false))
        _bVertexArraySupport = false;
    _bVBOSupport = false;
    _bUseVBOByDefault = false;
    // The native test asks for OpenGL 1.5, which matches the core names without suffix fetched
    // below; the ARB extension alone is not enough. Buffer objects also stay off until the setting
    // enables them.
    if (isNativeCapabilitySupported(VL_GFX_DRIVER_CAPABILITY_VERTEX_BUFFER_OBJECTS) &&
        settingBool("enableVertexBufferObjects", false))
    {
        // The chain stops at the first missing name and leaves the later slots unfetched. Consult
        // _bVBOSupport, not single slots, to learn whether buffers can be used.
        const bool all = fetchProc(GL_Proc::kGenBuffers, "glGenBuffers") != nullptr &&
                         fetchProc(GL_Proc::kDeleteBuffers, "glDeleteBuffers") != nullptr &&
                         fetchProc(GL_Proc::kBufferData, "glBufferData") != nullptr &&
                         fetchProc(GL_Proc::kBufferSubData, "glBufferSubData") != nullptr &&
                         fetchProc(GL_Proc::kBindBuffer, "glBindBuffer") != nullptr;
        if (all)
        {
            _bVBOSupport = true;
            _bUseVBOByDefault = settingBool("geometryUsesVBOByDefault", true);
        }
    }

    // 14: lights.
    gMaxLightCount = std::min(getCapability(VL_GFX_CAPABILITY_MAX_LIGHTS), kMostLights);
    if (_lightHandleList != nullptr)
    {
        // The lower bound keeps a negative count from turning into a huge unsigned one: -1 would
        // become 4294967295.
        const uint32_t slots = static_cast<uint32_t>(std::max(gMaxLightCount, 0));
        // If the list cannot take the wanted size it is emptied. The loop below asks the list for
        // its count, so it stays within bounds in either case, and handles from an earlier open
        // are overwritten with -1.
        if (!_lightHandleList->setCount(slots))
            _lightHandleList->setCount(0);
        for (uint32_t i = 0; i < _lightHandleList->getCount(); ++i)
            _lightHandleList->set(i, -1);
    }

    // 15 to 18: workarounds and texture formats.
    readOpenSettings();
    _bPackedTexture = ext.has(kPackedPixels);
    _bTexComponentABGR = ext.has(kAbgr);
    _bTexComponentBGRA = ext.has(kBgra);
    // One extension covers the three DXT formats, so their flags rise and fall together.
    _bTexCompressionDXT1 = _bTexCompressionDXT3 = _bTexCompressionDXT5 = ext.has(kS3tc);
    _bTexCompressionETC = ext.has(kEtc);
    // S3TC and ETC textures are uploaded through the same two entry points, so either format is
    // reason enough to fetch them.
    if (_bTexCompressionDXT1 || _bTexCompressionETC)
    {
        fetchProc(GL_Proc::kCompressedTexImage2D, "glCompressedTexImage2DARB");
        fetchProc(GL_Proc::kCompressedTexSubImage2D, "glCompressedTexSubImage2DARB");
    }
    else
    {
        procs.entries[GL_Proc::kCompressedTexImage2D] =
            reinterpret_cast<void*>(&noCompressedTexImage2D);
        procs.entries[GL_Proc::kCompressedTexSubImage2D] =
            reinterpret_cast<void*>(&noCompressedTexSubImage2D);
    }
    _bCantTexSubImage = settingBool("cantTexSubImage", false);
    // The current value is the default here, so a choice made before open is kept. The settings on
    // either side of it fall back to false at each open instead.
    _bNoVertexArraysInDLists = settingBool("noVertexArraysInDLists", _bNoVertexArraysInDLists);
    _bBrokenVertexShaderVertexArrayBind = settingBool("brokenVertexShaderVertexArrayBind", false);
    _bPalettedTextureSupport =
        isExtensionCapabilitySupported(VL_GFX_DRIVER_CAPABILITY_PALETTED_TEXTURE);
    if (_bPalettedTextureSupport)
        fetchProc(GL_Proc::kColorTable, "glColorTableEXT");
    else
        procs.entries[GL_Proc::kColorTable] = reinterpret_cast<void*>(&noColorTable);

    // 19: anisotropy.
    _maxAnisotropy = 1.0f;
    // The query name is valid only with the extension. Without it the value remains 1, which means
    // no anisotropic filtering, and an answer below 1 is raised to 1.
    if (ext.has(kAnisotropic))
    {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        _maxAnisotropy = std::max(most, 1.0f);
    }

    // 20: framebuffer objects, only with every entry point they need.
    _bFBOSupport = false;
    if (ext.has(kFramebufferObject))
    {
        _bFBOSupport = true;
        // The index serves both as table slot and as position in the name list. The framebuffer
        // slots must therefore come first in GL_Proc, in the same order as kFramebufferNames;
        // inserting a slot before them would store functions under the wrong entries.
        for (int i = 0; i < GL_Proc::kFramebufferEntryCount; ++i)
            fetchProc(i, GL_Proc::kFramebufferNames[i]);
        const int needed[] = {GL_Proc::kBindRenderbuffer,           GL_Proc::kDeleteRenderbuffers,
                              GL_Proc::kGenRenderbuffers,           GL_Proc::kRenderbufferStorage,
                              GL_Proc::kGetRenderbufferParameteriv, GL_Proc::kBindFramebuffer,
                              GL_Proc::kDeleteFramebuffers,         GL_Proc::kGenFramebuffers,
                              GL_Proc::kCheckFramebufferStatus,     GL_Proc::kFramebufferTexture2D,
                              GL_Proc::kFramebufferRenderbuffer,    GL_Proc::kGenerateMipmap};
        // Support was assumed above, and one missing function from this list withdraws it. A name
        // fetched but not listed here could be absent without that effect.
        for (int entry : needed)
            if (procs.entries[entry] == nullptr)
                _bFBOSupport = false;
        // The extension flag is withdrawn as well, because getCapability answers from the flag and
        // would otherwise contradict _bFBOSupport.
        if (!_bFBOSupport)
            glExt()->clear(kFramebufferObject);
    }

    // 21 to 26: the default state, pbuffers, shaders, queries and clip planes.
    resetToDefault(VL_GFX_DEFAULT_STATE_ALL);
    initPBuffer();
    gDumpShaderConstants = settingBool("dumpShaderConstants", false);
    initGL2Program();
    initVertexShader();
    initPixelShader();
    initArbProgram();
    initCg();
    _bOcclusionQuerySupport = false;
    initClipPlanes();

    // 27: the swap interval asked for before open.
    _contextOpen = true;
    // The interval stored in the field is applied now that the context counts as open. A refusal
    // does not fail the open; the field drops to 0 so that it does not report an interval that was
    // not accepted.
    if (setSwapInterval(_iSwapInterval) != Core::kSuccess)
        _iSwapInterval = 0;
    return Core::kSuccess;
}

// Answers for features in the OpenGL core, as opposed to extensions. Most cases rest on the
// detected version, but multitexture depends on fetched entry points and is therefore false until
// open has reached the texture stage step.
bool vlOglVisualContext::isNativeCapabilitySupported(VL_GFX_DRIVER_CAPABILITY capability) const
{
    const GL_Ext* ext = glExt();
    const GL_Proc* procs = glProc();
    switch (capability)
    {
    case VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS:
        return true;
    case VL_GFX_DRIVER_CAPABILITY_VERTEX_BUFFER_OBJECTS:
    case VL_GFX_DRIVER_CAPABILITY_OCCLUSION_QUERY:
        return ext != nullptr && ext->has(GL_Ext::kVersion1_5);
    case VL_GFX_DRIVER_CAPABILITY_MULTI_TEXTURE:
        return procs != nullptr && procs->entries[GL_Proc::kActiveTexture] != nullptr &&
               procs->entries[GL_Proc::kClientActiveTexture] != nullptr;
    default:
        return false;
    }
}

bool vlOglVisualContext::isExtensionCapabilitySupported(VL_GFX_DRIVER_CAPABILITY capability) const
{
    const GL_Ext* ext = glExt();
    // Before the first detection there are no flags, and the answer is false for every capability.
    if (ext == nullptr)
        return false;
    switch (capability)
    {
    case VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS:
        return ext->has(kVertexArray);
    case VL_GFX_DRIVER_CAPABILITY_VERTEX_BUFFER_OBJECTS:
        return ext->has(kVertexBufferObject);
    case VL_GFX_DRIVER_CAPABILITY_MULTI_TEXTURE:
        return ext->has(kMultitexture);
    case VL_GFX_DRIVER_CAPABILITY_PALETTED_TEXTURE:
        return ext->has(kPalettedTexture);
    case VL_GFX_DRIVER_CAPABILITY_OCCLUSION_QUERY:
        return ext->has(kOcclusionQueryNV);
    default:
        return false;
    }
}

// Answers come from three sources: fixed numbers, live GL queries, and fields or flags settled
// during open. The queries need this context to be current, and the stored answers describe the
// driver only after open. Yes-or-no capabilities are reported as 1 or 0.
int vlOglVisualContext::getCapability(VL_GFX_CAPABILITY capability) const
{
    const GL_Ext* ext = glExt();
    const auto flag = [ext](int f) { return ext != nullptr && ext->has(f) ? 1 : 0; };
    const auto glInteger = [](GLenum name)
    {
        // GL leaves the variable alone when it refuses a query, so such a capability reads as 0.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return static_cast<int>(value);
    };
    switch (capability)
    {
    // The size and bit depth limits are fixed numbers and do not depend on the driver or the
    // display.
    case VL_GFX_CAPABILITY_MAX_SIZE_X:
        return 1600;
    case VL_GFX_CAPABILITY_MAX_SIZE_Y:
        return 1200;
    case VL_GFX_CAPABILITY_MAX_COLOR_BITS:
        return 24;
    case VL_GFX_CAPABILITY_MAX_ALPHA_BITS:
        return 8;
    case VL_GFX_CAPABILITY_MAX_DEPTH_BITS:
        return 32;
    case VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE:
        return glInteger(GL_MAX_TEXTURE_SIZE);
    case VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES:
        // This is the count after the maxTexStages setting and the limit of eight, so it can be
        // lower than what the driver offers.
        return _iNumTexStages;
    case VL_GFX_CAPABILITY_MAX_LIGHTS:
        return glInteger(GL_MAX_LIGHTS);
    case VL_GFX_CAPABILITY_MAX_VISIBLE_BUFFERS:
    case VL_GFX_CAPABILITY_CURRENT_TEXTURE_SETUP_SUPPORTED:
    case VL_GFX_CAPABILITY_MAX_VERTEX_STREAM:
        return 1;
    case VL_GFX_CAPABILITY_HARDWARE_VERTEX_SHADER_SUPPORT:
        // The ARB extension settles the question by itself. Otherwise Cg must have both a context
        // and a real vertex profile; a context whose profile is kNoCgProfile gives 0. Pixel
        // shaders below follow the same pattern with their own flag and profile.
        if (flag(kVertexProgram))
            return 1;
        return _cgContext != nullptr && _cgVertexProfile != kNoCgProfile ? 1 : 0;
    case VL_GFX_CAPABILITY_HARDWARE_PIXEL_SHADER_SUPPORT:
        if (flag(kFragmentProgram))
            return 1;
        return _cgContext != nullptr && _cgPixelProfile != kNoCgProfile ? 1 : 0;
    case VL_GFX_CAPABILITY_DOT_PRODUCT_3_TEXTURE_FUNCTION_SUPPORTED:
        return _bArbTextureEnvDot3Support ? 1 : 0;
    case VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED:
        return _bGL2ShaderSupport ? 1 : 0;
    case VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT1_SUPPORT:
        return _bTexCompressionDXT1 ? 1 : 0;
    case VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT3_SUPPORT:
        return _bTexCompressionDXT3 ? 1 : 0;
    case VL_GFX_CAPABILITY_HARDWARE_S3TC_DXT5_SUPPORT:
        return _bTexCompressionDXT5 ? 1 : 0;
    case VL_GFX_CAPABILITY_HARDWARE_ETC1_SUPPORT:
        return _bTexCompressionETC ? 1 : 0;
    case VL_GFX_CAPABILITY_CUBE_MAP_SUPPORT:
        return _cubeMapSupport ? 1 : 0;
    case VL_GFX_CAPABILITY_MAX_CLIP_PLANES:
        return glInteger(GL_MAX_CLIP_PLANES);
    case VL_GFX_CAPABILITY_FRAMEBUFFER_OBJECT_SUPPORTED:
        // Since open clears this flag when a needed entry point is missing, 1 here means more than
        // the driver naming the extension.
        return flag(kFramebufferObject);
    case VL_GFX_CAPABILITY_STENCIL_WRAP_SUPPORTED:
        return flag(kStencilWrap);
    case VL_GFX_CAPABILITY_MULTI_SAMPLE_ANTIALIASING_SUPPORTED:
        // Only the lowest bit counts, which keeps the answer at 0 or 1: flags of 6 give 0, flags
        // of 7 give 1.
        return _multiSampleFlagsSupported & 1;
    case VL_GFX_CAPABILITY_MAX_MULTI_SAMPLE_ANTIALIASING_QUALITY:
        return _multiSampleMaxQuality;
    case VL_GFX_CAPABILITY_MAX_ANISOTROPY:
        // Adding one half before the cast rounds to the nearest whole number: 15.6 gives 16 and
        // 2.4 gives 2. This works because open keeps the value at 1 or more; a cast alone would
        // cut 15.6 to 15.
        return static_cast<int>(_maxAnisotropy + 0.5f);
    default:
        // A capability without a case reads as 0, which a caller cannot tell from one that is
        // known but unsupported.
        return 0;
    }
}

} // namespace Vor::Gfx
