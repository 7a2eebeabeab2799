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

class vlTgaLoader : public vlImageLoader
{
    VL_ENGINE_CLASS(vlTgaLoader)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_file;
    static Core::vlMemoryRefMetaField* k_palette;
    static Core::vlMemoryRefMetaField* k_tempMap;
    static Core::vlMemoryRefMetaField* k_tempRow;
    static Core::vlIntMetaField* k_bCount;
    static Core::vlIntMetaField* k_bType;
    static Core::vlIntMetaField* k_psize;
    static Core::vlIntMetaField* k_nextChar;
    static Core::vlIntMetaField* k_limitChar;
    static Core::vlIntMetaField* k_sbpr;

protected:
    Core::vlFile* _file;
    Core::vlMemoryRef _palette;
    Core::vlMemoryRef _tempMap;
    Core::vlMemoryRef _tempRow;
    int32_t _bCount;
    int32_t _bType;
    int32_t _psize;
    int32_t _nextChar;
    int32_t _limitChar;
    int32_t _sbpr;
};

} // namespace Vor::Gfx
