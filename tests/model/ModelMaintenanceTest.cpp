// Model maintenance: purge as one operation, unused items, new definitions, a model made
// from a definition and the copies it adopts, text fonts, layer references put right (each
// definition once) and the active component's helpers.

#include "model/ModelMaintenance.h"

#include "annotations/CDimensionLinear.h"
#include "annotations/CFontManager.h"
#include "annotations/CText.h"
#include "annotations/CTvFont.h"
#include "appearance/CMaterial.h"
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
#include "model/CMaterialManager.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelOpsSupport.h"

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::annotations::CDimensionLinear;
using orlend::annotations::CFontManager;
using orlend::annotations::CText;
using orlend::annotations::CTvFont;
using orlend::utils::CColor;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// Runs the model's maintenance calls on small models and checks the objects, their owners and the
// undo history afterwards. Most tests work on the fixture's model, through its root component and
// that component's definition list and layer manager. The tests of a model made from a definition
// build a second model, and one of them a separate source as well, so they also look after which
// model is current and which is destroyed first. Entities and resources are raw pointers owned by
// models, components or the undo history, so a test deletes or erases just what it has left
// outside of them.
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
    // One placed instance is what makes the definition count as used.
    Root().Add(used->NewInstance());
    EXPECT_FALSE(Model().HasUnusedItems());
    CUndoManager& undo = *Model().GetUndoManager();
    const size_t before = undo.GetUndoCount();
    Model().Purge(true);
    // The operation is counted although the purge found nothing to erase.
    EXPECT_EQ(undo.GetUndoCount(), before + 1);
    EXPECT_EQ(List().GetCount(), 1);
    // Without record undo no operation is opened.
    Model().Purge(false);
    EXPECT_EQ(undo.GetUndoCount(), before + 1);
}

TEST_F(ModelMaintenanceTest, PurgeErasesAnUnusedDefinitionAndUndoBringsItBack)
{
    CComponentDefinition* unused = Model().CreateDefinition(orlend_ustring(u"Unused"));
    // These pointers are compared after the purge. They stay valid because the undo history keeps
    // the erased definition until it is dropped.
    CLayer* ownLayer = dynamic_cast<CLayerManager*>(unused->GetLayerManager())->GetLayerAt(0);
    CMaterial* ownMaterial = ownLayer->GetMaterial();
    EXPECT_TRUE(Model().HasUnusedItems());
    Model().Purge(true);
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_FALSE(Model().HasUnusedItems());
    Model().GetUndoManager()->Undo();
    EXPECT_EQ(List().GetCount(), 1);
    // The definition's own default layer comes back with its material, which it erases with
    // itself once the undo history is dropped.
    EXPECT_EQ(ownLayer->GetMaterial(), ownMaterial);
    // A second round trip, because undoing after a redo must tie the layer to its material again
    // just as the first undo did.
    Model().GetUndoManager()->Redo();
    Model().GetUndoManager()->Undo();
    EXPECT_EQ(ownLayer->GetMaterial(), ownMaterial);
}

TEST_F(ModelMaintenanceTest, CreateDefinitionNumbersATakenName)
{
    CComponentDefinition* first = Model().CreateDefinition(orlend_ustring(u"Door"));
    // The 1 is the definition's kind, checked below, and not the number in the new name. The
    // suffix comes from "Door" being taken.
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

    // The constructor copies the definition's contents into the new model's root, and takes over
    // its GUID, its description and its name, the last as the "Name" property.
    auto derived = std::make_unique<CTarvioModel>(window);
    ASSERT_NE(derived->GetComponentBehavior(), nullptr);
    // A shared behavior would be erased by both owners, so the model needs its own copy with the
    // same settings.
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
    // Equal position but another object: the definition keeps its point.
    EXPECT_NE(copy, window->GetAt(0));
    EXPECT_NE(derived->GetRootComponent()->FindAttribute(47, orlend_ustring(u"Maker")), nullptr);
    EXPECT_NE(derived->GetUndoManager(), nullptr);
    EXPECT_NE(derived->GetContributorManager(), nullptr);
    // Destroyed before and with its source: each behaviour is erased once (ASan builds
    // catch a second erase).
    derived->GetUndoManager()->Reset();
    derived.reset();
    // The derived model is gone, so the fixture's model is made current again.
    SetCurrentModel(m_model.get());
    // Read after the derived model's end, so a behavior shared with it would show up here.
    EXPECT_TRUE(window->GetBehavior()->CutsOpening());
}

// A source model whose definition "Window" holds a point on a layer, a text with a font and
// an instance of "Pane" with a material; "Pane" holds a text with another material.
struct WindowSource
{
    // Owns what the pointers below refer to. After model.reset() they dangle and may not be
    // followed.
    std::unique_ptr<CTarvioModel> model = std::make_unique<CTarvioModel>();
    CComponentDefinition* window = nullptr;
    CComponentDefinition* pane = nullptr;
    CMaterial* brick = nullptr;
    CLayer* walls = nullptr;
    CTvFont* font = nullptr;

    WindowSource()
    {
        // The source is still the current model when the constructor ends, so a test has to set
        // the fixture's model back itself.
        SetCurrentModel(model.get());
        CComponent& root = *model->GetRootComponent();
        auto& materials = *dynamic_cast<CMaterialManager*>(root.GetMaterialManager());
        auto& layers = *dynamic_cast<CLayerManager*>(root.GetLayerManager());
        // Gives the default layer a color of its own, so the test can tell whether the derived
        // model took it over.
        layers.GetLayerAt(0)->SetColor(CColor(10, 20, 30, 255));
        brick = materials.FindOrCreateColorMaterial(CColor(200, 40, 40, 255));
        // Used by the text inside "Pane" alone. It reaches a derived model only if nested
        // definitions are searched too.
        CMaterial* glass = materials.FindOrCreateColorMaterial(CColor(40, 40, 200, 255));
        walls = layers.AddLayer(orlend_ustring(u"Walls"));
        font = model->GetFontManager()->FindOrCreateFont(u"Arial", false, false, 12, 0, false, 0.0);
        window = model->CreateDefinition(orlend_ustring(u"Window"));
        pane = model->CreateDefinition(orlend_ustring(u"Pane"));
        auto* etching = new CText(u"Glass", 0.0, 0.0);
        etching->SetMaterial(glass);
        pane->Add(etching);
        auto* corner = new CConstructionPoint;
        corner->SetLayer(walls);
        window->Add(corner);
        CComponentInstance* placed = pane->NewInstance();
        placed->SetMaterial(brick);
        window->Add(placed);
        auto* label = new CText(u"Exit", 0.1, 0.2);
        label->SetFont(font);
        window->Add(label);
        root.Add(window->NewInstance());
    }
};

// Returns the first entity of the type in index order, or null. The tests rely on there being one
// of the kind they ask for in the component.
template <class Entity>
Entity* FindIn(CComponent& component)
{
    for (int32_t i = 0; i < component.GetCount(); ++i)
    {
        if (auto* entity = dynamic_cast<Entity*>(component.GetAt(i)))
        {
            return entity;
        }
    }
    return nullptr;
}

// The derived model owns copies of the definitions, materials, layers and fonts its entities
// use; destroyed before or after its source, each object is erased once (ASan builds catch
// a second erase or a read after it).
TEST_F(ModelMaintenanceTest, AModelFromADefinitionAdoptsCopiesOfWhatItUses)
{
    // Both orders of destruction are run: a pointer still shared between the models would fail in
    // one or the other.
    for (const bool sourceFirst : {false, true})
    {
        SCOPED_TRACE(sourceFirst);
        WindowSource source;
        auto derived = std::make_unique<CTarvioModel>(source.window);
        // The constructor copies the entities; this call replaces the layers, materials,
        // definitions and fonts they use with copies that the derived model owns.
        derived->AdoptUsedResources(source.model.get());
        CComponent& root = *derived->GetRootComponent();
        auto& materials = *dynamic_cast<CMaterialManager*>(root.GetMaterialManager());
        auto& layers = *dynamic_cast<CLayerManager*>(root.GetLayerManager());
        // The point, the placed "Pane" and the "Exit" text.
        ASSERT_EQ(root.GetCount(), 3);

        auto* corner = FindIn<CConstructionPoint>(root);
        ASSERT_NE(corner, nullptr);
        EXPECT_NE(corner->GetLayer(), source.walls);
        EXPECT_TRUE(layers.Contains(corner->GetLayer()));
        EXPECT_EQ(corner->GetLayer()->GetName(), orlend_ustring(u"Walls"));
        // The default layer and the copy of "Walls".
        ASSERT_EQ(layers.GetCount(), 2);
        EXPECT_EQ(layers.GetLayerAt(0)->GetMaterial()->GetColor(), CColor(10, 20, 30, 255));

        CDefinitionList& list = *root.GetDefinitionList();
        // "Pane" alone: the contents of "Window" became the root of the model, so it is no
        // definition there.
        ASSERT_EQ(list.GetCount(), 1);
        CComponentDefinition* pane = list.GetDefinitionAt(0);
        EXPECT_NE(pane, source.pane);
        EXPECT_EQ(pane->GetName(), orlend_ustring(u"Pane"));
        auto* instance = FindIn<CComponentInstance>(root);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetDefinition(), pane);
        ASSERT_NE(instance->GetMaterial(), nullptr);
        EXPECT_NE(instance->GetMaterial(), source.brick);
        EXPECT_TRUE(materials.Contains(instance->GetMaterial()));
        EXPECT_EQ(instance->GetMaterial()->GetColor(), source.brick->GetColor());
        auto* etching = FindIn<CText>(*pane);
        ASSERT_NE(etching, nullptr);
        EXPECT_TRUE(materials.Contains(etching->GetMaterial()));
        // Brick from the placed instance and glass from the text inside "Pane".
        EXPECT_EQ(materials.GetCount(), 2);

        auto* label = FindIn<CText>(root);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->GetOwnFont(), source.font);
        EXPECT_TRUE(derived->GetFontManager()->Contains(label->GetOwnFont()));

        // The source keeps its own objects.
        EXPECT_EQ(FindIn<CComponentInstance>(*source.window)->GetMaterial(), source.brick);
        EXPECT_EQ(FindIn<CConstructionPoint>(*source.window)->GetLayer(), source.walls);
        // The copied instance must belong to the copied definition. If it were still registered
        // with the source's "Pane", the count would be 2.
        EXPECT_EQ(source.pane->GetInstanceCount(), 1);

        if (sourceFirst)
        {
            source.model->GetUndoManager()->Reset();
            source.model.reset();
        }
        // The model about to be destroyed is made current first, and its undo history is dropped
        // before the model itself.
        SetCurrentModel(derived.get());
        derived->GetUndoManager()->Reset();
        derived.reset();
        // Null when the source went first, which leaves no model current.
        SetCurrentModel(source.model.get());
        if (source.model)
        {
            source.model->GetUndoManager()->Reset();
        }
        // Does nothing when the source was destroyed above.
        source.model.reset();
    }
    SetCurrentModel(m_model.get());
}

TEST_F(ModelMaintenanceTest, TextFontsOfAComponentJoinTheFontTable)
{
    CFontManager& fonts = *Model().GetFontManager();
    CTvFont* arial = fonts.FindOrCreateFont(u"Arial", false, false, 12, 0, false, 0.0);
    CTvFont* courier = fonts.FindOrCreateFont(u"Courier", false, false, 10, 0, false, 0.0);
    CComponentDefinition* sign = Model().CreateDefinition(orlend_ustring(u"Sign"));
    auto* label = new CText(u"Exit", 0.1, 0.2);
    label->SetFont(arial);
    sign->Add(label);
    // A text without a font of its own adds nothing.
    sign->Add(new CText(u"Plain", 0.0, 0.0));
    // Dimensions carry fonts as well, so the collection has to cover more than CText.
    auto* dimension = new CDimensionLinear;
    dimension->SetFont(courier);
    sign->Add(dimension);
    // Removing takes the font out of the table without destroying it: the label and the dimension
    // still point to it, and the calls below use it again.
    fonts.RemoveFont(arial);
    fonts.RemoveFont(courier);
    const int32_t count = fonts.GetCount();

    CollectTextFonts(sign, &fonts);
    EXPECT_TRUE(fonts.Contains(arial));
    EXPECT_TRUE(fonts.Contains(courier));
    EXPECT_EQ(fonts.GetCount(), count + 2);
    // Fonts already listed stay listed once; null arguments do nothing.
    CollectTextFonts(sign, &fonts);
    CollectTextFonts(nullptr, &fonts);
    CollectTextFonts(sign, nullptr);
    EXPECT_EQ(fonts.GetCount(), count + 2);
}

TEST_F(ModelMaintenanceTest, LayerReferencesArePutRightOncePerDefinitionEvenInACycle)
{
    // Layers of no list here, with and without a namesake in the model's list.
    auto* walls = new CLayer;
    walls->SetName(orlend_ustring(u"Walls"));
    auto* roof = new CLayer;
    roof->SetName(orlend_ustring(u"Roof"));
    // The model's own layer with the same name as the loose one. References to the loose "Walls"
    // should end up here.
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
    // Without a mark for definitions already handled, A leading to B and back to A would make the
    // walk below endless.
    b->GetEntitySet().Insert(back);
    Root().Add(a->NewInstance());
    inA->SetLayer(walls);
    inB->SetLayer(roof);
    a->SetLayer(ownWalls);

    Model().FixLayerReferences(nullptr, nullptr);
    // A namesake in the model's list replaces the loose layer. With none, as for "Roof", the loose
    // layer itself joins the list and the reference stays.
    EXPECT_EQ(inA->GetLayer(), ownWalls);
    EXPECT_EQ(inB->GetLayer(), roof);
    EXPECT_TRUE(Layers().Contains(roof));
    // A definition keeps no layer of its own.
    EXPECT_TRUE(a->IsOnDefaultLayer());

    // The instance went in through the entity set, so it comes out the same way. It must also
    // leave the instance list of its definition before it is deleted, or that list would keep a
    // dead pointer.
    b->GetEntitySet().Remove(back);
    a->RemoveInstance(back);
    delete back;
    UndoRecordingSuspender suspender;
    // Nothing took this layer over, so the test erases it, outside the undo history. The other
    // loose layer now belongs to the model's list.
    walls->Erase();
}

TEST_F(ModelMaintenanceTest, TheActiveComponentTakesAndGivesEntities)
{
    auto* point = new CConstructionPoint;
    Model().AddEntitiesToActiveComponent({point});
    EXPECT_TRUE(Root().Contains(point));
    EXPECT_TRUE(Model().RemoveFromActiveComponent(point));
    EXPECT_FALSE(Root().Contains(point));
    // The point is no longer in the component, so a second removal reports false and changes
    // nothing.
    EXPECT_FALSE(Model().RemoveFromActiveComponent(point));
    // Removal gives the point back to the caller, who has to delete it.
    delete point;
    // Has no result to check here; the call just has to complete.
    Model().EnsureTextFont();
}

} // namespace
} // namespace modeltest
