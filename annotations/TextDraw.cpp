// The text entity on screen: its leader geometry, whether it is seen (with the depth test
// of an attachment hidden behind the model), its drawing and its screen placement.

#include "annotations/CText.h"
#include "annotations/CTextDrawer.h"
#include "annotations/CTvFont.h"
#include "annotations/DimensionDrawing.h"
#include "annotations/TextPlacement.h"
#include "appearance/CRenderingOptions.h"
#include "components/CSectionClipPlanes.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint2d.h"
#include "geometry/CTransformation.h"
#include "kernel/CFace.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::annotations
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{

constexpr uint32_t kTextDetailBit = 4;
constexpr uint16_t kHiddenStipple = 0x3333;

} // namespace

// The extension starts collapsed onto the text point, and every early return keeps it so. Without
// a view the code and justification stay as LeaderGeometry sets them. A text without a leader
// takes all its points from its screen position, and a leader vector shorter than 0.001 puts them
// all on the attached point.
CText::LeaderGeometry CText::ComputeLeaderGeometry(render::IModelView* view) const
{
    LeaderGeometry geometry;
    geometry.attached = GetAttachedPoint();
    geometry.textPoint = GetTextPoint(view);
    geometry.extensionEnd = geometry.anchor = geometry.textPoint;
    if (view == nullptr)
    {
        return geometry;
    }
    geometry.code = kAnchorFirstLineLeft;
    geometry.justification = 0;
    if (!HasLeader())
    {
        int32_t x = 0;
        int32_t y = 0;
        GetScreenPosition(view, x, y);
        geometry.attached = geometry.textPoint = geometry.extensionEnd = geometry.anchor =
            ScreenPositionToModel(view, x, y);
        return geometry;
    }
    if (m_leaderVector.Length() < 0.001)
    {
        geometry.textPoint = geometry.extensionEnd = geometry.anchor = geometry.attached;
        return geometry;
    }
    const CVector3d offset = GetLeaderScreenOffset(view);
    CVector3d extension;
    // With almost no offset on screen there is no side to choose, so the left anchor and
    // justification 0 set above remain.
    if (offset.Length() >= 0.001)
    {
        // The extension runs away from the attached point unless a fixed side is set. With
        // kExtensionFollows, an offset of (-30, 10) gives the right anchor and justification 2,
        // while an x of exactly 0 counts as right. The code must be settled first because the
        // height offset below is computed from it.
        const bool right = m_extensionDirection == kExtensionRight ||
                           (m_extensionDirection == kExtensionFollows && offset.x >= 0.0);
        geometry.code = right ? kAnchorFirstLineLeft : kAnchorFirstLineRight;
        geometry.justification = right ? 0 : 2;
        extension = view->GetInverseTransform().TransformVector(
            GetTextHeightOffset(view, GetDisplayFont(), geometry.textPoint, geometry.code));
    }
    geometry.extensionEnd = geometry.textPoint + extension;
    // The text starts half an extension beyond the end of the line: an extension 8 long ends at 8
    // and the anchor lies at 12, which leaves a gap of 4.
    geometry.anchor = geometry.textPoint + extension * 1.5;
    return geometry;
}

void CText::GetScreenPosition(render::IModelView* view, int32_t& x, int32_t& y) const
{
    int width = 0;
    int height = 0;
    view->GetViewportSize(width, height);
    // The offsets are fractions of the viewport: 0.25 in a view 800 wide gives 200 before mapping.
    // The casts below drop the fraction instead of rounding.
    const geometry::CPoint2d mapped =
        view->MapPoint2d(geometry::CPoint2d(width * m_xOffset, height * m_yOffset));
    x = static_cast<int32_t>(mapped.x);
    y = static_cast<int32_t>(mapped.y);
}

CPoint3d CText::ScreenPositionToModel(render::IModelView* view, int32_t x, int32_t y) const
{
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return {};
    }
    const scenes::CCamera& camera = definition->GetCamera();
    const CVector3d direction = camera.GetDirection();
    const double depthMinimum = definition->GetModelDepthMinimum();
    const double nearDistance = definition->GetNearDistance();
    // Chooses a depth that the near plane does not cut. With a model depth minimum of 5 and a near
    // distance of 1, the point lies on the plane 5 in front of the eye. With a minimum of 0.5 the
    // difference is -0.5, so the view's own conversion is tried first and the near plane serves
    // only if that fails.
    if (depthMinimum - nearDistance > -0.001)
    {
        return definition->ScreenToPlaneThroughPoint(x, y,
                                                     camera.GetEye() + direction * depthMinimum);
    }
    CPoint3d point;
    if (view->ScreenToModel(CPoint3d(x, y, 0.1), point))
    {
        return point;
    }
    return definition->ScreenToPlaneThroughPoint(x, y, camera.GetEye() + direction * nearDistance);
}

bool CText::IsPointOnScreen(render::IModelView* view, const CPoint3d& point) const
{
    CPoint3d screen;
    if (!view->ModelToScreen(point, screen))
    {
        return false;
    }
    int width = 0;
    int height = 0;
    view->GetViewportSize(width, height);
    return screen.x >= 0.0 && screen.x <= width && screen.y >= 0.0 && screen.y <= height;
}

bool CText::PointToPixel(render::IModelView* view, const CPoint3d& point, int32_t& x,
                         int32_t& y) const
{
    CPoint3d screen;
    if (!view->ModelToScreen(point, screen))
    {
        return false;
    }
    x = static_cast<int32_t>(screen.x);
    y = static_cast<int32_t>(screen.y);
    return true;
}

CPoint3d CText::PixelToAttachedPlane(render::IModelView* view, int32_t x, int32_t y) const
{
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return GetAttachedPoint();
    }
    // The plane is taken through the attached point in world coordinates, so the point is
    // transformed on the way in and the result is transformed back on the way out.
    const CPoint3d world = definition->ScreenToPlaneThroughPoint(
        x, y, view->GetTransform().TransformPoint(GetAttachedPoint()));
    return view->GetInverseTransform().TransformPoint(world);
}

CVector3d CText::PixelOffsetToModelVector(render::IModelView* view, int32_t dx, int32_t dy) const
{
    int32_t x = 0;
    int32_t y = 0;
    if (!PointToPixel(view, GetAttachedPoint(), x, y))
    {
        return {};
    }
    // Both pixels go through the same projection, so the fraction lost when the attached point was
    // cut to whole pixels cancels out. If it falls at 100.7, x is 100, and subtracting the
    // attached point itself would put an error of 0.7 pixel into the vector. Without a view
    // definition both calls return the attached point and the difference is zero.
    return PixelToAttachedPlane(view, x + dx, y + dy) - PixelToAttachedPlane(view, x, y);
}

bool CText::IsShownInView(render::IModelView* view)
{
    if (!model::CDrawingElement::IsShownInView(view))
    {
        return false;
    }
    if (view == nullptr)
    {
        return true;
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    const CPoint3d attached = GetAttachedPoint();
    if (definition != nullptr && attached.IsEqual(definition->GetCamera().GetEye(), 0.001))
    {
        return false;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    if (options != nullptr && !options->GetDisplayText())
    {
        return false;
    }
    model::CEntity* entity = m_reference.GetEntity();
    if (entity == nullptr)
    {
        // With no referenced entity there is no instance or face to ask, so only the attachment
        // itself is tested.
        return IsAttachmentUnoccluded(view);
    }
    const model::CInstancePath& path = m_reference.GetPath();
    for (int32_t index = 0; index < path.GetCount(); ++index)
    {
        // One hidden instance anywhere on the path hides the text, even if the entity itself is
        // shown. Path elements that are not drawing elements are passed over.
        auto* instance = dynamic_cast<model::CDrawingElement*>(path.GetElementAt(index));
        if (instance != nullptr && !instance->IsShownInView(view))
        {
            return false;
        }
    }
    auto* element = dynamic_cast<model::CDrawingElement*>(entity);
    if (element != nullptr && !element->IsShownInView(view))
    {
        return false;
    }
    const auto* face = dynamic_cast<const model::CFace*>(entity);
    if (face != nullptr && m_leaderType == kLeaderViewBased && definition != nullptr)
    {
        // The side of the face the camera sees, with the face brought out of its instances.
        geometry::CTransformation through;
        path.GetTransformation(through);
        const geometry::CTransformation world = view->GetTransform() * through;
        const CVector3d normal = world.TransformVector(face->GetNormal());
        const CPoint3d point = view->GetTransform().TransformPoint(attached);
        // A normal of (0, 0, 1) at the origin with the eye at (0, 0, 10) gives 10, so the front is
        // seen and the text shows only if m_frontSide is true. A face seen exactly edge on gives 0
        // and counts as the back.
        const bool frontSeen = normal.Dot(definition->GetCamera().GetEye() - point) > 0.0;
        if (frontSeen != m_frontSide)
        {
            return false;
        }
    }
    return IsAttachmentUnoccluded(view);
}

bool CText::IsAttachmentUnoccluded(render::IModelView* view) const
{
    if (!HasLeader() || view->GetDrawMode() == 4)
    {
        return true;
    }
    const CPoint3d attached = GetAttachedPoint();
    // A shown leader needs both of its ends on screen; with the leader not shown the attached
    // point alone decides.
    if (!IsPointOnScreen(view, attached) ||
        (m_leaderShown && !IsPointOnScreen(view, GetTextPoint(view))))
    {
        return false;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    // The depth test is for view-based leaders and for texts whose leader is not shown. Other
    // shown leaders, and free points, count as unoccluded once they are on screen.
    if (helper == nullptr || definition == nullptr ||
        (m_leaderShown && m_leaderType != kLeaderViewBased) ||
        m_reference.GetKind() == kPointRefFree)
    {
        return true;
    }
    CPoint3d screen;
    view->ModelToScreen(attached, screen);
    int width = 0;
    int height = 0;
    view->GetViewportSize(width, height);
    float depth = 1.0f;
    // GL counts pixel rows from the bottom, so y is flipped: in a view 600 high, a screen y of 150
    // reads row 450. The answer depends on what the front buffer's depth holds at this moment, so
    // the model has to be drawn before this test means anything.
    helper->ReadPixels(render::gl::kFront, static_cast<int>(screen.x + 0.5),
                       static_cast<int>(height - screen.y + 0.5), 1, 1, render::gl::kDepthComponent,
                       render::gl::kFloat, &depth);
    const double seen = definition->DepthToDistance(depth);
    const scenes::CCamera& camera = definition->GetCamera();
    const CVector3d direction = camera.GetDirection();
    const CPoint3d world = view->GetTransform().TransformPoint(attached);
    const double distance = direction.Dot(world - camera.GetEye());
    // The slack is a hundredth of the depth range, which keeps a point lying on a surface from
    // being hidden by that same surface. With near 1 and far 101 it is 1: a point at distance 51
    // still shows when the depth seen is 50.5, but is hidden when it is 49.
    const double slack = (definition->GetFarDistance() - definition->GetNearDistance()) / 100.0;
    return !(distance - slack > seen);
}

void CText::Draw(render::IModelView* view)
{
    if (view == nullptr)
    {
        return;
    }
    TextDrawerOf drawer(view);
    Draw(view, drawer.Get());
}

void CText::Draw(render::IModelView* view, render::ITextDrawingHelper* drawer)
{
    // IsShownInView comes last because it can read back a depth pixel, which the cheaper tests
    // avoid.
    if (view == nullptr || drawer == nullptr || view->GetDrawPurpose() == render::kDrawEntityIds ||
        (view->GetDetailFlags() & kTextDetailBit) == 0 || !IsShownInView(view))
    {
        return;
    }
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const bool drawHidden = options != nullptr && options->GetDrawHidden();
    bool hidden = HasHiddenFlag();
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    // For unit vectors 0.6 is a turn of about 53 degrees from the stored view direction. Because
    // of the absolute value, looking from exactly behind counts as unchanged. A text turned too
    // far is dropped, or drawn in the hidden style when the options ask for hidden items.
    if (m_hideWhenViewChanges && definition != nullptr &&
        std::fabs(CVector3d(definition->GetCamera().GetDirection()).Dot(m_viewDirection)) < 0.6)
    {
        if (!drawHidden)
        {
            return;
        }
        hidden = true;
    }
    if (HasLeader())
    {
        const model::CSectionClipPlanes* clip = view->GetClipSet();
        // A cut away attached point removes the whole text, not just its leader.
        if (clip != nullptr && !clip->IsEmpty() && !clip->IsPointKept(GetAttachedPoint()))
        {
            return;
        }
    }
    if (hidden)
    {
        drawer->SetLineStipple(kHiddenStipple);
        view->SetLineWidth(1.0);
    }
    else
    {
        view->SetLineWidth(m_lineWidth);
    }
    view->SetLightingEnabled(false);
    utils::CColor color;
    GetDrawColor(color, view);
    view->SetColor(color);
    const bool overModel = m_leaderType == kLeaderViewBased || !m_leaderShown;
    if (overModel)
    {
        drawer->SetDepthFunc(render::gl::kAlways);
    }
    DrawTextAndLeader(view, drawer, hidden);
    if (overModel)
    {
        // This sets kLess outright instead of restoring the function that was in force before, so
        // callers should not count on another one surviving.
        drawer->SetDepthFunc(render::gl::kLess);
    }
    if (hidden)
    {
        drawer->SetLineStipple(0);
    }
}

void CText::DrawTextAndLeader(render::IModelView* view, render::ITextDrawingHelper* drawer,
                              bool hidden)
{
    const LeaderGeometry geometry = ComputeLeaderGeometry(view);
    const CTvFont* font = GetDisplayFont();
    if (HasLeader() && m_leaderShown)
    {
        // The leader is drawn in world coordinates.
        const geometry::CTransformation& current = view->GetTransform();
        // The reference follows the view's transform, which the push below changes, so the points
        // and the arrow size must be worked out before it. Pushing the inverse cancels the current
        // transform, and the world points are then drawn as they are.
        const CPoint3d attached = current.TransformPoint(geometry.attached);
        const CPoint3d textPoint = current.TransformPoint(geometry.textPoint);
        const CPoint3d extensionEnd = current.TransformPoint(geometry.extensionEnd);
        const double size =
            font != nullptr ? 0.5 * font->GetHeightInModel(view, geometry.attached) : 0.0;
        view->PushTransform(current.Inverse(), true);
        render::IDrawingHelper* helper = view->GetDrawingHelper();
        DrawSegment(helper, attached, textPoint);
        DrawSegment(helper, textPoint, extensionEnd);
        const scenes::CViewDefinition* definition = view->GetViewDefinition();
        if (definition != nullptr)
        {
            // The plane through the attached point is square to the camera direction, so the arrow
            // lies flat towards the viewer. It points along the leader, from the attached point to
            // the text.
            const geometry::CPlane3d facing(attached, definition->GetCamera().GetDirection());
            annotations::DrawArrow(helper, view, facing, attached, textPoint - attached,
                                   m_arrowType, size, m_lineWidth);
        }
        view->PopTransform(true);
    }
    // The leader is already drawn by now, so a missing font costs only the text.
    if (font == nullptr)
    {
        return;
    }
    view->SetLightingEnabled(false);
    const bool hasPlane = HasLeader() && m_reference.HasPlane();
    const geometry::CPlane3d plane = hasPlane ? m_reference.GetPlane() : geometry::CPlane3d();
    // Fog is turned off only for a text placed by screen position, whose depth says nothing about
    // the model, and it is turned on again only if it was on.
    const bool fog = !HasLeader() && drawer->IsFogEnabled();
    if (fog)
    {
        drawer->SetFogEnabled(false);
    }
    // The cache must be prepared before DrawText, which receives it as its last argument.
    drawer->PrepareTextCache(&m_textCache, font, false);
    drawer->DrawText(font, geometry.anchor, m_text, geometry.code, geometry.justification, nullptr,
                     hidden, !hidden, true, hasPlane ? &plane : nullptr, false, m_textCache);
    if (fog)
    {
        drawer->SetFogEnabled(true);
    }
}

} // namespace orlend::annotations
