// The first model object: the current model and its notifications, the current undo
// manager, the reference count and the model's listener part.

#include "annotations/CFontManager.h"
#include "annotations/CText.h"
#include "annotations/CTvFont.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelTestEntities.h"

#include <gtest/gtest.h>

#include <memory>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using Lines = std::vector<std::string>;

// Each pair is the model left and the model entered, in that order. The list is returned as a
// copy.
std::vector<std::pair<CTarvioModel*, CTarvioModel*>> Switches(const NotificationRecorder& recorder)
{
    return recorder.m_switches;
}

TEST(TarvioModel, ConstructionSwitchesToTheNewModelAndBack)
{
    // The current model and undo manager are shared by the whole process, so the expected pairs
    // below hold only if earlier tests left both null.
    ASSERT_EQ(GetCurrentModel(), nullptr);
    ASSERT_EQ(GetCurrentUndoManager(), nullptr);
    NotificationRecorder recorder;
    auto first = std::make_unique<CTarvioModel>();
    // The constructor makes the new model current while it builds its members and then puts back
    // the one before it. With none before, the pairs are null to first and first to null.
    EXPECT_EQ((Switches(recorder)), (std::vector<std::pair<CTarvioModel*, CTarvioModel*>>{
                                        {nullptr, first.get()}, {first.get(), nullptr}}));
    // The first manager becomes current; a second model's does not until it is current.
    EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());
    SetCurrentModel(first.get());
    // Take empties the recorded switches as well as the lines. Without it the null to first pair
    // from the call above would come ahead of the two expected next.
    recorder.Take();
    auto second = std::make_unique<CTarvioModel>();
    // This time a model was current before, so construction ends by returning to first rather than
    // to null.
    EXPECT_EQ((Switches(recorder)), (std::vector<std::pair<CTarvioModel*, CTarvioModel*>>{
                                        {first.get(), second.get()}, {second.get(), first.get()}}));
    EXPECT_EQ(GetCurrentModel(), first.get());
    EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());

    recorder.Take();
    // SetCurrentModel returns the model that was current before the call. Setting the one already
    // current sends no notification.
    EXPECT_EQ(SetCurrentModel(first.get()), first.get());
    EXPECT_TRUE(recorder.Take().empty());
    second->MakeCurrent();
    EXPECT_EQ(GetCurrentUndoManager(), second->GetUndoManager());
    // Leaving for null clears the current model but not the current undo manager, which stays with
    // the model just left.
    EXPECT_EQ(SetCurrentModel(nullptr), second.get());
    EXPECT_EQ(GetCurrentUndoManager(), second->GetUndoManager());

    // Destroying the current model: "DeleteModelNotification" first, the switch to null last.
    SetCurrentModel(first.get());
    recorder.Take();
    first.reset();
    EXPECT_EQ(recorder.m_seen, (Lines{"DeleteModel", "ModelSwitched"}));
    EXPECT_EQ(GetCurrentModel(), nullptr);
    recorder.Take();
    second.reset();
    // The second model was not current when destroyed, so its deletion is announced with no switch
    // after it.
    EXPECT_EQ(recorder.Take(), (Lines{"DeleteModel"}));
    EXPECT_EQ(GetCurrentUndoManager(), nullptr);
}

TEST(TarvioModel, ScopeRestoresThePreviousModel)
{
    CTarvioModel a;
    CTarvioModel b;
    SetCurrentModel(&a);
    try
    {
        // The throw leaves the block early, so only the scope's destructor can put the earlier
        // model back. It runs during unwinding, before the handler.
        CurrentModelScope scope(&b);
        EXPECT_EQ(GetCurrentModel(), &b);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(GetCurrentModel(), &a);
    // Both models are locals, so neither may stay current once the test returns.
    SetCurrentModel(nullptr);
}

TEST(TarvioModel, ReferenceCount)
{
    // The model is made with new because the Release that brings the count to 0 deletes it. The
    // count starts at 1 for the creator, so the calls give 2, 1 and 0, and the pointer must not be
    // used after the last one.
    auto* model = new CTarvioModel;
    EXPECT_EQ(model->AddRef(), 2);
    EXPECT_EQ(model->Release(), 1);
    NotificationRecorder recorder;
    EXPECT_EQ(model->Release(), 0);
    EXPECT_EQ(recorder.m_seen.front(), "DeleteModel");
    // The switch for undo recording outlives the model, so destroying one must leave it on for the
    // code that runs next.
    EXPECT_TRUE(IsUndoRecordingOn());
}

TEST(TarvioModel, ClearTellsTheListenersAndResetsUndo)
{
    CTarvioModel model;
    SetCurrentModel(&model);
    RecordingListener listener;
    model.GetUndoManager()->AddDBListener(&listener);
    model.GetUndoManager()->StartOperation(0, u"Test");
    // The shape is never added to the model. Clear therefore leaves it alive, and the test has to
    // erase it at the end.
    CTestShape* shape = new CTestShape;
    model.GetUndoManager()->CommitOperation();
    listener.Take();
    const int32_t before = GetNextEntityIdentifier();
    model.Clear();
    EXPECT_EQ(listener.Take(), (Lines{"model event"}));
    EXPECT_EQ(model.GetUndoManager()->GetUndoCount(), 0u);
    // Identifiers start again at 1; the cleared members' new defaults take the first ones.
    EXPECT_LT(GetNextEntityIdentifier(), before);
    // The manager holds a pointer to a listener that is a local declared after the model, so it
    // dies first and must be taken off the list before that.
    model.GetUndoManager()->RemoveDBListener(&listener);
    // With recording off, Erase deletes the shape at once and leaves nothing in the undo manager
    // that was just reset.
    UndoRecordingSuspender suspender;
    shape->Erase();
    SetCurrentModel(nullptr);
}

TEST(TarvioModel, NewModelHasItsMembersAndDefaultView)
{
    CTarvioModel model;
    EXPECT_NE(model.FindRootComponent(), nullptr);
    EXPECT_EQ(model.FindRootComponent()->GetModel(), &model);
    EXPECT_NE(model.GetComponentBehavior(), nullptr);
    ASSERT_NE(model.GetRenderingOptions(), nullptr);
    ASSERT_NE(model.GetShadowInfo(), nullptr);
    EXPECT_NE(model.GetOptionsManager(), nullptr);
    EXPECT_NE(model.GetPageList(), nullptr);
    EXPECT_NE(model.GetWatermarkManager(), nullptr);
    EXPECT_NE(model.GetStyleManager(), nullptr);
    EXPECT_NE(model.GetFontManager(), nullptr);
    EXPECT_NE(model.GetDimensionStyle(), nullptr);
    EXPECT_NE(model.GetTextStyle(), nullptr);
    // These four are null in a new model, unlike the members above, so callers must check before
    // using them.
    EXPECT_EQ(model.GetAttributeContainer(), nullptr);
    EXPECT_EQ(model.GetBackgroundImage(), nullptr);
    EXPECT_EQ(model.GetThumbnail(), nullptr);
    EXPECT_EQ(model.FindBackReferences(), nullptr);
    EXPECT_TRUE(model.GetGuid().IsNull());
    EXPECT_TRUE(model.GetRedefineThumbnail());
    EXPECT_TRUE(model.GetMipmapping());
    EXPECT_EQ(model.GetLoadStatus(), 0);
    EXPECT_EQ(model.GetModelSettings(), 0);
    EXPECT_EQ(model.GetRefCount(), 1);
    EXPECT_TRUE(model.GetFilePath().empty());

    const orlend::scenes::CCamera& camera = model.GetCamera();
    // The eye is 500 units from the target along the z axis, so the default view looks straight
    // down negative z at the origin.
    EXPECT_EQ(camera.GetEye(), orlend::geometry::CPoint3d(0, 0, 500));
    EXPECT_EQ(camera.GetTarget(), orlend::geometry::CPoint3d(0, 0, 0));
    EXPECT_TRUE(camera.IsPerspective());
    EXPECT_DOUBLE_EQ(camera.GetFieldOfView(), 30.0);
    EXPECT_DOUBLE_EQ(camera.GetOrthoHeight(), 133.0);
    EXPECT_DOUBLE_EQ(camera.GetAspectRatio(), 0.0);
    EXPECT_FALSE(camera.HasImageShift());
}

TEST(TarvioModel, RegisteredWithItsSchemaAndTypeCode)
{
    const orlend::mfc::CRuntimeClass* record = orlend::mfc::CRuntimeClass::FromName("CTarvioModel");
    ASSERT_NE(record, nullptr);
    // The schema is 25 with the top bit set, 0x80000019 in all. MFC uses that bit for
    // VERSIONABLE_SCHEMA, so a comparison with plain 25 would fail.
    EXPECT_EQ(record->m_schema, 0x80000000u | 25u);
    CTarvioModel model;
    EXPECT_EQ(model.GetEntityType(), 34);
}

// The root goes before the font table: a text inside a definition gives its own font back
// while the font still exists (a read of a freed font under the address sanitizer otherwise).
TEST(TarvioModel, DestroyedWithATextsOwnFontInsideADefinition)
{
    auto model = std::make_unique<CTarvioModel>();
    CComponentDefinition* definition = CComponentDefinition::Create(u"Sign", kDefinitionComponent);
    model->GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
    orlend::annotations::CTvFont* font =
        model->GetFontManager()->FindOrCreateFont(u"Arial", false, false, 12, 0, false, 0.0);
    auto* label = new orlend::annotations::CText(u"Exit", 0.1, 0.2);
    label->SetFont(font);
    definition->AddEntity(label);
    // If the label did not really hold this font, the destruction below would succeed without
    // testing anything, so the test stops here.
    ASSERT_EQ(label->GetOwnFont(), font);
    // There is no check after this call: the test is that destroying the tree and the font table
    // completes without touching freed memory.
    model.reset();
}

} // namespace
} // namespace modeltest
