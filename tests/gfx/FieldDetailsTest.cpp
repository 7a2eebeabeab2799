// Registration details beyond defaults: alignment types, replaced inherited fields, the
// tracked-element compound type, sizes taken from the real pointer size, and the accessors
// that hold references.

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlVLBResource.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "tests/support/GfxTestSupport.h"

#include <cstring>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace
{

using FieldDetails = GfxTest;

// Checks what registration records beyond default values, by reading static field objects and
// comparing them with the class records. Classes are registered or instantiated before their
// static fields are read. Other tests create real objects and watch reference counts to show which
// accessors hold a reference and which pointers are plain aliases. Objects are released by hand,
// so a count can be followed exactly from creation to the last release.
TEST_F(FieldDetails, ImagePixelsAndBlendWeightsHaveTheirAlignment)
{
    vlImage* image = vlImage::_instantiate();
    EXPECT_EQ(vlGetVLBResource()->getAlignment("ImageData"), 128u);
    ASSERT_NE(vlImage::k_pImage, nullptr);
    EXPECT_STREQ(vlImage::k_pImage->getAlignmentType(), "ImageData");
    // Allocating through the field applies its alignment type: the block must start at an address
    // divisible by 128, the value registered for ImageData.
    ASSERT_TRUE(vlImage::k_pImage->allocate(image, 1000));
    const vlMemoryRef& pixels = vlImage::k_pImage->getValue(static_cast<const vlObject*>(image));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels.data) % 128, 0u);
    image->release();

    vlVertexArray1_1::arkRegister();
    EXPECT_STREQ(vlVertexArray1_1::k_blendWeights->getAlignmentType(), "VertexArrayData");
    EXPECT_EQ(vlVertexArray1_1::k_blendWeights->getBlockAlignment(), vlMemory::kDefaultAlignment);
}

TEST_F(FieldDetails, TypedListsReplaceTheInheritedDataField)
{
    Vor::libVLGfx_arkRegister();
    // One typed list: its class record, the field it registers in place of the base's, the element
    // type that field must name, and the field name both share.
    struct Case
    {
        vlMetaObject* list;
        vlMemoryRefMetaField* key;
        vlMetaField* element;
        const char* name;
    };
    const Case cases[] = {
        {vlMatrix44fPointerList::getClassMeta(), vlMatrix44fPointerList::k_data,
         vlStructMetaField::_MetaField, "_data"},
        {vlCachedTextureList::getClassMeta(), vlCachedTextureList::k_data,
         vlStructMetaField::_MetaField, "_data"},
        {vlImageMetaDataList::getClassMeta(), vlImageMetaDataList::k_data,
         vlObjectRefMetaField::_MetaField, "_data"},
        {vlTrackedElementList::getClassMeta(), vlTrackedElementList::k_data,
         vlTrackedElementMetaField::_MetaField, "_data"},
        {vlPrimLengthArray1_1::getClassMeta(), vlPrimLengthArray1_1::k_lengthData,
         vlUnsignedIntMetaField::_MetaField, "_lengthData"},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.key, nullptr) << c.list->getName();
        EXPECT_EQ(c.list->getMetaField(c.name), c.key) << c.list->getName();
        EXPECT_EQ(c.key->getMemTypeRef(), c.element) << c.list->getName();
        // Same place as the inherited field, which the base class keeps.
        vlMetaField* inherited = c.list->getBase()->getMetaField(c.name);
        // A separate field object is needed, because changing the base's own field would alter the
        // other lists that derive from it.
        EXPECT_NE(inherited, c.key);
        // Equal position and equal offset together mean that the derived field describes the same
        // storage as the inherited one.
        EXPECT_EQ(c.list->findMetaField(c.key), c.list->getBase()->findMetaField(inherited));
        EXPECT_EQ(c.key->getOffset(), inherited->getOffset());
    }
    // The cast is unchecked, so it relies on the list's element field really being an enum field.
    auto* element = static_cast<vlEnumMetaField*>(vlGfxStateModifierList::k_data->getMemTypeRef());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getMetaEnum(), getVL_GFX_STATE_MODIFIERMetaEnum());
}

TEST_F(FieldDetails, TrackedElementIsACompoundOfThreeWords)
{
    vlTrackedElementMetaField::arkRegister();
    vlTrackedElementMetaField* prototype = vlTrackedElementMetaField::getGenericMetaField();
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->getSize(), 12u);
    EXPECT_EQ(vlMetaField::_MetaFieldList.get(prototype->getTypeIndex()), prototype);
    const vlMetaFieldList& members = prototype->getMembers();
    ASSERT_EQ(members.getCount(), 3u);
    EXPECT_STREQ(members.get(0)->getFieldName(), "which");
    EXPECT_EQ(members.get(1)->getOffset(), 4u);
    EXPECT_STREQ(members.get(2)->getFieldName(), "arg0");
    EXPECT_EQ(members.get(2)->getOffset(), 8u);
    // Three 4-byte members, the later two at offsets 4 and 8, make up the 12 bytes; in the text
    // the first appears as its enum name and the others as decimal numbers.
    vlTrackedElement element{TRACK_MODELVIEW, 3, -1};
    EXPECT_EQ(prototype->valueToString(&element), "{which=TRACK_MODELVIEW, place=3, arg0=-1}");
}

TEST_F(FieldDetails, RangeStorageIsSizedFromTheRealPointerSize)
{
    // One range array per component, each with a pointer of the machine's own size.
    EXPECT_GE(vlPingPongVertexArray::kValidRangesBufferElements * sizeof(void*),
              vlPingPongVertexArray::NUM_COMPONENTS * sizeof(vlValidRangeArray));
    vlPingPongIndexArray::arkRegister();
    auto* ranges = static_cast<vlStructMetaField*>(
        vlPingPongIndexArray::getClassMeta()->getMetaField("_validRanges"));
    ASSERT_NE(ranges, nullptr);
    EXPECT_EQ(ranges->getStructSize(), sizeof(vlValidRangeArray));
    EXPECT_TRUE(vlPingPongIndexArray::getClassMeta()->hasValidFields());
}

TEST_F(FieldDetails, PingPongPairIsMadeAtConstruction)
{
    vlPingPongVertexArray* array = vlPingPongVertexArray::_instantiate();
    ASSERT_NE(array->getWriteArray(), nullptr);
    // The pair starts with its write side alone, so code that reads from a new array has to expect
    // null here.
    EXPECT_EQ(array->getReadArray(), nullptr);
    EXPECT_EQ(array->getWriteArray()->getMemoryPool(), array->getMemoryPool());
    EXPECT_EQ(array->getWriteArray()->getRefCount(), 1u) << "the alias holds no reference";
    // The outer array must hand out its write array's vertex pointer, so both names lead to the
    // same storage.
    EXPECT_EQ(array->getRawVertexData(), array->getWriteArray()->getRawVertexData());
    array->release();
}

TEST_F(FieldDetails, AccessorsHoldTheirReferences)
{
    vlVertexData* data = vlVertexData::_instantiate();
    Vor::Math::vlVec3fList* list = Vor::Math::vlVec3fList::_instantiate();
    data->setData(list);
    // One reference belongs to the test and one to the field; setting null drops the second, and
    // so does releasing the holder further down.
    EXPECT_EQ(list->getRefCount(), 2u);
    EXPECT_EQ(data->getData(), list);
    data->setData(nullptr);
    EXPECT_EQ(list->getRefCount(), 1u);
    data->setData(list);
    data->release();
    EXPECT_EQ(list->getRefCount(), 1u);
    list->release();

    vlGfxShaderDefine* define = vlGfxShaderDefine::_instantiate();
    vlClut* clut = vlClut::_instantiate();
    define->setValue(clut);
    EXPECT_EQ(define->getValue(), clut);
    // The define holds its value by reference too, so the clut stays at 2 until the define is
    // released.
    EXPECT_EQ(clut->getRefCount(), 2u);
    define->release();
    EXPECT_EQ(clut->getRefCount(), 1u);
    clut->release();

    vlVertexArray2* array = vlVertexArray2::_instantiate();
    EXPECT_NE(array->getObjectList(), nullptr);
    EXPECT_TRUE(array->getInternalBuffer().isNull());
    array->release();

    vlGfxShaderConstant* constant = vlGfxShaderConstant::_instantiate();
    EXPECT_EQ(constant->getCachedValue(), nullptr);
    constant->release();
}

TEST_F(FieldDetails, ImagesLoadNothingThemselves)
{
    vlImage* image = vlImage::_instantiate();
    // False is how these calls report that nothing was loaded or saved, and it has to come back
    // even when the arguments are null.
    EXPECT_FALSE(image->platformLoad(nullptr, nullptr));
    EXPECT_FALSE(image->platformLoadDds(nullptr, 0));
    EXPECT_FALSE(image->platformLoadVQM(nullptr));
    EXPECT_FALSE(image->platformSaveVQM(nullptr));
    image->release();
}

} // namespace
