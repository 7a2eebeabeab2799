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

class VL_GFX_API vlImageConvert : public vlImageUtils
{
    VL_ENGINE_ABSTRACT_CLASS(vlImageConvert)
    VL_ENGINE_CLASS_FIELDS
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
