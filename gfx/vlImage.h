#pragma once

// Images: the abstract image (created as its OpenGL class), colour tables, metadata and
// the image lists.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlExternalDirEntry.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlClut : public Core::vlObject
{
    VL_ENGINE_CLASS(vlClut)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlEnumMetaField* k_fmt;
    static Core::vlUnsignedIntMetaField* k_numEntries;
    static Core::vlIntMetaField* k_stride;
    static Core::vlMemoryRefMetaField* k_pData;
    static Core::vlIntMetaField* k_clutSize;
    static Core::vlBoolMetaField* k_clutDirty;
    static Core::vlBoolMetaField* k_isAlphaScaled;

protected:
    int32_t _fmt;
    uint32_t _numEntries;
    int32_t _stride;
    Core::vlMemoryRef _pData;
    int32_t _clutSize;
    bool _clutDirty;
    bool _isAlphaScaled;
};

class VL_GFX_API vlImageMetaData : public Core::vlObject
{
    VL_ENGINE_CLASS(vlImageMetaData)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlIntMetaField* k_model;
    static Core::vlRawRefMetaField* k_fieldName;
    static Core::vlRawRefMetaField* k_dataBuffer;
    static Core::vlUnsignedIntMetaField* k_dataBufferLength;
    static Core::vlIntMetaField* k_type;
    static Core::vlIntMetaField* k_count;

protected:
    int32_t _model;
    void* _fieldName;
    void* _dataBuffer;
    uint32_t _dataBufferLength;
    int32_t _type;
    int32_t _count;
};

class VL_GFX_API vlImageMetaDataList : public Core::vlTObjectList<vlImageMetaData>
{
    VL_ENGINE_CLASS(vlImageMetaDataList)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_data;
};

class VL_GFX_API vlImage : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlImage)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Core::vlUnsignedIntMetaField* k_px;
    static Core::vlUnsignedIntMetaField* k_py;
    static Core::vlUnsignedIntMetaField* k_pz;
    static Core::vlUnsignedIntMetaField* k_ps;
    static Core::vlUnsignedIntMetaField* k_order;
    static Core::vlUnsignedIntMetaField* k_bitsRed;
    static Core::vlUnsignedIntMetaField* k_bitsGrn;
    static Core::vlUnsignedIntMetaField* k_bitsBlu;
    static Core::vlUnsignedIntMetaField* k_bitsAlpha;
    static Core::vlEnumMetaField* k_pfmt;
    static Core::vlIntMetaField* k_imageSize;
    static Core::vlMemoryRefMetaField* k_pImage;
    static Core::vlMemoryRefMetaField* k_pName;
    static Core::vlBoolMetaField* k_localImage;
    static Core::vlUnsignedIntMetaField* k_bitsInt;
    static Core::vlObjectRefMetaField* k_pClut;
    static Core::vlUnsignedIntMetaField* k_bitsIdx;
    static Core::vlIntMetaField* k_bytesPerRow;
    static Core::vlBoolMetaField* k_compressed;
    static Core::vlUnsignedIntMetaField* k_bitsDepth;
    static Core::vlStringMetaField* k_pNameString;
    static Core::vlDoubleMetaField* k_EXIFLatitude;
    static Core::vlDoubleMetaField* k_EXIFLongitude;
    static Core::vlObjectRefMetaField* k_EXIFTagList;

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

    // Loading through the platform; the image class itself loads nothing (false).
    virtual bool platformLoad(Core::vlFile* file, vlImageMetaDataList* metaData);
    virtual bool platformLoadDds(Core::vlFile* file, int flags);
    virtual bool platformLoadVQM(Core::vlFile* file);
    virtual bool platformSaveVQM(Core::vlFile* file);

protected:
    uint32_t _px;
    uint32_t _py;
    uint32_t _pz;
    uint32_t _ps;
    uint32_t _order;
    uint32_t _bitsRed;
    uint32_t _bitsGrn;
    uint32_t _bitsBlu;
    uint32_t _bitsAlpha;
    VL_GFX_TEXTURE_FORMAT _pfmt;
    int32_t _imageSize;
    Core::vlMemoryRef _pImage;
    Core::vlMemoryRef _pName;
    bool _localImage;
    uint32_t _bitsInt;
    vlClut* _pClut;
    uint32_t _bitsIdx;
    int32_t _bytesPerRow;
    bool _compressed;
    uint32_t _bitsDepth;
    const char* _pNameString;
    double _EXIFLatitude;
    double _EXIFLongitude;
    Core::vlStringRefList* _EXIFTagList;
};

class VL_GFX_API vlMemoryImage : public vlImage
{
    VL_ENGINE_ABSTRACT_CLASS(vlMemoryImage)
};

class VL_GFX_API vlFileImage : public vlImage
{
    VL_ENGINE_ABSTRACT_CLASS(vlFileImage)
};

class VL_GFX_API vlImageList : public Core::vlTObjectList<vlImage>
{
    VL_ENGINE_CLASS(vlImageList)
};

class VL_GFX_API vlExternalImageEntry : public Core::vlExternalDirEntry
{
    VL_ENGINE_CLASS(vlExternalImageEntry)
};

class VL_GFX_API vlEnumHelper : public Core::vlObject
{
    VL_ENGINE_CLASS(vlEnumHelper)
};

} // namespace Vor::Gfx
