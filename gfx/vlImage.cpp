/*
 * Keeps the pixel memory of an image together with the description that goes with it: sides,
 * format, row bytes, size and bit depths. The setters record sides and format,
 * autoSetUnfilledParameters derives the rest, and allocateImageMemory then takes a zeroed block
 * that load fills. _localImage tells whether the block is owned: freeImageData hands it back to
 * the allocator only then, and adoptImageData installs new blocks as owned. Sides and format
 * therefore have to be set before memory is allocated or borrowed through setData. Image metadata,
 * image lists and directory entries that load an image by file name complete the set.
 */
#include "gfx/vlImage.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlImageMetaData, Core::vlObject, &vlImageMetaData::arkRegisterInitialize,
                       nullptr, nullptr)

void vlImageMetaData::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlImageMetaData);
}

// The old buffer is freed before the new bytes are copied, so bytes must not point into it. Null
// bytes, a zero length or a failed allocation leave the object empty, with a length of 0 that
// matches the null pointer.
void vlImageMetaData::setData(const void* bytes, uint32_t length)
{
    Core::vlMemory::vlFree(_dataBuffer);
    _dataBuffer = nullptr;
    _dataBufferLength = 0;
    if (bytes == nullptr || length == 0)
        return;
    _dataBuffer = Core::vlMemory::vlMallocFromPool(length, getMemoryPool());
    if (_dataBuffer == nullptr)
        return;
    std::memcpy(_dataBuffer, bytes, length);
    _dataBufferLength = length;
}

void vlImageMetaData::userDestruct()
{
    // _fieldName is not freed here, because setFieldName only stores the caller's pointer.
    Core::vlMemory::vlFree(_dataBuffer);
    _dataBuffer = nullptr;
    _dataBufferLength = 0;
    _model = -1;
    _type = -1;
    vlObject::userDestruct();
}

namespace
{
const Core::vlArkRegisterCall kvlImageMetaDataListDependencies[] = {&vlImageMetaData::arkRegister,
                                                                    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlImageMetaDataList, Core::vlObjectList,
                       &vlImageMetaDataList::arkRegisterInitialize, nullptr,
                       kvlImageMetaDataListDependencies)

void vlImageMetaDataList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data",
                                        vlGfxElementType<Core::vlObjectRefMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

namespace
{
const Core::vlArkRegisterCall kvlImageDependencies[] = {
    &vlClut::arkRegister, &Core::vlStringRefList::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImage, Core::vlObject, &vlImage::arkRegisterInitialize,
                                &vlImage::arkRegisterUser, kvlImageDependencies)

void vlImage::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlImage);
    // vlImage is abstract, so creating one has to yield the OpenGL class named here.
    // vlExternalImageEntry::load relies on this when it instantiates vlImage directly.
    _Meta->setPlatformClassGetter(&vlOglImage::getClassMetaSafe);
}

void vlImage::arkRegisterUser()
{
    userRegister();
}

void vlImage::userRegister()
{
    // Pixel memory lives in blocks of the "ImageData" alignment (128 bytes).
    Core::vlGetVLBResource()->addAlignmentPair("ImageData", 128);
    // The key stays null until the class's fields have been registered.
    if (k_pImage != nullptr)
        k_pImage->setAlignmentType("ImageData");
}

// Default of a platform hook: the file is left unread and false is reported, until a derived class
// overrides it. The hooks below follow the same pattern.
bool vlImage::platformLoad(Core::vlFile*, vlImageMetaDataList*)
{
    return false;
}

bool vlImage::platformLoadDds(Core::vlFile*, int)
{
    return false;
}

bool vlImage::platformLoadVQM(Core::vlFile*)
{
    return false;
}

bool vlImage::platformSaveVQM(Core::vlFile*)
{
    return false;
}

// The base class accepts the row bytes as they are; an override changes them through the
// reference.
void vlImage::correctBytesPerRow(int&) const {}

bool vlImage::swapComponentOrderAux()
{
    return false;
}

void* vlImage::ImageMalloc(size_t size)
{
    return Core::vlMemory::vlMallocAligned(size, kImageAlignment);
}

void* vlImage::mallocFromThisPool(size_t size) const
{
    return Core::vlMemory::vlMallocAlignedFromPool(size, kImageAlignment, getMemoryPool());
}

// The pointer is dropped in both cases, but the block is freed only if the image owns it.
// _imageSize and the rest of the description stay, so a positive size does not prove that there
// are pixels.
void vlImage::freeImageData()
{
    if (_localImage)
        Core::vlMemory::vlFree(_pImage.data);
    _pImage.data = nullptr;
    _pImage.count = 0;
}

// _imageSize must already describe the new block, since the element count is taken from it.
// Passing the current pointer frees nothing and merely turns borrowed memory into owned memory.
// The block must come from vlMemory, because vlFree will release it later.
void vlImage::adoptImageData(void* data)
{
    if (data != _pImage.data)
        freeImageData();
    _pImage.data = data;
    _pImage.count = _imageSize > 0 ? static_cast<uint32_t>(_imageSize) : 0;
    _localImage = true;
}

void vlImage::userDestruct()
{
    Core::vlMemory::vlFree(_pName.data);
    _pName.data = nullptr;
    _pName.count = 0;
    // Borrowed memory is only forgotten: the core's release of the field must not free it.
    freeImageData();
    vlObject::userDestruct();
}

// Changes the side alone. Row bytes and image size keep their old values until
// autoSetUnfilledParameters runs.
bool vlImage::setWidth(int width)
{
    if (width < 0 || width > kMaxStoredSide)
        return false;
    _px = static_cast<uint32_t>(width);
    return true;
}

bool vlImage::setHeight(int height)
{
    if (height < 0 || height > kMaxStoredSide)
        return false;
    _py = static_cast<uint32_t>(height);
    return true;
}

bool vlImage::setNumComponents(int count)
{
    if (count < 0 || count > kMaxStoredSide)
        return false;
    _pz = static_cast<uint32_t>(count);
    return true;
}

void vlImage::setComponentOrder(VL_GFX_IMAGE_ORDER order)
{
    _order = static_cast<uint32_t>(order);
}

void vlImage::setPixelFormat(VL_GFX_TEXTURE_FORMAT format)
{
    _pfmt = format;
    if (format == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED)
        return;
    int bits[7] = {};
    estimateBitDepths(format, bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6]);
    _bitsInt = bits[0], _bitsIdx = bits[1], _bitsRed = bits[2], _bitsGrn = bits[3];
    _bitsBlu = bits[4], _bitsAlpha = bits[5], _bitsDepth = bits[6];
    // Size and row bytes go into local copies that are then dropped: _imageSize and _bytesPerRow
    // must go on describing the existing buffer until autoSetUnfilledParameters is called. Only
    // the component count is taken over.
    int size = _imageSize;
    int components = static_cast<int>(_pz);
    int rowBytes = _bytesPerRow;
    estimateImageSize(format, getWidth(), getHeight(), size, components, rowBytes);
    _pz = static_cast<uint32_t>(components);
}

// Recomputes the derived fields from format and sides, replacing values that were already filled
// in. An uninterpreted format has no size rule, so whatever the caller set is kept.
void vlImage::autoSetUnfilledParameters()
{
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED)
        return;
    // A negative format means none was chosen. The guess must come first, because the compression
    // flag, sizes and bit depths below are all derived from the format.
    if (_pfmt < 0 && _pz >= 1 && _pz <= 4)
        _pfmt = guessPixelFormatFromNumComponents(static_cast<int>(_pz));
    _compressed = isCompressed(_pfmt);
    int components = static_cast<int>(_pz);
    estimateImageSize(_pfmt, getWidth(), getHeight(), _imageSize, components, _bytesPerRow);
    _pz = static_cast<uint32_t>(components);
    int bits[7] = {};
    estimateBitDepths(_pfmt, bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6]);
    _bitsInt = bits[0], _bitsIdx = bits[1], _bitsRed = bits[2], _bitsGrn = bits[3];
    _bitsBlu = bits[4], _bitsAlpha = bits[5], _bitsDepth = bits[6];
}

bool vlImage::allocateImageMemory()
{
    // The old pixels go first, so a refused size or a failed allocation leaves the image without
    // data. A caller that still needs them has to detach them beforehand, as load does.
    freeImageData();
    autoSetUnfilledParameters();
    // Sides outside 1 to kMaxSide are refused before anything is allocated.
    if (_imageSize <= 0 || _px < 1 || _py < 1 || _px > kMaxSide || _py > kMaxSide)
        return false;
    // The size is positive here; a product too large for 32 bits has arrived as -1 and been
    // refused. With both sides at kMaxSide, 4 bytes per pixel give 16384 * 16384 * 4 = 1073741824
    // bytes, which still fits an int.
    void* block = mallocFromThisPool(static_cast<size_t>(_imageSize));
    if (block == nullptr)
        return false;
    // No pixel of a new image is left uninitialised.
    std::memset(block, 0, static_cast<size_t>(_imageSize));
    adoptImageData(block);
    return true;
}

// Copies data into a new owned block; null data gives a zeroed image. The source must hold
// _imageSize bytes as computed for the new format and sides, including any row padding, because
// the copy is one single block.
bool vlImage::load(void* data, VL_GFX_TEXTURE_FORMAT format, VL_GFX_IMAGE_ORDER order, int width,
                   int height)
{
    if (!setWidth(width) || !setHeight(height))
        return false;
    setPixelFormat(format);
    setComponentOrder(order);
    if (data != nullptr && data == _pImage.data)
    {
        // The image's own buffer is described anew without a copy. It becomes owned even if it was
        // borrowed through setData, so it must be a block that vlFree can release, and large
        // enough for the new description.
        _localImage = true;
        autoSetUnfilledParameters();
        return true;
    }
    // The source may be this image's borrowed memory: keep it until it is copied.
    void* old = _pImage.data;
    // With the pointer detached and ownership cleared, the freeImageData call inside
    // allocateImageMemory cannot release the old block, which data may point into. From here on
    // this method must free it itself, also when the allocation fails.
    const bool oldOwned = _localImage;
    _pImage.data = nullptr;
    _localImage = false;
    const bool ok = allocateImageMemory();
    if (ok && data != nullptr)
        std::memcpy(_pImage.data, data, static_cast<size_t>(_imageSize));
    if (oldOwned)
        Core::vlMemory::vlFree(old);
    return ok;
}

bool vlImage::load(void* data, VL_GFX_TEXTURE_FORMAT format, int width, int height)
{
    const bool ok = load(data, format, VL_GFX_IMAGE_ORDER_OGL, width, height);
    makeConcrete(vlImage::getClassMeta());
    return ok;
}

bool vlImage::loadBuffer(void* data, VL_GFX_TEXTURE_FORMAT format, int width, int height)
{
    if (!setWidth(width) || !setHeight(height))
        return false;
    setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
    setPixelFormat(format);
    return load(data, format, VL_GFX_IMAGE_ORDER_OGL, width, height);
}

// Borrows the memory, which must stay valid while the image uses it and must not be the image's
// own block, as that is freed first. The given size stays in _imageSize for an uninterpreted
// format; for a known format it is replaced by the size that format and sides give, so set those
// beforehand and supply that many bytes.
void vlImage::setData(void* data, int size)
{
    freeImageData();
    _pImage.data = data;
    _pImage.count = size > 0 ? static_cast<uint32_t>(size) : 0;
    _localImage = false;
    _imageSize = size;
    autoSetUnfilledParameters();
}

void vlImage::setClut(vlClut* clut)
{
    if (clut == _pClut)
        return;
    // The new table is referenced before the old one is released, so a table kept alive only
    // through the old one survives the exchange.
    Core::vlObject::ref(clut);
    Core::vlObject::release(_pClut);
    _pClut = clut;
}

bool vlImage::copy(const vlImage* source, bool deep)
{
    if (source == nullptr)
        return false;
    if (source == this)
    {
        // A deep copy of an image onto itself turns borrowed pixels into an owned block, after
        // which the outside memory is no longer needed. Owned pixels are left alone.
        if (deep && !_localImage && _pImage.data != nullptr && _imageSize > 0)
        {
            void* block = mallocFromThisPool(static_cast<size_t>(_imageSize));
            if (block == nullptr)
                return false;
            std::memcpy(block, _pImage.data, static_cast<size_t>(_imageSize));
            _pImage.data = nullptr;
            adoptImageData(block);
        }
        return true;
    }
    freeImageData();
    setClut(nullptr);
    _px = source->_px, _py = source->_py, _pz = source->_pz, _ps = source->_ps;
    _order = source->_order, _pfmt = source->_pfmt, _compressed = source->_compressed;
    _pNameString = source->_pNameString;
    _imageSize = source->_imageSize, _bytesPerRow = source->_bytesPerRow;
    _bitsRed = source->_bitsRed, _bitsGrn = source->_bitsGrn, _bitsBlu = source->_bitsBlu;
    _bitsAlpha = source->_bitsAlpha, _bitsInt = source->_bitsInt, _bitsIdx = source->_bitsIdx;
    _bitsDepth = source->_bitsDepth;
    // A shallow copy ends with the description only: _imageSize may be positive while the data
    // pointer and the colour table are null.
    if (!deep)
        return true;
    if (source->_pImage.data != nullptr && source->_imageSize > 0)
    {
        void* block = mallocFromThisPool(static_cast<size_t>(source->_imageSize));
        if (block == nullptr)
            return false;
        std::memcpy(block, source->_pImage.data, static_cast<size_t>(source->_imageSize));
        adoptImageData(block);
    }
    if (source->_pClut != nullptr)
    {
        // The copy gets a colour table of its own, so a later change through this image, such as
        // scaleAlpha, does not alter the source's table.
        Core::vlSmartPointer<vlClut> clut(vlClut::_instantiateRef(getMemoryPool()));
        if (clut != nullptr)
        {
            clut->copy(source->_pClut, true);
            setClut(clut.get());
        }
    }
    return true;
}

// Re-lays the rows when the stored row length differs from the one this image's alignment asks
// for. Take 3 x 2 pixels of 3 bytes, stored in rows of 9 bytes (18 in all), with 12 now required:
// the new block has 24 bytes, and the rows at 0 and 9 move to 0 and 12, each followed by 3 zero
// bytes.
void vlImage::fixBytesPerRowAndReallocate()
{
    int oldRowBytes = _bytesPerRow;
    // Without a stored row length, it is worked out from the size: 18 bytes over 2 rows give 9.
    if (oldRowBytes <= 0 && _py > 0)
        oldRowBytes = _imageSize / static_cast<int>(_py);
    // The old size has to be saved before the next call overwrites _imageSize, since it limits how
    // far the old buffer may be read.
    const int oldSize = _imageSize;
    autoSetUnfilledParameters();
    if (oldRowBytes == _bytesPerRow || _pImage.data == nullptr || _imageSize <= 0 ||
        oldRowBytes <= 0)
        return;
    auto* block = static_cast<unsigned char*>(mallocFromThisPool(static_cast<size_t>(_imageSize)));
    if (block == nullptr)
        return;
    std::memset(block, 0, static_cast<size_t>(_imageSize));
    // Old rows are copied only as far as both the old data and the new row reach.
    const size_t copyBytes = static_cast<size_t>(std::min(oldRowBytes, _bytesPerRow));
    const auto* old = static_cast<const unsigned char*>(_pImage.data);
    for (uint32_t y = 0; y < _py; ++y)
    {
        const int64_t from = int64_t{y} * oldRowBytes;
        if (from + int64_t(copyBytes) > oldSize)
            break;
        std::memcpy(block + size_t{y} * _bytesPerRow, old + from, copyBytes);
    }
    adoptImageData(block);
}

void vlImage::postFileRead()
{
    vlObject::postFileRead();
    if (_pName.data != nullptr)
    {
        // The raw name need not be terminated: take at most its block's bytes.
        const auto* text = static_cast<const char*>(_pName.data);
        const size_t size = Core::vlMemory::getBlockSize(_pName.data);
        _pNameString = Core::vlStringRef(std::string(text, strnlen(text, size)).c_str()).get();
        // Clearing the field after the free keeps userDestruct from freeing the raw name again.
        Core::vlMemory::vlFree(_pName.data);
        _pName.data = nullptr;
        _pName.count = 0;
    }
    // Files may hold rows laid out with another alignment, so the pixels are brought to this
    // image's row length once the fields have been read.
    fixBytesPerRowAndReallocate();
}

void vlImage::getComponentSize(unsigned& red, unsigned& green, unsigned& blue,
                               unsigned& alpha) const
{
    red = _bitsRed, green = _bitsGrn, blue = _bitsBlu, alpha = _bitsAlpha;
}

void vlImage::getComponentSize(unsigned& bits, unsigned& alphaBits, bool& indexed) const
{
    alphaBits = _bitsAlpha;
    indexed = isIndexed();
    // The width of an index for indexed formats, otherwise the intensity bits.
    bits = indexed ? _bitsIdx : _bitsInt;
}

unsigned vlImage::getTotalBitsPerPixel() const
{
    return _bitsRed + _bitsGrn + _bitsBlu + _bitsAlpha + _bitsInt + _bitsIdx + _bitsDepth;
}

// Steps by one byte per component, so the address is right for formats with 8-bit components. With
// 64 bytes per row and 4 components, pixel (5, 2) lies at 2 * 64 + 5 * 4 = 148. Coordinates are
// not checked.
unsigned char* vlImage::getPixel(int x, int y)
{
    return getData() + int64_t{y} * _bytesPerRow + int64_t{x} * _pz;
}

void vlImage::setPixel(int x, int y, const unsigned char* bytes)
{
    // Whole bytes only: 32 bits give 4 bytes, while a 4-bit format gives 0 and nothing is written.
    // The caller must keep x and y inside the image.
    const unsigned size = getTotalBitsPerPixel() / 8;
    std::memcpy(getData() + int64_t{y} * _bytesPerRow + int64_t{x} * size, bytes, size);
}

// Maps alpha from 0..255 to 0..128, rounding up: 255 becomes 128, 1 becomes 1 and 0 stays 0. Both
// 1 and 2 become 1, so the exact value cannot always be recovered. count is in pixels, with alpha
// as the fourth byte of each.
void vlImage::scaleAlpha(unsigned char* data, int count, int format)
{
    if (format != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 || data == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        data[4 * i + 3] = static_cast<unsigned char>((data[4 * i + 3] + 1) / 2);
}

void vlImage::unScaleAlpha(unsigned char* data, int count, int format)
{
    if (format != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 || data == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        data[4 * i + 3] = vlGfxUnscaleAlpha(data[4 * i + 3]);
}

// Having no alpha to scale counts as success. Nothing records that scaling was done, so a second
// call halves again: 255, 128, 64.
bool vlImage::scaleAlpha()
{
    if (!hasAlpha() && !isIndexed())
        return true;
    // The size check keeps the loop inside a buffer smaller than the sides suggest; the product is
    // taken in 64 bits so that it cannot overflow.
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 && int64_t{getNumPixels()} * 4 <= _imageSize)
        scaleAlpha(getData(), getNumPixels(), _pfmt);
    // The alpha of an indexed image sits in its colour table, so the table is changed, for every
    // image that shares it.
    if (isIndexed() && _pClut != nullptr)
        return _pClut->scaleAlpha();
    return true;
}

bool vlImage::unScaleAlpha()
{
    if (!hasAlpha() && !isIndexed())
        return true;
    if (_pfmt == VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 && int64_t{getNumPixels()} * 4 <= _imageSize)
        unScaleAlpha(getData(), getNumPixels(), _pfmt);
    if (isIndexed() && _pClut != nullptr)
        return _pClut->unScaleAlpha();
    return true;
}

int vlImage::diff(const vlImage* other, int threshold)
{
    if (other == nullptr || getData() == nullptr || other->getData() == nullptr)
        return 0;
    // Only the length common to both images is compared; bytes of this image beyond it keep their
    // values.
    const int count = std::min(_imageSize, other->_imageSize);
    unsigned char* mine = getData();
    const unsigned char* theirs = other->getData();
    int marked = 0;
    for (int i = 0; i < count; ++i)
    {
        const int difference = std::abs(static_cast<int>(static_cast<int8_t>(mine[i] - theirs[i])));
        mine[i] = difference > threshold ? 255 : 0;
        marked += mine[i] == 255;
    }
    return marked;
}

// Checks that the indices lie inside the colour table. True also covers the cases with nothing to
// check: other formats, no data, no table, or 256 entries, which no byte can exceed.
bool vlImage::validateIndicesForClut() const
{
    if ((_pfmt != VL_GFX_TEXTURE_FORMAT_X_8 && _pfmt != VL_GFX_TEXTURE_FORMAT_X_4) ||
        getData() == nullptr || _pClut == nullptr || _pClut->getNumEntries() == 256)
        return true;
    const uint32_t entries = _pClut->getNumEntries();
    const unsigned char* data = getData();
    const bool halfBytes = _pfmt == VL_GFX_TEXTURE_FORMAT_X_4;
    const int width = getWidth();
    // Two pixels share a byte, with an odd last pixel taking one of its own: width 5 gives 3
    // bytes. In the third, b = 2 and 2 * 2 + 1 = 5 is not below 5, so its low nibble is ignored.
    // Padding after these bytes is never examined.
    const int rowBytes = halfBytes ? (width + 1) / 2 : width;
    for (int y = 0; y < getHeight(); ++y)
        for (int b = 0; b < rowBytes; ++b)
        {
            const int64_t offset = int64_t{y} * _bytesPerRow + b;
            // A buffer too short for its rows is reported as invalid instead of being read past
            // its end.
            if (offset >= _imageSize)
                return false;
            const unsigned byte = data[offset];
            if (!halfBytes)
            {
                if (byte >= entries)
                    return false;
                continue;
            }
            // The low nibble holds a pixel only when a further pixel follows in the byte.
            const bool lowUsed = 2 * b + 1 < width;
            if ((byte >> 4) >= entries || (lowUsed && (byte & 0x0F) >= entries))
                return false;
        }
    return true;
}

void vlImage::resetExifPosition(double value)
{
    _EXIFLatitude = value;
    _EXIFLongitude = value;
}

Core::vlStringRefList* vlImage::getExifTagList() const
{
    Core::vlObject::ref(_EXIFTagList);
    return _EXIFTagList;
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlMemoryImage, vlImage, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlFileImage, vlImage, nullptr, nullptr, nullptr)

namespace
{
const Core::vlArkRegisterCall kvlImageListDependencies[] = {&vlImage::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlImageList, Core::vlObjectList, nullptr, nullptr, kvlImageListDependencies)

VL_GFX_IMPLEMENT_CLASS(vlExternalImageEntry, Core::vlExternalDirEntry, nullptr, nullptr, nullptr)

void vlExternalImageEntry::userConstruct()
{
    Core::vlExternalDirEntry::userConstruct();
    // The directory is looked up once, when the entry is constructed; loadWork falls back on it.
    setDirectoryName(Core::vlGetVLBResource()->getImageDirectoryName());
}

// Judges the text alone, without touching the file system. Names are split at each slash and
// refused if a whole segment is "..": "a/../b" fails, while "a..b/c" passes.
bool vlExternalImageEntry::isSafeEntryName(const char* name)
{
    if (name == nullptr || *name == '\0' || *name == '/' || std::strchr(name, '\\') != nullptr)
        return false;
    // A drive-letter name is absolute too.
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    const std::string text = name;
    size_t start = 0;
    while (start <= text.size())
    {
        // A missing slash is cut to the text's end, so start becomes size + 1 and the loop stops
        // after the last segment.
        const size_t end = std::min(text.find('/', start), text.size());
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool vlExternalImageEntry::load(void*)
{
    Core::vlSmartPointer<vlImage> image(vlImage::_instantiateRef(getMemoryPool()));
    if (image == nullptr || !loadWork(image.get()))
        return false;
    // The entry receives its object only after a successful load; on failure the smart pointer
    // drops the new image.
    setObject(image.get());
    return true;
}

// The name is checked before either attempt. It is tried as it stands first, so a file found that
// way wins over one in the image directory; then "images" and "a.png", for example, are joined to
// "images/a.png".
bool vlExternalImageEntry::loadWork(vlImage* image)
{
    const char* name = getEntryName();
    if (image == nullptr || !isSafeEntryName(name))
        return false;
    if (image->load(name))
        return true;
    const char* folder = getDirectoryName();
    if (folder == nullptr || *folder == '\0')
        return false;
    const std::string joined = std::string(folder) + "/" + name;
    return image->load(joined.c_str());
}

VL_GFX_IMPLEMENT_CLASS(vlEnumHelper, Core::vlObject, nullptr, nullptr, nullptr)

} // namespace Vor::Gfx
