// The model's drawing axes and the axes gizmo: file form with zero axes, materials and
// damaged data, transformations, validity fixes, drawing and picking.

#include "appearance/CMaterial.h"
#include "geometry/CTransformation.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TestObjects.h"
#include "tests/support/FakeModelView.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using kerneltest::Bytes;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::geometry::CLine3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;
using orlend::model::CComponentCS;
using orlend::model::CMorrelCS;

// Compares with exact zeros: the default axes are expected to be set anew, not reached by
// calculation, so no rounding is allowed for.
void ExpectDefault(const CMorrelCS& axes)
{
    EXPECT_EQ(axes.GetOrigin().Distance(CPoint3d(0, 0, 0)), 0.0);
    EXPECT_EQ((axes.GetAxis(0) - CVector3d(1, 0, 0)).Length(), 0.0);
    EXPECT_EQ((axes.GetAxis(1) - CVector3d(0, 1, 0)).Length(), 0.0);
    EXPECT_EQ((axes.GetAxis(2) - CVector3d(0, 0, 1)).Length(), 0.0);
}

TEST(Axes, RoundTripAndAZeroAxisLoadsAsTheDefaultAxes)
{
    CMorrelCS axes;
    // The three directions form a right-handed set, as (0,1,0) x (-1,0,0) = (0,0,1). They differ
    // from the default, so a load that did nothing would be noticed.
    axes.SetAxes(CPoint3d(1, 2, 3), CUnitVector3d(0, 1, 0), CUnitVector3d(-1, 0, 0),
                 CUnitVector3d(0, 0, 1));
    const Bytes bytes = Store([&](orlend::mfc::CArchive& archive) { axes.Serialize(archive); });
    CMorrelCS loaded;
    Load(bytes, [&](orlend::mfc::CArchive& archive) { loaded.Serialize(archive); });
    EXPECT_EQ(loaded.GetOrigin().Distance(CPoint3d(1, 2, 3)), 0.0);
    EXPECT_EQ((loaded.GetAxis(1) - CVector3d(-1, 0, 0)).Length(), 0.0);
    // Compares addresses: an index outside 0 to 2 gives the very same axis object as index 0.
    EXPECT_EQ(&loaded.GetAxis(7), &loaded.GetAxis(0));

    // One zero axis is enough to discard the whole set. The object still holds the axes of the
    // first load, and its origin (1,2,3) must go back to zero along with the directions.
    axes.SetAxes(CPoint3d(1, 2, 3), CUnitVector3d(1, 0, 0), CUnitVector3d(0, 0, 0),
                 CUnitVector3d(0, 0, 1));
    const Bytes zero = Store([&](orlend::mfc::CArchive& archive) { axes.Serialize(archive); });
    Load(zero, [&](orlend::mfc::CArchive& archive) { loaded.Serialize(archive); });
    ExpectDefault(loaded);
}

TEST(Axes, AFailedDrawingElementPartFailsTheLoad)
{
    CMorrelCS axes;
    Bytes bytes = Store([&](orlend::mfc::CArchive& archive) { axes.Serialize(archive); });
    // Two bytes are too few for even the drawing element's part that comes first, so the archive's
    // own exception has to reach the caller.
    bytes.resize(2);
    CMorrelCS loaded;
    const Thrown thrown =
        Catch([&] { Load(bytes, [&](orlend::mfc::CArchive& a) { loaded.Serialize(a); }); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
}

TEST(Axes, ALoadedMaterialIsDroppedWithItsUse)
{
    auto* material = new orlend::model::CMaterial;
    CMorrelCS axes;
    // The qualified name calls the base class's version directly, which puts a material on axes
    // that answer false to CanHaveMaterial. That is how the test gets a file with such a material
    // in it.
    axes.CDrawingElement::SetMaterial(material);
    const Bytes bytes = Store(
        [&](orlend::mfc::CArchive& archive)
        {
            // The material is written ahead of the axes and has to be read in the same order
            // below.
            orlend::mfc::WriteObject(archive, material);
            orlend::mfc::WriteObject(archive, &axes);
        });
    // Takes the use off the material before it is deleted at the end; the axes on the stack
    // outlive it.
    axes.CDrawingElement::SetMaterial(nullptr);
    orlend::model::CMaterial* readMaterial = nullptr;
    CMorrelCS* loaded = nullptr;
    Load(bytes,
         [&](orlend::mfc::CArchive& archive)
         {
             readMaterial = static_cast<orlend::model::CMaterial*>(
                 orlend::mfc::ReadObject(archive, orlend::model::CMaterial::GetThisClass()));
             loaded = static_cast<CMorrelCS*>(
                 orlend::mfc::ReadObject(archive, CMorrelCS::GetThisClass()));
         });
    ASSERT_NE(loaded, nullptr);
    // The pointer and the use count must go together. A dropped pointer with the use still counted
    // would leave the material looking occupied.
    EXPECT_EQ(loaded->GetMaterial(), nullptr);
    EXPECT_EQ(readMaterial->GetUseCount(), 0);
    EXPECT_FALSE(loaded->CanHaveMaterial());
    // The objects read from the archive belong to the test, and so does the material made at the
    // top.
    delete loaded;
    delete readMaterial;
    delete material;
}

TEST(Axes, OnlyRigidTransformationsMoveTheAxes)
{
    CMorrelCS axes;
    axes.Transform(CTransformation::UniformScaling(2.0));
    ExpectDefault(axes);
    // A mirror keeps lengths but turns a right-handed set into a left-handed one, so it is refused
    // just like the scaling.
    axes.Transform(CTransformation::Scaling(-1.0, 1.0, 1.0));
    ExpectDefault(axes);
    // A quarter turn about the vertical line through (1,0,0). The origin lies at (-1,0) from that
    // line, turns to (0,-1) and so lands on (1,-1,0); the x axis becomes (0,1,0) and the y axis
    // (-1,0,0).
    axes.Transform(
        CTransformation::Rotation(CPoint3d(1, 0, 0), CUnitVector3d(0, 0, 1), std::acos(-1.0) / 2));
    EXPECT_LT(axes.GetOrigin().Distance(CPoint3d(1, -1, 0)), 1e-9);
    EXPECT_LT((axes.GetAxis(0) - CVector3d(0, 1, 0)).Length(), 1e-9);
    CMorrelCS copy;
    copy.CopyAxes(axes);
    EXPECT_LT(copy.GetOrigin().Distance(CPoint3d(1, -1, 0)), 1e-9);
    CMorrelCS other;
    // Carries the axes through their matrix form and back, and the turned y axis must survive the
    // trip.
    orlend::model::AxesFromTransformation(other, axes.GetTransformation());
    EXPECT_LT((other.GetAxis(1) - CVector3d(-1, 0, 0)).Length(), 1e-9);
}

TEST(Axes, ValidityFixesEachPartThatIsNotValid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CMorrelCS axes;
    axes.SetAxes(CPoint3d(nan, 0, 0), CUnitVector3d(1, 0, 0), CUnitVector3d(0, 1, 0),
                 CUnitVector3d(0, 0, 1));
    // The switch is shared by the whole process, so its value is kept and put back at the end. The
    // checks in between are EXPECTs, which do not leave the test early and skip that.
    const bool skipped = orlend::model::GetSkipValidityChecks();
    orlend::model::SetSkipValidityChecks(false);
    orlend::model::ClearValidityReport();
    // With 0 the check reports the bad origin and leaves it alone; with 1 it repairs it and
    // answers that the axes are valid. The order matters, as after the repair there is nothing
    // left to report.
    EXPECT_EQ(axes.CheckValidity(0, nullptr), orlend::model::kProblemsLeft);
    EXPECT_NE(orlend::model::GetValidityReport().find(u"The origin for"), std::u16string::npos);
    EXPECT_EQ(axes.CheckValidity(1, nullptr), orlend::model::kValid);
    ExpectDefault(axes);
    orlend::model::SetSkipValidityChecks(skipped);
}

TEST(Axes, DrawsSixRaysAndPicksAnAxisWithAPointPick)
{
    tarvio::testing::FakeModelView view;
    CMorrelCS axes;
    axes.Draw(&view);
    ASSERT_EQ(view.CountCalls("DrawRay(0 0 0, 0x0000"), 3);
    EXPECT_EQ(view.CountCalls("DrawRay(0 0 0, 0x8888"), 3);
    view.ClearCalls();
    // When entity ids are drawn the axes must stay out of the picture altogether, so not one ray
    // is expected.
    view.answers.drawingPurpose = orlend::render::kDrawEntityIds;
    axes.Draw(&view);
    EXPECT_EQ(view.CountCalls("DrawRay"), 0);

    tarvio::testing::FakePickHelper picker;
    // The ray starts at (0,3,5) and points straight down. It meets the y axis at (0,3,0), five
    // units on.
    picker.SetPickRay(CLine3d(CPoint3d(0, 3, 5), CVector3d(0, 0, -1)));
    picker.answers.point.standing = 1;
    EXPECT_EQ(axes.Pick(&picker), 1);
    // The window mode gives no pick although the point answer is still set. It also stays on for
    // the depth query below, which answers all the same.
    picker.answers.pickMode = orlend::shadows::kPickWindow;
    EXPECT_EQ(axes.Pick(&picker), 0);
    // Starts from values that no hit in front of the ray can give, so an output left unwritten
    // would be seen.
    double depth = -1;
    double farDepth = -1;
    ASSERT_TRUE(axes.GetDepthRange(&picker, depth, farDepth));
    EXPECT_NEAR(depth, 5.0, 1e-9); // the y axis, straight below the ray's point
    EXPECT_EQ(depth, farDepth);
}

TEST(Axes, GizmoDrawsAtItsPixelLengthAndRestoresItsState)
{
    tarvio::testing::FakeModelView view;
    orlend::scenes::CCamera camera;
    view.answers.camera = &camera;
    CComponentCS gizmo(0, false, true, false, CComponentCS::kDefaultBandFactor);
    // With a length of 0 nothing may reach the view or its helper, not even a change of state.
    gizmo.Draw(&view);
    EXPECT_TRUE(view.Calls().empty());
    EXPECT_TRUE(view.Helper().Calls().empty());

    // Sets the point from which state changes are counted; the empty report after drawing means
    // that each one was undone.
    view.MarkBalanced();
    gizmo.SetPixelLength(50); // 0.5 units at 0.01 per pixel
    gizmo.Draw(&view);
    EXPECT_EQ(view.CountCalls("DrawLine(0 0 0, 0.5 0 0)"), 1);
    EXPECT_EQ(view.CountCalls("DrawLine(0 0 0, 0 0 0.5)"), 1);
    EXPECT_EQ(view.BalanceReport(), "");

    CComponentCS flat(100, true, false, true, CComponentCS::kDefaultBandFactor);
    flat.SetShowBox(true);
    view.ClearCalls();
    view.Helper().ClearCalls();
    flat.Draw(&view);
    EXPECT_EQ(view.CountCalls("DrawLine"), 2); // the two diagonals; the axes are bands
    EXPECT_EQ(view.Helper().CountCalls("Begin(7)"), 3);
    EXPECT_EQ(view.BalanceReport(), "");
    // Resetting takes back both the length and the flat form.
    flat.ResetDisplay();
    EXPECT_EQ(flat.GetPixelLength(), 0);
    EXPECT_FALSE(flat.IsFlat());
}

TEST(Axes, TheModelOwnsItsAxesAndResetsThemWhenCleared)
{
    orlend::model::CTarvioModel model;
    EXPECT_EQ(model.GetAxes().GetModel(), &model);
    EXPECT_TRUE(model.GetAxes().IsOnDefaultLayer());
    // Moved and turned, yet still right-handed, as (0,1,0) x (1,0,0) = (0,0,-1). Clear has to undo
    // the origin and the directions, and the gizmo's length with them.
    model.GetAxes().SetAxes(CPoint3d(5, 5, 5), CUnitVector3d(0, 1, 0), CUnitVector3d(1, 0, 0),
                            CUnitVector3d(0, 0, -1));
    model.GetComponentAxes().SetPixelLength(50);
    model.Clear();
    ExpectDefault(model.GetAxes());
    EXPECT_EQ(model.GetComponentAxes().GetPixelLength(), 0);
}

} // namespace
