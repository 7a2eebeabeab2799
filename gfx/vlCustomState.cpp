/*
 * Joins the custom state classes to the engine's class system and defines their few out-of-line
 * setters. Each implement macro ties a class to its parent and, where there are fields, to a
 * register function that feeds the class's field list to the registration macro. The collection
 * and list classes also pass an array of register calls for their element class. At run time a
 * value set on a vector or matrix state stays in that object, marked dirty, until code outside
 * these classes reads it.
 */
#include "gfx/vlCustomState.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"
#include "platform/engine/VLCore/vlString.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlCustomState, Core::vlNamedObject,
                                &vlCustomState::arkRegisterInitialize, nullptr, nullptr)

void vlCustomState::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlCustomState);
}

// Empty on purpose as the default. The vector and matrix states don't override it, so their values
// change through setValue alone.
void vlCustomState::update(vlVisualContext*) {}

VL_GFX_IMPLEMENT_CLASS(vlCustomVectorState, vlCustomState,
                       &vlCustomVectorState::arkRegisterInitialize, nullptr, nullptr)

void vlCustomVectorState::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlCustomVectorState);
}

VL_GFX_IMPLEMENT_CLASS(vlCustomMatrixState, vlCustomState,
                       &vlCustomMatrixState::arkRegisterInitialize, nullptr, nullptr)

void vlCustomMatrixState::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlCustomMatrixState);
}

VL_GFX_IMPLEMENT_CLASS(vlCustomStateField, Core::vlNamedObject,
                       &vlCustomStateField::arkRegisterInitialize, nullptr, nullptr)

void vlCustomStateField::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlCustomStateField);
}

void vlCustomStateField::setStateField(Core::vlMetaField* field)
{
    // The new field is counted before the old one is released, so setting the same field again
    // can't drop its last reference. With one reference held, the count goes 1, 2, 1 instead of
    // touching 0.
    Core::vlObject::ref(field);
    Core::vlMetaField* old = _stateField;
    _stateField = field;
    Core::vlObject::release(old);
}

namespace
{
// The array ends in a null entry, so a further dependency goes before it.
const Core::vlArkRegisterCall kvlCustomStateCollectionDependencies[] = {&vlCustomState::arkRegister,
                                                                        nullptr};
} // namespace

// The parent named here is vlObjectList, although the C++ base is the vlTObjectList template.
VL_GFX_IMPLEMENT_CLASS(vlCustomStateCollection, Core::vlObjectList,
                       &vlCustomStateCollection::arkRegisterInitialize, nullptr,
                       kvlCustomStateCollectionDependencies)

Core::vlMetaEnum* vlCustomStateCollection::getVL_CUSTOM_STATE_COLLECTION_FLAGSMetaEnum()
{
    // Built from the same list macro as the enum itself, so a flag added to that list reaches
    // both.
    VL_GFX_RETURN_META_ENUM(VL_CUSTOM_STATE_COLLECTION_FLAGS,
                            vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST);
}

void vlCustomStateCollection::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlCustomStateCollection);
}

void vlCustomStateCollection::setName(const char* name)
{
    // _name keeps the pointer that the pool returns, not the caller's.
    _name = Core::vlInternalStringPool::getDefault()->setString(name);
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
