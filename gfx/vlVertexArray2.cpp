// Stream vertex arrays: their components as data lists, the helper that gives them the typed
// per-vertex interface of a vertex array, and the conversion into an ordinary vertex array
// that the context draws.

#include "gfx/vlVertexArray.h"
#include "gfx/vlVertexData.h"
#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLMath/vlMathLists.h"

namespace Vor::Gfx
{

namespace
{

using Type = vlVertexData::VL_VERTEX_COMPONENT_TYPE;

// Holds vertex data as separate lists, one component object per kind and index, and offers them
// through the per-vertex interface of an ordinary array. The helper looks its component up through
// findVertexData on each access and acts only if the list has exactly an expected class, because
// that class decides the memory layout. Its configure creates such a stream array with lists sized
// for a format. vlVertexArray2::configure goes the other way: it derives a format from the
// components present, copies vertex by vertex into a vlVertexArray and keeps that in
// _internalBuffer.
template <class T>
bool isExactly(const Core::vlObject* object)
{
    return object != nullptr && object->getMeta() == T::getClassMeta();
}

// The new value gains its reference before the old one loses its own, so assigning the object
// already held cannot destroy it midway. The field is switched before the release, so it does not
// point at a dying object.
template <class T>
void replaceReference(T*& field, T* value)
{
    Core::vlObject::ref(value);
    T* old = field;
    field = value;
    Core::vlObject::release(old);
}

// Adds one component with a new list of `count` elements.
template <class List>
void addComponent(vlVertexArray2& array, Type type, unsigned index, unsigned size, unsigned count)
{
    Core::vlSmartPointer<vlVertexData> data(vlVertexData::_instantiateRef());
    Core::vlSmartPointer<List> list(List::_instantiateRef());
    // On failure nothing is appended and nobody is told; the component is simply absent, and later
    // lookups for it find null.
    if (data.get() == nullptr || list.get() == nullptr || !list->setCount(count))
        return;
    data->setData(list.get());
    // size is the number of list elements per vertex: 1 for vector lists, the weight or index
    // count for flat float and byte lists.
    data->setComponent(type, index, size, 0);
    array.getObjectList()->append(data.get());
}

} // namespace

void vlVertexArray2::setVertexStream(vlVertexStream* stream)
{
    replaceReference(_vertexStream, stream);
}

// A linear search returning the first match, so a second component with the same type and index is
// not reached. Entries of another class are passed over.
vlVertexData* vlVertexArray2::findVertexData(Type type, unsigned index) const
{
    if (_objList == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < _objList->getCount(); ++i)
    {
        vlVertexData* data = vlVertexData::dynamicCast(_objList->get(i));
        if (data != nullptr && data->getComponentType() == type &&
            data->getComponentIndex() == index)
            return data;
    }
    return nullptr;
}

// The position list decides the vertex count; without one, or with a list of another class, the
// array counts 0 vertices whatever the other components hold.
unsigned vlVertexArray2::getCount(unsigned index) const
{
    const vlVertexData* data = findVertexData(vlVertexData::VL_VERTEX_COMPONENT_POSITION, index);
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Math::vlVec3fList>(list) || isExactly<Math::vlVec4fList>(list))
        return list->getCount();
    return 0;
}

// Tells whether a component's list has one of the layouts accepted for its kind. Classes are
// compared exactly, so a derived list class is refused too.
bool vlVertexArray2::isVertexDataSupported(const vlVertexData* data) const
{
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (list == nullptr)
        return false;
    switch (data->getComponentType())
    {
    case vlVertexData::VL_VERTEX_COMPONENT_POSITION:
    case vlVertexData::VL_VERTEX_COMPONENT_NORMAL:
    case vlVertexData::VL_VERTEX_COMPONENT_BINORMAL:
    case vlVertexData::VL_VERTEX_COMPONENT_TANGENT:
        return isExactly<Math::vlVec3fList>(list);
    case vlVertexData::VL_VERTEX_COMPONENT_COLOR:
        // A colour is either one packed 32-bit value or four separate bytes.
        return isExactly<Core::vlUnsignedIntList>(list) || isExactly<Math::vlVec4ucList>(list);
    case vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD:
        return isExactly<Math::vlVec2fList>(list);
    case vlVertexData::VL_VERTEX_COMPONENT_WEIGHT:
        // A float list holds the weights flat, with the component size as the number per vertex;
        // vector lists hold one vector per vertex.
        return isExactly<Core::vlFloatList>(list) || isExactly<Math::vlVec2fList>(list) ||
               isExactly<Math::vlVec3fList>(list) || isExactly<Math::vlVec4fList>(list);
    case vlVertexData::VL_VERTEX_COMPONENT_INDEX:
        // There is no two-byte vector form here, so two indices per vertex need the flat byte
        // list.
        return isExactly<Core::vlUnsignedCharList>(list) || isExactly<Math::vlVec3ucList>(list) ||
               isExactly<Math::vlVec4ucList>(list);
    case vlVertexData::VL_VERTEX_COMPONENT_SIZE:
        return isExactly<Core::vlFloatList>(list) || isExactly<Math::vlVec2fList>(list);
    default:
        return false;
    }
}

void vlVertexArray2::buildVertexDataList(Core::vlSmartPointer<vlVertexDataList> list)
{
    if (list.get() == nullptr)
        return;
    // Emptied before the object list is tested, so the caller gets an empty list rather than
    // earlier entries when there are no components.
    list->removeAll();
    if (_objList == nullptr)
        return;
    for (uint32_t i = 0; i < _objList->getCount(); ++i)
    {
        vlVertexData* data = vlVertexData::dynamicCast(_objList->get(i));
        if (data != nullptr && isVertexDataSupported(data))
            list->append(data);
    }
}

// Answers false only when one of the two objects cannot be created. A refused array configuration
// still answers true, with no vertices copied.
bool vlVertexArray2::configure(VL_GFX_DRAW, vlIndexArray*, vlPrimLengthArray*,
                               vlVisualContext* context)
{
    Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    Core::vlSmartPointer<vlVertexArray2Helper> helper(vlVertexArray2Helper::_instantiateRef());
    if (array.get() == nullptr || helper.get() == nullptr)
        return false;
    helper->setVertexArray(this);
    vlVertexFormat format;
    // getVertexFormat only adds what it finds, so it is given a newly constructed format.
    helper->getVertexFormat(&format);
    const unsigned count = getCount(0);
    array->configure(format, count, helper->getUsageFlags(), context);

    const unsigned weights = format.getBlendWeightCount();
    const unsigned indices = format.getBlendIndexCount();
    const unsigned sets = format.getTextureCoordCount();
    const unsigned sizes = format.getPointSpriteCoordCount();
    // The result of configure is not examined; comparing the counts instead keeps the loop from
    // writing into an array that did not take the requested size.
    for (unsigned v = 0; v < count && array->getCount() == count; ++v)
    {
        Math::vlVec3f value;
        // The getter answers null when the list is missing or has another class, and the vertex
        // then keeps what configure put there.
        if (helper->getPosition(v) != nullptr)
            array->setPosition(v, *helper->getPosition(v));
        if (helper->getNormal(v) != nullptr)
            array->setNormal(v, *helper->getNormal(v));
        // Colours, weights and indices come back by value, so the format, not a null pointer,
        // decides whether they are copied.
        if (format.hasVertexColors())
            array->setColor(v, helper->getColor(v));
        for (unsigned w = 0; w < weights; ++w)
            array->setWeight(w, v, helper->getWeight(w, v));
        for (unsigned i = 0; i < indices; ++i)
            array->setBlendMatrixIndex(i, v, helper->getBlendMatrixIndex(i, v));
        if (helper->getTangent(v) != nullptr)
            array->setTangent(v, *helper->getTangent(v));
        if (helper->getBinormal(v) != nullptr)
            array->setBinormal(v, *helper->getBinormal(v));
        // The number of sizes per vertex selects the overload, since each one addresses the
        // destination block differently.
        if (sizes == 1)
        {
            array->setPointSpriteSize(v, helper->getPointSpriteSize(v));
        }
        else if (sizes == 2)
        {
            // Starts at zero because the getter leaves its argument alone when it finds no fitting
            // list.
            Math::vlVec2f size(0.0f, 0.0f);
            helper->getPointSpriteSize(v, size);
            array->setPointSpriteSize(v, size);
        }
        for (unsigned set = 0; set < sets; ++set)
            if (const Math::vlVec2f* coord = helper->getTextureCoord(set, v))
                array->setTextureCoord(set, v, *coord);
    }
    // replaceReference deduces one type from both arguments, so the array is first turned into the
    // object pointer type of the field.
    Core::vlObject* buffer = array.get();
    replaceReference(_internalBuffer, buffer);
    // Drops the helper's reference to this array at once instead of leaving it to the helper's
    // destruction.
    helper->reset();
    return true;
}

void vlVertexArray2Helper::setVertexArray(vlVertexArray2* array)
{
    replaceReference(_vertexArray, array);
}

// Lets go of the array, after which configure can create a new one.
void vlVertexArray2Helper::reset()
{
    setVertexArray(nullptr);
}

// Null at any step, be it no array, no component, no list or a list of another class, ends in
// null, which lets the accessors below do nothing or answer a default. The exact class test is
// what makes the static cast valid.
template <class T>
T* vlVertexArray2Helper::listOf(Type type, unsigned index) const
{
    vlVertexData* data =
        _vertexArray != nullptr ? _vertexArray->findVertexData(type, index) : nullptr;
    Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    return isExactly<T>(list) ? static_cast<T*>(list) : nullptr;
}

// Builds a new stream array with lists of the right lengths. It answers the vertex count, not a
// byte size, and 0 when it cannot start. The usage argument is not applied; setUsageFlags does
// that afterwards.
unsigned vlVertexArray2Helper::configure(const vlVertexFormat& format, unsigned count, unsigned,
                                         vlVisualContext*)
{
    // A helper that already has an array refuses, so its lists are not replaced; reset has to come
    // first.
    if (_vertexArray != nullptr)
        return 0;
    Core::vlSmartPointer<vlVertexArray2> created(vlVertexArray2::_instantiateRef());
    if (created.get() == nullptr || created->getObjectList() == nullptr)
        return 0;
    // The helper takes its own reference here, so the array outlives the smart pointer that ends
    // with this method.
    setVertexArray(created.get());
    vlVertexArray2& array = *created;
    if (format.hasPositions())
        addComponent<Math::vlVec3fList>(array, vlVertexData::VL_VERTEX_COMPONENT_POSITION, 0, 1,
                                        count);
    if (format.hasNormals())
        addComponent<Math::vlVec3fList>(array, vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 0, 1,
                                        count);
    if (format.hasVertexColors())
        addComponent<Math::vlVec4ucList>(array, vlVertexData::VL_VERTEX_COMPONENT_COLOR, 0, 1,
                                         count);
    // Each set becomes a component of its own, with the set number as its index.
    for (unsigned set = 0; set < format.getTextureCoordCount(); ++set)
        addComponent<Math::vlVec2fList>(array, vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, set, 1,
                                        count);
    // All weights share one flat list: 100 vertices with 4 weights give 400 floats and a component
    // size of 4, from which the accessors work out their positions.
    if (const unsigned weights = format.getBlendWeightCount())
        addComponent<Core::vlFloatList>(array, vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0, weights,
                                        count * weights);
    if (const unsigned indices = format.getBlendIndexCount())
        addComponent<Core::vlUnsignedCharList>(array, vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0,
                                               indices, count * indices);
    // The list class records the number of sizes: floats for one, two-float vectors for two.
    // getVertexFormat reads it back the same way.
    if (format.getPointSpriteCoordCount() == 1)
        addComponent<Core::vlFloatList>(array, vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0, 1, count);
    else if (format.getPointSpriteCoordCount() >= 2)
        addComponent<Math::vlVec2fList>(array, vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0, 1, count);
    if (format.hasBinormals())
        addComponent<Math::vlVec3fList>(array, vlVertexData::VL_VERTEX_COMPONENT_BINORMAL, 0, 1,
                                        count);
    if (format.hasTangents())
        addComponent<Math::vlVec3fList>(array, vlVertexData::VL_VERTEX_COMPONENT_TANGENT, 0, 1,
                                        count);
    return count;
}

// For a flat float list the component size tells the number per vertex; for vector lists the class
// itself does, and the component size is not consulted. Null data or another class gives 0.
unsigned vlVertexArray2Helper::getWeightCount(vlVertexData* data)
{
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Core::vlFloatList>(list))
        return data->getComponentSize();
    if (isExactly<Math::vlVec2fList>(list))
        return 2;
    if (isExactly<Math::vlVec3fList>(list))
        return 3;
    if (isExactly<Math::vlVec4fList>(list))
        return 4;
    return 0;
}

// Same rule as for the weights: the component size counts for the flat byte list, while the vector
// classes stand for 3 or 4.
unsigned vlVertexArray2Helper::getIndexCount(vlVertexData* data)
{
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Core::vlUnsignedCharList>(list))
        return data->getComponentSize();
    if (isExactly<Math::vlVec3ucList>(list))
        return 3;
    if (isExactly<Math::vlVec4ucList>(list))
        return 4;
    return 0;
}

// Looks at component index 0 only, as the weight accessors do.
unsigned vlVertexArray2Helper::getWeightCount() const
{
    return _vertexArray != nullptr ? getWeightCount(_vertexArray->findVertexData(
                                         vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0))
                                   : 0;
}

unsigned vlVertexArray2Helper::getIndexCount() const
{
    return _vertexArray != nullptr ? getIndexCount(_vertexArray->findVertexData(
                                         vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0))
                                   : 0;
}

// Translates the write-only flag into the stream's access mode; other flags are not kept. Without
// an array the call has no effect.
void vlVertexArray2Helper::setUsageFlags(unsigned flags)
{
    if (_vertexArray == nullptr)
        return;
    const auto mode = (flags & VL_GFX_USAGE_WRITE_ONLY) != 0
                          ? vlVertexStream::VL_VERTEX_ACCESS_WRITE
                          : vlVertexStream::VL_VERTEX_ACCESS_READ_WRITE;
    // The access mode lives in the stream, so one is created on first use.
    if (_vertexArray->getVertexStream() == nullptr)
    {
        Core::vlSmartPointer<vlVertexStream> stream(vlVertexStream::_instantiateRef());
        _vertexArray->setVertexStream(stream.get());
    }
    // Asked again because creating the stream may have yielded null.
    if (vlVertexStream* stream = _vertexArray->getVertexStream())
        stream->setAccessMode(mode);
}

// The reverse of setUsageFlags: an array without a stream, or with a read-write one, reports 0.
unsigned vlVertexArray2Helper::getUsageFlags() const
{
    const vlVertexStream* stream =
        _vertexArray != nullptr ? _vertexArray->getVertexStream() : nullptr;
    return stream != nullptr && stream->getAccessMode() == vlVertexStream::VL_VERTEX_ACCESS_WRITE
               ? VL_GFX_USAGE_WRITE_ONLY
               : 0;
}

// Generates a setter, a pointer getter and a copying getter for a component kept as three-float
// vectors at index 0. Setting does nothing without such a list, the pointer getter answers null,
// and the copying getter then leaves its argument unchanged. Vertex numbers go to the list as
// given.
#define VL_VERTEX_ARRAY2_VEC3_ACCESSORS(Name, TYPE)                                                \
    void vlVertexArray2Helper::set##Name(unsigned vertex, const Math::vlVec3f& value)              \
    {                                                                                              \
        if (auto* list = listOf<Math::vlVec3fList>(vlVertexData::TYPE, 0))                         \
            list->set(vertex, value);                                                              \
    }                                                                                              \
    const Math::vlVec3f* vlVertexArray2Helper::get##Name(unsigned vertex) const                    \
    {                                                                                              \
        auto* list = listOf<Math::vlVec3fList>(vlVertexData::TYPE, 0);                             \
        return list != nullptr ? list->getPointer(vertex) : nullptr;                               \
    }                                                                                              \
    void vlVertexArray2Helper::get##Name(unsigned vertex, Math::vlVec3f& value) const              \
    {                                                                                              \
        if (const Math::vlVec3f* stored = get##Name(vertex))                                       \
            value = *stored;                                                                       \
    }

VL_VERTEX_ARRAY2_VEC3_ACCESSORS(Position, VL_VERTEX_COMPONENT_POSITION)
VL_VERTEX_ARRAY2_VEC3_ACCESSORS(Normal, VL_VERTEX_COMPONENT_NORMAL)
VL_VERTEX_ARRAY2_VEC3_ACCESSORS(Binormal, VL_VERTEX_COMPONENT_BINORMAL)
VL_VERTEX_ARRAY2_VEC3_ACCESSORS(Tangent, VL_VERTEX_COMPONENT_TANGENT)
#undef VL_VERTEX_ARRAY2_VEC3_ACCESSORS

void vlVertexArray2Helper::setColor(unsigned vertex, const Math::vlVec4f& color)
{
    // Uses the same packed order that the vector getter unpacks, so a colour keeps its channels on
    // the way through the integer form.
    setColor(vertex, color.packColor(Math::VL_MATH_COLORSPACE_FORMAT_ABGR8888));
}

void vlVertexArray2Helper::setColor(unsigned vertex, unsigned color)
{
    const auto type = vlVertexData::VL_VERTEX_COMPONENT_COLOR;
    if (auto* packed = listOf<Core::vlUnsignedIntList>(type, 0))
    {
        packed->set(vertex, color);
    }
    else if (auto* bytes = listOf<Math::vlVec4ucList>(type, 0))
    {
        Math::vlVec4uc value;
        // The lowest byte goes into element 0: 0x80FF4020 is stored as 0x20, 0x40, 0xFF, 0x80.
        // Shifting makes this independent of the machine's byte order.
        for (int i = 0; i < 4; ++i)
            value[i] = static_cast<uint8_t>(color >> (8 * i));
        bytes->set(vertex, value);
    }
}

// Answers the packed form from either list class, and 0 when there is no colour or the vertex is
// past the end.
unsigned vlVertexArray2Helper::getColor(unsigned vertex) const
{
    const auto type = vlVertexData::VL_VERTEX_COMPONENT_COLOR;
    if (auto* packed = listOf<Core::vlUnsignedIntList>(type, 0))
        return vertex < packed->getCount() ? packed->get(vertex) : 0;
    if (auto* bytes = listOf<Math::vlVec4ucList>(type, 0))
    {
        if (vertex >= bytes->getCount())
            return 0;
        const Math::vlVec4uc value = bytes->get(vertex);
        // Undoes the split made by setColor. The conversions to unsigned matter for the top byte:
        // a value of 128 or more shifted by 24 as an int would run into the sign bit.
        return unsigned(value[0]) | unsigned(value[1]) << 8 | unsigned(value[2]) << 16 |
               unsigned(value[3]) << 24;
    }
    return 0;
}

void vlVertexArray2Helper::getColor(unsigned vertex, Math::vlVec4f& color) const
{
    const auto type = vlVertexData::VL_VERTEX_COMPONENT_COLOR;
    // Without a usable list the caller's colour stays as it was; with one, a vertex past the end
    // is unpacked from 0.
    if (listOf<Core::vlUnsignedIntList>(type, 0) != nullptr ||
        listOf<Math::vlVec4ucList>(type, 0) != nullptr)
        color.unpackColor(Math::VL_MATH_COLORSPACE_FORMAT_ABGR8888, getColor(vertex));
}

void vlVertexArray2Helper::setWeight(unsigned weight, unsigned vertex, float value)
{
    vlVertexData* data =
        _vertexArray != nullptr
            ? _vertexArray->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0)
            : nullptr;
    Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    // In the flat list, weight 1 of vertex 2 with a component size of 4 is element 2 * 4 + 1 = 9.
    // weight must stay below the component size, or it would name an entry of the next vertex.
    if (isExactly<Core::vlFloatList>(list))
        static_cast<Core::vlFloatList*>(list)->set(vertex * data->getComponentSize() + weight,
                                                   value);
    else if (isExactly<Math::vlVec2fList>(list) || isExactly<Math::vlVec3fList>(list) ||
             isExactly<Math::vlVec4fList>(list))
    {
        // The vector is written through its address as plain floats, so both numbers are checked
        // before the element is fetched.
        if (weight < getWeightCount(data) && vertex < list->getCount())
            static_cast<float*>(list->getElement(vertex))[weight] = value;
    }
}

// Finds the value the way setWeight places it. A missing list, or a vector list asked for a weight
// or vertex it lacks, gives 0.
float vlVertexArray2Helper::getWeight(unsigned weight, unsigned vertex) const
{
    vlVertexData* data =
        _vertexArray != nullptr
            ? _vertexArray->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_WEIGHT, 0)
            : nullptr;
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Core::vlFloatList>(list))
        return static_cast<const Core::vlFloatList*>(list)->get(vertex * data->getComponentSize() +
                                                                weight);
    if ((isExactly<Math::vlVec2fList>(list) || isExactly<Math::vlVec3fList>(list) ||
         isExactly<Math::vlVec4fList>(list)) &&
        weight < getWeightCount(data) && vertex < list->getCount())
        return static_cast<const float*>(list->getElement(vertex))[weight];
    return 0.0f;
}

// Works like setWeight with bytes: the flat list is addressed by vertex * component size + index,
// and a vector list ignores numbers out of its range.
void vlVertexArray2Helper::setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value)
{
    vlVertexData* data =
        _vertexArray != nullptr
            ? _vertexArray->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0)
            : nullptr;
    Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Core::vlUnsignedCharList>(list))
        static_cast<Core::vlUnsignedCharList*>(list)->set(vertex * data->getComponentSize() + index,
                                                          value);
    else if ((isExactly<Math::vlVec3ucList>(list) || isExactly<Math::vlVec4ucList>(list)) &&
             index < getIndexCount(data) && vertex < list->getCount())
        static_cast<uint8_t*>(list->getElement(vertex))[index] = value;
}

// Answers 0 when no index can be found, which a caller cannot tell from a stored index 0.
unsigned char vlVertexArray2Helper::getBlendMatrixIndex(unsigned index, unsigned vertex) const
{
    vlVertexData* data =
        _vertexArray != nullptr
            ? _vertexArray->findVertexData(vlVertexData::VL_VERTEX_COMPONENT_INDEX, 0)
            : nullptr;
    const Core::vlDataList* list = data != nullptr ? data->getData() : nullptr;
    if (isExactly<Core::vlUnsignedCharList>(list))
        return static_cast<const Core::vlUnsignedCharList*>(list)->get(
            vertex * data->getComponentSize() + index);
    if ((isExactly<Math::vlVec3ucList>(list) || isExactly<Math::vlVec4ucList>(list)) &&
        index < getIndexCount(data) && vertex < list->getCount())
        return static_cast<const uint8_t*>(list->getElement(vertex))[index];
    return 0;
}

void vlVertexArray2Helper::setTextureCoord(unsigned set, unsigned vertex,
                                           const Math::vlVec2f& value)
{
    // The set number selects the component, the vertex the element within it. Only two-float lists
    // qualify; for others the value is dropped.
    if (auto* list = listOf<Math::vlVec2fList>(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, set))
        list->set(vertex, value);
}

// Points into the list itself, so it is good only as long as the list keeps its storage. A set
// that is absent or not made of two floats gives null.
const Math::vlVec2f* vlVertexArray2Helper::getTextureCoord(unsigned set, unsigned vertex) const
{
    auto* list = listOf<Math::vlVec2fList>(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, set);
    return list != nullptr ? list->getPointer(vertex) : nullptr;
}

void vlVertexArray2Helper::getTextureCoord(unsigned set, unsigned vertex,
                                           Math::vlVec2f& value) const
{
    if (const Math::vlVec2f* stored = getTextureCoord(set, vertex))
        value = *stored;
}

// Keeps the full size, whereas vlVertexArray1_1 stores halves; its setter does the halving when
// configure copies the value over. A list of single floats is left untouched.
void vlVertexArray2Helper::setPointSpriteSize(unsigned vertex, Math::vlVec2f& size)
{
    if (auto* list = listOf<Math::vlVec2fList>(vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0))
        list->set(vertex, size);
}

void vlVertexArray2Helper::setPointSpriteSize(unsigned vertex, float size)
{
    if (auto* list = listOf<Core::vlFloatList>(vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0))
        list->set(vertex, size);
}

// Needs the two-float list and a vertex within it; otherwise the argument keeps its value, which
// is why callers here initialise it.
void vlVertexArray2Helper::getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const
{
    auto* list = listOf<Math::vlVec2fList>(vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0);
    if (list != nullptr && vertex < list->getCount())
        size = list->get(vertex);
}

// Reads the single-size form only; a two-float list gives 0.
float vlVertexArray2Helper::getPointSpriteSize(unsigned vertex) const
{
    auto* list = listOf<Core::vlFloatList>(vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0);
    return list != nullptr ? list->get(vertex) : 0.0f;
}

// Copies through the source's virtual getters, so the source can be any kind of vertex array.
// Blend weights are taken as they are, without making their sum 1 again.
void vlVertexArray2Helper::copyVertex(unsigned vertex, const vlVertexArray* source,
                                      unsigned sourceVertex, const vlVertexFormat& components)
{
    if (source == nullptr)
        return;
    // Vector components that the source lacks are skipped, leaving this vertex's own values in
    // place.
    if (components.hasPositions() && source->getPosition(sourceVertex) != nullptr)
        setPosition(vertex, *source->getPosition(sourceVertex));
    if (components.hasNormals() && source->getNormal(sourceVertex) != nullptr)
        setNormal(vertex, *source->getNormal(sourceVertex));
    if (components.hasBinormals() && source->getBinormal(sourceVertex) != nullptr)
        setBinormal(vertex, *source->getBinormal(sourceVertex));
    if (components.hasTangents() && source->getTangent(sourceVertex) != nullptr)
        setTangent(vertex, *source->getTangent(sourceVertex));
    // The colour getter has no null answer, so whatever the source returns is written, even if it
    // has no colours. The same holds for weights and indices.
    if (components.hasVertexColors())
        setColor(vertex, source->getColor(sourceVertex));
    for (unsigned w = 0; w < components.getBlendWeightCount(); ++w)
        setWeight(w, vertex, source->getWeight(w, sourceVertex));
    for (unsigned i = 0; i < components.getBlendIndexCount(); ++i)
        setBlendMatrixIndex(i, vertex, source->getBlendMatrixIndex(i, sourceVertex));
    if (components.getPointSpriteCoordCount() == 1)
    {
        setPointSpriteSize(vertex, source->getPointSpriteSize(sourceVertex));
    }
    else if (components.getPointSpriteCoordCount() >= 2)
    {
        // The zero start is what gets written if the source has no sizes, as its getter may leave
        // the argument unset.
        Math::vlVec2f size(0.0f, 0.0f);
        source->getPointSpriteSize(sourceVertex, size);
        setPointSpriteSize(vertex, size);
    }
    for (unsigned set = 0; set < components.getTextureCoordCount(); ++set)
    {
        // Likewise, a set missing in the source arrives as (0, 0).
        Math::vlVec2f coord(0.0f, 0.0f);
        source->getTextureCoord(set, sourceVertex, coord);
        setTextureCoord(set, vertex, coord);
    }
}

// Leaves the stream array as it is and answers 0; getting another format means calling reset and
// then configure.
unsigned vlVertexArray2Helper::reconfigure(const vlVertexFormat&, unsigned, unsigned,
                                           vlVisualContext*)
{
    return 0;
}

// Switches components on but not off, so flags already set in the passed format survive. A
// component counts as present once it is found, whatever the class of its list, except for weights
// and indices, which need a countable one.
void vlVertexArray2Helper::getVertexFormat(vlVertexFormat* format) const
{
    if (format == nullptr || _vertexArray == nullptr)
        return;
    const vlVertexArray2& array = *_vertexArray;
    if (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_POSITION, 0) != nullptr)
        format->setHasPositions(true);
    if (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_NORMAL, 0) != nullptr)
        format->setHasNormals(true);
    if (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_COLOR, 0) != nullptr)
        format->setHasVertexColors(true);
    if (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_BINORMAL, 0) != nullptr)
        format->setHasBinormals(true);
    if (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TANGENT, 0) != nullptr)
        format->setHasTangents(true);
    if (const unsigned weights = getWeightCount())
        format->setBlendWeightCount(static_cast<unsigned char>(weights));
    if (const unsigned indices = getIndexCount())
        format->setBlendIndexCount(static_cast<unsigned char>(indices));
    // A float list means one size per vertex; another class is taken as two.
    if (vlVertexData* sizes = array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_SIZE, 0))
        format->setPointSpriteCoordCount(isExactly<Core::vlFloatList>(sizes->getData()) ? 1 : 2);
    unsigned sets = 0;
    // Counting stops at the first gap: with sets 0, 1 and 3 present the format gets 2 sets, and
    // set 3 is not carried into the converted array.
    while (array.findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, sets) != nullptr)
        ++sets;
    if (sets > 0)
        format->setTextureCoordCount(static_cast<unsigned char>(sets));
}

} // namespace Vor::Gfx
