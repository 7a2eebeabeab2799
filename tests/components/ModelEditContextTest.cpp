// The model's edit context: the active instance, component and transformation from the edit
// path, the edit-path operations, the active section planes and the section cuts handed to a
// pick.

#include "appearance/CRenderingOptions.h"
#include "components/CInstancePath.h"
#include "components/CSectionPlane.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/support/FakePickHelper.h"

#include <gtest/gtest.h>

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

// The fixture gives each test a model with rendering options and section cuts switched on. Its
// helpers build two nested definitions and open them, so a test can tell the root, the middle
// level and the edited level apart.
class ModelEditContextTest : public ComponentFixture
{
protected:
    void SetUp() override
    {
        ComponentFixture::SetUp();
        // Options are added just where the model has none yet, so existing ones are not replaced.
        if (m_model->GetRenderingOptions() == nullptr)
        {
            m_model->SetRenderingOptions(new orlend::appearance::CRenderingOptions);
        }
        m_model->GetRenderingOptions()->SetDisplaySectionCuts(true);
    }

    // Creates the plane z = 0 and hands it to the component. The plane is not made the active one
    // here: the tests do that where they need it.
    CSectionPlane* PlaneIn(CComponent& component)
    {
        auto* plane = new CSectionPlane;
        plane->StorePlane(CPlane3d(0, 0, 1, 0));
        component.Add(plane);
        return plane;
    }

    // Door placed in the root, Handle placed in Door; the path opens both.
    void OpenDoorAndHandle()
    {
        m_door = Definition(u"Door");
        m_handle = Definition(u"Handle");
        m_doorInstance = Place(m_door, Root());
        m_handleInstance = Place(m_handle, *m_door);
        // The path is pushed from the outside in, since the last instance on it is the one being
        // edited.
        m_model->PushEditPath(m_doorInstance);
        m_model->PushEditPath(m_handleInstance);
    }

    // Undo recording stays off as long as the fixture object lives, SetUp included, so the tests
    // can change the model without opening an operation.
    UndoRecordingSuspender m_noUndo;
    CComponentDefinition* m_door = nullptr;
    CComponentDefinition* m_handle = nullptr;
    CComponentInstance* m_doorInstance = nullptr;
    CComponentInstance* m_handleInstance = nullptr;
};

TEST_F(ModelEditContextTest, AnEmptyPathEditsTheRoot)
{
    EXPECT_EQ(CTarvioModel::GetActiveInstance(m_model.get()), nullptr);
    EXPECT_EQ(CTarvioModel::GetActiveComponent(m_model.get()), &Root());
    EXPECT_TRUE(CTarvioModel::GetActiveTransform(m_model.get()).IsIdentity());
    // The static getters accept a null model and answer null.
    EXPECT_EQ(CTarvioModel::GetActiveInstance(nullptr), nullptr);
    EXPECT_EQ(CTarvioModel::GetActiveComponent(nullptr), nullptr);
    EXPECT_EQ(CTarvioModel::GetActiveSectionPlane(nullptr), nullptr);
    // The root is the active component here and still does not count as part of the path, which is
    // made of the instances opened.
    EXPECT_FALSE(m_model->IsInEditPath(&Root()));
    EXPECT_TRUE(m_model->IsEditPath(CInstancePath()));

    CTestElement* element = new CTestElement;
    EXPECT_EQ(m_model->AddToActiveComponent(element), element);
    EXPECT_EQ(element->GetParent(), &Root());
}

TEST_F(ModelEditContextTest, TheLastInstanceOfThePathIsEdited)
{
    OpenDoorAndHandle();
    // Both instances were placed without a transformation of their own, so the active
    // transformation checked below can come from nowhere but this call on the definition.
    m_handle->SetEditTransformation(CTransformation(CVector3d(1, 2, 3)));
    EXPECT_EQ(CTarvioModel::GetActiveInstance(m_model.get()), m_handleInstance);
    EXPECT_EQ(CTarvioModel::GetActiveComponent(m_model.get()), m_handle);
    EXPECT_EQ(CTarvioModel::GetActiveTransform(m_model.get()), CTransformation(CVector3d(1, 2, 3)));
    EXPECT_TRUE(m_model->IsInEditPath(m_door));
    EXPECT_TRUE(m_model->IsInEditPath(m_handle));
    EXPECT_FALSE(m_model->IsInEditPath(&Root()));

    CInstancePath same;
    same.Push(m_doorInstance);
    // A path that is just the beginning of the edit path does not match it. The comparison needs
    // the same instances over the full length.
    EXPECT_FALSE(m_model->IsEditPath(same));
    same.Push(m_handleInstance);
    EXPECT_TRUE(m_model->IsEditPath(same));

    CTestElement* element = new CTestElement;
    m_model->AddToActiveComponent(element);
    EXPECT_EQ(element->GetParent(), m_handle);

    // Leaving Handle makes Door the edited component again, since its instance is now the last on
    // the path.
    m_model->PopEditPath();
    EXPECT_EQ(CTarvioModel::GetActiveComponent(m_model.get()), m_door);
    m_model->PushEditPath(m_handleInstance);
    m_model->ClearEditPath();
    EXPECT_EQ(CTarvioModel::GetActiveComponent(m_model.get()), &Root());
    // The path is already empty at this point, and popping it once more leaves it empty.
    m_model->PopEditPath();
    EXPECT_TRUE(m_model->GetEditPath().IsEmpty());
}

TEST_F(ModelEditContextTest, ActiveSectionPlanesOfTheRootAndThePlacedDefinitions)
{
    OpenDoorAndHandle();
    CSectionPlane* inRoot = PlaneIn(Root());
    CSectionPlane* inDoor = PlaneIn(*m_door);
    CSectionPlane* inHandle = PlaneIn(*m_handle);
    CComponentDefinition* unplaced = Definition(u"Unplaced");
    CSectionPlane* inUnplaced = PlaneIn(*unplaced);
    // Set on the definition directly, because the list calls on the model leave this definition
    // out.
    unplaced->SetActiveSectionPlane(inUnplaced);

    CTarvioModel::SetActiveSectionPlane(m_model.get(), inHandle);
    EXPECT_EQ(m_handle->GetActiveSectionPlane(), inHandle);
    EXPECT_EQ(m_model->GetActiveSectionPlane(), inHandle);

    // The list replaces the active planes of the root and the placed definitions. Handle is not in
    // it, so the plane made active above is taken away from it again.
    m_model->SetActiveSectionPlanes({inRoot, inDoor});
    // The vector starts with an entry that must not come back, which shows that the call replaces
    // its contents instead of adding to them. The root's plane comes first in the answer.
    std::vector<CSectionPlane*> active{inUnplaced};
    m_model->GetActiveSectionPlanes(active);
    EXPECT_EQ(active, (std::vector<CSectionPlane*>{inRoot, inDoor}));
    EXPECT_EQ(m_handle->GetActiveSectionPlane(), nullptr);
    // A definition not placed in the root keeps its plane and is not listed.
    EXPECT_EQ(unplaced->GetActiveSectionPlane(), inUnplaced);
}

TEST_F(ModelEditContextTest, SectionCutsPushThePlanesAroundThePath)
{
    OpenDoorAndHandle();
    CSectionPlane* inRoot = PlaneIn(Root());
    CSectionPlane* inHandle = PlaneIn(*m_handle);
    Root().SetActiveSectionPlane(inRoot);
    m_handle->SetActiveSectionPlane(inHandle);

    // The door's instance lies in the root (active plane), the handle's in the door (none).
    tarvio::testing::FakePickHelper picker;
    // With false, just the components that hold the path's instances give their planes. Handle
    // itself is the one being edited, so its active plane is left out.
    m_model->PushSectionCuts(picker, false);
    EXPECT_EQ(picker.SectionPlanes(), (std::vector<CSectionPlane*>{inRoot}));
    // The flag has to be the same as in the push, so that as many planes are taken off as were put
    // on.
    m_model->PopSectionCuts(picker, false);
    EXPECT_TRUE(picker.SectionPlanes().empty());

    // With true, the plane of the edited component is added last: the root's first, then Handle's.
    // Door has no active plane and adds nothing.
    m_model->PushSectionCuts(picker, true);
    EXPECT_EQ(picker.SectionPlanes(), (std::vector<CSectionPlane*>{inRoot, inHandle}));
    m_model->PopSectionCuts(picker, true);
    EXPECT_TRUE(picker.SectionPlanes().empty());

    // With the display of section cuts off, the same call pushes nothing, although both planes are
    // still active.
    m_model->GetRenderingOptions()->SetDisplaySectionCuts(false);
    m_model->PushSectionCuts(picker, true);
    EXPECT_TRUE(picker.SectionPlanes().empty());
    // Closes the path so that it does not point at instances while the model is taken down.
    m_model->ClearEditPath();
}

} // namespace
} // namespace componenttest
