// Picking of section planes: the widened rectangle is picked as a face, by its corners when
// everything is being selected; a hit tells whether it was on a side or inside.

#include "components/CSectionPlane.h"
#include "components/PickQuad.h"
#include "shadows/api/IPickHelper.h"

namespace orlend::model
{

using geometry::CPoint3d;

int32_t CSectionPlane::Pick(shadows::IPickHelper* helper)
{
    if (helper == nullptr || !helper->IsShownInView(this))
    {
        return 2;
    }
    UpdateBoundsRectangle();
    const geometry::CTransformation frame = GetPlaneFrame();
    const geometry::CBoundingBox2d padded =
        PadSectionRectangle(frame, GetBoundsRectangle(), helper->GetView());
    const double x0 = padded.x.GetMin();
    const double x1 = padded.x.GetMax();
    const double y0 = padded.y.GetMin();
    const double y1 = padded.y.GetMax();
    const QuadCorners corners = {frame * CPoint3d(x0, y0, 0.0), frame * CPoint3d(x1, y0, 0.0),
                                 frame * CPoint3d(x1, y1, 0.0), frame * CPoint3d(x0, y1, 0.0)};
    const int32_t result = PickQuad(*helper, *this, corners, GetPlane());
    if ((result & 1) == 0)
    {
        return result;
    }
    bool onSide = false;
    for (std::size_t side = 0; side < corners.size() && !onSide; ++side)
    {
        onSide =
            (helper->TestSegment(corners[side], corners[(side + 1) % corners.size()]) & 1) != 0;
    }
    helper->SetHitKind(onSide ? shadows::kHitBorder : shadows::kHitInterior);
    return 1;
}

} // namespace orlend::model
