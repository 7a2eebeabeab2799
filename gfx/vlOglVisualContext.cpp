// The OpenGL context as an engine class: its registration, enumerations, construction and
// destruction, the native handles, making it current, window text and the entry-point loader.

#include "gfx/vlOglVisualContext.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

#include <GL/gl.h>
#include <cstring>

namespace Vor::Gfx
{

namespace
{
// These are the classes that object fields of the context refer to through setReferencedClass in
// the header, in the same order. A field of a further class needs its entry here, ahead of the
// nullptr that ends the list.
const Core::vlArkRegisterCall kvlOglVisualContextDependencies[] = {
    &vlTexturePool::arkRegister,
    &Core::vlUnsignedIntList::arkRegister,
    &Core::vlSemaphore::arkRegister,
    &vlVertexArray::arkRegister,
    &vlIndexArray::arkRegister,
    &vlPrimLengthArray::arkRegister,
    &Utils::vlMatrixStack::arkRegister,
    &vlOglScissorExt::arkRegister,
    &Core::vlIntList::arkRegister,
    &Math::vlVec4fList::arkRegister,
    &Math::vlMatrix44fList::arkRegister,
    &vlWideLinesDrawer::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglVisualContext, vlVisualContext,
                       &vlOglVisualContext::arkRegisterInitialize, nullptr,
                       kvlOglVisualContextDependencies)

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_BLENDING_EQUATIONMetaEnum()
{
    // The list macro also produces the enum in the header, so names and values cannot drift apart.
    VL_GFX_RETURN_META_ENUM(VL_GFX_BLENDING_EQUATION,
                            vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRIVER_CAPABILITYMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRIVER_CAPABILITY,
                            vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_ERROR_CODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_ERROR_CODE, vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_STAGE_FUNCMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_STAGE_FUNC,
                            vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGSMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS,
                            vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT,
                            vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_TEX_ARG_NUMBERMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_TEX_ARG_NUMBER, vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FUNCTION_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FUNCTION_TYPE,
                            vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FORMAT_OGLMetaEnum()
{
    // Two names share each value in this list, for example the L_8 and INTENSITY_8 forms for 0, so
    // a value does not lead back to a single name.
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FORMAT_OGL,
                            vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRAW_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRAW_OGL, vlOglVisualContext_VL_GFX_DRAW_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_TEXTURE_STAGESMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_TEXTURE_STAGES,
                            vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST);
}

void vlOglVisualContext::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglVisualContext);
    _Meta->setAbstractBaseGetter(&vlVisualContext::getClassMetaSafe);
}

namespace
{
// Display lists get a table of this many slots at first.
constexpr int kDisplayListSlots = 10;

// Gives wglGetProcAddress the loader's signature. Windows answers it only while a GL context is
// current, so entry points have to be fetched after one has been made so.
void* wglLoader(const char* name)
{
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Shared by every context of the process. It is never null, because setGLProcLoader puts wglLoader
// in place of null, so getGLProcAddress calls it without a test.
vlGLProcLoader gProcLoader = &wglLoader;
} // namespace

void vlOglVisualContext::setGLProcLoader(vlGLProcLoader loader)
{
    gProcLoader = loader != nullptr ? loader : &wglLoader;
}

void* vlOglVisualContext::getGLProcAddress(void*, const char* name)
{
    return name != nullptr ? gProcLoader(name) : nullptr;
}

void* vlOglVisualContext::getGLProcAddress(const char* name) const
{
    return getGLProcAddress(_windowInfo, name);
}

// The base runs first. The window info is made here, before any GL context exists, so that native
// handles can be stored in it ahead of open.
void vlOglVisualContext::userAllocateFields(bool fromFile)
{
    vlVisualContext::userAllocateFields(fromFile);
    internalCreateWindowInfo();
    _pDLists = new vlRenderListTable(kDisplayListSlots);
}

// Deletes the records held in untyped fields. Each is cast back to its own type, since deleting
// through a void pointer would run no destructor; records that were never made are null, which
// delete accepts.
void vlOglVisualContext::userDeallocateFields()
{
    delete static_cast<vlRenderListTable*>(_pDLists);
    _pDLists = nullptr;
    delete glProc();
    _glProc = nullptr;
    delete glExt();
    _glExt = nullptr;
    delete glWindowExt();
    _glWindowExt = nullptr;
    internalDestroyWindowInfo();
    vlVisualContext::userDeallocateFields();
}

// Sets the stored state to its starting values, after the base has set up its part.
void vlOglVisualContext::userConstruct()
{
    vlVisualContext::userConstruct();
    _materialColorMode = VL_GFX_MATERIAL_COMPONENT_NONE;
    initModes();
    initRenderDestinations();
    initTextures();
    initLighting();
    initDrawing();
    // The references are given up before the pointers are cleared, else the counts on the arrays
    // would never drop.
    Core::vlObject::release(_pVertexArray);
    _pVertexArray = nullptr;
    Core::vlObject::release(_pIndexArray);
    _pIndexArray = nullptr;
    Core::vlObject::release(_pStripLengthArray);
    _pStripLengthArray = nullptr;
    // All 32 bits set: every bit of the mask is on, and the colour has 255 in each of its four
    // bytes.
    _vMask = 0xFFFFFFFFu;
    _currentColor = 0xFFFFFFFFu;
    initMatrixStacks();
    _currentDListHandle = -1;
    initScissorExtension();
    // Starts with stage and unit equal, so stage 3 samples unit 3 until the table is changed.
    for (unsigned unit = 0; unit < 8; ++unit)
        _textureSamplerTable[unit] = unit;
}

// GL objects are given up while the GL context still exists, hence the uninit calls before
// internalDestroyContext. Destinations go before textures, since a destination can draw into a
// texture.
void vlOglVisualContext::userDestruct()
{
    uninitShaders();
    uninitLighting();
    uninitRenderDestinations();
    uninitTextures();
    uninitPBuffer();
    uninitDrawing();
    internalDestroyContext();
    vlVisualContext::userDestruct();
}

// Keeps an existing record, so handles already stored in it survive a second call.
void vlOglVisualContext::internalCreateWindowInfo()
{
    if (_windowInfo == nullptr)
        _windowInfo = new vlOglWindowInfo();
}

void vlOglVisualContext::internalDestroyWindowInfo()
{
    delete getWindowInfo();
    _windowInfo = nullptr;
}

// Deletes whichever GL context the window info holds, including one stored through
// setNativeRenderContextHandle. Does nothing when there is none, so a second call is harmless.
void vlOglVisualContext::internalDestroyContext()
{
    vlOglWindowInfo* info = getWindowInfo();
    if (info == nullptr || info->context == nullptr)
        return;
    // A context deleted while current would leave GL calls going to a dead context.
    if (wglGetCurrentContext() == info->context)
        wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(info->context);
    info->context = nullptr;
    _current = false;
}

// Without a GL context this leaves _current as it was, so makeCurrent checks for one itself before
// it trusts the flag.
void vlOglVisualContext::internalMakeCurrent()
{
    vlOglWindowInfo* info = getWindowInfo();
    if (info != nullptr && info->context != nullptr)
        _current = wglMakeCurrent(info->dc, info->context) != FALSE;
}

Core::vlResult vlOglVisualContext::makeCurrent()
{
    vlOglWindowInfo* info = getWindowInfo();
    if (info == nullptr || info->context == nullptr)
        return Core::kFailure;
    internalMakeCurrent();
    return _current ? Core::kSuccess : Core::kFailure;
}

void vlOglVisualContext::internalSwapBuffers()
{
    if (vlOglWindowInfo* info = getWindowInfo())
        SwapBuffers(info->dc);
}

// Needs the window info, which exists from userAllocateFields to userDeallocateFields; the other
// native-handle methods rely on it too.
void vlOglVisualContext::setNativeWindowHandle(void* window)
{
    getWindowInfo()->window = static_cast<HWND>(window);
}

void* vlOglVisualContext::getNativeWindowHandle() const
{
    return getWindowInfo()->window;
}

void vlOglVisualContext::setNativeDeviceHandle(void* device)
{
    getWindowInfo()->dc = static_cast<HDC>(device);
}

void* vlOglVisualContext::getNativeDeviceHandle() const
{
    return getWindowInfo()->dc;
}

void vlOglVisualContext::setNativeRenderContextHandle(void* renderContext)
{
    getWindowInfo()->context = static_cast<HGLRC>(renderContext);
}

void* vlOglVisualContext::getNativeRenderContextHandle() const
{
    return getWindowInfo()->context;
}

// Draws with GDI on the window's device context, not through GL, so no GL state is touched.
void vlOglVisualContext::outputText(int x, int y, const char* text)
{
    vlOglWindowInfo* info = getWindowInfo();
    if (info == nullptr || info->dc == nullptr || text == nullptr)
        return;
    // A Windows colour value (0x00BBGGRR): yellow.
    constexpr COLORREF kYellow = 0x0000FFFF;
    // The low byte is red: red 255, green 255 and blue 0 make the yellow.
    SetTextColor(info->dc, kYellow);
    SetBkMode(info->dc, TRANSPARENT);
    ExtTextOutA(info->dc, x, y, 0, nullptr, text, static_cast<UINT>(std::strlen(text)), nullptr);
}

// Waits until GL has carried out every command given so far, which is stronger and slower than
// glFlush.
void vlOglVisualContext::flushDraw()
{
    glFinish();
}

} // namespace Vor::Gfx
