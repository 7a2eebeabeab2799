/*
 * Implements contexts that create their extension objects on demand and keep them in one list per
 * context. getExt searches that list by class name, and on a miss looks the class up in the core,
 * creates it, lets it judge the context and only then stores it. The base versions of the
 * remaining virtual functions do nothing or report success, leaving the real work to derived
 * classes.
 */
#include "platform/engine/VLCore/vlContext.h"

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"

#include <cstring>

namespace Vor::Core
{

namespace
{
const vlArkRegisterCall kContextDependencies[] = {&vlObjectList::arkRegister, nullptr};
}

VL_IMPLEMENT_ENGINE_CLASS(vlContext, vlObject, vlNoLibraryInit, &vlContext::arkRegisterInitialize,
                          nullptr, kContextDependencies)
VL_IMPLEMENT_ENGINE_CLASS(vlContextExt, vlContext, vlNoLibraryInit, nullptr, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(vlContextList, vlObjectList, vlNoLibraryInit, nullptr, nullptr, nullptr)

vlObjectRefMetaField* vlContext::k_extList = nullptr;

void vlContext::arkRegisterInitialize()
{
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlContext, extList, vlObjectRefMetaField,
                     f->setReferencedClass(vlObjectList::getClassTypeLazy());
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

vlResult vlContext::makeCurrent()
{
    return kSuccess;
}

bool vlContext::isCurrent() const
{
    return true;
}

vlObjectList* vlContext::getExtList()
{
    if (_extList == nullptr)
        _extList = vlObjectList::_instantiateFromPool(getMemoryPool());
    return _extList;
}

namespace
{

bool classIsNamed(const vlMetaObject* meta, const char* name)
{
    // The class itself, or any extension class it derives from (an OpenGL extension answers
    // for the abstract extension it stands for).
    const vlMetaObject* root = vlContextExt::getClassMeta();
    // Stops short of vlContextExt, whose name would otherwise match whichever extension comes
    // first in the list.
    for (; meta != nullptr && meta != root; meta = meta->getBase())
        if (meta->getName() != nullptr && std::strcmp(meta->getName(), name) == 0)
            return true;
    return false;
}

} // namespace

vlContextExt* vlContext::getExt(const char* className)
{
    if (className == nullptr)
        return nullptr;
    vlObjectList* extensions = getExtList();
    if (extensions == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < extensions->getCount(); ++i)
    {
        vlObject* extension = extensions->get(i);
        if (extension != nullptr && classIsNamed(extension->getMeta(), className))
            return static_cast<vlContextExt*>(extension);
    }
    vlMetaObject* meta = vlArkCore::findClass(className);
    // The core finds classes of every kind by name, so anything that is not an extension is turned
    // away before it is created.
    if (meta == nullptr || !meta->isOfType(vlContextExt::getClassMeta()))
        return nullptr;
    vlContextExt* extension = vlContextExt::dynamicCast(meta->createInstance(getMemoryPool()));
    if (extension == nullptr)
        return nullptr;
    // A refusal is not remembered: the next call with this name creates and tests a new object.
    if (!extension->checkContextRequirements(this))
    {
        extension->release();
        return nullptr;
    }
    extension->setContext(this);
    extensions->append(extension);
    // Gives up the creating reference now that the list has the extension; the caller receives a
    // borrowed pointer.
    extension->release();
    return extension;
}

void vlContext::detectDriverDatabaseProperties(vlDriverDatabase*) {}

bool vlContextExt::checkContextRequirements(vlContext*)
{
    return true;
}

void vlContextExt::setContext(vlContext*) {}

} // namespace Vor::Core
