#include "gfx/vlImage.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_CLASS(vlClut, Core::vlObject, &vlClut::arkRegisterInitialize, nullptr, nullptr)

Core::vlEnumMetaField* vlClut::k_fmt = nullptr;
Core::vlUnsignedIntMetaField* vlClut::k_numEntries = nullptr;
Core::vlIntMetaField* vlClut::k_stride = nullptr;
Core::vlMemoryRefMetaField* vlClut::k_pData = nullptr;
Core::vlIntMetaField* vlClut::k_clutSize = nullptr;
Core::vlBoolMetaField* vlClut::k_clutDirty = nullptr;
Core::vlBoolMetaField* vlClut::k_isAlphaScaled = nullptr;

void vlClut::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlClut, fmt, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                     f->setDefault(-1)),
        VL_FIELD(vlClut, numEntries, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlClut, stride, Core::vlIntMetaField, f->setDefault(-1)),
        VL_FIELD_SET(vlClut, pData, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD_SET(vlClut, clutSize, Core::vlIntMetaField, f->setDefault(-1)),
        VL_FIELD_SET(vlClut, clutDirty, Core::vlBoolMetaField, f->setDefault(true);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlClut, isAlphaScaled, Core::vlBoolMetaField, f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlImageMetaData, Core::vlObject, &vlImageMetaData::arkRegisterInitialize,
                       nullptr, nullptr)

Core::vlIntMetaField* vlImageMetaData::k_model = nullptr;
Core::vlRawRefMetaField* vlImageMetaData::k_fieldName = nullptr;
Core::vlRawRefMetaField* vlImageMetaData::k_dataBuffer = nullptr;
Core::vlUnsignedIntMetaField* vlImageMetaData::k_dataBufferLength = nullptr;
Core::vlIntMetaField* vlImageMetaData::k_type = nullptr;
Core::vlIntMetaField* vlImageMetaData::k_count = nullptr;

void vlImageMetaData::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlImageMetaData, model, Core::vlIntMetaField),
        VL_FIELD(vlImageMetaData, fieldName, Core::vlRawRefMetaField),
        VL_FIELD(vlImageMetaData, dataBuffer, Core::vlRawRefMetaField),
        VL_FIELD(vlImageMetaData, dataBufferLength, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImageMetaData, type, Core::vlIntMetaField),
        VL_FIELD(vlImageMetaData, count, Core::vlIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlImageMetaDataListDependencies[] = {&vlImageMetaData::arkRegister,
                                                                    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlImageMetaDataList, Core::vlObjectList,
                       &vlImageMetaDataList::arkRegisterInitialize, nullptr,
                       kvlImageMetaDataListDependencies)

Core::vlMemoryRefMetaField* vlImageMetaDataList::k_data = nullptr;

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

Core::vlUnsignedIntMetaField* vlImage::k_px = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_py = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_pz = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_ps = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_order = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsRed = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsGrn = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsBlu = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsAlpha = nullptr;
Core::vlEnumMetaField* vlImage::k_pfmt = nullptr;
Core::vlIntMetaField* vlImage::k_imageSize = nullptr;
Core::vlMemoryRefMetaField* vlImage::k_pImage = nullptr;
Core::vlMemoryRefMetaField* vlImage::k_pName = nullptr;
Core::vlBoolMetaField* vlImage::k_localImage = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsInt = nullptr;
Core::vlObjectRefMetaField* vlImage::k_pClut = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsIdx = nullptr;
Core::vlIntMetaField* vlImage::k_bytesPerRow = nullptr;
Core::vlBoolMetaField* vlImage::k_compressed = nullptr;
Core::vlUnsignedIntMetaField* vlImage::k_bitsDepth = nullptr;
Core::vlStringMetaField* vlImage::k_pNameString = nullptr;
Core::vlDoubleMetaField* vlImage::k_EXIFLatitude = nullptr;
Core::vlDoubleMetaField* vlImage::k_EXIFLongitude = nullptr;
Core::vlObjectRefMetaField* vlImage::k_EXIFTagList = nullptr;

void vlImage::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlImage, px, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, py, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, pz, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlImage, ps, Core::vlUnsignedIntMetaField, f->setDefault(1)),
        VL_FIELD_SET(vlImage, order, Core::vlUnsignedIntMetaField, f->setDefault(100)),
        VL_FIELD(vlImage, bitsRed, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, bitsGrn, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, bitsBlu, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, bitsAlpha, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlImage, pfmt, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_TEXTURE_FORMATMetaEnum);
                     f->setDefault(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32)),
        VL_FIELD_SET(vlImage, imageSize, Core::vlIntMetaField, f->setDefault(-2)),
        VL_FIELD_SET(vlImage, pImage, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD_SET(vlImage, pName, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlCharMetaField>())),
        VL_FIELD_SET(vlImage, localImage, Core::vlBoolMetaField, f->setDefault(true)),
        VL_FIELD(vlImage, bitsInt, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlImage, pClut, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlClut::getClassTypeLazy())),
        VL_FIELD(vlImage, bitsIdx, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlImage, bytesPerRow, Core::vlIntMetaField, f->setDefault(-1)),
        VL_FIELD(vlImage, compressed, Core::vlBoolMetaField),
        VL_FIELD(vlImage, bitsDepth, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlImage, pNameString, Core::vlStringMetaField),
        VL_FIELD_SET(vlImage, EXIFLatitude, Core::vlDoubleMetaField, f->setDefault(-99999.0)),
        VL_FIELD_SET(vlImage, EXIFLongitude, Core::vlDoubleMetaField, f->setDefault(-99999.0)),
        VL_FIELD_SET(vlImage, EXIFTagList, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlStringRefList::getClassTypeLazy());
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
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
