/*
 * Reads settings with a fallback to the default, and implements a matrix stack on the list-based
 * data stack. The lookups without a registry argument pass the started core's registry, or null,
 * to those that take one. On the stack, load and the in-place multiplies go through top(), which
 * first puts an identity into an empty list, while pop refuses to remove the last matrix.
 */
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlRegistry.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"
#include "platform/engine/VLUtils/vlRegistryValue.h"

namespace Vor::Utils
{

using namespace Vor::Core;
using Math::vlMatrix44f;

bool vlGetRegistryValue(vlRegistry* registry, int section, const char* name, bool& value,
                        bool defaultValue, bool flag)
{
    if (registry == nullptr)
        value = defaultValue;
    else
        registry->getValue(section, name, value, defaultValue, flag);
    return value;
}

int vlGetRegistryValue(vlRegistry* registry, int section, const char* name, int& value,
                       int defaultValue, bool flag)
{
    if (registry == nullptr)
        value = defaultValue;
    else
        registry->getValue(section, name, value, defaultValue, flag);
    return value;
}

bool vlGetRegistryValue(int section, const char* name, bool& value, bool defaultValue, bool flag)
{
    return vlGetRegistryValue(ArkCore != nullptr ? ArkCore->getRegistry() : nullptr, section, name,
                              value, defaultValue, flag);
}

int vlGetRegistryValue(int section, const char* name, int& value, int defaultValue, bool flag)
{
    return vlGetRegistryValue(ArkCore != nullptr ? ArkCore->getRegistry() : nullptr, section, name,
                              value, defaultValue, flag);
}

VL_IMPLEMENT_ENGINE_CLASS(vlMatrixStack, vlDataList, vlNoLibraryInit, nullptr, nullptr, nullptr)

void vlMatrixStack::userConstruct()
{
    vlTDataStack<vlMatrix44f>::userConstruct();
    if (getCount() == 0)
        append(vlMatrix44f());
}

vlMatrix44f* vlMatrixStack::top()
{
    // A stack made outside the core (or emptied through the list functions) gets its
    // identity back here rather than handing out nothing.
    if (getCount() == 0)
        append(vlMatrix44f());
    return vlTDataStack<vlMatrix44f>::getTop();
}

const vlMatrix44f& vlMatrixStack::getTop() const
{
    // A const read cannot append to an empty list as top() does, so it answers with one shared
    // identity instead.
    static const vlMatrix44f identity;
    const vlMatrix44f* m = vlTDataStack<vlMatrix44f>::getTop();
    return m != nullptr ? *m : identity;
}

void vlMatrixStack::load(const vlMatrix44f& m)
{
    if (vlMatrix44f* t = top())
        *t = m;
}

void vlMatrixStack::loadIdentity()
{
    load(vlMatrix44f());
}

void vlMatrixStack::push()
{
    // Copied by value first, because getTop returns a reference into the very list that the push
    // is about to grow.
    const vlMatrix44f copy = getTop();
    vlTDataStack<vlMatrix44f>::push(copy);
}

void vlMatrixStack::push(const vlMatrix44f& m)
{
    vlTDataStack<vlMatrix44f>::push(m);
}

void vlMatrixStack::pushPreMultiply(const vlMatrix44f& m)
{
    // The old top T stays underneath the pushed m x T, so one pop brings T back. On an empty list
    // getTop gives the identity and m itself is pushed.
    vlMatrix44f product;
    product.multiply(m, getTop());
    vlTDataStack<vlMatrix44f>::push(product);
}

void vlMatrixStack::pushPostMultiply(const vlMatrix44f& m)
{
    vlMatrix44f product;
    product.multiply(getTop(), m);
    vlTDataStack<vlMatrix44f>::push(product);
}

void vlMatrixStack::preMultiply(const vlMatrix44f& m)
{
    if (vlMatrix44f* t = top())
        t->preMultiply(m);
}

void vlMatrixStack::postMultiply(const vlMatrix44f& m)
{
    if (vlMatrix44f* t = top())
        t->postMultiply(m);
}

bool vlMatrixStack::pop()
{
    // At depth 2 the pop leaves one matrix; at depth 1 it changes nothing and answers false.
    if (getCount() <= 1)
        return false;
    return vlTDataStack<vlMatrix44f>::pop();
}

} // namespace Vor::Utils
