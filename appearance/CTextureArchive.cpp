// The texture's stored form in the model file and its XML form.

#include "appearance/CDib.h"
#include "appearance/CTexture.h"
#include "foundation/NamespaceUris.h"
#include "foundation/PathUtils.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "xml/DocumentPersister.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <memory>

namespace orlend::model
{
namespace
{
// The factory that ClassRegistration hands out; the object starts with default scales and no
// picture.
IXMLSerializableObject* MakeTexture()
{
    return new CTexture;
}

// The last component of a path with either separator.
utils::orlend_ustring LastComponent(const utils::orlend_ustring& path)
{
    // "C:\pics\oak.jpg" gives "oak.jpg"; a path that ends in a separator gives an empty name.
    const size_t cut = path.find_last_of(u"/\\");
    if (cut == utils::orlend_ustring::npos)
    {
        return path;
    }
    return utils::orlend_ustring(path.substr(cut + 1));
}
} // namespace

// Schemas 0, 1 and 6 upward hold an object reference to the picture; schemas 2 to 5 hold a flag
// followed by the picture's fields in place.
void CTexture::ReadPicture(mfc::CArchive& archive, uint32_t version)
{
    if (version >= 6 || version <= 1)
    {
        CDib* image = nullptr;
        ArchiveReadDib(archive, image);
        if (image != nullptr)
        {
            // The new reference is taken before the old one is released, so the picture survives
            // even if both are the same object.
            image->AddRef();
        }
        ReleaseImage();
        m_image = image;
        return;
    }
    // A false flag has no fields after it, and a picture already held stays.
    if (!mfc::ArchiveReadBool(archive))
    {
        return;
    }
    // The picture's fields in place: a picture of the texture's own.
    if (m_image == nullptr || m_image->GetRefCount() > 1)
    {
        // A picture that others hold too must not be overwritten by the fields read below, so it
        // is let go and a fresh one filled.
        ReleaseImage();
        m_image = new CDib;
        m_image->AddRef();
    }
    m_image->Serialize(archive);
}

void CTexture::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        // Before save version 6000 neither the entity part nor an object reference is written. The
        // result is what the reading side below expects of schemas 2 and 4, so a change here has
        // to be matched there.
        if (IsSaveVersion6000OrLater(GetSaveVersion()))
        {
            CEntity::Serialize(archive);
            mfc::WriteObject(archive, m_image);
        }
        else
        {
            mfc::ArchiveWriteBool(archive, m_image != nullptr);
            if (m_image != nullptr)
            {
                m_image->Serialize(archive);
            }
        }
        mfc::ArchiveWriteDouble(archive, m_xScale);
        mfc::ArchiveWriteDouble(archive, m_yScale);
        mfc::ArchiveWriteString(archive, m_fileName);
        mfc::ArchiveWriteColor(archive, m_averageColor);
        return;
    }
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // The entity part leads the record from schema 5 on; reading it for an older one would shift
    // every field after it.
    if (version >= 5)
    {
        CEntity::Serialize(archive);
    }
    ReadPicture(archive, version);
    m_xScale = mfc::ArchiveReadDouble(archive);
    m_yScale = mfc::ArchiveReadDouble(archive);
    mfc::ArchiveReadString(archive, m_fileName);
    if (version >= 1)
    {
        mfc::ArchiveReadColor(archive, m_averageColor);
    }
    // Schema 3 alone ends with two more integers. They are read and dropped so that the archive
    // stands at the start of whatever follows.
    if (version == 3)
    {
        mfc::ArchiveReadInt32(archive);
        mfc::ArchiveReadInt32(archive);
    }
    // Version 0 stores no average colour; it would need the picture decoded, which loading
    // never does, so it stays unset (the material then keeps its own colour).
}

void ArchiveReadTexture(mfc::CArchive& archive, CTexture*& texture)
{
    // The cast itself checks nothing; the class given to ReadObject is what ties the object to
    // CTexture.
    texture = static_cast<CTexture*>(mfc::ReadObject(archive, CTexture::GetThisClass()));
}

const XMLClassRegistration& CTexture::ClassRegistration()
{
    // Built on the first call, so it can be used during static initialization, and the same object
    // is returned from then on.
    static const XMLClassRegistration registration("CTexture", "texture", xmlns::kMaterial, 0, 0,
                                                   &MakeTexture);
    return registration;
}

const XMLClassRegistration* CTexture::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

bool CTexture::WriteXML(IXMLOutput* output)
{
    bool written = output->WriteTextAttribute(u"textureFilename", m_fileName);
    // The call stands before the &&, so each attribute is still written after an earlier one has
    // failed. ReadXML uses the same order.
    written = output->WriteAttribute(u"xScale", m_xScale) && written;
    written = output->WriteAttribute(u"yScale", m_yScale) && written;
    written = output->WriteAttribute(u"avgColor",
                                     static_cast<unsigned int>(m_averageColor.GetPacked())) &&
              written;
    if (m_image != nullptr)
    {
        utils::orlend_ustring proposed = LastComponent(m_fileName);
        // The proposed name must have a type this picture can be written as. If "oak.bmp" cannot
        // be, "oak.png" is proposed, while the textureFilename attribute keeps the original.
        if (!m_image->CanWriteFile(proposed))
        {
            proposed = utils::RemoveFileExtension(proposed) + u".png";
        }
        written = WriteImageList(output, &ClassRegistration(), m_image, proposed) && written;
    }
    return written;
}

bool CTexture::ReadXML(IXMLInput* input)
{
    bool complete = input->ReadAttribute(u"textureFilename", &m_fileName);
    complete = input->ReadAttribute(u"xScale", &m_xScale) && complete;
    complete = input->ReadAttribute(u"yScale", &m_yScale) && complete;
    unsigned int packed = 0;
    if (input->ReadAttribute(u"avgColor", &packed))
    {
        m_averageColor.SetPacked(packed);
    }
    else
    {
        complete = false;
    }
    CDib* image = ReadImageList(input, &ClassRegistration());
    // A missing picture fails the read, but the attributes read so far stay in the texture.
    if (image == nullptr)
    {
        return false;
    }
    // SetImage takes the texture's own reference and leaves the average colour read above as it
    // is.
    SetImage(image);
    return complete;
}

} // namespace orlend::model
