// Textures for drawing: colorization, the image prepared for the card, the GL texture's
// life, texture-coordinate generation, and writing the picture to image files.

#include "appearance/CDib.h"
#include "appearance/CTexture.h"
#include "appearance/TextureSize.h"
#include "foundation/PathUtils.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CTransformation2d.h"
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageFilters.h"
#include "imageutils/ImageRep.h"
#include "imageutils/PixelBufferColor.h"
#include "render/api/IDrawingHelper.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orlend::model
{
namespace
{
using imageutils::ImageRep;

// The picture position of the texture point (u, v) through the transform, with the picture's
// rows running against t: homogeneous (x, w - y, w) of the mapped (x, y, w).
void PicturePosition(const geometry::CTransformation2d* transform, double u, double v,
                     double out[3])
{
    // Without a transform the result is (u, 1 - v, 1), so the texture point (0.25, 0) lands at
    // (0.25, 1), on the picture's last row.
    geometry::CPoint3d point(u, v, 1.0);
    if (transform != nullptr)
    {
        transform->TransformPoint(point);
    }
    out[0] = point.x;
    // The flip is done before the division by w: with y = 0.5 and w = 2 this gives 1.5, and 1.5 /
    // 2 = 0.75 equals 1 - 0.25.
    out[1] = point.z - point.y;
    out[2] = point.z;
}

// Save parameter of power-of-two exports: a JPEG quality that keeps them small.
constexpr int32_t kPowerOfTwoSaveParameter = 35;
// Used by WriteImageFile when the picture reports no quality of its own.
constexpr int32_t kDefaultJpegQuality = 70;
} // namespace

void CTexture::SetColorize(const utils::CColor& color, bool relative, double transparency)
{
    // Colour and opacity are worked into the uploaded image, so the GL texture has to be made
    // anew.
    ReleaseGLTexture(nullptr);
    m_colorizeColor = color;
    m_colorizeRelative = relative;
    // Clamped, so that a transparency outside 0..1 cannot wrap the byte.
    const double clamped = std::isfinite(transparency) ? std::clamp(transparency, 0.0, 1.0) : 0.0;
    // The product is cut, not rounded: transparency 0 gives 255, 0.5 gives 127 and 1 gives 0.
    m_alphaByte = static_cast<uint8_t>((1.0 - clamped) * 255.0);
    // A packed value of 0 means no colour. The average then returns to the picture's own, or stays
    // as it was when there is no picture.
    if (color.GetPacked() != 0)
    {
        m_averageColor = color;
    }
    else if (m_image != nullptr)
    {
        m_averageColor = m_image->GetAverageColor();
    }
}

bool CTexture::GetColorizeShift(double& hue, double& lightness, double& saturation,
                                const utils::CColor& color, bool relative)
{
    // Without a picture the shift is measured from a default-constructed colour.
    const utils::CColor average = m_image != nullptr ? m_image->GetAverageColor() : utils::CColor();
    return imageutils::ComputeHlsShift(hue, lightness, saturation, average, color, relative);
}

ImageRep* CTexture::GetPreparedImage(int32_t alpha, bool powerOfTwo, bool& made)
{
    made = false;
    ImageRep* picture = m_image != nullptr ? m_image->GetImageRep() : nullptr;
    if (picture == nullptr)
    {
        return nullptr;
    }
    if (alpha == -1)
    {
        alpha = m_alphaByte;
    }
    double hue = 0;
    double lightness = 0;
    double saturation = 0;
    // With no colour set, all three shifts stay 0, which is what turns colorizing off below.
    if (m_colorizeColor.GetPacked() != 0)
    {
        GetColorizeShift(hue, lightness, saturation, m_colorizeColor, m_colorizeRelative);
    }
    const bool resize = powerOfTwo && NeedsTextureResize(*picture);
    const bool colorize = hue != 0 || lightness != 0 || saturation != 0;
    const bool alphaChange = alpha != 255;
    const bool grey = picture->GetBytesPerPixel() == 1;
    // The one exit that hands out the picture's own decoded image. A one-byte grey picture never
    // takes it, since it is always converted.
    if (!resize && !colorize && !alphaChange && !grey)
    {
        return picture;
    }
    // Held by a unique_ptr so that each failing step below can return null without leaking the
    // image.
    auto prepared = std::make_unique<ImageRep>();
    bool valid = false;
    // Resizing comes first, so conversion, colour shift and opacity work on the final pixels. The
    // source picture is only read.
    if (resize)
    {
        int32_t width = picture->GetWidth();
        int32_t height = picture->GetHeight();
        ComputeTextureSize(width, height);
        valid = prepared->CopyScaled(*picture, width, height);
    }
    else
    {
        valid = prepared->CopyFrom(*picture);
    }
    if (!valid || !prepared->IsValid())
    {
        return nullptr;
    }
    // Grey is widened before the colour shift, because a single channel cannot hold a hue.
    if (prepared->IsGray())
    {
        valid = alphaChange ? prepared->ConvertToRGBA() : prepared->ConvertToRGB();
    }
    if (valid && colorize)
    {
        valid = prepared->AdjustHLS(hue, lightness, saturation, m_colorizeRelative);
    }
    // Whatever path led here, the image gets an alpha channel before the opacity filter runs.
    if (valid && !prepared->IsRGBA())
    {
        valid = prepared->ConvertToRGBA();
    }
    if (valid)
    {
        // The opacity becomes a factor: 255 gives 1.0 and 51 gives 0.2.
        imageutils::ScaleAlpha scale(static_cast<float>(alpha) / 255.0f);
        valid = prepared->ApplyFilter(scale);
    }
    if (!valid)
    {
        return nullptr;
    }
    made = true;
    return prepared.release();
}

void CTexture::ReleaseGLTexture(render::IDrawingHelper* helper)
{
    if (m_glTexture == 0)
    {
        return;
    }
    if (helper != nullptr)
    {
        helper->DeleteTexture(m_glTexture);
        m_glTexture = 0;
        m_deletionPending = false;
    }
    else
    {
        // The number is kept, since a helper still needs it to delete the texture; a nonzero name
        // with this mark is what Bind looks for.
        m_deletionPending = true;
    }
}

uint32_t CTexture::UploadTexture(render::IDrawingHelper& helper, bool mipmaps,
                                 bool materialTransparency, bool modelTransparency, double factor)
{
    if (m_image == nullptr)
    {
        return 0;
    }
    int32_t alpha = 255;
    // Model transparency takes precedence and multiplies the material's opacity: byte 200 with
    // factor 0.5 gives 100, with factor 2 it is held at 255. A factor that is not finite gives
    // 255. With neither flag the texture is opaque whatever its byte.
    if (modelTransparency)
    {
        // Clamped rather than wrapped: a factor above 1 makes the texture opaque, not clear.
        const double scaled = std::isfinite(factor) ? m_alphaByte * factor : 255.0;
        alpha = static_cast<int32_t>(std::clamp(scaled, 0.0, 255.0));
    }
    else if (materialTransparency)
    {
        alpha = m_alphaByte;
    }
    bool made = false;
    ImageRep* prepared = GetPreparedImage(alpha, true, made);
    if (prepared == nullptr)
    {
        return 0;
    }
    const uint32_t name = helper.CreateTexture(*prepared, mipmaps ? 1 : 0, 1, 1);
    // Only an image made for this call is freed; otherwise it belongs to the picture. The helper
    // therefore must not keep a pointer to it after CreateTexture.
    if (made)
    {
        delete prepared;
    }
    return name;
}

void CTexture::Bind(render::IDrawingHelper& helper, bool mipmaps, bool materialTransparency,
                    bool modelTransparency, double factor)
{
    // An existing name is bound as it is, and the flags and factor count only when uploading. A
    // changed opacity therefore shows only after ReleaseGLTexture has been called.
    if (m_glTexture != 0)
    {
        if (m_deletionPending)
        {
            ReleaseGLTexture(&helper);
        }
        // Tested again because the release above sets the name to 0, and control then goes on to a
        // new upload.
        if (m_glTexture != 0)
        {
            helper.SetTexture2DEnabled(true);
            helper.BindTexture(m_glTexture);
            return;
        }
    }
    if (m_image == nullptr)
    {
        helper.SetTexture2DEnabled(true);
        // Binding 0 keeps the previously bound texture from showing on this material.
        helper.BindTexture(0);
        return;
    }
    // A failed upload leaves 0, so nothing is bound now and the next Bind tries again.
    m_glTexture = UploadTexture(helper, mipmaps, materialTransparency, modelTransparency, factor);
    helper.SetTexture2DEnabled(true);
    helper.BindTexture(m_glTexture);
}

bool CTexture::CreateGLTexture(render::IDrawingHelper& helper, bool mipmaps,
                               bool materialTransparency, bool modelTransparency, double factor)
{
    if (m_image == nullptr)
    {
        return false;
    }
    // The old name is deleted before it is overwritten, as nothing else here remembers it.
    ReleaseGLTexture(&helper);
    m_glTexture = UploadTexture(helper, mipmaps, materialTransparency, modelTransparency, factor);
    return m_glTexture != 0;
}

void CTexture::BeginTextureMapping(render::IDrawingHelper& helper, const double planeS[4],
                                   const double planeT[4])
{
    helper.EnableTextureGeneration(planeS, planeT);
    // EndTextureMapping pops this matrix, so the two calls must come in pairs.
    helper.PushMatrix(render::gl::kTexture);
    // The factors are computed in single precision, as the card takes them.
    const float sx = 1.0f / static_cast<float>(m_xScale);
    // Negative because the picture's rows run against t. A scale of 1/12 gives the factor -12,
    // twelve repeats per unit of length. The scales must not be 0, which CheckValidity looks
    // after.
    const float sy = -1.0f / static_cast<float>(m_yScale);
    helper.Scale(render::gl::kTexture, sx, sy, 1.0);
}

void CTexture::EndTextureMapping(render::IDrawingHelper& helper)
{
    helper.SetTexture2DEnabled(false);
    helper.DisableTextureGeneration();
    helper.PopMatrix(render::gl::kTexture);
}

int32_t CTexture::WriteImageFile(const utils::orlend_ustring& path,
                                 const geometry::CTransformation2d* transform,
                                 const geometry::CBoundingBox2d* rectangle, bool powerOfTwo)
{
    // The shares of the picture's width and height that the rectangle covers. They set the output
    // size and never exceed 1, so the export is not enlarged.
    double s = 1.0;
    double t = 1.0;
    double uMin = 0.0;
    double vMin = 0.0;
    double uMax = 1.0;
    double vMax = 1.0;
    if (rectangle != nullptr)
    {
        uMin = rectangle->x.GetMin();
        uMax = rectangle->x.GetMax();
        vMin = rectangle->y.GetMin();
        vMax = rectangle->y.GetMax();
        double xLow = 1e300;
        double xHigh = -1e300;
        double yLow = 1e300;
        double yHigh = -1e300;
        // All four corners are mapped, since after a rotation or a perspective any of them can be
        // the outermost.
        const double corners[4][2] = {{uMin, vMin}, {uMax, vMin}, {uMin, vMax}, {uMax, vMax}};
        for (const auto& corner : corners)
        {
            geometry::CPoint3d point(corner[0], corner[1], 1.0);
            if (transform != nullptr)
            {
                transform->TransformPoint(point);
            }
            // A point with w = 0 has no finite position, so its coordinates are taken undivided.
            if (point.z != 0.0)
            {
                point.x /= point.z;
                point.y /= point.z;
            }
            xLow = std::min(xLow, point.x);
            xHigh = std::max(xHigh, point.x);
            yLow = std::min(yLow, point.y);
            yHigh = std::max(yHigh, point.y);
        }
        const double xExtent = std::max(0.0, xHigh - xLow);
        const double yExtent = std::max(0.0, yHigh - yLow);
        if (xExtent < 1.0)
        {
            s = xExtent;
        }
        if (yExtent < 1.0)
        {
            t = yExtent;
        }
    }
    if (m_image == nullptr)
    {
        return 2;
    }
    if (!m_image->CanWriteFile(path))
    {
        return 1;
    }
    const bool identity = transform == nullptr || transform->IsIdentity();
    const bool unscaled = rectangle == nullptr || (s == 1.0 && t == 1.0);
    // With nothing to change, the stored compressed bytes go out as they are, which avoids the
    // loss of encoding again. If that write fails, the decoded path below is tried.
    if (!powerOfTwo && m_colorizeColor.GetPacked() == 0 && unscaled && identity &&
        m_image->GetCompressedImage() != nullptr &&
        m_image->GetCompressedImage()->WriteToFile(path))
    {
        return 0;
    }
    ImageRep* picture = m_image->GetImageRep();
    if (picture == nullptr)
    {
        return 2;
    }
    // Rounded to the nearest pixel and never below 1: a share of 0.25 of 1001 pixels is 250.25 and
    // gives 250.
    int32_t width = std::max(1, static_cast<int32_t>(std::floor(s * picture->GetWidth() + 0.5)));
    int32_t height = std::max(1, static_cast<int32_t>(std::floor(t * picture->GetHeight() + 0.5)));
    // Rounded down, so 300 becomes 256.
    if (powerOfTwo)
    {
        width = LargestPowerOfTwoAtMost(width);
        height = LargestPowerOfTwoAtMost(height);
    }
    bool made = false;
    // Opacity 255 leaves the texture's transparency out of the file, while its colorization is
    // still applied. No resize is asked for, because MapQuad samples straight into the output
    // size.
    ImageRep* prepared = GetPreparedImage(255, false, made);
    if (prepared == nullptr)
    {
        return 2;
    }
    double q0[3];
    double q1[3];
    double q2[3];
    double q3[3];
    // vMax comes first because the rows run against t. For the whole picture without a transform
    // the corners are (0, 0), (1, 0), (0, 1) and (1, 1), each with w = 1.
    PicturePosition(transform, uMin, vMax, q0);
    PicturePosition(transform, uMax, vMax, q1);
    PicturePosition(transform, uMin, vMin, q2);
    PicturePosition(transform, uMax, vMin, q3);
    ImageRep output;
    bool written = output.Create(width, height, prepared->GetPixelType()) &&
                   output.MapQuad(*prepared, q0, q1, q2, q3, true, false);
    // Freed whether or not the mapping worked; from here on only the output image is used.
    if (made)
    {
        delete prepared;
    }
    if (written)
    {
        // Power-of-two exports use their fixed value even when the picture has a quality of its
        // own.
        const int32_t quality = powerOfTwo                      ? kPowerOfTwoSaveParameter
                                : m_image->GetJpegQuality() > 0 ? m_image->GetJpegQuality()
                                                                : kDefaultJpegQuality;
        written = output.Save(path, quality);
    }
    return written ? 0 : 2;
}

utils::orlend_ustring GetTextureExportFileName(const utils::orlend_ustring& path)
{
    const imageutils::ImageFileType type = imageutils::GetImageFileTypeFromPath(path);
    if (type == imageutils::kImageTypeJPEG || type == imageutils::kImageTypeTIFF ||
        type == imageutils::kImageTypePNG)
    {
        return path;
    }
    // "wood/oak.bmp" becomes "wood/oak.png".
    return utils::RemoveFileExtension(path) + u".png";
}

} // namespace orlend::model
