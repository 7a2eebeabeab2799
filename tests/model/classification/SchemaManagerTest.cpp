// The schema manager of a model: adding (duplicates give 5), the set's container operations
// and notifications, removing a schema with its classifications from the definitions,
// collecting the schemas to save, importing files and copying schemas from another model.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaManager.h"
#include "model/classification/CSchemaZipFile.h"
#include "tests/model/classification/SchemaTestSupport.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace classificationtest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// The codes of "Schema Changed" and the values of "Classification Changed", in order.
class NotificationLog : public orlend::IObserver
{
public:
    NotificationLog()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kSchemaChanged, this);
        ::GetNotificationCenter().AddObserver(orlend::notifications::kClassificationChanged, this);
    }
    ~NotificationLog() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* name, void* data) override
    {
        // The name decides how the untyped data is read: SchemaChangedData for one, a plain
        // int32_t for the other. A third subscription would fall into the else branch and be read
        // as an integer, so it needs its own case.
        if (std::string(name) == orlend::notifications::kSchemaChanged)
        {
            schemaCodes.push_back(static_cast<SchemaChangedData*>(data)->code);
        }
        else
        {
            classifications.push_back(*static_cast<int32_t*>(data));
        }
    }
    std::vector<int32_t> schemaCodes;
    std::vector<int32_t> classifications;
};

class SchemaManagerTest : public testing::Test
{
protected:
    SchemaManagerTest()
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        WriteText(Path("walls.xsd"), XsdHead() + "<xs:complexType name=\"Wall\"/>" + XsdTail());
    }
    // The order matters: the undo manager belongs to the model and is reset while the model is
    // alive, and the current-model pointer is cleared before the model is destroyed, so it does
    // not point to a dead object.
    ~SchemaManagerTest() override
    {
        m_model->GetUndoManager()->Reset();
        SetCurrentModel(nullptr);
        m_model.reset();
    }
    std::string Path(const std::string& name) const { return m_home.Root() + "/xsd/" + name; }
    CSchemaManager& Manager() { return *m_model->GetSchemaManager(); }
    // Each call loads a new object from the same file, so calling it twice gives two schemas with
    // the same name, which is how a duplicate is made.
    CSchema* Walls()
    {
        int32_t status = -1;
        CSchema* schema = LoadXsd(Path("walls.xsd"), &status);
        EXPECT_EQ(status, 0);
        return schema;
    }
    CComponentDefinition* Definition(const char16_t* name)
    {
        CComponentDefinition* definition = CComponentDefinition::Create(name, 0);
        m_model->GetRootComponent()->GetDefinitionList()->AddDefinition(definition, false);
        return definition;
    }
    // Every key gets the same value, "Wall", so what the tests tell apart is which dictionaries
    // and keys exist, not what they hold.
    static void Dictionary(CEntity* entity, const char16_t* name, std::vector<const char16_t*> keys)
    {
        auto* dictionary = new CAttributeNamed(orlend_ustring(name));
        for (const char16_t* key : keys)
        {
            dictionary->SetValue(key, CTypedValue(u"Wall"));
        }
        entity->AddAttribute(dictionary);
    }
    static bool Has(const CEntity* entity, const char16_t* name)
    {
        return entity->FindAttribute(etAttributeNamed, name) != nullptr;
    }

    tarvio::testing::ScopedTempHome m_home;
    std::unique_ptr<CTarvioModel> m_model;
    // As a member it is constructed before the constructor body creates the model, and it is
    // destroyed after the destructor body has released it, so it covers the model's whole life.
    UndoRecordingSuspender m_suspender;
};

TEST_F(SchemaManagerTest, AddingActivatesOnceAndDuplicatesGiveFive)
{
    NotificationLog log;
    CSchema* schema = Walls();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(Manager().AddSchema(schema), 0);
    EXPECT_TRUE(schema->IsActive());
    EXPECT_EQ(schema->GetParent(), &Manager());
    // One successful add sends two codes, 0 and then 2, in that order.
    EXPECT_EQ(log.schemaCodes, (std::vector<int32_t>{0, 2}));

    // The same schema again is parented again and nothing is told.
    EXPECT_TRUE(Manager().Add(schema));
    EXPECT_EQ(log.schemaCodes.size(), 2u);

    // The schema is switched off first to make a side effect visible: the duplicate is refused
    // with 5, but the schema already in the set becomes active again.
    schema->SetActive(false);
    EXPECT_EQ(Manager().AddSchema(Walls()), 5);
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_TRUE(schema->IsActive());
    EXPECT_EQ(Manager().FindSchema(u"walls"), schema);
    EXPECT_EQ(Manager().FindSchema(u"Walls"), nullptr);
    // Access by position gives null even though the set holds one schema. Members are reached by
    // name or by iterator.
    EXPECT_EQ(Manager().GetAt(0), nullptr);
    EXPECT_TRUE(Manager().Contains(schema));

    // The caller owns the iterator. Past the last schema, Next returns false and also sets the
    // entity to null, and Reset starts the walk again.
    std::unique_ptr<IEntityIterator> iterator(Manager().CreateIterator());
    CEntity* entity = nullptr;
    ASSERT_TRUE(iterator->Next(entity));
    EXPECT_EQ(entity, schema);
    EXPECT_FALSE(iterator->Next(entity));
    EXPECT_EQ(entity, nullptr);
    iterator->Reset();
    EXPECT_TRUE(iterator->Next(entity));
}

TEST_F(SchemaManagerTest, RemovingASchemaRemovesItsClassifications)
{
    CSchema* schema = Walls();
    ASSERT_EQ(Manager().AddSchema(schema), 0);
    // Three cases follow: a definition whose applied list names only walls, one with a walls
    // dictionary but no applied list, and one that also lists doors.
    CComponentDefinition* only = Definition(u"only");
    Dictionary(only, u"walls", {u"SchemaType"});
    Dictionary(only, u"AppliedSchemaTypes", {u"walls"});
    CComponentDefinition* unapplied = Definition(u"unapplied");
    Dictionary(unapplied, u"walls", {u"SchemaType"});
    CComponentDefinition* shared = Definition(u"shared");
    Dictionary(shared, u"walls", {u"SchemaType"});
    Dictionary(shared, u"AppliedSchemaTypes", {u"walls", u"doors"});

    NotificationLog log;
    // An unknown name returns false and sends nothing: the log below holds only the 3 of the real
    // removal.
    EXPECT_FALSE(Manager().RemoveSchema(u"doors"));
    EXPECT_TRUE(Manager().RemoveSchema(u"walls"));
    EXPECT_EQ(Manager().GetCount(), 0);
    EXPECT_EQ(log.schemaCodes, std::vector<int32_t>{3});
    // Two values for three definitions: only and shared are changed, unapplied is not.
    EXPECT_EQ(log.classifications, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(Has(only, u"walls"));
    // Taking out the last key removes the applied dictionary itself. In shared the doors key
    // remains, so there the dictionary stays with one entry.
    EXPECT_FALSE(Has(only, u"AppliedSchemaTypes"));
    // The applied list decides what is cleaned up. A dictionary that merely bears the schema's
    // name is left alone.
    EXPECT_TRUE(Has(unapplied, u"walls"));
    EXPECT_FALSE(Has(shared, u"walls"));
    auto* applied = static_cast<CAttributeNamed*>(
        shared->FindAttribute(etAttributeNamed, u"AppliedSchemaTypes"));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->GetDictionary().size(), 1u);
    EXPECT_EQ(applied->GetDictionary().count(u"doors"), 1u);

    CSchema stranger;
    EXPECT_FALSE(Manager().Remove(&stranger));
}

TEST_F(SchemaManagerTest, CollectsActiveSchemasSavedWithTheModel)
{
    WriteText(Path("doors.xsd"), XsdHead() + "<xs:complexType name=\"Door\"/>" + XsdTail());
    CSchema* walls = Walls();
    int32_t status = -1;
    CSchema* doors = LoadXsd(Path("doors.xsd"), &status);
    ASSERT_EQ(Manager().AddSchema(walls), 0);
    ASSERT_EQ(Manager().AddSchema(doors), 0);
    // The vector starts with three nulls to show that collecting replaces its contents: the result
    // is 2 entries, not 5.
    std::vector<CSchema*> saved = {nullptr, nullptr, nullptr};
    Manager().CollectSchemasToSave(saved);
    EXPECT_EQ(saved.size(), 2u);
    // Each schema now fails a different condition, doors the save flag and walls the active flag,
    // so either one alone keeps a schema out.
    doors->SetSaveWithModel(false);
    walls->SetActive(false);
    Manager().CollectSchemasToSave(saved);
    EXPECT_TRUE(saved.empty());
}

TEST_F(SchemaManagerTest, ImportsFilesByExtensionAndCopiesFromAnotherModel)
{
    // The odd starting value shows that a missing file leaves the status unwritten. Callers have
    // to initialise it and check the returned pointer.
    int32_t status = 42;
    EXPECT_EQ(Manager().ImportSchema(orlend_ustring(Path("absent.tvc")), &status, nullptr),
              nullptr);
    EXPECT_EQ(status, 42);
    WriteText(Path("upper.XSD"), XsdHead() + XsdTail());
    EXPECT_EQ(Manager().ImportSchema(orlend_ustring(Path("upper.XSD")), &status, nullptr), nullptr);
    // This file exists, and the import still returns null but now writes 1 over the 42. It differs
    // from walls.xsd in the case of its extension and in defining no types.
    EXPECT_EQ(status, 1);

    CSchema* walls = Manager().ImportSchema(orlend_ustring(Path("walls.xsd")), &status, nullptr);
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(status, 0);
    const std::string package = m_home.Root() + "/walls.tvc";
    ASSERT_TRUE(walls->GetPackage()->WriteToFile(orlend_ustring(package), false));
    // The package holds the same schema, and the import above already added walls to the manager,
    // so this gives null with status 5 and the count stays 1.
    EXPECT_EQ(Manager().ImportSchema(orlend_ustring(package), &status, nullptr), nullptr);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(Manager().GetCount(), 1);

    EXPECT_FALSE(Manager().CopySchemasFrom(nullptr));
    // A model is refused as the source of its own copy, just as null is.
    EXPECT_FALSE(Manager().CopySchemasFrom(m_model.get()));
    auto other = std::make_unique<CTarvioModel>();
    ASSERT_TRUE(other->GetSchemaManager()->CopySchemasFrom(m_model.get()));
    ASSERT_EQ(other->GetSchemaManager()->GetCount(), 1);
    CSchema* copy = *other->GetSchemaManager()->Begin();
    EXPECT_NE(copy, walls);
    EXPECT_EQ(copy->GetName(), u"walls");
    EXPECT_NE(TestType(*copy, "Wall"), nullptr);
    // The second model is destroyed first and m_model is then made current again, so teardown
    // starts from the state the constructor set up.
    other.reset();
    SetCurrentModel(m_model.get());
}

} // namespace
} // namespace classificationtest
