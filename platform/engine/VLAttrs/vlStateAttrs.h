#pragma once

// The render-state switches: attributes with one boolean, enabled or not. apply sets the
// switch on the context, synchronizeDefault sets its default (that of a freshly reset
// context: depth test and depth writes on, projective texture matrices on, the rest off).
// Texture switches act on texture unit 0; the clip-plane switch on its plane (0 to 5), and
// each plane has a stack of its own.

#include "platform/engine/VLAttrs/vlAttr.h"

namespace Vor::Attrs
{

#define VL_ATTRS_STATE_ATTR_BODY_(Class)                                                           \
    VL_ENGINE_CLASS(Class)                                                                         \
                                                                                                   \
    void setEnabled(bool enabled)                                                                  \
    {                                                                                              \
        _enabled = enabled;                                                                        \
    }                                                                                              \
    bool isEnabled() const                                                                         \
    {                                                                                              \
        return _enabled;                                                                           \
    }                                                                                              \
    bool getEnabled() const                                                                        \
    {                                                                                              \
        return _enabled;                                                                           \
    }                                                                                              \
    void apply(Gfx::vlVisualContext* context) override;                                            \
    void synchronizeDefault(Gfx::vlVisualContext* context) override;                               \
                                                                                                   \
protected:                                                                                         \
    bool _enabled = false;                                                                         \
                                                                                                   \
public:

#define VL_ATTRS_STATE_ATTR_(Class)                                                                \
    class VL_ATTRS_API Class : public vlVisualAttribute                                            \
    {                                                                                              \
        VL_ATTRS_STATE_ATTR_BODY_(Class)                                                           \
    };

// Alpha test, blending, depth test, depth writes, lighting, stencil test.
VL_ATTRS_STATE_ATTR_(vlAlphaStateAttr)
VL_ATTRS_STATE_ATTR_(vlBlendStateAttr)
VL_ATTRS_STATE_ATTR_(vlDepthStateAttr)
VL_ATTRS_STATE_ATTR_(vlDepthWriteStateAttr)
VL_ATTRS_STATE_ATTR_(vlLightingStateAttr)
VL_ATTRS_STATE_ATTR_(vlStencilStateAttr)
// Texturing and the texture matrix of unit 0, and whether that matrix is projective.
VL_ATTRS_STATE_ATTR_(vlTextureStateAttr)
VL_ATTRS_STATE_ATTR_(vlTextureMatrixStateAttr)
VL_ATTRS_STATE_ATTR_(vlTextureMatrixProjectiveStateAttr)
// Line stipple, normalisation of normals, polygon offset, polygon stipple.
VL_ATTRS_STATE_ATTR_(vlLineStippleStateAttr)
VL_ATTRS_STATE_ATTR_(vlNormalizeNormalsStateAttr)
VL_ATTRS_STATE_ATTR_(vlPolygonOffsetStateAttr)
VL_ATTRS_STATE_ATTR_(vlPolygonStippleStateAttr)

// One clip plane on or off.
class VL_ATTRS_API vlClipPlaneStateAttr : public vlVisualAttribute
{
    VL_ATTRS_STATE_ATTR_BODY_(vlClipPlaneStateAttr)

    // The plane on or off (as setEnabled).
    void setState(bool on) { _enabled = on; }
    // The plane number, 0 to 5 (others are kept and ignored by the context).
    void setPlane(int plane) { _plane = plane; }
    int getPlane() const { return _plane; }
    int getStackIndex() const override { return _plane; }

protected:
    int _plane = 0;
};

#undef VL_ATTRS_STATE_ATTR_

} // namespace Vor::Attrs
