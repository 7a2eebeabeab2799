#pragma once

// Draws wide lines as triangles.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObject.h"

namespace Vor::Gfx
{

class VL_GFX_API vlWideLinesDrawer : public Core::vlObject
{
    VL_ENGINE_CLASS(vlWideLinesDrawer)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_context;
    static Core::vlObjectRefMetaField* k_vertexArrayBuf;
    static Core::vlObjectRefMetaField* k_indexArrayBuf;
    static Math::vlMatrix44fMetaField* k_modelViewProjMat;
    static Math::vlMatrix44fMetaField* k_modelViewMat;
    static Math::vlMatrix44fMetaField* k_projMat;
    static Core::vlBoolMetaField* k_dirtyMatrices;

protected:
    vlVisualContext* _context;
    vlVertexArray* _vertexArrayBuf;
    vlIndexArray* _indexArrayBuf;
    Math::vlMatrix44f _modelViewProjMat;
    Math::vlMatrix44f _modelViewMat;
    Math::vlMatrix44f _projMat;
    bool _dirtyMatrices;
};

} // namespace Vor::Gfx
