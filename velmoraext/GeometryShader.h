#pragma once

// GeometryShader: a geometry node that obeys the GeometryStateAttr in force. Hidden geometry
// is neither drawn nor collected; faded geometry is drawn in the colour in force blended
// towards the fade colour (weight 0 gives the fade colour, 1 the colour in force); normal
// geometry is handled as any geometry node.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API GeometryShader : public Sg::vlGeometry
{
    VL_ENGINE_CLASS(GeometryShader)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlObjectRefMetaField* k_pushedAttrs;

    GeometryShader();

    // The node's traversal (see above); returns the geometry handling's result, 0 for hidden
    // geometry.
    Sg::VL_TRAVERSAL_RETURN shade(Sg::vlCommonTraversal* traversal);

    // The scratch list of the node's own traversal; empty between visits.
    Attrs::vlAttrList* getPushedAttrs() const { return _pushedAttrs; }

protected:
    Attrs::vlAttrList* _pushedAttrs;

private:
    // Appends the faded colour attribute (from the traversal's pool) to the list; nothing
    // when no colour attribute is in force.
    void getFadeAttrs(float weight, const Math::vlVec4f& fadeColor,
                      Sg::vlCommonTraversal* traversal, Attrs::vlAttrList* list);
};

} // namespace Vor::tarvio
