#include "gfx/vlImage.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlClut, Core::vlObject, &vlClut::arkRegisterInitialize, nullptr, nullptr)

void vlClut::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlClut);
}

VL_GFX_IMPLEMENT_CLASS(vlImageMetaData, Core::vlObject, &vlImageMetaData::arkRegisterInitialize,
                       nullptr, nullptr)

void vlImageMetaData::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlImageMetaData);
}

namespace
{
const Core::vlArkRegisterCall kvlImageMetaDataListDependencies[] = {&vlImageMetaData::arkRegister,
                                                                    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlImageMetaDataList, Core::vlObjectList,
                       &vlImageMetaDataList::arkRegisterInitialize, nullptr,
                       kvlImageMetaDataListDependencies)

void vlImageMetaDataList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data",
                                        vlGfxElementType<Core::vlObjectRefMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

namespace
{
const Core::vlArkRegisterCall kvlImageDependencies[] = {
    &vlClut::arkRegister, &Core::vlStringRefList::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlImage, Core::vlObject, &vlImage::arkRegisterInitialize,
                                &vlImage::arkRegisterUser, kvlImageDependencies)

void vlImage::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlImage);
    _Meta->setPlatformClassGetter(&vlOglImage::getClassMetaSafe);
}

void vlImage::arkRegisterUser()
{
    userRegister();
}

void vlImage::userRegister()
{
    // Pixel memory lives in blocks of the "ImageData" alignment (128 bytes).
    Core::vlGetVLBResource()->addAlignmentPair("ImageData", 128);
    if (k_pImage != nullptr)
        k_pImage->setAlignmentType("ImageData");
}

bool vlImage::platformLoad(Core::vlFile*, vlImageMetaDataList*)
{
    return false;
}

bool vlImage::platformLoadDds(Core::vlFile*, int)
{
    return false;
}

bool vlImage::platformLoadVQM(Core::vlFile*)
{
    return false;
}

bool vlImage::platformSaveVQM(Core::vlFile*)
{
    return false;
}

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlMemoryImage, vlImage, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlFileImage, vlImage, nullptr, nullptr, nullptr)

namespace
{
const Core::vlArkRegisterCall kvlImageListDependencies[] = {&vlImage::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlImageList, Core::vlObjectList, nullptr, nullptr, kvlImageListDependencies)

VL_GFX_IMPLEMENT_CLASS(vlExternalImageEntry, Core::vlExternalDirEntry, nullptr, nullptr, nullptr)

VL_GFX_IMPLEMENT_CLASS(vlEnumHelper, Core::vlObject, nullptr, nullptr, nullptr)

} // namespace Vor::Gfx
