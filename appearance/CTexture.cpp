// Textures: construction, properties, entity operations and the validity check.

#include "appearance/CTexture.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/DibValidity.h"
#include "appearance/MaterialNotification.h"
#include "imageutils/ImageRep.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"

#include <cmath>
#include <utility>

namespace orlend::model
{

// Schema 6 is the layout in which the picture is stored as an object reference. Raising the number
// needs a matching branch in Serialize and ReadPicture, which pick the layout by the loaded
// schema.
ORLEND_IMPLEMENT_SERIAL(CTexture, CEntity, mfc::kSchemaVersionable | 6)

namespace
{
// The parent is cast by its runtime class, so a texture whose parent is not a CMaterial passes
// null on as the material.
void PostToParent(const CTexture& texture, int32_t code)
{
    PostMaterialNotification(
        mfc::DynamicDownCast<CMaterial>(static_cast<mfc::CObject*>(texture.GetParent())), code);
}
} // namespace

CTexture::CTexture() = default;

CTexture::CTexture(const utils::orlend_ustring& fileName, CDib* image, double xScale, double yScale)
    : m_fileName(fileName), m_image(image), m_xScale(xScale), m_yScale(yScale)
{
    if (m_image != nullptr)
    {
        m_image->AddRef();
        // A snapshot: SetImage later changes the picture without touching m_averageColor, so a
        // caller that wants the colour to follow sets it with SetAverageColor.
        m_averageColor = m_image->GetAverageColor();
    }
}

// The colorization and opacity are not taken over either: they start at their defaults (no colour,
// relative, 255). CopyFrom is the way to bring those and the picture across.
CTexture::CTexture(const CTexture& other)
    : CEntity(other), IXMLSerializableObject(other), m_fileName(other.m_fileName),
      m_xScale(other.m_xScale), m_yScale(other.m_yScale), m_averageColor(other.m_averageColor)
{
}

// No drawing helper is at hand here, so only the picture's reference is given back. A GL name
// still held has to be deleted through ReleaseGLTexture with a helper beforehand.
CTexture::~CTexture()
{
    ReleaseImage();
}

void CTexture::ReleaseImage()
{
    if (m_image != nullptr)
    {
        CDib* image = m_image;
        // Cleared before Release, so that nothing run by the release can reach the picture through
        // this texture once it may be gone.
        m_image = nullptr;
        image->Release();
    }
}

void CTexture::SetXScale(double scale)
{
    if (scale == m_xScale)
    {
        return;
    }
    MarkChanged(true);
    m_xScale = scale;
    // Posted after the store, so that whoever reacts reads the new scale.
    PostToParent(*this, kMaterialPropertyChanged);
}

void CTexture::SetYScale(double scale)
{
    if (scale == m_yScale)
    {
        return;
    }
    MarkChanged(true);
    m_yScale = scale;
    PostToParent(*this, kMaterialPropertyChanged);
}

void CTexture::SetImage(CDib* image)
{
    if (image == m_image)
    {
        return;
    }
    MarkChanged(true);
    // Without a helper the name is only marked. The next Bind deletes it and uploads the new
    // picture.
    ReleaseGLTexture(nullptr);
    // The new picture first, in case the old one is the only holder of something shared.
    if (image != nullptr)
    {
        image->AddRef();
    }
    ReleaseImage();
    m_image = image;
}

void CTexture::SetAverageColor(const utils::CColor& color)
{
    MarkChanged(true);
    m_averageColor = color;
}

int32_t CTexture::GetImageWidth() const
{
    return m_image != nullptr ? m_image->GetWidth() : 0;
}

int32_t CTexture::GetImageHeight() const
{
    return m_image != nullptr ? m_image->GetHeight() : 0;
}

void CTexture::CopyFrom(const CTexture& other)
{
    // Copying from itself would release the picture below before it could be read.
    if (&other == this)
    {
        return;
    }
    // The name belongs to another GL state now; it is forgotten, not deleted.
    m_glTexture = 0;
    m_deletionPending = false;
    // Released whatever the other holds: if its picture is missing or empty, this texture ends
    // without one.
    ReleaseImage();
    if (other.m_image != nullptr && other.m_image->HasImageData())
    {
        CTarvioModel* model = GetCurrentModel();
        CDib* image = model != nullptr ? model->FindEqualImage(other.m_image) : nullptr;
        if (image == nullptr)
        {
            // Without a model to share with, the copy gets a picture of its own.
            image = new CDib(*other.m_image);
        }
        // Only a picture with data is kept. An empty one is deleted just when its count is 0, that
        // is, when nobody holds it; one found in the model and held elsewhere is left alone.
        if (image->HasImageData())
        {
            image->AddRef();
            m_image = image;
        }
        else if (image->GetRefCount() == 0)
        {
            delete image;
        }
    }
    // Plain stores, with neither MarkChanged nor a notification to the parent; both are up to the
    // caller.
    m_xScale = other.m_xScale;
    m_yScale = other.m_yScale;
    m_fileName = other.m_fileName;
    m_averageColor = other.m_averageColor;
    m_colorizeColor = other.m_colorizeColor;
    m_colorizeRelative = other.m_colorizeRelative;
    m_alphaByte = other.m_alphaByte;
}

void CTexture::DropEmptyImage()
{
    if (m_image != nullptr && !m_image->HasImageData())
    {
        ReleaseImage();
    }
}

bool CTexture::IsEquivalent(const CTexture& other) const
{
    if (m_fileName != other.m_fileName || GetImageWidth() != other.GetImageWidth() ||
        GetImageHeight() != other.GetImageHeight() || m_xScale != other.m_xScale ||
        m_yScale != other.m_yScale || m_averageColor != other.m_averageColor)
    {
        return false;
    }
    // Pixels are compared only when two different pictures both decode. Otherwise the equal name,
    // size, scales and colour decide. Colorization and opacity play no part.
    if (m_image != nullptr && other.m_image != nullptr && m_image != other.m_image)
    {
        const imageutils::ImageRep* mine = m_image->GetImageRep();
        const imageutils::ImageRep* theirs = other.m_image->GetImageRep();
        if (mine != nullptr && theirs != nullptr && mine != theirs)
        {
            return mine->IsEqual(theirs);
        }
    }
    return true;
}

void CTexture::Erase()
{
    // Marks the GL name and keeps its number, so that a later Bind can still delete it.
    ReleaseGLTexture(nullptr);
    CEntity::Erase();
}

CEntity* CTexture::Clone() const
{
    return new CTexture(*this);
}

void CTexture::Swap(CEntity* other)
{
    // An object of another class leaves both sides as they were, and nothing is posted.
    auto* texture = mfc::DynamicDownCast<CTexture>(static_cast<mfc::CObject*>(other));
    if (texture == nullptr)
    {
        return;
    }
    ReleaseGLTexture(nullptr);
    CEntity::Swap(other);
    std::swap(m_xScale, texture->m_xScale);
    std::swap(m_yScale, texture->m_yScale);
    std::swap(m_fileName, texture->m_fileName);
    std::swap(m_averageColor, texture->m_averageColor);
    PostToParent(*this, kMaterialSwapped);
}

int32_t CTexture::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A set optional means the check is over and carries its result; an empty one lets the
            // texture's own checks go on.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CTexture", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (m_image != nullptr)
            {
                if (const auto ended = CheckHeldDib(*this, m_image, results))
                {
                    return *ended;
                }
            }
            int32_t result = kValid;
            if (mode != kCheckSkipSome)
            {
                // A scale of 0 or one that is no number would divide the texture matrix by it.
                const auto checkScale = [&](double& scale, const char* message)
                {
                    // Negative scales pass: -2.0 is accepted, while 0, infinities and NaN are not.
                    if (std::isfinite(scale) && scale != 0.0)
                    {
                        return;
                    }
                    AppendLocalizedValidityMessage(message, GetDescription(this).c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        // The repair value is 1.0, not kDefaultScale. A repaired scale leaves the
                        // result at kValid.
                        scale = 1.0;
                    }
                    else
                    {
                        AppendValidityMessage(u"\n");
                        result = kProblemsLeft;
                    }
                };
                checkScale(m_xScale, "The X scale for %s is not valid");
                checkScale(m_yScale, "The Y scale for %s is not valid");
            }
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

int32_t LargestPowerOfTwoAtMost(int32_t n)
{
    int32_t power = 1;
    // Comparing with n / 2 avoids doubling past the int32_t range. For n = 100 the power grows to
    // 32, which is at most 50, becomes 64 and stops; for 2147483647 it stops at 1073741824.
    while (n > 1 && power <= n / 2)
    {
        power *= 2;
    }
    return power;
}

} // namespace orlend::model
