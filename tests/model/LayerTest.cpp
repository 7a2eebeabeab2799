// Layers and the layer manager: unique names, colours in turn, the current-layer rules with
// their notifications, copies from another model, scene states and the validity checks.

#include "appearance/CMaterial.h"
#include "foundation/NotificationNames.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/UndoRecording.h"
#include "tests/appearance/NotificationRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CColor;
using orlend::utils::orlend_ustring;

// A manager as its component makes it: the default layer first and current, posting.
class LayerManagerTest : public ::testing::Test
{
protected:
    // Posting is switched on only after the default layer exists. The validity report is not part
    // of the manager, so text from an earlier test is cleared here.
    void SetUp() override
    {
        m_manager = new CLayerManager;
        m_manager->CreateDefaultLayer();
        m_manager->SetNotify(true);
        ClearValidityReport();
    }
    void TearDown() override
    {
        UndoRecordingSuspender suspender;
        m_manager->Erase();
    }
    CLayer* Layer(int32_t index) const { return m_manager->GetLayerAt(index); }
    // A free layer with the name, as a loader or a copy makes it.
    static CLayer* FreeLayer(const char* name)
    {
        // The caller owns the result: either a manager takes it through Add, or the test has to
        // erase it.
        auto* layer = new CLayer;
        layer->SetName(name);
        return layer;
    }

    UndoRecordingSuspender m_noUndo;
    CLayerManager* m_manager = nullptr;
};

// A null layer pointer means the default layer: IsDefaultLayer and GetLayerName answer for it as
// for Layer0. An index outside the list, here 1 and -1, gives null.
TEST_F(LayerManagerTest, DefaultLayerIsFirstCurrentAndStandsForNull)
{
    ASSERT_EQ(m_manager->GetCount(), 1);
    EXPECT_EQ(Layer(0)->GetName(), u"Layer0");
    EXPECT_EQ(m_manager->GetCurrentLayer(), Layer(0));
    EXPECT_EQ(m_manager->GetDefaultLayer(), Layer(0));
    EXPECT_TRUE(CLayer::IsDefaultLayer(nullptr));
    EXPECT_TRUE(CLayer::IsDefaultLayer(Layer(0)));
    EXPECT_EQ(GetLayerName(nullptr), u"Layer0");
    EXPECT_EQ(GetDefaultLayerName(), u"Layer0");
    EXPECT_EQ(Layer(0)->GetMaterial()->GetName(), u"Layer_Layer0");
    EXPECT_TRUE(Layer(0)->GetMaterial()->IsManaged());
    // The colour that a layer stored without one reads back with, so a save and a load keep it.
    EXPECT_EQ(Layer(0)->GetMaterial()->GetOwnColor(), CColor(64, 64, 64, 255));
    EXPECT_EQ(Layer(0)->GetLayerManager(), m_manager);
    EXPECT_EQ(m_manager->GetLayerAt(1), nullptr);
    EXPECT_EQ(m_manager->GetLayerAt(-1), nullptr);
    // EnsureDefaultLayer leaves a filled list alone.
    EXPECT_EQ(m_manager->EnsureDefaultLayer(), Layer(0));
    EXPECT_EQ(m_manager->GetCount(), 1);
}

// AddLayer refuses a taken name with null, while Add takes the layer and renames it. The suffix
// counts from 0 and the name keeps its own case: the second "Layer0" becomes "Layer00", which
// blocks "LAYER00" for the third, so that one becomes "LAYER01". The material's name follows the
// layer's.
TEST_F(LayerManagerTest, NamesStayUniqueIgnoringCase)
{
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    EXPECT_EQ(m_manager->AddLayer(u"layer0"), nullptr);
    EXPECT_TRUE(posts.codes.empty());
    CLayer* second = FreeLayer("Layer0");
    EXPECT_TRUE(m_manager->Add(second));
    EXPECT_EQ(second->GetName(), u"Layer00");
    EXPECT_EQ(second->GetMaterial()->GetName(), u"Layer_Layer00");
    CLayer* third = FreeLayer("LAYER0");
    m_manager->Add(third);
    EXPECT_EQ(third->GetName(), u"LAYER01");
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kLayerAdded, kLayerAdded}));
    EXPECT_EQ(posts.subjects, (std::vector<void*>{second, third}));
    // Adding a listed layer again neither renames nor lists it twice.
    EXPECT_TRUE(m_manager->Add(third));
    EXPECT_EQ(third->GetName(), u"LAYER01");
    EXPECT_EQ(m_manager->GetCount(), 3);
    EXPECT_EQ(m_manager->MakeUniqueLayerName(u"Walls"), u"Walls");
    EXPECT_EQ(m_manager->FindLayerByName(u"layer00"), second);
    EXPECT_FALSE(m_manager->IsLayerNameUnused(u"LAYER00"));
}

// The colours repeat after 58 entries. The default layer uses up no turn, so the first added layer
// takes entry 0, the 58th entry 57 and the 59th entry 0 again. The index then stands at the next
// entry: 59 mod 58 is 1.
TEST_F(LayerManagerTest, NewLayersTakeTheColoursInTurnAndTheFiftyNinthStartsAgain)
{
    std::vector<CLayer*> added;
    for (int i = 0; i < 59; ++i)
    {
        added.push_back(
            m_manager->AddLayer(orlend_ustring("L") + orlend_ustring(std::to_string(i))));
        ASSERT_NE(added.back(), nullptr);
    }
    EXPECT_EQ(added[0]->GetMaterial()->GetOwnColor(), CColor(255, 84, 84, 255));
    EXPECT_EQ(added[1]->GetMaterial()->GetOwnColor(), CColor(0, 102, 153, 255));
    EXPECT_EQ(added[57]->GetMaterial()->GetOwnColor(), CColor(255, 0, 119, 255));
    EXPECT_EQ(added[58]->GetMaterial()->GetOwnColor(), CColor(255, 84, 84, 255));
    EXPECT_EQ(m_manager->GetColorIndex(), 1);
    // Entries 13 and 30, and 43 and 47, are the same colour.
    EXPECT_EQ(GetDefaultLayerColor(13), GetDefaultLayerColor(30));
    EXPECT_EQ(GetDefaultLayerColor(43), GetDefaultLayerColor(47));
}

// Hiding the current layer first hands its role to a visible layer before it in the list, and
// fails when there is none. Of Layer0, Walls and Roof, Layer0 has nothing before it, while hiding
// Roof makes Layer0 current.
TEST_F(LayerManagerTest, HidingTheCurrentLayerNeedsAnEarlierVisibleLayer)
{
    CLayer* walls = m_manager->AddLayer(u"Walls");
    CLayer* roof = m_manager->AddLayer(u"Roof");
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    // The first layer is current and the first visible one: hiding it fails.
    EXPECT_FALSE(m_manager->SetLayerHidden(Layer(0), true));
    EXPECT_FALSE(Layer(0)->IsHidden());
    EXPECT_TRUE(posts.codes.empty());

    ASSERT_TRUE(m_manager->SetCurrentLayer(roof));
    posts.Clear();
    EXPECT_TRUE(m_manager->SetLayerHidden(roof, true));
    EXPECT_TRUE(roof->IsHidden());
    EXPECT_EQ(m_manager->GetCurrentLayer(), Layer(0));
    // The change of the current layer is posted before the hiding, each with its own layer as
    // subject.
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kCurrentLayerChanged, kLayerVisibilityChanged}));
    EXPECT_EQ(posts.subjects, (std::vector<void*>{Layer(0), roof}));

    // A layer that is not current hides whatever comes before it.
    EXPECT_TRUE(m_manager->SetLayerHidden(walls, true));
    EXPECT_EQ(m_manager->FindFirstVisibleLayer(), Layer(0));
    CLayer* free = FreeLayer("Free");
    EXPECT_FALSE(m_manager->SetCurrentLayer(free));
    free->Erase();
}

// Remove hands the layer back without erasing it: its parent is cleared, a second Remove returns
// false, and the test must call Erase. When Walls goes while current, Layer0 takes over.
TEST_F(LayerManagerTest, RemovingTheCurrentLayer)
{
    CLayer* walls = m_manager->AddLayer(u"Walls");
    m_manager->SetCurrentLayer(walls);
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    EXPECT_TRUE(m_manager->Remove(walls));
    EXPECT_EQ(m_manager->GetCurrentLayer(), Layer(0));
    EXPECT_EQ(walls->GetParent(), nullptr);
    EXPECT_FALSE(m_manager->Remove(walls));
    walls->Erase();

    // Removing the first layer while it is current leaves no current layer.
    posts.Clear();
    CLayer* first = Layer(0);
    EXPECT_TRUE(m_manager->Remove(first));
    EXPECT_EQ(m_manager->GetCurrentLayer(), nullptr);
    // The null subject says that there is no current layer now, and it is posted ahead of the
    // removal.
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kCurrentLayerChanged, kLayerRemoved}));
    EXPECT_EQ(posts.subjects, (std::vector<void*>{nullptr, first}));
    first->Erase();
}

// The search for a taken name ignores case and leaves out the layer being renamed: "roof" fails
// against "Roof", but Walls may become "WALLS". A refused rename posts nothing.
TEST_F(LayerManagerTest, RenameRefusesTheDefaultLayerAndTakenNames)
{
    CLayer* walls = m_manager->AddLayer(u"Walls");
    m_manager->AddLayer(u"Roof");
    m_manager->SetCurrentLayer(walls);
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    EXPECT_FALSE(m_manager->RenameLayer(Layer(0), u"Ground"));
    EXPECT_FALSE(m_manager->RenameLayer(walls, u"roof"));
    EXPECT_FALSE(m_manager->RenameLayer(nullptr, u"X"));
    EXPECT_TRUE(posts.codes.empty());
    // Another case of its own name is allowed.
    EXPECT_TRUE(m_manager->RenameLayer(walls, u"WALLS"));
    EXPECT_EQ(walls->GetName(), u"WALLS");
    EXPECT_EQ(walls->GetMaterial()->GetName(), u"Layer_WALLS");
    // Walls is the current layer, so its rename is also posted as a change of the current layer.
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kLayerRenamed, kCurrentLayerChanged}));
}

// SetColor is called on the layer, and having a manager decides whether it posts: Walls posts even
// with the switch off, the free layer does not.
TEST_F(LayerManagerTest, ColourSetsIgnoreZeroAndPostUnderAManager)
{
    CLayer* walls = m_manager->AddLayer(u"Walls");
    const CColor before = walls->GetMaterial()->GetOwnColor();
    m_manager->SetNotify(false);
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    // A colour with all four parts 0 counts as no colour, so the old one stays.
    walls->SetColor(CColor(0, 0, 0, 0));
    EXPECT_EQ(walls->GetMaterial()->GetOwnColor(), before);
    EXPECT_TRUE(posts.codes.empty());
    // Posted whatever the manager's switch.
    walls->SetColor(CColor(1, 2, 3, 255));
    EXPECT_EQ(walls->GetMaterial()->GetOwnColor(), CColor(1, 2, 3, 255));
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kLayerChangedOtherwise}));
    // A free layer posts nothing.
    CLayer* free = FreeLayer("Free");
    free->SetColor(CColor(9, 9, 9, 255));
    EXPECT_EQ(posts.codes.size(), 1U);
    free->Erase();
}

TEST_F(LayerManagerTest, BulkOperations)
{
    m_manager->AddLayer(u"A");
    m_manager->AddLayer(u"B");
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    m_manager->SetCurrentLayer(Layer(2));
    posts.Clear();
    m_manager->KeepOnlyFirstLayer();
    EXPECT_EQ(m_manager->GetCount(), 1);
    EXPECT_EQ(m_manager->GetCurrentLayer(), Layer(0));
    // The current layer went from B to Layer0, yet only the removals of A and B are posted. Code
    // that follows the current layer through the posts has to ask for it again after this call.
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kLayerRemoved, kLayerRemoved}));

    posts.Clear();
    // One code stands for the whole list, and the loss of the current layer is not posted
    // separately. The list stays empty until EnsureDefaultLayer makes a new Layer0.
    m_manager->EraseAllLayers();
    EXPECT_EQ(m_manager->GetCount(), 0);
    EXPECT_EQ(m_manager->GetCurrentLayer(), nullptr);
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kAllLayersErased}));
    EXPECT_EQ(m_manager->EnsureDefaultLayer()->GetName(), u"Layer0");
}

// Null and the other model's default layer are refused with null. An ordinary layer comes over
// with its name, hidden flag, behavior and colour, but gets a material of its own, so the two
// models share none.
TEST_F(LayerManagerTest, CopiesOfAnotherModelsLayers)
{
    auto* other = new CLayerManager;
    other->CreateDefaultLayer();
    CLayer* source = other->AddLayer(u"Walls");
    source->SetHiddenFlag(true);
    source->SetBehavior(kLayerHiddenInNewScenes);
    source->SetColor(CColor(10, 20, 30, 255));

    EXPECT_EQ(m_manager->AddLayerCopy(nullptr), nullptr);
    EXPECT_EQ(m_manager->AddLayerCopy(other->GetDefaultLayer()), nullptr);
    CLayer* copy = m_manager->AddLayerCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->GetName(), u"Walls");
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->GetBehavior(), kLayerHiddenInNewScenes);
    EXPECT_NE(copy->GetMaterial(), source->GetMaterial());
    EXPECT_EQ(copy->GetMaterial()->GetOwnColor(), CColor(10, 20, 30, 255));
    EXPECT_EQ(copy->GetMaterial()->GetParent(), copy);
    // A layer of the same name is the copy.
    EXPECT_EQ(m_manager->AddLayerCopy(source), copy);
    other->Erase();
}

// A clone of the manager carries the current-layer pointer and the notify switch but an empty
// list. Swap exchanges the pointer and leaves the lists alone: the manager returns to Layer0 with
// both layers still listed, and the clone now points at Walls.
TEST_F(LayerManagerTest, CloneAndSwapKeepOnlyTheCurrentLayer)
{
    CLayer* walls = m_manager->AddLayer(u"Walls");
    auto* state = static_cast<CLayerManager*>(m_manager->Clone());
    EXPECT_EQ(state->GetCount(), 0);
    EXPECT_EQ(state->GetCurrentLayer(), Layer(0));
    EXPECT_TRUE(state->GetNotify());
    m_manager->SetCurrentLayer(walls);
    m_manager->Swap(state);
    EXPECT_EQ(m_manager->GetCurrentLayer(), Layer(0));
    EXPECT_EQ(m_manager->GetCount(), 2);
    EXPECT_EQ(state->GetCurrentLayer(), walls);
    delete state;

    // Layer swaps exchange everything and post 9.
    CLayer* other = FreeLayer("Other");
    other->SetBehavior(kLayerHiddenByDefault);
    CMaterial* wallsMaterial = walls->GetMaterial();
    appearancetest::NotificationRecorder posts(orlend::notifications::kLayerChanged);
    // Two layers change, but Other has no manager, so a single code is posted.
    walls->Swap(other);
    EXPECT_EQ(walls->GetName(), u"Other");
    EXPECT_EQ(walls->GetBehavior(), kLayerHiddenByDefault);
    EXPECT_EQ(other->GetMaterial(), wallsMaterial);
    EXPECT_EQ(posts.codes, (std::vector<int32_t>{kLayerChangedOtherwise}));
    // Swapping back gives Walls its own name and material again before Other is erased with what
    // it holds.
    walls->Swap(other);
    other->Erase();
}

// hidden, behavior, in default state (existing scene), in default state (new scene).
using SceneStateRow = std::tuple<bool, int32_t, bool, bool>;
class LayerSceneStateTest : public ::testing::TestWithParam<SceneStateRow>
{
};

// The existing-scene answer is true when the hidden flag agrees with bit 0x01. In the rows below
// the new-scene answer is the same while 0x10 and 0x20 are both clear, and the opposite when
// either is set: hidden with 0x10 gives false, then true.
TEST_P(LayerSceneStateTest, DefaultStateFollowsTheBehaviorBits)
{
    const auto [hidden, behavior, existing, fresh] = GetParam();
    UndoRecordingSuspender suspender;
    auto* layer = new CLayer;
    layer->SetHiddenFlag(hidden);
    layer->SetBehavior(behavior);
    EXPECT_EQ(layer->IsInDefaultState(false), existing);
    EXPECT_EQ(layer->IsInDefaultState(true), fresh);
    // Overwrites the hidden flag, so it must come after the two checks above. A hidden layer with
    // behavior 0 becomes visible here.
    layer->ApplyDefaultVisibility();
    EXPECT_EQ(layer->IsHidden(), (behavior & kLayerHiddenByDefault) != 0);
    layer->Erase();
}

INSTANTIATE_TEST_SUITE_P(Rows, LayerSceneStateTest,
                         ::testing::Values(SceneStateRow{false, 0, true, true},
                                           SceneStateRow{true, 0, false, false},
                                           SceneStateRow{true, 0x01, true, true},
                                           SceneStateRow{false, 0x20, true, false},
                                           SceneStateRow{false, 0x21, false, true},
                                           SceneStateRow{true, 0x30, false, true},
                                           SceneStateRow{true, 0x10, false, true}));

TEST_F(LayerManagerTest, ValidityOfLayersAndManager)
{
    // The skip switch is not part of the fixture, so the test's last line sets it back for the
    // tests that follow.
    SetSkipValidityChecks(false);
    CLayer* walls = m_manager->AddLayer(u"Walls");
    ValidityResultMap results;
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, &results), kValid);
    EXPECT_FALSE(HasValidityMessages());

    // Behavior bits outside 0x31: a line of its own, or fixed in repair mode.
    walls->SetBehavior(0x40);
    // The allowed bits are 0x01, 0x10 and 0x20, so 0x40 is reported. Check-only leaves the value
    // as it is, while repair sets the whole behavior to 0 and then counts the layer as valid.
    EXPECT_EQ(walls->CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    const std::string report = GetValidityReport().ToUtf8();
    EXPECT_NE(report.find("The behavior for CLayer"), std::string::npos);
    EXPECT_EQ(report.back(), '\n');
    EXPECT_EQ(walls->GetBehavior(), 0x40);
    ClearValidityReport();
    EXPECT_EQ(walls->CheckValidity(kCheckAndFix, nullptr), kValid);
    EXPECT_NE(GetValidityReport().ToUtf8().find("is not valid - fixed\n"), std::string::npos);
    EXPECT_EQ(walls->GetBehavior(), 0);
    EXPECT_EQ(walls->CheckValidity(kCheckSkipSome, nullptr), kValid);

    // An empty name must be erased by the holder, which passes the result on.
    walls->SetName(u"");
    ClearValidityReport();
    results.clear();
    // The manager returns its layer's result as its own, and the map, keyed by the checked object,
    // shows which layer has to go.
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, &results), kMustErase);
    EXPECT_NE(GetValidityReport().ToUtf8().find("The name for CLayer"), std::string::npos);
    EXPECT_EQ(results[walls], kMustErase);
    // With the name valid again, the next check can only fail over the current layer.
    walls->SetName(u"Walls");

    // A manager without a current layer is damaged.
    CLayer* first = Layer(0);
    // Layer0 is both first and current, so removing it leaves no current layer although Walls is
    // still listed. The manager reports this as not fixable and does not choose Walls instead.
    ASSERT_TRUE(m_manager->Remove(first));
    first->Erase();
    ClearValidityReport();
    EXPECT_EQ(m_manager->CheckValidity(kCheckOnly, nullptr), kNotFixable);
    EXPECT_NE(GetValidityReport().ToUtf8().find("The current layer for CLayerManager"),
              std::string::npos);
    SetSkipValidityChecks(true);
}

} // namespace
} // namespace modeltest
