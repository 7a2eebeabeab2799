#pragma once

// The z-pass-plus builder (the shadow-casting occluders that seed the stencil buffer when the
// camera may stand inside a shadow) and the ground builder that shares its geometry, clipped
// above the ground plane, for the ground-shadow stage. They take part in the shadow master's
// update protocol under their labels; until their geometry walk is in place they build
// nothing, so the ground shadows and the z-pass-plus caps draw nothing.

#include "foundation/orlend_ustring.h"
#include "shadows/ShadowBaseBuilder.h"
#include "shadows/ShadowDrawContext.h"

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::shadows
{

class ShadowVolumesBuilder;

class ShadowZpassPlusBuilder : public ShadowBaseBuilder
{
public:
    ShadowZpassPlusBuilder() = default;
    const utils::orlend_ustring& GetLabel() const { return m_label; }

private:
    utils::orlend_ustring m_label{u"ZPP"};
};

class ShadowGroundSharedBuilder : public ShadowBaseBuilder
{
public:
    ShadowGroundSharedBuilder() = default;
    const utils::orlend_ustring& GetLabel() const { return m_label; }
    void SetSource(ShadowZpassPlusBuilder* source) { m_source = source; }
    ShadowZpassPlusBuilder* GetSource() const { return m_source; }

private:
    utils::orlend_ustring m_label{u"Ground Shared"};
    ShadowZpassPlusBuilder* m_source = nullptr;
};

// What the view's z-pass-plus cap drawing works on, written by the view every frame from the
// z-pass-plus set-up.
struct ShadowZpassPlusDrawHandle
{
    ShadowZpassPlusBuilder* zpassPlus = nullptr;
    ShadowVolumesBuilder* volumes = nullptr;
    bool m_useZpassPlus = false;
    // Column-major, as GL loads it.
    double m_zpassPlusProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_zpassPlusLight[3] = {0.0, 0.0, 1.0};
};

// The flattened ground shadows of the shared builder's geometry.
void DrawGroundShadowGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowGroundSharedBuilder& ground);
// The z-pass-plus caps; nothing unless the handle says z-pass-plus is in use.
void DrawZpassPlusCapGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowZpassPlusDrawHandle& handle);

} // namespace orlend::shadows
