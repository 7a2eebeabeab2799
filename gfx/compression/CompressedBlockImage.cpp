/*
 * Keeps a picture's description together with a pointer to its block bytes, which lie either in
 * the record's own vector or in a caller's buffer. Copying and moving carry the ownership flag
 * along, so a copy of a borrowing record points at the same caller buffer. Reset readies a record
 * for writing.
 */
#include "gfx/compression/CompressedBlockImage.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace image_codec_compression
{

CompressedBlockImage::CompressedBlockImage(const BlockImageMetadata& metadata, uint8_t* data,
                                           size_t data_size)
    : metadata_(metadata), data_(data), data_size_(data == nullptr ? 0 : data_size),
      owns_data_(false)
{
}

CompressedBlockImage::CompressedBlockImage(const CompressedBlockImage& other)
    : metadata_(other.metadata_),
      storage_(other.owns_data_ ? other.storage_ : decltype(storage_)()),
      data_(other.owns_data_ ? storage_.data() : other.data_), data_size_(other.data_size_),
      owns_data_(other.owns_data_)
{
    // data() of an empty vector may be non-null, so an owned picture of zero bytes is brought to
    // the null pointer Reset also uses.
    if (owns_data_ && storage_.empty())
        data_ = nullptr;
}

CompressedBlockImage& CompressedBlockImage::operator=(const CompressedBlockImage& other)
{
    if (this != &other)
    {
        // The copy is made first, so an allocation that throws leaves this record as it was.
        CompressedBlockImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CompressedBlockImage::CompressedBlockImage(CompressedBlockImage&& other) noexcept
    : metadata_(std::move(other.metadata_)), storage_(std::move(other.storage_)),
      data_(other.data_), data_size_(other.data_size_), owns_data_(other.owns_data_)
{
    // A moved vector keeps its buffer, so an owned data pointer stays valid.
    other.data_ = nullptr;
    other.data_size_ = 0;
    // The emptied record counts as owning, so a later Reset can allocate for it instead of failing
    // as a borrower without a buffer.
    other.owns_data_ = true;
}

CompressedBlockImage& CompressedBlockImage::operator=(CompressedBlockImage&& other) noexcept
{
    if (this != &other)
    {
        metadata_ = std::move(other.metadata_);
        storage_ = std::move(other.storage_);
        data_ = other.data_;
        data_size_ = other.data_size_;
        owns_data_ = other.owns_data_;
        other.data_ = nullptr;
        other.data_size_ = 0;
        other.owns_data_ = true;
    }
    return *this;
}

bool CompressedBlockImage::Reset(const BlockImageMetadata& metadata, size_t data_size)
{
    metadata_ = metadata;
    if (!owns_data_)
        return data_ != nullptr && data_size == data_size_;
    try
    {
        // Built aside and swapped in, so after a failed allocation the old bytes, pointer and size
        // still match each other.
        std::vector<uint8_t> fresh(data_size, 0);
        storage_.swap(fresh);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
    data_ = storage_.empty() ? nullptr : storage_.data();
    data_size_ = data_size;
    return true;
}

} // namespace image_codec_compression
