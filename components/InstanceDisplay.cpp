// The immediate drawing of one instance and the display of the component being edited.

#include "appearance/CRenderingOptions.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/detail/InstanceFrame.h"
#include "components/detail/ScopeExit.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"

#include <algorithm>
#include <array>

namespace orlend::model
{
namespace
{

using detail::ScopeExit;
using geometry::CBoundingBox3d;

// Winding values in OpenGL's numbering, clockwise and counter-clockwise.
constexpr int kFrontClockwise = 0x900;
constexpr int kFrontCounterClockwise = 0x901;

// Builds 32 rows of 32 bits, four bytes to a row. Rows 0, 8, 16 and 24 are solid, and the others
// set one bit in each byte, which gives a grid of one-pixel lines eight pixels apart in both
// directions.
std::array<unsigned char, 128> MakeGridStipple()
{
    std::array<unsigned char, 128> pattern{};
    for (int row = 0; row < 32; ++row)
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            pattern[row * 4 + byte] = row % 8 == 0 ? 0xFF : 0x01;
        }
    }
    return pattern;
}

// The pixel margin is converted to lengths at the box's centre, separately for each axis, under
// the transformation the view holds at the time. Callers must therefore have pushed the frame the
// box is expressed in.
CBoundingBox3d GrownByPixels(render::IModelView* view, CBoundingBox3d box, double pixels)
{
    if (box.IsEmpty())
    {
        // An empty box has no centre to measure at and stays empty.
        return box;
    }
    geometry::CVector3d grow;
    view->PixelsToModelPerAxis(grow, pixels, box.GetCenter());
    box.x.Grow(grow.x);
    box.y.Grow(grow.y);
    box.z.Grow(grow.z);
    return box;
}

// Whether the instance's box covers less than the threshold on screen in both directions.
bool IsTinyOnScreen(CComponentInstance& instance, render::IModelView* view, int level)
{
    CBoundingBox3d box;
    instance.GetBoundingBox(box);
    geometry::CBoundingBox2d screen;
    for (int corner = 0; corner < 8 && !box.IsEmpty(); ++corner)
    {
        geometry::CPoint3d mapped;
        // Corners that do not map to the screen add nothing to the extent.
        if (view->ModelToScreen(box.GetCorner(corner), mapped))
        {
            screen.Add(geometry::CPoint2d(mapped.x, mapped.y));
        }
    }
    int width = 0;
    int height = 0;
    view->GetViewportSize(width, height);
    // The limit is 5 percent of the longer viewport side per detail level: in a 1000 by 800
    // viewport, level 1 gives 50 pixels and level 2 gives 100.
    const double threshold = std::max(width, height) * level * 0.05;
    return screen.x.Length() < threshold && screen.y.Length() < threshold;
}

} // namespace

// The pattern is built on the first call and kept in a static, so the returned pointer stays valid
// and callers do not own it.
const unsigned char* CComponentInstance::HiddenPolygonStipple()
{
    static const std::array<unsigned char, 128> pattern = MakeGridStipple();
    return pattern.data();
}

// Detail level 0 draws the full definition. At other levels an instance tiny on screen is reduced
// to a plain box straight away, and larger ones go through the full frame but show only a bounds
// box. The instance being edited is exempt from the tiny shortcut.
void CComponentInstance::Draw(render::IModelView* view)
{
    if (m_definition == nullptr || !IsShownInView(view))
    {
        return;
    }
    const int level = view->GetMinimumDetailCount();
    CTarvioModel* model = view->GetModel();
    if (level != 0 && CTarvioModel::GetActiveInstance(model) != this &&
        IsTinyOnScreen(*this, view, level))
    {
        ApplyDrawColor(view);
        CBoundingBox3d box;
        m_definition->GetBoundingBox(box);
        // The box is in the definition's coordinates, so the instance's transformation has to be
        // in place before DrawBox; the scope takes it off again on return.
        detail::TransformScope stored(view, m_transformation, true);
        view->DrawBox(box, 1.0);
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    {
        detail::InstanceDrawFrame frame(this, view, true);
        const int frontFace = helper != nullptr ? helper->GetFrontFace() : 0;
        if (helper != nullptr)
        {
            // Mirroring reverses the winding of faces on screen. The test needs the frame above to
            // be open, because it looks at the accumulated transformation: a mirrored instance
            // inside another mirrored one counts as not mirrored.
            helper->SetFrontFace(view->GetTransform().IsMirrored() ? kFrontClockwise
                                                                   : kFrontCounterClockwise);
        }
        // The scope objects unwind in reverse order: stipples first, then the front face, then the
        // frame, so the helper's state is put back on whatever way the block is left.
        ScopeExit restoreFront(
            [&]
            {
                if (helper != nullptr)
                {
                    helper->SetFrontFace(frontFace);
                }
            });
        // A stipple already set by an enclosing drawing stays in place.
        const bool setPolygonStipple =
            HasHiddenFlag() && helper != nullptr && helper->GetPolygonStipple() == nullptr;
        // Both flags remember what this call set itself. A hidden instance nested in a hidden one
        // finds the stipples taken, sets nothing and so clears nothing that the outer one still
        // needs.
        const bool setLineStipple =
            HasHiddenFlag() && helper != nullptr && helper->GetLineStipple() == 0;
        if (setPolygonStipple)
        {
            helper->SetPolygonStipple(HiddenPolygonStipple());
        }
        if (setLineStipple)
        {
            helper->SetLineStipple(kHiddenLineStipple);
        }
        ScopeExit restoreStipples(
            [&]
            {
                if (setPolygonStipple)
                {
                    helper->SetPolygonStipple(nullptr);
                }
                if (setLineStipple)
                {
                    helper->SetLineStipple(0);
                }
            });
        if (IsSelected() && options != nullptr)
        {
            // The selection box is left out when the rendering options hide the geometry that the
            // current edit mode puts this instance among.
            const int mode = view->TopEditMode();
            const bool hiddenByContext =
                (mode == render::kDrawModeOutside && options->GetInactiveHidden()) ||
                (mode == render::kDrawModeOtherInstance && options->GetInstanceHidden());
            if (!hiddenByContext)
            {
                view->SetColor(IsLocked() ? options->GetLockedColor()
                                          : options->GetHighlightColor());
                m_definition->DrawBoundsBox(view, 2.0, 2.0);
            }
        }
        // At reduced detail only an unselected instance gets its box here; the selected case was
        // dealt with above.
        if (level == 0)
        {
            m_definition->Draw(view);
        }
        else if (!IsSelected())
        {
            ApplyDrawColor(view);
            m_definition->DrawBoundsBox(view, 0.0, 1.0);
        }
    }
    // The frame is closed by now, so the axes are placed in the parent's coordinates by
    // m_transformation itself. They appear only for direct children of the active component.
    if (options != nullptr && options->GetDisplayInstanceAxes() && level == 0 &&
        GetParent() == CTarvioModel::GetActiveComponent(model))
    {
        // Must be declared before the axes: it then covers their construction, set-up and
        // destruction, and this temporary object leaves no trace in the undo recording.
        UndoRecordingSuspender noUndo;
        CComponentCS axes(25, false, true, false, 1.0 / 15.0);
        AxesFromTransformation(axes, m_transformation);
        axes.SetShowBox(IsGlued());
        axes.SetSelected(IsSelected());
        axes.Draw(view);
    }
}

// For kind 0 the origin is added, so the box takes in the definition's origin even when the
// geometry lies away from it. The 30-pixel margin depends on the view's current transformation, so
// the edit transformation has to be pushed first, as both callers here do.
CBoundingBox3d CComponentInstance::GetEditBox(render::IModelView* view) const
{
    if (m_definition == nullptr)
    {
        return {};
    }
    CBoundingBox3d box = m_definition->GetSecondaryBounds();
    if (m_definition->GetKind() == 0)
    {
        box.Add(geometry::CPoint3d(0, 0, 0));
    }
    return GrownByPixels(view, box, 30.0);
}

void CComponentInstance::DrawEditBox(render::IModelView* view)
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (m_definition == nullptr || helper == nullptr ||
        view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    {
        detail::TransformScope edit(view, m_definition->GetEditTransformation(), true);
        const CBoundingBox3d box = GetEditBox(view);
        geometry::CPoint3d eye;
        if (const scenes::CCamera* camera = view->GetCamera())
        {
            // The box is drawn in the edit frame, so the eye has to be brought into that frame
            // too. This works only while the scope above is open.
            eye = view->GetInverseTransform() * camera->GetEye();
        }
        view->SetLightingEnabled(false);
        view->DrawBoxFaces(box, eye, utils::CColor(64, 64, 64, 255),
                           utils::CColor(192, 192, 192, 255), 2.0, 0x3333);
    }
    // Line stipple and colour are set to fixed values for whatever is drawn next, not put back to
    // what they were before.
    helper->SetLineStipple(0);
    view->SetColor(utils::CColor(0, 0, 0, 255));
}

// Tests in the edit frame, where the box is aligned to the axes, by taking the ray there instead
// of turning the box.
bool CComponentInstance::IsScreenPointInEditBox(render::IModelView* view, int x, int y)
{
    if (m_definition == nullptr)
    {
        return false;
    }
    const geometry::CTransformation& edit = m_definition->GetEditTransformation();
    CBoundingBox3d box;
    {
        // Pushed only to size the pixel margin. The scope ends before the ray is made, so the ray
        // comes out in the outer coordinates that edit.Inverse() below expects.
        detail::TransformScope pushed(view, edit, false);
        box = GetEditBox(view);
    }
    geometry::CLine3d ray;
    if (!view->ScreenPointToRay(x, y, ray))
    {
        return false;
    }
    edit.Inverse().TransformLine(ray);
    geometry::CLineInterval line;
    // Infinite both ways, so a box anywhere along the line counts, wherever the ray's own point
    // lies.
    line.InitFromLine(ray, true, true);
    return line.IntersectsBox(box);
}

// Applies to kind 0 only. The axes are placed by the edit transformation, and the colour is left
// black afterwards; the early return leaves it untouched.
void CComponentInstance::DrawEditAxes(render::IModelView* view)
{
    if (m_definition == nullptr || m_definition->GetKind() != 0 ||
        view->GetDrawPurpose() == render::kDrawEntityIds)
    {
        return;
    }
    {
        UndoRecordingSuspender noUndo;
        CComponentCS axes(100, false, true, false, 1.0 / 15.0);
        AxesFromTransformation(axes, m_definition->GetEditTransformation());
        axes.SetShowBox(IsGlued());
        axes.Draw(view);
    }
    view->SetColor(utils::CColor(0, 0, 0, 255));
}

} // namespace orlend::model
