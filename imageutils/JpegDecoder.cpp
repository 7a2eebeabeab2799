// The direct JPEG decoder: libjpeg decodes into the image buffer, reduced by 1/2, 1/4 or 1/8
// while decoding so that a large photograph fits a box without a full-size intermediate.
//
// libjpeg reports fatal errors through its error exit, which must not return: it longjmps
// back to the decoding function. No C++ exception ever unwinds through libjpeg's frames, and
// the decoding function holds no object with a destructor while libjpeg runs.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "imageutils/detail/JpegLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jerror.h needs the declarations of jpeglib.h before it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace orlend::imageutils
{

namespace
{

struct JpegErrorManager
{
    jpeg_error_mgr library;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void EmitMessage(j_common_ptr info, int level)
{
    // A file that ends early is an error, not a picture padded with grey.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    {
        std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
    }
}

struct JpegRequest
{
    const uint8_t* bytes;
    unsigned long length;
    FILE* file;
    int boxWidth;
    int boxHeight;
    bool pad;
    bool wantAlpha;
};

// The least k (up to 4: libjpeg decodes a denominator of 16 at its greatest reduction, 1/8)
// for which the box side times 2^k reaches the image side.
int ReductionFor(unsigned box, unsigned image)
{
    int k = 0;
    while (k < 4 && (static_cast<uint64_t>(box) << k) < image)
    {
        ++k;
    }
    return k;
}

bool DecodeJpeg(ImageRep& image, const JpegRequest& request, int& decodedWidth, int& decodedHeight)
{
    jpeg_decompress_struct info;
    JpegErrorManager error;
    jpeg_progress_mgr progress;
    uint8_t* volatile row = nullptr;
    info.err = jpeg_std_error(&error.library);
    error.library.error_exit = ErrorExit;
    error.library.emit_message = EmitMessage;
    if (setjmp(error.jump) != 0)
    {
        std::free(row);
        jpeg_destroy_decompress(&info);
        image.FreePixels();
        return false;
    }
    jpeg_create_decompress(&info);
    if (request.file != nullptr)
    {
        jpeg_stdio_src(&info, request.file);
    }
    else
    {
        jpeg_mem_src(&info, request.bytes, request.length);
    }
    jpeg_read_header(&info, TRUE);
    decodedWidth = 0;
    decodedHeight = 0;
    size_t checkedBytes = 0;
    if (!detail::JpegPictureAcceptable(info, request.length) ||
        !ComputeImageBytes(info.image_width, info.image_height, 4, 0, checkedBytes))
    {
        std::longjmp(error.jump, 1);
    }
    int k = 0;
    if (request.boxWidth >= 1 && request.boxHeight >= 1)
    {
        k = std::max(ReductionFor(static_cast<unsigned>(request.boxWidth), info.image_width),
                     ReductionFor(static_cast<unsigned>(request.boxHeight), info.image_height));
    }
    detail::LimitJpegScans(info, progress);
    info.scale_num = 1;
    info.scale_denom = 1u << k;
    jpeg_start_decompress(&info);
    int outputWidth = static_cast<int>(info.output_width);
    int outputHeight = static_cast<int>(info.output_height);
    decodedWidth = outputWidth;
    decodedHeight = outputHeight;
    bool pad = request.pad && outputWidth <= request.boxWidth && outputHeight <= request.boxHeight;
    int width = pad ? request.boxWidth : outputWidth;
    int height = pad ? request.boxHeight : outputHeight;
    int components = info.output_components;
    if (components != 3 && components != 1)
    {
        std::longjmp(error.jump, 1);
    }
    ImageRep::PixelType type = request.wantAlpha ? ImageRep::kPixelRGBA
                               : components == 3 ? ImageRep::kPixelRGB
                                                 : ImageRep::kPixelGray;
    // Zero-filled, so the padding right of and below the picture is already black.
    row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(outputWidth) * components));
    if (row == nullptr || !image.CreateFrom(width, height, type, 0, nullptr))
    {
        std::longjmp(error.jump, 1);
    }
    int bytes = image.GetBytesPerPixel();
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {row};
        int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
        {
            std::longjmp(error.jump, 1);
        }
        uint8_t* out = image.GetRowPointer(y);
        const uint8_t* in = row;
        for (int x = 0; x < outputWidth; ++x, in += components, out += bytes)
        {
            if (components == 3)
            {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            else
            {
                out[0] = in[0];
                if (bytes >= 3)
                {
                    out[1] = out[2] = in[0];
                }
            }
            if (bytes == 4)
            {
                out[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    return true;
}

} // namespace

bool ImageRep::DecodeJpegMemory(const CompressedImage& image, int boxWidth, int boxHeight, bool pad,
                                bool wantAlpha, int& decodedWidth, int& decodedHeight)
{
    decodedWidth = 0;
    decodedHeight = 0;
    if (!image.HasBytes() || image.GetLength() <= 0)
    {
        FreePixels();
        return false;
    }
    JpegRequest request{image.GetBytes(), static_cast<unsigned long>(image.GetLength()),
                        nullptr,          boxWidth,
                        boxHeight,        pad,
                        wantAlpha};
    return DecodeJpeg(*this, request, decodedWidth, decodedHeight);
}

bool ImageRep::DecodeJpegFile(const orlend::utils::orlend_ustring& path, int boxWidth,
                              int boxHeight, bool pad, bool wantAlpha, int& decodedWidth,
                              int& decodedHeight)
{
    FILE* file = std::fopen(path.ToUtf8().c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    decodedWidth = 0;
    decodedHeight = 0;
    // The file's size weighs the sides its header declares.
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        length = std::ftell(file);
    }
    if (length <= 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return false;
    }
    JpegRequest request{
        nullptr, static_cast<unsigned long>(length), file, boxWidth, boxHeight, pad, wantAlpha};
    bool ok = DecodeJpeg(*this, request, decodedWidth, decodedHeight);
    std::fclose(file);
    return ok;
}

} // namespace orlend::imageutils
