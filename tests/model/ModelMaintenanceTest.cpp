// Model maintenance: purge as one operation, unused items, new definitions, a model made
// from a definition, layer references put right (each definition once) and the active
// component's helpers.

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeNamed.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelOpsSupport.h"

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

class ModelMaintenanceTest : public ModelOpsFixture
{
protected:
    CComponent& Root() { return *Model().GetRootComponent(); }
    CDefinitionList& List() { return *Root().GetDefinitionList(); }
    CLayerManager& Layers() { return *dynamic_cast<CLayerManager*>(Root().GetLayerManager()); }
};

TEST_F(ModelMaintenanceTest, PurgeWithEverythingUsedIsStillOneOperation)
{
    CComponentDefinition* used = Model().CreateDefinition(orlend_ustring(u"Chair"));
    Root().Add(used->NewInstance());
    EXPECT_FALSE(Model().HasUnusedItems());
    CUndoManager& undo = *Model().GetUndoManager();
    const size_t before = undo.GetUndoCount();
    Model().Purge(true);
    EXPECT_EQ(undo.GetUndoCount(), before + 1);
    EXPECT_EQ(List().GetCount(), 1);
    // Without record undo no operation is opened.
    Model().Purge(false);
    EXPECT_EQ(undo.GetUndoCount(), before + 1);
}

TEST_F(ModelMaintenanceTest, PurgeErasesAnUnusedDefinitionAndUndoBringsItBack)
{
    Model().CreateDefinition(orlend_ustring(u"Unused"));
    EXPECT_TRUE(Model().HasUnusedItems());
    Model().Purge(true);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_FALSE(Model().HasUnusedItems());
    Model().GetUndoManager()->Undo();
    EXPECT_EQ(List().GetCount(), 1);
}

TEST_F(ModelMaintenanceTest, CreateDefinitionNumbersATakenName)
{
    CComponentDefinition* first = Model().CreateDefinition(orlend_ustring(u"Door"));
    CComponentDefinition* second = Model().CreateDefinition(orlend_ustring(u"Door"), 1);
    EXPECT_EQ(first->GetName(), orlend_ustring(u"Door"));
    EXPECT_EQ(second->GetName(), orlend_ustring(u"Door#1"));
    EXPECT_EQ(second->GetKind(), 1);
    EXPECT_EQ(List().GetCount(), 2);
}

TEST_F(ModelMaintenanceTest, AModelFromADefinitionHoldsItsOwnBehaviour)
{
    CComponentDefinition* window = Model().CreateDefinition(orlend_ustring(u"Window"));
    window->SetDescription(orlend_ustring(u"double glazed"));
    window->GetBehavior()->SetCutsOpening(true);
    window->Add(new CConstructionPoint(orlend::geometry::CPoint3d(4, 5, 6)));
    auto* tag = new CAttributeNamed(orlend_ustring(u"Maker"));
    tag->SetValue(orlend_ustring(u"who"), CTypedValue(u"us"));
    window->AddAttribute(tag);

    auto derived = std::make_unique<CTarvioModel>(window);
    ASSERT_NE(derived->GetComponentBehavior(), nullptr);
    EXPECT_NE(derived->GetComponentBehavior(), window->GetBehavior());
    EXPECT_TRUE(derived->GetComponentBehavior()->CutsOpening());
    EXPECT_EQ(derived->GetGuid(), window->GetGuid());
    EXPECT_EQ(derived->GetDescription(), orlend_ustring(u"double glazed"));
    EXPECT_EQ(derived->FindModelProperties()->GetValue(orlend_ustring(u"Name")).AsString(),
              orlend_ustring(u"Window"));
    ASSERT_EQ(derived->GetRootComponent()->GetCount(), 1);
    auto* copy = dynamic_cast<CConstructionPoint*>(derived->GetRootComponent()->GetAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPosition(), orlend::geometry::CPoint3d(4, 5, 6));
    EXPECT_NE(copy, window->GetAt(0));
    EXPECT_NE(derived->GetRootComponent()->FindAttribute(47, orlend_ustring(u"Maker")), nullptr);
    EXPECT_NE(derived->GetUndoManager(), nullptr);
    EXPECT_NE(derived->GetContributorManager(), nullptr);
    // Destroyed before and with its source: each behaviour is erased once (ASan builds
    // catch a second erase).
    derived->GetUndoManager()->Reset();
    derived.reset();
    SetCurrentModel(m_model.get());
    EXPECT_TRUE(window->GetBehavior()->CutsOpening());
}

TEST_F(ModelMaintenanceTest, LayerReferencesArePutRightOncePerDefinitionEvenInACycle)
{
    // Layers of no list here, with and without a namesake in the model's list.
    auto* walls = new CLayer;
    walls->SetName(orlend_ustring(u"Walls"));
    auto* roof = new CLayer;
    roof->SetName(orlend_ustring(u"Roof"));
    CLayer* ownWalls = Layers().AddLayer(orlend_ustring(u"Walls"));

    CComponentDefinition* a = Model().CreateDefinition(orlend_ustring(u"A"));
    CComponentDefinition* b = Model().CreateDefinition(orlend_ustring(u"B"));
    auto* inA = new CConstructionPoint;
    a->Add(inA);
    auto* inB = new CConstructionPoint;
    b->Add(inB);
    a->Add(b->NewInstance());
    // The cycle is closed behind the component's back (adding would measure the boxes).
    CComponentInstance* back = a->NewInstance();
    b->GetEntitySet().Insert(back);
    Root().Add(a->NewInstance());
    inA->SetLayer(walls);
    inB->SetLayer(roof);
    a->SetLayer(ownWalls);

    Model().FixLayerReferences(nullptr, nullptr);
    EXPECT_EQ(inA->GetLayer(), ownWalls);
    EXPECT_EQ(inB->GetLayer(), roof);
    EXPECT_TRUE(Layers().Contains(roof));
    // A definition keeps no layer of its own.
    EXPECT_TRUE(a->IsOnDefaultLayer());

    b->GetEntitySet().Remove(back);
    a->RemoveInstance(back);
    delete back;
    UndoRecordingSuspender suspender;
    walls->Erase();
}

TEST_F(ModelMaintenanceTest, TheActiveComponentTakesAndGivesEntities)
{
    auto* point = new CConstructionPoint;
    Model().AddEntitiesToActiveComponent({point});
    EXPECT_TRUE(Root().Contains(point));
    EXPECT_TRUE(Model().RemoveFromActiveComponent(point));
    EXPECT_FALSE(Root().Contains(point));
    EXPECT_FALSE(Model().RemoveFromActiveComponent(point));
    delete point;
    Model().EnsureTextFont();
}

} // namespace
} // namespace modeltest
