#pragma once

// The optional thumbnail a scene keeps in the model file: a presence flag, then the length
// and the bytes of a PNG file.

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::scenes
{

// Storing encodes the image as PNG (nothing follows the flag when that gives no bytes);
// loading decodes into the image, which the caller keeps only when it is valid. A length
// that is negative or larger than the bytes left is a damaged file (end-of-file exception).
void ArchiveSerializeImageRep(mfc::CArchive& archive, imageutils::ImageRep& image);

} // namespace orlend::scenes
