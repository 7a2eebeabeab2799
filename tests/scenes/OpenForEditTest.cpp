// Opening a component instance for editing and closing it: the definition's entities in model
// space and back, the model's axes following the instance, and undo and redo of the opening,
// of an edit made inside and of the closing.

#include "scenes/OpenForEdit.h"

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "geometry/CTransformation.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/CUndoRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace scenestest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// Does the kernel initialisation in a constructor, so that a member of this type can run it before
// the members declared after it are built.
struct KernelReady
{
    KernelReady() { InitializeModelKernel(); }
};

// A definition holding one point at (1, 0, 0), placed in the root moved by (10, 0, 0).
class OpenForEditTest : public ::testing::Test
{
protected:
    // The fixture deletes none of the objects it creates here. It keeps plain pointers, so the
    // tests can look at the same point and instance throughout.
    OpenForEditTest()
    {
        m_definition = CComponentDefinition::Create(u"Door", kDefinitionComponent);
        m_model.GetRootComponent()->GetDefinitionList()->AddDefinition(m_definition, false);
        m_point = new CConstructionPoint(CPoint3d(1, 0, 0));
        m_definition->Add(m_point);
        m_instance = m_definition->NewInstance();
        m_instance->SetTransformation(CTransformation(CVector3d(10, 0, 0)));
        m_model.GetRootComponent()->Add(m_instance);
    }
    // The body runs before the members are destroyed, so the undo manager is reset while the model
    // and the current-model scope still exist.
    ~OpenForEditTest() override { m_model.GetUndoManager()->Reset(); }

    // One undo operation around the step.
    void Recorded(const std::function<void(CUndoOperation&)>& step)
    {
        // The operation has to be open before the step runs, because the step records into it.
        // Each call makes one operation, so three calls take three Undo calls to reverse.
        CUndoManager& undo = *m_model.GetUndoManager();
        undo.StartOperation(0, u"Edit");
        step(*undo.GetOpenOperation());
        undo.CommitOperation(0, true);
    }
    bool PointAt(double x, double y) const
    {
        return m_point->GetPosition().IsEqual(CPoint3d(x, y, 0), 1e-9);
    }
    bool IsOpen() { return !m_model.GetEditPath().IsEmpty(); }

    // Members are built in this order: the kernel first, then the model, then the scope that takes
    // the model's address. They are destroyed in reverse.
    KernelReady m_kernel;
    CTarvioModel m_model;
    CurrentModelScope m_current{&m_model};
    CComponentDefinition* m_definition = nullptr;
    CConstructionPoint* m_point = nullptr;
    CComponentInstance* m_instance = nullptr;
};

TEST_F(OpenForEditTest, OpeningMovesTheDefinitionIntoModelSpaceAndClosingBack)
{
    ApplyOpenForEdit(&m_model, m_instance);
    EXPECT_TRUE(IsOpen());
    // The point's own coordinates change: 1 in the definition plus the instance's 10 gives 11.
    EXPECT_TRUE(PointAt(11, 0));
    EXPECT_TRUE(m_model.GetAxes().GetOrigin().IsEqual(CPoint3d(10, 0, 0), 1e-9));
    EXPECT_EQ(m_definition->GetEditTransformation(), CTransformation(CVector3d(10, 0, 0)));

    ApplyCloseForEdit(&m_model, m_instance);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(PointAt(1, 0));
    EXPECT_TRUE(m_model.GetAxes().GetOrigin().IsEqual(CPoint3d(0, 0, 0), 1e-9));
    EXPECT_TRUE(m_definition->GetEditTransformation().IsIdentity());
    EXPECT_TRUE(m_definition->GetPendingTransformation().IsIdentity());
}

// The states run from (1, 0) closed to (11, 0) open, (11, 5) open and (1, 5) closed. Undo walks
// them backwards, redo forwards.
TEST_F(OpenForEditTest, UndoAndRedoReplayOpeningAndClosing)
{
    Recorded(
        [&](CUndoOperation& operation)
        {
            ApplyOpenForEdit(&m_model, m_instance);
            operation.RecordOpen(&m_model, m_instance);
        });
    Recorded(
        [&](CUndoOperation& operation)
        {
            // The change is recorded before the point moves, while it still holds the state to
            // return to. Opening and closing are recorded after they are applied.
            operation.RecordChange(m_point, true);
            m_point->SetPosition(CPoint3d(11, 5, 0));
        });
    Recorded(
        [&](CUndoOperation& operation)
        {
            ApplyCloseForEdit(&m_model, m_instance);
            operation.RecordClose(&m_model, m_instance);
        });
    // The edit was made in model space at (11, 5), so closing takes off the 10 and leaves (1, 5).
    ASSERT_TRUE(PointAt(1, 5));

    CUndoManager& undo = *m_model.GetUndoManager();
    undo.Undo();
    EXPECT_TRUE(IsOpen()) << "undoing the closing opens again";
    EXPECT_TRUE(PointAt(11, 5));
    undo.Undo();
    EXPECT_TRUE(PointAt(11, 0));
    undo.Undo();
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(PointAt(1, 0));

    undo.Redo();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(PointAt(11, 0));
    undo.Redo();
    undo.Redo();
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(PointAt(1, 5));
}

TEST_F(OpenForEditTest, AnUndoRecordTogglesBetweenTwoStates)
{
    // The record is made before (3, 3) exists, so Redo can reach that position only because Undo
    // keeps the state it replaces.
    CUndoRecord record(m_point, true);
    m_point->SetPosition(CPoint3d(3, 3, 0));
    record.Undo();
    EXPECT_TRUE(PointAt(1, 0));
    record.Redo();
    EXPECT_TRUE(PointAt(3, 3));
}

} // namespace
} // namespace scenestest
