#pragma once

// The texture of one material: a picture (shared by reference count), the model length one
// repeat of it covers along s and t, the file name it came from and its average colour. For
// drawing it keeps the colorization and opacity its material pushes, prepares from the
// picture an image fit for the graphics card and holds the texture name the drawing helper
// gave it (made on first bind, deleted through the helper at the next bind once marked).
//
// An entity archived in place inside its material (its parent), and an XML object written as
// the element "texture" inside the material's element.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "xml/IXMLSerializableObject.h"

#include <cstdint>

class CDib;

namespace orlend::geometry
{
class CBoundingBox2d;
class CTransformation2d;
} // namespace orlend::geometry

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::model
{

class CTexture : public CEntity, public IXMLSerializableObject
{
    ORLEND_DECLARE_SERIAL(CTexture)

public:
    // Model length of one repeat when nothing else is known: one foot in inches.
    static constexpr double kDefaultScale = 1.0 / 12.0;

    CTexture();
    // Takes a reference on the picture and its average colour.
    CTexture(const utils::orlend_ustring& fileName, CDib* image, double xScale, double yScale);
    // File name, scales and average colour; no picture, no GL texture.
    CTexture(const CTexture& other);
    CTexture& operator=(const CTexture&) = delete;
    ~CTexture() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges attribute containers, scales, file names and average colours; the pictures
    // stay where they are.
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etTexture; }

    virtual void SetXScale(double scale);
    virtual double GetXScale() const { return m_xScale; }
    virtual void SetYScale(double scale);
    virtual double GetYScale() const { return m_yScale; }
    // Takes a reference on the new picture (null allowed) and releases the old one.
    virtual void SetImage(CDib* image);
    virtual CDib* GetImage() { return m_image; }
    virtual const CDib* GetImage() const { return m_image; }
    virtual const utils::orlend_ustring& GetFileName() const { return m_fileName; }
    virtual void SetFileName(const utils::orlend_ustring& fileName) { m_fileName = fileName; }
    virtual utils::CColor GetAverageColor() const { return m_averageColor; }
    virtual void SetAverageColor(const utils::CColor& color);
    virtual int32_t GetImageWidth() const;
    virtual int32_t GetImageHeight() const;
    // The material's colorization: colour (unset for none), relative hue, and transparency
    // (clamped to 0..1) as the opacity byte.
    virtual void SetColorize(const utils::CColor& color, bool relative, double transparency);
    // The hue, lightness and saturation shift from the picture's average colour to the colour;
    // true when either is grey.
    virtual bool GetColorizeShift(double& hue, double& lightness, double& saturation,
                                  const utils::CColor& color, bool relative);
    // With a helper the GL texture is deleted through it; without one it is marked so that the
    // next bind deletes it.
    virtual void ReleaseGLTexture(render::IDrawingHelper* helper);
    virtual void Bind(render::IDrawingHelper& helper, bool mipmaps, bool materialTransparency,
                      bool modelTransparency, double factor);
    // Generates s and t from the planes (a, b, c, d) scaled by the repeat lengths.
    virtual void BeginTextureMapping(render::IDrawingHelper& helper, const double planeS[4],
                                     const double planeT[4]);
    virtual void EndTextureMapping(render::IDrawingHelper& helper);

    // Forgets its GL texture and picture and copies the other's state; the picture is shared
    // with an equal one of the current model or copied.
    void CopyFrom(const CTexture& other);
    // Releases a picture that holds no encoded bytes.
    void DropEmptyImage();
    bool IsEquivalent(const CTexture& other) const;
    // The picture ready for the card with the alpha (-1: the texture's own opacity byte):
    // the decoded picture itself (made false, not to be freed) when nothing changes, else a
    // new image the caller frees (made true). Null without a decodable picture.
    imageutils::ImageRep* GetPreparedImage(int32_t alpha, bool powerOfTwo, bool& made);
    // Makes the GL texture now; false without a picture or when none was made.
    bool CreateGLTexture(render::IDrawingHelper& helper, bool mipmaps, bool materialTransparency,
                         bool modelTransparency, double factor);
    // 0 written, 1 the picture cannot be written to the path's type, 2 no picture or the
    // write failed.
    int32_t WriteImageFile(const utils::orlend_ustring& path,
                           const geometry::CTransformation2d* transform,
                           const geometry::CBoundingBox2d* rectangle, bool powerOfTwo);

    uint32_t GetGLTexture() const { return m_glTexture; }
    bool IsDeletionPending() const { return m_deletionPending; }
    const utils::CColor& GetColorizeColor() const { return m_colorizeColor; }
    bool IsColorizeRelative() const { return m_colorizeRelative; }
    uint8_t GetAlphaByte() const { return m_alphaByte; }

    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(IXMLOutput* output) override;
    bool ReadXML(IXMLInput* input) override;
    bool IsWrittenAsElement(const utils::orlend_ustring& /*context*/) override { return true; }

private:
    uint32_t UploadTexture(render::IDrawingHelper& helper, bool mipmaps, bool materialTransparency,
                           bool modelTransparency, double factor);
    void ReadPicture(mfc::CArchive& archive, uint32_t version);
    void ReleaseImage();

    uint32_t m_glTexture = 0;
    bool m_deletionPending = false;
    utils::CColor m_colorizeColor;
    bool m_colorizeRelative = true;
    uint8_t m_alphaByte = 255;
    utils::orlend_ustring m_fileName;
    CDib* m_image = nullptr;
    double m_xScale = kDefaultScale;
    double m_yScale = kDefaultScale;
    utils::CColor m_averageColor;
};

// 1 for n <= 1, else the largest power of two not above n.
int32_t LargestPowerOfTwoAtMost(int32_t n);
// The path when its extension names JPEG, TIFF or PNG; else the path without extension plus
// ".png".
utils::orlend_ustring GetTextureExportFileName(const utils::orlend_ustring& path);
// Reads an object reference of class CTexture; the caller owns the result.
void ArchiveReadTexture(mfc::CArchive& archive, CTexture*& texture);

} // namespace orlend::model
