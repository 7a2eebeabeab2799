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
