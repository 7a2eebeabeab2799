// How a face fills itself in a view: simple convex faces straight to the drawing helper,
// others through the tessellator, and faces cut by section planes through their clipped loop
// record.

#include "components/CComponent.h"
#include "components/CSectionClipPlanes.h"
#include "geometry/CPolygonLoops3d.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceTesselator.h"
#include "kernel/PointProcs.h"
#include "model/CRelationship.h"
#include "operations/CSmoothNormalCache.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

#include <memory>
#include <vector>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

// The display style that draws faces without smooth shading (tools and pickers).
constexpr int kDrawModeFlat = 3;

// The owning component's smoothed normals. Faces are read on several threads at once (a
// scene's geometry made in slices), so the cache is looked up, never made here: one not made
// yet answers as a new, empty one would.
const CSmoothNormalCache* SmoothNormalsOf(const CFace& face)
{
    // The type is checked before the cast because a face may be owned by something other than a
    // component. Null then tells GetVertexNormal to use the face's own normal.
    CEntity* owner = face.GetOwnerComponent();
    if (owner == nullptr || owner->GetEntityType() != etComponent)
    {
        return nullptr;
    }
    if (const CSmoothNormalCache* cache = static_cast<CComponent*>(owner)->FindSmoothNormalCache())
    {
        return cache;
    }
    // One empty cache serves all threads: C++ initialises a local static once even under
    // concurrent calls, and it is const afterwards.
    static const CSmoothNormalCache kNoneMade;
    return &kNoneMade;
}

// Sends positions only. DrawSimple sets the one normal beforehand, and it holds for all the
// vertices.
class DrawSimpleFaceFlat : public CPointProc
{
public:
    explicit DrawSimpleFaceFlat(render::IDrawingHelper& helper) : m_helper(helper) {}
    bool Visit(const CPoint3d& point) override
    {
        m_helper.Vertex(point);
        return true;
    }

private:
    render::IDrawingHelper& m_helper;
};

class DrawSimpleFaceSoft : public CEdgeUseProc
{
public:
    DrawSimpleFaceSoft(const CFace& face, render::IDrawingHelper& helper)
        : m_face(face), m_helper(helper)
    {
    }
    bool Visit(CEdgeUse* use) override
    {
        // The normal goes first because, as in OpenGL's immediate mode, a vertex takes the normal
        // that is current when it is sent.
        m_helper.Normal(m_face.GetVertexNormal(use));
        if (const CVertex* vertex = use->GetStartVertex())
        {
            m_helper.Vertex(vertex->GetPosition());
        }
        return true;
    }

private:
    const CFace& m_face;
    render::IDrawingHelper& m_helper;
};

// Appends the loop's start positions (with the face's vertex normals when asked) as one loop.
void AppendLoop(geometry::CPolygonLoops3d& record, const CFace& face, const CLoop& loop,
                bool withNormals)
{
    const CEdgeUse* first = loop.GetFirstEdgeUse();
    if (first == nullptr)
    {
        return;
    }
    const CEdgeUse* use = first;
    do
    {
        if (const CVertex* vertex = use->GetStartVertex())
        {
            geometry::CPolygonLoops3d::VertexRecord vertexRecord;
            vertexRecord.position = vertex->GetPosition();
            vertexRecord.normal = withNormals ? face.GetVertexNormal(use) : face.GetNormal();
            record.vertices.push_back(vertexRecord);
        }
        use = use->GetNext();
    } while (use != nullptr && use != first);
    // Each entry is the vertex count so far, not the loop's length. An outer loop of 4 vertices
    // and a hole of 3 give 4 and 7, so the hole occupies vertices 4 to 6. A loop without edge uses
    // adds no entry.
    record.loopEnds.push_back(static_cast<int32_t>(record.vertices.size()));
}

} // namespace

CVector3d CFace::GetVertexNormal(const CEdgeUse* use) const
{
    if (const CSmoothNormalCache* cache = SmoothNormalsOf(*this))
    {
        return cache->GetVertexNormal(use);
    }
    return GetNormal();
}

// Both conditions are needed: the flat draw mode overrides the face's flag.
bool CFace::DrawsSmooth(render::IModelView* view) const
{
    // The rendering options' smooth-shading switch has no stored form: it is always on.
    return view->GetDrawMode() != kDrawModeFlat && HasWorkFlag13();
}

// Chooses among three ways of drawing. The clipped one comes first; the side is passed on, but
// neither DrawSimple nor DrawComplex makes use of it.
void CFace::DrawFill(render::IModelView* view, int side)
{
    if (GetLoopCount() == 0)
    {
        return;
    }
    const CSectionClipPlanes* clip = view->GetClipSet();
    // True from DrawClipped means the face is dealt with, drawn or cut away. False means the
    // planes do not affect it, and the normal ways below apply.
    if (clip != nullptr && !clip->IsEmpty() && DrawClipped(view, *clip))
    {
        return;
    }
    std::vector<CRelationship*> relationships;
    GetRelationshipsFrom(relationships);
    const CLoop* outer = GetOuterLoop();
    // One convex loop can go out as a single primitive. A hole, a concave outline or any
    // relationship starting at the face calls for the tessellator.
    if (GetLoopCount() == 1 && outer->IsConvex() && relationships.empty() &&
        outer->GetFirstEdgeUse() != nullptr)
    {
        DrawSimple(view, side);
    }
    else
    {
        DrawComplex(view, side);
    }
}

void CFace::DrawSimple(render::IModelView* view, int)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    const CLoop* outer = GetOuterLoop();
    if (helper == nullptr || outer == nullptr)
    {
        return;
    }
    helper->Begin(SimplePrimitiveFor(outer->GetEdgeUseCount()));
    // Smooth drawing sends a normal with each vertex; flat drawing sends the face normal once.
    if (DrawsSmooth(view))
    {
        DrawSimpleFaceSoft soft(*this, *helper);
        outer->ForEachEdgeUse(soft);
    }
    else
    {
        helper->Normal(GetNormal());
        DrawSimpleFaceFlat flat(*helper);
        outer->ForEachVertexPosition(flat);
    }
    helper->End();
}

void CFace::DrawComplex(render::IModelView* view, int)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    // Ends a primitive that may still be open before the tessellator starts its own, then sets the
    // face normal as the starting value.
    helper->End();
    helper->Normal(GetNormal());
    ComplexFaceTesselator tesselator(this, helper);
    tesselator.Tesselate(view, true, DrawsSmooth(view));
}

bool CFace::DrawClipped(render::IModelView* view, const CSectionClipPlanes& clip)
{
    const CLoop* outer = GetOuterLoop();
    if (outer == nullptr)
    {
        return true;
    }
    const bool singleSimple = GetLoopCount() == 1 && outer->IsConvex();
    CCollectPointsProc collect;
    outer->ForEachVertexPosition(collect);
    // Only the outer loop is classified, as the holes lie within it. Here 0 means untouched by the
    // planes, 1 means cut, and any other value means nothing remains.
    const int32_t classification = clip.ClassifyPoints(collect.GetPoints());
    if (classification == 0)
    {
        return false;
    }
    if (classification != 1)
    {
        return true; // cut away entirely
    }
    const bool smooth = DrawsSmooth(view);
    geometry::CPolygonLoops3d record;
    // The outer loop goes in first, then the holes, then the contours of openings, each closed by
    // its own entry in loopEnds.
    AppendLoop(record, *this, *outer, smooth);
    for (int32_t i = 1; i < GetLoopCount(); ++i)
    {
        if (const CLoop* inner = GetLoopAt(i))
        {
            AppendLoop(record, *this, *inner, smooth);
        }
    }
    for (const OpeningContour& opening : GetOpeningContours(this, view))
    {
        // Points and normals are read by the same index, so an opening must supply a normal for
        // each point.
        for (size_t k = 0; k < opening.points.size(); ++k)
        {
            geometry::CPolygonLoops3d::VertexRecord vertexRecord;
            vertexRecord.position = opening.points[k];
            vertexRecord.normal = opening.normals[k];
            record.vertices.push_back(vertexRecord);
        }
        record.loopEnds.push_back(static_cast<int32_t>(record.vertices.size()));
    }
    bool clipped = false;
    // When clipping fails there is nothing to draw, yet the face counts as handled; returning
    // false would make DrawFill draw it uncut.
    if (!clip.ClipPolygon(record, &clipped))
    {
        return true;
    }
    // The loop count is checked again after clipping, because openings add loops to a face that
    // was a single convex loop before.
    if (render::IDrawingHelper* helper = view->GetDrawingHelper())
    {
        DrawPolygonLoops(*helper, record, GetNormal(), smooth,
                         singleSimple && record.LoopCount() == 1, false);
    }
    return true;
}

} // namespace orlend::model
