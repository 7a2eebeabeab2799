/*
 * Prepares the program for appearance data by setting up the XML library, installing CDib-based
 * picture handling for document packages and calling the registration of five classes. The
 * installed services are called later, whenever a package image has to be created, loaded, saved
 * or matched.
 */
#include "appearance/AppearanceLibrary.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "appearance/CWatermarkList.h"
#include "appearance/NPREdge.h"
#include "appearance/Style.h"
#include "model/CTarvioModel.h"
#include "xml/DocumentImageServices.h"
#include "xml/XMLLibrary.h"

namespace orlend::appearance
{
namespace
{

// Package images are pictures: loaded from and saved to the package's files, shared with
// an equal picture of the current model.
class DibImageServices : public IDocumentImageServices
{
public:
    CDib* CreateImage() override { return new CDib; }
    void DeleteImage(CDib* image) override { delete image; }
    bool LoadImage(CDib* image, const utils::orlend_ustring& path) override
    {
        return image != nullptr && image->LoadFile(path);
    }
    bool SaveImage(CDib* image, const utils::orlend_ustring& path) override
    {
        return image != nullptr && image->WriteFile(path);
    }
    CDib* FindEqualImage(CDib* image) override
    {
        // The current model is looked up on every call, since the services object outlives any one
        // model; null means that no equal picture was found.
        model::CTarvioModel* model = model::GetCurrentModel();
        return model != nullptr && image != nullptr ? model->FindEqualImage(image) : nullptr;
    }
};

} // namespace

void InitializeAppearance()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    // Set before the work starts, so a nested call returns at once.
    done = true;
    InitXMLLibrary();
    // Static because its address is handed over and used after this function returns.
    static DibImageServices services;
    SetDocumentImageServices(&services);
    (void)model::CTexture::ClassRegistration();
    (void)model::CMaterial::ClassRegistration();
    (void)NPREdge::ClassRegistration();
    (void)model::CWatermarkList::ClassRegistration();
    (void)Style::ClassRegistration();
}

} // namespace orlend::appearance
