/*
 * Acts as a view without a window: the drawing and state calls here are logged as text, and
 * queries are answered from the settings in answers or by simple arithmetic. Setters such as
 * SetColor and SetLineWidth also forward their value to m_helper, so a test can check either the
 * call or the state it produced. Screen and world coordinates differ only by the factor
 * answers.pixelSize, without perspective. The view's own stacks extend the balance check of
 * FakeDrawingBase and follow the same order, MarkBalanced first and BalanceReport after the tested
 * call.
 */
#include "tests/support/FakeModelView.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint2d.h"
#include "tests/support/CallText.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tarvio::testing
{

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

std::string PointText(const CPoint3d& p)
{
    std::ostringstream out;
    out << p.x << ' ' << p.y << ' ' << p.z;
    return out.str();
}

} // namespace

FakeModelView::FakeModelView() = default;

FakeModelView::~FakeModelView() = default;

// Compares only the start of each logged text, so "DrawBox" also counts DrawBoxFaces calls, while
// "DrawBox(" counts DrawBox alone.
int FakeModelView::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const std::string& call)
                                          { return call.compare(0, prefix.size(), prefix) == 0; }));
}

// Counts a pop from an empty stack instead of failing. The base class has a private counter of its
// own, so the two are reset and reported separately.
template <typename T>
void FakeModelView::PopFrom(std::vector<T>& stack)
{
    if (stack.empty())
    {
        ++m_underflows;
        return;
    }
    stack.pop_back();
}

void FakeModelView::MarkBalanced()
{
    FakeDrawingBase::MarkBalanced();
    m_helper.MarkBalanced();
    // The depths are matched by position, so their order here has to agree with the members of
    // m_balanced.
    m_balanced = {m_path.size(),    m_editModes.size(),   m_layers.size(),
                  m_objects.size(), m_detailFlags.size(), m_polygonOffsets.size()};
    m_underflows = 0;
}

std::string FakeModelView::BalanceReport() const
{
    std::string report = FakeDrawingBase::BalanceReport();
    CompareDepth(report, "edit context", m_path.size(), m_balanced.path);
    CompareDepth(report, "edit modes", m_editModes.size(), m_balanced.editModes);
    CompareDepth(report, "inherited layers", m_layers.size(), m_balanced.layers);
    CompareDepth(report, "draw objects", m_objects.size(), m_balanced.objects);
    CompareDepth(report, "detail flags", m_detailFlags.size(), m_balanced.detailFlags);
    CompareDepth(report, "polygon offsets", m_polygonOffsets.size(), m_balanced.polygonOffsets);
    if (m_underflows != 0)
    {
        report += std::to_string(m_underflows) + " view pops without their push\n";
    }
    const std::string helper = m_helper.BalanceReport();
    if (!helper.empty())
    {
        // The prefix stands once before the helper's whole report, not before each of its lines.
        report += "helper: " + helper;
    }
    return report;
}

void FakeModelView::SetDrawingHelper(orlend::render::IDrawingHelper* helper)
{
    // The setters in this file keep writing to m_helper, whichever helper is installed here.
    m_drawingHelper = helper;
}

void FakeModelView::SetCamera(const orlend::scenes::CCamera& camera, double transitionSeconds)
{
    Log(CallText("SetCamera", transitionSeconds));
    // Keeps the address, not a copy, so the camera must live as long as answers.camera is used.
    // The transition time is only logged.
    answers.camera = &camera;
}

void FakeModelView::GetResolution(int& x, int& y)
{
    x = 96;
    y = 96;
}

void FakeModelView::GetViewportSize(int& width, int& height)
{
    width = answers.viewportWidth;
    height = answers.viewportHeight;
}

orlend::geometry::CPoint2d FakeModelView::MapPoint2d(const orlend::geometry::CPoint2d& point)
{
    return point;
}

orlend::geometry::CPoint2d FakeModelView::UnmapPoint2d(const orlend::geometry::CPoint2d& point)
{
    return point;
}

void FakeModelView::GetFrustum(double& left, double& right, double& bottom, double& top)
{
    // The window is centred on zero: 200 pixels at a pixel size of 0.5 give -50 to 50. Unlike in
    // PixelsToModel, pixelSizeScale plays no part.
    const double halfWidth = answers.viewportWidth * answers.pixelSize / 2;
    const double halfHeight = answers.viewportHeight * answers.pixelSize / 2;
    left = -halfWidth;
    right = halfWidth;
    bottom = -halfHeight;
    top = halfHeight;
}

bool FakeModelView::ScreenPointToRay(int x, int y, orlend::geometry::CLine3d& ray)
{
    CPoint3d model;
    // The ray starts at the pixel's point at depth 0, in the coordinates of the current transform.
    // With a pixel size of 0.5 and no transform, pixel (10, 20) starts it at (5, 10, 0).
    ScreenToModel(CPoint3d(x, y, 0.0), model);
    ray = orlend::geometry::CLine3d(model, CVector3d(0.0, 0.0, -1.0));
    return true;
}

double FakeModelView::PixelsToModel(double pixels, const CPoint3d&)
{
    // The position is ignored because without perspective a pixel covers the same length
    // everywhere: 4 pixels at size 0.5 and scale 2 give 4.
    return pixels * answers.pixelSize * answers.pixelSizeScale;
}

void FakeModelView::PixelsToModelPerAxis(CVector3d& size, double pixels, const CPoint3d& at)
{
    const double length = PixelsToModel(pixels, at);
    const orlend::geometry::CTransformation& t = GetTransform();
    // Dividing by each axis scale cancels the scaling that the current transform applies later: a
    // length of 6 under an x scale of 2 becomes 3. The scales must not be zero.
    size = CVector3d(length / t.XScale(), length / t.YScale(), length / t.ZScale());
}

double FakeModelView::SetPixelSizeScale(double scale)
{
    // The old scale is returned so that the caller can put it back afterwards.
    const double old = answers.pixelSizeScale;
    answers.pixelSizeScale = scale;
    return old;
}

bool FakeModelView::ModelToScreen(const CPoint3d& model, CPoint3d& screen)
{
    const CPoint3d world = GetTransform() * model;
    // Only x and y are divided by the pixel size; z passes through as the depth, which lets
    // ScreenToModel reverse the mapping.
    screen = CPoint3d(world.x / answers.pixelSize, world.y / answers.pixelSize, world.z);
    return true;
}

bool FakeModelView::ScreenToModel(const CPoint3d& screen, CPoint3d& model)
{
    const CPoint3d world(screen.x * answers.pixelSize, screen.y * answers.pixelSize, screen.z);
    model = GetInverseTransform() * world;
    return true;
}

uint32_t FakeModelView::GetDetailFlags()
{
    // A pushed value hides the test's default until it is popped.
    return m_detailFlags.empty() ? answers.detailFlags : m_detailFlags.back();
}

uint32_t FakeModelView::PopDetailFlags()
{
    if (m_detailFlags.empty())
    {
        ++m_underflows;
        return 0;
    }
    const uint32_t flags = m_detailFlags.back();
    m_detailFlags.pop_back();
    return flags;
}

bool FakeModelView::IsEdgeModeForScreen()
{
    return answers.edgeModeWithDetail && answers.drawingPurpose == 0;
}

void FakeModelView::DrawPoint(const CPoint3d& point, double size)
{
    Log(CallText("DrawPoint", PointText(point), size));
}

void FakeModelView::DrawPolylineDepthCued(const std::vector<CPoint3d>& points, bool thick)
{
    Log(CallText("DrawPolylineDepthCued", points.size(), OnOffText(thick)));
}

void FakeModelView::DrawStyledLine(const CPoint3d& start, const CPoint3d& end, CColor color,
                                   double width, uint16_t stipple)
{
    Log(CallText("DrawStyledLine", PointText(start), PointText(end), ColorText(color), width,
                 HexText(stipple)));
    // These steps go through the view's own setters, so one styled line also logs
    // SetLightingEnabled, SetColor, SetLineWidth and DrawLine, and a count of DrawLine calls
    // includes it. The previous state is not restored afterwards.
    SetLightingEnabled(false);
    SetColor(color);
    m_helper.SetLineStipple(stipple);
    SetLineWidth(width);
    DrawLine(start, end);
}

void FakeModelView::DrawLine(const CPoint3d& start, const CPoint3d& end)
{
    Log(CallText("DrawLine", PointText(start), PointText(end)));
}

void FakeModelView::DrawEdgeWithEnds(const CPoint3d& start, const CPoint3d& end, bool startMark,
                                     bool endMark)
{
    Log(CallText("DrawEdgeWithEnds", PointText(start), PointText(end), OnOffText(startMark),
                 OnOffText(endMark)));
}

void FakeModelView::DrawBoxFaces(const orlend::geometry::CBoundingBox3d&, const CPoint3d& eye,
                                 CColor facing, CColor other, double width, uint16_t stipple)
{
    Log(CallText("DrawBoxFaces", PointText(eye), ColorText(facing), ColorText(other), width,
                 HexText(stipple)));
}

void FakeModelView::DrawBox(const orlend::geometry::CBoundingBox3d&, double width)
{
    Log(CallText("DrawBox", width));
}

void FakeModelView::DrawRay(const orlend::geometry::CLine3d& ray, uint16_t stipple, bool bothWays,
                            CColor color, double width)
{
    Log(CallText("DrawRay", PointText(ray.GetPoint()), HexText(stipple), OnOffText(bothWays),
                 ColorText(color), width));
}

void FakeModelView::DrawScreenText(const orlend::utils::orlend_ustring& text, int x, int y,
                                   int alignment)
{
    Log(CallText("DrawScreenText", text.ToUtf8(), x, y, alignment));
}

void FakeModelView::ResetDrawState()
{
    Log("ResetDrawState");
    SetLineWidth(1.0);
    m_helper.SetLineStipple(0);
    SetLightingEnabled(false);
    // Set directly rather than through SetColor, so no SetColor call is logged and a foreground
    // with a packed value of 0 is still applied.
    m_color = answers.foreground;
    m_helper.SetColor(m_color);
}

void FakeModelView::SetLineWidth(double width)
{
    Log(CallText("SetLineWidth", width));
    // The log holds the width asked for, while the helper gets the scaled width, at least 1: at a
    // scale of 2, a width of 3 arrives as 6 and a width of 0.25 as 1.
    m_helper.SetLineWidth(std::max(1.0, width * answers.lineWidthScale));
}

void FakeModelView::SetLightingEnabled(bool enabled)
{
    Log(CallText("SetLightingEnabled", OnOffText(enabled)));
    m_helper.SetLightingEnabled(enabled);
}

void FakeModelView::PushPolygonOffset(bool enabled, double factor, double units)
{
    Log(CallText("PushPolygonOffset", OnOffText(enabled), factor, units));
    m_polygonOffsets.push_back({enabled, factor, units});
    m_helper.SetPolygonOffsetEnabled(enabled);
    m_helper.SetPolygonOffset(float(factor), float(units));
}

void FakeModelView::PopPolygonOffset()
{
    Log("PopPolygonOffset");
    PopFrom(m_polygonOffsets);
    // The helper holds just one offset, so the entry now on top has to be applied again; with none
    // left, the offset is switched off and zeroed. This also happens after a pop from an empty
    // stack.
    const PolygonOffset previous =
        m_polygonOffsets.empty() ? PolygonOffset{false, 0.0, 0.0} : m_polygonOffsets.back();
    m_helper.SetPolygonOffsetEnabled(previous.enabled);
    m_helper.SetPolygonOffset(float(previous.factor), float(previous.units));
}

void FakeModelView::ApplyFog(bool on)
{
    Log(CallText("ApplyFog", OnOffText(on)));
}

void FakeModelView::SetColorRGBA(double red, double green, double blue, double alpha)
{
    SetColor(CColor(red, green, blue, alpha));
}

void FakeModelView::SetColor(CColor color)
{
    Log(CallText("SetColor", ColorText(color)));
    // A packed value of 0 is logged but leaves the current colour in place, both here and in the
    // helper.
    if (color.GetPacked() == 0)
    {
        return;
    }
    m_color = color;
    m_helper.SetColor(color);
}

bool FakeModelView::SetMaterialColors(int face, CColor color)
{
    Log(CallText("SetMaterialColors", face, ColorText(color)));
    return answers.materialColorsHandled;
}

void FakeModelView::ApplyMaterial(orlend::model::CMaterial* material, bool front)
{
    Log(CallText("ApplyMaterial", material != nullptr ? "material" : "null", OnOffText(front)));
}

orlend::utils::CColor FakeModelView::GetAxisColor(int axis)
{
    switch (axis)
    {
    case 1:
        return CColor(255, 0, 0, 255);
    case 2:
        return CColor(0, 255, 0, 255);
    case 3:
        return CColor(0, 0, 255, 255);
    // These three share one colour, so a test can tell them from axes 1 to 3 but not from one
    // another.
    case 7:
    case 8:
    case 9:
        return CColor(255, 0, 255, 255);
    default:
        return answers.foreground;
    }
}

orlend::utils::CColor FakeModelView::GetAxisAlignedColor(const CPoint3d& start, const CPoint3d& end)
{
    const double d[3] = {end.x - start.x, end.y - start.y, end.z - start.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // The remainder picks the two other axes: for axis 1 they are 2 and 0. A line from (0, 0,
        // 0) to (0, 5, 0) therefore matches at axis 1 and gets GetAxisColor(2), green, since that
        // method counts from 1. The sign of the direction does not matter, and a line of zero
        // length matches no axis and gets the foreground.
        const double a = d[(axis + 1) % 3];
        const double b = d[(axis + 2) % 3];
        if (std::abs(a) < 1e-9 && std::abs(b) < 1e-9 && std::abs(d[axis]) > 1e-9)
        {
            return GetAxisColor(axis + 1);
        }
    }
    return answers.foreground;
}

void FakeModelView::PushEditContext(orlend::model::CEntity* entity)
{
    m_path.push_back(entity);
    // Repeating the current mode lets the new context start with it and keeps both stacks in step,
    // because PopEditContext takes one entry from each. Popping with both empty counts two
    // underflows.
    m_editModes.push_back(TopEditMode());
}

void FakeModelView::PopEditContext()
{
    PopFrom(m_path);
    PopFrom(m_editModes);
}

void FakeModelView::PopEditMode()
{
    PopFrom(m_editModes);
}

orlend::model::CLayer* FakeModelView::TopLayer()
{
    // Null means that no layer has been pushed.
    return m_layers.empty() ? nullptr : m_layers.back();
}

void FakeModelView::PopLayer()
{
    PopFrom(m_layers);
}

orlend::model::CEntity* FakeModelView::TopDrawObject()
{
    return m_objects.empty() ? nullptr : m_objects.back();
}

void FakeModelView::PopDrawObject()
{
    PopFrom(m_objects);
}

void FakeModelView::ResetTransformStacks()
{
    Log("ResetTransformStacks");
    // Only the geometry filters are emptied; pushed transforms stay. Filters that were open at
    // MarkBalanced then show up in the balance report.
    ClearGeometryFilters();
}

void FakeModelView::NextItemId(CColor& color, const orlend::model::CEntity*)
{
    // Each id is a distinct red value, as an item buffer encodes ids in the colour.
    color = CColor(m_nextItemId & 0xFF, (m_nextItemId >> 8) & 0xFF, 0, 255);
    // The low byte of the id goes to red and the next one to green, so id 300 gives red 44 and
    // green 1; colours repeat after 65536 ids.
    ++m_nextItemId;
}

void FakeModelView::SetItemBufferSuspended(bool suspended)
{
    m_itemBufferSuspended = suspended;
    if (!suspended)
    {
        // Ending the suspension resets the purpose to 0, the value IsEdgeModeForScreen needs to
        // answer true; starting one leaves it unchanged.
        answers.drawingPurpose = 0;
    }
}

} // namespace tarvio::testing
