/*
 * Puts faces, images and instances in back-to-front order for a view. Add stores each element with
 * the box of its projection and drops those that project to nothing. GetEntities sorts by screen
 * depth, nearest first, when something was added since the last sort; Repair then moves items back
 * where a geometric comparison contradicts the depth order, and the list is returned reversed. The
 * comparisons share one convention: -1 asks for the item sorted nearer to go behind the one sorted
 * farther, while 1 and 0 keep the order.
 */
#include "operations/CSimpleNNSSort.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDrawingElement.h"
#include "components/CImage.h"
#include "geometry/CInterval.h"
#include "geometry/CPolygon2d.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "geometry/Tolerance.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "operations/CFaceOutline2d.h"
#include "operations/SortRegionCodes.h"
#include "render/api/IModelView.h"

#include <algorithm>
#include <cmath>

namespace orlend::model
{

using geometry::CBoundingBox3d;
using geometry::CPlane3d;
using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CPolygon2d;
using geometry::kLengthTolerance;
using geometry::kLengthToleranceSquared;

namespace
{

// The array is sized before the call because GetVertexPositions writes through a bare pointer. A
// face without an outer loop gives an empty list.
std::vector<CPoint3d> OuterLoopPositions(const CFace* face)
{
    std::vector<CPoint3d> positions;
    const CLoop* loop = face->GetOuterLoop();
    if (loop != nullptr)
    {
        positions.resize(static_cast<size_t>(loop->GetEdgeUseCount()));
        loop->GetVertexPositions(positions.data());
    }
    return positions;
}

bool SameScreenPoint(const CPoint2d& a, const CPoint2d& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::fabs(dx) < kLengthTolerance && std::fabs(dy) < kLengthTolerance &&
           dx * dx + dy * dy < kLengthToleranceSquared;
}

double Cross(const CPoint2d& u, const CPoint2d& v)
{
    return u.x * v.y - u.y * v.x;
}

// Coincident points give the zero vector, whose cross products are 0 and so do not reach the
// tolerance that the callers ask for.
CPoint2d UnitDirection(const CPoint2d& from, const CPoint2d& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0 ? CPoint2d(dx / length, dy / length) : CPoint2d(0.0, 0.0);
}

CPoint2d Oriented(const CPoint2d& u, bool orientation)
{
    return orientation ? u : CPoint2d(-u.x, -u.y);
}

// Solves s1 + t * d1 = s2 + u * d2 by cross products. For (0, 0)-(4, 0) and (1, -1)-(1, 1) den is
// 8, t is 0.25 and u is 0.5, so they cross at (1, 0). Parallel segments answer false even when
// they overlap; a crossing point within tolerance of an end counts though t or u is slightly out
// of range.
bool SegmentsCross(const CPoint2d& s1, const CPoint2d& e1, const CPoint2d& s2, const CPoint2d& e2)
{
    const CPoint2d d1(e1.x - s1.x, e1.y - s1.y);
    const CPoint2d d2(e2.x - s2.x, e2.y - s2.y);
    const double den = Cross(d1, d2);
    if (std::fabs(den) < 1e-10)
    {
        return false;
    }
    const CPoint2d w(s2.x - s1.x, s2.y - s1.y);
    const double t = Cross(w, d2) / den;
    const CPoint2d x(s1.x + t * d1.x, s1.y + t * d1.y);
    if ((t < 0.0 || t > 1.0) && !SameScreenPoint(x, s1) && !SameScreenPoint(x, e1))
    {
        return false;
    }
    const double u = Cross(w, d1) / den;
    return (u >= 0.0 && u <= 1.0) || SameScreenPoint(x, s2) || SameScreenPoint(x, e2);
}

// Both ends below, or both above, the interval [lo, hi].
bool BothOutside(double a, double b, double lo, double hi)
{
    // An end on a bound counts as outside. For 0 to 10, ends 0 and -3 answer true; -3 and 12 lie
    // on different sides, so the stretch may pass through and the answer is false.
    const auto region = [lo, hi](double v)
    { return v - lo < kLengthTolerance ? 1 : (v - hi > -kLengthTolerance ? 2 : 0); };
    const int ra = region(a);
    return ra != 0 && ra == region(b);
}

const CComponentInstance* AsInstance(const CDrawingElement* entity)
{
    return dynamic_cast<const CComponentInstance*>(entity);
}

CBoundingBox3d DefinitionBox(const CComponentInstance& instance)
{
    return instance.GetDefinition() != nullptr ? instance.GetDefinition()->GetBounds()
                                               : CBoundingBox3d();
}

// The twelve edges of a box by corner numbers (bit 0 maximum x, 1 maximum y, 2 maximum z).
constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Calls visit(start, end, clipped) with the part of every box edge, mapped by placement,
// on the positive side of the near plane; clipped tells that an end was cut. Stops when
// visit answers false.
template <typename Visit>
void ForEachBoxEdgeInFront(const CBoundingBox3d& box, const geometry::CTransformation& placement,
                           const CPlane3d& nearPlane, Visit visit)
{
    for (const auto& edge : kBoxEdges)
    {
        const CPoint3d a = placement.TransformPoint(box.GetCorner(edge[0]));
        const CPoint3d b = placement.TransformPoint(box.GetCorner(edge[1]));
        const double va = nearPlane.Evaluate(a);
        const double vb = nearPlane.Evaluate(b);
        if (va < 0.0 && vb < 0.0)
        {
            continue;
        }
        // The plane values divide the edge: va = -1 and vb = 3 give -1 / -4 = 0.25, so the cut is
        // a quarter of the way from a to b and replaces a as the start.
        const CPoint3d crossing = va * vb < 0.0 ? a + (b - a) * (va / (va - vb)) : a;
        const CPoint3d start = va < 0.0 ? crossing : a;
        const CPoint3d end = vb < 0.0 ? crossing : b;
        const bool clipped =
            !start.IsEqual(a, kLengthTolerance) || !end.IsEqual(b, kLengthTolerance);
        if (!visit(start, end, clipped))
        {
            return;
        }
    }
}

bool IsInstanceType(int32_t type)
{
    return type == etComponentInstance || type == etGroup || type == etImage;
}

} // namespace

// Lets faces and images be compared alike: a face comes with the identity placement, an image's
// face with the transformation its positions still need. Other entities give null, which the
// callers check.
const CFace* SortedFaceOf(const CDrawingElement* entity, geometry::CTransformation& placement)
{
    placement = geometry::CTransformation();
    if (entity == nullptr)
    {
        return nullptr;
    }
    if (entity->GetEntityType() == etFace)
    {
        return static_cast<const CFace*>(entity);
    }
    if (entity->GetEntityType() == etImage)
    {
        const auto* image = static_cast<const CImage*>(entity);
        placement = image->GetTransformation();
        return image->GetImageFace();
    }
    return nullptr;
}

// The sign shared by the vertices that are off the plane, or 0 when they lie on both sides or none
// is off it. Vertices within tolerance are passed over, so values 0, 0, 2, 2 give 1, while -1 and
// 3 give 0.
int32_t LoopSideOfPlane(const CFace* face, const geometry::CTransformation& transformation,
                        const CPlane3d& plane)
{
    int32_t side = 0;
    for (const CPoint3d& position : OuterLoopPositions(face))
    {
        const double s = plane.Evaluate(transformation.TransformPoint(position));
        if (std::fabs(s) < kLengthTolerance)
        {
            continue;
        }
        const int32_t sign = s > 0.0 ? 1 : -1;
        if (side == 0)
        {
            side = sign;
        }
        else if (sign != side)
        {
            return 0;
        }
    }
    return side;
}

// Tells whether a vertex of q lies inside p, or on p's border with an edge of q leaving it inward.
// The second part separates outlines that overlap from outlines that merely share a border. The
// orientation flag turns p's edge directions so that the inner side has a positive cross product.
bool OutlineHasVertexOf(const CPolygon2d& p, bool orientation, const CPolygon2d& q)
{
    const std::vector<CPoint2d>& pv = p.GetVertices();
    const std::vector<CPoint2d>& qv = q.GetVertices();
    if (pv.empty() || qv.empty())
    {
        return false;
    }
    const size_t pn = pv.size();
    const size_t qn = qv.size();
    for (size_t k = 0; k < qn; ++k)
    {
        const CPoint2d& v = qv[k];
        const int32_t c = p.Classify(v);
        if (c == geometry::kPointInside)
        {
            return true;
        }
        if (c != geometry::kPointOnEdge && c != geometry::kPointOnVertex)
        {
            continue;
        }
        const CPoint2d qIn = UnitDirection(v, qv[(k + qn - 1) % qn]);
        const CPoint2d qOut = UnitDirection(v, qv[(k + 1) % qn]);
        size_t equal = pn;
        for (size_t j = 0; j < pn && equal == pn; ++j)
        {
            if (SameScreenPoint(pv[j], v))
            {
                equal = j;
            }
        }
        if (equal == pn)
        {
            for (size_t j = 0; j < pn; ++j)
            {
                const CPoint2d& a = pv[j];
                const CPoint2d& b = pv[(j + 1) % pn];
                double t = 0.0;
                // Strictly between the ends, since a vertex on a corner of p is handled below. The
                // first edge that holds v settles the matter for this vertex.
                if (geometry::IsPointOnSegment2d(a, b, v, &t) && t > 0.0 && t < 1.0)
                {
                    const CPoint2d d = Oriented(UnitDirection(a, b), orientation);
                    if (Cross(d, qIn) >= kLengthTolerance || Cross(d, qOut) >= kLengthTolerance)
                    {
                        return true;
                    }
                    break;
                }
            }
            continue;
        }
        const CPoint2d dIn =
            Oriented(UnitDirection(pv[(equal + pn - 1) % pn], pv[equal]), orientation);
        const CPoint2d dOut = Oriented(UnitDirection(pv[equal], pv[(equal + 1) % pn]), orientation);
        for (const CPoint2d& dq : {qIn, qOut})
        {
            // The direction must be on the inner side of both edges. With p running (0, 0), (4,
            // 0), (4, 4), (0, 4) and v at the origin, dIn is (0, -1) and dOut is (1, 0): a
            // diagonal into the square gives about 0.71 twice and counts, while (1, 0) along the
            // border gives 1 and 0 and does not.
            if (Cross(dIn, dq) >= kLengthTolerance && Cross(dOut, dq) >= kLengthTolerance)
            {
                return true;
            }
        }
    }
    return false;
}

bool OutlineEdgesCross(const CPolygon2d& p, const CPolygon2d& q)
{
    const std::vector<CPoint2d>& pv = p.GetVertices();
    const std::vector<CPoint2d>& qv = q.GetVertices();
    const geometry::CBoundingBox2d& box = q.GetBox();
    const size_t pn = pv.size();
    const size_t qn = qv.size();
    for (size_t i = 0; i < pn; ++i)
    {
        const CPoint2d& s = pv[i];
        const CPoint2d& e = pv[(i + 1) % pn];
        // Spares the inner loop for an edge wholly past one side of q's box, or running along that
        // side.
        if (BothOutside(s.x, e.x, box.x.GetMin(), box.x.GetMax()) ||
            BothOutside(s.y, e.y, box.y.GetMin(), box.y.GetMax()))
        {
            continue;
        }
        for (size_t j = 0; j < qn; ++j)
        {
            if (SegmentsCross(s, e, qv[j], qv[(j + 1) % qn]))
            {
                return true;
            }
        }
    }
    return false;
}

CSimpleNNSSort::CSimpleNNSSort(int32_t capacity, render::IModelView* view,
                               const SortViewFrame& frame)
    : CTransSortImpl(frame), m_capacity(std::max(capacity, 0)), m_view(view)
{
    m_items.reserve(static_cast<size_t>(m_capacity));
}

// A point that the view cannot project is left out; a box that gets no point stays empty, and Add
// then drops the item.
void CSimpleNNSSort::AddProjected(const CPoint3d& point, CBoundingBox3d& box) const
{
    CPoint3d screen;
    if (m_view != nullptr && m_view->ModelToScreen(point, screen))
    {
        box.Add(screen);
    }
}

// Tests the sphere around the face's bounds to avoid needless clipping. With a diagonal of 10, a
// centre at -6 is wholly behind the near plane and leaves the box empty, one at 2 may straddle it
// and is clipped, and one at 8 is projected as it is.
void CSimpleNNSSort::FaceScreenBox(CFace* face, Item& item) const
{
    CBoundingBox3d bounds;
    face->GetBoundingBox(bounds);
    const double half = bounds.Diagonal() / 2.0;
    const double s = m_frame.nearPlane.Evaluate(bounds.GetCenter());
    if (s < -half)
    {
        return;
    }
    if (s <= half)
    {
        geometry::CPolygonLoops3d loops(face, m_view, true);
        bool clipped = false;
        if (loops.LoopCount() == 0 || !loops.ClipByPlane(m_frame.nearPlane, clipped))
        {
            return;
        }
        // Remembered because FillOutline has to repeat the clip.
        item.clippedByNear = clipped;
        for (int v = 0; v < loops.LoopVertexCount(0); ++v)
        {
            AddProjected(loops.VertexPosition(0, v), item.screenBox);
        }
        return;
    }
    for (const CPoint3d& position : OuterLoopPositions(face))
    {
        AddProjected(position, item.screenBox);
    }
}

void CSimpleNNSSort::ElementScreenBox(CDrawingElement* element, Item& item) const
{
    const auto* instance = dynamic_cast<const CComponentInstance*>(element);
    if (instance == nullptr || instance->GetDefinition() == nullptr)
    {
        return;
    }
    const CBoundingBox3d box = instance->GetDefinition()->GetBounds();
    if (box.IsEmpty())
    {
        return;
    }
    // Walking the edges rather than the corners brings the points where the near plane cuts the
    // box into the screen box.
    ForEachBoxEdgeInFront(box, instance->GetTransformation(), m_frame.nearPlane,
                          [&](const CPoint3d& start, const CPoint3d& end, bool clipped)
                          {
                              item.clippedByNear = item.clippedByNear || clipped;
                              AddProjected(start, item.screenBox);
                              AddProjected(end, item.screenBox);
                              return true;
                          });
}

// The face wins when both arguments are given. Elements beyond the capacity are dropped without
// notice, so GetEntities can return fewer than were added.
void CSimpleNNSSort::Add(CFace* face, CDrawingElement* element)
{
    if (static_cast<int32_t>(m_items.size()) >= m_capacity ||
        (face == nullptr && element == nullptr))
    {
        return;
    }
    Item item;
    if (face != nullptr)
    {
        item.entity = face;
        item.facesEye = FacesEye(face->GetPlane());
        FaceScreenBox(face, item);
    }
    else
    {
        item.entity = element;
        ElementScreenBox(element, item);
        if (element->GetEntityType() == etImage)
        {
            // ItemPlane reverses the plane once facesEye is set, so this call depends on the flag
            // still being clear.
            item.facesEye = FacesEye(ItemPlane(item));
        }
    }
    if (!item.screenBox.IsEmpty())
    {
        m_sorted = false;
        m_items.push_back(item);
    }
}

// A parallel view has a direction but no eye point, so there the normal must point against the
// view plane's: (0, 0, -1) with (0, 0, 1) gives -1 and faces the eye.
bool CSimpleNNSSort::FacesEye(const CPlane3d& plane) const
{
    return m_frame.perspective ? plane.Evaluate(m_frame.eye) > 0.0
                               : plane.GetNormal().Dot(m_frame.viewPlane.GetNormal()) < 0.0;
}

// The plane is turned so that its normal points away from the eye. The comparisons rest on this: a
// positive value means beyond the plane, a negative one on the eye's side. Anything but an image
// is cast to CFace, so component instances and groups must not be passed.
CPlane3d CSimpleNNSSort::ItemPlane(const Item& item) const
{
    CPlane3d plane;
    if (item.entity->GetEntityType() == etImage)
    {
        const geometry::CTransformation& placement =
            static_cast<const CImage*>(item.entity)->GetTransformation();
        plane = CPlane3d(placement.TransformPoint(CPoint3d(0.0, 0.0, 0.0)),
                         geometry::CVector3d(placement.ZAxis()));
    }
    else
    {
        plane = static_cast<const CFace*>(item.entity)->GetPlane();
    }
    if (item.facesEye)
    {
        plane.Reverse();
    }
    return plane;
}

// The outline stays empty when the entity has no face or fewer than three vertices survive the
// near plane; OutlineHasVertexOf and OutlineEdgesCross then answer false.
void CSimpleNNSSort::FillOutline(const Item& item, CPolygon2d& outline) const
{
    outline.Clear();
    geometry::CTransformation placement;
    const CFace* face = SortedFaceOf(item.entity, placement);
    if (face == nullptr)
    {
        return;
    }
    const auto append = [&](const CPoint3d& position)
    {
        CPoint3d screen;
        if (m_view != nullptr && m_view->ModelToScreen(placement.TransformPoint(position), screen))
        {
            outline.AddVertex(CPoint2d(screen.x, screen.y));
        }
    };
    if (item.clippedByNear)
    {
        // The near plane in the face's own coordinates.
        CPlane3d nearPlane = m_frame.nearPlane;
        // The clip works on positions before placement, so the plane is brought to them; append
        // applies the placement afterwards.
        placement.Inverse().TransformPlane(nearPlane);
        geometry::CPolygonLoops3d loops(const_cast<CFace*>(face), m_view, true);
        bool clipped = false;
        if (loops.LoopCount() > 0 && loops.ClipByPlane(nearPlane, clipped) &&
            loops.LoopVertexCount(0) >= 3)
        {
            for (int v = 0; v < loops.LoopVertexCount(0); ++v)
            {
                append(loops.VertexPosition(0, v));
            }
        }
        return;
    }
    for (const CPoint3d& position : OuterLoopPositions(face))
    {
        append(position);
    }
}

// The vertex tests find partial overlap and one outline inside the other; the edge test is needed
// for two strips crossing like a plus sign, where neither has a vertex in the other. The winding
// passed is the opposite of facesEye, as a face seen from behind projects the other way round.
bool CSimpleNNSSort::ProjectedOutlinesOverlap(const Item& a, const Item& b) const
{
    // Reused for every comparison of the process.
    static CPolygon2d outlineA;
    static CPolygon2d outlineB;
    FillOutline(a, outlineA);
    FillOutline(b, outlineB);
    return OutlineHasVertexOf(outlineA, !a.facesEye, outlineB) ||
           OutlineHasVertexOf(outlineB, !b.facesEye, outlineA) ||
           OutlineEdgesCross(outlineA, outlineB);
}

int32_t CSimpleNNSSort::CompareFaces(const Item& a, const Item& b) const
{
    const CPlane3d planeA = ItemPlane(a);
    const CPlane3d planeB = ItemPlane(b);
    const geometry::CVector3d normalA = planeA.GetNormal();
    const geometry::CVector3d normalB = planeB.GetNormal();
    geometry::CTransformation placementA;
    geometry::CTransformation placementB;
    const CFace* faceA = SortedFaceOf(a.entity, placementA);
    const CFace* faceB = SortedFaceOf(b.entity, placementB);
    if (faceA == nullptr || faceB == nullptr)
    {
        return 0; // an image without its face keeps the depth order
    }
    if (!normalA.IsParallelTo(normalB))
    {
        // The order is right when a lies beyond b's plane or b lies on the eye's side of a's
        // plane. If neither holds and the outlines overlap, b goes behind, unless both faces reach
        // across the other's plane, where no order is clear.
        const int32_t rA = LoopSideOfPlane(faceA, placementA, planeB);
        if (rA <= 0)
        {
            const int32_t rB = LoopSideOfPlane(faceB, placementB, planeA);
            if (rB >= 0 && ProjectedOutlinesOverlap(a, b))
            {
                return (rA == 0 && rB == 0) || b.moved ? 0 : -1;
            }
        }
        return 1;
    }
    if (normalA.IsEqual(normalB, kLengthTolerance))
    {
        // With equal normals t tells how far b lies beyond a: planes at z = 5 and z = 8 with
        // normal (0, 0, 1) give 3, so b goes behind if the outlines overlap. Coplanar faces keep
        // their order. In perspective, opposite normals mean that the eye stands between the
        // planes, where neither face can hide the other.
        const double t = planeA.Evaluate(planeB.GetPointOnPlane());
        if (std::fabs(t) >= kLengthTolerance && t > 0.0)
        {
            return ProjectedOutlinesOverlap(a, b) ? -1 : 1;
        }
    }
    return 1;
}

// Works in the definition's coordinates, where the box is aligned with the axes. In a parallel
// view the box centre projected onto the view plane stands in for the eye.
int32_t CSimpleNNSSort::EyeRegion(const CComponentInstance& instance,
                                  const CBoundingBox3d& box) const
{
    const geometry::CTransformation& placement = instance.GetTransformation();
    const geometry::CTransformation inverse = placement.Inverse();
    const CPoint3d eye = m_frame.perspective
                             ? inverse.TransformPoint(m_frame.eye)
                             : inverse.TransformPoint(m_frame.viewPlane.ProjectPoint(
                                   placement.TransformPoint(box.GetCenter())));
    return RegionCode(box, eye);
}

int32_t CSimpleNNSSort::CompareInstances(const Item& a, const Item& b) const
{
    const CComponentInstance* ia = AsInstance(a.entity);
    const CComponentInstance* ib = AsInstance(b.entity);
    if (ia == nullptr || ib == nullptr)
    {
        return 0;
    }
    const CBoundingBox3d boxA = DefinitionBox(*ia);
    const CBoundingBox3d boxB = DefinitionBox(*ib);
    if (boxA.IsEmpty() || boxB.IsEmpty())
    {
        return 0;
    }
    // B's coordinates into A's and back.
    const geometry::CTransformation toA =
        ia->GetTransformation().Inverse() * ib->GetTransformation();
    const geometry::CTransformation toB = toA.Inverse();
    // Tested both ways because a turned box grows when boxed again in the other's axes, so one
    // test can report a meeting that the other rules out.
    const bool overlap = boxA.Intersects(toA * boxB) && boxB.Intersects(toB * boxA);
    const bool perspective = m_frame.perspective;
    const int32_t centreB = RegionCode(boxA, toA.TransformPoint(boxB.GetCenter()));
    if (!overlap)
    {
        const int32_t eye = EyeRegion(*ia, boxA);
        for (int corner = 0; corner < 8; ++corner)
        {
            const int32_t c = RegionCode(boxA, toA.TransformPoint(boxB.GetCorner(corner)), centreB);
            // One such corner of b is enough to send b behind. With the eye in box a it is a
            // corner outside the box; in perspective it is one whose region shares no bit with the
            // eye's, as 2 does with 1, while 3 shares one.
            const bool behind = eye == 0      ? c != 0
                                : perspective ? (eye & c) == 0 || c == 0
                                              : IsOnEyeSide(MirrorRegion(eye), c);
            if (behind)
            {
                return -1;
            }
        }
        return 1;
    }
    const int32_t eyeB = EyeRegion(*ib, boxB);
    const int32_t centreA = RegionCode(boxB, toB.TransformPoint(boxA.GetCenter()));
    const int32_t eyeA = EyeRegion(*ia, boxA);
    // The boxes meet, so their centres decide instead of the corners. The order holds if a's
    // centre is on the far side of box b, or outside it while the eye is within.
    if (eyeB != 0)
    {
        if (perspective ? (eyeB & centreA) == 0 || centreA == 0
                        : IsOnEyeSide(MirrorRegion(eyeB), centreA))
        {
            return 1;
        }
    }
    else if (centreA != 0)
    {
        return 1;
    }
    if ((eyeA & centreB) != 0)
    {
        return 1;
    }
    if ((eyeB & centreA) != 0)
    {
        return -1;
    }
    if (eyeA == 0)
    {
        return centreB != 0 ? -1 : 0;
    }
    // In perspective this is reached only when the eye and a's centre both have region 0 in box b;
    // the other cases have returned above.
    if (perspective)
    {
        return -1;
    }
    return IsOnEyeSide(MirrorRegion(eyeA), centreB) ? -1 : 0;
}

bool CSimpleNNSSort::ProjectsIntoOutline(const CPoint3d& point, const CPolygon2d& outline) const
{
    CPoint3d screen;
    if (m_view == nullptr || !m_view->ModelToScreen(point, screen))
    {
        return false;
    }
    const int32_t c = outline.Classify(CPoint2d(screen.x, screen.y));
    return c == geometry::kPointInside || c == geometry::kPointOnEdge ||
           c == geometry::kPointOnVertex;
}

// Once the near plane has cut the box, the ends of its trimmed edges are tested in place of the
// corners, some of which lie behind that plane.
bool CSimpleNNSSort::FaceBoxScreenOverlap(const Item& faceItem, const Item& instanceItem,
                                          const CBoundingBox3d& box,
                                          const geometry::CTransformation& placement) const
{
    static CPolygon2d outline;
    FillOutline(faceItem, outline);
    if (!instanceItem.clippedByNear)
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            if (ProjectsIntoOutline(placement.TransformPoint(box.GetCorner(corner)), outline))
            {
                return true;
            }
        }
        return false;
    }
    bool inside = false;
    ForEachBoxEdgeInFront(box, placement, m_frame.nearPlane,
                          [&](const CPoint3d& start, const CPoint3d& end, bool)
                          {
                              inside = ProjectsIntoOutline(start, outline) ||
                                       ProjectsIntoOutline(end, outline);
                              // Stopping at the first hit keeps the answer true, since another
                              // visit would overwrite it.
                              return !inside;
                          });
    return inside;
}

// The face comes first whichever item was sorted farther, and faceIsFarther says which that was;
// the answer still refers to the sorted order.
int32_t CSimpleNNSSort::CompareFaceInstance(const Item& faceItem, const Item& instanceItem,
                                            bool faceIsFarther) const
{
    const auto* face = static_cast<const CFace*>(faceItem.entity);
    const CComponentInstance* instance = AsInstance(instanceItem.entity);
    if (instance == nullptr)
    {
        return 0;
    }
    const CBoundingBox3d box = DefinitionBox(*instance);
    if (box.IsEmpty())
    {
        return 0;
    }
    const geometry::CTransformation& placement = instance->GetTransformation();
    const geometry::CTransformation inverse = placement.Inverse();
    const CPlane3d plane = ItemPlane(faceItem);
    int positive = 0;
    int negative = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The normal points away from the eye, so positive corners lie beyond the face. Corners
        // within tolerance count for neither side, so a box resting on the face does not straddle
        // it.
        const double v = plane.Evaluate(placement.TransformPoint(box.GetCorner(corner)));
        if (std::fabs(v) >= kLengthTolerance)
        {
            (v > 0.0 ? positive : negative) += 1;
        }
    }
    const bool straddles = positive > 0 && negative > 0;
    // The order is right when the box is wholly on its proper side: before a farther face, or
    // beyond a nearer one.
    if (!straddles && !(faceIsFarther && positive > 0) && !(!faceIsFarther && negative > 0))
    {
        return 1;
    }
    CBoundingBox3d faceBounds;
    face->GetBoundingBox(faceBounds);
    const CPoint3d faceCentre = faceBounds.GetCenter();
    const int32_t centreRegion = RegionCode(box, inverse.TransformPoint(faceCentre));
    const std::vector<CPoint3d> positions = OuterLoopPositions(face);
    if (straddles && FaceTouchesBox(face, positions, box, placement, inverse, centreRegion))
    {
        // Face and box run into each other, so the keys of their centres decide. With 12 for the
        // face and 9 for the box h is 1: a face sorted farther stays, one sorted nearer gives -1
        // and goes behind.
        const double difference =
            DistanceKey(faceCentre) - DistanceKey(placement.TransformPoint(box.GetCenter()));
        const int32_t h = difference > 0.0 ? 1 : (difference < 0.0 ? -1 : 0);
        return faceIsFarther ? h : -h;
    }
    const int32_t eye = EyeRegion(*instance, box);
    bool failed = false;
    // One misplaced vertex is enough to doubt the order: for a farther face one on the eye's side
    // of the box, for a nearer face one that is not there or, with the eye in the box, one outside
    // it.
    for (const CPoint3d& position : positions)
    {
        const int32_t d = RegionCode(box, inverse.TransformPoint(position), centreRegion);
        if (faceIsFarther)
        {
            failed = IsOnEyeSide(eye, d);
        }
        else if (eye != 0)
        {
            failed = m_frame.perspective ? !((d & eye) != 0 && d != 0)
                                         : IsOnEyeSide(MirrorRegion(eye), d);
        }
        else
        {
            failed = d != 0;
        }
        if (failed)
        {
            break;
        }
    }
    if (!failed)
    {
        return 1;
    }
    // A doubtful order is changed only where a projected point of the box falls on the face's
    // outline.
    return FaceBoxScreenOverlap(faceItem, instanceItem, box, placement) ? -1 : 1;
}

// The second test alone does not prove contact, since a corner floating above the face also drops
// into it at right angles. It counts because the caller asks only when the box has corners on both
// sides of the plane.
bool CSimpleNNSSort::FaceTouchesBox(const CFace* face, const std::vector<CPoint3d>& positions,
                                    const CBoundingBox3d& box,
                                    const geometry::CTransformation& placement,
                                    const geometry::CTransformation& inverse,
                                    int32_t centreRegion) const
{
    for (const CPoint3d& position : positions)
    {
        if (RegionCode(box, inverse.TransformPoint(position), centreRegion) == 0)
        {
            return true;
        }
    }
    const CFaceOutline2d outline(const_cast<CFace*>(face));
    const CPlane3d& plane = face->GetPlane();
    for (int corner = 0; corner < 8; ++corner)
    {
        const CPoint3d onPlane =
            plane.ProjectPoint(placement.TransformPoint(box.GetCorner(corner)));
        if (outline.ClassifyPoint(onPlane) == geometry::kPointInside)
        {
            return true;
        }
    }
    return false;
}

// Repair passes the item sorted farther as i and the nearer one as n. An image is a flat face
// against faces and other images, but a box against component instances and groups.
int32_t CSimpleNNSSort::Compare(int32_t i, int32_t n) const
{
    const Item& a = m_items[static_cast<size_t>(i)];
    const Item& b = m_items[static_cast<size_t>(n)];
    const int32_t typeA = a.entity->GetEntityType();
    const int32_t typeB = b.entity->GetEntityType();
    if ((typeA == etFace || typeA == etImage) && (typeB == etFace || typeB == etImage))
    {
        return CompareFaces(a, b);
    }
    if (typeA == etFace && (typeB == etComponentInstance || typeB == etGroup))
    {
        return CompareFaceInstance(a, b, true);
    }
    if ((typeA == etComponentInstance || typeA == etGroup) && typeB == etFace)
    {
        return CompareFaceInstance(b, a, false);
    }
    if (IsInstanceType(typeA) && IsInstanceType(typeB) && !(typeA == etImage && typeB == etImage))
    {
        return CompareInstances(a, b);
    }
    return 0;
}

void CSimpleNNSSort::Repair()
{
    const auto overlap = [](const geometry::CInterval& p, const geometry::CInterval& q)
    { return p.Intersection(q).Length() >= kLengthTolerance; };
    for (int32_t i = static_cast<int32_t>(m_items.size()) - 1; i >= 1; --i)
    {
        int32_t n = i - 1;
        while (n >= 0)
        {
            const Item& near = m_items[static_cast<size_t>(n)];
            const Item& far = m_items[static_cast<size_t>(i)];
            // Unmoved items keep their order by greatest depth, so once one ends before far
            // begins, as 3 before 4, the unmoved ones ahead of it do too. A moved item is out of
            // that order and cannot end the scan.
            if (!near.moved && near.screenBox.z.GetMax() < far.screenBox.z.GetMin())
            {
                break;
            }
            // The cheap extent tests come before Compare. An item is moved at most once, which
            // ends the loop even when items hide one another in a ring.
            if (overlap(near.screenBox.x, far.screenBox.x) &&
                overlap(near.screenBox.y, far.screenBox.y) && !near.moved && Compare(i, n) == -1)
            {
                // Item n lies behind item i: it moves to index i, the ones between move up.
                std::rotate(m_items.begin() + n, m_items.begin() + n + 1, m_items.begin() + i + 1);
                // With i = 4 and n = 1, a b c d e has become a c d e b: e now stands at 3, and the
                // scan goes on for b from index 2. The references near and far now name other
                // items.
                m_items[static_cast<size_t>(i)].moved = true;
                // The scan starts again past the item that was at i.
                n = i - 2;
                continue;
            }
            --n;
        }
    }
}

// Items are held nearest first, so the reverse walk gives the farthest first, the order in which
// transparent things are drawn.
std::vector<CDrawingElement*> CSimpleNNSSort::GetEntities()
{
    if (!m_sorted)
    {
        SortAndRepair();
    }
    std::vector<CDrawingElement*> entities;
    entities.reserve(m_items.size());
    for (auto item = m_items.rbegin(); item != m_items.rend(); ++item)
    {
        entities.push_back(item->entity);
    }
    return entities;
}

void CSimpleNNSSort::SortAndRepair()
{
    m_sorted = true;
    // Nearest first; ties keep the order given.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b)
                     {
                         // Ranges 1 to 5 and 2 to 5 both come before 1 to 7, and 1 to 5 comes
                         // before 2 to 5. The early stop in Repair relies on the first key.
                         if (a.screenBox.z.GetMax() != b.screenBox.z.GetMax())
                         {
                             return a.screenBox.z.GetMax() < b.screenBox.z.GetMax();
                         }
                         return a.screenBox.z.GetMin() < b.screenBox.z.GetMin();
                     });
    Repair();
}

} // namespace orlend::model
