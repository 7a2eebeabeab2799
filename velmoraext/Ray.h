#pragma once

// Ray: a geometry attribute that draws a half-infinite line, from a start point along a
// direction to infinity. Each apply computes the part visible under the context's matrices
// then in force: it clips the ray in homogeneous clip space against the view volume's four
// side planes, presses the parts in front of the near plane or beyond the far plane onto
// those planes (depth clamped to 0.9999 w) instead of cutting them off, transforms the two
// to four points back into model space and draws them as one line strip. So a ray reaches
// the horizon of the view whatever its length.
//
// The two polytopes are process-wide, built when the class registers and freed when the
// engine core shuts down.

#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "velmoraext/Polytope.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API Ray : public Attrs::vlGeometryAttr1_5
{
    VL_ENGINE_CLASS(Ray)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Math::vlVec4fMetaField* k_start;
    static Math::vlVec4fMetaField* k_direction;

    // The view volume's side planes: -w <= x <= w, -w <= y <= w.
    static Polytope* side_planes_;
    // The depth range: -0.9999 w <= z <= 0.9999 w.
    static Polytope* near_far_planes_;

    Ray();

    // Sets the start (w = 1) and direction (w = 0) and makes the vertex array of four
    // positions when there is none; true when a vertex array exists afterwards.
    bool Init(const Math::vlVec3f& start, const Math::vlVec3f& direction);
    Math::vlVec3f start() const { return start_.getVec3(); }
    Math::vlVec3f direction() const { return direction_.getVec3(); }

    // From the start to the start plus the largest finite float times the direction.
    void computeBound(Math::vlVec3f* min, Math::vlVec3f* max) override;
    // Draws the visible part under the context's model-view and projection (nothing when
    // no part is visible).
    void apply(Gfx::vlVisualContext* context) override;

protected:
    // Makes the vertex array (four positions, client memory); true when it has vertices.
    bool ConfigureVertexArray();
    // Writes `count` (2 to 4) points into the vertex array and configures one line strip of
    // them; false, and nothing changed, for fewer than 2 points or more than the array holds.
    bool UpdateVertexArray(const Math::vlVec4f* points, int count);

    Math::vlVec4f start_;
    Math::vlVec4f direction_;

private:
    static void deletePolytopes();
};

} // namespace Vor::tarvio
