// The entity copier on placed instances, and instances given a definition of their own.

#include "operations/CComponentController.h"
#include "operations/CCopier.h"
#include "tests/components/ComponentTestSupport.h"

namespace componenttest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CTransformation;
using orlend::geometry::CVector3d;

using CopyAndUniqueTest = ComponentFixture;

TEST_F(CopyAndUniqueTest, ACopiedInstanceSharesItsDefinitionUnderANewGuid)
{
    UndoRecordingSuspender suspender;
    CComponentDefinition* door = Definition(u"Door");
    CComponentInstance* placed = Place(door, Root(), CTransformation(CVector3d(1, 2, 3)));
    placed->SetName(u"Front door");
    CCopier copier(m_model.get());
    std::vector<CEntity*> entities{placed};
    // Copy works in place: the vector goes in holding the originals and comes back holding the
    // copies, so the copy is read from its front below.
    ASSERT_EQ(copier.Copy(entities), 1);
    auto* copy = dynamic_cast<CComponentInstance*>(entities.front());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, placed);
    EXPECT_EQ(copy->GetDefinition(), door);
    // Already two, although the copy is in no component yet: the count follows the instances that
    // exist, not those placed.
    EXPECT_EQ(door->GetInstanceCount(), 2);
    EXPECT_FALSE(copy->GetGuid() == placed->GetGuid());
    EXPECT_EQ(copy->GetTransformation(), placed->GetTransformation());
    EXPECT_EQ(copy->GetName(), u"Front door");
    EXPECT_EQ(copier.GetCopy(placed), copy);
    // Definitions are shared rather than copied, so the copier answers a definition with itself.
    EXPECT_EQ(copier.GetCopy(door), door);
    EXPECT_EQ(copier.GetCopy(nullptr), nullptr);
    Root().AddEntity(copy);

    // A second load makes new copies again.
    std::vector<CEntity*> again;
    // Loads again from what Copy stored, without a new Copy. With the original and the first copy
    // this makes the three instances counted below.
    ASSERT_EQ(copier.Load(again), 1);
    EXPECT_NE(again.front(), copy);
    Root().AddEntity(again.front());
    EXPECT_EQ(door->GetInstanceCount(), 3);
}

TEST_F(CopyAndUniqueTest, NothingStoredLoadsNothing)
{
    CCopier copier;
    std::vector<CEntity*> entities;
    EXPECT_EQ(copier.Load(entities), 0);
    // Copying an empty vector is no error either: it returns 0 and leaves the vector empty.
    EXPECT_EQ(copier.Copy(entities), 0);
    EXPECT_TRUE(entities.empty());
}

TEST_F(CopyAndUniqueTest, TheOnlyInstanceIsUniqueUnlessForced)
{
    UndoRecordingSuspender suspender;
    CComponentDefinition* door = Definition(u"Door");
    CComponentInstance* placed = Place(door, Root());
    // The sole instance already has its definition to itself, so the call answers false and the
    // list keeps its single entry.
    EXPECT_FALSE(MakeInstanceUnique(m_model.get(), placed));
    EXPECT_EQ(List().GetCount(), 1);
    EXPECT_EQ(placed->GetDefinition(), door);

    // Forcing splits it off all the same. "Door" is taken, so the new definition becomes "Door#1",
    // and the old one stays listed with no instances.
    ASSERT_TRUE(ForceInstanceUnique(m_model.get(), placed));
    ASSERT_EQ(List().GetCount(), 2);
    CComponentDefinition* own = placed->GetDefinition();
    EXPECT_NE(own, door);
    EXPECT_EQ(own->GetName(), u"Door#1");
    EXPECT_FALSE(own->GetGuid() == door->GetGuid());
    EXPECT_EQ(door->GetInstanceCount(), 0);
    EXPECT_EQ(own->GetInstanceCount(), 1);
    EXPECT_EQ(own->GetParent(), &List());
}

TEST_F(CopyAndUniqueTest, AUniqueCopyKeepsNestedDefinitionsShared)
{
    UndoRecordingSuspender suspender;
    CComponentDefinition* door = Definition(u"Door");
    CComponentDefinition* handle = Definition(u"Handle");
    // Not placed anywhere; it only occupies number 1, which pushes the new definition to number 2.
    Definition(u"Door#1");
    Place(handle, *door, CTransformation(CVector3d(0, 0, 1)));
    CComponentInstance* first = Place(door, Root());
    // The second instance makes the door shared; without it MakeInstanceUnique would answer false,
    // as in the test before.
    Place(door, Root());

    ASSERT_TRUE(MakeInstanceUnique(m_model.get(), first));
    CComponentDefinition* own = first->GetDefinition();
    ASSERT_NE(own, door);
    // The smallest number no definition carries.
    EXPECT_EQ(own->GetName(), u"Door#2");
    EXPECT_EQ(door->GetInstanceCount(), 1);
    ASSERT_EQ(own->GetCount(), 1);
    auto* nested = dynamic_cast<CComponentInstance*>(own->GetAt(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetDefinition(), handle);
    // One handle sits in the old door and one in its copy. The nested instance was duplicated with
    // its transformation, but the handle's definition was not.
    EXPECT_EQ(handle->GetInstanceCount(), 2);
    EXPECT_EQ(nested->GetTransformation(), CTransformation(CVector3d(0, 0, 1)));
}

} // namespace
} // namespace componenttest
