#pragma once

// The stream path of vertex data: components, streams and stream-based vertex arrays.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

namespace Vor::Gfx
{

class VL_GFX_API vlVertexData : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexData)
    VL_ENGINE_CLASS_FIELDS

    #define vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST(X) \
        X(VL_VERTEX_COMPONENT_NONE, 0) \
        X(VL_VERTEX_COMPONENT_POSITION, 1) \
        X(VL_VERTEX_COMPONENT_COLOR, 2) \
        X(VL_VERTEX_COMPONENT_NORMAL, 3) \
        X(VL_VERTEX_COMPONENT_TEXCOORD, 4) \
        X(VL_VERTEX_COMPONENT_WEIGHT, 5) \
        X(VL_VERTEX_COMPONENT_INDEX, 6) \
        X(VL_VERTEX_COMPONENT_BINORMAL, 7) \
        X(VL_VERTEX_COMPONENT_TANGENT, 8) \
        X(VL_VERTEX_COMPONENT_SIZE, 9) \
        X(VL_VERTEX_COMPONENT_CUSTOM, 10)
    enum VL_VERTEX_COMPONENT_TYPE : int32_t
    {
        vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_COMPONENT_TYPEMetaEnum();

    static Core::vlObjectRefMetaField* k_data;
    static Core::vlEnumMetaField* k_componentType;
    static Core::vlUnsignedIntMetaField* k_componentIndex;
    static Core::vlUnsignedIntMetaField* k_componentSize;
    static Core::vlIntMetaField* k_userID;

    // Stores the list (a reference on the new one, the old one released).
    void setData(Core::vlDataList* data);
    Core::vlDataList* getData() { return _data; }
    const Core::vlDataList* getData() const { return _data; }

protected:
    Core::vlDataList* _data;
    VL_VERTEX_COMPONENT_TYPE _componentType;
    uint32_t _componentIndex;
    uint32_t _componentSize;
    int32_t _userID;
};

class VL_GFX_API vlVertexDataList : public Core::vlTObjectList<vlVertexData>
{
    VL_ENGINE_CLASS(vlVertexDataList)
};

class VL_GFX_API vlVertexStream : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexStream)
    VL_ENGINE_CLASS_FIELDS

    #define vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST(X) \
        X(VL_VERTEX_STREAM_COMPILE_EVERYTHING, 0) \
        X(VL_VERTEX_STREAM_COMPILE_COMPACT_MAX, 1)
    enum VL_VERTEX_STREAM_COMPILE_MODE : int32_t
    {
        vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum();

    #define vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST(X) \
        X(VL_VERTEX_ACCESS_READ_WRITE, 0) \
        X(VL_VERTEX_ACCESS_READ, 1) \
        X(VL_VERTEX_ACCESS_WRITE, 2) \
        X(VL_VERTEX_ACCESS_WRITE_ONCE, 3)
    enum VL_VERTEX_ACCESS_MODE : int32_t
    {
        vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_VERTEX_ACCESS_MODEMetaEnum();

    static Core::vlRawRefMetaField* k_stream;
    static Core::vlBoolMetaField* k_isConfigured;
    static Core::vlObjectRefMetaField* k_vertexDataList;
    static Core::vlEnumMetaField* k_accessMode;
    static Core::vlEnumMetaField* k_primitive;
    static Core::vlEnumMetaField* k_streamMode;

protected:
    void* _stream;
    bool _isConfigured;
    vlVertexDataList* _vertexDataList;
    VL_VERTEX_ACCESS_MODE _accessMode;
    VL_GFX_DRAW _primitive;
    VL_VERTEX_STREAM_COMPILE_MODE _streamMode;
};

class VL_GFX_API vlVertexArray2 : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexArray2)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_objList;
    static Core::vlObjectRefMetaField* k_vertexStream;
    static Core::vlObjectRefMetaField* k_internalBuffer;

    // The internal vertex array (one reference added for the caller's smart pointer).
    Core::vlSmartPointer<Core::vlObject> getInternalBuffer() const;
    Core::vlObjectList* getObjectList() const { return _objList; }

protected:
    Core::vlObjectList* _objList;
    vlVertexStream* _vertexStream;
    Core::vlObject* _internalBuffer;
};

class VL_GFX_API vlVertexArray2List : public Core::vlTObjectList<vlVertexArray2>
{
    VL_ENGINE_CLASS(vlVertexArray2List)
};

class VL_GFX_API vlVertexArray2Helper : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlVertexArray2Helper)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_vertexArray;

protected:
    vlVertexArray2* _vertexArray;
};

} // namespace Vor::Gfx
