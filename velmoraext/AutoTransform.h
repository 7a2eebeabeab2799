#pragma once

// AutoTransform: a group that places its children at a model-space anchor and, on request,
// turns them to face the viewer (auto-align) and scales them so that one child unit covers
// one screen pixel times the traversal's "_pixelScale" (auto-scale). The matrix is rebuilt
// from the camera on every visit, so markers keep their on-screen size and orientation while
// the camera moves. Its own traversal function does the work; it needs no shader.

#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::Attrs
{
class vlModelViewMatrixAttr;
}

namespace Vor::tarvio
{

class VL_VELMORAEXT_API AutoTransform : public Sg::vlGroup
{
    VL_ENGINE_CLASS(AutoTransform)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlBoolMetaField* k_autoAlign;
    static Core::vlBoolMetaField* k_autoScale;
    static Math::vlVec3fMetaField* k_position;

    AutoTransform();

    void setAutoAlign(bool on) { _autoAlign = on; }
    bool getAutoAlign() const { return _autoAlign; }
    void setAutoScale(bool on) { _autoScale = on; }
    bool getAutoScale() const { return _autoScale; }
    // The anchor, in the model space the node lies in.
    void setPosition(const Math::vlVec3f& position) { _position = position; }
    const Math::vlVec3f& getPosition() const { return _position; }

    // The node's traversal: the children under the node's model-view matrix.
    Sg::VL_TRAVERSAL_RETURN shade(Sg::vlCommonTraversal* traversal);

protected:
    bool _autoAlign;
    bool _autoScale;
    Math::vlVec3f _position;

private:
    // The model-view attribute of the children, from the traversal's pool (it belongs to the
    // traversal and is not referenced); null when the pool gives none.
    Attrs::vlModelViewMatrixAttr* computeTransformAttr(Sg::vlCommonTraversal* traversal);
};

} // namespace Vor::tarvio
