#pragma once

// ETC1 block compression (the 8-byte blocks of OES_compressed_ETC1_RGB8_texture) from and to
// red, green, blue pixels; only FORMAT_RGB.

#include "gfx/VLGfxExport.h"
#include "gfx/compression/BlockCompressor.h"

namespace image_codec_compression
{

class VL_GFX_API EtcCompressor : public BlockCompressor
{
public:
    EtcCompressor() : BlockCompressor("etc") {}

    bool SupportsFormat(int format) const override;

    // Which ways the encoder splits a block into two halves: 0 top and bottom only, 1 left
    // and right only, 2 both, keeping top and bottom only when its error is strictly
    // smaller.
    int splitMode = 2;

    // The encoder and decoder of one block, red-first pixels (exposed for the tests).
    static void EncodeEtcBlock(const PixelBlock& pixels, int split_mode, uint8_t* out);
    static void DecodeEtcBlock(const uint8_t* block, PixelBlock* pixels);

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
