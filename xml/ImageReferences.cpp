// Image references of document packages, over the current persister.

#include "foundation/PathUtils.h"
#include "xml/DocumentImageServices.h"
#include "xml/DocumentPersister.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"
#include "xml/detail/PackagePaths.h"

namespace orlend
{
namespace
{

using utils::orlend_ustring;

// The registration is dereferenced at once, so callers test it for null first. A namespace URI of
// "urn:x" and the local name "images" give "urn:x:images".
orlend_ustring InNamespaceOf(const XMLClassRegistration* registration, const char16_t* local)
{
    return orlend_ustring(registration->GetNamespaceUri()) + u":" + local;
}

} // namespace

// Registers the image with the current persister, writes the id and path it gets back, and saves
// the picture file beside them when the part is new. The result tells about the XML element only.
bool WriteImageReference(IXMLOutput* output, const orlend_ustring& elementName, CDib* image,
                         const orlend_ustring& sourcePath)
{
    DocumentPersister* persister = GetCurrentDocumentPersister();
    // The persister is tested before BeginElement, so without one no element is begun that would
    // then have to be closed.
    if (persister == nullptr || !output->BeginElement(elementName))
    {
        return false;
    }
    bool isNew = false;
    int32_t number = persister->RegisterImagePart(image, &isNew, sourcePath);
    orlend_ustring partName = persister->GetPartName(number);
    output->WriteAttribute(u"id", static_cast<unsigned int>(number));
    output->WriteTextAttribute(u"path", partName);
    IDocumentImageServices* services = GetDocumentImageServices();
    // A part that is not new already has its number and name, so a repeated reference writes the
    // same id and path without saving the file again.
    if (isNew && image != nullptr && services != nullptr && !partName.empty())
    {
        // A failed save leaves the reference without its file; the document is written all
        // the same, as the reader then gives no image for it.
        services->SaveImage(image,
                            utils::AppendPathComponent(persister->GetReferenceFolder(), partName));
    }
    return output->EndElement(elementName);
}

// Expects the input to stand inside the reference element. The id is the key: an image already
// loaded under it is returned without looking at the path, otherwise the file is loaded and stored
// under the id.
CDib* ReadImageReference(IXMLInput* input)
{
    DocumentPersister* persister = GetCurrentDocumentPersister();
    unsigned int id = 0;
    // The upper bound keeps the cast below in range: 2147483647 is accepted, while 2147483648
    // would turn negative as an int32_t.
    if (persister == nullptr || !input->ReadAttribute(u"id", &id) || id > INT32_MAX)
    {
        return nullptr;
    }
    int32_t number = int32_t(id);
    if (CDib* loaded = persister->FindLoadedImage(number))
    {
        return loaded;
    }
    orlend_ustring path;
    // The result can be ignored because an empty path is refused by IsConfinedPartName, which
    // leaves the image null.
    input->ReadAttribute(u"path", &path);
    CDib* image = nullptr;
    IDocumentImageServices* services = GetDocumentImageServices();
    // The path comes from the package: only names inside its "ref" folder are looked at.
    if (services != nullptr && xmldetail::IsConfinedPartName(path))
    {
        image = services->CreateImage();
        // An image that fails to load is deleted and its pointer cleared, so that neither the
        // persister nor the caller gets a deleted object.
        if (image != nullptr &&
            !services->LoadImage(image,
                                 utils::AppendPathComponent(persister->GetReferenceFolder(), path)))
        {
            services->DeleteImage(image);
            image = nullptr;
        }
        if (image != nullptr)
        {
            // The fresh copy gives way to an equal image the services already know. Callers may
            // therefore receive an object that others use too, not one made for them.
            if (CDib* equal = services->FindEqualImage(image))
            {
                services->DeleteImage(image);
                image = equal;
            }
        }
    }
    // Storing comes after the exchange above, so the persister keeps the pointer that survives and
    // not the deleted copy.
    persister->StoreLoadedImage(number, image);
    return image;
}

CDib* ReadImageReferenceElement(IXMLInput* input, const orlend_ustring& elementName)
{
    // LeaveElement must pair with a successful EnterElement, so a missing element returns before
    // it. The caller sees null both for that and for an image that could not be loaded.
    if (!input->EnterElement(elementName))
    {
        return nullptr;
    }
    CDib* image = ReadImageReference(input);
    input->LeaveElement(elementName);
    return image;
}

bool WriteImageList(IXMLOutput* output, const XMLClassRegistration* registration, CDib* image,
                    const orlend_ustring& sourcePath)
{
    if (registration == nullptr)
    {
        return false;
    }
    orlend_ustring list = InNamespaceOf(registration, u"images");
    if (!output->BeginElement(list))
    {
        return false;
    }
    // The result is kept instead of returned at once, because the list element is open and must be
    // closed even when the inner element fails.
    bool written =
        WriteImageReference(output, InNamespaceOf(registration, u"image"), image, sourcePath);
    // EndElement stands on the left so that the short circuit cannot skip it when written is
    // false.
    return output->EndElement(list) && written;
}

CDib* ReadImageList(IXMLInput* input, const XMLClassRegistration* registration)
{
    if (registration == nullptr)
    {
        return nullptr;
    }
    orlend_ustring list = InNamespaceOf(registration, u"images");
    if (!input->EnterElement(list))
    {
        return nullptr;
    }
    // One image element is read from the list, matching the single one WriteImageList puts there.
    CDib* image = ReadImageReferenceElement(input, InNamespaceOf(registration, u"image"));
    input->LeaveElement(list);
    return image;
}

} // namespace orlend
