// libjpeg reports fatal errors through its error exit, which must not return: it longjmps back
// to the decoding function, which holds no object with a destructor while libjpeg runs.

#include "imageutils/JpegReader.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/detail/DecodeBuffer.h"
#include "imageutils/detail/JpegLimits.h"
#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jerror.h needs the declarations of jpeglib.h before it.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace orlend::imageutils
{

namespace
{

struct ErrorManager
{
    jpeg_error_mgr library;
    std::jmp_buf jump;
    // Set once every row is decoded: a file that ends where its end marker should be is kept.
    bool allRows = false;
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void EmitMessage(j_common_ptr info, int level)
{
    // A file that ends before its last row is an error, not a picture padded with grey.
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF && !error->allRows)
    {
        std::longjmp(error->jump, 1);
    }
}

bool IsJpeg(const uint8_t* bytes, size_t length)
{
    return bytes != nullptr && length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
           length <= 0xFFFFFFFFu;
}

// Reads the header; false when it is damaged. With decode, the pixels follow into a new bitmap.
bool Run(const uint8_t* bytes, size_t length, bool decode, bool native, int& width, int& height,
         FIBITMAP*& result)
{
    jpeg_decompress_struct info;
    ErrorManager error;
    jpeg_progress_mgr progress;
    FIBITMAP* volatile bitmap = nullptr;
    uint8_t* volatile row = nullptr;
    volatile size_t rowBytes = 0;
    info.err = jpeg_std_error(&error.library);
    error.library.error_exit = ErrorExit;
    error.library.emit_message = EmitMessage;
    if (setjmp(error.jump) != 0)
    {
        detail::FreeDecodeBuffer(row, rowBytes);
        jpeg_destroy_decompress(&info);
        detail::RefusePicture(bitmap);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!detail::JpegPictureAcceptable(info, length))
    {
        std::longjmp(error.jump, 1);
    }
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    if (!decode)
    {
        jpeg_destroy_decompress(&info);
        return true;
    }
    detail::LimitJpegScans(info, progress);
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (inks)
    {
        info.out_color_space = JCS_CMYK;
    }
    else if (info.jpeg_color_space == JCS_GRAYSCALE)
    {
        info.out_color_space = JCS_GRAYSCALE;
    }
    else
    {
        info.out_color_space = JCS_EXT_BGR;
    }
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (static_cast<int>(info.output_width) != width ||
        static_cast<int>(info.output_height) != height ||
        components != (inks                                    ? 4
                       : info.out_color_space == JCS_GRAYSCALE ? 1
                                                               : 3))
    {
        std::longjmp(error.jump, 1);
    }
    const bool grey8 = native && components == 1;
    bitmap = detail::AllocatePicture(width, height, grey8 ? 8 : 24);
    rowBytes = static_cast<size_t>(width) * components;
    row = detail::AllocateDecodeBuffer(rowBytes);
    if (bitmap == nullptr || row == nullptr)
    {
        std::longjmp(error.jump, 1);
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {row};
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
        {
            std::longjmp(error.jump, 1);
        }
        BYTE* out = FreeImage_GetScanLine(bitmap, height - 1 - y);
        const uint8_t* in = row;
        if (components == 3 || grey8)
        {
            std::memcpy(out, in, static_cast<size_t>(width) * components);
            continue;
        }
        for (int x = 0; x < width; ++x, in += components, out += 3)
        {
            if (components == 1)
            {
                out[0] = out[1] = out[2] = in[0];
            }
            else
            {
                const unsigned key = in[3];
                out[FI_RGBA_RED] = static_cast<BYTE>(in[0] * key / 255);
                out[FI_RGBA_GREEN] = static_cast<BYTE>(in[1] * key / 255);
                out[FI_RGBA_BLUE] = static_cast<BYTE>(in[2] * key / 255);
            }
        }
    }
    // Damaged markers after the last scan refuse the file, as they always did.
    error.allRows = true;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    detail::FreeDecodeBuffer(row, rowBytes);
    result = bitmap;
    return true;
}

} // namespace

bool ReadJpegHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel)
{
    FIBITMAP* none = nullptr;
    if (!IsJpeg(bytes, length) || !Run(bytes, length, false, false, width, height, none))
    {
        return false;
    }
    bitsPerPixel = 24;
    return true;
}

FIBITMAP* DecodeJpegBitmap(const uint8_t* bytes, size_t length, bool native)
{
    int width = 0;
    int height = 0;
    FIBITMAP* bitmap = nullptr;
    if (!IsJpeg(bytes, length) || !Run(bytes, length, true, native, width, height, bitmap))
    {
        return nullptr;
    }
    return bitmap;
}

} // namespace orlend::imageutils
