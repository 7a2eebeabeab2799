// Shells of solids: building and grouping at non-manifold edges, signed volumes and
// classification, consistent orientation, the outer shell, joining and erasing.

#include "components/CComponent.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "operations/CSolidShell.h"
#include "operations/SolidOrientation.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/SolidBoxes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CVector3d;
using solidtest::BoxBuilder;
using solidtest::IsConsistent;

namespace
{

const CPoint3d kOrigin(0, 0, 0);
const CPoint3d kUnit(1, 1, 1);

std::unique_ptr<CSolidShell> BuildShell(kerneltest::ComponentTopology& solid, CFace* seed)
{
    ClearFaceRuntimeFlags(*solid.component);
    auto shell = std::make_unique<CSolidShell>();
    shell->Build(*solid.component, seed);
    return shell;
}

// The group of the seed, built as the boolean builds it.
std::unique_ptr<CSolidShellGroup> BuildGroup(kerneltest::ComponentTopology& solid, CFace* seed)
{
    auto group = std::make_unique<CSolidShellGroup>();
    group->AddShell(BuildShell(solid, seed).release());
    EXPECT_TRUE(BuildShellGroup(*group, *solid.component));
    return group;
}

// The stored planes of the faces: turning faces by their side flags leaves them alone.
std::vector<CPlane3d> PlanesOf(const std::vector<CFace*>& faces)
{
    std::vector<CPlane3d> planes;
    for (const CFace* face : faces)
    {
        planes.push_back(face->GetPlane());
    }
    return planes;
}

void ExpectPlanes(const std::vector<CFace*>& faces, const std::vector<CPlane3d>& planes)
{
    ASSERT_EQ(faces.size(), planes.size());
    for (size_t index = 0; index < faces.size(); ++index)
    {
        EXPECT_EQ(faces[index]->GetNormal(), planes[index].GetNormal()) << index;
        EXPECT_DOUBLE_EQ(faces[index]->GetPlane().d(), planes[index].d()) << index;
    }
}

// Reverses the stored geometry of the faces and clears their side flags, so that only the
// planes and loops tell which way they point.
void TurnStored(const std::vector<CFace*>& faces)
{
    for (CFace* face : faces)
    {
        face->Reverse();
        face->SetReversedSide(false);
    }
}

// Cube a and cube b touching along the edge x = 1, y = 1 (four faces on it).
struct EdgeSharingCubes
{
    EdgeSharingCubes()
        : a(boxes.AddBox(kOrigin, kUnit)), b(boxes.AddBox(CPoint3d(1, 1, 0), CPoint3d(2, 2, 1))),
          solid(std::move(boxes.topology))
    {
    }
    BoxBuilder boxes;
    const std::vector<CFace*> a;
    const std::vector<CFace*> b;
    kerneltest::ComponentTopology solid;
};

} // namespace

TEST(SolidShell, CubeVolumeSignAndClassification)
{
    BoxBuilder boxes;
    const std::vector<CFace*> cube = boxes.AddBox(kOrigin, kUnit);
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    ASSERT_TRUE(IsConsistent(solid.Edges()));
    const struct
    {
        bool inward;
        double volume;
        int32_t joining;
        int32_t subtracting;
    } cases[] = {
        // Outward faces enclose a negative volume.
        {false, -1.0, CSolidShell::kKeep, CSolidShell::kRemove},
        {true, 1.0, CSolidShell::kRemove, CSolidShell::kKeep},
    };
    for (const auto& c : cases)
    {
        for (CFace* face : cube)
        {
            SetFaceSide(face, c.inward);
        }
        std::unique_ptr<CSolidShell> shell = BuildShell(solid, cube.front());
        EXPECT_EQ(shell->GetFaces().size(), 6u);
        EXPECT_TRUE(shell->GetNonManifoldUses().empty());
        EXPECT_NEAR(shell->GetSignedVolume(), c.volume, 1e-12);
        EXPECT_NEAR(ComputeSignedVolume(*solid.component), c.volume, 1e-12);
        EXPECT_EQ(shell->Classify(false), c.joining);
        EXPECT_EQ(shell->Classify(true), c.subtracting);
        EXPECT_EQ(shell->GetClassification(), c.subtracting);
        EXPECT_DOUBLE_EQ(shell->GetTopVertex()->GetPosition().z, 1.0);
    }
}

TEST(SolidShell, CubesSharingAnEdgeFormTwoShellsOfOneGroup)
{
    EdgeSharingCubes cubes;
    const std::vector<CFace*>& a = cubes.a;
    const std::vector<CFace*>& b = cubes.b;
    kerneltest::ComponentTopology& solid = cubes.solid;
    std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, a.front());
    ASSERT_EQ(group->GetShells().size(), 2u);
    const std::vector<CFace*>* sources[2] = {&a, &b};
    for (int index = 0; index < 2; ++index)
    {
        const CSolidShell* shell = group->GetShells()[static_cast<size_t>(index)];
        const std::set<CFace*> faces(shell->GetFaces().begin(), shell->GetFaces().end());
        EXPECT_EQ(faces, std::set<CFace*>(sources[index]->begin(), sources[index]->end()));
        // The two uses of the shared edge that lie on the shell's own faces.
        ASSERT_EQ(shell->GetNonManifoldUses().size(), 2u);
        const CEdge* shared = shell->GetNonManifoldUses().front()->GetEdge();
        EXPECT_EQ(shared->GetUseCount(), 4);
        for (const CEdgeUse* use : shell->GetNonManifoldUses())
        {
            EXPECT_EQ(use->GetEdge(), shared);
            EXPECT_EQ(faces.count(use->GetFace()), 1u);
        }
    }
}

TEST(SolidShell, OrientingFollowsTheFirstFace)
{
    BoxBuilder boxes;
    const std::vector<CFace*> cube = boxes.AddBox(kOrigin, kUnit);
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    // Mixed side flags over outward geometry, the first face among the turned ones.
    for (size_t index : {0u, 2u, 3u})
    {
        SetFaceSide(cube[index], true);
    }
    ASSERT_FALSE(IsConsistent(solid.Edges()));
    const std::vector<CPlane3d> planes = PlanesOf(cube);
    std::unique_ptr<CSolidShell> shell = BuildShell(solid, cube.front());
    shell->OrientConsistently();
    EXPECT_FALSE(cube.front()->IsReversedSide());
    EXPECT_TRUE(IsConsistent(solid.Edges()));
    EXPECT_NEAR(shell->GetSignedVolume(), -1.0, 1e-12);
    for (CFace* face : cube)
    {
        EXPECT_FALSE(face->IsReversedSide());
    }
    ExpectPlanes(cube, planes);
}

TEST(SolidShell, OrientShellsGivesMixedCubesOneOrientation)
{
    BoxBuilder boxes;
    const std::vector<CFace*> a = boxes.AddBox(kOrigin, kUnit);
    const std::vector<CFace*> b = boxes.AddBox(CPoint3d(3, 0, 0), CPoint3d(4, 1, 1));
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    // Stored orientations mixed differently in each cube: a's first face still points out,
    // b's points in; leftover side flags do not matter.
    TurnStored({a[1], a[4], a[5], b[0], b[1], b[3]});
    SetFaceSide(a[0], true);
    SetFaceSide(b[2], true);
    std::vector<CFace*> all(a);
    all.insert(all.end(), b.begin(), b.end());
    const std::vector<CPlane3d> planes = PlanesOf(all);
    OrientShells(*solid.component);
    EXPECT_TRUE(IsConsistent(solid.Edges()));
    EXPECT_FALSE(a.front()->IsReversedSide());
    EXPECT_FALSE(b.front()->IsReversedSide());
    // Each shell counts minus its volume when its first face points outwards.
    EXPECT_NEAR(ComputeSignedVolume(*solid.component), 0.0, 1e-12);
    ExpectPlanes(all, planes);

    // A unit cube gives -1 when its first face points outwards, else 1.
    BoxBuilder single;
    const std::vector<CFace*> cube = single.AddBox(kOrigin, kUnit);
    kerneltest::ComponentTopology one(std::move(single.topology));
    const struct
    {
        std::vector<size_t> turned;
        double volume;
    } steps[] = {{{1, 2}, -1.0}, {{0, 3, 5}, 1.0}, {{4}, 1.0}, {{0}, -1.0}};
    for (const auto& step : steps)
    {
        std::vector<CFace*> turned;
        for (size_t index : step.turned)
        {
            turned.push_back(cube[index]);
        }
        TurnStored(turned);
        OrientShells(*one.component);
        EXPECT_TRUE(IsConsistent(one.Edges()));
        EXPECT_NEAR(ComputeSignedVolume(*one.component), step.volume, 1e-12);
    }
}

TEST(SolidShell, OuterShellIsTurnedToPointUp)
{
    for (const bool inward : {false, true})
    {
        BoxBuilder boxes;
        const std::vector<CFace*> cube = boxes.AddBox(kOrigin, kUnit, inward);
        kerneltest::ComponentTopology solid(std::move(boxes.topology));
        std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, cube.front());
        group->FindOuterShell();
        EXPECT_EQ(group->GetOuterShellIndex(), 0);
        const CSolidShell* outer = group->GetShells().front();
        EXPECT_EQ(outer->GetTopFace(), cube[1]);
        // The top face's normal as its side flag turns it points up.
        EXPECT_GT(cube[1]->IsReversedSide() ? -cube[1]->GetNormal().z : cube[1]->GetNormal().z,
                  0.0);
        // A shell built pointing inwards is flipped whole; one pointing up is left alone.
        for (const CFace* face : cube)
        {
            EXPECT_EQ(face->IsReversedSide(), inward);
        }
        EXPECT_NEAR(ComputeSignedVolume(*solid.component), -1.0, 1e-12);
    }
}

TEST(SolidShell, MergedFaceMarksDecideRemoval)
{
    const struct
    {
        int32_t mark;
        bool inward;
        size_t facesLeft;
    } cases[] = {
        {6, false, 0},
        {6, true, 0},
        {3, false, 6},
        {3, true, 6},
        // Without a merge mark the volume decides: inward faces go when joining.
        {4, false, 6},
        {4, true, 0},
    };
    for (const auto& c : cases)
    {
        BoxBuilder boxes;
        const std::vector<CFace*> cube = boxes.AddBox(kOrigin, kUnit);
        kerneltest::ComponentTopology solid(std::move(boxes.topology));
        for (CFace* face : cube)
        {
            SetFaceSide(face, c.inward);
        }
        std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, cube.front());
        SetOperandMark(cube.front(), c.mark);
        EXPECT_TRUE(group->RemoveClassified(false, *solid.component));
        EXPECT_TRUE(group->GetShells().empty());
        EXPECT_EQ(solid.Faces().size(), c.facesLeft) << "mark " << c.mark;
        // The edges only the erased faces used go with them.
        EXPECT_EQ(solid.Edges().size(), c.facesLeft == 0 ? 0u : 12u);
        EXPECT_EQ(solid.Check(), "");
    }
}

TEST(SolidShell, NonManifoldEdgeClassifiedByTheOtherOperand)
{
    // Cube A (operand 4) meets cube B (operand 5) along the edge x = 1, y = 1: B outside A
    // keeps A's shell, B turned inside out (as a subtracted operand) removes it.
    for (const bool turned : {false, true})
    {
        EdgeSharingCubes cubes;
        const std::vector<CFace*>& a = cubes.a;
        const std::vector<CFace*>& b = cubes.b;
        kerneltest::ComponentTopology& solid = cubes.solid;
        for (CFace* face : a)
        {
            SetOperandMark(face, 4);
        }
        for (CFace* face : b)
        {
            SetOperandMark(face, 5);
            SetFaceSide(face, turned);
        }
        std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, a.front());
        ASSERT_EQ(group->GetShells().size(), 2u);
        CSolidShell* shellA = group->GetShells().front();
        for (const CEdgeUse* use : shellA->GetNonManifoldUses())
        {
            EXPECT_NEAR(NonManifoldEdgeMeasure(use), turned ? -1.0 : 1.0, 1e-12);
        }
        EXPECT_EQ(shellA->Classify(false), turned ? CSolidShell::kRemove : CSolidShell::kKeep);
        // With every face of the edge from the same operand nothing measures.
        for (CFace* face : b)
        {
            SetOperandMark(face, 4);
        }
        for (const CEdgeUse* use : shellA->GetNonManifoldUses())
        {
            EXPECT_EQ(NonManifoldEdgeMeasure(use), 0.0);
        }
        EXPECT_EQ(shellA->Classify(false), CSolidShell::kKeep);
    }
}

TEST(SolidShell, OuterShellAbsorbsTheShellAcrossItsEdge)
{
    EdgeSharingCubes cubes;
    const std::vector<CFace*>& a = cubes.a;
    kerneltest::ComponentTopology& solid = cubes.solid;
    std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, a.front());
    ASSERT_EQ(group->GetShells().size(), 2u);
    group->KeepOuterShell(*solid.component);
    EXPECT_TRUE(group->GetShells().empty());
    // Both cubes stay, pointing outwards.
    EXPECT_EQ(solid.Faces().size(), 12u);
    EXPECT_TRUE(IsConsistent(solid.Edges()));
    EXPECT_NEAR(ComputeSignedVolume(*solid.component), -2.0, 1e-12);
}

TEST(SolidShell, AbsorbCancelsSharedNonManifoldEdges)
{
    EdgeSharingCubes cubes;
    const std::vector<CFace*>& a = cubes.a;
    const std::vector<CFace*>& b = cubes.b;
    kerneltest::ComponentTopology& solid = cubes.solid;
    std::unique_ptr<CSolidShellGroup> group = BuildGroup(solid, a.front());
    CSolidShell* first = group->GetShells()[0];
    CSolidShell* second = group->GetShells()[1];
    first->Absorb(*second, true);
    EXPECT_EQ(first->GetFaces().size(), 12u);
    // Each of the first shell's uses cancels one of the second's on the same edge.
    EXPECT_TRUE(first->GetNonManifoldUses().empty());
    EXPECT_TRUE(second->GetNonManifoldUses().empty());
    for (CFace* face : b)
    {
        EXPECT_TRUE(face->IsReversedSide());
    }
}
