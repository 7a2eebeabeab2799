#include "gfx/vlCustomState.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlCustomState, Core::vlNamedObject,
                                &vlCustomState::arkRegisterInitialize, nullptr, nullptr)

Core::vlBoolMetaField* vlCustomState::k_dirty = nullptr;

void vlCustomState::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlCustomState, dirty, Core::vlBoolMetaField, f->setDefault(true)),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlCustomVectorState, vlCustomState,
                       &vlCustomVectorState::arkRegisterInitialize, nullptr, nullptr)

Math::vlVec4fMetaField* vlCustomVectorState::k_value = nullptr;

void vlCustomVectorState::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlCustomVectorState, value, Math::vlVec4fMetaField,
                     f->setDefault(Math::vlVec4f(0.0f, 0.0f, 0.0f, 0.0f))),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlCustomMatrixState, vlCustomState,
                       &vlCustomMatrixState::arkRegisterInitialize, nullptr, nullptr)

Math::vlMatrix44fMetaField* vlCustomMatrixState::k_value = nullptr;

void vlCustomMatrixState::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlCustomMatrixState, value, Math::vlMatrix44fMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

VL_GFX_IMPLEMENT_CLASS(vlCustomStateField, Core::vlNamedObject,
                       &vlCustomStateField::arkRegisterInitialize, nullptr, nullptr)

Core::vlUnsignedIntMetaField* vlCustomStateField::k_stateCollectionHandle = nullptr;
Core::vlObjectRefMetaField* vlCustomStateField::k_stateField = nullptr;

void vlCustomStateField::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(vlCustomStateField, stateCollectionHandle, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlCustomStateField, stateField, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlMetaField::getClassTypeLazy())),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlCustomStateCollectionDependencies[] = {&vlCustomState::arkRegister,
                                                                        nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlCustomStateCollection, Core::vlObjectList,
                       &vlCustomStateCollection::arkRegisterInitialize, nullptr,
                       kvlCustomStateCollectionDependencies)

Core::vlStringMetaField* vlCustomStateCollection::k_name = nullptr;
Core::vlUnsignedIntMetaField* vlCustomStateCollection::k_flags = nullptr;

Core::vlMetaEnum* vlCustomStateCollection::getVL_CUSTOM_STATE_COLLECTION_FLAGSMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_CUSTOM_STATE_COLLECTION_FLAGS, vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST);
}

void vlCustomStateCollection::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlCustomStateCollection, name, Core::vlStringMetaField, f->setDefault("")),
        VL_FIELD(vlCustomStateCollection, flags, Core::vlUnsignedIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlCustomVectorStateListDependencies[] = {
    &vlCustomVectorState::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlCustomVectorStateList, Core::vlObjectList, nullptr, nullptr,
                       kvlCustomVectorStateListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlCustomMatrixStateListDependencies[] = {
    &vlCustomMatrixState::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlCustomMatrixStateList, Core::vlObjectList, nullptr, nullptr,
                       kvlCustomMatrixStateListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlCustomStateFieldListDependencies[] = {
    &vlCustomStateField::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlCustomStateFieldList, Core::vlObjectList, nullptr, nullptr,
                       kvlCustomStateFieldListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlCustomStateCollectionListDependencies[] = {
    &vlCustomStateCollection::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlCustomStateCollectionList, Core::vlObjectList, nullptr, nullptr,
                       kvlCustomStateCollectionListDependencies)

} // namespace Vor::Gfx
