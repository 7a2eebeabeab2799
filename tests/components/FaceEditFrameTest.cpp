// The texture projection of a face while the instance holding it is edited: an unplaced
// texture is laid in the frame of the edited component, a placed one and faces of other
// components keep their own mapping.

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/CTransformation.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "tests/components/ComponentTestSupport.h"

#include <gtest/gtest.h>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CTransformation2d;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;

class FaceEditFrameTest : public ComponentFixture
{
protected:
    // A unit square in z = 0 added to the component.
    static CFace* SquareIn(CComponent& component)
    {
        return AddPolygonFace(component, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                              CPlane3d(0, 0, 1, 0));
    }

    UndoRecordingSuspender m_noUndo;
};

// (u, v) of the point by the mapping's rows.
CPoint3d RowsAt(const TextureMapping& mapping, const CPoint3d& p)
{
    const auto apply = [&](const double* row)
    { return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3]; };
    return CPoint3d(apply(mapping.rowU), apply(mapping.rowV), 0.0);
}

TEST_F(FaceEditFrameTest, UnplacedTexturesFollowTheEditedComponentsFrame)
{
    CComponentDefinition* panel = Definition(u"Panel");
    CFace* face = SquareIn(*panel);
    CFace* outside = SquareIn(Root());
    CComponentInstance* instance = Place(panel, Root());
    const TextureMapping flat = face->GetTextureProjection(true);

    // Turned a quarter about x and moved.
    const CTransformation active =
        CTransformation(CVector3d(1, 2, 3)) *
        CTransformation::Rotation(CPoint3d(), CUnitVector3d(1, 0, 0), 1.5707963267948966);
    panel->SetEditTransformation(active);
    m_model->PushEditPath(instance);

    // Axes of the plane's normal brought back by the inverse, the rows read at the points
    // the active transformation maps there.
    CPlane3d local(0, 0, 1, 0);
    active.Inverse().TransformPlane(local);
    CUnitVector3d x;
    CUnitVector3d y;
    CUnitVector3d(local.GetNormal()).GetArbitraryAxes(x, y);
    const TextureMapping edited = face->GetTextureProjection(true);
    EXPECT_FALSE(edited.hasTransformation);
    for (const CPoint3d& p : {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0.25, 0.75, 0)})
    {
        const CPoint3d mapped = active.TransformPoint(p);
        const CPoint3d uv = RowsAt(edited, p);
        EXPECT_NEAR(uv.x, CVector3d(x).Dot(mapped - CPoint3d()), 1e-12);
        EXPECT_NEAR(uv.y, CVector3d(y).Dot(mapped - CPoint3d()), 1e-12);
    }

    // A face of the root and a placed side keep their own mapping.
    const CPoint3d p(0.25, 0.75, 0);
    EXPECT_TRUE(RowsAt(outside->GetTextureProjection(true), p).IsEqual(RowsAt(flat, p), 1e-12));
    TextureSide side;
    side.SetTransformation(CTransformation2d::Scaling(2.0, 2.0));
    face->SetSideTextureCoords(true, side);
    const TextureMapping placed = face->GetTextureProjection(true);
    EXPECT_TRUE(placed.hasTransformation);
    EXPECT_TRUE(RowsAt(placed, p).IsEqual(RowsAt(flat, p), 1e-12));

    // Back at the top level the edit frame is gone.
    face->ResetSideTextureCoords(true);
    m_model->ClearEditPath();
    EXPECT_TRUE(RowsAt(face->GetTextureProjection(true), p).IsEqual(RowsAt(flat, p), 1e-12));
}

} // namespace
} // namespace componenttest
