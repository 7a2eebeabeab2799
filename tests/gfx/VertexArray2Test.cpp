// Stream vertex arrays: the helper's components and format round trip, the accepted data-list
// classes, the position count, usage flags through the stream, and the conversion into the
// vertex array the context draws.

#include "gfx/vlVertexArray.h"
#include "gfx/vlVertexData.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "tests/support/GfxTestSupport.h"

using namespace Vor;
using namespace Vor::Gfx;

namespace
{

using StreamArrays = GfxTest;
using Data = vlVertexData;

// Makes one component of the given type over a fresh list of class List, so a test can pair a type
// with list classes that the helper would not choose. The local list pointer is released on
// return, so from then on the component's own hold on the list has to keep it alive.
template <class List>
Core::vlSmartPointer<Data> component(Data::VL_VERTEX_COMPONENT_TYPE type, unsigned count)
{
    Core::vlSmartPointer<Data> data(Data::_instantiateRef());
    Core::vlSmartPointer<List> list(List::_instantiateRef());
    list->setCount(count);
    data->setData(list.get());
    data->setComponent(type, 0, 1, 0);
    return data;
}

TEST_F(StreamArrays, HelperBuildsComponentsInOrderAndReadsTheFormatBack)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setTextureCoordCount(2);
    format.setTextureCoordType(VL_GFX_TEXTURE_COORD_TYPE_ST);
    format.setBlendWeightCount(3);
    Core::vlSmartPointer<vlVertexArray2Helper> helper(vlVertexArray2Helper::_instantiateRef());
    // The result is the vertex count, here 8. A helper that already has an array answers 0, which
    // callers must take as a refusal and not as an empty array.
    EXPECT_EQ(helper->configure(format, 8, 0, nullptr), 8u);
    EXPECT_EQ(helper->configure(format, 8, 0, nullptr), 0u) << "it has an array already";
    vlVertexArray2* array = helper->getVertexArray();
    ASSERT_NE(array, nullptr);
    Core::vlObjectList* components = array->getObjectList();
    ASSERT_EQ(components->getCount(), 4u);
    // Components follow a fixed order: position, texture sets by index, then weights. Each texture
    // set gets a component of its own with 8 elements, while the three weights share one component
    // of 8 * 3 = 24 floats.
    const struct
    {
        Data::VL_VERTEX_COMPONENT_TYPE type;
        unsigned index;
        unsigned elements;
    } expected[] = {{Data::VL_VERTEX_COMPONENT_POSITION, 0, 8},
                    {Data::VL_VERTEX_COMPONENT_TEXCOORD, 0, 8},
                    {Data::VL_VERTEX_COMPONENT_TEXCOORD, 1, 8},
                    {Data::VL_VERTEX_COMPONENT_WEIGHT, 0, 24}};
    for (unsigned i = 0; i < 4; ++i)
    {
        const Data* data = Data::dynamicCast(components->get(i));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getComponentType(), expected[i].type) << i;
        EXPECT_EQ(data->getComponentIndex(), expected[i].index) << i;
        EXPECT_EQ(data->getData()->getCount(), expected[i].elements) << i;
    }
    // The component size is the number of list elements per vertex, so the 24 floats divide back
    // into 24 / 3 = 8 vertices.
    EXPECT_EQ(Data::dynamicCast(components->get(3))->getComponentSize(), 3u);
    vlVertexFormat back;
    helper->getVertexFormat(&back);
    EXPECT_EQ(back.getFlags(), format.getFlags());
    EXPECT_EQ(array->getCount(0), 8u);

    // Every accessor reaches its component.
    helper->setPosition(7, Math::vlVec3f(1, 2, 3));
    EXPECT_EQ(*helper->getPosition(7), Math::vlVec3f(1, 2, 3));
    // Weight 2 of vertex 7 is the very last of the 24 floats (7 * 3 + 2 = 23), so a wrong step
    // between vertices would miss it or run past the end.
    helper->setWeight(2, 7, 0.5f);
    EXPECT_EQ(helper->getWeight(2, 7), 0.5f);
    helper->setTextureCoord(1, 7, Math::vlVec2f(0.25f, 0.75f));
    EXPECT_EQ(*helper->getTextureCoord(1, 7), Math::vlVec2f(0.25f, 0.75f));
    // A component left out of the format is tolerated: the pointer getter gives null, the colour
    // setter does nothing and the colour getter reads 0.
    EXPECT_EQ(helper->getNormal(7), nullptr) << "no normals";
    helper->setColor(7, 0x11223344u);
    EXPECT_EQ(helper->getColor(7), 0u) << "no colours";
}

// Colours and matrix indices can sit in more than one list class. The first half goes through the
// lists that configure picks, the second through lists chosen by hand, and the accessors must give
// the same values for both.
TEST_F(StreamArrays, ColoursAndIndicesInEveryAcceptedList)
{
    Core::vlSmartPointer<vlVertexArray2Helper> helper(vlVertexArray2Helper::_instantiateRef());
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    format.setBlendIndexCount(2);
    helper->configure(format, 2, 0, nullptr);
    helper->setColor(1, 0x11223344u);
    EXPECT_EQ(helper->getColor(1), 0x11223344u) << "four bytes, low byte first";
    Math::vlVec4f colour;
    helper->getColor(1, colour);
    // Element 0 of the float colour comes from the lowest byte: 0x44 is 68, and 68 / 255 is about
    // 0.267.
    EXPECT_FLOAT_EQ(colour[0], 0x44 / 255.0f);
    helper->setBlendMatrixIndex(1, 1, 9);
    EXPECT_EQ(helper->getBlendMatrixIndex(1, 1), 9);
    EXPECT_EQ(helper->getIndexCount(), 2u);

    // This array is put together without configure: colours as one unsigned int per vertex,
    // indices as four bytes per vertex. Both components are appended by raw pointer, and the first
    // comes from a temporary that is gone after the statement, so the object list has to hold its
    // own reference.
    Core::vlSmartPointer<vlVertexArray2> array(vlVertexArray2::_instantiateRef());
    array->getObjectList()->append(
        component<Core::vlUnsignedIntList>(Data::VL_VERTEX_COMPONENT_COLOR, 2).get());
    Core::vlSmartPointer<Data> indices =
        component<Math::vlVec4ucList>(Data::VL_VERTEX_COMPONENT_INDEX, 2);
    array->getObjectList()->append(indices.get());
    Core::vlSmartPointer<vlVertexArray2Helper> other(vlVertexArray2Helper::_instantiateRef());
    other->setVertexArray(array.get());
    other->setColor(0, 0xAABBCCDDu);
    EXPECT_EQ(other->getColor(0), 0xAABBCCDDu);
    // Slot 3 is the last byte of a vlVec4uc, which is in range only because this list is four
    // bytes wide.
    other->setBlendMatrixIndex(3, 0, 7);
    EXPECT_EQ(other->getBlendMatrixIndex(3, 0), 7);
    EXPECT_EQ(vlVertexArray2Helper::getIndexCount(indices.get()), 4u);
}

TEST_F(StreamArrays, OnlyAcceptedListClassesAreSupported)
{
    Core::vlSmartPointer<vlVertexArray2> array(vlVertexArray2::_instantiateRef());
    // Support depends on the pair of type and list class, not on either alone: vlVec3fList is fine
    // for positions and refused for colours, and vlFloatList is fine for sizes and refused for
    // custom data.
    const struct
    {
        Core::vlSmartPointer<Data> data;
        bool supported;
    } rows[] = {
        {component<Math::vlVec3fList>(Data::VL_VERTEX_COMPONENT_POSITION, 3), true},
        {component<Math::vlVec3fList>(Data::VL_VERTEX_COMPONENT_COLOR, 3), false},
        {component<Math::vlVec4ucList>(Data::VL_VERTEX_COMPONENT_COLOR, 3), true},
        {component<Math::vlVec4fList>(Data::VL_VERTEX_COMPONENT_TEXCOORD, 3), false},
        {component<Core::vlFloatList>(Data::VL_VERTEX_COMPONENT_SIZE, 3), true},
        {component<Core::vlFloatList>(Data::VL_VERTEX_COMPONENT_CUSTOM, 3), false},
        {component<Math::vlVec3ucList>(Data::VL_VERTEX_COMPONENT_INDEX, 3), true},
    };
    for (const auto& row : rows)
    {
        // Appending does not filter. Refused components stay in the object list and are passed
        // over later, when the data list is built.
        array->getObjectList()->append(row.data.get());
        EXPECT_EQ(array->isVertexDataSupported(row.data.get()), row.supported)
            << row.data->getComponentType();
    }
    Core::vlSmartPointer<vlVertexDataList> list(vlVertexDataList::_instantiateRef());
    // The list starts with a refused entry to show that building replaces the old contents. Rows
    // 0, 2, 4 and 6 are supported, so a leftover entry would make the count 5 instead of 4.
    list->append(rows[1].data.get());
    array->buildVertexDataList(list);
    ASSERT_EQ(list->getCount(), 4u);
    EXPECT_EQ(list->get(0), rows[0].data.get());
    EXPECT_EQ(list->get(1), rows[2].data.get());
    EXPECT_EQ(list->get(3), rows[6].data.get());
    // The search goes by type and index alone and does not ask whether the data is supported, so
    // it finds the refused vlVec3fList colours of row 1 before the usable ones of row 2.
    EXPECT_EQ(array->findVertexData(Data::VL_VERTEX_COMPONENT_COLOR, 0), rows[1].data.get())
        << "the first in order";

    Core::vlSmartPointer<vlVertexArray2> flat(vlVertexArray2::_instantiateRef());
    flat->getObjectList()->append(
        component<Math::vlVec2fList>(Data::VL_VERTEX_COMPONENT_POSITION, 5).get());
    // The vertex count comes from supported positions only. Two-component positions are refused,
    // so the array counts 0 vertices although its list has 5 elements.
    EXPECT_EQ(flat->getCount(0), 0u);
}

TEST_F(StreamArrays, UsageFlagsGoThroughTheStream)
{
    Core::vlSmartPointer<vlVertexArray2Helper> helper(vlVertexArray2Helper::_instantiateRef());
    helper->setUsageFlags(VL_GFX_USAGE_WRITE_ONLY);
    EXPECT_EQ(helper->getUsageFlags(), 0u) << "nothing without an array";
    Core::vlSmartPointer<vlVertexArray2> array(vlVertexArray2::_instantiateRef());
    helper->setVertexArray(array.get());
    // The helper keeps no flags itself. They are turned into the access mode of the array's stream
    // and worked out from it again on reading, which is why the same call had no effect before an
    // array was set.
    helper->setUsageFlags(VL_GFX_USAGE_WRITE_ONLY);
    ASSERT_NE(array->getVertexStream(), nullptr);
    EXPECT_EQ(array->getVertexStream()->getAccessMode(), vlVertexStream::VL_VERTEX_ACCESS_WRITE);
    EXPECT_EQ(helper->getUsageFlags(), static_cast<unsigned>(VL_GFX_USAGE_WRITE_ONLY));
    helper->setUsageFlags(0);
    EXPECT_EQ(helper->getUsageFlags(), 0u);
    // The array pointer was declared after the helper and is therefore released first at the end
    // of the scope. Detaching here makes the helper let go before that happens.
    helper->setVertexArray(nullptr);
}

TEST_F(StreamArrays, ConfigureConvertsIntoAVertexArray)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    format.setTextureCoordCount(1);
    format.setPointSpriteCoordCount(2);
    Core::vlSmartPointer<vlVertexArray2Helper> helper(vlVertexArray2Helper::_instantiateRef());
    helper->configure(format, 3, 0, nullptr);
    // This reference must be taken before reset(), which makes the helper give up its array; the
    // conversion below still needs it.
    Core::vlSmartPointer<vlVertexArray2> array(helper->getVertexArray());
    helper->setPosition(2, Math::vlVec3f(4, 5, 6));
    helper->setColor(2, 0xFF0000FFu);
    helper->setTextureCoord(0, 2, Math::vlVec2f(0.5f, 1));
    Math::vlVec2f size(3, 4);
    helper->setPointSpriteSize(2, size);
    helper->reset();

    // Configuring the stream array builds the vertex array that is drawn and leaves it in the
    // internal buffer. Vertex 2, the last of three, is then compared component by component.
    EXPECT_TRUE(array->configure(VL_GFX_DRAW_POINTS, nullptr, nullptr, nullptr));
    vlVertexArray* converted = vlVertexArray::dynamicCast(array->getInternalBuffer().get());
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->getCount(), 3u);
    EXPECT_EQ(converted->getVertexFormat().getFlags(), format.getFlags());
    EXPECT_EQ(*converted->getPosition(2), Math::vlVec3f(4, 5, 6));
    EXPECT_EQ(converted->getColor(2), 0xFF0000FFu);
    EXPECT_EQ(*converted->getTextureCoord(0, 2), Math::vlVec2f(0.5f, 1));
    Math::vlVec2f convertedSize;
    converted->getPointSpriteSize(2, convertedSize);
    // Vertex arrays keep half sprite sizes and double them on reading, so the conversion must
    // halve: 3 by 4 is held as 1.5 by 2 and reads back as 3 by 4. Copying the raw values would
    // give 6 by 8.
    EXPECT_EQ(convertedSize, Math::vlVec2f(3, 4));
}

} // namespace
