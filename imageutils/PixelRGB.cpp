/*
 * Manages the memory behind a pixel cursor: calls that give it a new run first free the one it
 * owns, so at most one owned run exists at a time.
 */
#include "imageutils/PixelRGB.h"

#include <cstddef>
#include <new>

namespace orlend::imageutils
{

PixelRGB::~PixelRGB()
{
    ReleaseOwned();
    m_current = nullptr;
    m_start = nullptr;
}

void PixelRGB::ReleaseOwned()
{
    if (m_ownsMemory)
    {
        delete[] m_start;
        m_start = nullptr;
        m_current = nullptr;
    }
    m_ownsMemory = false;
}

// The owned run is freed first, so pixels must not point into it.
bool PixelRGB::Attach(uint8_t* pixels, int count)
{
    ReleaseOwned();
    if (count < 1)
    {
        m_start = nullptr;
        m_current = nullptr;
        m_count = 0;
        return false;
    }
    m_start = pixels;
    m_current = pixels;
    m_count = count;
    return true;
}

bool PixelRGB::Seek(int index)
{
    if (index < 0)
    {
        return false;
    }
    // The index is not compared with the count; PixelSize is virtual, so a PixelRGBA moves 4 bytes
    // per index.
    m_current = m_start + static_cast<long>(index) * PixelSize();
    return true;
}

bool PixelRGB::Allocate(int count)
{
    ReleaseOwned();
    if (count < 1)
    {
        m_count = 0;
        m_start = nullptr;
        m_current = nullptr;
        return false;
    }
    uint8_t* run = new (std::nothrow) uint8_t[static_cast<size_t>(count) * PixelSize()];
    if (run == nullptr)
    {
        m_count = 0;
        m_start = nullptr;
        m_current = nullptr;
        return false;
    }
    m_count = count;
    m_ownsMemory = true;
    m_start = run;
    m_current = run;
    return true;
}

void PixelRGB::ResetChannelOrder()
{
    m_redOffset = 2;
    m_greenOffset = 1;
    m_blueOffset = 0;
}

void PixelRGB::SetStart(uint8_t* pixels)
{
    // If the current pixel lay in the freed run, SetCurrent or Rewind must follow before it is
    // read.
    if (m_ownsMemory)
    {
        delete[] m_start;
        m_ownsMemory = false;
    }
    m_start = pixels;
}

} // namespace orlend::imageutils
