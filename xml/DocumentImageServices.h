#pragma once

// What document packages need of the model's stored bitmaps (CDib, materials and styles) and
// of the current model: this folder lies below both, so it declares the services here and
// the materials and model code installs an implementation at start-up. Without one, image
// references are written without an image file and read as no image.

#include "foundation/orlend_ustring.h"

// The model's stored bitmap; defined by the materials and styles code.
class CDib;

namespace orlend
{

class IDocumentImageServices
{
public:
    virtual ~IDocumentImageServices() = default;
    // A new, empty bitmap (new CDib).
    virtual CDib* CreateImage() = 0;
    // Deletes a bitmap made by CreateImage through its virtual destructor.
    virtual void DeleteImage(CDib* image) = 0;
    // CDib::LoadFile: true when the file at the path is a valid image.
    virtual bool LoadImage(CDib* image, const utils::orlend_ustring& path) = 0;
    // CDib::SaveFile: writes the image in the format the path's extension names.
    virtual bool SaveImage(CDib* image, const utils::orlend_ustring& path) = 0;
    // An image the current model owns that equals the given one (CTarvioModel::FindEqualImage);
    // null when there is no current model, no such image or the argument is null. The model
    // keeps the image it returns.
    virtual CDib* FindEqualImage(CDib* image) = 0;
};

// Installs the services (not owned; null removes them) and returns the previous ones.
IDocumentImageServices* SetDocumentImageServices(IDocumentImageServices* services);
IDocumentImageServices* GetDocumentImageServices();

} // namespace orlend
