#pragma once

// vlClut: the colour table of the indexed image formats. The entries are one pixel format
// each, `_stride` bytes apart, in a 128-byte aligned block the palette owns. Failures are
// results (false, 0 or -2), never messages.

#include "gfx/vlGfxClassBase.h"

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

    // Entries of an .act palette file: 256 colours of red, green and blue.
    static constexpr int kActEntries = 256;

    // Size (count × stride) and stride of count entries of a format; -2 in both (and the
    // result) for a format a palette cannot hold.
    static int estimateClutSizeAndStride(int format, int count, int& size, int& stride);

    virtual bool load(int format, int count, const void* data);
    virtual bool load(const char* path);
    virtual bool loadBuffer(int format, int count, const void* data);

    bool loadAct(const char* path);
    // Writes the first three bytes of each entry (entries 4 bytes apart) and pads to 768
    // bytes; through a temporary file, so a failed save keeps the old file.
    bool saveAsACT(const char* path) const;
    // New size in bytes, or 0 when unchanged or when the reallocation failed.
    int resize(int count);
    void copy(const vlClut* source, bool deep);

    uint8_t* getEntry(uint32_t index);
    uint8_t* getData();
    const uint8_t* getData() const { return static_cast<const uint8_t*>(_pData.data); }
    int getSize() const { return _clutSize; }
    uint32_t getNumEntries() const { return _numEntries; }
    int getPixelFormat() const { return _fmt; }
    int getStride() const { return _stride; }
    void setClutDirty(bool dirty) { _clutDirty = dirty; }
    bool getClutDirty() const { return _clutDirty; }
    void setIsAlphaScaled(bool scaled) { _isAlphaScaled = scaled; }
    bool getIsAlphaScaled() const { return _isAlphaScaled; }
    void describe() const {}

    bool hasAlpha() const;
    bool scaleAlpha();
    bool unScaleAlpha();

    void userDestruct() override;

protected:
    void freeEntries();

    VL_GFX_FIELD_MEMBERS(vlClut)
};

} // namespace Vor::Gfx
