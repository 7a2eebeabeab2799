// The managers the kernel's start-up gives every component: a component with layers and materials
// writes and reads back through an archive in several save formats, a reset keeps a new default
// layer, the annotations list the model's containers, and a version-10 component reads the
// model's font table that follows it.

#include "annotations/CFontManager.h"
#include "annotations/ModelComponentHooks.h"
#include "appearance/CMaterial.h"
#include "components/CDrawingElement.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "tests/components/ComponentTestSupport.h"

namespace componenttest
{
namespace
{

using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Load;
using kerneltest::Store;
using orlend::mfc::CArchive;

// Checks that the layer and material managers a component gets are real, belong to that component
// and survive being written and read. One model comes from the kernel services scope. RoundTrip
// writes its root to bytes, builds a second model, makes it current and loads the bytes into the
// new root, so a check on the result can't be met by the source's objects. Save version, active
// version map and current model are shared by the whole process, so the helpers set them just
// before use and put the versions back afterwards. The last test does without the fixture and
// handles its own models.
class ComponentManagersTest : public ::testing::TestWithParam<int32_t>
{
protected:
    // Puts the process-wide version settings back even when a test stopped early at a failed
    // assertion, so the next test starts from the current save version with no map active.
    void TearDown() override
    {
        SetActiveVersionMap(nullptr);
        SetSaveVersion(kCurrentSaveVersion);
        m_second.reset();
    }
    // The cast gives null both for a missing manager and for one of another class, so a non-null
    // result proves the concrete type.
    static CMaterialManager* Materials(CComponent& component)
    {
        return dynamic_cast<CMaterialManager*>(component.GetMaterialManager());
    }
    static CLayerManager* Layers(CComponent& component)
    {
        return dynamic_cast<CLayerManager*>(component.GetLayerManager());
    }
    // Writes the root in the save format and reads it into the root of a second model.
    CComponent& RoundTrip(int32_t saveVersion, const std::string& className = {},
                          uint32_t classVersion = 0)
    {
        // The save version must be set before Store, because the writers run inside that call. It
        // is put back straight after, so only the writing happens under the old format.
        SetSaveVersion(saveVersion);
        const Bytes bytes = Store(
            [&](CArchive& archive)
            {
                m_model->GetRootComponent()->Serialize(archive);
                // For class version 10 the font table is appended to the same stream, directly
                // behind the component. The reading side below makes no matching call, so the root
                // itself has to consume it.
                if (classVersion == 10)
                {
                    m_model->GetFontManager()->Serialize(archive);
                }
            });
        SetSaveVersion(kCurrentSaveVersion);
        m_second = std::make_unique<CTarvioModel>();
        // The second model has to be current before the load, so that lookups made through the
        // current model while reading reach it and not the source.
        SetCurrentModel(m_second.get());
        ActivateMapOf(saveVersion, className, classVersion);
        CComponent& root = *m_second->GetRootComponent();
        UndoRecordingSuspender suspender;
        Load(bytes,
             [&](CArchive& archive)
             {
                 root.Serialize(archive);
                 // Zero bytes left shows that the read took exactly what was written. A field
                 // skipped, or a font table left unread, would show up here.
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
        SetActiveVersionMap(nullptr);
        // The root belongs to m_second, so the reference is good until the next RoundTrip or
        // TearDown replaces or frees that model.
        return root;
    }

    KernelServicesScope m_services;
    // A reference into the services scope, so m_services has to stay declared before it: members
    // are initialised in order of declaration.
    std::unique_ptr<CTarvioModel>& m_model = m_services.m_model;
    std::unique_ptr<CTarvioModel> m_second;
};

TEST_F(ComponentManagersTest, ANewComponentHoldsALayerListWithItsDefaultLayer)
{
    CComponent& root = *m_model->GetRootComponent();
    CLayerManager* layers = Layers(root);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetParent(), &root);
    ASSERT_EQ(layers->GetCount(), 1);
    EXPECT_EQ(layers->GetCurrentLayer(), layers->GetDefaultLayer());

    UndoRecordingSuspender suspender;
    layers->AddLayer(u"Walls");
    // The list holds two layers at this point, the default one and Walls. Reset has to bring it
    // down to one and still leave a current layer, while the manager object stays the same, as the
    // old pointer is used again below.
    root.Reset();
    ASSERT_EQ(layers->GetCount(), 1);
    EXPECT_NE(layers->GetCurrentLayer(), nullptr);
    ASSERT_NE(Materials(root), nullptr);
}

TEST_F(ComponentManagersTest, TheAnnotationsListTheRootThenTheDefinitions)
{
    CComponent& root = *m_model->GetRootComponent();
    CComponentDefinition* door = CComponentDefinition::Create(u"Door", kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(door, false);
    std::vector<IEntityContainer*> containers;
    orlend::annotations::ListModelContainers(*m_model, containers);
    ASSERT_EQ(containers.size(), 2u);
    // The list holds interface pointers, so both sides are compared as IEntityContainer. The root
    // comes first although the definition was added explicitly.
    EXPECT_EQ(containers[0], static_cast<IEntityContainer*>(&root));
    EXPECT_EQ(containers[1], static_cast<IEntityContainer*>(door));
}

TEST_F(ComponentManagersTest, DrawingElementsAskTheModelsRoot)
{
    CComponent& root = *m_model->GetRootComponent();
    EXPECT_EQ(GetCurrentLayerManager(), Layers(root));
    EXPECT_EQ(GetCurrentModelMaterial(false), Materials(root)->GetFrontMaterial(false));
    UndoRecordingSuspender suspender;
    CLayer* walls = Layers(root)->AddLayer(u"Walls");
    // Adding a layer is kept apart from choosing it: the element made below picks up Walls because
    // of this call.
    Layers(root)->SetCurrentLayer(walls);

    // A new element takes the current layer; one on the default layer answers the root's.
    auto* element = new CDrawingElement;
    EXPECT_EQ(element->GetLayer(), walls);
    // Null stands for the default layer. The element reads it back as the root's default layer
    // object, not as null.
    element->SetLayer(nullptr);
    EXPECT_EQ(element->GetLayer(), Layers(root)->GetDefaultLayer());
    element->SetMaterialByColor(orlend::utils::CColor(10, 20, 30, 255), false);
    ASSERT_NE(element->GetMaterial(), nullptr);
    // Setting a material by colour has to register it with the root's manager, otherwise the
    // validity check below would treat it as foreign.
    EXPECT_TRUE(Materials(root)->Contains(element->GetMaterial()));

    // The check asks the root's managers: a material from elsewhere is not the model's.
    root.Add(element);
    SkipValidityChecksScope checking(true);
    // Emptied first so that the text searched for below can't come from an earlier check.
    ClearValidityReport();
    ValidityResultMap results;
    EXPECT_EQ(element->CheckValidity(0, &results), 0);
    auto* stray = new CMaterial;
    element->SetMaterial(stray);
    results.clear();
    // The stray material was never added to the root's manager, so the same element now counts one
    // problem where it had none.
    EXPECT_EQ(element->CheckValidity(0, &results), 1);
    EXPECT_NE(GetValidityReport().find(u"The material for"), std::u16string::npos);
    // The element lets go of the material before it is erased, so that it isn't left pointing at a
    // dead object.
    element->SetMaterial(nullptr);
    stray->Erase();

    // No current model, no lookups.
    SetCurrentModel(nullptr);
    EXPECT_EQ(GetCurrentLayerManager(), nullptr);
    EXPECT_EQ(GetCurrentModelMaterial(true), nullptr);
    // The model is made current again for the fixture's clean-up.
    SetCurrentModel(m_model.get());
}

TEST_F(ComponentManagersTest, LayersInUseAreFoundThroughNestedDefinitions)
{
    CComponent& root = *m_model->GetRootComponent();
    UndoRecordingSuspender suspender;
    CLayer* walls = Layers(root)->AddLayer(u"Walls");
    CLayer* roof = Layers(root)->AddLayer(u"Roof");
    CLayer* spare = Layers(root)->AddLayer(u"Spare");
    CComponentDefinition* house = CComponentDefinition::Create(u"House", kDefinitionComponent);
    CComponentDefinition* wall = CComponentDefinition::Create(u"Wall", kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(house, false);
    root.GetDefinitionList()->AddDefinition(wall, false);
    auto* brick = new CDrawingElement;
    brick->SetLayer(walls);
    wall->Add(brick);
    house->Add(wall->NewInstance());
    CComponentInstance* placed = house->NewInstance();
    // The finished nesting is root, placed house, wall, brick. Roof is used only by the placed
    // instance and Walls only by the brick two definitions down.
    root.Add(placed);
    placed->SetLayer(roof);
    // A definition placed twice is looked at once.
    house->Add(wall->NewInstance());

    EXPECT_TRUE(Layers(root)->IsLayerUsed(walls, &root));
    EXPECT_TRUE(Layers(root)->IsLayerUsed(roof, &root));
    EXPECT_FALSE(Layers(root)->IsLayerUsed(spare, &root));
    EXPECT_TRUE(Layers(root)->IsLayerUsed(walls, wall));
    // The search goes downwards from the container it is given. Roof sits on the instance that
    // places the house, which lies in the root, so starting from the house doesn't find it.
    EXPECT_FALSE(Layers(root)->IsLayerUsed(roof, house));
    // Elements on the default layer refer to none.
    EXPECT_FALSE(Layers(root)->IsLayerUsed(Layers(root)->GetDefaultLayer(), &root));

    // Four layers exist: default, Walls, Roof and Spare. Only Spare goes, which leaves three; the
    // unused answer for the default layer doesn't cost it its place.
    EXPECT_EQ(Layers(root)->PurgeUnusedLayers(m_model.get()), 1);
    EXPECT_EQ(Layers(root)->FindLayerByName(u"Spare"), nullptr);
    EXPECT_EQ(Layers(root)->GetCount(), 3);
    EXPECT_EQ(Layers(root)->PurgeUnusedLayers(nullptr), 0);
}

TEST_P(ComponentManagersTest, LayersWriteAndReadBack)
{
    {
        // The block ends the suspension before RoundTrip, which holds one of its own for the load.
        UndoRecordingSuspender suspender;
        CLayerManager* layers = Layers(*m_model->GetRootComponent());
        layers->AddLayer(u"Walls");
        CLayer* roof = layers->AddLayer(u"Roof");
        layers->SetCurrentLayer(roof);
        auto* brick = new CMaterial;
        brick->SetName(u"Brick");
        Materials(*m_model->GetRootComponent())->Add(brick);
    }
    CComponent& root = RoundTrip(GetParam());
    CLayerManager* layers = Layers(root);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->GetParent(), &root);
    ASSERT_EQ(layers->GetCount(), 3);
    EXPECT_EQ(layers->GetLayerAt(1)->GetName(), u"Walls");
    EXPECT_EQ(layers->GetLayerAt(2)->GetName(), u"Roof");
    // Compared by address, so the current layer must be the very object in the list that was read,
    // not an equal copy. Index 0 is the default layer, which puts Roof at 2.
    EXPECT_EQ(layers->GetCurrentLayer(), layers->GetLayerAt(2));
    CMaterialManager* materials = Materials(root);
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetParent(), &root);
    ASSERT_EQ(materials->GetCount(), 1);
    EXPECT_EQ(materials->GetMaterial(0)->GetName(), u"Brick");
}

// Runs the TEST_P body once for each save version. The TEST_F tests on the same fixture take no
// parameter and run once.
INSTANTIATE_TEST_SUITE_P(SaveFormats, ComponentManagersTest,
                         ::testing::Values(16000, 13000, 8000, 5000));

TEST_F(ComponentManagersTest, AVersion10ComponentReadsTheFontTableThatFollowsIt)
{
    UndoRecordingSuspender suspender;
    m_model->GetFontManager()->FindOrCreateFont(u"Gentium", true, false, 12, 0, false, 0.0);
    // Counted before the trip, so the second model is measured against what was really written.
    const int32_t fonts = m_model->GetFontManager()->GetCount();
    CComponent& root = RoundTrip(kCurrentSaveVersion, "CComponent", 10);
    EXPECT_EQ(Layers(root)->GetCount(), 1);
    // RoundTrip never reads the fonts itself, so equal counts mean that the component's own
    // Serialize loaded the table into the second model.
    EXPECT_EQ(m_second->GetFontManager()->GetCount(), fonts);
}

// No start-up call: a component and a model made by a program that never called the kernel's
// start-up hold real managers, and a component read back from its file form has them too.
TEST(ComponentManagersWithoutStartUp, EveryComponentMakesItsManagers)
{
    UndoRecordingSuspender suspender;
    // Erased at the end, as a component ends: erasing frees its managers.
    auto* lone = new CComponent;
    auto* materials = dynamic_cast<CMaterialManager*>(lone->GetMaterialManager());
    auto* layers = dynamic_cast<CLayerManager*>(lone->GetLayerManager());
    EXPECT_NE(materials, nullptr);
    EXPECT_NE(layers, nullptr);
    // A plain condition instead of an assertion: a failed assertion would return here and leave
    // the component unerased.
    if (layers != nullptr)
    {
        EXPECT_EQ(layers->GetCount(), 1);
        EXPECT_NE(layers->GetDefaultLayer(), nullptr);
        EXPECT_EQ(layers->GetParent(), lone);
    }
    lone->Erase();

    CTarvioModel model;
    SetCurrentModel(&model);
    CComponent* root = model.GetRootComponent();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<CMaterialManager*>(root->GetMaterialManager()), nullptr);
    ASSERT_NE(dynamic_cast<CLayerManager*>(root->GetLayerManager()), nullptr);
    const Bytes bytes = Store([&](CArchive& archive) { root->Serialize(archive); });
    CTarvioModel second;
    // The reading model becomes current before its root is loaded, as in RoundTrip.
    SetCurrentModel(&second);
    ActivateMapOf(kCurrentSaveVersion);
    Load(bytes, [&](CArchive& archive) { second.GetRootComponent()->Serialize(archive); });
    SetActiveVersionMap(nullptr);
    auto* readLayers = dynamic_cast<CLayerManager*>(second.GetRootComponent()->GetLayerManager());
    ASSERT_NE(readLayers, nullptr);
    EXPECT_EQ(readLayers->GetCount(), 1);
    // Both models are locals that die at the end of this scope, so the current-model pointer is
    // cleared while they still exist.
    SetCurrentModel(nullptr);
}

} // namespace
} // namespace componenttest
