/*
 * Parses SVG data with librsvg and draws it through Cairo into images the caller already owns. The
 * text and file entry points meet in ParseSvgBytes, which makes an SvgDocument holding the librsvg
 * handle and a size in pixels. RasterizeSvgImage fits that size into the image, renders onto a
 * temporary Cairo surface and copies the pixels out with the premultiplication undone. The
 * one-call functions at the end parse, draw and delete the document themselves, while a caller of
 * the parse functions must delete the result.
 */
#include "imageutils/SvgRaster.h"

#include "foundation/FileUtils.h"
#include "imageutils/ImageRep.h"
#include "imageutils/detail/ImageFileIO.h"

#include <cairo.h>
#include <cstring>
#include <librsvg/rsvg.h>
#include <vector>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

// Owns one reference to the handle and drops it when destroyed. Pass it by pointer: a copy would
// release the same reference twice. Both sides are above zero when parsing succeeds.
class SvgDocument
{
public:
    RsvgHandle* handle = nullptr;
    float width = 0.0f;
    float height = 0.0f;

    ~SvgDocument()
    {
        if (handle != nullptr)
        {
            g_object_unref(handle);
        }
    }
};

void DeleteSvgDocument(SvgDocument* document)
{
    delete document;
}

float GetSvgDocumentWidth(const SvgDocument* document)
{
    return document ? document->width : 0.0f;
}

float GetSvgDocumentHeight(const SvgDocument* document)
{
    return document ? document->height : 0.0f;
}

namespace
{

// Returns a new document the caller must delete, or null. Empty or oversized input and any unit
// other than "px" are refused before librsvg sees the data.
SvgDocument* ParseSvgBytes(const uint8_t* bytes, size_t length, const char* units, float dpi)
{
    if (bytes == nullptr || length == 0 || length > kMaxSvgFileBytes || units == nullptr ||
        std::strcmp(units, "px") != 0)
    {
        return nullptr;
    }
    GError* error = nullptr;
    // Made from memory without a base file, so the document cannot pull in other files.
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes, length, &error);
    if (handle == nullptr)
    {
        if (error != nullptr)
        {
            g_error_free(error);
        }
        return nullptr;
    }
    auto* document = new SvgDocument;
    document->handle = handle;
    // Set before the size is asked for, since physical units are converted with it: a width of 1in
    // is 96 pixels at 96 dpi. A dpi of zero or less falls back to 96.
    rsvg_handle_set_dpi(handle, dpi > 0.0f ? dpi : 96.0);
    double width = 0.0;
    double height = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
    {
        // Width and height given relatively (or not at all): the view box gives the size.
        gboolean hasWidth = FALSE;
        gboolean hasHeight = FALSE;
        gboolean hasViewBox = FALSE;
        RsvgLength w;
        RsvgLength h;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                             &viewBox);
        if (hasViewBox)
        {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    // Written as a negated comparison so that NaN is refused as well. Without a usable size or
    // view box both values are still zero and end here.
    if (!(width > 0.0) || !(height > 0.0))
    {
        // The document already owns the handle, so deleting it releases both.
        delete document;
        return nullptr;
    }
    document->width = static_cast<float>(width);
    document->height = static_cast<float>(height);
    return document;
}

} // namespace

SvgDocument* ParseSvgText(const char* text, const char* units, float dpi)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    // The scan stops one byte past the limit, so an overlong text yields a length that
    // ParseSvgBytes refuses without the whole text being walked.
    size_t length = strnlen(text, kMaxSvgFileBytes + 1);
    return ParseSvgBytes(reinterpret_cast<const uint8_t*>(text), length, units, dpi);
}

SvgDocument* ParseSvgFileUtf8(const char* path, const char* units, float dpi)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    if (!ReadImageFileBytes(orlend_ustring(path), kMaxSvgFileBytes, bytes))
    {
        return nullptr;
    }
    return ParseSvgBytes(bytes.data(), bytes.size(), units, dpi);
}

SvgDocument* ParseSvgFile(const orlend_ustring& path, float dpi)
{
    if (path.empty() || !orlend::utils::FileExists(path))
    {
        return nullptr;
    }
    // The temporary UTF-8 string lives until the call returns, so the pointer stays valid while
    // the file is read.
    return ParseSvgFileUtf8(path.ToUtf8().c_str(), "px", dpi);
}

// Compares the aspect ratios to find the side that limits the scale. A 100 x 50 document in a 200
// x 200 raster is limited by width: scale 2, drawn 200 x 100, yOffset 50. Equal ratios take the
// first branch and get zero offsets. Both heights must be non-zero.
void FitSvgToRaster(float documentWidth, float documentHeight, float rasterWidth,
                    float rasterHeight, float& scale, float& xOffset, float& yOffset)
{
    if (documentWidth / documentHeight <= rasterWidth / rasterHeight)
    {
        scale = rasterHeight / documentHeight;
        xOffset = (rasterWidth - scale * documentWidth) / 2.0f;
        yOffset = 0.0f;
    }
    else
    {
        scale = rasterWidth / documentWidth;
        xOffset = 0.0f;
        yOffset = (rasterHeight - scale * documentHeight) / 2.0f;
    }
}

// The image must already have its size and four-byte pixels, as it is neither allocated nor
// resized here. The copy overwrites all its pixels, so earlier contents do not show through.
bool RasterizeSvgImage(ImageRep& image, const SvgDocument* document)
{
    if (document == nullptr || image.GetPixelType() != ImageRep::kPixelRGBA ||
        image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetPixels() == nullptr)
    {
        return false;
    }
    int width = image.GetWidth();
    int height = image.GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return image.IsValid();
    }
    float scale = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    FitSvgToRaster(document->width, document->height, static_cast<float>(width),
                   static_cast<float>(height), scale, x, y);
    cairo_t* context = cairo_create(surface);
    // The viewport has the document's own proportions, so librsvg fills it without adding margins
    // of its own.
    RsvgRectangle viewport{x, y, document->width * scale, document->height * scale};
    GError* error = nullptr;
    rsvg_handle_render_document(document->handle, context, &viewport, &error);
    if (error != nullptr)
    {
        g_error_free(error);
    }
    cairo_destroy(context);
    // Drawing must be finished before the pixel memory is read directly.
    cairo_surface_flush(surface);
    // Cairo's pixels are premultiplied 32-bit values, blue, green, red, alpha in memory on
    // this little-endian platform: only the premultiplication has to be undone.
    const uint8_t* from = cairo_image_surface_get_data(surface);
    int fromStride = cairo_image_surface_get_stride(surface);
    for (int row = 0; row < height; ++row)
    {
        // Cairo chooses its own row stride, so source rows are found through it and target rows
        // through the image. Widening the row number first keeps the product from overflowing an
        // int.
        const uint8_t* in = from + static_cast<ptrdiff_t>(row) * fromStride;
        uint8_t* out = image.GetRowPointer(row);
        for (int column = 0; column < width; ++column, in += 4, out += 4)
        {
            unsigned alpha = in[3];
            for (int k = 0; k < 3; ++k)
            {
                // Adding half the alpha rounds to nearest: a stored 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero.
                unsigned value = alpha == 0 ? 0 : (in[k] * 255u + alpha / 2) / alpha;
                // A stored colour above its alpha would pass 255 and wrap in the cast: 130 at
                // alpha 128 gives 259, held at 255.
                out[k] = static_cast<uint8_t>(value > 255 ? 255 : value);
            }
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
    cairo_surface_destroy(surface);
    return image.IsValid();
}

bool RasterizeSvgText(char* text, float dpi, ImageRep& image)
{
    SvgDocument* document = ParseSvgText(text, "px", dpi);
    if (document == nullptr)
    {
        return false;
    }
    // The result is kept in a variable so the document can be deleted before returning, whether or
    // not drawing succeeded.
    bool ok = RasterizeSvgImage(image, document);
    DeleteSvgDocument(document);
    return ok;
}

bool RasterizeSvgFile(const orlend_ustring& path, float dpi, ImageRep& image)
{
    SvgDocument* document = ParseSvgFile(path, dpi);
    if (document == nullptr)
    {
        return false;
    }
    bool ok = RasterizeSvgImage(image, document);
    DeleteSvgDocument(document);
    return ok;
}

bool RasterizeSvgFileToImages(const orlend_ustring& path, float dpi,
                              const std::vector<ImageRep*>& images)
{
    SvgDocument* document = ParseSvgFile(path, dpi);
    if (document == nullptr)
    {
        return false;
    }
    bool ok = false;
    for (ImageRep* image : images)
    {
        // A null entry counts as a failure and ends the loop. Images drawn before it keep their
        // new pixels.
        ok = image != nullptr && RasterizeSvgImage(*image, document);
        if (!ok)
        {
            break;
        }
    }
    DeleteSvgDocument(document);
    return ok;
}

} // namespace orlend::imageutils
