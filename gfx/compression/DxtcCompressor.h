#pragma once

// DXT1 and DXT5 (S3TC, BC1 and BC3) block compression. FORMAT_RGB and FORMAT_BGR are DXT1
// with 8-byte blocks; every other code is DXT5 with 16-byte blocks; FORMAT_BGR and
// FORMAT_BGRA take and give uncompressed pixels blue first.

#include "gfx/VLGfxExport.h"
#include "gfx/compression/BlockCompressor.h"

namespace image_codec_compression
{

class VL_GFX_API DxtcCompressor : public BlockCompressor
{
public:
    DxtcCompressor() : BlockCompressor("dxtc") {}

    bool SupportsFormat(int format) const override;

    // The encoders and decoders of one block, red-first pixels (exposed for the tests and
    // the engine's converters).
    static void EncodeColorBlock(const PixelBlock& pixels, bool solid, uint8_t* out);
    static void EncodeAlphaBlock(const PixelBlock& pixels, bool solid, uint8_t* out);
    // DXT1 decodes with the three-colour rule when the first colour is not the larger;
    // the colour half of DXT5 always has four colours.
    static void DecodeColorBlock(const uint8_t* block, bool dxt1, PixelBlock* pixels);
    static void DecodeAlphaBlock(const uint8_t* block, PixelBlock* pixels);

protected:
    size_t BlockBytes(int format) const override;
    uint32_t PixelBytes(int format) const override;
    bool BlueFirst(int format) const override;
    void EncodeBlock(int format, const PixelBlock& pixels, bool solid, uint8_t* out) const override;
    void DecodeBlock(int format, const uint8_t* block, PixelBlock* pixels) const override;
    void EncodeSolidBlock(int format, const uint8_t* pixel, uint8_t* out) const override;
    void MakeRightPadBlock(int format, const uint8_t* edge, uint8_t* out) const override;
    void MakeBelowPadBlock(int format, const uint8_t* edge, uint8_t* out) const override;
    void MakeCornerPadBlock(int format, const uint8_t* edge, uint8_t* out) const override;
};

} // namespace image_codec_compression
