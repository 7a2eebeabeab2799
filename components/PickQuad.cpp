/*
 * Tests a flat quad that need not exist as geometry against a pick. In select-all mode the
 * corners, cut by the clip planes where needed, go to the helper as points. In the other modes one
 * shared temporary face takes on the quad's corners and plane and the element's hidden flag and
 * layer, and its own Pick gives the answer. Each such pick overwrites that face, so picks must not
 * overlap, and what it holds is only meaningful until the next one.
 */
#include "components/PickQuad.h"

#include "appearance/CRenderingOptions.h"
#include "components/CDrawingElement.h"
#include "components/CSectionClipPlanes.h"
#include "components/detail/SectionPickFace.h"
#include "foundation/CNotificationSuspender.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

namespace orlend::model
{

namespace
{

using geometry::CPoint3d;
using Corners = QuadCorners;

// Four vertices, four edges, one loop and one face, made on first use and kept for the life
// of the process; they belong to no model.
struct TemporaryFace
{
    std::array<CVertex*, 4> vertices{};
    CFace* face = nullptr;

    TemporaryFace()
    {
        UndoRecordingSuspender suspender;
        std::array<CEdge*, 4> edges{};
        for (std::size_t i = 0; i < vertices.size(); ++i)
        {
            // Starting points (0,0), (1,0), (0,1) and (1,1) for i = 0 to 3; each pick moves the
            // vertices to its own corners first.
            vertices[i] = new CVertex(CPoint3d(double(i & 1), double(i >> 1), 0.0));
        }
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            // Edge i joins corner i to the next, and the last one wraps from 3 to 0, so callers
            // must give the corners in order around the quad.
            edges[i] = new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false);
        }
        face = new CFace(4, edges.data(), geometry::CPlane3d());
    }
};

TemporaryFace& GetTemporaryFace()
{
    // Never deleted, so the pointer handed out by GetSectionPickFace stays valid until the process
    // ends.
    static TemporaryFace* temporary = new TemporaryFace;
    return *temporary;
}

// Puts back the render mode and takes the element's layer off the temporary face on every
// exit, so that a failing pick neither leaves the options changed nor the face pointing
// into a model that may close.
class TemporaryFaceUse
{
public:
    TemporaryFaceUse(CFace& face, appearance::CRenderingOptions* options)
        : m_face(face), m_options(options),
          m_renderMode(options != nullptr ? options->GetRenderMode() : 0)
    {
    }
    ~TemporaryFaceUse()
    {
        if (m_options != nullptr)
        {
            m_options->SetRenderMode(m_renderMode);
        }
        m_face.SetLayer(nullptr);
    }
    TemporaryFaceUse(const TemporaryFaceUse&) = delete;
    TemporaryFaceUse& operator=(const TemporaryFaceUse&) = delete;

private:
    CFace& m_face;
    appearance::CRenderingOptions* m_options;
    int32_t m_renderMode;
};

int32_t PickCorners(shadows::IPickHelper& helper, const geometry::CPlane3d& quadPlane,
                    Corners corners)
{
    const CSectionClipPlanes* clip = helper.GetClipSet();
    // With nothing to clip, or when the quad lies in one of the clip planes itself, the corners
    // are tested whole.
    if (clip == nullptr || clip->IsEmpty() || clip->HasCoincidentPlane(quadPlane))
    {
        for (const CPoint3d& corner : corners)
        {
            helper.TestPoint(corner);
        }
        return 1;
    }
    for (std::size_t side = 0; side < corners.size(); ++side)
    {
        CPoint3d start = corners[side];
        CPoint3d end = corners[(side + 1) % corners.size()];
        // Shortens the copied end points to the part that is left, and a side cut away entirely
        // adds no points. A corner that survives is tested twice, once for each side that meets
        // there.
        if (!clip->ClipSegment(start, end))
        {
            continue;
        }
        helper.TestPoint(start);
        helper.TestPoint(end);
    }
    return 1;
}

int32_t PickWithTemporaryFace(shadows::IPickHelper& helper, CDrawingElement& element,
                              const geometry::CPlane3d& quadPlane, const Corners& corners)
{
    TemporaryFace& temporary = GetTemporaryFace();
    UndoRecordingSuspender undoSuspender;
    CNotificationSuspender notificationSuspender;
    render::IModelView* view = helper.GetView();
    appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    // Declared after both suspenders and so destroyed before them: the render mode and layer are
    // put back while undo recording and notifications are still off.
    TemporaryFaceUse use(*temporary.face, options);
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        temporary.vertices[i]->SetPosition(corners[i]);
    }
    temporary.face->SetPlane(quadPlane);
    temporary.face->SetHidden(element.HasHiddenFlag());
    temporary.face->SetLayer(element.IsOnDefaultLayer() ? nullptr : element.GetLayer());
    if (options != nullptr)
    {
        options->SetRenderMode(appearance::kRenderShaded);
    }
    return temporary.face->Pick(&helper);
}

} // namespace

CFace* GetSectionPickFace()
{
    return GetTemporaryFace().face;
}

int32_t PickQuad(shadows::IPickHelper& helper, CDrawingElement& element, const QuadCorners& corners,
                 const geometry::CPlane3d& plane)
{
    geometry::CPlane3d quadPlane = plane;
    // The given plane is only a start; the copy is fitted to all four corners, so it agrees with
    // the points tested.
    quadPlane.FitToPoints(static_cast<int>(corners.size()), corners.data());
    if (helper.GetPickMode() == shadows::kPickSelectAll)
    {
        return PickCorners(helper, quadPlane, corners);
    }
    return PickWithTemporaryFace(helper, element, quadPlane, corners);
}

// Takes the plane from the first three corners, which must not lie on one line.
int32_t PickQuad(shadows::IPickHelper& helper, CDrawingElement& element, const QuadCorners& corners)
{
    return PickQuad(helper, element, corners,
                    geometry::CPlane3d(corners[0], corners[1], corners[2]));
}

} // namespace orlend::model
