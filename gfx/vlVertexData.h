#pragma once

// The stream path of vertex data: components, streams and stream-based vertex arrays.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

namespace Vor::Gfx
{

#define vlVertexData_FIELDS(X)                                                                     \
    X(data, Core::vlDataList*, Core::vlObjectRefMetaField,                                         \
      f->setReferencedClass(Core::vlDataList::getClassTypeLazy()))                                 \
    X(componentType, VL_VERTEX_COMPONENT_TYPE, Core::vlEnumMetaField,                              \
      f->setMetaEnumGetter(&vlVertexData::getVL_VERTEX_COMPONENT_TYPEMetaEnum);                    \
      f->setDefault(VL_VERTEX_COMPONENT_NONE))                                                     \
    X(componentIndex, uint32_t, Core::vlUnsignedIntMetaField)                                      \
    X(componentSize, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(1))                     \
    X(userID, int32_t, Core::vlIntMetaField)

class VL_GFX_API vlVertexData : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexData)
    VL_ENGINE_CLASS_FIELDS

#define vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST(X)                                              \
    X(VL_VERTEX_COMPONENT_NONE, 0)                                                                 \
    X(VL_VERTEX_COMPONENT_POSITION, 1)                                                             \
    X(VL_VERTEX_COMPONENT_COLOR, 2)                                                                \
    X(VL_VERTEX_COMPONENT_NORMAL, 3)                                                               \
    X(VL_VERTEX_COMPONENT_TEXCOORD, 4)                                                             \
    X(VL_VERTEX_COMPONENT_WEIGHT, 5)                                                               \
    X(VL_VERTEX_COMPONENT_INDEX, 6)                                                                \
    X(VL_VERTEX_COMPONENT_BINORMAL, 7)                                                             \
    X(VL_VERTEX_COMPONENT_TANGENT, 8)                                                              \
    X(VL_VERTEX_COMPONENT_SIZE, 9)                                                                 \
    X(VL_VERTEX_COMPONENT_CUSTOM, 10)
    enum VL_VERTEX_COMPONENT_TYPE : int32_t
    {
        vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_COMPONENT_TYPEMetaEnum();

    VL_GFX_FIELD_KEYS(vlVertexData)

    // Stores the list (a reference on the new one, the old one released).
    void setData(Core::vlDataList* data);
    Core::vlDataList* getData()
    {
        return _data;
    }
    const Core::vlDataList* getData() const
    {
        return _data;
    }
    // The component the data stands for: its type, set index, size in floats and the
    // caller's id.
    void setComponent(VL_VERTEX_COMPONENT_TYPE type, uint32_t index, uint32_t size, int32_t userId)
    {
        _componentType = type;
        _componentIndex = index;
        _componentSize = size;
        _userID = userId;
    }
    void setComponentType(VL_VERTEX_COMPONENT_TYPE type)
    {
        _componentType = type;
    }
    void setComponentIndex(uint32_t index)
    {
        _componentIndex = index;
    }
    void setComponentSize(uint32_t size)
    {
        _componentSize = size;
    }
    void setUserID(int32_t userId)
    {
        _userID = userId;
    }
    VL_VERTEX_COMPONENT_TYPE getComponentType() const
    {
        return _componentType;
    }
    uint32_t getComponentIndex() const
    {
        return _componentIndex;
    }
    uint32_t getComponentSize() const
    {
        return _componentSize;
    }
    int32_t getUserID() const
    {
        return _userID;
    }

protected:
    VL_GFX_FIELD_MEMBERS(vlVertexData)
};

class VL_GFX_API vlVertexDataList : public Core::vlTObjectList<vlVertexData>
{
    VL_ENGINE_CLASS(vlVertexDataList)

public:
    // The first element, in list order, of the component type and set index; null when none.
    vlVertexData* findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TYPE type, unsigned index);
    const vlVertexData* findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TYPE type,
                                       unsigned index) const;
    // The first element whose type, user id and set index all match; null when none.
    vlVertexData* findVertexDataByUserID(vlVertexData::VL_VERTEX_COMPONENT_TYPE type,
                                         unsigned userID, unsigned index);
};

// The edit record of the stream path: component type and set index, first vertex and vertex
// count (filled by the caller), data address and stride (filled by the stream), and one word
// of the platform.
class VL_GFX_API vlComponentEditInfo2
{
public:
    vlComponentEditInfo2() = default;
    vlComponentEditInfo2(const vlComponentEditInfo2&) = default;
    vlComponentEditInfo2& operator=(const vlComponentEditInfo2&) = default;

    vlVertexData::VL_VERTEX_COMPONENT_TYPE type = vlVertexData::VL_VERTEX_COMPONENT_POSITION;
    uint32_t index = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    void* data = nullptr;
    uint32_t stride = 0;
    uint32_t platform = 0;

    Math::vlVec3f& getPosition(unsigned i) const { return at<Math::vlVec3f>(i); }
    Math::vlVec3f& getNormal(unsigned i) const { return at<Math::vlVec3f>(i); }
    uint32_t& getColor(unsigned i) const { return at<uint32_t>(i); }
    Math::vlVec2f& getTextureCoord(unsigned i) const { return at<Math::vlVec2f>(i); }
    Math::vlVec3f& getTangent(unsigned i) const { return at<Math::vlVec3f>(i); }
    Math::vlVec3f& getBinormal(unsigned i) const { return at<Math::vlVec3f>(i); }
    float& getBlendWeight(unsigned i) const { return at<float>(i); }
    unsigned char& getBlendIndex(unsigned i) const { return at<unsigned char>(i); }
    unsigned char* getDataPtr(unsigned i) const { return &at<unsigned char>(i); }

private:
    template <class T>
    T& at(unsigned i) const
    {
        return *reinterpret_cast<T*>(static_cast<unsigned char*>(data) +
                                     static_cast<size_t>(i) * stride);
    }
};

#define vlVertexStream_FIELDS(X)                                                                   \
    X(stream, void*, Core::vlRawRefMetaField, f->setPersistent(false))                             \
    X(isConfigured, bool, Core::vlBoolMetaField, f->setPersistent(false))                          \
    X(vertexDataList, vlVertexDataList*, Core::vlObjectRefMetaField,                               \
      f->setReferencedClass(vlVertexDataList::getClassTypeLazy()))                                 \
    X(accessMode, VL_VERTEX_ACCESS_MODE, Core::vlEnumMetaField,                                    \
      f->setMetaEnumGetter(&vlVertexStream::getVL_VERTEX_ACCESS_MODEMetaEnum);                     \
      f->setDefault(VL_VERTEX_ACCESS_READ_WRITE))                                                  \
    X(primitive, VL_GFX_DRAW, Core::vlEnumMetaField,                                               \
      f->setMetaEnumGetter(&getVL_GFX_DRAWMetaEnum);                                               \
      f->setDefault(VL_GFX_DRAW_POINTS))                                                           \
    X(streamMode, VL_VERTEX_STREAM_COMPILE_MODE, Core::vlEnumMetaField,                            \
      f->setMetaEnumGetter(&vlVertexStream::getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum);             \
      f->setDefault(VL_VERTEX_STREAM_COMPILE_EVERYTHING))

class VL_GFX_API vlVertexStream : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexStream)
    VL_ENGINE_CLASS_FIELDS

#define vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST(X)                                       \
    X(VL_VERTEX_STREAM_COMPILE_EVERYTHING, 0)                                                      \
    X(VL_VERTEX_STREAM_COMPILE_COMPACT_MAX, 1)
    enum VL_VERTEX_STREAM_COMPILE_MODE : int32_t
    {
        vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum();

#define vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST(X)                                               \
    X(VL_VERTEX_ACCESS_READ_WRITE, 0)                                                              \
    X(VL_VERTEX_ACCESS_READ, 1)                                                                    \
    X(VL_VERTEX_ACCESS_WRITE, 2)                                                                   \
    X(VL_VERTEX_ACCESS_WRITE_ONCE, 3)
    enum VL_VERTEX_ACCESS_MODE : int32_t
    {
        vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_ACCESS_MODEMetaEnum();

    VL_GFX_FIELD_KEYS(vlVertexStream)

    void setPrimitive(VL_GFX_DRAW primitive)
    {
        _primitive = primitive;
    }
    VL_GFX_DRAW getPrimitive() const
    {
        return _primitive;
    }
    void setStreamMode(VL_VERTEX_STREAM_COMPILE_MODE mode)
    {
        _streamMode = mode;
    }
    VL_VERTEX_STREAM_COMPILE_MODE getStreamMode() const
    {
        return _streamMode;
    }
    void setAccessMode(VL_VERTEX_ACCESS_MODE mode)
    {
        _accessMode = mode;
    }
    VL_VERTEX_ACCESS_MODE getAccessMode() const
    {
        return _accessMode;
    }
    bool isConfigured() const
    {
        return _isConfigured;
    }

    // The platform's stream; the library has none, so streams stay unconfigured.
    virtual void* getRawVertexStream()
    {
        return _stream;
    }
    virtual void getEditableComponent(vlComponentEditInfo2& info);
    virtual void commitComponentEdits(const vlComponentEditInfo2& info);
    // Builds the platform stream from the components; false here (no platform stream), and
    // the reference to the list is dropped.
    virtual bool configure(Core::vlSmartPointer<vlVertexDataList> list, vlIndexArray* indices,
                           vlPrimLengthArray* lengths, vlVisualContext* context);
    // Unconfigured, without components.
    virtual void reset();

protected:
    VL_GFX_FIELD_MEMBERS(vlVertexStream)
};

#define vlVertexArray2_FIELDS(X)                                                                   \
    X(objList, Core::vlObjectList*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlObjectList::getClassTypeLazy());                               \
      f->setCreatedWithObject(true))                                                               \
    X(vertexStream, vlVertexStream*, Core::vlObjectRefMetaField,                                   \
      f->setReferencedClass(vlVertexStream::getClassTypeLazy()))                                   \
    X(internalBuffer, Core::vlObject*, Core::vlObjectRefMetaField,                                 \
      f->setReferencedClass(Core::vlObject::getClassTypeLazy());                                   \
      f->setPersistent(false))

class VL_GFX_API vlVertexArray2 : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexArray2)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlVertexArray2)

    // The internal vertex array (one reference added for the caller's smart pointer).
    Core::vlSmartPointer<Core::vlObject> getInternalBuffer() const;
    // Builds the internal vertex array (the OpenGL array) from the components, so the array
    // can be drawn; false only when an object cannot be created. The draw type, index array
    // and strip lengths are not used.
    virtual bool configure(VL_GFX_DRAW type, vlIndexArray* indices, vlPrimLengthArray* lengths,
                           vlVisualContext* context);
    virtual void reset() {}
    // Vertices of the position data of a set (a vlVec3fList or vlVec4fList); 0 otherwise.
    virtual unsigned getCount(unsigned index) const;
    Core::vlObjectList* getObjectList() const { return _objList; }
    void setVertexStream(vlVertexStream* stream);
    vlVertexStream* getVertexStream() const { return _vertexStream; }
    // The first component of the type and set index, in order; null when none.
    vlVertexData* findVertexData(vlVertexData::VL_VERTEX_COMPONENT_TYPE type, unsigned index) const;
    // Whether the component has data of a class its type accepts (the exact class).
    bool isVertexDataSupported(const vlVertexData* data) const;
    // Empties `list` and appends every supported component, in order.
    void buildVertexDataList(Core::vlSmartPointer<vlVertexDataList> list);

protected:
    VL_GFX_FIELD_MEMBERS(vlVertexArray2)
};

class VL_GFX_API vlVertexArray2List : public Core::vlTObjectList<vlVertexArray2>
{
    VL_ENGINE_CLASS(vlVertexArray2List)
};

#define vlVertexArray2Helper_FIELDS(X)                                                             \
    X(vertexArray, vlVertexArray2*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlVertexArray2::getClassTypeLazy()))

class VL_GFX_API vlVertexArray2Helper : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexArray2Helper)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlVertexArray2Helper)

    void setVertexArray(vlVertexArray2* array);
    vlVertexArray2* getVertexArray() const { return _vertexArray; }

    // Makes a new stream array with one component per part of the format, each of `count`
    // vertices; answers `count`, or 0 when the helper has an array already.
    virtual unsigned configure(const vlVertexFormat& format, unsigned count, unsigned usageFlags,
                               vlVisualContext* context);
    virtual unsigned getWeightCount() const;
    virtual unsigned getIndexCount() const;
    // The stream's access mode: write only, or read and write.
    virtual void setUsageFlags(unsigned flags);
    virtual unsigned getUsageFlags() const;
    virtual void setPosition(unsigned vertex, const Math::vlVec3f& value);
    virtual const Math::vlVec3f* getPosition(unsigned vertex) const;
    virtual void getPosition(unsigned vertex, Math::vlVec3f& value) const;
    virtual void setNormal(unsigned vertex, const Math::vlVec3f& value);
    virtual const Math::vlVec3f* getNormal(unsigned vertex) const;
    virtual void getNormal(unsigned vertex, Math::vlVec3f& value) const;
    virtual void setBinormal(unsigned vertex, const Math::vlVec3f& value);
    virtual const Math::vlVec3f* getBinormal(unsigned vertex) const;
    virtual void getBinormal(unsigned vertex, Math::vlVec3f& value) const;
    virtual void setTangent(unsigned vertex, const Math::vlVec3f& value);
    virtual const Math::vlVec3f* getTangent(unsigned vertex) const;
    virtual void getTangent(unsigned vertex, Math::vlVec3f& value) const;
    virtual void setColor(unsigned vertex, const Math::vlVec4f& color);
    virtual void setColor(unsigned vertex, unsigned color);
    virtual void getColor(unsigned vertex, Math::vlVec4f& color) const;
    virtual unsigned getColor(unsigned vertex) const;
    virtual void setWeight(unsigned weight, unsigned vertex, float value);
    virtual float getWeight(unsigned weight, unsigned vertex) const;
    virtual void setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value);
    virtual unsigned char getBlendMatrixIndex(unsigned index, unsigned vertex) const;
    virtual void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value);
    virtual const Math::vlVec2f* getTextureCoord(unsigned set, unsigned vertex) const;
    virtual void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec2f& value) const;
    virtual void setPointSpriteSize(unsigned vertex, Math::vlVec2f& size);
    virtual void setPointSpriteSize(unsigned vertex, float size);
    virtual void getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const;
    virtual float getPointSpriteSize(unsigned vertex) const;
    // Lets go of the array.
    virtual void reset();
    // Copies the components `components` names of one vertex of a vertex array.
    virtual void copyVertex(unsigned vertex, const vlVertexArray* source, unsigned sourceVertex,
                            const vlVertexFormat& components);
    // Not available for stream arrays: 0, nothing changed.
    virtual unsigned reconfigure(const vlVertexFormat& format, unsigned count, unsigned usageFlags,
                                 vlVisualContext* context);
    // ORs the format of the array's components into `*format`.
    virtual void getVertexFormat(vlVertexFormat* format) const;

    // Blend weights (or indices) per vertex of a WEIGHT (INDEX) component; 0 for other data.
    static unsigned getWeightCount(vlVertexData* data);
    static unsigned getIndexCount(vlVertexData* data);

protected:
    // The data list of a component when it is of class T exactly.
    template <class T>
    T* listOf(vlVertexData::VL_VERTEX_COMPONENT_TYPE type, unsigned index) const;

    VL_GFX_FIELD_MEMBERS(vlVertexArray2Helper)
};

} // namespace Vor::Gfx
