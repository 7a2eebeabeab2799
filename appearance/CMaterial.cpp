// Materials: construction and copying, setters with their notifications, use counts,
// queries, drawing and entity operations.

#include "appearance/CMaterial.h"

#include "appearance/CDib.h"
#include "appearance/CTexture.h"
#include "appearance/MaterialNotification.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "model/CAttributeContainer.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"

#include <cmath>
#include <utility>

namespace orlend::model
{

// Schema 12 is what new files carry. As in MFC, the versionable flag lets objects with another
// schema number reach the reading code instead of being refused, so a change of the stored fields
// needs a higher number here.
ORLEND_IMPLEMENT_SERIAL(CMaterial, CEntity, mfc::kSchemaVersionable | 12)

namespace
{
MaterialDrawOptionsReader s_drawOptionsReader = nullptr;
MaterialListTest s_listTest = nullptr;
} // namespace

// Answers the previous reader so that a caller can put it back. With null installed, ApplyToView
// falls back to default draw options.
MaterialDrawOptionsReader SetMaterialDrawOptionsReader(MaterialDrawOptionsReader reader)
{
    MaterialDrawOptionsReader previous = s_drawOptionsReader;
    s_drawOptionsReader = reader;
    return previous;
}

// Answers the previous test for later restoring. With null installed, IsInMaterialManager goes by
// the managed flag alone.
MaterialListTest SetMaterialListTest(MaterialListTest test)
{
    MaterialListTest previous = s_listTest;
    s_listTest = test;
    return previous;
}

void PostMaterialNotification(CMaterial* material, int32_t code)
{
    if (material == nullptr)
    {
        return;
    }
    // The data lives on the stack, so an observer may use the pointer only while the notification
    // is being posted.
    MaterialNotificationData data{code, material, {}};
    ::GetNotificationCenter().PostNotification(notifications::kMaterialNotification, &data);
}

// Strips ASCII digits only: "Oak 12" gives "Oak " with its space, and "123" gives an empty text.
utils::orlend_ustring GetNameWithoutTrailingDigits(const utils::orlend_ustring& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] >= u'0' && text[end - 1] <= u'9')
    {
        --end;
    }
    return text.substr(0, end);
}

CMaterial::CMaterial() = default;

// The copy points to the same texture as the source and takes over its use count. CopyFrom differs
// in both: it makes a texture of its own and leaves the use count alone.
CMaterial::CMaterial(const CMaterial& other)
    : CEntity(other), IXMLSerializableObject(other), m_name(other.m_name),
      m_texture(other.m_texture), m_color(other.m_color),
      m_useTransparency(other.m_useTransparency), m_transparency(other.m_transparency),
      m_managed(other.m_managed), m_secondName(other.m_secondName), m_type(other.m_type),
      m_colorizeOption(other.m_colorizeOption), m_useCount(other.m_useCount)
{
}

CMaterial::~CMaterial() = default;

void CMaterial::FreeOwnedParts()
{
    // A texture read in place is parented only after its fields: one without a parent is
    // the one whose read failed.
    if (m_texture != nullptr && m_texture->GetParent() == nullptr)
    {
        SetEntityParent(m_texture, this);
    }
    DeleteOwnedPart(m_texture, this);
    m_texture = nullptr;
}

void CMaterial::EraseTexture()
{
    if (m_texture != nullptr)
    {
        CTexture* texture = m_texture;
        // Cleared before the erase, so code that Erase() leads to no longer finds the texture
        // through this material.
        m_texture = nullptr;
        texture->Erase();
    }
}

// Does not mark the material as changed or post a notification itself, unlike the setters. Copying
// onto itself has to stop at once, because the texture to be copied would be deleted first.
void CMaterial::CopyFrom(const CMaterial& other)
{
    if (&other == this)
    {
        return;
    }
    m_name = other.m_name;
    m_managed = other.m_managed;
    m_secondName = other.m_secondName;
    m_type = other.m_type;
    m_colorizeOption = other.m_colorizeOption;
    m_color = other.m_color;
    m_transparency = other.m_transparency;
    m_useTransparency = other.m_useTransparency;
    delete m_texture;
    m_texture = nullptr;
    if (other.m_texture != nullptr)
    {
        m_texture = new CTexture;
        m_texture->CopyFrom(*other.m_texture);
        SetEntityParent(m_texture, this);
    }
    UpdateTexture();
    CopyAttributes(&other, false);
}

double CMaterial::EffectiveTransparency() const
{
    return m_useTransparency ? m_transparency : 0.0;
}

void CMaterial::UpdateTexture()
{
    // A plain texture with no transparency in use has nothing to apply and is left alone. Callers
    // that must remove an earlier tint therefore call SetColorize directly.
    if (m_texture == nullptr || (m_type != kColorizedTexture && !m_useTransparency))
    {
        return;
    }
    m_texture->SetColorize(m_type == kColorizedTexture ? m_color : utils::CColor(),
                           m_colorizeOption == 0, EffectiveTransparency());
}

void CMaterial::SetName(const utils::orlend_ustring& name)
{
    if (name == m_name)
    {
        return;
    }
    MarkChanged(true);
    m_name = name;
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

// The material takes over the texture and erases the one it had, so the old pointer must not be
// used afterwards. The new texture gets its parent and the current tint before observers hear of
// the change.
void CMaterial::SetTexture(CTexture* texture)
{
    if (texture == m_texture)
    {
        return;
    }
    MarkChanged(true);
    EraseTexture();
    m_texture = texture;
    SetEntityParent(m_texture, this);
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

void CMaterial::SetColor(const utils::CColor& color)
{
    if (color == m_color)
    {
        return;
    }
    MarkChanged(true);
    m_color = color;
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

void CMaterial::SetAlpha(double transparency)
{
    // The comparison is with the stored value, so small steps are not lost for good: once they add
    // up to the tolerance, the new value is taken.
    if (std::fabs(transparency - m_transparency) < kTransparencyTolerance)
    {
        return;
    }
    MarkChanged(true);
    m_transparency = transparency;
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

void CMaterial::SetUseAlpha(bool use)
{
    if (use == m_useTransparency)
    {
        return;
    }
    MarkChanged(true);
    m_useTransparency = use;
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

void CMaterial::SetColorizeOption(int32_t option)
{
    if (option == m_colorizeOption)
    {
        return;
    }
    MarkChanged(true);
    m_colorizeOption = option;
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

void CMaterial::SetType(int32_t type)
{
    if (type == m_type)
    {
        return;
    }
    MarkChanged(true);
    m_type = type;
    if (m_texture != nullptr)
    {
        if (type == kColor)
        {
            EraseTexture();
        }
        else if (type == kTexture || type == kColorizedTexture)
        {
            // Needed besides UpdateTexture() below, which skips a plain texture without
            // transparency: going from kColorizedTexture to kTexture would otherwise keep the old
            // tint. The default colour stands for no tint.
            m_texture->SetColorize(type == kColorizedTexture ? m_color : utils::CColor(),
                                   m_colorizeOption == 0, EffectiveTransparency());
        }
    }
    UpdateTexture();
    PostMaterialNotification(this, kMaterialPropertyChanged);
}

// Marks the material as changed even for an equal value and posts no notification; SetSecondName
// does the same.
void CMaterial::SetManaged(bool managed)
{
    MarkChanged(true);
    m_managed = managed;
}

void CMaterial::SetSecondName(const utils::orlend_ustring& name)
{
    MarkChanged(true);
    m_secondName = name;
}

void CMaterial::AddUse(bool notify)
{
    MarkChanged(true);
    ++m_useCount;
    if (notify)
    {
        PostMaterialNotification(this, kMaterialUseCountChanged);
    }
}

void CMaterial::RemoveUse(bool notify)
{
    MarkChanged(true);
    // The count stops at 0, so a surplus call cannot make it negative, but it still marks the
    // material and notifies if asked.
    if (m_useCount > 0)
    {
        --m_useCount;
    }
    if (notify)
    {
        PostMaterialNotification(this, kMaterialUseCountChanged);
    }
}

utils::orlend_ustring CMaterial::GetDisplayName() const
{
    if (HasInternalName())
    {
        utils::orlend_ustring rest(m_name.substr(1));
        return utils::orlend_ustring(u"*") + rest;
    }
    return m_name;
}

bool CMaterial::HasInternalName() const
{
    return !m_name.empty() && m_name[0] == u'*';
}

// An image that cannot be decoded is treated like none. GetColor() then falls back to the
// material's own colour, and ApplyToView and the mapping methods do not use the texture.
CDib* CMaterial::GetDecodableImage() const
{
    CDib* image = m_texture != nullptr ? m_texture->GetImage() : nullptr;
    return image != nullptr && image->GetImageRep() != nullptr ? image : nullptr;
}

utils::CColor CMaterial::GetColor() const
{
    if ((m_type == kTexture || m_type == kColorizedTexture) && GetDecodableImage() != nullptr)
    {
        return m_texture->GetAverageColor();
    }
    return m_color;
}

// Answers 1 for both texture types when the image decodes, otherwise 0. The result is not one of
// the stored type values to compare with m_type.
int32_t CMaterial::GetEffectiveType() const
{
    return (m_type == kTexture || m_type == kColorizedTexture) && GetDecodableImage() != nullptr
               ? 1
               : 0;
}

bool CMaterial::IsPlainColor() const
{
    // Only the presence of an image counts here, not whether it decodes. A texture type with an
    // undecodable image is no plain colour, although GetEffectiveType() gives 0 for it.
    return m_type == kColor || m_texture == nullptr || m_texture->GetImage() == nullptr;
}

bool CMaterial::IsInMaterialManager() const
{
    if (!m_managed)
    {
        return false;
    }
    return s_listTest == nullptr || s_listTest(GetParent(), this);
}

bool CMaterial::UsesImage(const CDib* image) const
{
    if (m_texture == nullptr)
    {
        // Asking for null finds the materials without an image: those with no texture, and through
        // the line below those whose texture has none.
        return image == nullptr;
    }
    return m_texture->GetImage() == image;
}

CDib* CMaterial::GetTextureImage() const
{
    return m_texture != nullptr ? m_texture->GetImage() : nullptr;
}

imageutils::ImageRep* CMaterial::GetTextureImageRep() const
{
    CDib* image = GetTextureImage();
    return image != nullptr ? image->GetImageRep() : nullptr;
}

// Colours nothing itself: it asks the texture for the shifts that lead to the material's colour.
// When it answers false the output arguments are untouched, so the caller must not read them.
bool CMaterial::ApplyColorizedTexture(double& hue, double& lightness, double& saturation,
                                      bool& relative) const
{
    if (m_type != kColorizedTexture || m_texture == nullptr)
    {
        return false;
    }
    relative = m_colorizeOption == 0;
    m_texture->GetColorizeShift(hue, lightness, saturation, m_color, relative);
    return true;
}

// The first source that applies decides: a transparency in use, then the image, then the colour's
// alpha. A transparency of 0.3 gives false even if the alpha is 255.
bool CMaterial::IsOpaque() const
{
    if (m_useTransparency && std::fabs(m_transparency) >= kTransparencyTolerance)
    {
        return false;
    }
    if (CDib* image = GetTextureImage())
    {
        return image->HasOpaquePixels();
    }
    return m_color.GetAlpha() == 255;
}

bool CMaterial::IsFullyTransparent() const
{
    if (m_useTransparency && std::fabs(m_transparency - 1.0) < kTransparencyTolerance)
    {
        return true;
    }
    if (CDib* image = GetTextureImage())
    {
        return image->HasTransparentPixels();
    }
    return m_color.GetAlpha() == 0;
}

// Either source is enough, the image or the transparency in use. The alpha of the colour is not
// looked at, unlike in IsOpaque().
bool CMaterial::HasTransparency() const
{
    if (CDib* image = GetTextureImage())
    {
        if (!image->IsOpaque())
        {
            return true;
        }
    }
    return m_useTransparency && m_transparency >= kTransparencyTolerance;
}

bool CMaterial::IsTextureOpaque() const
{
    CDib* image = GetTextureImage();
    return image == nullptr || image->IsOpaque();
}

bool CMaterial::HasTransparentTexture() const
{
    CDib* image = GetTextureImage();
    return image != nullptr && !image->IsOpaque();
}

bool CMaterial::IsPartlyTransparent() const
{
    if (m_useTransparency && std::fabs(m_transparency - 1.0) < kTransparencyTolerance)
    {
        return false;
    }
    if (CDib* image = GetTextureImage())
    {
        return image->HasPartialTransparency();
    }
    return m_color.GetAlpha() != 0;
}

bool CMaterial::IsEquivalent(const CMaterial& other) const
{
    // Two internal names match whatever their text. Otherwise trailing digits are ignored, so
    // "Oak1" and "Oak27" can be equivalent but "Oak1" and "Pine1" cannot.
    if (!(HasInternalName() && other.HasInternalName()) &&
        GetNameWithoutTrailingDigits(m_name) != GetNameWithoutTrailingDigits(other.m_name))
    {
        return false;
    }
    // The transparencies must be exactly equal here, without the tolerance SetAlpha uses. The
    // second name and the use count play no part.
    if (m_managed != other.m_managed || (m_texture == nullptr) != (other.m_texture == nullptr) ||
        m_color != other.m_color || m_type != other.m_type ||
        m_colorizeOption != other.m_colorizeOption || m_transparency != other.m_transparency ||
        m_useTransparency != other.m_useTransparency)
    {
        return false;
    }
    return m_texture == nullptr || m_texture->IsEquivalent(*other.m_texture);
}

void CMaterial::ApplyToView(render::IModelView& view)
{
    const int32_t drawMode = view.TopEditMode();
    if ((m_type == kTexture || m_type == kColorizedTexture) && GetDecodableImage() != nullptr &&
        (drawMode == 0 || drawMode == 1))
    {
        CTarvioModel* model = view.GetModel();
        const bool mipmaps = model == nullptr || model->GetMipmapping();
        const MaterialDrawOptions options =
            s_drawOptionsReader != nullptr ? s_drawOptionsReader(model) : MaterialDrawOptions{};
        if (render::IDrawingHelper* helper = view.GetDrawingHelper())
        {
            m_texture->Bind(*helper, mipmaps, options.materialTransparency,
                            options.modelTransparency, options.transparencyFactor);
        }
        // Returns even when the view has no drawing helper, so a textured material never falls
        // through to its plain colour in these modes.
        return;
    }
    // A colour whose packed value is 0 leaves the view's current colour in place, whatever the
    // transparency.
    if (m_color.GetPacked() == 0)
    {
        return;
    }
    utils::CColor color = m_color;
    if (m_useTransparency)
    {
        // Transparency is the reverse of alpha: 0.25 gives an alpha of 0.75. It replaces the alpha
        // the colour had.
        color.SetAlphaF(1.0 - m_transparency);
    }
    view.SetColor(color);
}

// Answers the material type if mapping was started and 0 if not. EndTextureMapping repeats the
// same test, so the type and the image must not change between the two calls, or a started mapping
// is not ended.
int32_t CMaterial::BeginTextureMapping(render::IDrawingHelper& helper, const double planeS[4],
                                       const double planeT[4])
{
    if ((m_type != kTexture && m_type != kColorizedTexture) || GetDecodableImage() == nullptr)
    {
        return 0;
    }
    m_texture->BeginTextureMapping(helper, planeS, planeT);
    return m_type;
}

int32_t CMaterial::EndTextureMapping(render::IDrawingHelper& helper)
{
    if ((m_type != kTexture && m_type != kColorizedTexture) || GetDecodableImage() == nullptr)
    {
        return 0;
    }
    m_texture->EndTextureMapping(helper);
    return m_type;
}

void CMaterial::Erase()
{
    EraseTexture();
    CEntity::Erase();
}

CEntity* CMaterial::Clone() const
{
    return new CMaterial(*this);
}

void CMaterial::Swap(CEntity* other)
{
    auto* material = mfc::DynamicDownCast<CMaterial>(static_cast<mfc::CObject*>(other));
    if (material == nullptr)
    {
        return;
    }
    CEntity::Swap(other);
    std::swap(m_name, material->m_name);
    // Has to be worked out before the swaps, while both sides still hold their old values. A
    // difference only in name, managed flag or use count does not recolour the texture.
    const bool changed =
        m_texture != material->m_texture || m_color != material->m_color ||
        m_secondName != material->m_secondName || m_type != material->m_type ||
        m_colorizeOption != material->m_colorizeOption ||
        std::fabs(m_transparency - material->m_transparency) >= kTransparencyTolerance ||
        m_useTransparency != material->m_useTransparency;
    std::swap(m_texture, material->m_texture);
    std::swap(m_managed, material->m_managed);
    std::swap(m_color, material->m_color);
    std::swap(m_secondName, material->m_secondName);
    std::swap(m_type, material->m_type);
    std::swap(m_colorizeOption, material->m_colorizeOption);
    std::swap(m_transparency, material->m_transparency);
    std::swap(m_useTransparency, material->m_useTransparency);
    std::swap(m_useCount, material->m_useCount);
    if (changed && m_texture != nullptr)
    {
        // Called directly because UpdateTexture() would skip a plain texture without transparency,
        // which may arrive here with a tint.
        m_texture->SetColorize(m_type == kColorizedTexture ? m_color : utils::CColor(),
                               m_colorizeOption == 0, EffectiveTransparency());
    }
    PostMaterialNotification(this, kMaterialSwapped);
}

void CMaterial::DropEmptyTextureImage()
{
    if (m_texture != nullptr)
    {
        m_texture->DropEmptyImage();
    }
}

// Deletes the texture outright instead of erasing it, without marking the material or notifying.
// The attributes are taken from the entity only when asked for.
void CMaterial::DropTexture(bool alsoAttributes)
{
    delete m_texture;
    m_texture = nullptr;
    if (CAttributeContainer* attributes = alsoAttributes ? TakeAttributeContainer() : nullptr)
    {
        // The container holds a reference to each attribute: deleting it alone would leak them.
        attributes->ReleaseAll();
        delete attributes;
    }
}

bool CMaterial::LoadTextureFile(const utils::orlend_ustring& path, double xScale, double yScale)
{
    auto image = std::make_unique<CDib>();
    if (!image->LoadFile(path))
    {
        return false;
    }
    // Reached only after a successful load, so a file that fails leaves the material as it was.
    // The texture receives the raw image pointer, which the unique_ptr gives up here.
    SetTexture(new CTexture(path, image.release(), xScale, yScale));
    if (m_type != kTexture)
    {
        MarkChanged(true);
        m_type = kTexture;
        m_texture->SetColorize(utils::CColor(), m_colorizeOption == 0, EffectiveTransparency());
        PostMaterialNotification(this, kMaterialPropertyChanged);
    }
    return true;
}

bool CMaterial::SetTextureFile(const utils::orlend_ustring& path)
{
    MarkChanged(true);
    CTarvioModel* model = GetModel();
    // A material outside any model uses the current one. Only without either is the file loaded
    // directly, bypassing the model's own loading.
    if (model == nullptr)
    {
        model = GetCurrentModel();
    }
    CDib* image = nullptr;
    if (model != nullptr)
    {
        image = model->LoadImageFile(path, true);
    }
    else
    {
        auto loaded = std::make_unique<CDib>();
        image = loaded->LoadFile(path) ? loaded.release() : nullptr;
    }
    if (image == nullptr)
    {
        return false;
    }
    if (image->GetImageRep() == nullptr)
    {
        // An image with a count above 0 is still referenced elsewhere and must stay; only an
        // unreferenced one is deleted.
        if (image->GetRefCount() == 0)
        {
            delete image;
        }
        return false;
    }
    const double width = image->GetWidth();
    const double height = image->GetHeight();
    // Without an earlier texture the height repeats at 12 and the width follows the picture: 200
    // by 100 pixels gives 24 by 12.
    double xScale = 12.0 * width / height;
    double yScale = 12.0;
    if (m_texture != nullptr)
    {
        xScale = m_texture->GetXScale();
        yScale = m_texture->GetYScale();
        const double oldWidth = m_texture->GetImageWidth();
        const double oldHeight = m_texture->GetImageHeight();
        if (oldWidth > 0 && oldHeight > 0)
        {
            // One match is enough, because rounding to whole pixels can spoil the other. From 100
            // by 75 to 50 by 38, the width test gives 51 and fails, but the height test rounds
            // 37.5 to 38 and passes, so the scales stay.
            const bool sameWidth = width == std::round(height * oldWidth / oldHeight);
            const bool sameHeight = height == std::round(width * oldHeight / oldWidth);
            if (!sameWidth && !sameHeight)
            {
                // The larger repeat length stays; the other follows the new proportions.
                const double aspect = width / height;
                if (xScale > yScale)
                {
                    yScale = yScale / aspect;
                }
                else
                {
                    xScale = xScale * aspect;
                }
            }
        }
    }
    SetTexture(new CTexture(path, image, xScale, yScale));
    // Must follow SetTexture(), since the average comes from the new texture. If the type is still
    // kColorizedTexture this tints the texture, and the SetColorize call below takes the tint off
    // again.
    SetColor(m_texture->GetAverageColor());
    if (m_type != kTexture)
    {
        m_type = kTexture;
        m_texture->SetColorize(utils::CColor(), m_colorizeOption == 0, EffectiveTransparency());
    }
    PostMaterialNotification(this, kMaterialPropertyChanged);
    return true;
}

void ArchiveReadMaterial(mfc::CArchive& archive, CMaterial*& material)
{
    // The cast relies on the class handed to ReadObject, so the two must name the same type.
    material = static_cast<CMaterial*>(mfc::ReadObject(archive, CMaterial::GetThisClass()));
}

} // namespace orlend::model
