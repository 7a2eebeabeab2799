/*
 * Records which attributes are in force by keeping one stack per pair of meta object and index. A
 * push finds or creates the stack through stackOf, a pop only finds it, and both move the change
 * stamp when they succeed. _numbers maps a key to a position in _stacks; the two grow together and
 * lose nothing before userDestruct, so a number stays valid through pops and reset. Queries go
 * from key to number to stack to its top.
 */
#include "platform/engine/VLSg/vlAttrStackManager.h"

#include "gfx/vlCapabilityManager.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLSg/detail/vlSgSupport.h"

namespace Vor::Sg
{

VL_SG_IMPLEMENT_CLASS(vlAttrStackManager, Core::vlObject)

vlAttrStack* vlAttrStackManager::stackOf(Attrs::vlAttr* attr, bool create)
{
    Core::vlMetaObject* meta = attr->getStackMeta();
    const int index = attr->getStackIndex();
    auto found = _numbers.find({meta, index});
    if (found != _numbers.end())
        return &_stacks[found->second];
    if (!create)
        return nullptr;
    // The new stack's number is the deque's size before it grows. Appending to a deque leaves
    // references to its elements valid, so stack pointers handed out earlier survive.
    const auto number = static_cast<uint32_t>(_stacks.size());
    _stacks.emplace_back();
    vlAttrStack& stack = _stacks.back();
    stack._meta = meta;
    stack._index = index;
    stack._representative = attr;
    _numbers.emplace(std::make_pair(meta, index), number);
    return &stack;
}

bool vlAttrStackManager::push(Attrs::vlAttr* attr, bool isOverride)
{
    if (attr == nullptr)
        return false;
    vlAttrStack* stack = stackOf(attr, true);
    // Only the outermost override sets the position, taken before its entry is appended: with
    // entries A, O1, B, O2 it stays 1, and O1 is in force over both later pushes.
    if (isOverride && stack->_override < 0)
        stack->_override = static_cast<int>(stack->_entries.size());
    stack->_entries.push_back({attr, isOverride});
    ++_stamp;
    return true;
}

bool vlAttrStackManager::pop(Attrs::vlAttr* attr, bool isOverride)
{
    if (attr == nullptr)
        return false;
    vlAttrStack* stack = stackOf(attr, false);
    if (stack == nullptr || stack->_entries.empty())
        return false;
    const vlAttrStack::Entry& last = stack->_entries.back();
    if (last.attr != attr || last.isOverride != isOverride)
        return false;
    stack->_entries.pop_back();
    // With A, O1, B, O2 and _override 1, popping O2 leaves 3 entries and O1 in force; popping B
    // and then O1 leaves 1 entry, and the override ends.
    if (stack->_override >= static_cast<int>(stack->_entries.size()))
        stack->_override = -1;
    ++_stamp;
    return true;
}

bool vlAttrStackManager::fastPushAttr(Attrs::vlAttr* attr)
{
    return push(attr, false);
}

bool vlAttrStackManager::fastPopAttr(Attrs::vlAttr* attr)
{
    return pop(attr, false);
}

bool vlAttrStackManager::fastPushOverride(Attrs::vlAttr* attr)
{
    return push(attr, true);
}

bool vlAttrStackManager::fastPopOverride(Attrs::vlAttr* attr)
{
    return pop(attr, true);
}

int vlAttrStackManager::findStackNumber(const Core::vlMetaObject* meta, int index) const
{
    auto found = _numbers.find({meta, index});
    return found != _numbers.end() ? static_cast<int>(found->second) : -1;
}

const vlAttrStack* vlAttrStackManager::getStack(const Core::vlMetaObject* meta, int index) const
{
    const int number = findStackNumber(meta, index);
    return number >= 0 ? &_stacks[static_cast<size_t>(number)] : nullptr;
}

Attrs::vlAttr* vlAttrStackManager::getTop(const Core::vlMetaObject* meta, int index) const
{
    const vlAttrStack* stack = getStack(meta, index);
    return stack != nullptr ? stack->getTop() : nullptr;
}

Attrs::vlAttr* vlAttrStackManager::getTopOrDefault(Core::vlMetaObject* meta, int index)
{
    if (Attrs::vlAttr* top = getTop(meta, index))
        return top;
    // The cast after creation is unchecked, so a class not derived from vlAttr must be turned away
    // here.
    if (meta == nullptr || !meta->isOfType(Attrs::vlAttr::getClassMetaSafe()))
        return nullptr;
    int number = findStackNumber(meta, index);
    if (number >= 0 && _stacks[static_cast<size_t>(number)]._default.get() != nullptr)
        return _stacks[static_cast<size_t>(number)]._default.get();
    Core::vlSmartPointer<Attrs::vlAttr> made;
    made.adopt(static_cast<Attrs::vlAttr*>(Core::vlArkCreateInstance(meta, nullptr)));
    if (made.get() == nullptr || !made->isOfType(meta))
        return nullptr;
    // Giving the default a stack of its own would make the class's defaults part of the
    // recorded state: the default only answers, it is never pushed.
    if (number < 0)
    {
        number = static_cast<int>(_stacks.size());
        _stacks.emplace_back();
        vlAttrStack& stack = _stacks.back();
        stack._meta = meta;
        stack._index = index;
        stack._representative = made.get();
        _numbers.emplace(std::make_pair(meta, index), static_cast<uint32_t>(number));
    }
    // The stack keeps a reference, so the returned pointer outlives the local `made` and later
    // calls get the same object.
    _stacks[static_cast<size_t>(number)]._default = made;
    return made.get();
}

void vlAttrStackManager::getTops(std::vector<Attrs::vlAttr*>& tops) const
{
    tops.resize(_stacks.size());
    for (size_t i = 0; i < _stacks.size(); ++i)
        tops[i] = _stacks[i].getTop();
}

void vlAttrStackManager::synchronizeDefault(uint32_t number, Gfx::vlVisualContext* context) const
{
    // The stack references its representative, so this still works after that attribute was
    // popped.
    if (number < _stacks.size() && _stacks[number]._representative.get() != nullptr)
        _stacks[number]._representative->synchronizeDefault(context);
}

void vlAttrStackManager::reset()
{
    // Entries go without any check of pop order. Representatives and defaults stay with their
    // stacks, so getTopOrDefault need not make them again.
    for (vlAttrStack& stack : _stacks)
    {
        stack._entries.clear();
        stack._override = -1;
    }
    ++_stamp;
}

Gfx::vlCapabilityManager* vlAttrStackManager::getCapabilityManager() const
{
    return _capabilities;
}

void vlAttrStackManager::setVisualContext(Gfx::vlVisualContext* context)
{
    // A null context drops the capability manager; otherwise one is made on the first bind and
    // reused for later contexts.
    if (context == nullptr)
    {
        Core::vlObject::release(_capabilities);
        _capabilities = nullptr;
        return;
    }
    if (_capabilities == nullptr)
        _capabilities = Gfx::vlVisualContextCapabilityManager::_instantiate();
    if (_capabilities != nullptr)
        _capabilities->setVisualContext(context);
}

void vlAttrStackManager::userDestruct()
{
    Core::vlObject::release(_capabilities);
    _capabilities = nullptr;
    _stacks.clear();
    _numbers.clear();
    vlObject::userDestruct();
}

} // namespace Vor::Sg
