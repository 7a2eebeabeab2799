#pragma once

// The sky, horizon and ground plane of a model view, and the eye-space pieces they are drawn
// with. Both routines read the view's definition and rendering options at each call and draw
// through the view's drawing helper with an identity model-view matrix, restoring the
// matrix (lighting stays off). Interface thread only.

#include "foundation/CColor.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <array>

namespace orlend::render
{

class CMorrelView;
class IDrawingHelper;

// The sky (with its horizon band) and, with ground, the distant ground behind everything.
void RenderSkyAndGround(bool sky, bool ground, bool horizonFlag, double horizonValue,
                        CMorrelView& view);
// The ground plane, translucent by GroundTransparency; background draws the distant ground
// for RenderSkyAndGround (always opaque, never below the ground).
void RenderGroundPlane(bool background, bool horizonFlag, double horizonValue, CMorrelView& view);

// Pushes the model-view matrix and loads the identity, lighting off, and with blending on
// (source alpha, one minus source alpha); the end pops the matrix and switches blending
// off again.
class EyeSpaceDrawScope
{
public:
    EyeSpaceDrawScope(IDrawingHelper& helper, bool blending);
    ~EyeSpaceDrawScope();
    EyeSpaceDrawScope(const EyeSpaceDrawScope&) = delete;
    EyeSpaceDrawScope& operator=(const EyeSpaceDrawScope&) = delete;

private:
    IDrawingHelper& m_helper;
    bool m_blending;
};

// A line of eye space in a plane z = constant: a point and a unit direction whose normal
// (-direction.y, direction.x, 0) points up the screen.
struct EyeLine
{
    geometry::CPoint3d point;
    geometry::CVector3d direction;
    geometry::CPoint3d At(double t) const;
    geometry::CVector3d Normal() const;
};

// The corners (+-a, +-b, z) measured along the line (from its point) and across it
// (positive toward its normal).
struct LineMeasure
{
    double alongMin = 0.0;
    double alongMax = 0.0;
    double acrossMin = 0.0;
    double acrossMax = 0.0;
};
LineMeasure MeasureRectangleAgainstLine(double a, double b, double z, const EyeLine& line);

// One quad (-a, -b, z), (-a, b, z), (a, b, z), (a, -b, z).
void DrawEyeSpaceQuad(IDrawingHelper& helper, double a, double b, double z);
// P(p0), P(p1) on the line and the same moved by c along its normal, in that order, all at
// depth z.
std::array<geometry::CPoint3d, 4> QuadAlongLine(const EyeLine& line, double p0, double p1, double c,
                                                double z);
// From the edge (a0, a1) in c0 to the edge (b0, b1) in c1, b0 on the side of a1: one quad
// for n = 1, else n strips whose colour follows the cube of the way (near c0 for most of it).
void DrawGradientStrips(IDrawingHelper& helper, utils::CColor c0, utils::CColor c1,
                        const geometry::CPoint3d& a0, const geometry::CPoint3d& a1,
                        const geometry::CPoint3d& b0, const geometry::CPoint3d& b1, int n);

} // namespace orlend::render
