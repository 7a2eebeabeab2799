/*
 * Delivers a picture that is drawn tile by tile to one of three destinations: a raw file, a
 * caller's pixel buffer or a caller's float buffer. All three follow one order of calls. Begin
 * checks the destination and prepares it, GetTileImage hands out an image for the renderer to fill
 * and notes its rectangle in m_rect, EndTile stores the pixels at that rectangle and deletes the
 * image, and End closes the walk. Because m_rect holds one rectangle, a tile has to be ended
 * before the next is asked for.
 */
#include "shadows/offscreen/TileDelegates.h"

#include "imageutils/ImageBitmapRep.h"
#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace orlend::shadows
{

namespace
{
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(float value)
{
    return static_cast<int>(std::lround(value));
}

// Tested before any pixel is touched; the null test has to come first because the others call into
// the tile.
bool ValidTile(const imageutils::ImageRep* tile)
{
    return tile != nullptr && tile->GetPixels() != nullptr && tile->GetWidth() > 0 &&
           tile->GetHeight() > 0;
}

// The tile's pixels as the caller asked for them: red and blue exchanged, alpha opaque.
void AdjustPixels(imageutils::ImageRep* tile, bool swapRedAndBlue, bool forceOpaque)
{
    // The wrapper is given the tile's own pixel pointer and row stride, and nothing is copied back
    // afterwards, so the exchange counts on the filter working in that memory. If no wrapper can
    // be made, the tile goes on with its channels as they were.
    if (swapRedAndBlue)
    {
        std::unique_ptr<imageutils::ImageBitmapRep> wrapper(imageutils::NewImageBitmapRep(
            tile->GetWidth(), tile->GetHeight(), tile->GetBytesPerPixel(), tile->GetRowStride(),
            tile->GetPixels()));
        imageutils::SwapRedAndBlue swap;
        if (wrapper != nullptr)
        {
            (void)wrapper->ApplyFilter(swap);
        }
    }
    if (forceOpaque)
    {
        // The filter's result is dropped, so a tile it turns down is still delivered.
        imageutils::ApplyAlpha opaque(255);
        (void)tile->ApplyFilter(opaque);
    }
}

// Stores the low byte first whatever the machine's own order: 640 is 0x280 and becomes 80 02 00
// 00.
void PutInt32(uint8_t* out, int32_t value)
{
    // Shifting the unsigned form gives the two's complement bytes of a negative value too.
    const auto bits = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(bits);
    out[1] = static_cast<uint8_t>(bits >> 8);
    out[2] = static_cast<uint8_t>(bits >> 16);
    out[3] = static_cast<uint8_t>(bits >> 24);
}

// The rectangle a tile image may take, or false: a positive size no larger than the
// picture's.
bool AcceptsRect(float width, float height, int pictureWidth, int pictureHeight)
{
    // Only the size is judged here, not the position. A NaN fails the comparisons and is refused.
    return width > 0.0f && height > 0.0f && width <= static_cast<float>(pictureWidth) &&
           height <= static_cast<float>(pictureHeight);
}
} // namespace

// --- FileTileDelegate

FileTileDelegate::FileTileDelegate(const utils::orlend_ustring& path, float resolution)
    : m_path(path), m_resolution(resolution)
{
}

// Matters when Begin fails after opening the file: the renderer then calls neither EndTile nor
// End, so the file is still open here.
FileTileDelegate::~FileTileDelegate()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
    }
}

// Fixes the picture's size and row length and writes the header. EndTile computes every file
// position from these values, so tiles may come in any order.
bool FileTileDelegate::Begin(CTileRenderer* /*renderer*/, float width, float height, int imageType,
                             int /*columns*/, int /*rows*/, bool swapRedAndBlue, bool forceOpaque)
{
    // A second Begin without an End between them would otherwise leak the first file.
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_failed = false;
    if (!m_path.empty())
    {
        // Opening for writing empties an existing file, and binary mode keeps pixel bytes that
        // look like line ends unchanged. An empty path skips this and fails just below.
        m_file = std::fopen(m_path.ToUtf8().c_str(), "wb");
    }
    if (m_file == nullptr)
    {
        return false;
    }
    m_imageType = imageType;
    m_swapRedAndBlue = swapRedAndBlue;
    m_forceOpaque = forceOpaque;
    int bytesPerPixel = 0;
    if (imageType == 0)
    {
        bytesPerPixel = 3;
    }
    else if (imageType == 1)
    {
        bytesPerPixel = 4;
    }
    else
    {
        return false;
    }
    m_width = Round(width);
    m_height = Round(height);
    // Rows are packed: 640 pixels of 3 bytes make 1920.
    m_rowLength = m_width * bytesPerPixel;
    uint8_t header[kHeaderBytes];
    PutInt32(header, bytesPerPixel);
    PutInt32(header + 4, m_width);
    PutInt32(header + 8, m_height);
    PutInt32(header + 12, Round(m_resolution));
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header)
    {
        m_failed = true;
        return false;
    }
    return true;
}

// The image returned belongs to the caller until EndTile takes it back. Unlike in the other two
// delegates, its pixels are allocated by the image itself.
imageutils::ImageRep* FileTileDelegate::GetTileImage(CTileRenderer* /*renderer*/, float x, float y,
                                                     float width, float height, int /*column*/,
                                                     int /*row*/)
{
    // Refuses a tile that starts beyond the picture. One that starts inside but runs over the edge
    // is accepted and cut in EndTile.
    if (width <= 0.0f || height <= 0.0f || x > static_cast<float>(m_width) ||
        y > static_cast<float>(m_height))
    {
        return nullptr;
    }
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    auto* tile = new (std::nothrow) imageutils::ImageRep;
    if (tile == nullptr)
    {
        return nullptr;
    }
    // The image type given to Begin is used directly as the pixel type, so the two numberings must
    // agree.
    if (!tile->Create(Round(width), Round(height),
                      static_cast<imageutils::ImageRep::PixelType>(m_imageType)))
    {
        delete tile;
        return nullptr;
    }
    return tile;
}

bool FileTileDelegate::EndTile(CTileRenderer* /*renderer*/, imageutils::ImageRep* tile,
                               int /*column*/, int /*row*/)
{
    // Takes ownership at once, so each return below frees the tile, the failing ones included.
    std::unique_ptr<imageutils::ImageRep> owned(tile);
    if (m_file == nullptr || !ValidTile(tile))
    {
        return false;
    }
    AdjustPixels(tile, m_swapRedAndBlue, m_forceOpaque);
    // GL rows arrive bottom first.
    if (!tile->FlipVertical())
    {
        return false;
    }
    const int x = Round(m_rect[0]);
    const int y = Round(m_rect[1]);
    const int bytesPerPixel = m_imageType == 1 ? 4 : 3;
    // Cuts what lies past the right and bottom edges: in a picture 1000 wide, a 128 wide tile at x
    // 900 keeps 100 columns.
    const int width = std::min(tile->GetWidth(), m_width - x);
    const int height = std::min(tile->GetHeight(), m_height - y);
    // A size of exactly 0 passes, writes nothing and counts as success.
    if (width < 0 || height < 0)
    {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (int i = 0; i < height; ++i)
    {
        // With 3 bytes a pixel and a width of 640, row 2 at x 10 lies at 16 + 2 * 1920 + 30 =
        // 3886. The row is widened to 64 bits before multiplying, so a large picture doesn't
        // overflow int.
        const int64_t offset = kHeaderBytes + static_cast<int64_t>(y + i) * m_rowLength +
                               static_cast<int64_t>(x) * bytesPerPixel;
        // Each row needs its own seek, because in the file the rows of a tile are separated by
        // pixels of its neighbours.
        if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
            std::fwrite(tile->GetRowPointer(i), 1, rowBytes, m_file) != rowBytes)
        {
            m_failed = true;
            return false;
        }
    }
    return true;
}

bool FileTileDelegate::End(CTileRenderer* /*renderer*/)
{
    bool closed = true;
    if (m_file != nullptr)
    {
        // A write the buffer held back can fail only now.
        closed = std::fflush(m_file) == 0;
        // fclose stands first in the expression so that the file is closed even when the flush has
        // failed.
        closed = std::fclose(m_file) == 0 && closed;
        m_file = nullptr;
    }
    // An earlier write failure stays recorded, so a clean close can't turn a broken file into a
    // success.
    m_failed = m_failed || !closed;
    m_rect[0] = 0.0f;
    m_rect[1] = 0.0f;
    m_rect[2] = -1.0f;
    m_rect[3] = -1.0f;
    return !m_failed;
}

// --- BitmapTileDelegate

BitmapTileDelegate::BitmapTileDelegate(int width, int height, void* buffer, int bytesPerPixel,
                                       int rowLength)
    : m_buffer(buffer), m_width(width), m_height(height), m_bytesPerPixel(bytesPerPixel),
      m_rowLength(rowLength)
{
}

// Both are normally released by EndTile and End already; this covers a walk that was broken off.
BitmapTileDelegate::~BitmapTileDelegate()
{
    delete m_destination;
    FreeTileMemory();
}

int BitmapTileDelegate::ImageTypeOfPixel() const
{
    switch (m_bytesPerPixel)
    {
    case 1:
        return imageutils::ImageRep::kPixelGray;
    case 3:
        return imageutils::ImageRep::kPixelRGB;
    default:
        return imageutils::ImageRep::kPixelRGBA;
    }
}

// Setting the pointer to null makes repeated calls harmless, as when the destructor follows
// EndTile.
void BitmapTileDelegate::FreeTileMemory()
{
    delete[] m_tileMemory;
    m_tileMemory = nullptr;
}

// The size announced by the renderer is ignored; the one given to the constructor describes the
// buffer and rules.
bool BitmapTileDelegate::Begin(CTileRenderer* /*renderer*/, float /*width*/, float /*height*/,
                               int /*imageType*/, int /*columns*/, int /*rows*/,
                               bool swapRedAndBlue, bool forceOpaque)
{
    if (m_rowLength <= 0 || m_bytesPerPixel <= 0 || m_buffer == nullptr || m_width <= 0 ||
        m_height <= 0)
    {
        return false;
    }
    // Computed in 64 bits so that a huge width can't wrap round and pass the row length test.
    const int64_t packed = static_cast<int64_t>(m_width) * m_bytesPerPixel;
    if (m_rowLength < packed)
    {
        return false;
    }
    delete m_destination;
    m_destination = new (std::nothrow) imageutils::ImageBitmapRep;
    if (m_destination == nullptr)
    {
        return false;
    }
    // SetPixels receives the gap after each row, not the full row length: 101 pixels of 3 bytes in
    // rows of 304 leave a gap of 1.
    m_destination->SetPixels(
        m_width, m_height, static_cast<imageutils::ImageRep::PixelType>(ImageTypeOfPixel()),
        m_rowLength - static_cast<int>(packed), static_cast<uint8_t*>(m_buffer));
    m_swapRedAndBlue = swapRedAndBlue;
    m_forceOpaque = forceOpaque;
    if (!m_destination->IsValid())
    {
        // With no destination left, GetTileImage refuses every tile.
        delete m_destination;
        m_destination = nullptr;
        return false;
    }
    return true;
}

imageutils::ImageRep* BitmapTileDelegate::GetTileImage(CTileRenderer* /*renderer*/, float x,
                                                       float y, float width, float height,
                                                       int /*column*/, int /*row*/)
{
    if (m_destination == nullptr || !AcceptsRect(width, height, m_width, m_height))
    {
        return nullptr;
    }
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    const int w = Round(width);
    const int h = Round(height);
    // Rows padded to 4 bytes, as GL packs them by default.
    const int rowLength = (w * m_bytesPerPixel + 3) / 4 * 4;
    // The delegate owns the pixel memory and the tile only refers to it, so one block exists at a
    // time and an earlier tile's block goes here.
    FreeTileMemory();
    m_tileMemory =
        new (std::nothrow) uint8_t[static_cast<size_t>(rowLength) * static_cast<size_t>(h)];
    if (m_tileMemory == nullptr)
    {
        return nullptr;
    }
    auto* tile = new (std::nothrow) imageutils::ImageBitmapRep;
    if (tile == nullptr)
    {
        FreeTileMemory();
        return nullptr;
    }
    tile->SetPixels(w, h, static_cast<imageutils::ImageRep::PixelType>(ImageTypeOfPixel()),
                    rowLength - w * m_bytesPerPixel, m_tileMemory);
    if (!tile->IsValid())
    {
        delete tile;
        FreeTileMemory();
        return nullptr;
    }
    return tile;
}

bool BitmapTileDelegate::EndTile(CTileRenderer* /*renderer*/, imageutils::ImageRep* tile,
                                 int /*column*/, int /*row*/)
{
    std::unique_ptr<imageutils::ImageRep> owned(tile);
    bool pasted = false;
    if (m_destination != nullptr && m_destination->IsValid() && ValidTile(tile))
    {
        AdjustPixels(tile, m_swapRedAndBlue, m_forceOpaque);
        // The tile is pasted with its rows still bottom first, whereas the file delegate flips it
        // beforehand. The position is rounded down, so 10.7 becomes 10.
        pasted = m_destination->Paste(tile, static_cast<int>(std::floor(m_rect[0])),
                                      static_cast<int>(std::floor(m_rect[1])), true);
    }
    // The tile goes before the memory it points into; left to the end of the scope, it would
    // outlive that memory.
    owned.reset();
    FreeTileMemory();
    return pasted;
}

bool BitmapTileDelegate::End(CTileRenderer* /*renderer*/)
{
    delete m_destination;
    m_destination = nullptr;
    m_rect[0] = 0.0f;
    m_rect[1] = 0.0f;
    m_rect[2] = -1.0f;
    m_rect[3] = -1.0f;
    return true;
}

// --- DepthTileDelegate

DepthTileDelegate::DepthTileDelegate(int width, int height, float* buffer)
    : m_buffer(buffer), m_width(width), m_height(height), m_rowLength(width * 4)
{
}

DepthTileDelegate::~DepthTileDelegate()
{
    delete[] m_tileMemory;
}

// The colour flags have no meaning for depth and are ignored. The row length is four times the
// width, so testing it also refuses a width of 0; a height of 0 is caught later, when AcceptsRect
// refuses each tile.
bool DepthTileDelegate::Begin(CTileRenderer* /*renderer*/, float /*width*/, float /*height*/,
                              int /*imageType*/, int /*columns*/, int /*rows*/,
                              bool /*swapRedAndBlue*/, bool /*forceOpaque*/)
{
    return m_rowLength > 0 && m_bytesPerPixel > 0 && m_buffer != nullptr;
}

imageutils::ImageRep* DepthTileDelegate::GetTileImage(CTileRenderer* /*renderer*/, float x, float y,
                                                      float width, float height, int /*column*/,
                                                      int /*row*/)
{
    if (!AcceptsRect(width, height, m_width, m_height))
    {
        return nullptr;
    }
    m_rect[0] = x;
    m_rect[1] = y;
    m_rect[2] = width;
    m_rect[3] = height;
    const int w = Round(width);
    const int h = Round(height);
    // Drops the block of a tile that was never ended.
    delete[] m_tileMemory;
    m_tileMemory =
        new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(float)];
    if (m_tileMemory == nullptr)
    {
        return nullptr;
    }
    auto* tile = new (std::nothrow) imageutils::ImageBitmapRep;
    if (tile == nullptr)
    {
        delete[] m_tileMemory;
        m_tileMemory = nullptr;
        return nullptr;
    }
    // A four-byte RGBA pixel serves as the container for one float, so an ordinary image can carry
    // depth samples. The 0 says that rows follow each other without a gap.
    tile->SetPixels(w, h, imageutils::ImageRep::kPixelRGBA, 0, m_tileMemory);
    return tile;
}

bool DepthTileDelegate::EndTile(CTileRenderer* /*renderer*/, imageutils::ImageRep* tile,
                                int /*column*/, int /*row*/)
{
    std::unique_ptr<imageutils::ImageRep> owned(tile);
    bool copied = false;
    if (ValidTile(tile))
    {
        const int x = static_cast<int>(std::floor(m_rect[0]));
        const int y = static_cast<int>(std::floor(m_rect[1]));
        const int w = tile->GetWidth();
        const int h = tile->GetHeight();
        // Clipped to the buffer, so a tile placed past its edge writes nothing outside it.
        const int columns = std::min(w, m_width - x);
        // A negative origin is refused outright rather than clipped, since it would put the copy
        // before the buffer.
        if (x >= 0 && y >= 0 && columns > 0)
        {
            const auto* samples = reinterpret_cast<const float*>(tile->GetPixels());
            // Stops at the buffer's last row. In a tile 4 rows high, i = 0 copies tile row 3 to
            // buffer row y, and i = 3 copies tile row 0 to y + 3.
            for (int i = 0; i < h && y + i < m_height; ++i)
            {
                // Tile rows arrive bottom first.
                std::memcpy(m_buffer + static_cast<size_t>(y + i) * m_width + x,
                            samples + static_cast<size_t>(h - 1 - i) * w,
                            static_cast<size_t>(columns) * sizeof(float));
            }
            copied = true;
        }
    }
    // As with the bitmap tiles, the image must go before the memory it refers to.
    owned.reset();
    delete[] m_tileMemory;
    m_tileMemory = nullptr;
    return copied;
}

// The samples are already in the caller's buffer, so only the rectangle is reset.
bool DepthTileDelegate::End(CTileRenderer* /*renderer*/)
{
    m_rect[0] = 0.0f;
    m_rect[1] = 0.0f;
    m_rect[2] = -1.0f;
    m_rect[3] = -1.0f;
    return true;
}

} // namespace orlend::shadows
