#pragma once

// A named surface appearance: a colour, optionally a texture (owned, its entity parent is the
// material), and a transparency. Materials live in the model's material list; drawing
// elements and faces count their uses. Every change through a setter is marked for undo
// first and then posted as "Material Notification" (MaterialNotification.h); undo and redo
// restore states with Swap. Also an XML object written as the element "material".

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "xml/IXMLSerializableObject.h"

#include <cstdint>

class CDib;

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::model
{

class CTexture;

class CMaterial : public CEntity, public IXMLSerializableObject
{
    ORLEND_DECLARE_SERIAL(CMaterial)

public:
    enum Type : int32_t
    {
        kColor = 0,
        kTexture = 1,
        kColorizedTexture = 2,
    };

    // Transparencies closer than this count as equal.
    static constexpr double kTransparencyTolerance = 0.001;
    // The colour a loaded material that stored none gets (a loaded material never keeps 0).
    static utils::CColor GetLoadedDefaultColor();

    CMaterial();
    // Every field; the texture pointer is shared, not copied (what undo keeps).
    CMaterial(const CMaterial& other);
    CMaterial& operator=(const CMaterial&) = delete;
    // Frees the texts only: the texture ends through Erase, SetTexture, SetType or CopyFrom.
    ~CMaterial() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    // The texture, when the material's read or its owner's failed.
    void FreeOwnedParts() override;
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etMaterial; }

    // The fixed-function drawing path: binds the texture or sets the view's colour.
    virtual void ApplyToView(render::IModelView& view);
    // Answer the type, or 0 when there is no decodable texture picture (nothing is done).
    virtual int32_t BeginTextureMapping(render::IDrawingHelper& helper, const double planeS[4],
                                        const double planeT[4]);
    virtual int32_t EndTextureMapping(render::IDrawingHelper& helper);

    // Copies the other's state with a texture of its own and duplicates of its attribute
    // dictionaries (added to those it has); posts nothing and marks nothing but the attribute
    // container it may have to make.
    void CopyFrom(const CMaterial& other);

    void SetName(const utils::orlend_ustring& name);
    // The old texture is erased; the new one is parented to this material.
    void SetTexture(CTexture* texture);
    void SetColor(const utils::CColor& color);
    // The transparency, 0 opaque to 1 clear; unchanged within 0.001.
    void SetAlpha(double transparency);
    void SetUseAlpha(bool use);
    void SetColorizeOption(int32_t option);
    void SetType(int32_t type);
    void SetManaged(bool managed);
    void SetSecondName(const utils::orlend_ustring& name);
    void AddUse(bool notify);
    void RemoveUse(bool notify);
    // The count goes back to 0 before it is rebuilt; the caller marks the change.
    void ClearUseCount() { m_useCount = 0; }

    const utils::orlend_ustring& GetName() const { return m_name; }
    utils::orlend_ustring GetDisplayName() const;
    bool HasInternalName() const;
    CTexture* GetTexture() const { return m_texture; }
    // The colour; for a texture type with a decodable picture, the texture's average colour.
    utils::CColor GetColor() const;
    const utils::CColor& GetOwnColor() const { return m_color; }
    double GetAlpha() const { return m_transparency; }
    bool GetUseAlpha() const { return m_useTransparency; }
    bool IsManaged() const { return m_managed; }
    const utils::orlend_ustring& GetSecondName() const { return m_secondName; }
    int32_t GetType() const { return m_type; }
    int32_t GetColorizeOption() const { return m_colorizeOption; }
    int32_t GetUseCount() const { return m_useCount; }
    // 1 for a texture type whose picture is present and decodes, else 0.
    int32_t GetEffectiveType() const;
    // Type 0, or no texture, or a texture without picture; nothing is decoded.
    bool IsPlainColor() const;
    // Managed and listed by its material list (a managed material outside one counts as
    // listed).
    bool IsInMaterialManager() const;
    bool UsesImage(const CDib* image) const;
    CDib* GetTextureImage() const;
    imageutils::ImageRep* GetTextureImageRep() const;
    bool ApplyColorizedTexture(double& hue, double& lightness, double& saturation,
                               bool& relative) const;

    bool IsOpaque() const;
    bool IsFullyTransparent() const;
    bool HasTransparency() const;
    bool IsTextureOpaque() const;
    bool HasTransparentTexture() const;
    bool IsPartlyTransparent() const;
    bool IsEquivalent(const CMaterial& other) const;

    void DropEmptyTextureImage();
    void DropTexture(bool alsoAttributes);
    bool LoadTextureFile(const utils::orlend_ustring& path, double xScale, double yScale);
    bool SetTextureFile(const utils::orlend_ustring& path);
    // Pushes colour, colorization and transparency to the texture.
    void UpdateTexture();

    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    // The fields, the texture child and the attribute dictionaries (AttributeDictionariesXml.h);
    // reading replaces the attribute container by the dictionaries read.
    bool WriteXML(IXMLOutput* output) override;
    bool ReadXML(IXMLInput* input) override;
    bool IsWrittenAsElement(const utils::orlend_ustring& /*context*/) override { return true; }

private:
    // The picture of the texture when it is present and decodes.
    CDib* GetDecodableImage() const;
    // The transparency the texture is told: the value while the flag is on, else 0.
    double EffectiveTransparency() const;
    void ReadTextureInPlace(mfc::CArchive& archive);
    void ReadTextureObject(mfc::CArchive& archive);
    void AfterRead();
    // Erases the texture and clears the pointer.
    void EraseTexture();

    utils::orlend_ustring m_name = u"<auto>";
    CTexture* m_texture = nullptr;
    utils::CColor m_color;
    bool m_useTransparency = false;
    double m_transparency = 0.5;
    bool m_managed = false;
    utils::orlend_ustring m_secondName;
    int32_t m_type = kColor;
    int32_t m_colorizeOption = 0;
    int32_t m_useCount = 0;
};

// The text with every trailing digit removed.
utils::orlend_ustring GetNameWithoutTrailingDigits(const utils::orlend_ustring& text);
// Reads an object reference of class CMaterial; the caller owns the result.
void ArchiveReadMaterial(mfc::CArchive& archive, CMaterial*& material);

// What ApplyToView takes from the model's rendering options; installed by the options code,
// without it the defaults of a model without options (material transparency on, model
// transparency off, factor 1).
struct MaterialDrawOptions
{
    bool materialTransparency = true;
    bool modelTransparency = false;
    double transparencyFactor = 1.0;
};
using MaterialDrawOptionsReader = MaterialDrawOptions (*)(CTarvioModel* model);
MaterialDrawOptionsReader SetMaterialDrawOptionsReader(MaterialDrawOptionsReader reader);

// What IsInMaterialManager asks of the material's parent; installed by the material list,
// without it every managed material counts as listed.
using MaterialListTest = bool (*)(const CEntity* parent, const CMaterial* material);
MaterialListTest SetMaterialListTest(MaterialListTest test);

} // namespace orlend::model
