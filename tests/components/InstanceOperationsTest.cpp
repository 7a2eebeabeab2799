// Instances passing filters, their volumes and their explode, on the kernel's unit cube.

#include "appearance/CMaterial.h"
#include "geometry/IGeomFilter.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <cmath>
#include <memory>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// A filter whose box test answers as told and keeps the last box it was asked about.
class BoxFilter : public orlend::geometry::IGeomFilter
{
public:
    // One answer serves every kind of test, so a result does not depend on which of them the
    // instance asks.
    explicit BoxFilter(bool answer) : m_answer(answer) {}
    bool TestBox(const CBoundingBox3d& box, bool& whollyInside) const override
    {
        m_box = box;
        // Reporting the box as not wholly inside keeps a caller from taking the contents as
        // accepted on that ground.
        whollyInside = false;
        return m_answer;
    }
    bool BoxMayPass(const CBoundingBox3d&) const override { return m_answer; }
    bool TestSegment(const CPoint3d&, const CPoint3d&) const override { return m_answer; }
    bool TestPoint(const CPoint3d&) const override { return m_answer; }
    std::unique_ptr<IGeomFilter> Clone() const override
    {
        // The copy takes the answer but not the recorded box. A box tested on a clone would not
        // show up in the original, whose m_box the tests read.
        return std::make_unique<BoxFilter>(m_answer);
    }
    // Ignored, so m_box holds the coordinates exactly as the caller passed them.
    void Transform(const CTransformation&) override {}
    const orlend::geometry::CPlane3d* GetPlane(int) const override { return nullptr; }

    bool m_answer;
    // Mutable because TestBox is const in the interface yet has to record its argument.
    mutable CBoundingBox3d m_box;
};

class InstanceOperationsTest : public ComponentFixture
{
protected:
    // The unit cube's faces and edges, held by the component from now on.
    void AddCube(CComponent& component)
    {
        // The builder's lists are emptied at the end, so the local topology no longer refers to
        // elements the component has taken over. The faces must be copied to m_faces before that,
        // or the tests would get an empty list.
        kerneltest::Topology cube = kerneltest::BuildCube();
        for (CFace* face : cube.faces)
        {
            component.Add(face);
        }
        for (CEdge* edge : cube.edges)
        {
            component.Add(edge);
        }
        m_faces = cube.faces;
        cube.faces.clear();
        cube.edges.clear();
    }
    // Selects by type because a component can hold instances beside its geometry, as the root does
    // after an explode.
    static int Count(CComponent& component, int32_t type)
    {
        std::vector<CEntity*> entities;
        component.CollectEntities(entities);
        return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                              [type](CEntity* entity)
                                              { return entity->GetEntityType() == type; }));
    }

    UndoRecordingSuspender m_suspender;
    // Pointers only, in the builder's order; the component holds the faces. The order matters, as
    // the volume tests treat entry 0 as the shell's first face.
    std::vector<CFace*> m_faces;
};

TEST_F(InstanceOperationsTest, FiltersSeeThePlacedBox)
{
    CComponentDefinition* box = Definition(u"Box");
    box->Add(new CTestElement(etEdge, Box(0, 0, 0, 1, 2, 3)));
    // Moving the box from (0, 0, 0)-(1, 2, 3) by 10 along x gives (10, 0, 0)-(11, 2, 3). The
    // filter must be asked in the parent's coordinates, not the definition's.
    CComponentInstance* placed = Place(box, Root(), CTransformation(CVector3d(10, 0, 0)));
    // No filter at all counts as passing.
    EXPECT_TRUE(placed->PassesFilter(nullptr));
    BoxFilter refusing(false);
    EXPECT_FALSE(placed->PassesFilter(&refusing));
    EXPECT_EQ(refusing.m_box.GetMin(), CPoint3d(10, 0, 0));
    EXPECT_EQ(refusing.m_box.GetMax(), CPoint3d(11, 2, 3));
    BoxFilter passing(true);
    EXPECT_TRUE(placed->PassesFilter(&passing));

    // A guide has no fixed extent: the instance passes every filter.
    box->Add(new CTestElement(etConstructionLine, Box(0, 0, 0, 1, 1, 1)));
    EXPECT_TRUE(placed->PassesFilter(&refusing));
}

TEST_F(InstanceOperationsTest, SectionPlanesGrowTheFilteredBox)
{
    CComponentDefinition* box = Definition(u"Box");
    // A flat 3 by 4 box. Once the plane stretches it to z = 5 the diagonal is the root of 50,
    // about 7.07, so each side moves out by about 0.707: the lowest x becomes -0.707 and the
    // highest z 5.707.
    box->Add(new CTestElement(etEdge, Box(0, 0, 0, 3, 4, 0)));
    box->Add(new CTestElement(etSectionPlane));
    CComponentInstance* placed = Place(box, Root());
    BoxFilter refusing(false);
    // The answer is not looked at; the call is made for the box it leaves in the filter.
    placed->PassesFilter(&refusing);
    // The definition's box (the plane adds z = 5) grown by a tenth of its diagonal.
    const CBoundingBox3d own = box->GetBounds();
    const double grow = own.Diagonal() / 10.0;
    EXPECT_NEAR(refusing.m_box.GetMin().x, -grow, 1e-9);
    EXPECT_NEAR(refusing.m_box.GetMax().z, own.GetMax().z + grow, 1e-9);
}

TEST_F(InstanceOperationsTest, VolumesOfPlacedSolids)
{
    // The cube's faces point outwards: each shell counts minus its volume when its first
    // face points outwards.
    CComponentDefinition* cube = Definition(u"Cube");
    AddCube(*cube);
    const struct
    {
        CTransformation placement;
        const CTransformation* extra;
        // The unit cube's volume times the size of the scale's determinant, with the sign of the
        // shell: 2 x 3 x 4 gives -24. Moving the cube changes nothing, and mirroring does not flip
        // the sign.
        double volume;
    } cases[] = {
        {CTransformation(), nullptr, -1.0},
        {CTransformation::Scaling(2, 3, 4), nullptr, -24.0},
        {CTransformation(CVector3d(5, -7, 9)) * CTransformation::Scaling(2, 3, 4), nullptr, -24.0},
        // A mirrored placement keeps the faces pointing outwards.
        {CTransformation::Scaling(-1, 1, 1), nullptr, -1.0},
    };
    for (const auto& c : cases)
    {
        CComponentInstance* placed = Place(cube, Root(), c.placement);
        double volume = 0.0;
        ASSERT_TRUE(placed->ComputeVolume(c.extra, volume));
        EXPECT_NEAR(volume, c.volume, 1e-9);
    }
    // An instance nested in a scaled one, asked with the outer placement.
    CComponentDefinition* holder = Definition(u"Holder");
    // Scales the volume by 2, and the holder's uniform 3 by 27, so together the cube counts 2 x 27
    // = 54.
    CComponentInstance* inner = Place(cube, *holder, CTransformation::Scaling(1, 2, 1));
    Place(holder, Root(), CTransformation::UniformScaling(3.0));
    // Repeats the holder's placement. An instance knows its own transformation only, since a
    // holder may be placed many times, so the outer one has to be passed in.
    const CTransformation outer = CTransformation::UniformScaling(3.0);
    double volume = 0.0;
    ASSERT_TRUE(inner->ComputeVolume(&outer, volume));
    EXPECT_NEAR(volume, -54.0, 1e-9);
    // Without an outer placement only the instance's own scale of 1 x 2 x 1 counts.
    ASSERT_TRUE(inner->GetVolume(volume));
    EXPECT_NEAR(volume, -2.0, 1e-9);
}

TEST_F(InstanceOperationsTest, VolumeOrientsByTheFirstFaceWithoutTurningGeometry)
{
    CComponentDefinition* cube = Definition(u"Cube");
    AddCube(*cube);
    CComponentInstance* placed = Place(cube, Root());
    // Stored orientations mixed, the side flags cleared again, so only the planes and loops
    // say which way the faces point.
    for (size_t index : {0u, 3u, 4u})
    {
        // Turns three of the six faces, the first among them, so the shell disagrees with itself
        // and the volume has to sort out the orientations.
        m_faces[index]->Reverse();
    }
    for (CFace* face : m_faces)
    {
        face->SetReversedSide(false);
    }
    // Recorded after the faces were turned and before the volume is asked for, so the comparison
    // below sees only what the volume computation changes.
    std::vector<CPlane3d> planes;
    std::vector<std::vector<bool>> directions;
    for (const CFace* face : m_faces)
    {
        planes.push_back(face->GetPlane());
        // One entry per edge use, in the enumerator's order. Comparing the lists later catches a
        // loop that was turned round as well as one whose order changed.
        std::vector<bool> uses;
        std::unique_ptr<CEnumEdgeUseFace> walk(face->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (walk->NextEdgeUse(use))
        {
            uses.push_back(use->IsReversed());
        }
        directions.push_back(uses);
    }
    double volume = 0.0;
    // The first face now points inwards, so the shell counts its volume positive.
    ASSERT_TRUE(placed->GetVolume(volume));
    EXPECT_NEAR(volume, 1.0, 1e-9);
    // Orienting the shell may not touch planes or loops. A face turned for the sum and not turned
    // back would show up here as a flipped normal, a changed d or different edge uses.
    for (size_t index = 0; index < m_faces.size(); ++index)
    {
        EXPECT_EQ(m_faces[index]->GetPlane().GetNormal(), planes[index].GetNormal());
        EXPECT_DOUBLE_EQ(m_faces[index]->GetPlane().d(), planes[index].d());
        std::vector<bool> uses;
        std::unique_ptr<CEnumEdgeUseFace> walk(m_faces[index]->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (walk->NextEdgeUse(use))
        {
            uses.push_back(use->IsReversed());
        }
        EXPECT_EQ(uses, directions[index]);
    }
    // The faces that differ from the first one in stored orientation carry the side flag.
    for (size_t index = 0; index < m_faces.size(); ++index)
    {
        // Faces 0, 3 and 4 were turned together and agree with the first, so they stay unflagged;
        // 1, 2 and 5 point the other way and are flagged.
        const bool turnedLikeFirst = index == 0 || index == 3 || index == 4;
        EXPECT_EQ(m_faces[index]->IsReversedSide(), !turnedLikeFirst) << index;
    }
    // Turning the first face back makes the outward reading negative again.
    m_faces.front()->Reverse();
    // Only the first face is reset. Faces 3 and 4 are still turned and the flags from the previous
    // call remain on 1, 2 and 5, so the second volume must come out right from a mixed state.
    m_faces.front()->SetReversedSide(false);
    ASSERT_TRUE(placed->GetVolume(volume));
    EXPECT_NEAR(volume, -1.0, 1e-9);
}

TEST_F(InstanceOperationsTest, AnOpenShellHasNoVolume)
{
    CComponentDefinition* cube = Definition(u"Cube");
    AddCube(*cube);
    // With one face gone, the edges around the gap border a single remaining face and the shell no
    // longer closes.
    m_faces.front()->EraseFrom(cube);
    // Starts off zero, so the 0.0 expected below proves that the failing call wrote the result.
    double volume = 7.0;
    EXPECT_FALSE(Place(cube, Root())->GetVolume(volume));
    EXPECT_EQ(volume, 0.0);
    // An instance that was given no definition and no parent has to fail as well, without needing
    // either.
    CComponentInstance orphan;
    EXPECT_FALSE(orphan.GetVolume(volume));
}

TEST_F(InstanceOperationsTest, ExplodingMovesTheGeometryIntoTheParent)
{
    CComponentDefinition* cube = Definition(u"Cube");
    AddCube(*cube);
    // Both materials are created by hand here, so the test has to erase them itself at the end.
    auto* red = new CMaterial;
    auto* blue = new CMaterial;
    // Only the front of this face is set. Front and back are filled in separately, so after the
    // explode it keeps blue in front and gets red behind.
    m_faces[1]->SetMaterial(blue);
    CComponentInstance* placed = Place(cube, Root(), CTransformation(CVector3d(10, 0, 0)));
    placed->SetMaterial(red);

    CEntitySet exploded;
    placed->ExplodeInto(nullptr, &exploded, true, true);
    // Six faces and twelve edges; vertices are not listed.
    EXPECT_EQ(exploded.GetCount(), 18);
    EXPECT_TRUE(cube->IsEmpty());
    EXPECT_EQ(Count(Root(), etFace), 6);
    EXPECT_EQ(Count(Root(), etEdge), 12);
    // The instance stays for its caller to erase.
    EXPECT_TRUE(Root().Contains(placed));
    // The pointers kept before the explode are still good, since the elements themselves changed
    // parent and were not copied.
    for (CFace* face : m_faces)
    {
        EXPECT_EQ(face->GetParent(), &Root());
        // Elements without a material take the instance's; others keep theirs.
        EXPECT_EQ(face->GetMaterial(), face == m_faces[1] ? blue : red);
        EXPECT_EQ(face->GetBackMaterial(), red);
        CBoundingBox3d box;
        face->GetBounds(box);
        // The cube began at x = 0, so a lowest x of 10 shows that the placement was applied to the
        // geometry on its way into the parent.
        EXPECT_GE(box.GetMin().x, 10.0 - 1e-9);
    }
    // Erased before the collection below, so that the list holds only the exploded elements, and
    // so the instance no longer refers to the red material when that goes.
    placed->EraseFrom(&Root());
    std::vector<CEntity*> entities;
    Root().CollectEntities(entities);
    for (CEntity* entity : entities)
    {
        // Every reference to the materials is dropped before they are erased, or the elements
        // would be left pointing at them.
        static_cast<CDrawingElement*>(entity)->SetMaterial(nullptr);
        if (entity->GetEntityType() == etFace)
        {
            // Only faces have a back material, hence the type check before the cast.
            static_cast<CFace*>(entity)->SetBackMaterial(nullptr);
        }
    }
    red->Erase();
    blue->Erase();
}

TEST_F(InstanceOperationsTest, ExplodingCopiesLeavesTheDefinitionWhole)
{
    CComponentDefinition* frame = Definition(u"Frame");
    // A triangle whose three vertices are each shared by two edges, so copies that kept the old
    // vertices would drag the definition along when moved.
    auto* a = new CVertex(CPoint3d(0, 0, 0));
    auto* b = new CVertex(CPoint3d(1, 0, 0));
    auto* c = new CVertex(CPoint3d(0, 1, 0));
    CEdge* own[] = {new CEdge(a, b, false), new CEdge(b, c, false), new CEdge(c, a, false)};
    for (CEdge* edge : own)
    {
        frame->Add(edge);
    }
    CComponentInstance* placed = Place(frame, Root(), CTransformation(CVector3d(0, 0, 5)));
    CEntitySet exploded;
    // Unlike the ExplodeInto call of the test before, this one leaves the definition its elements
    // and puts copies into the parent.
    placed->Explode(nullptr, exploded);
    EXPECT_EQ(frame->GetCount(), 3);
    ASSERT_EQ(exploded.GetCount(), 3);
    for (CEntity* entity : exploded)
    {
        ASSERT_EQ(entity->GetEntityType(), etEdge);
        auto* edge = static_cast<CEdge*>(entity);
        EXPECT_EQ(edge->GetParent(), &Root());
        // No edge in the result may be one of the three originals.
        EXPECT_TRUE(std::find(std::begin(own), std::end(own), edge) == std::end(own));
        // The definition lies in z = 0 and the instance is raised by 5, so the copies must start
        // at z = 5.
        EXPECT_DOUBLE_EQ(edge->GetStartVertex()->GetPosition().z, 5.0);
    }
    // The original vertex has not moved, which shows that the copied edges have vertices of their
    // own.
    EXPECT_EQ(a->GetPosition(), CPoint3d(0, 0, 0));
    EXPECT_EQ(Count(Root(), etEdge), 3);
}

} // namespace
} // namespace componenttest
