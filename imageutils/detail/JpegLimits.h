#pragma once

// The limits of every JPEG decode of the image code, set after jpeg_read_header: the declared
// picture against the pixel cap and against the bytes of the file, and the number of scans a
// progressive file may make libjpeg run through (each of which passes over the whole picture).
// Include after jpeglib.h.

#include "imageutils/ImageLibrary.h"
#include "imageutils/detail/PictureDecode.h"

#include <cstdint>

namespace orlend::imageutils::detail
{

// Scans beyond these are a damaged or hostile file.
inline constexpr int kMaxJpegScans = 500;

// Whether the picture the header declared may be decoded from a file of length bytes. Every
// 8 x 8 block of a Huffman-coded sequential file takes at least 2 bits, so one byte holds at
// most 256 pixels; progressive and arithmetic-coded files can run far denser, and are allowed
// 1024 pixels a byte, more than any real picture needs.
inline bool JpegPictureAcceptable(const jpeg_decompress_struct& info, uint64_t length)
{
    const uint64_t pixels = uint64_t(info.image_width) * info.image_height;
    if (info.image_width == 0 || info.image_height == 0 || pixels > kMaxDecodePixels)
    {
        return false;
    }
    const bool dense = info.progressive_mode || info.arith_code;
    return PackedBytesCanHold(length, dense ? 1024 : 256, pixels);
}

inline void StopAfterTooManyScans(j_common_ptr common)
{
    if (common->is_decompressor)
    {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (info->input_scan_number > kMaxJpegScans)
        {
            common->err->msg_code = JERR_NOT_COMPILED;
            common->err->error_exit(common);
        }
    }
}

// Makes libjpeg give up on a file of more scans than kMaxJpegScans (through the error exit).
inline void LimitJpegScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress)
{
    progress = {};
    progress.progress_monitor = StopAfterTooManyScans;
    info.progress = &progress;
}

} // namespace orlend::imageutils::detail
