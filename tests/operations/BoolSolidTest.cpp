// Solid booleans checked by their invariants: boxes and prisms of known volume overlapping in
// general position, sharing a face and touching along an edge are combined by union (2),
// intersection (1) and subtraction (3); the volumes come from this test's own sum of signed
// tetrahedra over the result's faces. Every result must be closed, point outwards and pass
// the component's check; refused operations change nothing.

#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "geometry/CTransformation.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "operations/BoolSolidOperands.h"
#include "operations/CBoolSolid.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

using namespace orlend;
using namespace orlend::model;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{

// A prism over the polygon (counter-clockwise seen from +z) between the heights, its faces
// pointing outwards over shared vertices and edges.
void AddPrism(CComponent& component, const std::vector<CPoint3d>& base, double z0, double z1)
{
    const size_t n = base.size();
    std::vector<CVertex*> bottom;
    std::vector<CVertex*> top;
    for (const CPoint3d& p : base)
    {
        bottom.push_back(new CVertex(CPoint3d(p.x, p.y, z0)));
        top.push_back(new CVertex(CPoint3d(p.x, p.y, z1)));
    }
    std::map<std::pair<CVertex*, CVertex*>, CEdge*> edges;
    std::vector<CEntity*> entities;
    auto edge = [&](CVertex* a, CVertex* b)
    {
        const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        auto found = edges.find(key);
        if (found == edges.end())
        {
            found = edges.emplace(key, new CEdge(a, b, false)).first;
            entities.push_back(found->second);
        }
        return found->second;
    };
    auto face = [&](const std::vector<CVertex*>& corners, const CVector3d& normal)
    {
        std::vector<CEdge*> loop;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            loop.push_back(edge(corners[i], corners[(i + 1) % corners.size()]));
        }
        entities.push_back(new CFace(static_cast<int32_t>(loop.size()), loop.data(),
                                     CPlane3d(corners[0]->GetPosition(), normal)));
    };
    face(std::vector<CVertex*>(bottom.rbegin(), bottom.rend()), CVector3d(0, 0, -1));
    face(top, CVector3d(0, 0, 1));
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        const CVector3d along = base[j] - base[i];
        face({bottom[i], bottom[j], top[j], top[i]}, CVector3d(along.y, -along.x, 0));
    }
    component.AddEntities(entities);
}

std::vector<CPoint3d> Rectangle(double x0, double y0, double x1, double y1)
{
    return {CPoint3d(x0, y0, 0), CPoint3d(x1, y0, 0), CPoint3d(x1, y1, 0), CPoint3d(x0, y1, 0)};
}

// A solid of known volume: a prism over the polygon, placed by the transformation (volume
// kept).
struct Solid
{
    std::vector<CPoint3d> base;
    double z0;
    double z1;
    CTransformation placement;
};

double KnownVolume(const Solid& solid)
{
    return kerneltest::ShoelaceArea(solid.base) * (solid.z1 - solid.z0);
}

std::vector<CEntity*> EntitiesOf(CComponent& component)
{
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    return entities;
}

// The signed tetrahedra from the origin over a fan of every loop, the loops walked in the
// direction their uses run: the enclosed volume for faces pointing outwards.
double TetrahedronVolume(CComponent& component)
{
    double sum = 0.0;
    for (CEntity* entity : EntitiesOf(component))
    {
        if (entity->GetEntityType() != etFace)
        {
            continue;
        }
        const auto* face = static_cast<CFace*>(entity);
        for (int32_t index = 0; index < face->GetLoopCount(); ++index)
        {
            std::vector<CPoint3d> ring;
            const CEdgeUse* first = face->GetLoopAt(index)->GetFirstEdgeUse();
            const CEdgeUse* use = first;
            do
            {
                ring.push_back(use->GetStartVertex()->GetPosition());
                use = use->GetNext();
            } while (use != nullptr && use != first && ring.size() < 100000);
            for (size_t i = 1; i + 1 < ring.size(); ++i)
            {
                const CVector3d a = ring[0] - CPoint3d();
                const CVector3d b = ring[i] - CPoint3d();
                const CVector3d c = ring[i + 1] - CPoint3d();
                sum += a.Dot(b.Cross(c)) / 6.0;
            }
        }
    }
    return sum;
}

// Every edge is used by faces, half of its uses running one way and half the other; no face
// keeps a side flag; the component passes its check.
std::string ResultProblems(CComponent& component)
{
    std::string problems;
    for (CEntity* entity : EntitiesOf(component))
    {
        if (entity->GetEntityType() == etFace && static_cast<CFace*>(entity)->IsReversedSide())
        {
            problems += "face keeps its side flag; ";
        }
        if (entity->GetEntityType() != etEdge)
        {
            continue;
        }
        int balance = 0;
        int count = 0;
        CEnumEdgeUseEdge uses(static_cast<CEdge*>(entity));
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            balance += use->IsReversed() ? -1 : 1;
            ++count;
        }
        if (count < 2 || balance != 0)
        {
            problems += "edge of " + std::to_string(count) + " uses, balance " +
                        std::to_string(balance) + "; ";
        }
    }
    if (component.CheckValidity(0, nullptr) != 0)
    {
        problems += "validity check fails; ";
    }
    return problems;
}

class BoolSolidTest : public componenttest::ComponentFixture
{
protected:
    // A new definition holding the solid's prism, and an instance of it in the root.
    CComponentInstance* PlaceSolid(const Solid& solid)
    {
        CComponentDefinition* definition = Definition(u"Operand");
        AddPrism(*definition, solid.base, solid.z0, solid.z1);
        return Place(definition, Root(), solid.placement);
    }

    // The volume of the operation's result on fresh operands; 0 for an empty result.
    double Combined(const Solid& a, const Solid& b, int32_t operation, std::string& problems)
    {
        CBoolSolid boolean;
        CComponentInstance* result = boolean.Perform(
            m_model.get(), u"Combined", {PlaceSolid(a), PlaceSolid(b)}, operation, nullptr);
        if (result == nullptr)
        {
            problems += "no result; ";
            return -1.0;
        }
        CComponentDefinition* definition = result->GetDefinition();
        problems += ResultProblems(*definition);
        const double determinant = result->GetTransformation().Determinant();
        return TetrahedronVolume(*definition) * std::fabs(determinant);
    }

    int32_t DefinitionCount() { return List().GetCount(); }

    UndoRecordingSuspender m_suspender;
};

const double kTolerance = 1e-6;

} // namespace

TEST_F(BoolSolidTest, VolumesOfUnionIntersectionAndDifferenceAgree)
{
    const CTransformation turn =
        CTransformation::Rotation(CPoint3d(1.5, 1.5, 0), CUnitVector3d(0, 0, 1), 0.4);
    const std::vector<CPoint3d> triangle = {CPoint3d(0, 0, 0), CPoint3d(3, 0.2, 0),
                                            CPoint3d(0.4, 2.6, 0)};
    const struct
    {
        const char* name;
        Solid a;
        Solid b;
        double intersection; // negative when not known in advance
    } cases[] = {
        {"overlapping boxes",
         {Rectangle(0, 0, 2, 2), 0, 2, {}},
         {Rectangle(1, 0.5, 3, 2.5), 1.2, 3.1, {}},
         1.0 * 1.5 * 0.8},
        {"turned box through a box",
         {Rectangle(0, 0, 3, 3), 0, 1, {}},
         {Rectangle(1, -1, 2, 4), 0.3, 1.6, turn},
         -1.0},
        {"prism through a box",
         {Rectangle(0.5, 0.5, 2.5, 1.5), -0.5, 0.7, {}},
         {triangle, 0, 1, {}},
         -1.0},
        {"boxes sharing a whole face",
         {Rectangle(0, 0, 1, 1), 0, 1, {}},
         {Rectangle(1, 0, 2, 1), 0, 1, {}},
         0.0},
        {"boxes sharing part of a face",
         {Rectangle(0, 0, 1, 1), 0, 1, {}},
         {Rectangle(1, 0.5, 2, 1.5), 0, 1, {}},
         0.0},
        {"boxes touching along an edge",
         {Rectangle(0, 0, 1, 1), 0, 1, {}},
         {Rectangle(1, 1, 2, 2), 0, 1, {}},
         0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double va = KnownVolume(c.a);
        const double vb = KnownVolume(c.b);
        std::string problems;
        const double joined = Combined(c.a, c.b, CBoolSolid::kUnion, problems);
        EXPECT_EQ(problems, "") << "union";
        problems.clear();
        const double common = Combined(c.a, c.b, CBoolSolid::kIntersect, problems);
        EXPECT_EQ(problems, "") << "intersection";
        problems.clear();
        const double rest = Combined(c.a, c.b, CBoolSolid::kSubtract, problems);
        EXPECT_EQ(problems, "") << "difference";

        EXPECT_NEAR(joined + common, va + vb, kTolerance);
        EXPECT_NEAR(rest, va - common, kTolerance);
        if (c.intersection >= 0.0)
        {
            EXPECT_NEAR(common, c.intersection, kTolerance);
        }
        else
        {
            EXPECT_GT(common, kTolerance);
            EXPECT_LT(common, std::min(va, vb));
        }
    }
}

TEST_F(BoolSolidTest, ResultReplacesTheOperandsInPlace)
{
    const Solid a{Rectangle(0, 0, 1, 1), 0, 1, CTransformation(CVector3d(5, 6, 7))};
    const Solid b{Rectangle(0.5, 0, 1.5, 1), 0, 1, CTransformation(CVector3d(5, 6, 7))};
    CComponentInstance* first = PlaceSolid(a);
    CComponentInstance* second = PlaceSolid(b);
    const int32_t before = DefinitionCount();
    CBoolSolid boolean;
    CComponentInstance* result =
        boolean.Perform(m_model.get(), u"Cut", {first, second}, CBoolSolid::kSubtract, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetName(), u"Cut");
    // The operands are used up: the root holds only the result.
    std::vector<CEntity*> top = EntitiesOf(Root());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top.front(), result);
    // The operands' own copies are gone again; the new definition stays.
    EXPECT_EQ(DefinitionCount(), before + 1);
    EXPECT_TRUE(boolean.GetTemporaryDefinitions().empty());
    // The remaining half box lies where the first operand was.
    geometry::CBoundingBox3d box;
    result->GetBounds(box);
    EXPECT_NEAR(box.GetMin().x, 5.0, kTolerance);
    EXPECT_NEAR(box.GetMax().x, 5.5, kTolerance);
    EXPECT_NEAR(box.GetMin().z, 7.0, kTolerance);
    EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), 0.5, kTolerance);
}

TEST_F(BoolSolidTest, RefusedOperationsChangeNothing)
{
    const Solid box{Rectangle(0, 0, 1, 1), 0, 1, {}};
    CComponentInstance* a = PlaceSolid(box);
    CComponentDefinition* own = a->GetDefinition();
    // An open box is no solid.
    CComponentInstance* open = PlaceSolid(box);
    for (CEntity* entity : EntitiesOf(*open->GetDefinition()))
    {
        if (entity->GetEntityType() == etFace)
        {
            static_cast<CFace*>(entity)->EraseFrom(open->GetDefinition());
            break;
        }
    }
    // An instance in another component.
    CComponentDefinition* holder = Definition(u"Holder");
    CComponentInstance* elsewhere = PlaceSolid(box);
    Root().RemoveEntity(elsewhere);
    holder->AddEntity(elsewhere);
    const int32_t definitions = DefinitionCount();
    const size_t entities = EntitiesOf(Root()).size();
    const std::vector<std::vector<CComponentInstance*>> refused = {
        {a, open}, {a, elsewhere}, {a}, {a, nullptr}, {a, a}};
    for (const auto& operands : refused)
    {
        for (const int32_t operation : {1, 2, 3})
        {
            CBoolSolid boolean;
            EXPECT_EQ(boolean.Perform(m_model.get(), u"No", operands, operation, nullptr), nullptr);
        }
    }
    CBoolSolid boolean;
    EXPECT_EQ(boolean.PerformOuterShell(m_model.get(), u"No", {a, open}, nullptr), nullptr);
    // A single step refuses operands of different components too.
    EXPECT_EQ(boolean.Combine(a, a, elsewhere, CBoolSolid::kUnion, nullptr), nullptr);
    EXPECT_EQ(DefinitionCount(), definitions);
    EXPECT_EQ(EntitiesOf(Root()).size(), entities);
    // The operands keep their definitions, untouched.
    EXPECT_EQ(a->GetDefinition(), own);
    EXPECT_EQ(ResultProblems(*own), "");
    EXPECT_NEAR(TetrahedronVolume(*own), 1.0, kTolerance);
}

TEST_F(BoolSolidTest, AnOperandOfTwoShellsIsJoinedFirst)
{
    // Two separate boxes in one definition, joined with a box bridging them.
    CComponentDefinition* pair = Definition(u"Pair");
    AddPrism(*pair, Rectangle(0, 0, 1, 1), 0, 1);
    AddPrism(*pair, Rectangle(2, 0, 3, 1), 0, 1);
    CComponentInstance* both = Place(pair, Root());
    CComponentInstance* bridge = PlaceSolid({Rectangle(0.5, 0.25, 2.5, 0.75), 0.25, 0.75, {}});
    const int32_t definitions = DefinitionCount();
    CBoolSolid boolean;
    CComponentInstance* result =
        boolean.Perform(m_model.get(), u"Joined", {both, bridge}, CBoolSolid::kUnion, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ResultProblems(*result->GetDefinition()), "");
    EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), 2.0 + 1.0 * 0.5 * 0.5, kTolerance);
    // Neither the shells' "Result" and "TempInstance" definitions nor the operands' copies
    // stay behind.
    EXPECT_EQ(DefinitionCount(), definitions + 1);
    ASSERT_EQ(EntitiesOf(Root()).size(), 1u);
}

TEST_F(BoolSolidTest, OuterShellOfOverlappingSolids)
{
    CComponentInstance* a = PlaceSolid({Rectangle(0, 0, 2, 2), 0, 2, {}});
    CComponentInstance* b = PlaceSolid({Rectangle(1, 0.5, 3, 2.5), 1.2, 3.1, {}});
    CBoolSolid boolean;
    CComponentInstance* result =
        boolean.PerformOuterShell(m_model.get(), u"Shell", {a, b}, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ResultProblems(*result->GetDefinition()), "");
    EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), 8.0 + 2.0 * 2.0 * 1.9 - 1.2,
                kTolerance);
    // The definition starts at the origin; the instance puts it back in place.
    EXPECT_NEAR(result->GetDefinition()->GetBounds().GetMin().z, 0.0, kTolerance);
    geometry::CBoundingBox3d box;
    result->GetBounds(box);
    EXPECT_NEAR(box.GetMax().z, 3.1, kTolerance);
}

TEST_F(BoolSolidTest, CountingAndOrderingSolids)
{
    CComponentInstance* far = PlaceSolid({Rectangle(4, 4, 5, 5), 0, 1, {}});
    CComponentInstance* near = PlaceSolid({Rectangle(0, 0, 1, 1), 0, 1, {}});
    CComponentInstance* middle = PlaceSolid({Rectangle(2, 2, 3, 3), 0, 1, {}});
    std::vector<CComponentInstance*> ordered;
    ASSERT_TRUE(OrderInstancesByDistance({far, near, middle}, ordered));
    EXPECT_EQ(ordered, (std::vector<CComponentInstance*>{near, middle, far}));
    EXPECT_EQ(CountSelectedSolids({far, near, middle}, false, false), 3);
    far->SetLocked(true);
    EXPECT_EQ(CountSelectedSolids({far, near, middle}, false, false), 2);
    EXPECT_EQ(CountSelectedSolids({far, near, middle}, false, true), 3);
    // Anything else in the selection counts nothing.
    CEntity* face = nullptr;
    for (CEntity* entity : EntitiesOf(*near->GetDefinition()))
    {
        face = entity->GetEntityType() == etFace ? entity : face;
    }
    EXPECT_EQ(CountSelectedSolids({near, face}, false, false), 0);
    EXPECT_FALSE(OrderInstancesByDistance({near, face}, ordered));
    // Nested: one instance of a definition made of solid instances only.
    CComponentDefinition* assembly = Definition(u"Assembly");
    Place(near->GetDefinition(), *assembly);
    Place(middle->GetDefinition(), *assembly, CTransformation(CVector3d(0, 0, 5)));
    CComponentInstance* placed = Place(assembly, Root());
    EXPECT_EQ(CountSolidInstances(assembly), 2);
    EXPECT_EQ(CountSelectedSolids({placed}, true, false), 2);
    EXPECT_EQ(CountSelectedSolids({placed, near}, true, false), 0);
    EXPECT_EQ(CountSolidInstances(near->GetDefinition()), 0);
}

TEST_F(BoolSolidTest, ChainsOfThreeOperands)
{
    // Three boxes in a row, each overlapping the next by a quarter of its length.
    const Solid boxes[3] = {{Rectangle(0, 0, 2, 1), 0, 1, {}},
                            {Rectangle(1.5, 0.2, 3.5, 0.8), 0.1, 0.9, {}},
                            {Rectangle(3, 0, 5, 1), 0, 1, {}}};
    const struct
    {
        int32_t operation;
        double volume;
        double low; // the result's box minimum in x
    } cases[] = {
        // 2 + 2 * 0.6 * 0.8 + 2 minus the two overlaps of 0.5 * 0.6 * 0.8.
        {CBoolSolid::kUnion, 4.0 + 0.96 - 0.48, 0.0},
        // The first box less the part of the second inside it.
        {CBoolSolid::kSubtract, 2.0 - 0.24, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        const size_t before = EntitiesOf(Root()).size();
        CBoolSolid boolean;
        CComponentInstance* result =
            boolean.Perform(m_model.get(), u"Chain",
                            {PlaceSolid(boxes[0]), PlaceSolid(boxes[1]), PlaceSolid(boxes[2])},
                            c.operation, nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(ResultProblems(*result->GetDefinition()), "");
        EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), c.volume, kTolerance);
        geometry::CBoundingBox3d box;
        result->GetBounds(box);
        EXPECT_NEAR(box.GetMin().x, c.low, kTolerance);
        EXPECT_EQ(EntitiesOf(Root()).size(), before + 1);
    }
    // Three boxes of which the third misses the common part of the first two.
    CBoolSolid boolean;
    CComponentInstance* result = boolean.Perform(
        m_model.get(), u"Chain", {PlaceSolid(boxes[0]), PlaceSolid(boxes[1]), PlaceSolid(boxes[2])},
        CBoolSolid::kIntersect, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), 0.0, kTolerance);
}

TEST_F(BoolSolidTest, OuterShellOfSelectedGeometry)
{
    // Two overlapping boxes drawn as loose faces in the root, and a box placed as an instance
    // through the bottom of the first one: the shell keeps the outside of all three.
    AddPrism(Root(), Rectangle(0, 0, 2, 2), 0, 2);
    AddPrism(Root(), Rectangle(1, 0.5, 3, 2.5), 1.2, 3.1);
    CComponentInstance* inner = PlaceSolid({Rectangle(0.2, 0.2, 0.8, 0.8), -0.5, 0.5, {}});
    std::vector<CEntity*> selection;
    for (CEntity* entity : EntitiesOf(Root()))
    {
        if (entity->GetEntityType() == etFace || entity == inner)
        {
            selection.push_back(entity);
        }
    }
    CBoolSolid boolean;
    CComponentInstance* result =
        boolean.MakeOuterShellFromSelection(m_model.get(), u"Shell", selection, nullptr);
    ASSERT_NE(result, nullptr);
    // Everything selected moved into the new instance.
    EXPECT_EQ(EntitiesOf(Root()).size(), 1u);
    EXPECT_EQ(ResultProblems(*result->GetDefinition()), "");
    EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()),
                8.0 + 2.0 * 2.0 * 1.9 - 1.2 + 0.6 * 0.6 * 0.5, kTolerance);
    EXPECT_TRUE(boolean.GetTemporaryDefinitions().empty());
    CBoolSolid empty;
    EXPECT_EQ(empty.MakeOuterShellFromSelection(m_model.get(), u"None", {}, nullptr), nullptr);
}

TEST_F(BoolSolidTest, OnlyTheSecondOperandOfOperationFourMayBeLocked)
{
    const Solid a{Rectangle(0, 0, 2, 2), 0, 2, CTransformation(CVector3d(3, 0, 0))};
    const Solid b{Rectangle(1, 1, 3, 3), 1, 3, CTransformation(CVector3d(3, 0, 0))};
    const struct
    {
        int32_t operation;
        bool lockFirst;
        bool accepted;
    } cases[] = {
        {CBoolSolid::kInsideFirst, false, true},
        {CBoolSolid::kInsideFirst, true, false},
        {CBoolSolid::kIntersect, false, false},
    };
    for (const auto& c : cases)
    {
        CComponentInstance* first = PlaceSolid(a);
        CComponentInstance* second = PlaceSolid(b);
        (c.lockFirst ? first : second)->SetLocked(true);
        CBoolSolid boolean;
        CComponentInstance* result =
            boolean.Perform(m_model.get(), u"Kept", {first, second}, c.operation, nullptr);
        ASSERT_EQ(result != nullptr, c.accepted) << c.operation;
        if (result == nullptr)
        {
            continue;
        }
        // The common unit cube, kept in the first operand's frame and placed back by it.
        EXPECT_EQ(ResultProblems(*result->GetDefinition()), "");
        EXPECT_NEAR(TetrahedronVolume(*result->GetDefinition()), 1.0, kTolerance);
        geometry::CBoundingBox3d box;
        result->GetBounds(box);
        EXPECT_NEAR(box.GetMin().x, 4.0, kTolerance);
        EXPECT_NEAR(result->GetTransformation().GetOrigin().x, 3.0, kTolerance);
    }
}

TEST_F(BoolSolidTest, TextsOnAnOperandLetGoBeforeItIsUsedUp)
{
    CComponentInstance* a = PlaceSolid({Rectangle(0, 0, 2, 2), 0, 2, {}});
    CComponentInstance* b = PlaceSolid({Rectangle(1, 1, 3, 3), 1, 3, {}});
    CFace* face = nullptr;
    for (CEntity* entity : EntitiesOf(*a->GetDefinition()))
    {
        face = face == nullptr && entity->GetEntityType() == etFace ? static_cast<CFace*>(entity)
                                                                    : face;
    }
    ASSERT_NE(face, nullptr);
    const CPoint3d attached = face->GetFirstVertexPosition();
    // A text in the root pointing at the face through the instance.
    annotations::CPointReference reference(face, face->GetFirstVertexPosition());
    reference.PrependInstance(a);
    auto* text = new annotations::CText(u"note", annotations::kLeaderPushpin, reference,
                                        CVector3d(1, 1, 1), true);
    Root().AddEntity(text);
    ASSERT_TRUE(text->IsAttached());
    CBoolSolid boolean;
    ASSERT_NE(boolean.Perform(m_model.get(), u"Joined", {a, b}, CBoolSolid::kUnion, nullptr),
              nullptr);
    // The text stays where it pointed, attached to nothing that was used up.
    EXPECT_FALSE(text->IsAttached());
    EXPECT_EQ(text->GetAttachedPoint(), attached);
}
