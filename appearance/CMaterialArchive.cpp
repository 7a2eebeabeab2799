// The material's stored form in the model file, its XML form and its validity check.

#include "appearance/AttributeDictionariesXml.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "appearance/MaterialNotification.h"
#include "foundation/NamespaceUris.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <cmath>
#include <memory>

namespace orlend::model
{
namespace
{
// Factory that the XML class registration below calls to create an empty material, whose fields
// ReadXML then fills in.
IXMLSerializableObject* MakeMaterial()
{
    return new CMaterial;
}

// The colour of a loaded material that stored none.
const utils::CColor kLoadedDefaultColor(64, 64, 64, 255);
} // namespace

utils::CColor CMaterial::GetLoadedDefaultColor()
{
    return kLoadedDefaultColor;
}

// Reads the layout of version 4 and later, where the texture's fields stand directly in the
// material's data with no object reference before them, so the object has to exist before anything
// is read. It is stored in m_texture before Serialize runs: if the read throws halfway, the
// material already holds the texture and can free it.
void CMaterial::ReadTextureInPlace(mfc::CArchive& archive)
{
    if (m_texture == nullptr)
    {
        m_texture = new CTexture;
    }
    m_texture->Serialize(archive);
    SetEntityParent(m_texture, this);
}

// Reads the layout before version 4, where the texture is stored as an object of its own and may
// be a reference to one read earlier. A null reference leaves m_texture as it was.
void CMaterial::ReadTextureObject(mfc::CArchive& archive)
{
    // Taken before the read so that the exception below names where the reference starts, not
    // where it ends.
    const int64_t offset = static_cast<int64_t>(archive.GetStreamPosition());
    CTexture* texture = nullptr;
    ArchiveReadTexture(archive, texture);
    if (texture == nullptr)
    {
        return;
    }
    // A back-reference to a texture another material already holds would give it two
    // owners; such a file is damaged.
    if (texture->GetParent() != nullptr)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::badIndex, archive.GetFileName(), offset);
    }
    // Deleting a null pointer does nothing, so a material that had no texture needs no test here.
    delete m_texture;
    m_texture = texture;
    SetEntityParent(m_texture, this);
}

// Writing uses the newest layout only, while reading accepts the older ones by testing the loaded
// schema field by field. The order of the reads must match the order of the writes exactly,
// because the stream carries no field names. The use count is not written.
void CMaterial::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteString(archive, m_name);
        mfc::ArchiveWriteBool(archive, m_texture != nullptr);
        if (m_texture != nullptr)
        {
            m_texture->Serialize(archive);
        }
        mfc::ArchiveWriteBool(archive, m_managed);
        mfc::ArchiveWriteColor(archive, m_color);
        mfc::ArchiveWriteString(archive, m_secondName);
        mfc::ArchiveWriteInt32(archive, m_type);
        mfc::ArchiveWriteInt32(archive, m_colorizeOption);
        mfc::ArchiveWriteDouble(archive, m_transparency);
        mfc::ArchiveWriteBool(archive, m_useTransparency);
        return;
    }
    // A version 7 file, for example, yields the name, the texture flag with the texture in place,
    // the managed flag and the colour. The second name is left alone, the type becomes kTexture,
    // the colorize option 0 and the transparency 0.0, and AfterRead then settles type and colour.
    const uint32_t version = GetLoadedSchema(GetThisClass());
    mfc::ArchiveReadString(archive, m_name);
    // Versions 1 and 2 hold a flag here and, when it is set, a number. The number is read and
    // dropped only to keep the stream in step. The version test must come first, since otherwise
    // newer files would lose a byte that belongs to the next field.
    if (version < 3 && mfc::ArchiveReadBool(archive))
    {
        mfc::ArchiveReadInt32(archive);
    }
    if (mfc::ArchiveReadBool(archive))
    {
        if (version >= 4)
        {
            ReadTextureInPlace(archive);
        }
        else
        {
            ReadTextureObject(archive);
        }
    }
    // Only versions 2 to 4 hold the count, and it stands after the texture.
    if (version >= 2 && version <= 4)
    {
        m_useCount = mfc::ArchiveReadInt32(archive);
    }
    if (version >= 6)
    {
        m_managed = mfc::ArchiveReadBool(archive);
    }
    if (version >= 7)
    {
        mfc::ArchiveReadColor(archive, m_color);
    }
    if (version >= 8)
    {
        mfc::ArchiveReadString(archive, m_secondName);
    }
    // Files before version 9 have no type. They are taken as textured, and AfterRead turns that
    // into kColor when there is no picture.
    m_type = version >= 9 ? mfc::ArchiveReadInt32(archive) : kTexture;
    m_colorizeOption = version >= 10 ? mfc::ArchiveReadInt32(archive) : 0;
    // Before version 11 the material is opaque. The flag, absent before version 12, follows from
    // the value: a stored 0.3 switches transparency on, while 0.0005 lies under the tolerance and
    // leaves it off. The transparency must therefore be read before the flag.
    m_transparency = version >= 11 ? mfc::ArchiveReadDouble(archive) : 0.0;
    m_useTransparency = version >= 12 ? mfc::ArchiveReadBool(archive)
                                      : std::fabs(m_transparency) >= kTransparencyTolerance;
    AfterRead();
}

// Brings type, colour and texture into agreement after an archive read. The type is settled first
// because the colour step depends on it.
void CMaterial::AfterRead()
{
    // Loading decodes nothing: a picture counts when it holds encoded bytes.
    if (m_texture == nullptr || m_texture->GetImage() == nullptr ||
        !m_texture->GetImage()->HasImageData())
    {
        m_type = kColor;
    }
    // Only a plain texture takes over the picture's average colour. A colorized one keeps its own,
    // which is needed to tint the picture. An average of 0 counts as not known.
    if (m_texture != nullptr && m_type == kTexture && m_texture->GetAverageColor().GetPacked() != 0)
    {
        SetColor(m_texture->GetAverageColor());
    }
    if (m_color.GetPacked() == 0)
    {
        m_color = kLoadedDefaultColor;
    }
    // Comes last so that the texture is told the final colour, colorization and transparency.
    UpdateTexture();
}

// Checks the texture first and then the material's own fields. A bad name, type or colorize option
// ends the check with kMustErase. A bad transparency is the one fault repaired here, and it lets
// the later tests run.
int32_t CMaterial::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means that the shared opening, which includes the base class check, has
            // already settled the result.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CMaterial", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // The kCheckSkipSome mode leaves out the texture, but the material's own fields are
            // still tested.
            if (mode != kCheckSkipSome && m_texture != nullptr)
            {
                // The class is tested before the texture's own check is called, as that call makes
                // sense only on a real CTexture. The texture gets its own entry in the results,
                // next to the material's.
                if (!m_texture->IsKindOf(CTexture::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The texture for %s is not valid\n",
                                                   description.c_str());
                    if (results != nullptr)
                    {
                        (*results)[m_texture] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                const int32_t textureResult = CheckValidityOf(m_texture, mode, results);
                // Two results let the check go on to the material's fields: kValid and
                // kProblemsLeft. The others become the material's result at once.
                if (textureResult != kValid && textureResult != kProblemsLeft)
                {
                    return RecordValidityResult(textureResult, results);
                }
            }
            if (m_name.empty())
            {
                AppendLocalizedValidityMessage("The name for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            int32_t result = kValid;
            // The range is 0 to 1, widened by the tolerance at both ends, so -0.0005 passes and
            // stays as it is. NaN would slip through the two comparisons, which is why finiteness
            // is tested too.
            if (!std::isfinite(m_transparency) || m_transparency < -kTransparencyTolerance ||
                m_transparency > 1.0 + kTransparencyTolerance)
            {
                AppendLocalizedValidityMessage("The transparency value for %s is not valid",
                                               description.c_str());
                // The message above has no line end because the two branches finish the line
                // differently. The change is marked before the value is replaced, so that undo can
                // keep the old one.
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    m_transparency = 0.0;
                }
                else
                {
                    AppendValidityMessage(u"\n");
                    result = kProblemsLeft;
                }
            }
            if (m_type != kColor && m_type != kTexture && m_type != kColorizedTexture)
            {
                AppendLocalizedValidityMessage("The type for %s is not valid", description.c_str());
                AppendValidityMessage(u"\n");
                return RecordValidityResult(kMustErase, results);
            }
            if (m_colorizeOption != 0 && m_colorizeOption != 1)
            {
                AppendLocalizedValidityMessage("The colorize type for %s is not valid\n",
                                               description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

// The registration is a local static, built on the first call. Other files can thus ask for it
// during their own start-up without depending on initialization order.
const XMLClassRegistration& CMaterial::ClassRegistration()
{
    static const XMLClassRegistration registration("CMaterial", "material", xmlns::kMaterial, 0, 0,
                                                   &MakeMaterial);
    return registration;
}

const XMLClassRegistration* CMaterial::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

// The calls stand to the left of "&& written", so a failed attribute does not stop the later ones
// from being written, yet it still makes the result false. The colour's alpha, the managed flag,
// the second name and the use count are not part of the XML form.
bool CMaterial::WriteXML(IXMLOutput* output)
{
    bool written = output->WriteTextAttribute(u"name", m_name);
    written = output->WriteAttribute(u"type", static_cast<int>(m_type)) && written;
    written = output->WriteAttribute(u"colorRed", static_cast<int>(m_color.GetRed())) && written;
    written =
        output->WriteAttribute(u"colorGreen", static_cast<int>(m_color.GetGreen())) && written;
    written = output->WriteAttribute(u"colorBlue", static_cast<int>(m_color.GetBlue())) && written;
    written =
        output->WriteAttribute(u"colorizeType", static_cast<int>(m_colorizeOption)) && written;
    written = output->WriteAttribute(u"trans", m_transparency) && written;
    written = output->WriteAttribute(u"useTrans", m_useTransparency ? 1 : 0) && written;
    // Tells the reader whether a texture child follows. ReadXML decides by this number, not by
    // looking for the child.
    written = output->WriteAttribute(u"hasTexture", m_texture != nullptr ? 1 : 0) && written;
    if (m_texture != nullptr)
    {
        written = output->WriteObject(m_texture) && written;
    }
    return WriteAttributeDictionariesXml(output, *this) && written;
}

// Reads on after a missing attribute and reports it only through the result, so a false answer can
// come with a partly updated material.
bool CMaterial::ReadXML(IXMLInput* input)
{
    bool complete = input->ReadAttribute(u"name", &m_name);
    int type = m_type;
    complete = input->ReadAttribute(u"type", &type) && complete;
    m_type = type;
    int red = 0;
    int green = 0;
    int blue = 0;
    // The three results are kept apart so that one missing channel does not prevent the others
    // from being read. The alpha is not stored and is set to 255.
    const bool hasRed = input->ReadAttribute(u"colorRed", &red);
    const bool hasGreen = input->ReadAttribute(u"colorGreen", &green);
    const bool hasBlue = input->ReadAttribute(u"colorBlue", &blue);
    complete = hasRed && hasGreen && hasBlue && complete;
    m_color = utils::CColor(red, green, blue, 255);
    int colorize = m_colorizeOption;
    complete = input->ReadAttribute(u"colorizeType", &colorize) && complete;
    m_colorizeOption = colorize;
    complete = input->ReadAttribute(u"trans", &m_transparency) && complete;
    int useTransparency = m_useTransparency ? 1 : 0;
    complete = input->ReadAttribute(u"useTrans", &useTransparency) && complete;
    m_useTransparency = useTransparency != 0;
    int hasTexture = 0;
    complete = input->ReadAttribute(u"hasTexture", &hasTexture) && complete;
    // Only 1 reads a texture and only 0 removes the present one. Another number leaves the texture
    // untouched.
    if (hasTexture == 1)
    {
        CTexture* texture = nullptr;
        bool read = false;
        {
            // Making and filling the new texture is kept out of the undo recording. The
            // suspender's scope ends before SetTexture, so that the exchange itself is recorded.
            UndoRecordingSuspender suspender;
            texture = new CTexture;
            read = input->ReadObject(static_cast<IXMLSerializableObject*>(texture));
        }
        if (read)
        {
            SetTexture(texture);
        }
        else
        {
            texture->Erase();
            complete = false;
        }
    }
    else if (hasTexture == 0 && m_texture != nullptr)
    {
        // The mark must come before the texture goes, and the notification after the material has
        // reached its new state.
        MarkChanged(true);
        EraseTexture();
        UpdateTexture();
        PostMaterialNotification(this, kMaterialPropertyChanged);
    }
    // The old dictionaries are removed first; otherwise the ones read below would join them
    // instead of replacing them.
    if (GetAttributeContainer() != nullptr)
    {
        MarkChanged(true);
        TakeAttributeContainer()->Erase();
    }
    return ReadAttributeDictionariesXml(input, *this) && complete;
}

} // namespace orlend::model
