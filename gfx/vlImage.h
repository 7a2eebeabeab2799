#pragma once

// Images: the abstract image (created as its OpenGL class), colour tables, metadata and
// the image lists.

#include "gfx/vlClut.h"
#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlExternalDirEntry.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLCore/vlString.h"

#include <functional>

namespace Vor::Utils
{
class vlIntHistogram;
} // namespace Vor::Utils

namespace Vor::Gfx
{

class TextureCodec;
class vlImageConvert;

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

    void setModel(int model) { _model = model; }
    int getModel() const { return _model; }
    // Stores the pointer; the text must outlive the request.
    void setFieldName(const char* name) { _fieldName = const_cast<char*>(name); }
    const void* getFieldName() const { return _fieldName; }
    const void* getDataBuffer() const { return _dataBuffer; }
    uint32_t getDataBufferLength() const { return _dataBufferLength; }
    void setType(int type) { _type = type; }
    int getType() const { return _type; }
    void setCount(int count) { _count = count; }
    int getCount() const { return _count; }
    // Frees the old answer and keeps a copy of length bytes.
    void setData(const void* bytes, uint32_t length);
    void userDestruct() override;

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

    // Sides accepted for pixel memory; larger images are refused before anything is
    // allocated. The sides themselves are stored in 16 bits (setWidth and the like).
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxStoredSide = 65535;
    // Alignment of every pixel block ("ImageData").
    static constexpr unsigned short kImageAlignment = 128;

    // The registration hook: declares the alignment of the class's data blocks.
    static void userRegister();

    // Virtual operations, in slot order.
    virtual bool copy(const vlImage* source, bool deep);
    // The image becomes the width x height region of source whose first pixel is (x, y).
    // False, and the image unchanged, for a region not inside the source or a packed format
    // without converters. A compressed source is cut in whole blocks: a region off the
    // block grid leaves the image with the new size and an unfilled (zero) buffer, false.
    virtual bool copySubImage(const vlImage* source, int x, int y, int width, int height);
    // Nearest-neighbour scaling to width x height (source null: the image itself).
    virtual void scale(int width, int height, vlImage* source);
    // Halving, the mipmap step: averages of 2x2 pixels (pairs along a side of 1 pixel),
    // point sampling for indexed formats; compressed formats through their compressor
    // (an odd count of block rows or columns above 1 leaves the image as it was).
    virtual void reduce(vlImage* source);
    virtual void setData(void* data, int size);
    // Sides and component count of 0 to 65535; larger values are refused (false) and leave
    // the image unchanged.
    virtual bool setWidth(int width);
    virtual bool setHeight(int height);
    virtual void setPixelFormat(VL_GFX_TEXTURE_FORMAT format);
    virtual void setComponentOrder(VL_GFX_IMAGE_ORDER order);
    virtual bool load(void* data, VL_GFX_TEXTURE_FORMAT format, VL_GFX_IMAGE_ORDER order, int width,
                      int height);
    virtual bool load(const char* path);
    virtual bool loadFile(Core::vlFile* file, vlImageMetaDataList* metaData);
    virtual bool loadFile(const char* path);
    virtual bool saveToFile(Core::vlFile* file, VL_GFX_IMAGE_FILE_FORMAT format, unsigned flags);
    virtual bool saveToFile(const char* path, VL_GFX_IMAGE_FILE_FORMAT format, unsigned flags);
    virtual bool swapComponentOrder();
    virtual bool setNumComponents(int count);
    virtual void setPixel(int x, int y, const unsigned char* bytes);
    virtual void reduceAux(vlImage* source, int pointSampling);
    virtual bool platformLoad(Core::vlFile* file, vlImageMetaDataList* metaData);
    virtual bool platformLoadDds(Core::vlFile* file, int level);
    virtual bool platformLoadVQM(Core::vlFile* file);
    virtual bool platformSaveVQM(Core::vlFile* file);
    // Offered every conversion first; true when the platform did it (the image class does
    // none).
    virtual bool platformConvert(VL_GFX_TEXTURE_FORMAT format, const vlImage* source);
    virtual void correctBytesPerRow(int& bytesPerRow) const;
    virtual bool oldVqmLoad(Core::vlFile* file);
    virtual bool swapComponentOrderAux();

    void userDestruct() override;
    void postFileRead() override;

    // The size rules of every pixel format: components, row bytes (after this image's row
    // alignment) and image size; the result is the image size. Products are taken in 64
    // bits: a size past 2^31 - 1 gives -1. An unknown format changes nothing and returns
    // imageSize; UNINTERPRETED returns -1 and changes nothing.
    int estimateImageSize(int format, int width, int height, int& imageSize, int& numComponents,
                          int& bytesPerRow) const;
    // The same without an image: rows aligned to 4 bytes or left as they are.
    static int estimateImageSize(int format, int width, int height, int& imageSize,
                                 int& numComponents, int& bytesPerRow, bool alignRowsTo4);
    static void estimateBitDepths(int format, int& intensity, int& index, int& red, int& green,
                                  int& blue, int& alpha, int& depth);
    static void estimateBitDepths(int format, int& intensity, int& index, int& red, int& green,
                                  int& blue, int& alpha);

    // Format classes.
    static bool isPacked(int format);
    static bool isCompressed(int format);
    static bool isIndexed(int format);
    static bool isPackedSubByte(int format);
    static bool isUninterpreted(int format);
    static bool hasGray(int format);
    static bool hasAlpha(int format);
    static bool hasRGB(int format);
    bool isPacked() const { return isPacked(_pfmt); }
    bool isIndexed() const { return isIndexed(_pfmt); }
    bool isPackedSubByte() const { return isPackedSubByte(_pfmt); }
    bool isUninterpreted() const { return isUninterpreted(_pfmt); }
    bool hasGray() const { return hasGray(_pfmt); }
    bool hasAlpha() const { return hasAlpha(_pfmt); }
    bool hasRGB() const { return hasRGB(_pfmt); }
    bool hasComponent(VL_GFX_IMAGE_CMPNT component) const;
    static VL_GFX_TEXTURE_FORMAT guessPixelFormatFromNumComponents(int count);

    // Component orders.
    static void getIndexFromComponentOrder(int order, int& red, int& green, int& blue, int& alpha);
    static bool validateOrder(int order);
    static VL_GFX_IMAGE_ORDER getPlatformSpecificOrder() { return VL_GFX_IMAGE_ORDER_OGL; }
    void setPlatformSpecificOrder() { _order = getPlatformSpecificOrder(); }

    // Accessors.
    int getWidth() const { return static_cast<int>(_px); }
    int getHeight() const { return static_cast<int>(_py); }
    int getNumComponents() const { return static_cast<int>(_pz); }
    int getComponentSize() const { return static_cast<int>(_ps); }
    VL_GFX_TEXTURE_FORMAT getPixelFormat() const { return _pfmt; }
    VL_GFX_IMAGE_ORDER getComponentOrder() const { return static_cast<VL_GFX_IMAGE_ORDER>(_order); }
    int getBytesPerRow() const { return _bytesPerRow; }
    int getImageSize() const { return _imageSize; }
    int getSize() const { return _imageSize; }
    unsigned char* getData() { return static_cast<unsigned char*>(_pImage.data); }
    const unsigned char* getData() const { return static_cast<const unsigned char*>(_pImage.data); }
    int getNumPixels() const { return static_cast<int>(_px * _py); }
    const char* getName() const { return _pNameString; }
    vlClut* getClut() { return _pClut; }
    const vlClut* getClut() const { return _pClut; }
    bool isCompressed() const { return _compressed; }
    bool isLocalImage() const { return _localImage; }
    void getComponentSize(unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha) const;
    void getComponentSize(unsigned& depth) const { depth = _bitsDepth; }
    void getComponentSize(unsigned& bits, unsigned& alphaBits, bool& indexed) const;
    unsigned getTotalBitsPerPixel() const;
    void setComponentSize(unsigned size) { _ps = size; }
    void setName(Core::vlStringRef name) { _pNameString = name.get(); }
    void setClut(vlClut* clut);
    double getEXIFLatitude() const { return _EXIFLatitude; }
    double getEXIFLongitude() const { return _EXIFLongitude; }
    // The EXIF tags as key, value, key, value (one reference added for the caller).
    Core::vlStringRefList* getExifTagList() const;

    unsigned char* getPixel(int x, int y);

    // Memory: 128-byte aligned blocks from the default pool or the image's own pool.
    static void* ImageMalloc(size_t size);
    void* mallocFromThisPool(size_t size) const;
    // Frees owned data, fills in the size parameters and allocates a zeroed block of the
    // image size; false for sizes outside the accepted sides or when memory runs out.
    bool allocateImageMemory();
    bool loadBuffer(void* data, VL_GFX_TEXTURE_FORMAT format, int width, int height);
    bool load(void* data, VL_GFX_TEXTURE_FORMAT format, int width, int height);

    // Alpha scaling for platforms whose alpha range is 0 to 128 (RGBA_8888_32 only).
    static void scaleAlpha(unsigned char* data, int count, int format);
    static void unScaleAlpha(unsigned char* data, int count, int format);
    bool scaleAlpha();
    bool unScaleAlpha();

    // Marks with 255 every byte that differs from the other image's by more than threshold
    // and with 0 the others (this image's data is overwritten); the count of 255 bytes.
    int diff(const vlImage* other, int threshold);
    bool validateIndicesForClut() const;

    // Files of the library's own formats.
    bool saveAsVQM(const char* path);
    bool loadLevelFromFile(Core::vlFile* file, int level);
    bool loadLevelFromFile(const char* path, int level);
    static int getNumberOfLevelsInFile(Core::vlFile* file);
    static int getNumberOfLevelsInFile(const char* path);

    // Bytes per pixel of a format whose pixels fill whole bytes in plain rows; 0 for the
    // others (sub-byte, compressed, uninterpreted and tiled formats).
    static uint32_t getWholeBytesPerPixel(VL_GFX_TEXTURE_FORMAT format);

    // Pixel-format conversion. A source of null means the image itself; another source is
    // left unchanged and the image becomes the result. Failures are false results that
    // leave the image as it was.
    bool canConvert(VL_GFX_TEXTURE_FORMAT format, vlImageConvert* converter) const;
    bool canConvert(VL_GFX_TEXTURE_FORMAT format) const;
    bool convert(VL_GFX_TEXTURE_FORMAT format, const vlImage* source = nullptr);
    // A packed format converted to the format it is worked on in; others unchanged (true).
    bool unpack(const vlImage* source = nullptr);

    // Transforms (source null: the image itself). Packed formats are worked on unpacked;
    // those without converters leave the image as it was.
    void flipH(const vlImage* source = nullptr);
    void flipV(const vlImage* source = nullptr);
    // Quarter turns (90 turns the picture clockwise as seen); other angles copy the source.
    void rotate(const vlImage* source, float degrees);
    // Pastes all of source with its first pixel at (x, y); the region must lie inside.
    bool setSubRegion(const vlImage* source, int x, int y);
    // Compressed images only: a larger image repeating the edge pixels.
    bool pad(int paddedWidth, int paddedHeight, const vlImage* source = nullptr);
    // Compresses RGB_888_24 into RGB_DXT1 or ETC1_RGB8_OES, or RGBA_8888_32 into RGBA_DXT5,
    // padded to at least paddedWidth x paddedHeight.
    bool convertAndPad(VL_GFX_TEXTURE_FORMAT format, int paddedWidth, int paddedHeight,
                       const vlImage* source = nullptr);

    // Components: the image becomes the component of source as L_8 (A_8 for alpha); the
    // image's component set from one byte per pixel of source; a histogram of a component.
    bool extractComponent(const vlImage* source, VL_GFX_IMAGE_CMPNT component);
    bool setComponent(const vlImage* source, VL_GFX_IMAGE_CMPNT component);
    bool computeHistogram(VL_GFX_IMAGE_CMPNT component, Utils::vlIntHistogram& histogram) const;

protected:
    friend class vlImageLoader;

    void autoSetUnfilledParameters();
    void fixBytesPerRowAndReallocate();
    int getOffsetOfComponent(VL_GFX_IMAGE_CMPNT component) const;
    bool vqmLoad(Core::vlFile* file);
    // Reads the pixels of a .vqm file: the stored size must be height times the row bytes,
    // padded or not; unpadded rows are re-laid to this image's row alignment.
    bool vqmReadPixels(Core::vlFile* file, uint32_t storedSize, int width, int height,
                       VL_GFX_TEXTURE_FORMAT format);
    // Frees owned pixel memory and forgets borrowed memory.
    void freeImageData();
    // Takes a block this image owns from now on (the old data is freed first).
    void adoptImageData(void* data);
    void resetExifPosition(double value);

    // Conversion and transform helpers. The re-layout of linear rows into the tiles of a
    // tiled format; whether a packed format has both pack converters; work done on an
    // unpacked copy of src and packed into this image; whether the data holds the image's
    // rows of whole-byte pixels; the image made the result of a transform of src with a new
    // buffer it takes over; a zeroed buffer for a format and size.
    bool relayoutIntoTiles();
    static bool hasPackConverters(const vlImage* image);
    bool transformUnpacked(const vlImage* src, const std::function<bool(vlImage&)>& work);
    bool holdsPixelRows() const;
    bool replaceWith(const vlImage* src, int width, int height, unsigned char* data);
    unsigned char* allocateFor(int format, int width, int height, int& rowBytes);
    // A zeroed buffer for a compressed picture of width x height (its size in size), and
    // the image made such a picture over it (description of src, OpenGL order).
    unsigned char* allocateBlocks(TextureCodec& codec, int width, int height, size_t& size);
    void adoptBlocks(const vlImage* src, VL_GFX_TEXTURE_FORMAT format, int width, int height,
                     unsigned char* data, size_t size);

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

// A scene file's directory entry naming an image file: resolving it loads the image from
// the entry's name, or from the image directory and that name. Names that are absolute or
// step out of the folder ("..", backslashes) are refused.
class VL_GFX_API vlExternalImageEntry : public Core::vlExternalDirEntry
{
    VL_ENGINE_CLASS(vlExternalImageEntry)

    void userConstruct() override;
    virtual bool load(void* resolveCallback);
    bool loadWork(vlImage* image);
    // Whether an entry name stays inside the folder it is read from.
    static bool isSafeEntryName(const char* name);
};

// The name-to-value lookup of the library's enumerators.
class VL_GFX_API vlEnumHelper : public Core::vlObject
{
    VL_ENGINE_CLASS(vlEnumHelper)

    // The value of the first table entry with that name; 0 when there is none.
    static int getEnumFromString(const char* name);
    static size_t getTableSize();
};

} // namespace Vor::Gfx
