#pragma once

// The library's own image utility classes (not exported): the OpenGL converter, the
// OpenGL utilities and the TGA loader.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlImageUtils.h"

namespace Vor::Gfx
{

class vlOglImageConvert : public vlImageConvert
{
    VL_ENGINE_CLASS(vlOglImageConvert)
    VL_ENGINE_CLASS_FIELDS

    // The converter has no abstract form of its own to switch to.
    void makeAbstract(Core::vlMetaObject* abstractMeta) override;
    void makeConcrete(Core::vlMetaObject* concreteMeta) override;

    RowConverter getPackConverter(int order, int format, bool unpack) override;
    // Conversions to and from compressed formats need widths and heights below 4 or
    // multiples of 4.
    RowConverter getConverter(int order, int from, int to, int width, int height) override;
    void swapRedBlue32(void* data, int count, int* order) override;
    void swapRedBlue24(void* data, int count, int* order) override;
    // 16-bit words rotated between the red-first and the alpha-first bit layouts: right by
    // 1 (or 4) bits from OGL, left from DX.
    void reorder5551(void* data, int count, int* order) override;
    void reorder4444(void* data, int count, int* order) override;
    void reorderKeep0(void* data, int count, int* order) override;
    void reorderKeep1(void* data, int count, int* order) override;
    void reorderKeep2(void* data, int count, int* order) override;
    void reorderKeep3(void* data, int count, int* order) override;
    void swapNibbles(void* data, int count, int* order) override;
    void reorderKeep4(void* data, int count, int* order) override;
};

class vlOglImageUtils : public Core::vlObject
{
    VL_ENGINE_CLASS(vlOglImageUtils)
};

#define vlTgaLoader_FIELDS(X)                                                                      \
    X(file, Core::vlFile*, Core::vlObjectRefMetaField,                                             \
      f->setReferencedClass(Core::vlFile::getClassTypeLazy()))                                     \
    X(palette, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                      \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(tempMap, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                      \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(tempRow, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                      \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(bCount, int32_t, Core::vlIntMetaField)                                                       \
    X(bType, int32_t, Core::vlIntMetaField)                                                        \
    X(psize, int32_t, Core::vlIntMetaField)                                                        \
    X(nextChar, int32_t, Core::vlIntMetaField)                                                     \
    X(limitChar, int32_t, Core::vlIntMetaField)                                                    \
    X(sbpr, int32_t, Core::vlIntMetaField)

class vlTgaLoader : public vlImageLoader
{
    VL_ENGINE_CLASS(vlTgaLoader)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlTgaLoader)

    // Reads a TGA file into the image (types 1, 2, 3, 9, 10 and 11); false for a file that
    // cannot be opened, an unsupported type, a colour-mapped file without a map, a size out
    // of range or data that ends early.
    virtual bool load(Core::vlFile* file, vlImage* image);

protected:
    VL_GFX_FIELD_MEMBERS(vlTgaLoader)
};

} // namespace Vor::Gfx
