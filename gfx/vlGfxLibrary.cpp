/*
 * Connects the rendering classes to the engine's class registration. The loader calls
 * createLibraryObject, which returns a library object carrying the address of
 * libVLGfx_arkRegister; that function registers the classes one after another. The class
 * implementation macros name _libVLGfx_Init as their library hook, so registering a single class
 * also brings in the extension classes. Code that reads engine files can go through
 * vlArkRegisterForVLBFiles instead, which covers the core and math libraries first.
 */
#include "gfx/vlGfxLibrary.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLMath/vlMathRegistration.h"

namespace Vor
{

void _libVLGfx_Init()
{
    // Set before the registrations: each of them calls back into this function.
    static bool initialised = false;
    // The nested call made by the first registration below, vlUserUCodeExt, returns here; without
    // the early return the two functions would call each other without end.
    if (initialised)
        return;
    initialised = true;
    // These eight classes are listed again in libVLGfx_arkRegister, so arkRegister has to tolerate
    // being called more than once for the same class.
    Gfx::vlUserUCodeExt::arkRegister();
    Gfx::vlScissorExt::arkRegister();
    Gfx::vlPointSpriteExt::arkRegister();
    Gfx::vlMultiTextureExt::arkRegister();
    Gfx::vlLineWidthExt::arkRegister();
    Gfx::vlDisableExt::arkRegister();
    Gfx::vlDecalExt::arkRegister();
    Gfx::vlBlendEquationExt::arkRegister();
}

// A new class needs a line here, or the library callback reaches it only if another class names it
// as a dependency. Position matters little where a dependency table exists: vlGfxShaderConstant,
// for example, pulls in vlGfxStateModifierList by itself.
void libVLGfx_arkRegister()
{
    using namespace Gfx;
    vlXboxCapabilityManager::arkRegister();
    vlWideLinesDrawer::arkRegister();
    vlVisualContextCapabilityManager::arkRegister();
    vlMatrix44fPointerList::arkRegister();
    vlVisualContext::arkRegister();
    vlVisualContextList::arkRegister();
    vlVertexArray2Helper::arkRegister();
    vlVertexData::arkRegister();
    vlVertexDataList::arkRegister();
    vlVertexStream::arkRegister();
    vlVertexArray2::arkRegister();
    vlVertexArray2List::arkRegister();
    vlVertexArray1_1::arkRegister();
    vlVertexArray::arkRegister();
    vlVertexArrayList::arkRegister();
    vlUserUCodeExt::arkRegister();
    vlTextureSamplerSource::arkRegister();
    vlTextureSamplerSourceList::arkRegister();
    vlCachedTextureList::arkRegister();
    vlTexturePool::arkRegister();
    vlScissorExt::arkRegister();
    vlPsx2CapabilityManager::arkRegister();
    vlPrimLengthArray1_1::arkRegister();
    vlPrimLengthArray::arkRegister();
    vlPointSpriteExt::arkRegister();
    vlPingPongVertexArray::arkRegister();
    vlPingPongIndexArray::arkRegister();
    vlParticleFormat::arkRegister();
    vlParticleArray::arkRegister();
    vlParticleArrayHelper::arkRegister();
    vlMultiTextureExt::arkRegister();
    vlLineWidthExt::arkRegister();
    vlIndexArray::arkRegister();
    vlIndexArrayList::arkRegister();
    vlImageUtils::arkRegister();
    vlImageConvert::arkRegister();
    vlImageLoader::arkRegister();
    vlImageMetaData::arkRegister();
    vlImageMetaDataList::arkRegister();
    vlImage::arkRegister();
    vlFileImage::arkRegister();
    vlMemoryImage::arkRegister();
    vlImageList::arkRegister();
    vlTrackedElementMetaField::arkRegister();
    vlTrackedElementList::arkRegister();
    vlGfxShaderDefine::arkRegister();
    vlGfxShaderDefineList::arkRegister();
    vlGfxStateModifierList::arkRegister();
    vlGfxShaderConstant::arkRegister();
    vlGfxShaderConstantList::arkRegister();
    vlGenericCapabilityManager::arkRegister();
    vlGamecubeCapabilityManager::arkRegister();
    vlFileCapabilityManager::arkRegister();
    vlExternalImageEntry::arkRegister();
    vlEnumHelper::arkRegister();
    vlDisableExt::arkRegister();
    vlDecalExt::arkRegister();
    vlCustomVectorState::arkRegister();
    vlCustomVectorStateList::arkRegister();
    vlCustomStateField::arkRegister();
    vlCustomStateFieldList::arkRegister();
    vlCustomStateCollection::arkRegister();
    vlCustomStateCollectionList::arkRegister();
    vlCustomState::arkRegister();
    vlCustomMatrixState::arkRegister();
    vlCustomMatrixStateList::arkRegister();
    vlClut::arkRegister();
    vlCapabilityManager::arkRegister();
    vlCapabilityCache::arkRegister();
    vlBlendEquationExt::arkRegister();
    vlTgaLoader::arkRegister();
    vlOglVisualContext::arkRegister();
    vlOglVertexArray1_1::arkRegister();
    vlNonRefCountedOglVertexArray1_1List::arkRegister();
    vlOglScissorExt::arkRegister();
    vlOglMultiTextureExt::arkRegister();
    vlOglLineWidthExt::arkRegister();
    vlOglIndexArray::arkRegister();
    vlOglImageUtils::arkRegister();
    vlOglImageConvert::arkRegister();
    vlOglImage::arkRegister();
    vlOglBlendEquationExt::arkRegister();
}

} // namespace Vor

namespace Vor::Gfx
{

void vlArkRegisterForVLBFiles()
{
    // The qualification is essential: an unqualified call would find this function, which has the
    // same name, and recurse.
    Core::vlArkRegisterForVLBFiles();
    Math::vlArkRegisterForVLBFiles();
    libVLGfx_arkRegister();
}

} // namespace Vor::Gfx

void createLibraryObject(Vor::Core::vlSmartPointer<Vor::Core::vlLibrary>& library)
{
    // The new object comes with one reference owned by this function. If creation fails, the
    // caller's smart pointer keeps whatever it held before.
    Vor::Core::vlLibrary* object = Vor::Core::vlLibrary::_instantiateFromPool(nullptr);
    if (object == nullptr)
        return;
    object->setName("VLGfx");
    object->setRegistrationCallback(&Vor::libVLGfx_arkRegister);
    library = object;
    // Gives up the creation reference once the smart pointer has the object. Released before the
    // assignment, the object could be destroyed while still being handed over.
    object->release();
}
