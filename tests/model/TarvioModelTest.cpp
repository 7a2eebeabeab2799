// The first model object: the current model and its notifications, the current undo
// manager, the reference count and the model's listener part.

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

std::vector<std::pair<CTarvioModel*, CTarvioModel*>> Switches(const NotificationRecorder& recorder)
{
    return recorder.m_switches;
}

TEST(TarvioModel, ConstructionSwitchesToTheNewModelAndBack)
{
    ASSERT_EQ(GetCurrentModel(), nullptr);
    ASSERT_EQ(GetCurrentUndoManager(), nullptr);
    NotificationRecorder recorder;
    auto first = std::make_unique<CTarvioModel>();
    EXPECT_EQ((Switches(recorder)), (std::vector<std::pair<CTarvioModel*, CTarvioModel*>>{
                                        {nullptr, first.get()}, {first.get(), nullptr}}));
    // The first manager becomes current; a second model's does not until it is current.
    EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());
    SetCurrentModel(first.get());
    recorder.Take();
    auto second = std::make_unique<CTarvioModel>();
    EXPECT_EQ((Switches(recorder)), (std::vector<std::pair<CTarvioModel*, CTarvioModel*>>{
                                        {first.get(), second.get()}, {second.get(), first.get()}}));
    EXPECT_EQ(GetCurrentModel(), first.get());
    EXPECT_EQ(GetCurrentUndoManager(), first->GetUndoManager());

    recorder.Take();
    EXPECT_EQ(SetCurrentModel(first.get()), first.get());
    EXPECT_TRUE(recorder.Take().empty());
    second->MakeCurrent();
    EXPECT_EQ(GetCurrentUndoManager(), second->GetUndoManager());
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
        CurrentModelScope scope(&b);
        EXPECT_EQ(GetCurrentModel(), &b);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(GetCurrentModel(), &a);
    SetCurrentModel(nullptr);
}

TEST(TarvioModel, ReferenceCount)
{
    auto* model = new CTarvioModel;
    EXPECT_EQ(model->AddRef(), 2);
    EXPECT_EQ(model->Release(), 1);
    NotificationRecorder recorder;
    EXPECT_EQ(model->Release(), 0);
    EXPECT_EQ(recorder.m_seen.front(), "DeleteModel");
    EXPECT_TRUE(IsUndoRecordingOn());
}

TEST(TarvioModel, ClearTellsTheListenersAndResetsUndo)
{
    CTarvioModel model;
    SetCurrentModel(&model);
    RecordingListener listener;
    model.GetUndoManager()->AddDBListener(&listener);
    model.GetUndoManager()->StartOperation(0, u"Test");
    CTestShape* shape = new CTestShape;
    model.GetUndoManager()->CommitOperation();
    listener.Take();
    model.Clear();
    EXPECT_EQ(listener.Take(), (Lines{"model event"}));
    EXPECT_EQ(model.GetUndoManager()->GetUndoCount(), 0u);
    EXPECT_EQ(GetNextEntityIdentifier(), 1);
    model.GetUndoManager()->RemoveDBListener(&listener);
    UndoRecordingSuspender suspender;
    shape->Erase();
    SetCurrentModel(nullptr);
}

TEST(TarvioModel, RegisteredWithItsSchemaAndTypeCode)
{
    const orlend::mfc::CRuntimeClass* record = orlend::mfc::CRuntimeClass::FromName("CTarvioModel");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_schema, 0x80000000u | 25u);
    CTarvioModel model;
    EXPECT_EQ(model.GetEntityType(), 34);
}

} // namespace
} // namespace modeltest
