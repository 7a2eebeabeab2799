#pragma once

// Cursors over a run of pixels in memory, in the blue-green-red(-alpha) byte order of the
// image buffer. A cursor either points into memory that someone else owns (Attach, SetStart)
// or owns a run it allocated itself (Allocate), which its destructor releases.
//
// The cursors do not check the end of their run: callers bound their loops by the image
// width and height. A run attached with a count of 1 does not advance (Next is false).

#include <cstdint>

namespace orlend::imageutils
{

class PixelRGB
{
public:
    PixelRGB() = default;
    explicit PixelRGB(uint8_t* pixels) : m_current(pixels), m_start(pixels) {}
    PixelRGB(const PixelRGB&) = delete;
    PixelRGB& operator=(const PixelRGB&) = delete;
    virtual ~PixelRGB();

    // Bytes per pixel of the run: 3 here, 4 for PixelRGBA.
    virtual int PixelSize() const { return 3; }

    // Releases an owned run; false (cursor emptied) when count < 1.
    [[nodiscard]] bool Attach(uint8_t* pixels, int count);
    // Moves to pixel index of the run; false for a negative index.
    bool Seek(int index);
    // Advances by one pixel; false (and no move) when the run holds one pixel.
    bool Next()
    {
        if (m_count == 1)
        {
            return false;
        }
        m_current += PixelSize();
        return true;
    }
    // Releases an owned run and allocates a new one of count pixels.
    [[nodiscard]] bool Allocate(int count);
    void Rewind() { m_current = m_start; }
    void ResetChannelOrder();
    // Releases an owned run; the start moves, the current pixel does not.
    void SetStart(uint8_t* pixels);
    void SetCurrent(uint8_t* pixels) { m_current = pixels; }
    uint8_t* GetCurrent() const { return m_current; }
    void SetOwnsMemory(bool owns) { m_ownsMemory = owns; }
    void SetCount(int count) { m_count = count; }
    int GetCount() const { return m_count; }

    uint8_t GetRed() const { return m_current[m_redOffset]; }
    uint8_t GetGreen() const { return m_current[m_greenOffset]; }
    uint8_t GetBlue() const { return m_current[m_blueOffset]; }
    float GetRedF() const { return static_cast<float>(GetRed() / 255.0); }
    float GetGreenF() const { return static_cast<float>(GetGreen() / 255.0); }
    float GetBlueF() const { return static_cast<float>(GetBlue() / 255.0); }
    void GetRGB(uint8_t& red, uint8_t& green, uint8_t& blue) const
    {
        red = GetRed();
        green = GetGreen();
        blue = GetBlue();
    }

    void SetRed(uint8_t value) { m_current[m_redOffset] = value; }
    void SetGreen(uint8_t value) { m_current[m_greenOffset] = value; }
    void SetBlue(uint8_t value) { m_current[m_blueOffset] = value; }
    void SetRGB(uint8_t red, uint8_t green, uint8_t blue)
    {
        SetRed(red);
        SetGreen(green);
        SetBlue(blue);
    }

protected:
    void ReleaseOwned();

    uint8_t* m_current = nullptr;
    uint8_t* m_start = nullptr;
    bool m_ownsMemory = false;
    int m_count = 0;
    int m_redOffset = 2;
    int m_blueOffset = 0;
    int m_greenOffset = 1;
};

class PixelRGBA : public PixelRGB
{
public:
    PixelRGBA() = default;
    explicit PixelRGBA(uint8_t* pixels) : PixelRGB(pixels) {}

    int PixelSize() const override { return 4; }

    uint8_t GetAlpha() const { return m_current[3]; }
    float GetAlphaF() const { return static_cast<float>(GetAlpha() / 255.0); }
    void GetRGBA(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const
    {
        GetRGB(red, green, blue);
        alpha = GetAlpha();
    }
    void SetAlpha(uint8_t alpha) { m_current[3] = alpha; }
    void SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    {
        SetRGB(red, green, blue);
        SetAlpha(alpha);
    }
};

} // namespace orlend::imageutils
