/*
 * Tests the registry that finds a class registration by its key, and the reference counts of the
 * serializable objects. A registration enters the registry when it is constructed and leaves it
 * when destroyed, so the tests steer the content through the scopes of local objects. The lookup
 * is a free function over shared state, which is why a test's keys must not be held by a record
 * living elsewhere.
 */
#include "tests/xml/RegistryTestObjects.h"
#include "xml/XMLClassRegistration.h"
#include "xml/XMLSerializableObjectBase.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using xml_tests::CountedObject;

// A factory for records that are only looked up; Create is not called on them here.
orlend::IXMLSerializableObject* MakeNothing()
{
    return nullptr;
}

// The caller owns the new object.
orlend::IXMLSerializableObject* MakeCounted()
{
    return new CountedObject;
}

TEST(ClassRegistryTest, LaterRegistrationOfOneKeyAnswersLookups)
{
    orlend::XMLClassRegistration first("First", "thing", "urn:test:twice", 0, 0, &MakeNothing);
    {
        // The class name differs but namespace and element are the same, so both records have the
        // key urn:test:twice:thing.
        orlend::XMLClassRegistration second("Second", "thing", "urn:test:twice", 0, 0,
                                            &MakeCounted);
        EXPECT_EQ(orlend::FindXMLClassRegistration("urn:test:twice:thing"), &second);
    }
    // The replaced record does not come back, and its own destruction later removes nothing
    // it does not own.
    EXPECT_EQ(orlend::FindXMLClassRegistration("urn:test:twice:thing"), nullptr);
}

TEST(ClassRegistryTest, KeyIsNamespaceColonElementAndCaseCounts)
{
    orlend::XMLClassRegistration texture("CTexture", "texture", "http://h.example/material", 0, 0,
                                         &MakeCounted);
    orlend::XMLClassRegistration material("CMaterial", "material", "http://h.example/material", 0,
                                          0, &MakeNothing);
    EXPECT_EQ(texture.GetKey(), "http://h.example/material:texture");
    EXPECT_EQ(orlend::FindXMLClassRegistration("http://h.example/material:texture"), &texture);
    EXPECT_EQ(orlend::FindXMLClassRegistration("http://h.example/material:material"), &material);
    // Neither half of the key is folded: a capital T in the element misses the record, and so does
    // an upper-case scheme in the namespace.
    EXPECT_EQ(orlend::FindXMLClassRegistration("http://h.example/material:Texture"), nullptr);
    EXPECT_EQ(orlend::FindXMLClassRegistration("HTTP://h.example/material:texture"), nullptr);
}

TEST(ClassRegistryTest, DestroyedRegistrationLeavesTheRegistry)
{
    {
        orlend::XMLClassRegistration temporary("T", "gone", "urn:test", 0, 0, &MakeCounted);
        EXPECT_NE(orlend::FindXMLClassRegistration("urn:test:gone"), nullptr);
    }
    EXPECT_EQ(orlend::FindXMLClassRegistration("urn:test:gone"), nullptr);
    // A registry freed when empty comes back on the next registration.
    orlend::XMLClassRegistration again("T", "gone", "urn:test", 0, 0, &MakeCounted);
    EXPECT_EQ(orlend::FindXMLClassRegistration("urn:test:gone"), &again);
}

TEST(ClassRegistryTest, CreateUsesTheFactoryAndNoFactoryGivesNull)
{
    orlend::XMLClassRegistration withFactory("C", "made", "urn:test", 0, 0, &MakeCounted);
    orlend::XMLClassRegistration without("N", "none", "urn:test", 0, 0, nullptr);
    // Create hands over a plain pointer, so the unique_ptr takes care of the deletion; the cast
    // shows that MakeCounted made the object.
    std::unique_ptr<orlend::IXMLSerializableObject> made(withFactory.Create());
    EXPECT_NE(dynamic_cast<CountedObject*>(made.get()), nullptr);
    EXPECT_EQ(without.Create(), nullptr);
}

TEST(ReferenceCountTest, ReleaseOnZeroDeletesAndAddRefReleaseDeletes)
{
    // The object reports its end through this flag, since its count can't be read once it is
    // deleted. The flag must outlive the object.
    bool deleted = false;
    auto* object = new CountedObject(&deleted);
    EXPECT_EQ(object->GetRefCount(), 0);
    // A new object starts at 0, and a Release there answers 0 and deletes it instead of counting
    // down to -1.
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);

    deleted = false;
    object = new CountedObject(&deleted);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    // Two AddRef calls need two Release calls: the first goes from 2 to 1 and must leave the
    // object alive.
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(deleted);
}

} // namespace
