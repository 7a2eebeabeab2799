#pragma once

// Image utilities: the abstract converter (created as its OpenGL class) and loaders.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlFile.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlImageUtils : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageUtils)

    // The last "." of the name and what follows, or null; directories are searched too.
    static const char* getExt(const char* name);
    // The part after the last "/" or "\\", or the whole name.
    static const char* getFileName(const char* name);
    // Appends the meaningful lines of an open text file to list as vlStringObj objects:
    // blank and "#" lines skipped, surrounding white space removed, "END" or "end" stops.
    // Returns the number appended.
    static int parseTextFile(Core::vlFile* file, Core::vlObjectList* list);
    void describe() const {}
};

// Converts `count` pixels of one row from src into dest; extra carries the source image's
// palette (or, for the converters that create alpha, the address of the alpha byte; null
// for none). For a conversion to or from a compressed format the converter runs once for
// the whole image: width in count's low 16 bits, height in its high 16 bits, uncompressed
// rows aligned to 4 bytes. Destination and source are separate buffers.
using RowConverter = void (*)(void* dest, const void* src, int count, void* extra);

// The pixel-format converters of the platform (created as vlOglImageConvert).
class VL_GFX_API vlImageConvert : public vlImageUtils
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageConvert)
    VL_ENGINE_CLASS_FIELDS

    // The converter between a packed format and its unpacked format (unpacking when
    // unpack is true), null for the other formats.
    virtual RowConverter getPackConverter(int order, int format, bool unpack) = 0;
    // The converter between two formats, null when there is none.
    virtual RowConverter getConverter(int order, int from, int to, int width, int height) = 0;
    // In-place reorders of `count` pixels, words or bytes; order points at the image's
    // component order.
    virtual void swapRedBlue32(void* data, int count, int* order) = 0;
    virtual void swapRedBlue24(void* data, int count, int* order) = 0;
    virtual void reorder5551(void* data, int count, int* order) = 0;
    virtual void reorder4444(void* data, int count, int* order) = 0;
    virtual void reorderKeep0(void* data, int count, int* order) = 0;
    virtual void reorderKeep1(void* data, int count, int* order) = 0;
    virtual void reorderKeep2(void* data, int count, int* order) = 0;
    virtual void reorderKeep3(void* data, int count, int* order) = 0;
    virtual void swapNibbles(void* data, int count, int* order) = 0;
    virtual void reorderKeep4(void* data, int count, int* order) = 0;

    static void pal_8_To_pal_4(void* dest, const void* src, int count, void* extra);
    static void pal_4_To_pal_8(void* dest, const void* src, int count, void* extra);
    static void alpha_8_To_luminance_8(void* dest, const void* src, int count, void* extra);
    static void luminance_8_To_alpha_8(void* dest, const void* src, int count, void* extra);
    // The format a packed format is worked on in (INVALID for packed formats without one);
    // an unpacked format is its own.
    static int estimateUnpackedFormat(int format);
    static void assertAndReturnOnUndef() {}
};

class VL_GFX_API vlImageLoader : public vlImageUtils
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageLoader)

    static int estimateImageSize(const vlImage* image, int format, int width, int height,
                                 int& imageSize, int& numComponents, int& bytesPerRow);
    // Stores the pixel block without changing who owns it.
    static void setImgBuffer(vlImage* image, void* data);
    static void setPlatformSpecificOrder(vlImage* image);
};

} // namespace Vor::Gfx
