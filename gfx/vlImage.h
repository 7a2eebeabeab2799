#pragma once

// Images: the abstract image (created as its OpenGL class), colour tables, metadata and
// the image lists.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlExternalDirEntry.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

#define vlClut_FIELDS(X)                                                                           \
    X(fmt, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);         \
      f->setDefault(-1))                                                                           \
    X(numEntries, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(stride, int32_t, Core::vlIntMetaField, f->setDefault(-1))                                    \
    X(pData, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                        \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(clutSize, int32_t, Core::vlIntMetaField, f->setDefault(-1))                                  \
    X(clutDirty, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))        \
    X(isAlphaScaled, bool, Core::vlBoolMetaField, f->setPersistent(false))

class VL_GFX_API vlClut : public Core::vlObject
{
    VL_ENGINE_CLASS(vlClut)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlClut)

protected:
    VL_GFX_FIELD_MEMBERS(vlClut)
};

#define vlImageMetaData_FIELDS(X)                                                                  \
    X(model, int32_t, Core::vlIntMetaField)                                                        \
    X(fieldName, void*, Core::vlRawRefMetaField)                                                   \
    X(dataBuffer, void*, Core::vlRawRefMetaField)                                                  \
    X(dataBufferLength, uint32_t, Core::vlUnsignedIntMetaField)                                    \
    X(type, int32_t, Core::vlIntMetaField)                                                         \
    X(count, int32_t, Core::vlIntMetaField)

class VL_GFX_API vlImageMetaData : public Core::vlObject
{
    VL_ENGINE_CLASS(vlImageMetaData)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlImageMetaData)

protected:
    VL_GFX_FIELD_MEMBERS(vlImageMetaData)
};

class VL_GFX_API vlImageMetaDataList : public Core::vlTObjectList<vlImageMetaData>
{
    VL_ENGINE_CLASS(vlImageMetaDataList)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_data = nullptr;
};

#define vlImage_FIELDS(X)                                                                          \
    X(px, uint32_t, Core::vlUnsignedIntMetaField)                                                  \
    X(py, uint32_t, Core::vlUnsignedIntMetaField)                                                  \
    X(pz, uint32_t, Core::vlUnsignedIntMetaField)                                                  \
    X(ps, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(1))                                \
    X(order, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(100))                           \
    X(bitsRed, uint32_t, Core::vlUnsignedIntMetaField)                                             \
    X(bitsGrn, uint32_t, Core::vlUnsignedIntMetaField)                                             \
    X(bitsBlu, uint32_t, Core::vlUnsignedIntMetaField)                                             \
    X(bitsAlpha, uint32_t, Core::vlUnsignedIntMetaField)                                           \
    X(pfmt, VL_GFX_TEXTURE_FORMAT, Core::vlEnumMetaField,                                          \
      f->setMetaEnumGetter(&getVL_GFX_TEXTURE_FORMATMetaEnum);                                     \
      f->setDefault(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32))                                           \
    X(imageSize, int32_t, Core::vlIntMetaField, f->setDefault(-2))                                 \
    X(pImage, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                       \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(pName, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                        \
      f->setMemTypeRef(vlGfxElementType<Core::vlCharMetaField>()))                                 \
    X(localImage, bool, Core::vlBoolMetaField, f->setDefault(true))                                \
    X(bitsInt, uint32_t, Core::vlUnsignedIntMetaField)                                             \
    X(pClut, vlClut*, Core::vlObjectRefMetaField,                                                  \
      f->setReferencedClass(vlClut::getClassTypeLazy()))                                           \
    X(bitsIdx, uint32_t, Core::vlUnsignedIntMetaField)                                             \
    X(bytesPerRow, int32_t, Core::vlIntMetaField, f->setDefault(-1))                               \
    X(compressed, bool, Core::vlBoolMetaField)                                                     \
    X(bitsDepth, uint32_t, Core::vlUnsignedIntMetaField)                                           \
    X(pNameString, const char*, Core::vlStringMetaField)                                           \
    X(EXIFLatitude, double, Core::vlDoubleMetaField, f->setDefault(-99999.0))                      \
    X(EXIFLongitude, double, Core::vlDoubleMetaField, f->setDefault(-99999.0))                     \
    X(EXIFTagList, Core::vlStringRefList*, Core::vlObjectRefMetaField,                             \
      f->setReferencedClass(Core::vlStringRefList::getClassTypeLazy());                            \
      f->setPersistent(false))

class VL_GFX_API vlImage : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlImage)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    VL_GFX_FIELD_KEYS(vlImage)

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

    // Loading through the platform; the image class itself loads nothing (false).
    virtual bool platformLoad(Core::vlFile* file, vlImageMetaDataList* metaData);
    virtual bool platformLoadDds(Core::vlFile* file, int flags);
    virtual bool platformLoadVQM(Core::vlFile* file);
    virtual bool platformSaveVQM(Core::vlFile* file);

    uint32_t getWidth() const { return _px; }
    uint32_t getHeight() const { return _py; }
    VL_GFX_TEXTURE_FORMAT getPixelFormat() const { return _pfmt; }
    int getBytesPerRow() const { return _bytesPerRow; }
    int getImageSize() const { return _imageSize; }
    void* getData() { return _pImage.data; }
    const void* getData() const { return _pImage.data; }

    // The image becomes the width x height region of source whose first pixel is (x, y).
    // Formats whose pixels fill whole bytes only; false (and the image unchanged) for other
    // formats and for a region that does not lie inside the source.
    virtual bool copySubImage(const vlImage* source, int x, int y, int width, int height);
    virtual void setWidth(int width);
    virtual void setHeight(int height);
    virtual void setPixelFormat(VL_GFX_TEXTURE_FORMAT format);
    // Frees owned data and allocates a zeroed buffer for the width, height and format; false
    // when the format's pixels do not fill whole bytes or memory runs out.
    bool allocateImageMemory();
    // Bytes per pixel of a format whose pixels fill whole bytes; 0 for the others (packed,
    // compressed, uninterpreted and tiled formats).
    static uint32_t getWholeBytesPerPixel(VL_GFX_TEXTURE_FORMAT format);

protected:
    VL_GFX_FIELD_MEMBERS(vlImage)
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
