/*
 * Forwards the settings of four small extension objects to the OpenGL visual context that each of
 * them holds. setContext comes first: it binds the context, and until then the other setters leave
 * OpenGL untouched. The scissor class keeps its own copy of window and state, so values given
 * before binding wait there until applyAll_Ogl sends them. The multitexture class keeps no such
 * copy, so its calls made before binding are lost. Enum values cross to the context by plain
 * casts, which ties the numbering on both sides together.
 */
#include "gfx/vlOglContextExtensions.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
// The context field is declared with vlOglVisualContext as its referenced class, so that class's
// registration is named here as a dependency.
const Core::vlArkRegisterCall kvlOglScissorExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglScissorExt, vlScissorExt, &vlOglScissorExt::arkRegisterInitialize,
                       nullptr, kvlOglScissorExtDependencies)

void vlOglScissorExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglScissorExt);
}

void vlOglScissorExt::setContext(Core::vlContext* context)
{
    // A cast that gives null leaves the field null, so a later call with an OpenGL context can
    // still bind. Once bound, not even a null argument unbinds it.
    if (_context == nullptr)
        _context = vlOglVisualContext::dynamicCast(context);
}

void vlOglScissorExt::setState(bool enable)
{
    // Stored before the null test, so a state chosen without a context is kept for applyAll_Ogl.
    _scissorEnable = enable;
    if (_context == nullptr)
        return;
    if (enable)
    {
        _context->setScissorType(VL_GFX_SCISSOR_TYPE_INDEPENDENT);
        // setWindow does not pass the rectangle on while the scissor is disabled, so it has to be
        // sent here. For example, setWindow(10, 20, 100, 50) while off only stores, and
        // setState(true) then sends those four numbers.
        _context->setScissor(_scissorOrgX, _scissorOrgY, _scissorWidth, _scissorHeight);
    }
    else
        _context->setScissorType(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT);
}

bool vlOglScissorExt::getState() const
{
    return _scissorEnable;
}

void vlOglScissorExt::setWindow(int x, int y, int width, int height)
{
    _scissorOrgX = x;
    _scissorOrgY = y;
    _scissorWidth = width;
    _scissorHeight = height;
    if (_scissorEnable && _context != nullptr)
        _context->setScissor(x, y, width, height);
}

void vlOglScissorExt::getWindow(int& x, int& y, int& width, int& height) const
{
    x = _scissorOrgX;
    y = _scissorOrgY;
    width = _scissorWidth;
    height = _scissorHeight;
}

void vlOglScissorExt::applyAll_Ogl()
{
    // Call this after setContext to send values that were stored earlier. While disabled,
    // setWindow merely rewrites the fields with themselves and setState does the work; while
    // enabled, the rectangle goes out from both calls.
    setWindow(_scissorOrgX, _scissorOrgY, _scissorWidth, _scissorHeight);
    setState(_scissorEnable);
}

namespace
{
const Core::vlArkRegisterCall kvlOglMultiTextureExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglMultiTextureExt, vlMultiTextureExt,
                       &vlOglMultiTextureExt::arkRegisterInitialize, nullptr,
                       kvlOglMultiTextureExtDependencies)

Core::vlMetaEnum* vlOglMultiTextureExt::getTEXTURE_FUNCTION_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(TEXTURE_FUNCTION_OGL, vlOglMultiTextureExt_TEXTURE_FUNCTION_OGL_LIST);
}

void vlOglMultiTextureExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglMultiTextureExt);
}

void vlOglMultiTextureExt::setContext(Core::vlContext* context)
{
    if (_context == nullptr)
        _context = vlOglVisualContext::dynamicCast(context);
}

void vlOglMultiTextureExt::setTextureStageType(int, TEXTURE_STAGE_TYPE) {}

void vlOglMultiTextureExt::setTextureStageFunction(int stage, TEXTURE_FUNCTION_TYPE type,
                                                   int function)
{
    if (_context == nullptr)
        return;
    // The number is carried over unchanged: VL_MULTITEXTURE_FUNCTION_MODULATE reaches the context
    // as 1.
    const auto value = static_cast<vlOglVisualContext::VL_GFX_TEXTURE_STAGE_FUNC>(function);
    if (type == VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
    {
        // The combined type is split into two calls here. A single part is passed on by casting
        // its number, so colour and alpha must have equal values in both enums.
        _context->setTextureStageFunc_Ogl(
            stage, vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR, value);
        _context->setTextureStageFunc_Ogl(
            stage, vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA, value);
        return;
    }
    _context->setTextureStageFunc_Ogl(
        stage, static_cast<vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE>(type), value);
}

void vlOglMultiTextureExt::setTextureStageArgument(int stage, TEXTURE_FUNCTION_TYPE type,
                                                   int argument, TEXTURE_ARGUMENT source,
                                                   bool complement)
{
    // The range test relies on the enum's order, with COLOR lowest and COLOR_AND_ALPHA highest.
    // Unlike setTextureStageFunction, the combined value is not split here but handed to the
    // context as it is.
    if (_context == nullptr || type < VL_MULTITEXTURE_FUNCTION_TYPE_COLOR ||
        type > VL_MULTITEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA)
        return;
    // The extension's argument values share the context's source map: SPECULAR (2) lands on
    // the constant colour.
    _context->setTextureStageArgument_Ogl(
        stage, static_cast<vlOglVisualContext::VL_GFX_TEXTURE_FUNCTION_TYPE>(type), argument,
        static_cast<vlOglVisualContext::VL_GFX_TEXTURE_ARGUMENT>(source), complement);
}

namespace
{
const Core::vlArkRegisterCall kvlOglLineWidthExtDependencies[] = {&vlOglVisualContext::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglLineWidthExt, vlLineWidthExt, &vlOglLineWidthExt::arkRegisterInitialize,
                       nullptr, kvlOglLineWidthExtDependencies)

void vlOglLineWidthExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglLineWidthExt);
}

void vlOglLineWidthExt::setContext(Core::vlContext* context)
{
    if (_context == nullptr)
        _context = vlOglVisualContext::dynamicCast(context);
}

void vlOglLineWidthExt::setLineWidth(float width)
{
    if (_context == nullptr)
        return;
    _context->setLineWidth_OGL(width);
    _fWidth = width;
}

float vlOglLineWidthExt::getLineWidth()
{
    // This is the last width handed to the context, not a value read back from OpenGL.
    return _fWidth;
}

namespace
{
const Core::vlArkRegisterCall kvlOglBlendEquationExtDependencies[] = {
    &vlOglVisualContext::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglBlendEquationExt, vlBlendEquationExt,
                       &vlOglBlendEquationExt::arkRegisterInitialize, nullptr,
                       kvlOglBlendEquationExtDependencies)

Core::vlMetaEnum* vlOglBlendEquationExt::getBLEND_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(BLEND_EQUATION, vlOglBlendEquationExt_BLEND_EQUATION_LIST);
}

void vlOglBlendEquationExt::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlOglBlendEquationExt);
}

bool vlOglBlendEquationExt::checkContextRequirements(Core::vlContext* context)
{
    const vlOglVisualContext* ogl = vlOglVisualContext::dynamicCast(context);
    // The order matters, since each test guards the next. The entry table is created during open,
    // and its blend slot stays null when neither glBlendEquation nor glBlendEquationEXT was found.
    return ogl != nullptr && ogl->isOpen() && ogl->glProc() != nullptr &&
           ogl->glProc()->entries[GL_Proc::kBlendEquation] != nullptr;
}

void vlOglBlendEquationExt::setContext(Core::vlContext* context)
{
    if (_context == nullptr)
        _context = vlOglVisualContext::dynamicCast(context);
}

void vlOglBlendEquationExt::applyEquation()
{
    // The equation's number is passed on by cast, so MIN arrives as 3 and MAX as 4.
    if (_context != nullptr)
        _context->setBlendingEquation_OGL(
            static_cast<vlOglVisualContext::VL_GFX_BLENDING_EQUATION>(_equation));
}

} // namespace Vor::Gfx
