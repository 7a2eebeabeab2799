// The entity copier and unique definitions on a model with real managers: what a copy
// shares and what it duplicates, relationships, repeated loads, the annotations' referenced
// entities, and a note attached through an instance that follows the instance's new
// definition.

#include "annotations/CFontManager.h"
#include "annotations/CPointReference.h"
#include "annotations/CText.h"
#include "annotations/IAnnotationAttachment.h"
#include "appearance/CMaterial.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "kernel/CArchive.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/UndoRecording.h"
#include "operations/CComponentController.h"
#include "operations/CCopier.h"
#include "operations/CFilteredIterator.h"
#include "operations/IEntityMatch.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;

// A note attached to a target, through an instance when it has one; stored with its target
// as an object reference (none when it is to be stored detached).
class CTestNote : public CDrawingElement, public annotations::IAnnotationAttachment
{
    ORLEND_DECLARE_SERIAL(CTestNote)

public:
    // Gives an empty note that loading can fill in. Only the target is stored, so a note read from
    // an archive keeps a null m_instance even when its source had one.
    CTestNote() = default;
    CTestNote(CEntity* instance, CEntity* target) : m_instance(instance), m_target(target) {}
    int32_t GetEntityType() const override { return etText; }
    // The clone keeps the same instance and target pointers. A pending detachment is not carried
    // over, since m_detached starts out false.
    CEntity* Clone() const override { return new CTestNote(m_instance, m_target); }
    void Serialize(mfc::CArchive& archive) override
    {
        CDrawingElement::Serialize(archive);
        if (archive.IsStoring())
        {
            // A detached note writes null in place of its target, so the archive layout is the
            // same either way and reading needs no extra case.
            archive.WriteObject(m_detached ? nullptr : m_target);
            // The detachment holds for one store only. Without this reset, a later store of the
            // same note would lose its target too, and CollectReferences would go on reporting
            // nothing.
            m_detached = false;
        }
        else
        {
            m_target = ArchiveReadEntity(archive);
        }
    }

    bool IsAttached() const override { return m_target != nullptr; }
    bool RefersTo(const CEntity* entity) const override
    {
        // The null test matters because a note without an instance has a null m_instance, which
        // would otherwise match a null argument.
        return entity != nullptr && (entity == m_instance || entity == m_target);
    }
    void CollectReferences(CEntitySet& set, bool outermost) const override
    {
        // A note about to be stored detached writes no target, so it must not announce one either.
        if (m_detached)
        {
            return;
        }
        // The instance counts only when the outermost references are wanted; the target has its
        // own rule below.
        if (m_instance != nullptr && outermost)
        {
            set.Insert(m_instance);
        }
        // For a note on an edge through an instance, outermost gives both the instance and the
        // edge, and otherwise the edge alone. For a note directly on an edge, outermost gives the
        // edge, and otherwise nothing is added.
        if (m_target != nullptr && (outermost || m_instance != nullptr))
        {
            set.Insert(m_target);
        }
    }
    void RebindReferences(CEntity* entity, CEntity* replacement) override
    {
        // Target and instance are tested independently, so replacing one leaves the other as it
        // was. This is what lets a note keep its instance while its target moves to a copied edge.
        if (m_target == entity)
        {
            m_target = replacement;
        }
        if (m_instance == entity)
        {
            m_instance = replacement;
        }
    }
    void OnInstanceExploded(CComponentInstance*, const mfc::CMapPtrToPtr*) override {}
    void DetachOutside(const CEntitySet& set) override
    {
        // What decides is the instance when there is one, and the target only without it. A note
        // through an instance that is in the set therefore stays attached even if the edge inside
        // the definition is not in the set.
        CEntity* outermost = m_instance != nullptr ? m_instance : m_target;
        // The flag is computed anew on each call, so an earlier detachment does not linger. A note
        // with neither instance nor target is never marked.
        m_detached = outermost != nullptr && !set.Contains(outermost);
    }

    CEntity* m_instance = nullptr;
    CEntity* m_target = nullptr;
    // Set by DetachOutside, read by CollectReferences and Serialize, and cleared once the note has
    // been stored.
    bool m_detached = false;
};

ORLEND_IMPLEMENT_SERIAL(CTestNote, CDrawingElement, 0)

namespace
{

class CopierTest : public ::testing::Test
{
protected:
    CComponent& Root() { return *m_kernel.m_model->GetRootComponent(); }
    CTarvioModel* Model() { return m_kernel.m_model.get(); }
    // Creates a definition and registers it in the root's definition list, so it counts in the
    // list totals that the tests check.
    CComponentDefinition* Definition(const char16_t* name)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, kDefinitionComponent);
        Root().GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    // The receiving component may be the root or another definition, which is how one definition
    // is nested in another.
    CComponentInstance* Place(CComponentDefinition* definition, CComponent& into)
    {
        CComponentInstance* instance = definition->NewInstance();
        into.AddEntity(instance);
        return instance;
    }
    // A square face in the component, its edges held there too.
    CFace* Square(CComponent& into, double from, double to)
    {
        kerneltest::Topology topology;
        CFace* face = kerneltest::BuildPolygonFaceIn(into, topology, kerneltest::Square(from, to));
        // The component holds the face and its edges from here on, so the local topology gives up
        // its pointers to them before it goes out of scope.
        topology.faces.clear();
        topology.edges.clear();
        return face;
    }

    // Declared before the suspender, so the kernel services are set up first and are still there
    // when the suspender is destroyed.
    componenttest::KernelServicesScope m_kernel;
    UndoRecordingSuspender m_suspender;
};

// Everything a face reaches through its loops.
void CollectTopology(CFace* face, CEntitySet& set)
{
    face->CollectDependents(set);
}

TEST_F(CopierTest, ACopiedFaceDuplicatesItsTopologyAndSharesItsMaterialAndLayer)
{
    auto* materials = dynamic_cast<CMaterialManager*>(Root().GetMaterialManager());
    auto* layers = dynamic_cast<CLayerManager*>(Root().GetLayerManager());
    // The casts give null for a manager of another class. Stopping here keeps the calls below from
    // going through a null pointer.
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(layers, nullptr);
    CMaterial* red = materials->FindOrCreateColorMaterial(utils::CColor(255, 0, 0, 255));
    CLayer* walls = layers->AddLayer(u"Walls");
    CFace* face = Square(Root(), 0, 1);
    face->SetMaterial(red);
    face->SetLayer(walls);
    CEntitySet source;
    // Collected before copying, so that the set holds source entities only and can be compared
    // with what the copy reaches.
    CollectTopology(face, source);

    CCopier copier(Model());
    std::vector<CEntity*> entities{face};
    // Copy replaces the entries of the vector with the copies, so the source must be kept in a
    // variable of its own, here face, to look it up afterwards.
    ASSERT_EQ(copier.Copy(entities), 1);
    auto* copy = dynamic_cast<CFace*>(entities.front());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copier.GetCopy(face), copy);
    EXPECT_EQ(copy->GetMaterial(), red);
    EXPECT_EQ(copy->GetLayer(), walls);
    // A shared entity is registered as its own copy, so a lookup gives the entity itself and not
    // null.
    EXPECT_EQ(copier.GetCopy(red), red);

    // Every vertex, edge and face of the source has a copy of its own class, and the copy
    // reaches nothing of the source.
    int vertices = 0;
    int edges = 0;
    for (CEntity* entity : source)
    {
        CEntity* copied = copier.GetCopy(entity);
        ASSERT_NE(copied, nullptr) << entity->GetClassName().ToUtf8();
        EXPECT_NE(copied, entity);
        EXPECT_EQ(copied->GetEntityType(), entity->GetEntityType());
        vertices += entity->GetEntityType() == etVertex ? 1 : 0;
        edges += entity->GetEntityType() == etEdge ? 1 : 0;
    }
    // Neighbouring edges of the square share a corner, yet the set holds each entity once: four
    // vertices and not eight.
    EXPECT_EQ(vertices, 4);
    EXPECT_EQ(edges, 4);
    CEntitySet reached;
    CollectTopology(copy, reached);
    // An equal count together with the loop below, which finds no common entity, shows that the
    // copy is complete and fully separate.
    EXPECT_EQ(reached.GetCount(), source.GetCount());
    for (CEntity* entity : reached)
    {
        EXPECT_FALSE(source.Contains(entity));
    }
    // The source square runs from 0 to 1, so the copied face must have an area of 1 times 1.
    EXPECT_NEAR(copy->GetArea(), 1.0, 1e-9);
    // Copy leaves placing the result to its caller; here the copied face goes into the root.
    Root().AddEntities({copy});
}

TEST_F(CopierTest, RelationshipsTravelOnlyWithBothEnds)
{
    CComponentDefinition* door = Definition(u"Door");
    CFace* wall = Square(Root(), 0, 4);
    CComponentInstance* placed = Place(door, Root());
    CComponentInstance* other = Place(door, Root());
    // The wall drives two instances of the same definition, so the copier has to tell apart a
    // relationship with both ends in the list and one with a single end there.
    Root().GetRelationshipMap()->AddRelationship(new CRelationship(wall, placed));
    Root().GetRelationshipMap()->AddRelationship(new CRelationship(wall, other));

    CCopier copier(Model());
    std::vector<CEntity*> alone{placed};
    // The wall is not in the list, so its relationship to the instance stays behind and the result
    // has one entry.
    ASSERT_EQ(copier.Copy(alone), 1);
    EXPECT_NE(dynamic_cast<CComponentInstance*>(alone.front()), nullptr);
    Root().AddEntities(alone);

    std::vector<CEntity*> both{wall, placed};
    // The result is the two copies and one relationship, three in all. The relationship to the
    // other instance is left out because that instance is not in the list.
    ASSERT_EQ(copier.Copy(both), 3);
    // The relationship comes after the copies of the listed entities, so it is the last entry.
    auto* relationship = dynamic_cast<CRelationship*>(both.back());
    ASSERT_NE(relationship, nullptr);
    // Both ends must be the copies; a relationship still pointing at the wall would tie the copy
    // to its source.
    EXPECT_EQ(relationship->GetDriving(), copier.GetCopy(wall));
    EXPECT_EQ(relationship->GetDriven(), copier.GetCopy(placed));
    EXPECT_NE(relationship->GetDriving(), wall);
    Root().AddEntities(both);
}

TEST_F(CopierTest, TwoLoadsOfOneStoreAreIndependentCopies)
{
    CFace* face = Square(Root(), 0, 1);
    CCopier copier(Model());
    std::vector<CEntity*> entities{face};
    // Storing once and loading twice splits Copy into its two steps, and nothing is stored again
    // between the loads.
    ASSERT_EQ(copier.Store(entities), 1);
    std::vector<CEntity*> first;
    std::vector<CEntity*> second;
    ASSERT_EQ(copier.Load(first), 1);
    // This lookup has to come before the second load, because GetCopy answers for the latest load
    // only.
    CEntity* firstEdge = copier.GetCopy(face->GetOuterLoop()->GetFirstEdgeUse()->GetEdge());
    ASSERT_EQ(copier.Load(second), 1);
    CEntity* secondEdge = copier.GetCopy(face->GetOuterLoop()->GetFirstEdgeUse()->GetEdge());
    EXPECT_NE(first.front(), second.front());
    // After the second load the face maps to the second copy, and the first can be reached only
    // through the list it was loaded into.
    EXPECT_EQ(copier.GetCopy(face), second.front());
    ASSERT_NE(firstEdge, nullptr);
    EXPECT_NE(firstEdge, secondEdge);
    CEntitySet a;
    CEntitySet b;
    CollectTopology(static_cast<CFace*>(first.front()), a);
    CollectTopology(static_cast<CFace*>(second.front()), b);
    // Checking one direction is enough: if no entity of the first copy is in the second, the two
    // sets have nothing in common.
    for (CEntity* entity : a)
    {
        EXPECT_FALSE(b.Contains(entity));
    }
    Root().AddEntities(first);
    Root().AddEntities(second);
}

// What a note refers to outside the stored list is shared with the copy, for that store
// only: a later store of something else registers nothing of it.
TEST_F(CopierTest, ReferencedEntitiesAreSharedForTheirStoreOnly)
{
    CComponentDefinition* door = Definition(u"Door");
    CComponentInstance* placed = Place(door, Root());
    // The face lies inside the definition, so its edge is in neither the root nor the list that is
    // copied below.
    CFace* inner = Square(*door, 0, 1);
    CEdge* edge = inner->GetOuterLoop()->GetFirstEdgeUse()->GetEdge();
    auto* note = new CTestNote(placed, edge);
    Root().AddEntity(note);

    CCopier copier(Model());
    std::vector<CEntity*> notes{note, placed};
    ASSERT_EQ(copier.Copy(notes), 2);
    auto* copiedNote = dynamic_cast<CTestNote*>(notes.front());
    ASSERT_NE(copiedNote, nullptr);
    // The edge was not copied, so the stored reference leads back to the same edge.
    EXPECT_EQ(copiedNote->m_target, edge);
    EXPECT_EQ(copier.GetCopy(edge), edge);
    Root().AddEntities(notes);

    std::vector<CEntity*> faces{Square(Root(), 5, 6)};
    ASSERT_EQ(copier.Copy(faces), 1);
    // The second copy starts a new registration. An edge left over from the first one would still
    // be found here as its own copy.
    EXPECT_EQ(copier.GetCopy(edge), nullptr);
    Root().AddEntities(faces);
}

TEST(EntityMatch, FilteredIterationPassesWhatTheTestAccepts)
{
    CDrawingElement a;
    CDrawingElement b;
    CDrawingElement c;
    CEntitySet all;
    all.InsertVector({&a, &b, &c});
    CEntitySet excluded;
    const auto walk = [&](IEntityMatch* match)
    {
        // The filtered iterator works on a plain pointer while this one keeps ownership, so the
        // inner iterator is declared first and outlives it.
        std::unique_ptr<IEntityIterator> inner(all.CreateIterator());
        CFilteredIterator filtered(inner.get(), match);
        int count = 0;
        // Two passes check that Reset really rewinds. If the second pass gave nothing, three
        // accepted entities would count as 3 / 2 = 1 and the expectation would fail.
        for (int pass = 0; pass < 2; ++pass)
        {
            filtered.Reset();
            CEntity* entity = nullptr;
            while (filtered.Next(entity))
            {
                EXPECT_FALSE(excluded.Contains(entity));
                ++count;
            }
        }
        return count / 2;
    };
    CNotInSetMatch notExcluded(&excluded);
    // A null test accepts everything, so all three entities pass.
    EXPECT_EQ(walk(nullptr), 3);
    EXPECT_EQ(walk(&notExcluded), 3);
    excluded.Insert(&b);
    // The match refers to the set and does not keep its own contents, so excluding one entity
    // after the match was made lowers the count from 3 to 2.
    EXPECT_EQ(walk(&notExcluded), 2);
    excluded.InsertVector({&a, &c});
    EXPECT_EQ(walk(&notExcluded), 0);
}

// The back-reference map and the filtered iterators take one and the same test type: a
// set-exclusion test walks the map's referenced entities.
TEST(EntityMatch, TheBackReferenceMapTakesTheSameTests)
{
    CDrawingElement a;
    CDrawingElement b;
    CDrawingElement referrer;
    CBackReferenceMap map;
    map.AddReference(&a, &referrer);
    map.AddReference(&b, &referrer);
    CEntitySet excluded;
    excluded.Insert(&a);
    CNotInSetMatch notExcluded(&excluded);
    std::unique_ptr<CBackReferenceMatchIterator> keys(map.NewMatchIterator(&notExcluded));
    CEntity* entity = nullptr;
    // Of the two referenced entities the first is excluded, so exactly one remains. The result
    // does not depend on the order in which the map walks its keys.
    ASSERT_TRUE(keys->Next(entity));
    EXPECT_EQ(entity, &b);
    EXPECT_FALSE(keys->Next(entity));
    map.RemoveEntity(&a);
    map.RemoveEntity(&b);
}

TEST_F(CopierTest, AUniqueDefinitionSharesResourcesAndTakesTheInstancesNotesAlong)
{
    auto* materials = dynamic_cast<CMaterialManager*>(Root().GetMaterialManager());
    auto* layers = dynamic_cast<CLayerManager*>(Root().GetLayerManager());
    CMaterial* red = materials->FindOrCreateColorMaterial(utils::CColor(255, 0, 0, 255));
    CLayer* walls = layers->AddLayer(u"Walls");
    CComponentDefinition* door = Definition(u"Door");
    CComponentDefinition* handle = Definition(u"Handle");
    CFace* panel = Square(*door, 0, 1);
    panel->SetMaterial(red);
    panel->SetLayer(walls);
    CEdge* edge = panel->GetOuterLoop()->GetFirstEdgeUse()->GetEdge();
    // The nested instance shows whether the copy of the outer definition shares the inner
    // definition or duplicates it.
    Place(handle, *door);
    CComponentInstance* first = Place(door, Root());
    CComponentInstance* second = Place(door, Root());
    auto* through = new CTestNote(first, edge);
    auto* elsewhere = new CTestNote(second, edge);
    Root().AddEntity(through);
    Root().AddEntity(elsewhere);
    // Taken after the material and the layer exist, so any increase later on could only come from
    // making the definition unique.
    const int32_t materialCount = materials->GetCount();
    const int32_t layerCount = layers->GetCount();

    CComponentController controller(Model(), first);
    ASSERT_TRUE(controller.MakeUnique(false));
    CComponentDefinition* own = first->GetDefinition();
    ASSERT_NE(own, door);
    EXPECT_EQ(own->GetName(), u"Door#1");
    // The list now holds Door, Handle and the new Door#1.
    EXPECT_EQ(Root().GetDefinitionList()->GetCount(), 3);
    EXPECT_EQ(door->GetInstanceCount(), 1);
    // The new definition has its own instance of the handle, so the count goes from 1 to 2 while
    // the handle's definition stays shared.
    EXPECT_EQ(handle->GetInstanceCount(), 2);
    EXPECT_EQ(materials->GetCount(), materialCount);
    EXPECT_EQ(layers->GetCount(), layerCount);
    auto* copiedPanel = dynamic_cast<CFace*>(controller.GetCopy(panel));
    ASSERT_NE(copiedPanel, nullptr);
    EXPECT_TRUE(own->Contains(copiedPanel));
    EXPECT_EQ(copiedPanel->GetMaterial(), red);
    EXPECT_EQ(copiedPanel->GetLayer(), walls);
    EXPECT_EQ(controller.GetCopy(handle), handle);

    // The note through the instance follows it to the copied edge; the other stays.
    EXPECT_EQ(through->m_target, controller.GetCopy(edge));
    EXPECT_NE(through->m_target, edge);
    EXPECT_EQ(through->m_instance, first);
    EXPECT_EQ(elsewhere->m_target, edge);

    // The instance is now the only one of its definition.
    EXPECT_FALSE(MakeInstanceUnique(Model(), first));
    EXPECT_EQ(first->GetDefinition(), own);
}

// Real texts: one attached through the instance to an edge inside the definition follows
// the copy; a text inside the definition keeps the model's font.
TEST_F(CopierTest, ALeaderTextThroughTheInstanceFollowsTheCopiedEdge)
{
    CComponentDefinition* door = Definition(u"Door");
    CFace* panel = Square(*door, 0, 1);
    CEdge* edge = panel->GetOuterLoop()->GetFirstEdgeUse()->GetEdge();
    CComponentInstance* first = Place(door, Root());
    // The second instance gives MakeUnique something to separate from; an instance that is alone
    // on its definition would be refused.
    Place(door, Root());
    annotations::CTvFont* font =
        Model()->GetFontManager()->FindOrCreateFont(u"Arial", false, false, 12, 0, false, 0.0);
    auto* label = new annotations::CText(u"Label", 0.1, 0.2);
    label->SetFont(font);
    door->AddEntity(label);
    annotations::CPointReference reference(edge);
    // The reference starts at the edge and then gets the instance in front, so the text in the
    // root points into the definition through this one instance.
    reference.PrependInstance(first);
    auto* leader = new annotations::CText(u"Hinge", 1, reference, CVector3d(1, 1, 0), true);
    Root().AddEntity(leader);
    const int32_t fonts = Model()->GetFontManager()->GetCount();

    CComponentController controller(Model(), first);
    ASSERT_TRUE(controller.MakeUnique(false));
    CEntity* copiedEdge = controller.GetCopy(edge);
    ASSERT_NE(copiedEdge, nullptr);
    CEntitySet referenced;
    // Asking for the outermost references yields the instance as well as the edge, so one set
    // shows that the edge was replaced and the instance kept.
    leader->CollectReferences(referenced, true);
    EXPECT_TRUE(referenced.Contains(copiedEdge));
    EXPECT_FALSE(referenced.Contains(edge));
    EXPECT_TRUE(referenced.Contains(first));

    auto* copiedLabel = dynamic_cast<annotations::CText*>(controller.GetCopy(label));
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->GetOwnFont(), font);
    // The copied label uses the same font object, and the unchanged count shows that no second
    // font was registered along the way.
    EXPECT_EQ(Model()->GetFontManager()->GetCount(), fonts);
}

} // namespace
