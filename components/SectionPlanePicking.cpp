// Picking of section planes: the widened rectangle is picked as a face, by its corners when
// everything is being selected; a hit tells whether it was on a side or inside.

#include "appearance/CRenderingOptions.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "components/detail/SectionPickFace.h"
#include "foundation/CNotificationSuspender.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"
#include "shadows/api/IPickHelper.h"

#include <array>

namespace orlend::model
{

namespace
{

using geometry::CPoint3d;
using Corners = std::array<CPoint3d, 4>;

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
            vertices[i] = new CVertex(CPoint3d(double(i & 1), double(i >> 1), 0.0));
        }
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            edges[i] = new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false);
        }
        face = new CFace(4, edges.data(), geometry::CPlane3d());
    }
};

TemporaryFace& GetTemporaryFace()
{
    static TemporaryFace* temporary = new TemporaryFace;
    return *temporary;
}

// Puts back the render mode and takes the plane's layer off the temporary face on every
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
        if (!clip->ClipSegment(start, end))
        {
            continue;
        }
        helper.TestPoint(start);
        helper.TestPoint(end);
    }
    return 1;
}

int32_t PickWithTemporaryFace(shadows::IPickHelper& helper, CSectionPlane& plane,
                              const geometry::CPlane3d& quadPlane, const Corners& corners)
{
    TemporaryFace& temporary = GetTemporaryFace();
    UndoRecordingSuspender undoSuspender;
    CNotificationSuspender notificationSuspender;
    render::IModelView* view = helper.GetView();
    appearance::CRenderingOptions* options =
        view != nullptr ? view->GetRenderingOptions() : nullptr;
    TemporaryFaceUse use(*temporary.face, options);
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        temporary.vertices[i]->SetPosition(corners[i]);
    }
    temporary.face->SetPlane(quadPlane);
    temporary.face->SetHidden(plane.HasHiddenFlag());
    temporary.face->SetLayer(plane.IsOnDefaultLayer() ? nullptr : plane.GetLayer());
    if (options != nullptr)
    {
        options->SetRenderMode(2);
    }
    return temporary.face->Pick(&helper);
}

int32_t PickSectionRectangle(shadows::IPickHelper& helper, CSectionPlane& plane,
                             const Corners& corners)
{
    geometry::CPlane3d quadPlane = plane.GetPlane();
    quadPlane.FitToPoints(static_cast<int>(corners.size()), corners.data());
    if (helper.GetPickMode() == shadows::kPickSelectAll)
    {
        return PickCorners(helper, quadPlane, corners);
    }
    return PickWithTemporaryFace(helper, plane, quadPlane, corners);
}

} // namespace

CFace* GetSectionPickFace()
{
    return GetTemporaryFace().face;
}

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
    const Corners corners = {frame * CPoint3d(x0, y0, 0.0), frame * CPoint3d(x1, y0, 0.0),
                             frame * CPoint3d(x1, y1, 0.0), frame * CPoint3d(x0, y1, 0.0)};
    const int32_t result = PickSectionRectangle(*helper, *this, corners);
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
