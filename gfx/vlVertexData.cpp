/*
 * Registers the stream-path vertex classes with the engine's type system and implements component
 * storage, lookup and the stream's default behaviour. A component holds a counted reference to its
 * data list, component lists are searched by type and set index, and a stream may hold one such
 * list. Registration tables link the classes from the bottom up: component, component list,
 * stream, array, then array list and helper. The stream here has no platform buffer behind it, so
 * its edit calls do nothing and configuring it reports false.
 */
#include "gfx/vlVertexData.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

#include <utility>

namespace Vor::Gfx
{

namespace
{
// Names the class that the `data` field refers to; the table closes with a null entry.
const Core::vlArkRegisterCall kvlVertexDataDependencies[] = {&Core::vlDataList::arkRegister,
                                                             nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexData, Core::vlNamedObject, &vlVertexData::arkRegisterInitialize,
                       nullptr, kvlVertexDataDependencies)

Core::vlMetaEnum* vlVertexData::getVL_VERTEX_COMPONENT_TYPEMetaEnum()
{
    // The same list macro declares the enum in the header, so an entry added there reaches both
    // the enum and its metadata.
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_COMPONENT_TYPE, vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST);
}

void vlVertexData::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexData);
}

void vlVertexData::setData(Core::vlDataList* data)
{
    // The new list is referenced before the old one is released. If both are the same list and
    // this object holds its last reference, releasing first would destroy it while it is being
    // stored.
    Core::vlObject::ref(data);
    Core::vlDataList* old = _data;
    _data = data;
    Core::vlObject::release(old);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexDataListDependencies[] = {&vlVertexData::arkRegister,
                                                                 nullptr};
} // namespace

// The null in place of an initializer fits a class that declares no fields of its own.
VL_GFX_IMPLEMENT_CLASS(vlVertexDataList, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexDataListDependencies)

const vlVertexData* vlVertexDataList::findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TYPE type,
                                                     unsigned index) const
{
    for (uint32_t i = 0; i < getCount(); ++i)
    {
        const vlVertexData* data = get(i);
        // Null entries are skipped, and with duplicates the lowest position wins.
        if (data != nullptr && data->getComponentType() == type &&
            data->getComponentIndex() == index)
            return data;
    }
    return nullptr;
}

vlVertexData* vlVertexDataList::findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TYPE type,
                                               unsigned index)
{
    // `std::as_const` selects the const overload; without it this method would call itself
    // forever. Casting the const away is sound because this list is not const here.
    return const_cast<vlVertexData*>(std::as_const(*this).findVertexData(type, index));
}

vlVertexData* vlVertexDataList::findVertexDataByUserID(vlVertexData::VL_VERTEX_COMPONENT_TYPE type,
                                                       unsigned userID, unsigned index)
{
    for (uint32_t i = 0; i < getCount(); ++i)
    {
        vlVertexData* data = get(i);
        // The stored id is signed, so it is converted before comparing: a stored -1 matches a
        // `userID` of 4294967295.
        if (data != nullptr && data->getComponentType() == type &&
            static_cast<unsigned>(data->getUserID()) == userID &&
            data->getComponentIndex() == index)
            return data;
    }
    return nullptr;
}

namespace
{
const Core::vlArkRegisterCall kvlVertexStreamDependencies[] = {&vlVertexDataList::arkRegister,
                                                               nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexStream, Core::vlNamedObject, &vlVertexStream::arkRegisterInitialize,
                       nullptr, kvlVertexStreamDependencies)

Core::vlMetaEnum* vlVertexStream::getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_STREAM_COMPILE_MODE,
                            vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST);
}

Core::vlMetaEnum* vlVertexStream::getVL_VERTEX_ACCESS_MODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_ACCESS_MODE, vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST);
}

void vlVertexStream::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexStream);
}

// The record stays as the caller passed it; a default-made one keeps null `data`, so its element
// accessors must not be used.
void vlVertexStream::getEditableComponent(vlComponentEditInfo2&) {}

void vlVertexStream::commitComponentEdits(const vlComponentEditInfo2&) {}

bool vlVertexStream::configure(Core::vlSmartPointer<vlVertexDataList> list, vlIndexArray*,
                               vlPrimLengthArray*, vlVisualContext*)
{
    // The pointer was passed by value, so clearing it ends this call's hold and leaves the
    // caller's pointer alone. `_vertexDataList` and `_isConfigured` are untouched, so earlier
    // state survives the false result.
    list = nullptr;
    return false;
}

void vlVertexStream::reset()
{
    _isConfigured = false;
    Core::vlObject::release(_vertexDataList);
    // Cleared because the reference was just given up and the list may be gone. `_stream` and the
    // mode fields keep their values.
    _vertexDataList = nullptr;
}

namespace
{
// Covers the classes that `objList` and `vertexStream` refer to; the component classes follow
// through the stream's own table.
const Core::vlArkRegisterCall kvlVertexArray2Dependencies[] = {
    &Core::vlObjectList::arkRegister, &vlVertexStream::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2, Core::vlNamedObject, &vlVertexArray2::arkRegisterInitialize,
                       nullptr, kvlVertexArray2Dependencies)

void vlVertexArray2::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray2);
}

Core::vlSmartPointer<Core::vlObject> vlVertexArray2::getInternalBuffer() const
{
    return Core::vlSmartPointer<Core::vlObject>(_internalBuffer);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexArray2ListDependencies[] = {&vlVertexArray2::arkRegister,
                                                                   nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2List, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexArray2ListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlVertexArray2HelperDependencies[] = {&vlVertexArray2::arkRegister,
                                                                     nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2Helper, Core::vlNamedObject,
                       &vlVertexArray2Helper::arkRegisterInitialize, nullptr,
                       kvlVertexArray2HelperDependencies)

void vlVertexArray2Helper::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlVertexArray2Helper);
}

} // namespace Vor::Gfx
