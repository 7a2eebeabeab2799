#pragma once

// The attribute stacks of a traversal: one stack per stack key (an attribute's getStackMeta
// and getStackIndex).
//
// fastPushAttr / fastPopAttr push and pop one attribute; pops come in the reverse order of
// the pushes (a pop of anything but the stack's top is refused). fastPushOverride /
// fastPopOverride do the same for an override: while an override is on a stack, it is the
// top whatever nested nodes push, the outermost override winning. Neither references the
// attribute: it must stay alive while it is on a stack (pooled attributes do).
//
// Stacks keep their numbers from their first push on (until the manager is destroyed), so
// the state in force can be recorded as the top of each numbered stack.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLSg/VLSgExport.h"

#include <deque>
#include <unordered_map>
#include <vector>

namespace Vor::Gfx
{
class vlCapabilityManager;
class vlVisualContextCapabilityManager;
} // namespace Vor::Gfx

namespace Vor::Sg
{

// The attributes on one stack, bottom first.
class VL_SG_API vlAttrStack
{
public:
    uint32_t getCount() const { return static_cast<uint32_t>(_entries.size()); }
    // The attribute at a position from the bottom; null outside.
    Attrs::vlAttr* get(uint32_t index) const
    {
        return index < _entries.size() ? _entries[index].attr : nullptr;
    }
    // The attribute in force: the outermost override, else the last pushed; null when empty.
    Attrs::vlAttr* getTop() const
    {
        if (_override >= 0)
            return _entries[static_cast<size_t>(_override)].attr;
        return _entries.empty() ? nullptr : _entries.back().attr;
    }
    Core::vlMetaObject* getMeta() const { return _meta; }
    int getIndex() const { return _index; }

private:
    friend class vlAttrStackManager;
    struct Entry
    {
        Attrs::vlAttr* attr;
        bool isOverride;
    };
    std::vector<Entry> _entries;
    int _override = -1;
    Core::vlMetaObject* _meta = nullptr;
    int _index = 0;
    // An attribute of the stack's class, referenced, for its default state.
    Core::vlSmartPointer<Attrs::vlAttr> _representative;
    // A new attribute of the class made by getTopOrDefault (its default values).
    Core::vlSmartPointer<Attrs::vlAttr> _default;
};

class VL_SG_API vlAttrStackManager : public Core::vlObject
{
    VL_ENGINE_CLASS(vlAttrStackManager)

    // Pushes an attribute on its stack (null refused: false).
    bool fastPushAttr(Attrs::vlAttr* attr);
    // Pops the attribute, which must be its stack's last push; false otherwise.
    bool fastPopAttr(Attrs::vlAttr* attr);
    bool fastPushOverride(Attrs::vlAttr* attr);
    bool fastPopOverride(Attrs::vlAttr* attr);

    // The attribute in force on the stack of a class (and index); null when none.
    Attrs::vlAttr* getTop(const Core::vlMetaObject* meta, int index = 0) const;
    // The attribute in force or, when none, an attribute of the class with its default
    // values (made once per manager; null for an abstract class).
    Attrs::vlAttr* getTopOrDefault(Core::vlMetaObject* meta, int index = 0);
    // The stack of a class (and index); null before anything was pushed on it.
    const vlAttrStack* getStack(const Core::vlMetaObject* meta, int index = 0) const;

    // The numbered stacks: their count, one by number, and the number of a key (-1).
    uint32_t getStackCount() const { return static_cast<uint32_t>(_stacks.size()); }
    const vlAttrStack* getStackByNumber(uint32_t number) const
    {
        return number < _stacks.size() ? &_stacks[number] : nullptr;
    }
    int findStackNumber(const Core::vlMetaObject* meta, int index = 0) const;
    // Counts every push and pop: equal stamps mean the same state in force.
    uint64_t getChangeStamp() const { return _stamp; }
    // Writes the top of every numbered stack (null for empty ones) into `tops`, which gets
    // getStackCount() entries.
    void getTops(std::vector<Attrs::vlAttr*>& tops) const;
    // Puts the default state of a numbered stack on the context.
    void synchronizeDefault(uint32_t number, Gfx::vlVisualContext* context) const;

    // Empties every stack (the numbers stay).
    void reset();

    // The limits of the bound render context (maximum texture size, clip planes); null
    // before a context is bound.
    Gfx::vlCapabilityManager* getCapabilityManager() const;
    void setVisualContext(Gfx::vlVisualContext* context);

    void userDestruct() override;

protected:
    bool push(Attrs::vlAttr* attr, bool isOverride);
    bool pop(Attrs::vlAttr* attr, bool isOverride);
    vlAttrStack* stackOf(Attrs::vlAttr* attr, bool create);

    struct KeyHash
    {
        size_t operator()(const std::pair<const Core::vlMetaObject*, int>& key) const
        {
            return std::hash<const void*>()(key.first) ^ (static_cast<size_t>(key.second) << 1);
        }
    };
    std::deque<vlAttrStack> _stacks;
    std::unordered_map<std::pair<const Core::vlMetaObject*, int>, uint32_t, KeyHash> _numbers;
    uint64_t _stamp = 0;
    Gfx::vlVisualContextCapabilityManager* _capabilities = nullptr;
};

} // namespace Vor::Sg
