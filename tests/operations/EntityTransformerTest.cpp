// The entity transformer: a component's transformation moves each vertex once, an arc that
// stays is refitted through its moved end, and texts and dimensions get their codes.

#include "annotations/CDimension.h"
#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "annotations/IAnnotationAttachment.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "components/CEntitySet.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/UndoRecording.h"
#include "operations/CEntityTransformer.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{

using namespace orlend::model;
using kerneltest::ComponentTopology;
using kerneltest::Topology;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// The shift along z makes a repeated move visible: the turn is about z and leaves heights alone,
// so each application raises a point by 2, and a vertex moved twice would end 4 higher.
CTransformation TurnAndShift()
{
    return CTransformation(CVector3d(3, -1, 2)) *
           CTransformation::Rotation(CPoint3d(0, 0, 0), CVector3d(0, 0, 1), 0.7);
}

void ExpectNear(const CPoint3d& actual, const CPoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST(EntityTransformer, AComponentMovesEachVertexOnce)
{
    ComponentTopology cube(kerneltest::BuildCube());
    std::map<CVertex*, CPoint3d> before;
    for (CEdge* edge : cube.Edges())
    {
        for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            // Every corner is met once for each edge that ends there, 24 visits for 12 edges, but
            // the map keeps one entry per vertex.
            before[vertex] = vertex->GetPosition();
        }
    }
    ASSERT_EQ(before.size(), 8u);
    const CTransformation transformation = TurnAndShift();
    cube.component->Transform(transformation);
    for (const auto& [vertex, position] : before)
    {
        // A vertex is shared by three edges and three faces, so moving it once per user would put
        // it far from this position.
        ExpectNear(vertex->GetPosition(), transformation * position);
    }
    // The planes of the faces have to move along with the vertices; a stale plane would leave the
    // moved corners off it.
    for (CFace* face : cube.Faces())
    {
        std::unique_ptr<CEnumVertexFace> vertices(face->NewVertexEnumerator());
        CVertex* vertex = nullptr;
        while (vertices->Next(vertex))
        {
            EXPECT_LT(face->GetPlane().DistanceTo(vertex->GetPosition()), 1e-9);
        }
    }
    EXPECT_EQ(cube.Check(), "");
}

// A quarter circle of four edges from (2, 0) to (0, 2) and a straight edge on from its end.
struct ArcAndLine
{
    ArcAndLine()
    {
        auto* curve =
            new CArcCurve(CPoint3d(0, 0, 0), CVector3d(2, 0, 0), CVector3d(0, 0, 1), 0, M_PI / 2);
        // Five vertices at 0, 22.5, 45, 67.5 and 90 degrees bound the four edges. Index 2, for
        // instance, gives 45 degrees and a point near (1.414, 1.414).
        for (int index = 0; index <= 4; ++index)
        {
            const double angle = M_PI / 2 * index / 4;
            arc.push_back(new CVertex(CPoint3d(2 * std::cos(angle), 2 * std::sin(angle), 0)));
        }
        for (int index = 0; index < 4; ++index)
        {
            topology.edges.push_back(new CEdge(arc[index], arc[index + 1], false));
            // All four edges share the one curve, which is what makes them a single arc and not
            // four separate segments.
            topology.edges.back()->SetCurve(curve);
        }
        // The curve's ends are set before the straight edge is added, while the last entry in the
        // list is still an edge of the arc.
        curve->SetFirstEdge(topology.edges.front());
        curve->SetLastEdge(topology.edges.back());
        far = new CVertex(CPoint3d(0, 5, 0));
        // The line starts at the arc's own last vertex, not at a copy of it, so moving the line
        // pulls the end of the arc along.
        line = new CEdge(arc.back(), far, false);
        topology.edges.push_back(line);
    }

    Topology topology;
    // The arc's vertices in order from (2, 0) to (0, 2); the far end of the line is not among
    // them.
    std::vector<CVertex*> arc;
    CVertex* far;
    CEdge* line;
};

TEST(EntityTransformer, AnArcThatStaysIsRefittedThroughItsMovedEnd)
{
    ArcAndLine shape;
    std::vector<CPoint3d> before;
    for (CVertex* vertex : shape.arc)
    {
        before.push_back(vertex->GetPosition());
    }
    const CTransformation transformation(CVector3d(0, 1, 0));
    // Only the line is chosen, so the arc is affected just through the vertex they share.
    CEntityTransformer transformer({shape.line});
    transformer.Apply(transformation);

    ExpectNear(shape.far->GetPosition(), CPoint3d(0, 6, 0));
    ExpectNear(shape.arc.back()->GetPosition(), CPoint3d(0, 3, 0));
    // The other end stays; the chain turns and scales about it, its edges kept.
    ExpectNear(shape.arc.front()->GetPosition(), before.front());
    // The fixed end is (2, 0). The chord to (0, 2) has length sqrt(4 + 4), and the one to the
    // moved end (0, 3) has sqrt(4 + 9), so distances from the fixed end grow by about 1.275.
    const double scale = std::sqrt(13.0) / std::sqrt(8.0);
    // The three inner vertices only, as both ends are checked above. Distances are compared and
    // not positions, because the chain also turns about the fixed end.
    for (size_t index = 1; index + 1 < shape.arc.size(); ++index)
    {
        EXPECT_NEAR((shape.arc[index]->GetPosition() - before.front()).Length(),
                    (before[index] - before.front()).Length() * scale, 1e-9);
    }
    EXPECT_EQ(shape.topology.edges.front()->GetCurve(), shape.topology.edges[3]->GetCurve());
}

TEST(EntityTransformer, AnArcMovedWithItsEdgesIsSimplyMoved)
{
    ArcAndLine shape;
    std::vector<CPoint3d> before;
    for (CVertex* vertex : shape.arc)
    {
        before.push_back(vertex->GetPosition());
    }
    const CTransformation transformation = TurnAndShift();
    // One edge of the arc is chosen, not all four. The expectations below show that this is enough
    // for every vertex of the arc to move with the transformation.
    CEntityTransformer transformer({shape.line, shape.topology.edges.front()});
    transformer.Apply(transformation);
    for (size_t index = 0; index < shape.arc.size(); ++index)
    {
        ExpectNear(shape.arc[index]->GetPosition(), transformation * before[index]);
    }
    ExpectNear(shape.far->GetPosition(), transformation * CPoint3d(0, 5, 0));
}

// The arguments of one annotation update, kept so that the test can count the calls and compare
// what each was given.
struct Update
{
    CTransformation transformation;
    int32_t mode;
    int32_t code;
};

// Joins a dependents collection only when it can follow its attachment, and brings the
// attached entity along.
template <typename Base>
class CFollowing : public Base
{
public:
    bool CollectDependents(CEntitySet& set) override
    {
        // An entity that cannot follow returns before the set is touched, so it is neither added
        // nor leads on to what it is attached to.
        if (!m_followable || !CEntity::CollectDependents(set))
        {
            return false;
        }
        if (m_attached != nullptr)
        {
            // The outcome for the attached entity is ignored: this one has already joined, whether
            // or not the other does.
            m_attached->CollectDependents(set);
        }
        return true;
    }
    // Annotations should be moved through the calls that carry a code, so this only counts, and
    // the test expects the count to stay at zero.
    void Transform(const CTransformation&) override { ++m_plainTransforms; }

    bool m_followable = true;
    CEntity* m_attached = nullptr;
    int m_plainTransforms = 0;
    std::vector<Update> m_updates;
};

class CRecordingDimension : public CFollowing<orlend::annotations::CDimension>
{
public:
    void TransformDimension(const CTransformation& transformation, int32_t mode,
                            int32_t code) override
    {
        // Records the call and changes nothing, so the dimension needs no real geometry.
        m_updates.push_back({transformation, mode, code});
    }
};

// A text as the annotation interface offers it.
class CRecordingText : public CFollowing<CDrawingElement>,
                       public orlend::annotations::IAnnotationAttachment
{
public:
    explicit CRecordingText(int32_t leader) : m_leader(leader) {}
    int32_t GetEntityType() const override { return etText; }
    void TransformAttachment(const CTransformation& transformation, int32_t mode,
                             int32_t code) override
    {
        m_updates.push_back({transformation, mode, code});
    }
    // The transformer's treatment depends on this value: in the test the text with 1 receives the
    // transformation and the one with 0 the identity.
    int32_t GetLeaderType() const override { return m_leader; }
    bool IsAttached() const override { return m_attached != nullptr; }
    bool RefersTo(const CEntity*) const override { return false; }
    void CollectReferences(CEntitySet&, bool) const override {}
    void RebindReferences(CEntity*, CEntity*) override {}
    void OnInstanceExploded(CComponentInstance*, const orlend::mfc::CMapPtrToPtr*) override {}
    void DetachOutside(const CEntitySet&) override {}

    int32_t m_leader;
};

TEST(EntityTransformer, TextsAndDimensionsAreCodedByHowTheyAreInvolved)
{
    CRecordingDimension chosen;
    CRecordingDimension stuck;
    stuck.m_followable = false;
    CRecordingText dependent(1);
    CRecordingText screenText(0);
    // The chosen dimension leads to one text and that text to the next, so the last is reached
    // only over two steps.
    chosen.m_attached = &dependent;
    dependent.m_attached = &screenText;

    const CTransformation transformation = TurnAndShift();
    CEntityTransformer transformer({&chosen, &stuck});
    // Prepare sorts out the annotations without moving anything, so the codes can be checked
    // before Apply.
    transformer.Prepare();
    // Code 3 is for a chosen annotation that joins the collection, 2 for a chosen one that
    // refuses, and 1 for those reached only through another entity.
    const std::map<CEntity*, int32_t> expected{
        {&chosen, 3}, {&stuck, 2}, {&dependent, 1}, {&screenText, 1}};
    EXPECT_EQ(transformer.GetAnnotations(), expected);
    // Being chosen does not put an entity into the expanded set; it must also agree to join, and
    // yet this one still gets its update below.
    EXPECT_FALSE(transformer.GetExpanded().Contains(&stuck));

    transformer.Apply(transformation);
    const auto check = [&](CEntity* entity, const std::vector<Update>& updates, int plain)
    {
        EXPECT_EQ(plain, 0);
        // Exactly one update each, even though Prepare was already called before Apply. The check
        // also guards the access to the first entry.
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates.front().mode, 0);
        EXPECT_EQ(updates.front().code, expected.at(entity));
    };
    check(&chosen, chosen.m_updates, chosen.m_plainTransforms);
    check(&stuck, stuck.m_updates, stuck.m_plainTransforms);
    check(&dependent, dependent.m_updates, dependent.m_plainTransforms);
    check(&screenText, screenText.m_updates, screenText.m_plainTransforms);
    EXPECT_EQ(chosen.m_updates.front().transformation, transformation);
    EXPECT_EQ(dependent.m_updates.front().transformation, transformation);
    // A text without a leader keeps its place.
    EXPECT_TRUE(screenText.m_updates.front().transformation.IsIdentity());
}

// A leader text attached to an edge of a component, and not chosen, is reached through the
// edge and follows with code 1.
TEST(EntityTransformer, ALeaderTextOnMovedGeometryFollowsAsADependent)
{
    componenttest::KernelServicesScope kernel;
    UndoRecordingSuspender suspender;
    CComponent& root = *kernel.m_model->GetRootComponent();
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFaceIn(root, topology, kerneltest::Square(0, 2));
    topology.faces.clear();
    topology.edges.clear();
    CEdge* edge = face->GetOuterLoop()->GetFirstEdgeUse()->GetEdge();
    auto* text = new orlend::annotations::CText(
        u"Edge", 1, orlend::annotations::CPointReference(edge), CVector3d(1, 1, 0), true);
    root.AddEntity(text);

    // Only the face is chosen; the text has to be found by way of the face's edge.
    CEntityTransformer transformer({face});
    transformer.Prepare();
    // Checked first because the lookup in the next line throws when the text is missing from the
    // map.
    ASSERT_EQ(transformer.GetAnnotations().count(text), 1u);
    EXPECT_EQ(transformer.GetAnnotations().at(text), CEntityTransformer::kReachedAsDependent);
    EXPECT_TRUE(transformer.GetExpanded().Contains(edge));
}

// An instance glued to a face follows it, also when the two are related both ways.
TEST(EntityTransformer, AnInstanceGluedToAMovedFaceFollows)
{
    componenttest::KernelServicesScope kernel;
    UndoRecordingSuspender suspender;
    CComponent& root = *kernel.m_model->GetRootComponent();
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFaceIn(root, topology, kerneltest::Square(0, 2));
    topology.faces.clear();
    topology.edges.clear();
    CComponentDefinition* chair = CComponentDefinition::Create(u"Chair", kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(chair, false);
    CComponentInstance* placed = chair->NewInstance();
    root.AddEntity(placed);
    auto* glue = new CRelationship(face, placed);
    auto* back = new CRelationship(placed, face);
    root.GetRelationshipMap()->AddRelationship(glue);
    // The two relationships form a circle from face to instance and back, so the expansion must
    // stop at entities it has already taken in.
    root.GetRelationshipMap()->AddRelationship(back);

    CEntityTransformer transformer({face});
    // Apply is called without a separate Prepare, unlike in the annotation test.
    transformer.Apply(CTransformation(CVector3d(0, 0, 5)));
    EXPECT_TRUE(transformer.GetExpanded().Contains(placed));
    EXPECT_TRUE(transformer.GetExpanded().Contains(glue));
    // Moved exactly once: following both relationships separately would have shifted the instance
    // by 10 and not by 5.
    EXPECT_EQ(placed->GetTransformation(), CTransformation(CVector3d(0, 0, 5)));
}

} // namespace
