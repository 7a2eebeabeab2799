// The view's surroundings: the sky with its horizon gradient, the distant ground behind
// everything, and the ground plane (model z = 0) fading toward the horizon. Everything is
// drawn in eye space (identity model-view matrix) on planes just inside the view volume, so
// that the horizon lands where the eye plane meets the far plane.

#include "render/SkyAndGround.h"

#include "appearance/CRenderingOptions.h"
#include "geometry/CTransformation.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"

#include <algorithm>
#include <cmath>

namespace orlend::render
{

using geometry::CPoint3d;
using geometry::CVector3d;
using utils::CColor;

namespace
{
// The far and near planes, pulled just inside the view volume.
constexpr double kFarPull = 0.9997;
// Eye space looks down -z, so a factor above 1 moves the near depth away from the eye and one
// below 1 brings the far depth closer: with planes at 1 and 100, drawing stays between -1.0002 and
// -99.97.
constexpr double kNearPush = 1.0002;
// Below this a direction counts as horizontal (or vertical).
constexpr double kFlat = 0.001;
// The fading strip at the far line, in pixels at the target distance.
constexpr double kStripPixels = 8.0;
constexpr int kMiddleStrips = 10;
constexpr float kOpaque = 1.0f;

// The point moved along its sight line from the eye (the origin of eye space).
CPoint3d Scaled(const CPoint3d& point, double factor)
{
    return CPoint3d(point.x * factor, point.y * factor, point.z * factor);
}

CColor Mix(const CColor& a, const CColor& b, double t)
{
    CColor result = a;
    result.Blend(b, t);
    return result;
}

CColor WithAlpha(CColor color, double alpha)
{
    color.SetAlphaF(alpha);
    return color;
}

// A plane of eye space: normal . x = offset.
struct EyePlane
{
    CVector3d normal;
    double offset = 0.0;
};

// The line where the plane meets the plane z = depth, directed so that its normal
// (-direction.y, direction.x) points up the screen; false when the two planes are parallel.
bool MeetDepthPlane(const EyePlane& plane, double depth, EyeLine& line)
{
    // Only the x and y parts of the normal tilt the plane against z = depth. Their squared length
    // is tested against the squared limit, and on false the line is left untouched.
    const CVector3d& n = plane.normal;
    const double flat = n.x * n.x + n.y * n.y;
    if (flat < kFlat * kFlat)
    {
        return false;
    }
    // Solves normal . (n.x t, n.y t, depth) = offset, which gives the line's nearest point to the
    // z axis. With normal (0, 0.6, 0.8), offset 0 and depth -9, t is 7.2 / 0.36 = 20 and the point
    // (0, 12, -9).
    const double t = (plane.offset - n.z * depth) / flat;
    line.point = CPoint3d(n.x * t, n.y * t, depth);
    const double length = std::sqrt(flat);
    line.direction = CVector3d(n.y / length, -n.x / length, 0.0);
    return true;
}

// The eye-space frame both routines build from the view.
struct EyeFrame
{
    bool perspective = false;
    double distance = 1.0; // eye to target
    CVector3d up;          // the model's z axis
    EyePlane ground;       // the model plane z = 0
    EyePlane eye;          // level with the eye
    double originDepth = 0.0;
    double zFar = -1.0;
    double zNear = -1.0;
    double nearDistance = 1.0;
    // Half the window's extent at the target distance, not at the near plane; a perspective view
    // scales it to the depth it draws at.
    double halfWidth = 1.0;
    double halfHeight = 1.0;
    bool belowGround = false;
    CVector3d viewDirection; // model space, unit
    int viewportHeight = 1;
};

EyeFrame BuildEyeFrame(CMorrelView& view)
{
    EyeFrame frame;
    const scenes::CViewDefinition* definition = view.GetViewDefinition();
    const scenes::CCamera& camera = definition->GetCamera();
    geometry::CTransformation transform;
    frame.distance = camera.ComputeViewTransform(transform, true);
    // The negated test also catches a NaN; 1 keeps the later divisions by the distance defined.
    if (!(frame.distance > 0.0))
    {
        frame.distance = 1.0;
    }
    frame.perspective = camera.IsPerspective();
    frame.up = transform * CVector3d(0.0, 0.0, 1.0);
    frame.up.Normalize();
    const CPoint3d origin = transform * CPoint3d(0.0, 0.0, 0.0);
    const CPoint3d eye = transform * camera.GetEye();
    // Ground and eye plane share one normal and differ only in offset, so they cut a depth plane
    // in parallel lines.
    frame.ground = EyePlane{frame.up, frame.up.Dot(origin - CPoint3d(0.0, 0.0, 0.0))};
    frame.eye = EyePlane{frame.up, frame.up.Dot(eye - CPoint3d(0.0, 0.0, 0.0))};
    frame.originDepth = origin.z;
    frame.nearDistance = definition->GetNearDistance();
    frame.zFar = -kFarPull * definition->GetFarDistance();
    frame.zNear = -kNearPush * frame.nearDistance;
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    view.GetFrustum(left, right, bottom, top);
    // The sides are taken as measured at the near plane and grow in proportion to depth: with near
    // 1 and target distance 10, a right side of 0.5 becomes 5. A parallel view has the same extent
    // at every depth.
    if (frame.perspective && frame.nearDistance > 0.0)
    {
        const double scale = frame.distance / frame.nearDistance;
        left *= scale;
        right *= scale;
        bottom *= scale;
        top *= scale;
    }
    // The larger side counts, so that a rectangle centred on the axis also covers an off-centre
    // frustum.
    frame.halfWidth = std::max(std::fabs(left), std::fabs(right));
    frame.halfHeight = std::max(std::fabs(bottom), std::fabs(top));
    frame.viewDirection = CVector3d(camera.GetDirection());
    // A parallel view is judged by its direction instead of its eye height: it is below the ground
    // when it looks upward.
    frame.belowGround = frame.perspective ? camera.GetEye().z < 0.0 : frame.viewDirection.z > kFlat;
    frame.viewportHeight = std::max(1, definition->GetViewportHeight());
    return frame;
}

void SetDepthMask(IDrawingHelper& helper, bool writes)
{
    helper.SetDepthMask(writes);
}
} // namespace

EyeSpaceDrawScope::EyeSpaceDrawScope(IDrawingHelper& helper, bool blending)
    : m_helper(helper), m_blending(blending)
{
    m_helper.PushMatrix(gl::kModelView);
    m_helper.LoadIdentity(gl::kModelView);
    m_helper.SetLightingEnabled(false);
    if (m_blending)
    {
        m_helper.SetBlendEnabled(true);
        m_helper.SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    }
}

// Lighting and the blend function are not put back, which is why the view's draw methods call
// ResetDrawState afterwards.
EyeSpaceDrawScope::~EyeSpaceDrawScope()
{
    m_helper.PopMatrix(gl::kModelView);
    if (m_blending)
    {
        m_helper.SetBlendEnabled(false);
    }
}

void DrawEyeSpaceQuad(IDrawingHelper& helper, double a, double b, double z)
{
    helper.Begin(gl::kQuads);
    helper.Vertex3d(-a, -b, z);
    helper.Vertex3d(-a, b, z);
    helper.Vertex3d(a, b, z);
    helper.Vertex3d(a, -b, z);
    helper.End();
}

LineMeasure MeasureRectangleAgainstLine(double a, double b, double z, const EyeLine& line)
{
    LineMeasure measure;
    bool first = true;
    for (const double x : {-a, a})
    {
        for (const double y : {-b, b})
        {
            const CVector3d offset = CPoint3d(x, y, z) - line.point;
            // Projections on the line's direction and on its normal. For a line through (0, 2)
            // running along +x, the corner (3, -5) measures 3 along and -7 across.
            const double along = line.direction.Dot(offset);
            const double across = line.direction.x * offset.y - line.direction.y * offset.x;
            // The first corner replaces the zero defaults, which would otherwise widen a range
            // lying wholly on one side of zero.
            if (first)
            {
                measure = LineMeasure{along, along, across, across};
                first = false;
                continue;
            }
            measure.alongMin = std::min(measure.alongMin, along);
            measure.alongMax = std::max(measure.alongMax, along);
            measure.acrossMin = std::min(measure.acrossMin, across);
            measure.acrossMax = std::max(measure.acrossMax, across);
        }
    }
    return measure;
}

CPoint3d EyeLine::At(double t) const
{
    return point + direction * t;
}

CVector3d EyeLine::Normal() const
{
    return CVector3d(-direction.y, direction.x, 0.0);
}

// The corners go round the quad, so they fit a0, a1, b0, b1 of DrawGradientStrips as they are. A
// negative c builds the quad on the side away from the normal.
std::array<CPoint3d, 4> QuadAlongLine(const EyeLine& line, double p0, double p1, double c, double z)
{
    const CVector3d n = line.Normal();
    std::array<CPoint3d, 4> quad = {line.At(p0), line.At(p1), line.At(p1) + n * c,
                                    line.At(p0) + n * c};
    for (CPoint3d& point : quad)
    {
        point.z = z;
    }
    return quad;
}

void DrawGradientStrips(IDrawingHelper& helper, CColor c0, CColor c1, const CPoint3d& a0,
                        const CPoint3d& a1, const CPoint3d& b0, const CPoint3d& b1, int n)
{
    if (n <= 1)
    {
        helper.Begin(gl::kQuads);
        helper.Color(c0);
        helper.Vertex(a0);
        helper.Vertex(a1);
        helper.SetColor(c1);
        helper.Vertex(b0);
        helper.Vertex(b1);
        helper.End();
        return;
    }
    // The edge A = (a0, a1) moves toward B = (b1, b0): a0 toward b1, a1 toward b0.
    CPoint3d previous0 = a0;
    CPoint3d previous1 = a1;
    CColor previousColor = c0;
    for (int i = 1; i <= n; ++i)
    {
        // The edge moves evenly but the colour does not: with n = 10 the cube is 0.001 after the
        // first strip, 0.125 halfway and 0.729 after the ninth.
        const double t = std::min(static_cast<double>(i) / n, 1.0);
        const double cube = t * t * t;
        const CColor color = Mix(c1, c0, cube);
        const CPoint3d next1 = a1 + (b0 - a1) * t;
        const CPoint3d next0 = a0 + (b1 - a0) * t;
        // The far edge is given as next1, then next0, so that the outline goes round the strip
        // instead of crossing itself.
        helper.Begin(gl::kQuads);
        helper.Color(previousColor);
        helper.Vertex(previous0);
        helper.Vertex(previous1);
        helper.Color(color);
        helper.Vertex(next1);
        helper.Vertex(next0);
        helper.End();
        previous0 = next0;
        previous1 = next1;
        previousColor = color;
    }
}

// Takes one of three ways: a parallel view fills flat colours; a perspective view with a horizon
// draws the sky here and leaves the ground to RenderGroundPlane; a view straight up or down draws
// one quad at most.
void RenderSkyAndGround(bool sky, bool ground, bool horizonFlag, double horizonValue,
                        CMorrelView& view)
{
    IDrawingHelper* helper = view.GetDrawingHelper();
    appearance::CRenderingOptions* options = view.GetRenderingOptions();
    if ((!sky && !ground) || helper == nullptr || options == nullptr)
    {
        return;
    }
    const EyeFrame frame = BuildEyeFrame(view);
    const CColor background = options->GetBackgroundColor();
    const CColor skyColor = WithAlpha(options->GetSkyColor(), kOpaque);
    CColor horizonColor = skyColor;
    // Seen from below, the ground takes the background colour and so does not stand out from it.
    const CColor groundColor =
        WithAlpha(frame.belowGround ? background : options->GetGroundColor(), kOpaque);
    const CColor fogColor = options->GetFogUseBkColor() ? background : options->GetFogColor();
    if (horizonFlag)
    {
        horizonColor = options->GetEffectiveHorizonColor();
    }
    EyeSpaceDrawScope scope(*helper, false);
    double w = frame.halfWidth;
    double h = frame.halfHeight;
    if (!frame.perspective)
    {
        // In a level view the ground plane is edge-on and shows as a line. The sky reaches from it
        // to the highest window corner, the ground to the lowest. If the line lies outside the
        // window, one quad covers the whole window and the other falls outside.
        if (std::fabs(frame.viewDirection.z) < kFlat)
        {
            EyeLine line;
            if (!MeetDepthPlane(frame.ground, frame.zFar, line))
            {
                return;
            }
            const LineMeasure m = MeasureRectangleAgainstLine(w, h, frame.zFar, line);
            // Depth writes are off so that the surroundings do not hide what is drawn later; the
            // previous mask is put back afterwards.
            const bool mask = helper->GetDepthMask();
            SetDepthMask(*helper, false);
            if (sky)
            {
                const auto q = QuadAlongLine(line, m.alongMin, m.alongMax, m.acrossMax, frame.zFar);
                DrawGradientStrips(*helper, skyColor, skyColor, q[0], q[1], q[2], q[3], 1);
            }
            if (ground)
            {
                const auto q = QuadAlongLine(line, m.alongMin, m.alongMax, m.acrossMin, frame.zFar);
                DrawGradientStrips(*helper, groundColor, groundColor, q[0], q[1], q[2], q[3], 1);
            }
            SetDepthMask(*helper, mask);
            return;
        }
        // All sight lines of a parallel view run the same way, so the window shows either sky or
        // ground, not both.
        const bool up = frame.viewDirection.z > 0.0;
        if ((up && sky) || (!up && ground))
        {
            view.SetColor(up ? skyColor : groundColor);
            const bool mask = helper->GetDepthMask();
            SetDepthMask(*helper, false);
            DrawEyeSpaceQuad(*helper, w, h, frame.zFar);
            SetDepthMask(*helper, mask);
        }
        return;
    }
    // Carries the half extents from the target distance to the far depth with a tenth to spare:
    // distance 10 and zFar -99.97 give about 11. The minus sign is there because zFar is negative.
    const double grow = -(frame.zFar / frame.distance) * 1.1;
    w *= grow;
    h *= grow;
    EyeLine line;
    if (MeetDepthPlane(frame.eye, frame.zFar, line))
    {
        const LineMeasure m = MeasureRectangleAgainstLine(w, h, frame.zFar, line);
        if (sky && m.acrossMax > 0.0)
        {
            // Under fog the sky starts in the colour that RenderGroundPlane gives its far band at
            // the horizon, so the two meet without an edge.
            if (options->GetDisplayFog())
            {
                horizonColor = fogColor;
            }
            const bool mask = helper->GetDepthMask();
            SetDepthMask(*helper, false);
            const auto q =
                QuadAlongLine(line, m.alongMin, std::max(m.alongMax, h), m.acrossMax, frame.zFar);
            DrawGradientStrips(*helper, horizonColor, skyColor, q[0], q[1], q[2], q[3], 1);
            SetDepthMask(*helper, mask);
        }
        if (ground)
        {
            RenderGroundPlane(true, horizonFlag, horizonValue, view);
        }
        return;
    }
    // The eye plane is parallel to the far plane here: the view is straight up or down and has no
    // horizon line to divide sky from ground.
    const bool down = frame.viewDirection.z < 0.0;
    CColor color;
    bool draw = false;
    if (!frame.belowGround && down && ground)
    {
        color = groundColor;
        draw = true;
    }
    else if (!frame.belowGround && !down && sky)
    {
        color = skyColor;
        draw = true;
    }
    else if (frame.belowGround && !down && ground)
    {
        color = groundColor;
        draw = true;
    }
    if (!draw)
    {
        return;
    }
    view.SetColor(color);
    // With its depth test off, GL writes no depth either, so this quad does not hide what is drawn
    // later.
    const bool depthTest = helper->IsDepthTestEnabled();
    helper->SetDepthTestEnabled(false);
    DrawEyeSpaceQuad(*helper, w, h, frame.originDepth);
    helper->SetDepthTestEnabled(depthTest);
}

// Draws the plane in three parts: a band from the horizon to the line where the far depth cuts the
// ground, the graded middle from there to the near depth's line, and the rest up to the window's
// edge. When no horizon can be found, a single quad replaces them.
void RenderGroundPlane(bool background, bool horizonFlag, double horizonValue, CMorrelView& view)
{
    IDrawingHelper* helper = view.GetDrawingHelper();
    appearance::CRenderingOptions* options = view.GetRenderingOptions();
    if (helper == nullptr || options == nullptr)
    {
        return;
    }
    const int transparency = options->GetGroundTransparency();
    if (!background && (transparency > 95 || !options->GetDrawGround()))
    {
        return;
    }
    const bool ids = view.GetDrawPurpose() == kDrawEntityIds;
    // In an entity id pass a translucent ground is left out, so the ids behind it stay visible; an
    // opaque one is drawn in black.
    if (ids && transparency > 0)
    {
        return;
    }
    const EyeFrame frame = BuildEyeFrame(view);
    if (frame.belowGround && (!options->GetDrawUnderground() || background))
    {
        return;
    }
    bool blending = false;
    float alpha = kOpaque;
    // Transparency up to 5 is drawn as opaque; 40 gives alpha 0.6.
    if (transparency > 5 && !background)
    {
        blending = true;
        alpha = 1.0f - static_cast<float>(transparency) / 100.0f;
    }
    const CColor black(0, 0, 0, 255);
    const CColor ground = options->GetGroundColor();
    const CColor groundColor = ids ? black : WithAlpha(ground, alpha);
    double sNear = 1.0;
    double sFar = 1.0;
    if (!frame.perspective)
    {
        if (std::fabs(frame.up.z) < kFlat)
        {
            return;
        }
    }
    else
    {
        // Factors from the target distance to the near and far depths: distance 10, zNear -1.0002
        // and zFar -99.97 give 0.10002 and 9.997. A parallel view keeps both at 1.
        sNear = -frame.zNear / frame.distance;
        sFar = -frame.zFar / frame.distance;
    }
    const double w = frame.halfWidth;
    const double h = frame.halfHeight;
    EyeSpaceDrawScope scope(*helper, blending);
    EyeLine horizon;
    if (!MeetDepthPlane(frame.eye, frame.zFar, horizon))
    {
        view.SetColor(groundColor);
        // The offset pushes the ground back in depth, so that model faces lying in z = 0 show in
        // front of it.
        view.PushPolygonOffset(true, 4.0, 4.0);
        DrawEyeSpaceQuad(*helper, w, h, frame.originDepth);
        view.PopPolygonOffset();
        return;
    }
    EyeLine farLine;
    EyeLine nearLine;
    // The ground has the same normal as the eye plane, which has just met the far depth, so both
    // calls succeed.
    MeetDepthPlane(frame.ground, frame.zFar, farLine);
    MeetDepthPlane(frame.ground, frame.zNear, nearLine);
    const LineMeasure m1 = MeasureRectangleAgainstLine(w * sFar, h * sFar, frame.zFar, horizon);
    const LineMeasure m2 = MeasureRectangleAgainstLine(w * sFar, h * sFar, frame.zFar, farLine);
    const LineMeasure m3 = MeasureRectangleAgainstLine(w * sNear, h * sNear, frame.zNear, nearLine);
    const bool above = !frame.belowGround;
    // Distances along the normal, which points up the screen, so the ground lies on the negative
    // side when seen from above. x1 runs from the horizon to the window's edge on the ground side,
    // x2 from the far line to the opposite edge, x3 from the near line to the ground side's edge.
    const double x1 = (above ? m1.acrossMin : m1.acrossMax) / sFar;
    const double x2 = above ? m2.acrossMax : m2.acrossMin;
    const double x3 = above ? m3.acrossMin : m3.acrossMax;
    // Where the far and near lines of the ground appear, as fractions of the way from the
    // horizon to the bottom edge, measured in the plane at the target distance.
    const CVector3d n = horizon.Normal();
    const CPoint3d horizonAtTarget = Scaled(horizon.point, 1.0 / sFar);
    const double acrossFar = n.Dot(Scaled(farLine.point, 1.0 / sFar) - horizonAtTarget);
    const double acrossNear = n.Dot(Scaled(nearLine.point, 1.0 / sNear) - horizonAtTarget);
    // Both distances have the sign of x1, so the fraction is positive: x1 = -5 with acrossFar =
    // -0.5 gives 0.1. The clamp covers lines beyond the window's edge, the test a division by
    // zero.
    const double t1 = x1 != 0.0 ? std::clamp(acrossFar / x1, 0.0, 1.0) : 0.0;
    const double t2 = x1 != 0.0 ? std::clamp(acrossNear / x1, 0.0, 1.0) : 0.0;
    // Without the horizon flag, or in a parallel view, this stays the ground colour and the
    // gradients below have nothing to grade, apart from a fog-coloured band start.
    CColor horizonColor = ground;
    if (frame.perspective && horizonFlag)
    {
        horizonColor = Mix(ground, CColor(255, 255, 255, 255), horizonValue);
    }
    CColor farColor = WithAlpha(Mix(ground, horizonColor, t1), alpha);
    CColor midColor = WithAlpha(Mix(ground, horizonColor, t2), alpha);
    horizonColor = WithAlpha(horizonColor, alpha);
    CColor farBandStart = horizonColor;
    if (options->GetDisplayFog())
    {
        farBandStart =
            options->GetFogUseBkColor() ? options->GetBackgroundColor() : options->GetFogColor();
    }
    if (ids)
    {
        horizonColor = farColor = midColor = farBandStart = black;
    }
    if (!background)
    {
        view.PushPolygonOffset(true, 4.0, 4.0);
    }
    double strip = h * kStripPixels / frame.viewportHeight;
    if (above)
    {
        // Seen from above, the ground side is the negative side of the normal.
        strip = -strip;
    }
    const bool mask = helper->GetDepthMask();
    // The far band stands for ground beyond the far plane, so it colours pixels without writing
    // depth.
    SetDepthMask(*helper, false);
    if (frame.perspective)
    {
        // The move takes the band a little past the far line, where the middle strips overlap it
        // and no gap can show.
        const CVector3d move = n * (strip * sFar);
        DrawGradientStrips(*helper, farBandStart, farColor, horizon.At(m1.alongMin),
                           horizon.At(m1.alongMax), farLine.At(m2.alongMax) + move,
                           farLine.At(m2.alongMin) + move, 1);
    }
    else
    {
        const CPoint3d q0 = farLine.At(m2.alongMax) + n * strip;
        const CPoint3d q1 = farLine.At(m2.alongMin) + n * strip;
        // Ends one strip beyond the window's edge: with x2 = 3 and strip = -0.04 the quad runs
        // from -0.04 to 3.04, measured from the far line.
        const CVector3d further = n * (x2 - 2.0 * strip);
        DrawGradientStrips(*helper, farColor, farColor, q0, q1, q1 + further, q0 + further, 1);
    }
    SetDepthMask(*helper, mask);
    if (blending)
    {
        // A translucent ground writes no depth.
        SetDepthMask(*helper, false);
    }
    // In background mode the near points move out to the far plane along their sight lines,
    // where they cover the same pixels.
    const double push = background ? sFar / sNear : 1.0;
    // With sNear 0.1 and sFar 10 the push is 100: (0.2, -0.3, -1) moves to (20, -30, -100).
    const CPoint3d near0 = Scaled(nearLine.At(m3.alongMin), push);
    const CPoint3d near1 = Scaled(nearLine.At(m3.alongMax), push);
    DrawGradientStrips(*helper, farColor, midColor, farLine.At(m2.alongMin),
                       farLine.At(m2.alongMax), near1, near0, kMiddleStrips);
    // Past the near line the plane comes closer than the near depth and would be clipped, so this
    // part is drawn flat at that depth instead, as far as the window's edge.
    const CVector3d drop = n * x3;
    DrawGradientStrips(*helper, midColor, groundColor, near0, near1,
                       Scaled(nearLine.At(m3.alongMax) + drop, push),
                       Scaled(nearLine.At(m3.alongMin) + drop, push), 1);
    if (blending)
    {
        helper->SetDepthMask(true);
    }
    if (!background)
    {
        view.PopPolygonOffset();
    }
}

// One call draws either the sky or the distant ground, not both. Neither belongs in an entity id
// pass. The reset before and after keeps earlier state out and the scope's leftover state in.
void CMorrelView::DrawSkyAndGround(bool sky)
{
    if (m_drawPurpose == kDrawEntityIds || m_drawingHelper == nullptr)
    {
        return;
    }
    if (!sky && !DrawsGround())
    {
        return;
    }
    ResetDrawState();
    RenderSkyAndGround(sky, !sky, m_horizonFlag, m_horizonValue, *this);
    ResetDrawState();
}

// Entity id passes are let through here, because RenderGroundPlane decides on them itself.
void CMorrelView::DrawGroundPlane()
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    ResetDrawState();
    RenderGroundPlane(false, m_horizonFlag, m_horizonValue, *this);
    ResetDrawState();
}

} // namespace orlend::render
