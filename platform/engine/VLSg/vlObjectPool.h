#pragma once

// Pools of engine objects reused frame after frame.
//
// allocate hands out an object of the pool's element type: one handed out before and given
// back by reset (its registered fields reset to their defaults) or, when none is free, a new
// one. The pool owns every object: the caller neither references nor releases it, and it
// stays valid until the pool's next reset or its destruction. Once the pool has grown to a
// frame's need, a frame allocates nothing.
//
// A pool its owner never resets (the package pool of a derived sorter, say) resets itself
// at its first allocation after the next per-frame reset of any traversal (beginFrame).

#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLSg/VLSgExport.h"

#include <vector>

namespace Vor::Sg
{

class VL_SG_API vlObjectPool : public Core::vlObject
{
    VL_ENGINE_CLASS(vlObjectPool)

    // An object of the element type; null without a type or when it cannot be created.
    Core::vlObject* allocate();
    // Sets the element type (a concrete engine class); a change frees the pooled objects.
    void setObjectMeta(Core::vlMetaObject* meta);
    Core::vlMetaObject* getObjectMeta() const { return _objectMeta; }
    // Makes every object handed out available again.
    void reset();
    // Objects handed out since the last reset, and objects held.
    uint32_t getUsedCount() const { return _used; }
    uint32_t getPooledCount() const { return static_cast<uint32_t>(_objects.size()); }
    // The object handed out at an index since the last reset; null outside.
    Core::vlObject* getUsed(uint32_t index) const
    {
        return index < _used ? _objects[index] : nullptr;
    }

    // Starts a new frame for every pool (the traversals' per-frame reset calls it).
    static void beginFrame();

    void userDestruct() override;

protected:
    void freeObjects();
    static uint64_t currentFrame();

    Core::vlMetaObject* _objectMeta = nullptr;
    std::vector<Core::vlObject*> _objects;
    uint32_t _used = 0;
    uint64_t _frame = currentFrame();
};

// A pool of T: its element type is T from its instantiation on. Derived pool classes
// register with vlObjectPool as their base.
template <class T>
class vlTObjectPool : public vlObjectPool
{
public:
    T* allocate() { return static_cast<T*>(vlObjectPool::allocate()); }
    T* getUsed(uint32_t index) const { return static_cast<T*>(vlObjectPool::getUsed(index)); }
    void userInstantiate(bool fromFile) override
    {
        vlObjectPool::userInstantiate(fromFile);
        setObjectMeta(T::getClassMetaSafe());
    }
};

} // namespace Vor::Sg
