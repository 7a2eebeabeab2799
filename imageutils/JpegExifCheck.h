#pragma once

// The Exif blocks of a JPEG file, checked before the file reaches the image library, whose
// Exif reader trusts the block's directory counts and offsets and reads far past the block on
// damaged ones. A block is sound when its TIFF structure lies wholly inside it: a byte order
// mark, directories (IFD0, the Exif, GPS and interoperability directories and the chain of
// next directories) whose entries and next links fit, entries of the TIFF types 1..13 whose
// values fit, and no directory reached twice; a thumbnail lies inside the block and its own
// Exif blocks are sound. A JPEG is walked from its start of image to its end of image, marker
// segment by marker segment, passing over scan data and garbage between segments as the
// decoder does: the library reads Exif segments wherever the decoder met them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlend::imageutils
{

// True when the TIFF structure of an Exif block (the bytes after "Exif\0\0") is sound.
bool IsSoundExifTiff(const uint8_t* tiff, size_t length);

// False when the bytes can go to the image library as they are: not a JPEG, or every Exif
// block sound. True when a damaged Exif block was found: repaired then holds the file without
// its damaged Exif segments (a segment cut off by the end of the file takes the rest with it),
// pixels and all other segments byte for byte.
bool DropDamagedJpegExif(const uint8_t* bytes, size_t length, std::vector<uint8_t>& repaired);

} // namespace orlend::imageutils
