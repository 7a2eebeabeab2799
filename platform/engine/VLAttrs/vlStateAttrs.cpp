/*
 * Generates the attributes that switch one piece of context state on or off. A single macro writes
 * both methods of each class: apply runs the given call with the object's _enabled, and
 * synchronizeDefault runs the same call with the fixed default, whatever _enabled holds. The call
 * is pasted in as text, so it must use the names context and on as the generated bodies declare
 * them. Without a context both methods do nothing.
 */
#include "platform/engine/VLAttrs/vlStateAttrs.h"

#include "gfx/vlOglVisualContext.h"
#include "platform/engine/VLAttrs/detail/vlAttrsSupport.h"

namespace Vor::Attrs
{

// One switch: its class, the context call that sets it (`on` the value) and its default.
#define VL_ATTRS_STATE_IMPLEMENT_(Class, call, defaultValue)                                       \
    VL_ATTRS_IMPLEMENT_CLASS(Class, vlVisualAttribute)                                             \
    void Class::apply(Gfx::vlVisualContext* context)                                               \
    {                                                                                              \
        if (context == nullptr)                                                                    \
            return;                                                                                \
        const bool on = _enabled;                                                                  \
        call;                                                                                      \
    }                                                                                              \
    void Class::synchronizeDefault(Gfx::vlVisualContext* context)                                  \
    {                                                                                              \
        if (context == nullptr)                                                                    \
            return;                                                                                \
        const bool on = defaultValue;                                                              \
        call;                                                                                      \
    }

namespace
{

// The projective flag of texture matrices is a state of the OpenGL context only.
void setProjective(Gfx::vlVisualContext* context, bool on)
{
    // On any other kind of context the cast gives null and the request is dropped. The 0 is the
    // texture unit, the same one the other texture switches below use.
    if (auto* ogl = Gfx::vlOglVisualContext::dynamicCast(context))
        ogl->setTextureMatrixProjectiveState_OGL(0, on);
}

} // namespace

// The last argument is the state a reset context has: depth test, depth writing and the projective
// flag are on, the rest off. For example, a vlDepthStateAttr that is disabled turns the test off
// in apply, yet its synchronizeDefault turns it on. The clip-plane switch passes its own _plane in
// both methods, so returning to the default turns off that plane and no other.
VL_ATTRS_STATE_IMPLEMENT_(vlAlphaStateAttr, context->setAlphaTestState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlBlendStateAttr, context->setBlendingState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlDepthStateAttr, context->setDepthTestState(on), true)
VL_ATTRS_STATE_IMPLEMENT_(vlDepthWriteStateAttr, context->setDepthWriteState(on), true)
VL_ATTRS_STATE_IMPLEMENT_(vlLightingStateAttr, context->setLightingState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlStencilStateAttr, context->setStencilState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlTextureStateAttr, context->setTextureStageState(0, on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlTextureMatrixStateAttr, context->setTextureMatrixState(0, on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlTextureMatrixProjectiveStateAttr, setProjective(context, on), true)
VL_ATTRS_STATE_IMPLEMENT_(vlLineStippleStateAttr, context->setLineStippleState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlNormalizeNormalsStateAttr, context->setNormalizeNormalsState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlPolygonOffsetStateAttr, context->setPolygonOffsetState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlPolygonStippleStateAttr, context->setPolygonStippleState(on), false)
VL_ATTRS_STATE_IMPLEMENT_(vlClipPlaneStateAttr, context->setClipPlaneState(_plane, on), false)

#undef VL_ATTRS_STATE_IMPLEMENT_

} // namespace Vor::Attrs
