/*
 * Bounds the work a JPEG can cause: its size is judged once the header is read, and a progress
 * hook, set before jpeg_start_decompress since that call may already absorb every scan, stops long
 * scan sequences.
 */
#include "imageutils/detail/JpegLimits.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/detail/PictureDecode.h"

#include <cstdio>

// jerror.h needs the declarations of jpeglib.h before it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace orlend::imageutils::detail
{

namespace
{

void StopAfterTooManyScans(j_common_ptr common)
{
    if (common->is_decompressor)
    {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (info->input_scan_number > kMaxJpegScans)
        {
            // The decoders' error_exit longjmps to their cleanup, so control does not come back
            // here.
            common->err->msg_code = JERR_NOT_COMPILED;
            common->err->error_exit(common);
        }
    }
}

} // namespace

bool JpegPictureAcceptable(const jpeg_decompress_struct& info, uint64_t length)
{
    const uint64_t pixels = uint64_t(info.image_width) * info.image_height;
    if (info.image_width == 0 || info.image_height == 0 || pixels > kMaxDecodePixels)
    {
        return false;
    }
    // One end-of-band run can cover many progressive blocks, and arithmetic coding can spend under
    // a bit per symbol, hence the larger factor.
    const bool dense = info.progressive_mode || info.arith_code;
    return PackedBytesCanHold(length, dense ? 1024 : 256, pixels);
}

void LimitJpegScans(jpeg_decompress_struct& info, jpeg_progress_mgr& progress)
{
    progress = {};
    progress.progress_monitor = StopAfterTooManyScans;
    // libjpeg keeps only this pointer, so progress must live as long as info is decoding.
    info.progress = &progress;
}

} // namespace orlend::imageutils::detail
