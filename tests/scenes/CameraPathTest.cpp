// Camera paths: which kind a pair of cameras gets, and that every kind starts at the first
// camera and ends at the second (eye, direction and up), with the lens interpolated.

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "scenes/CCamera.h"
#include "scenes/CCameraPath.h"

#include <gtest/gtest.h>

#include <memory>

namespace scenestest
{
namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::scenes::CCamera;
using orlend::scenes::CCameraPath;
using orlend::scenes::CCameraPathHelical;
using orlend::scenes::CreateCameraPath;

// What a test can tell about a path from outside. No row expects helixOff. It is kept apart from
// straight so that a helical path with its helix switched off fails under its own kind.
enum class Kind
{
    straight,
    helixOff,
    helix,
    twoStage,
};

struct PathRow
{
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char* label;
    CPoint3d eyeA;
    CVector3d dirA;
    CVector3d upA;
    CPoint3d eyeB;
    CVector3d dirB;
    CVector3d upB;
    Kind kind;
};

Kind KindOf(const CCameraPath& path)
{
    const auto* helical = dynamic_cast<const CCameraPathHelical*>(&path);
    // A failed cast is the answer, not an error: any path that is not helical counts as straight.
    // This check must come first, because the questions below exist only on the helical class.
    if (helical == nullptr)
    {
        return Kind::straight;
    }
    if (!helical->IsHelixActive())
    {
        return Kind::helixOff;
    }
    // Asked only once the helix is known to be active, so a two-stage turn is never reported for a
    // path whose helix is off.
    return helical->IsTwoStageTurn() ? Kind::twoStage : Kind::helix;
}

// The label tells which of the three compared vectors failed, since the same helper runs for each
// of them at both ends.
void ExpectNear(const CVector3d& actual, const CVector3d& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

class CameraPaths : public ::testing::TestWithParam<PathRow>
{
};

TEST_P(CameraPaths, ChoiceAndEnds)
{
    const PathRow& row = GetParam();
    const CCamera from(row.eyeA, row.dirA, row.upA);
    const CCamera to(row.eyeB, row.dirB, row.upB);
    // CreateCameraPath hands over a new object, and the unique_ptr frees it however the test ends.
    std::unique_ptr<CCameraPath> path(CreateCameraPath(from, to));
    EXPECT_EQ(KindOf(*path), row.kind);
    for (const double t : {0.0, 1.0})
    {
        // Comparing with 0.0 exactly is sound, because t is one of the two literals and not a
        // computed value.
        const CCamera& end = t == 0.0 ? from : to;
        // A new camera for each end, so nothing the first evaluation wrote can make the second one
        // pass.
        CCamera out;
        path->Evaluate(t, out);
        // Subtracting the origin turns the eye points into vectors, so one helper serves points
        // and directions alike.
        ExpectNear(out.GetEye() - CPoint3d(0, 0, 0), end.GetEye() - CPoint3d(0, 0, 0), "eye");
        ExpectNear(out.GetDirection(), end.GetDirection(), "direction");
        ExpectNear(out.GetUp(), end.GetUp(), "up");
    }
}

// The order of the two cameras matters. Moving 10 along x, a camera that first looks along the
// move and then back against it gets a helix, while one that first looks back and then forward
// gets a straight path. The small y parts in these rows keep the two directions from being exactly
// opposite. Opposite ups alone do not force a two-stage turn: with equal directions the path stays
// straight.
INSTANTIATE_TEST_SUITE_P(Table, CameraPaths,
                         ::testing::Values(PathRow{"SameEyeTurnsOnly",
                                                   {0, 0, 0},
                                                   {1, 0, 0},
                                                   {0, 0, 1},
                                                   {0, 0, 0},
                                                   {0, 1, 0},
                                                   {0, 0, 1},
                                                   Kind::straight},
                                           PathRow{"StraightAhead",
                                                   {0, 0, 0},
                                                   {1, 0, 0},
                                                   {0, 0, 1},
                                                   {10, 0, 0},
                                                   {1, 0.1, 0},
                                                   {0, 0, 1},
                                                   Kind::straight},
                                           PathRow{"ForwardThenBack",
                                                   {0, 0, 0},
                                                   {1, 0, 0},
                                                   {0, 0, 1},
                                                   {10, 0, 0},
                                                   {-1, 0.1, 0},
                                                   {0, 0, 1},
                                                   Kind::helix},
                                           PathRow{"LooksBackThenForward",
                                                   {0, 0, 0},
                                                   {-1, 0.5, 0},
                                                   {0, 0, 1},
                                                   {10, 0, 0},
                                                   {1, 0.5, 0},
                                                   {0, 0, 1},
                                                   Kind::straight},
                                           PathRow{"OppositeDirectionsOrbit",
                                                   {0, -10, 0},
                                                   {0, 1, 0},
                                                   {0, 0, 1},
                                                   {0, 10, 0},
                                                   {0, -1, 0},
                                                   {0, 0, 1},
                                                   Kind::helix},
                                           PathRow{"OrbitAroundTheOrigin",
                                                   {10, 0, 0},
                                                   {-1, 0, 0},
                                                   {0, 0, 1},
                                                   {0, 10, 0},
                                                   {0, -1, 0},
                                                   {0, 0, 1},
                                                   Kind::helix},
                                           PathRow{"OrbitTheOtherWay",
                                                   {0, 10, 0},
                                                   {0, -1, 0},
                                                   {0, 0, 1},
                                                   {10, 0, 0},
                                                   {-1, 0, 0},
                                                   {0, 0, 1},
                                                   Kind::helix},
                                           PathRow{"OppositeUpsTurnTwoStages",
                                                   {10, 0, 0},
                                                   {-1, 0, 0},
                                                   {0, 0, 1},
                                                   {0, 10, 0},
                                                   {0, -1, 0},
                                                   {0, 0, -1},
                                                   Kind::twoStage},
                                           PathRow{"SameDirectionOppositeUps",
                                                   {0, 0, 0},
                                                   {1, 0, 0},
                                                   {0, 0, 1},
                                                   {0, 5, 0},
                                                   {1, 0, 0},
                                                   {0, 0, -1},
                                                   Kind::straight}),
                         [](const ::testing::TestParamInfo<PathRow>& row)
                         { return row.param.label; });

TEST(CameraPathTest, LensIsInterpolatedAndTheEndProjectionHolds)
{
    // Both cameras look along x and the second stands 10 further on, so the frame does not turn
    // and only the lens and the eye change.
    CCamera from(CPoint3d(0, 0, 0), CVector3d(1, 0, 0), CVector3d(0, 0, 1));
    CCamera to(CPoint3d(10, 0, 0), CVector3d(1, 0, 0), CVector3d(0, 0, 1));
    from.SetPerspective(false);
    to.SetPerspective(true);
    from.SetFieldOfView(30.0);
    to.SetFieldOfView(60.0);
    to.SetAspectRatio(1.5);
    std::unique_ptr<CCameraPath> path(CreateCameraPath(from, to));
    CCamera out;
    path->Evaluate(0.0, out);
    // The start camera is orthographic, yet the path shows the end's projection from t = 0. The
    // field of view still begins at the start's own 30 degrees.
    EXPECT_TRUE(out.IsPerspective());
    EXPECT_NEAR(out.GetFieldOfView(), 30.0, 1e-9);
    // Only the end has an aspect ratio: it holds from the start.
    EXPECT_DOUBLE_EQ(out.GetAspectRatio(), 1.5);
    path->Evaluate(1.0, out);
    EXPECT_NEAR(out.GetFieldOfView(), 60.0, 1e-9);
    // Evaluated after t = 1, so this also shows that a path can be asked for times in any order.
    // Halfway from x = 0 to x = 10 the eye stands at 5.
    path->Evaluate(0.5, out);
    EXPECT_NEAR(out.GetEye().x, 5.0, 1e-9);
}

} // namespace
} // namespace scenestest
