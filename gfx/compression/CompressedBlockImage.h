#pragma once

// Block-compressed pictures as the compressors see them: a description (format code, the
// compressor's name, real and padded size, the row padding of the uncompressed side) and
// the block bytes, owned or borrowed.

#include "gfx/VLGfxExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image_codec_compression
{

// The format code of a compressed picture. For the "dxtc" compressor RGB and BGR are DXT1
// (8-byte blocks) and RGBA and BGRA DXT5 (16-byte blocks); the B-first codes take and give
// uncompressed pixels blue first. For "etc" only FORMAT_RGB (ETC1) exists.
enum CompressedFormat : int
{
    FORMAT_RGB = 0,
    FORMAT_BGR = 1,
    FORMAT_RGBA = 2,
    FORMAT_BGRA = 3,
};

struct VL_GFX_API BlockImageMetadata
{
    int format = FORMAT_RGB;
    std::string compressor_name;
    uint32_t height = 0;
    uint32_t width = 0;
    // The size the blocks cover: each at least the real size, normally raised to 4.
    uint32_t padded_height = 0;
    uint32_t padded_width = 0;
    // Bytes after each row of the uncompressed pixels given to or made from this picture.
    uint32_t row_padding = 0;
};

// A compressed picture with value semantics. The default record owns its buffer (copies
// copy the bytes); a record made over a caller's buffer borrows it, and operations that
// write into such a record need its size to be exactly the size they make.
class VL_GFX_API CompressedBlockImage
{
public:
    CompressedBlockImage() = default;
    CompressedBlockImage(const BlockImageMetadata& metadata, uint8_t* data, size_t data_size);
    CompressedBlockImage(const CompressedBlockImage& other);
    CompressedBlockImage& operator=(const CompressedBlockImage& other);
    CompressedBlockImage(CompressedBlockImage&& other) noexcept;
    CompressedBlockImage& operator=(CompressedBlockImage&& other) noexcept;
    ~CompressedBlockImage() = default;

    const BlockImageMetadata& GetMetadata() const { return metadata_; }
    size_t GetDataSize() const { return data_size_; }
    const uint8_t* GetData() const { return data_; }
    uint8_t* GetData() { return data_; }
    bool OwnsData() const { return owns_data_; }

    // Gives the record new metadata and a buffer of data_size bytes: an owning record gets a
    // fresh zeroed buffer (false when memory runs out), a borrowing one keeps its buffer only
    // when the size is exactly its own (false otherwise). The metadata is set either way.
    bool Reset(const BlockImageMetadata& metadata, size_t data_size);

private:
    BlockImageMetadata metadata_;
    std::vector<uint8_t> storage_;
    uint8_t* data_ = nullptr;
    size_t data_size_ = 0;
    bool owns_data_ = true;
};

} // namespace image_codec_compression
