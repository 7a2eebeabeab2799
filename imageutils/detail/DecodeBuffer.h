#pragma once

// The buffers the format libraries (libpng, libjpeg, libtiff) decode into. Those libraries are
// not built with the sanitizers, so their own writes past a buffer go unseen there; a build
// with TARVIO_GUARDED_DECODE_BUFFERS (the fuzz builds) places each buffer's end against a page
// that may not be touched, and a write past the end stops the program at once. Other builds
// use plain allocations.

#include <cstddef>
#include <cstdint>

namespace orlend::imageutils::detail
{

// A buffer of bytes (zeroed), or null; released with FreeDecodeBuffer with the same size.
uint8_t* AllocateDecodeBuffer(size_t bytes);
void FreeDecodeBuffer(uint8_t* buffer, size_t bytes);

// The same, owned.
class DecodeBuffer
{
public:
    DecodeBuffer() = default;
    ~DecodeBuffer() { FreeDecodeBuffer(m_data, m_size); }
    DecodeBuffer(const DecodeBuffer&) = delete;
    DecodeBuffer& operator=(const DecodeBuffer&) = delete;

    bool Allocate(size_t bytes)
    {
        FreeDecodeBuffer(m_data, m_size);
        m_size = bytes;
        m_data = AllocateDecodeBuffer(bytes);
        return m_data != nullptr;
    }
    uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace orlend::imageutils::detail
