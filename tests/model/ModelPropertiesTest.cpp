// The model's properties in its "ModelProperties" dictionary, the flags written before a
// save, the geo-reference lookup and the background picture's references.

#include "appearance/CBackgroundImage.h"
#include "components/CComponent.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"

#include <gtest/gtest.h>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// Each test gets a fresh model with undo recording suspended. m_noUndo is declared before m_model,
// so it is built first and destroyed last, and the model's own construction and destruction also
// run inside the suspension.
class ModelPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeModelKernel(); }

    // A dictionary of the name with one entry, added to the entity.
    static void AddDictionary(CEntity& entity, const char* name, const char* key,
                              const CTypedValue& value)
    {
        auto* dictionary = new CAttributeNamed(orlend_ustring(name));
        dictionary->SetValue(orlend_ustring(key), value);
        entity.AddAttribute(dictionary);
    }

    UndoRecordingSuspender m_noUndo;
    CTarvioModel m_model;
};

TEST_F(ModelPropertiesTest, ReadingCreatesNothingAndNullReadsEmpty)
{
    // Getters must not create storage: after GetName the dictionary and the container are both
    // still null. The first setter below makes both.
    EXPECT_EQ(m_model.GetName(), orlend_ustring());
    EXPECT_EQ(m_model.FindModelProperties(), nullptr);
    EXPECT_EQ(m_model.GetAttributeContainer(), nullptr);

    // The text "null" is stored as an ordinary string, as the type check below shows; it is the
    // getter that turns it into an empty text.
    m_model.SetDescription(orlend_ustring("null"));
    ASSERT_NE(m_model.GetAttributeContainer(), nullptr);
    CAttributeNamed* properties = m_model.FindModelProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetName(), orlend_ustring("ModelProperties"));
    EXPECT_EQ(properties->GetValue(orlend_ustring("Description")).GetType(),
              orlend::utils::tvString);
    EXPECT_EQ(m_model.GetDescription(), orlend_ustring());

    m_model.SetName(orlend_ustring("House"));
    m_model.SetTags(orlend_ustring("wood, red"));
    m_model.SetModelProperty(orlend_ustring("Owner"), orlend_ustring("Ann"));
    EXPECT_EQ(m_model.GetName(), orlend_ustring("House"));
    EXPECT_EQ(m_model.GetTags(), orlend_ustring("wood, red"));
    EXPECT_EQ(m_model.GetModelProperty(orlend_ustring("Owner")), orlend_ustring("Ann"));
    // One container, one dictionary, whatever is set.
    EXPECT_EQ(m_model.GetModelProperties(), properties);
    EXPECT_EQ(m_model.GetAttributeContainer()->GetCount(), 1);

    // Any value reads as its text.
    properties->SetValue(orlend_ustring("Floors"), CTypedValue(3));
    EXPECT_EQ(m_model.GetModelProperty(orlend_ustring("Floors")), orlend_ustring("3"));
}

TEST_F(ModelPropertiesTest, UpdateWritesTheRootComponentsFlags)
{
    // With no dictionaries on the root, both flags are still written, as false; the tvBool check
    // shows that a real value was stored.
    m_model.UpdateModelProperties();
    CAttributeNamed* properties = m_model.FindModelProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetValue(orlend_ustring("IsDynamic")).GetType(), orlend::utils::tvBool);
    EXPECT_FALSE(properties->GetValue(orlend_ustring("IsDynamic")).AsBool());
    EXPECT_FALSE(properties->GetValue(orlend_ustring("IsClassified")).AsBool());

    CComponent& root = *m_model.GetRootComponent();
    // The dictionary alone does not make a model dynamic: its _hasbehaviors entry is false here,
    // so IsDynamic stays false.
    AddDictionary(root, "dynamic_attributes", "_hasbehaviors", CTypedValue(false));
    m_model.UpdateModelProperties();
    EXPECT_FALSE(properties->GetValue(orlend_ustring("IsDynamic")).AsBool());

    // Emptying the root's container takes the false entry away, so the next dictionary of the same
    // name is the only one to be found. The properties pointer stays usable, since that dictionary
    // hangs on the model and not on the root.
    root.GetAttributeContainer()->ReleaseAll();
    // The entry is now made from the text "true" instead of a bool, and IsDynamic must still come
    // out true.
    AddDictionary(root, "dynamic_attributes", "_hasbehaviors", CTypedValue("true"));
    AddDictionary(root, "AppliedSchemaTypes", "IFC 2x3", CTypedValue(1));
    m_model.UpdateModelProperties();
    EXPECT_TRUE(properties->GetValue(orlend_ustring("IsDynamic")).AsBool());
    EXPECT_TRUE(properties->GetValue(orlend_ustring("IsClassified")).AsBool());
}

TEST_F(ModelPropertiesTest, GeoReferenceIsTheRootComponentsDictionary)
{
    EXPECT_EQ(m_model.GetGeoReference(), nullptr);
    AddDictionary(*m_model.GetRootComponent(), "GeoReference", "Latitude", CTypedValue(40.0));
    ASSERT_NE(m_model.GetGeoReference(), nullptr);
    // 40.0 has an exact double form, so a plain equality check is enough.
    EXPECT_EQ(m_model.GetGeoReference()->GetValue(orlend_ustring("Latitude")).AsDouble(), 40.0);
}

TEST_F(ModelPropertiesTest, BackgroundPictureReferences)
{
    auto* picture = new CBackgroundImage;
    // The test's own reference keeps the picture alive after the model lets go. The count is 1
    // here, 2 once the model holds it and 1 again after the null call; Release gives up the last.
    picture->AddRef();
    m_model.SetBackgroundImage(picture);
    EXPECT_EQ(picture->GetRefCount(), 2);
    // The same picture again keeps one reference of the model's.
    m_model.SetBackgroundImage(picture);
    EXPECT_EQ(picture->GetRefCount(), 2);
    m_model.SetBackgroundImage(nullptr);
    EXPECT_EQ(m_model.GetBackgroundImage(), nullptr);
    EXPECT_EQ(picture->GetRefCount(), 1);
    picture->Release();
}

} // namespace
} // namespace modeltest
