/*
 * Keeps a palette as one owned block plus the format, count, stride and byte size that describe
 * it. Loading from memory, loading an .act file, resizing and copying all replace that block and
 * update the description, while entry access, alpha scaling and saving read the description to
 * stay inside the block. The block can be null while the count is not zero, so readers test the
 * pointer as well. Alpha scaling keeps its state in _isAlphaScaled, which also decides what
 * hasAlpha takes as opaque.
 */
#include "gfx/vlClut.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "platform/engine/VLCore/vlMemory.h"

#include <cstring>
#include <vector>

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlClut, Core::vlObject, &vlClut::arkRegisterInitialize, nullptr, nullptr)

void vlClut::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlClut);
}

// The stride comes from the format alone and the size is count times stride: 256 entries of
// RGBA_8888_32 give stride 4 and size 1024. With a known format but an unusable count, only the
// size becomes -2 and the stride stays valid.
int vlClut::estimateClutSizeAndStride(int format, int count, int& size, int& stride)
{
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_L_8:
    case VL_GFX_TEXTURE_FORMAT_A_8:
    case VL_GFX_TEXTURE_FORMAT_LA_44_8:
    case VL_GFX_TEXTURE_FORMAT_RGB_332_8:
    case VL_GFX_TEXTURE_FORMAT_RGBA_2222_8:
    case VL_GFX_TEXTURE_FORMAT_X_8:
    // Even this format takes a whole byte per entry.
    case VL_GFX_TEXTURE_FORMAT_X_4:
        stride = 1;
        break;
    case VL_GFX_TEXTURE_FORMAT_LA_88_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
        stride = 2;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGB_888_24:
        stride = 3;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_8888_32:
        stride = 4;
        break;
    default:
        size = -2;
        stride = -2;
        return -2;
    }
    // A negative or huge count cannot make a palette: the size stays -2.
    const int64_t bytes = int64_t{count} * stride;
    // The product is formed in 64 bits, since a count of 2^30 at stride 4 would overflow an int
    // before the test could catch it.
    size = (count < 0 || bytes > INT32_MAX) ? -2 : static_cast<int>(bytes);
    return size;
}

// Resets only the pointer and its byte count. _numEntries, _stride and _clutSize keep their old
// values, so a caller that goes on using the palette has to set them.
void vlClut::freeEntries()
{
    Core::vlMemory::vlFree(_pData.data);
    _pData.data = nullptr;
    _pData.count = 0;
}

bool vlClut::load(int format, int count, const void* data)
{
    return loadBuffer(format, count, data);
}

bool vlClut::loadBuffer(int format, int count, const void* data)
{
    // Loading the palette's own block in its own format is only a change of length, so the entries
    // stay and resize does the work. A format of -1 means none is set yet and takes the full path.
    if (data != nullptr && data == _pData.data && format == _fmt && format != -1)
    {
        resize(count);
        return true;
    }
    // The source may live in the old entries' block: copy before freeing.
    int size = 0;
    int stride = 0;
    estimateClutSizeAndStride(format, count, size, stride);
    // A size of 0 or -2 allocates nothing, which leaves block null for the result below.
    void* block =
        size > 0 ? Core::vlMemory::vlMallocAlignedFromPool(size, 128, getMemoryPool()) : nullptr;
    if (block != nullptr)
    {
        // Null data asks for a zeroed palette of the given size.
        if (data != nullptr)
            std::memcpy(block, data, size);
        else
            std::memset(block, 0, size);
    }
    freeEntries();
    _fmt = format;
    _numEntries = count < 0 ? 0 : static_cast<uint32_t>(count);
    _stride = stride;
    _clutSize = size;
    _clutDirty = true;
    // No block is a success only for an empty palette; an unknown format, a bad count (size -2) or
    // a failed allocation returns false.
    if (block == nullptr)
        return size == 0;
    _pData.data = block;
    _pData.count = static_cast<uint32_t>(size);
    return true;
}

bool vlClut::load(const char* path)
{
    const char* ext = path != nullptr ? std::strrchr(path, '.') : nullptr;
    // Only these two spellings pass, so "a.Act" is refused, and the current entries are still
    // untouched at that point.
    if (ext == nullptr || (std::strcmp(ext, ".act") != 0 && std::strcmp(ext, ".ACT") != 0))
        return false;
    return loadAct(path);
}

bool vlClut::loadAct(const char* path)
{
    // The old palette goes before the file is opened, so a missing file leaves an empty palette
    // and not the previous one.
    freeEntries();
    _numEntries = 0;
    _clutSize = 0;
    Core::vlSmartPointer<Core::vlFile> file(Core::vlFile::_instantiateRef(getMemoryPool()));
    if (file == nullptr || !file->open(path, "rb"))
        return false;
    uint8_t rgb[kActEntries * 3];
    // A short file leaves its missing colours black rather than uninitialised.
    std::memset(rgb, 0, sizeof(rgb));
    file->read(rgb, 1, sizeof(rgb));
    file->close();
    auto* entries = static_cast<uint8_t*>(
        Core::vlMemory::vlMallocAlignedFromPool(kActEntries * 4, 128, getMemoryPool()));
    if (entries == nullptr)
        return false;
    // Widens three bytes to four with full alpha: entry 2 is read from bytes 6 to 8 and written to
    // bytes 8 to 11.
    for (int i = 0; i < kActEntries; ++i)
    {
        entries[4 * i] = rgb[3 * i];
        entries[4 * i + 1] = rgb[3 * i + 1];
        entries[4 * i + 2] = rgb[3 * i + 2];
        entries[4 * i + 3] = 255;
    }
    _pData.data = entries;
    _pData.count = kActEntries * 4;
    _clutSize = kActEntries * 4;
    _stride = 4;
    _numEntries = kActEntries;
    _fmt = VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    _clutDirty = true;
    return true;
}

bool vlClut::saveAsACT(const char* path) const
{
    // At least 256 entries are written, and a larger palette is not cut: 300 entries make 900
    // bytes. Places without a source entry stay black.
    const uint32_t count = _numEntries > kActEntries ? _numEntries : kActEntries;
    std::vector<uint8_t> bytes(size_t{count} * 3, 0);
    const auto* entries = static_cast<const uint8_t*>(_pData.data);
    // Entries are read 4 bytes apart, but never past the end of the block.
    const uint32_t present = entries == nullptr ? 0 : static_cast<uint32_t>(_clutSize / 4);
    for (uint32_t i = 0; i < _numEntries && i < present; ++i)
        std::memcpy(&bytes[3 * i], entries + 4 * i, 3);
    return vlGfxSaveFile(path, bytes.data(), bytes.size());
}

int vlClut::resize(int count)
{
    if (count < 0 || static_cast<uint32_t>(count) == _numEntries)
        return 0;
    // A stride not yet set (-1) counts as one byte per entry.
    const int64_t bytes = int64_t{count} * (_stride > 0 ? _stride : 1);
    if (bytes > INT32_MAX)
        return 0;
    // The block may move, so pointers taken earlier from getData or getEntry must be fetched
    // again. Nothing here clears the bytes gained by growing.
    void* block = _pData.data != nullptr
                      ? Core::vlMemory::vlRealloc(_pData.data, static_cast<size_t>(bytes))
                      : Core::vlMemory::vlMallocAlignedFromPool(static_cast<size_t>(bytes), 128,
                                                                getMemoryPool());
    if (block == nullptr)
    {
        freeEntries();
        return 0;
    }
    _pData.data = block;
    _pData.count = static_cast<uint32_t>(bytes);
    _numEntries = static_cast<uint32_t>(count);
    _clutSize = static_cast<int>(bytes);
    return _clutSize;
}

// A shallow copy takes over the description but no entries, so getEntry returns null until data is
// loaded. The self test matters because freeEntries would destroy the source before it is read.
void vlClut::copy(const vlClut* source, bool deep)
{
    if (source == nullptr || source == this)
        return;
    freeEntries();
    _fmt = source->_fmt;
    _numEntries = source->_numEntries;
    _stride = source->_stride;
    _clutSize = source->_clutSize;
    _isAlphaScaled = source->_isAlphaScaled;
    if (deep && source->_pData.data != nullptr && source->_clutSize > 0)
    {
        _pData.data =
            Core::vlMemory::vlMallocAlignedFromPool(source->_clutSize, 128, getMemoryPool());
        if (_pData.data != nullptr)
        {
            std::memcpy(_pData.data, source->_pData.data, source->_clutSize);
            _pData.count = static_cast<uint32_t>(source->_clutSize);
        }
    }
}

uint8_t* vlClut::getEntry(uint32_t index)
{
    // The index test comes first, so index + 1 cannot wrap. With 16 entries of stride 4, index 15
    // ends at byte 64 and just fits.
    if (index >= _numEntries || _pData.data == nullptr || _stride <= 0 ||
        int64_t{index + 1} * _stride > _clutSize)
        return nullptr;
    return static_cast<uint8_t*>(_pData.data) + size_t{index} * _stride;
}

uint8_t* vlClut::getData()
{
    // A writable pointer counts as a change, as later writes cannot be seen here; the const
    // overload leaves the flag alone.
    _clutDirty = true;
    return static_cast<uint8_t*>(_pData.data);
}

bool vlClut::hasAlpha() const
{
    if (_fmt != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 || _pData.data == nullptr)
        return false;
    const auto* entries = static_cast<const uint8_t*>(_pData.data);
    // scaleAlpha turns 255 into 128, so 128 is full opacity for scaled entries.
    const int opaque = _isAlphaScaled ? 128 : 255;
    for (int i = 0; i + 4 <= _clutSize && i / 4 < static_cast<int>(_numEntries); i += 4)
        if (entries[i + 3] < opaque)
            return true;
    return false;
}

bool vlClut::scaleAlpha()
{
    // The flag stops a second call from halving the alphas again.
    if (_isAlphaScaled)
        return true;
    _isAlphaScaled = true;
    if (_fmt != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)
        return false;
    auto* entries = static_cast<uint8_t*>(_pData.data);
    // Maps 0 to 255 onto 0 to 128: 255 gives 128 and 0 stays 0. Both 253 and 254 give 127, so
    // unscaling cannot restore every original value.
    for (int i = 0; entries != nullptr && i + 4 <= _clutSize; i += 4)
        entries[i + 3] = static_cast<uint8_t>((entries[i + 3] + 1) / 2);
    return true;
}

bool vlClut::unScaleAlpha()
{
    if (!_isAlphaScaled)
        return true;
    _isAlphaScaled = false;
    if (_fmt != VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)
        return false;
    auto* entries = static_cast<uint8_t*>(_pData.data);
    for (int i = 0; entries != nullptr && i + 4 <= _clutSize; i += 4)
        entries[i + 3] = vlGfxUnscaleAlpha(entries[i + 3]);
    return true;
}

void vlClut::userDestruct()
{
    // The block is released before the base class tears down the object that owns it.
    freeEntries();
    vlObject::userDestruct();
}

} // namespace Vor::Gfx
