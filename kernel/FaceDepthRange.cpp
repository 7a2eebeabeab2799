// The near and far depth of a face inside the pick aperture: the four corner rays of the
// aperture meet the face's plane in a quadrilateral, and the depths of the face within it
// (corner hits on the face, vertices inside, edge crossings of its sides) give the range.

#include "geometry/CLine3d.h"
#include "geometry/CPoint2d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/api/IPickHelper.h"

#include <algorithm>
#include <limits>

namespace orlend::model
{

using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

double Cross(const CPoint2d& from, const CPoint2d& to, const CPoint2d& point)
{
    return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
}

// Bit i set when the point lies strictly outside side i (from corner i to corner i + 1) of
// the counter-clockwise quadrilateral.
int FrustumOutcode(const CPoint2d quad[4], const CPoint2d& point)
{
    int code = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (Cross(quad[i], quad[(i + 1) % 4], point) < 0.0)
        {
            code |= 1 << i;
        }
    }
    return code;
}

} // namespace

bool CFace::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance, double& farDistance)
{
    nearDistance = std::numeric_limits<double>::infinity();
    farDistance = -std::numeric_limits<double>::infinity();
    render::IModelView* view = helper != nullptr ? helper->GetView() : nullptr;
    const scenes::CCamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (camera == nullptr)
    {
        return false;
    }
    // The camera in the helper's current coordinates, where the aperture corners are.
    const geometry::CTransformation& inverse = helper->GetInverseTransform();
    const CPoint3d eye = inverse * camera->GetEye();
    CVector3d direction = inverse * CVector3d(camera->GetDirection());
    const double length = direction.Length();
    if (!(length > 0.0))
    {
        return false;
    }
    direction = direction * (1.0 / length);
    auto depthOf = [&](const CPoint3d& point) { return (point - eye).Dot(direction); };
    auto widen = [&](const CPoint3d& point)
    {
        const double depth = std::max(depthOf(point), 0.0);
        nearDistance = std::min(nearDistance, depth);
        farDistance = std::max(farDistance, depth);
    };

    const int u = GetProjectionAxis();
    const int w = (u + 1) % 3;
    auto project = [&](const CPoint3d& point)
    { return CPoint2d(point.Component(u), point.Component(w)); };

    CPoint3d corners[4];
    helper->GetApertureCorners(corners);
    // The corners come row by row; walked round, they are 0, 1, 3, 2.
    const int around[4] = {0, 1, 3, 2};
    CPoint2d quad[4];
    for (int i = 0; i < 4; ++i)
    {
        const CPoint3d& corner = corners[around[i]];
        const geometry::CLine3d ray = camera->IsPerspective()
                                          ? geometry::CLine3d(eye, corner - eye)
                                          : geometry::CLine3d(corner, direction);
        CPoint3d hit;
        if (!GetPlane().IntersectLine(ray, hit) || depthOf(hit) < geometry::kLengthTolerance)
        {
            return false;
        }
        if ((ClassifyPoint(hit, geometry::kLengthTolerance, true) & 0xF) != 0)
        {
            widen(hit);
        }
        quad[i] = project(hit);
    }
    if (Cross(quad[0], quad[1], quad[2]) < 0.0)
    {
        std::swap(quad[1], quad[3]);
    }

    for (int32_t index = 0; index < GetLoopCount(); ++index)
    {
        const CLoop* loop = GetLoopAt(index);
        const CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
        for (const CEdgeUse* use = first; use != nullptr;)
        {
            const CVertex* startVertex = use->GetStartVertex();
            const CVertex* endVertex = use->GetEndVertex();
            if (startVertex != nullptr && endVertex != nullptr)
            {
                const CPoint3d start = startVertex->GetPosition();
                const CPoint3d end = endVertex->GetPosition();
                const CPoint2d start2d = project(start);
                const CPoint2d end2d = project(end);
                const int startCode = FrustumOutcode(quad, start2d);
                const int endCode = FrustumOutcode(quad, end2d);
                if (startCode == 0)
                {
                    widen(start);
                }
                for (int side = 0; side < 4; ++side)
                {
                    if (((startCode ^ endCode) & (1 << side)) == 0)
                    {
                        continue;
                    }
                    const double a = Cross(quad[side], quad[(side + 1) % 4], start2d);
                    const double b = Cross(quad[side], quad[(side + 1) % 4], end2d);
                    if (a == b)
                    {
                        continue;
                    }
                    // Only a crossing within the side (inside the other three) counts.
                    const double t = a / (a - b);
                    const CPoint2d crossing(start2d.x + (end2d.x - start2d.x) * t,
                                            start2d.y + (end2d.y - start2d.y) * t);
                    if ((FrustumOutcode(quad, crossing) & ~(1 << side)) == 0)
                    {
                        widen(start + (end - start) * t);
                    }
                }
            }
            use = use->GetNext();
            if (use == first)
            {
                break;
            }
        }
    }
    return true;
}

} // namespace orlend::model
