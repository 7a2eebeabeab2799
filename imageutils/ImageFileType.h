#pragma once

// The image file types of the program. The numbers are stored in model files and never change.
// Each type has the extensions it is recognised by, the one it is written with, and its code in
// the image library (FreeImage's FREE_IMAGE_FORMAT, -1 for none).

#include "foundation/orlend_ustring.h"

#include <cstddef>
#include <cstdint>

namespace orlend::imageutils
{

enum ImageFileType : int32_t
{
    kImageTypeUnknown = 0,
    kImageTypeJPEG = 1,
    kImageTypeBMP = 2,
    kImageTypeTIFF = 3,
    kImageTypePNG = 4,
    kImageTypeGIF = 5,
    kImageTypePICT = 6,
    kImageTypeTGA = 7,
    kImageTypePSD = 8,
};

// An extension without the dot, any case; 0 when it names no type.
ImageFileType GetImageFileTypeFromExtension(const orlend::utils::orlend_ustring& extension);
// The type named by the extension of the path.
ImageFileType GetImageFileTypeFromPath(const orlend::utils::orlend_ustring& path);
// "jpg", "bmp", "tif", "png", "gif", "tga", "psd"; empty for 0, PICT and any other value.
orlend::utils::orlend_ustring GetImageFileExtension(ImageFileType type);
// The type of the file bytes by their content; only types of the table result.
ImageFileType GetImageFileTypeOfBytes(const uint8_t* bytes, size_t length);
// Image library format code to type and back (-1 and unknown codes give 0, 0 and 6 give -1).
ImageFileType ImageFileTypeFromFormat(int format);
int FormatFromImageFileType(ImageFileType type);
// The library format of a file: by content first, else by the name's extension; -1 for none.
int GetImageFormatOfPath(const orlend::utils::orlend_ustring& path);

} // namespace orlend::imageutils
