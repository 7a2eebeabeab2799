#include "appearance/CBackgroundImage.h"
#include "model/CSelectionSet.h"
#include "model/CUndoManager.h"
#include "tests/render/ViewFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace render_view_tests
{

namespace
{

using orlend::model::CBackgroundImage;

class CameraHistoryTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        PutCamera(0.0);
    }
};

struct MergeRow
{
    double gapSeconds;
    int records;
};

class CameraMergeWindowTest : public CameraHistoryTest,
                              public ::testing::WithParamInterface<MergeRow>
{
};

} // namespace

// The second drag starts the gap after the first ended; within two seconds it merges into
// the first record, which keeps the camera from before the first drag.
TEST_P(CameraMergeWindowTest, QuickChangesOfOneKindMerge)
{
    const MergeRow row = GetParam();
    m_view->BeginCameraChange();
    PutCamera(1.0);
    m_clock.Advance(0.5);
    m_view->EndCameraChange(7);
    m_clock.Advance(row.gapSeconds);
    m_view->BeginCameraChange();
    PutCamera(2.0);
    m_clock.Advance(0.25);
    m_view->EndCameraChange(7);

    ASSERT_EQ(History().GetCount(), row.records);
    EXPECT_DOUBLE_EQ(RecordX(0), 0.0);
    const double end = History().At(History().GetCount() - 1).m_steadyTime;
    // Merged or not, the last record ends with the second drag.
    EXPECT_DOUBLE_EQ(end, 100.0 + 0.5 + row.gapSeconds + 0.25);
    if (row.records == 2)
    {
        EXPECT_DOUBLE_EQ(RecordX(1), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, CameraMergeWindowTest,
                         ::testing::Values(MergeRow{1.999, 1}, MergeRow{2.0, 1},
                                           MergeRow{2.001, 2}));

TEST_F(CameraHistoryTest, MergedChainMovesItsTimeToTheLatestChange)
{
    for (int i = 1; i <= 4; ++i)
    {
        m_view->BeginCameraChange();
        PutCamera(i);
        m_clock.Advance(1.5);
        m_view->EndCameraChange(3);
        m_clock.Advance(1.5);
    }
    ASSERT_EQ(History().GetCount(), 1);
    EXPECT_DOUBLE_EQ(RecordX(0), 0.0);
}

TEST_F(CameraHistoryTest, KindZeroAndDifferentKindsNeverMerge)
{
    Change(1.0, 0);
    Change(2.0, 0);
    EXPECT_EQ(History().GetCount(), 2);
    Change(3.0, 4);
    Change(4.0, 5);
    EXPECT_EQ(History().GetCount(), 4);
}

TEST_F(CameraHistoryTest, AChangeThatChangedNothingAddsNoRecord)
{
    m_view->BeginCameraChange();
    PutCamera(0.0);
    m_view->EndCameraChange(2);
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_FALSE(m_view->GetDelegate()->IsCameraChangeOpen());
    // An end without a begin records nothing either.
    PutCamera(5.0);
    m_view->EndCameraChange(2);
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(CameraHistoryTest, AModelOperationOrASelectionChangeBreaksTheMerge)
{
    Change(1.0, 6);
    orlend::model::CUndoManager* undo = m_model->GetUndoManager();
    ASSERT_NE(undo, nullptr);
    undo->StartOperation(1, u"Edit");
    undo->CommitOperation();
    Change(2.0, 6);
    EXPECT_EQ(History().GetCount(), 2);

    m_view->GetDelegate()->OnSelectionChanged(&m_model->GetSelection(), 0, nullptr);
    Change(3.0, 6);
    EXPECT_EQ(History().GetCount(), 3);
}

TEST_F(CameraHistoryTest, TheHistoryKeepsTheLastFive)
{
    for (int i = 1; i <= 6; ++i)
    {
        Change(i, 0);
    }
    ASSERT_EQ(History().GetCount(), 5);
    EXPECT_EQ(History().GetIndex(), 4);
    // The camera before the first change is the one dropped.
    EXPECT_DOUBLE_EQ(RecordX(0), 1.0);
    EXPECT_DOUBLE_EQ(RecordX(4), 5.0);
}

// Records 0, 1, 2 hold the cameras at 0, 1 and 2; the view is at 3.
TEST_F(CameraHistoryTest, PreviousWalksBackAndWrapsSwappingTheCameras)
{
    Change(1.0, 0);
    Change(2.0, 0);
    Change(3.0, 0);
    orlend::render::CMorrelViewDelegate* delegate = m_view->GetDelegate();
    ASSERT_TRUE(delegate->CanGoPrevious());

    delegate->GoPrevious(); // record 2
    EXPECT_DOUBLE_EQ(ViewCameraX(), 2.0);
    EXPECT_DOUBLE_EQ(RecordX(2), 3.0);
    delegate->GoPrevious(); // record 1
    EXPECT_DOUBLE_EQ(ViewCameraX(), 1.0);
    EXPECT_DOUBLE_EQ(RecordX(1), 2.0);
    delegate->GoPrevious(); // record 0
    EXPECT_DOUBLE_EQ(ViewCameraX(), 0.0);
    EXPECT_DOUBLE_EQ(RecordX(0), 1.0);
    EXPECT_EQ(History().GetIndex(), 2);
    delegate->GoPrevious(); // record 2 again
    EXPECT_DOUBLE_EQ(ViewCameraX(), 3.0);
    EXPECT_DOUBLE_EQ(RecordX(2), 0.0);
}

TEST_F(CameraHistoryTest, NextAfterPreviousBringsBackTheCameraPreviousLeft)
{
    Change(1.0, 0);
    Change(2.0, 0);
    Change(3.0, 0);
    orlend::render::CMorrelViewDelegate* delegate = m_view->GetDelegate();
    delegate->GoPrevious();
    EXPECT_DOUBLE_EQ(ViewCameraX(), 2.0);
    delegate->GoNext();
    EXPECT_EQ(History().GetIndex(), 2);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 3.0);
    EXPECT_DOUBLE_EQ(RecordX(2), 2.0);
}

TEST_F(CameraHistoryTest, PushAfterTwoStepsBackDropsTheRecordsAfterTheIndex)
{
    Change(1.0, 0);
    Change(2.0, 0);
    Change(3.0, 0);
    m_view->GetDelegate()->GoPrevious();
    m_view->GetDelegate()->GoPrevious();
    EXPECT_EQ(History().GetIndex(), 0);
    Change(9.0, 0);
    ASSERT_EQ(History().GetCount(), 2);
    EXPECT_EQ(History().GetIndex(), 1);
    EXPECT_DOUBLE_EQ(RecordX(0), 0.0);
    EXPECT_DOUBLE_EQ(RecordX(1), 1.0);
}

TEST_F(CameraHistoryTest, FlushPutsBackTheStartOfAnOpenChange)
{
    m_view->BeginCameraChange();
    PutCamera(4.0);
    m_view->FlushCameraChange();
    EXPECT_DOUBLE_EQ(ViewCameraX(), 0.0);
    EXPECT_FALSE(m_view->GetDelegate()->IsCameraChangeOpen());
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(CameraHistoryTest, ResetEmptiesTheHistory)
{
    Change(1.0, 0);
    Change(2.0, 0);
    m_view->BeginCameraChange();
    m_view->ResetCameraHistory();
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_EQ(History().GetIndex(), -1);
    EXPECT_FALSE(m_view->GetDelegate()->CanGoPrevious());
    EXPECT_FALSE(m_view->GetDelegate()->IsCameraChangeOpen());
    // An empty history walks nowhere.
    m_view->GetDelegate()->GoPrevious();
    m_view->GetDelegate()->GoNext();
    EXPECT_DOUBLE_EQ(ViewCameraX(), 2.0);
}

// A record holds its picture by a reference of its own: the model letting go of the
// picture and clearing itself leave the record's picture alive, and going back brings it
// back into the model.
TEST_F(CameraHistoryTest, RecordsKeepTheirPictureAcrossClear)
{
    auto* picture = new CBackgroundImage();
    m_model->SetBackgroundImage(picture);
    m_view->BeginCameraChange();
    PutCamera(1.0);
    m_model->SetBackgroundImage(nullptr);
    m_view->EndCameraChange(0);
    ASSERT_EQ(History().GetCount(), 1);
    EXPECT_EQ(History().At(0).m_picture.Get(), picture);
    EXPECT_EQ(picture->GetRefCount(), 1);

    m_model->Clear();
    m_view->GetDelegate()->GoPrevious();
    EXPECT_EQ(m_model->GetBackgroundImage(), picture);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 0.0);
    // The swapped-in record holds the state before going back: no picture.
    EXPECT_EQ(History().At(0).m_picture.Get(), nullptr);
    EXPECT_EQ(picture->GetRefCount(), 1);
    m_model->SetBackgroundImage(nullptr);
}

// A picture that undo takes away is forgotten by the records; applying such a record leaves
// the model without a picture and never touches the one the undo history keeps.
TEST_F(CameraHistoryTest, APictureRemovedByUndoAppliesAsNone)
{
    orlend::model::CUndoManager* undo = m_model->GetUndoManager();
    undo->StartOperation(1, u"Import Picture");
    auto* picture = new CBackgroundImage();
    undo->CommitOperation();
    m_model->SetBackgroundImage(picture);

    m_view->BeginCameraChange();
    PutCamera(1.0);
    m_model->SetBackgroundImage(nullptr);
    m_view->EndCameraChange(0);
    ASSERT_EQ(History().At(0).m_picture.Get(), picture);

    undo->Undo();
    EXPECT_EQ(History().At(0).m_picture.Get(), nullptr);
    m_view->GetDelegate()->GoPrevious();
    EXPECT_EQ(m_model->GetBackgroundImage(), nullptr);
    EXPECT_DOUBLE_EQ(ViewCameraX(), 0.0);
    // The undo history deletes the picture it took; nothing of the view refers to it.
    undo->Reset();
    m_view->GetDelegate()->GoNext();
    EXPECT_EQ(m_model->GetBackgroundImage(), nullptr);
}

// A record gives its reference back when the picture it names is erased: the picture that
// undo took away carries no count of the history, so once redo brings it back the model
// alone decides when it goes.
TEST_F(CameraHistoryTest, AnErasedPictureKeepsNoReferenceOfTheRecords)
{
    orlend::model::CUndoManager* undo = m_model->GetUndoManager();
    undo->StartOperation(1, u"Import Picture");
    auto* picture = new CBackgroundImage();
    undo->CommitOperation();
    m_model->SetBackgroundImage(picture);
    m_view->BeginCameraChange();
    PutCamera(1.0);
    m_view->EndCameraChange(0);
    m_view->BeginCameraChange();
    PutCamera(2.0);
    m_view->EndCameraChange(0);
    ASSERT_EQ(History().GetCount(), 2);
    m_model->SetBackgroundImage(nullptr);
    ASSERT_EQ(picture->GetRefCount(), 2) << "one reference per record";

    undo->Undo();
    EXPECT_EQ(History().At(0).m_picture.Get(), nullptr);
    EXPECT_EQ(History().At(1).m_picture.Get(), nullptr);
    EXPECT_EQ(picture->GetRefCount(), 0);
    undo->Redo();
    EXPECT_EQ(picture->GetRefCount(), 0);
    m_model->SetBackgroundImage(picture);
    EXPECT_EQ(picture->GetRefCount(), 1);
}

} // namespace render_view_tests
