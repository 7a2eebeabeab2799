// Drawing of section planes: the dashed rectangle with its corner arrows and translucent
// fill, in the plane's own coordinates.

#include "appearance/CRenderingOptions.h"
#include "components/CSectionPlane.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CVector3d.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

#include <algorithm>
#include <array>

namespace orlend::model
{

namespace
{

using geometry::CPoint3d;

// In binary this is 0011 four times over: two set bits, then two clear ones.
constexpr uint16_t kHiddenStipple = 0x3333;

// The dashes of each side: a long one, three short ones in the middle and a long one.
constexpr std::array<std::array<double, 2>, 5> kDashes = {
    {{0.0, 0.4125}, {0.4375, 0.4625}, {0.4875, 0.5125}, {0.5375, 0.5625}, {0.5875, 1.0}}};

// Starts at the minimum corner and goes round through (x1, y0), (x1, y1) and (x0, y1), so
// neighbours in the array share a side. The dashed sides and the filled quad both depend on this
// order.
std::array<CPoint3d, 4> RectangleCorners(const geometry::CBoundingBox2d& rectangle)
{
    const double x0 = rectangle.x.GetMin();
    const double x1 = rectangle.x.GetMax();
    const double y0 = rectangle.y.GetMin();
    const double y1 = rectangle.y.GetMax();
    return {CPoint3d(x0, y0, 0.0), CPoint3d(x1, y0, 0.0), CPoint3d(x1, y1, 0.0),
            CPoint3d(x0, y1, 0.0)};
}

// Linear from a at t = 0 to b at t = 1; t is not clamped.
CPoint3d Along(const CPoint3d& a, const CPoint3d& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The dashes are fractions of the side, so the pattern stretches with it: a side of 80 units gets
// long dashes of 33 at both ends, with short dashes and gaps of 2 between them.
void DrawDashedSides(render::IDrawingHelper& helper, const std::array<CPoint3d, 4>& corners)
{
    for (std::size_t side = 0; side < corners.size(); ++side)
    {
        const CPoint3d& from = corners[side];
        // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
        const CPoint3d& to = corners[(side + 1) % corners.size()];
        helper.Begin(render::gl::kLines);
        for (const auto& dash : kDashes)
        {
            helper.Vertex(Along(from, to, dash[0]));
            helper.Vertex(Along(from, to, dash[1]));
        }
        helper.End();
    }
}

// The stem from the plane up to half the arrow size, then four fins from the stem out to
// the sides, meeting at the tip.
void DrawCornerArrows(render::IDrawingHelper& helper, const std::array<CPoint3d, 4>& corners,
                      double size, double dx, double dy)
{
    // With a size of 10 the stem ends at height 5 and the tip lies at height 10.
    const double half = size / 2.0;
    for (const CPoint3d& corner : corners)
    {
        const double x = corner.x;
        const double y = corner.y;
        helper.Begin(render::gl::kLines);
        helper.Vertex(CPoint3d(x, y, 0.0));
        helper.Vertex(CPoint3d(x, y, half));
        helper.End();
        helper.Begin(render::gl::kTriangles);
        const CPoint3d tip(x, y, size);
        const CPoint3d stem(x, y, half);
        for (const CPoint3d& out : {CPoint3d(x - dx, y, half), CPoint3d(x + dx, y, half),
                                    CPoint3d(x, y - dy, half), CPoint3d(x, y + dy, half)})
        {
            helper.Vertex(tip);
            helper.Vertex(stem);
            helper.Vertex(out);
        }
        helper.End();
    }
}

void DrawTranslucentFill(render::IModelView& view, render::IDrawingHelper& helper,
                         const std::array<CPoint3d, 4>& corners)
{
    view.PushEditMode(render::kDrawModeActive);
    // Without rendering options the fill keeps the colour that was set last.
    if (const appearance::CRenderingOptions* options = view.GetRenderingOptions())
    {
        view.SetColor(options->GetAuxiliaryColor());
    }
    const bool blending = helper.IsBlendEnabled();
    int source = 0;
    int destination = 0;
    int alphaSource = 0;
    int alphaDestination = 0;
    // The factors are read before they are changed, so that the caller's blending can be put back
    // after the quad.
    helper.GetBlendFuncSeparate(&source, &destination, &alphaSource, &alphaDestination);
    if (!blending)
    {
        helper.SetBlendEnabled(true);
    }
    // Colour is weighted by its alpha over what is already there, while the alpha already in the
    // target is kept in full.
    helper.SetBlendFuncSeparate(render::gl::kSrcAlpha, render::gl::kOneMinusSrcAlpha,
                                render::gl::kSrcAlpha, render::gl::kOne);
    const bool depthWrites = helper.GetDepthMask();
    // The fill still leaves no depth behind, so geometry drawn later behind the plane is not
    // hidden by it.
    helper.SetDepthMask(false);
    helper.Begin(render::gl::kQuads);
    for (const CPoint3d& corner : corners)
    {
        helper.Vertex(corner);
    }
    helper.End();
    helper.SetDepthMask(depthWrites);
    helper.SetBlendFuncSeparate(source, destination, alphaSource, alphaDestination);
    // Blending is switched off only if it was off on entry.
    if (!blending)
    {
        helper.SetBlendEnabled(false);
    }
    view.PopEditMode();
}

void DrawSectionPlaneSymbol(render::IModelView& view, const CSectionPlane& plane,
                            const geometry::CBoundingBox2d& rectangle, bool active)
{
    render::IDrawingHelper* helper = view.GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    const geometry::CTransformation frame = plane.GetPlaneFrame();
    // An identity frame is not pushed; the flag is kept so that the pop at the end matches.
    const bool pushed = !frame.IsIdentity();
    if (pushed)
    {
        view.PushTransform(frame, true);
    }
    // Picking widens the rectangle with the same function, so the drawn outline and the area that
    // can be hit agree.
    const geometry::CBoundingBox2d padded = PadSectionRectangle(frame, rectangle, &view);
    const std::array<CPoint3d, 4> corners = RectangleCorners(padded);
    DrawDashedSides(*helper, corners);

    const geometry::CPoint2d centre = padded.GetCenter();
    geometry::CVector3d perAxis;
    // Gives the model length of 30 pixels along each axis, measured at the centre of the
    // rectangle.
    view.PixelsToModelPerAxis(perAxis, 30.0, CPoint3d(centre.x, centre.y, 0.0));
    // The arrows are sized in pixels but held to a tenth of the diagonal, so they do not swamp a
    // small plane. With a diagonal of 50 and 30 pixels worth 8 units along z, the size is 5.
    const double size = std::min(padded.Diagonal() / 10.0, perAxis.z);
    // Half the size, scaled by how the pixel lengths of the two axes compare: for a size of 5 and
    // lengths of 16 along x and 8 along z, dx is 5. The test avoids a division by zero.
    const double dx = perAxis.z != 0.0 ? size * 0.5 * perAxis.x / perAxis.z : size * 0.5;
    const double dy = perAxis.z != 0.0 ? size * 0.5 * perAxis.y / perAxis.z : size * 0.5;
    // An active plane gets solid arrows in the current colour first and outlines in the foreground
    // colour over them; an inactive one gets the outlines alone.
    if (active)
    {
        DrawCornerArrows(*helper, corners, size, dx, dy);
        view.SetColor(view.GetForegroundColor());
    }
    helper->SetLineWidth(1.0);
    const int polygonMode = helper->GetPolygonMode();
    // Line mode turns the same triangles into outlines. The old mode has to be back before the
    // translucent fill, which would otherwise be drawn as an outline too.
    helper->SetPolygonMode(render::gl::kLine);
    DrawCornerArrows(*helper, corners, size, dx, dy);
    helper->SetPolygonMode(polygonMode);

    DrawTranslucentFill(view, *helper, corners);
    if (pushed)
    {
        view.PopTransform(true);
    }
}

} // namespace

void CSectionPlane::Draw(render::IModelView* view)
{
    if (view == nullptr || view->GetDrawPurpose() == render::kDrawEntityIds || !IsShownInView(view))
    {
        return;
    }
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    if (helper == nullptr)
    {
        return;
    }
    helper->SetLineWidth(2.0);
    const appearance::CRenderingOptions* options = view->GetRenderingOptions();
    const bool active = IsActiveWithCuts(view);
    if (options != nullptr)
    {
        utils::CColor color;
        // Selection and the highlighted view path win over the active state, and within them the
        // locked colour wins over the highlight colour.
        if (IsSelected() ||
            (appearance::GetUseNewComponentHighlight() && ViewPathHasFlagBit6(view)))
        {
            color = IsLocked() || ViewPathHasFlagBit5(view) ? options->GetLockedColor()
                                                            : options->GetHighlightColor();
        }
        else
        {
            color = active ? options->GetSectionActiveColor() : options->GetSectionInactiveColor();
        }
        view->SetColor(color);
    }
    const bool hidden = HasHiddenFlag();
    // Read once, so that setting and clearing the stipple stay paired. It covers the whole symbol
    // and must be cleared afterwards, or later lines would be dashed as well.
    if (hidden)
    {
        helper->SetLineStipple(kHiddenStipple);
    }
    view->SetLightingEnabled(false);
    // The rectangle is brought up to date before it is read in the next call, as picking does too.
    UpdateBoundsRectangle();
    DrawSectionPlaneSymbol(*view, *this, GetBoundsRectangle(), active);
    if (hidden)
    {
        helper->SetLineStipple(0);
    }
}

} // namespace orlend::model
