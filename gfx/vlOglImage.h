#pragma once

// The image on OpenGL.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlImage.h"

namespace Vor::Gfx
{

#define vlOglImage_FIELDS(X)                                                                       \
    X(ddsHeader, uint8_t[124], Core::vlStructMetaField, f->setStructSize(124);                     \
      f->setPersistent(false))

class VL_GFX_API vlOglImage : public vlMemoryImage
{
    VL_ENGINE_CLASS(vlOglImage)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    VL_GFX_FIELD_KEYS(vlOglImage)

    // Start and stop of the image-file libraries the OpenGL images load through; called when
    // the class registers and when the core shuts down.
    static void userArkRegister();
    static void userArkUnRegister();

    // DDS header bytes: 124, in the file's (little-endian) word order.
    static constexpr int kDdsHeaderSize = 124;

    void userConstruct() override;
    void postRead() override;
    void makeAbstract(Core::vlMetaObject* abstractMeta) override;
    void makeConcrete(Core::vlMetaObject* concreteMeta) override;
    bool copy(const vlImage* source, bool deep) override;
    bool platformLoad(Core::vlFile* file, vlImageMetaDataList* metaData) override;
    bool platformLoadDds(Core::vlFile* file, int level) override;
    // Rows of the row formats are raised to a multiple of 4 bytes (OpenGL's unpack rule).
    void correctBytesPerRow(int& bytesPerRow) const override;
    bool swapComponentOrderAux() override;
    // Prepares the DDS header for a conversion of RGBA_8888_32 into a DXT format and
    // leaves the conversion itself to the converters (false).
    bool platformConvert(VL_GFX_TEXTURE_FORMAT format, const vlImage* source) override;

    const uint8_t* getDdsHeader() const { return _ddsHeader; }

protected:
    // Reads any file type FreeImage decodes among the admitted ones; with repackPalette the
    // rows of a palette picture are moved from FreeImage's pitch to this image's row bytes.
    bool platformLoadFreeImage(Core::vlFile* file, bool repackPalette,
                               vlImageMetaDataList* metaData);
    // The GPS position and the tag list from a FreeImage bitmap (FIBITMAP*).
    void parseFreeImageEXIFTags(void* freeImageBitmap);
    // The header of a one-level DDS file of a DXT format (13 to 16) and size.
    void fillDdsHeader(int format, uint32_t width, uint32_t height);

public:
protected:
    VL_GFX_FIELD_MEMBERS(vlOglImage)

private:
    static void _classDestructor();
};

} // namespace Vor::Gfx
