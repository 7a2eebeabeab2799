/*
 * Hands out the entries of _objects in order, with _used marking the boundary between those in use
 * and those free, and creates an object only when none is free. A frame count shared by the pools
 * lets allocate reset a pool whose last reset was in an earlier frame.
 */
#include "platform/engine/VLSg/vlObjectPool.h"

#include "platform/engine/VLSg/detail/vlSgSupport.h"

namespace Vor::Sg
{

VL_SG_IMPLEMENT_CLASS(vlObjectPool, Core::vlObject)

namespace
{
uint64_t frameNumber = 0;
} // namespace

void vlObjectPool::beginFrame()
{
    ++frameNumber;
}

uint64_t vlObjectPool::currentFrame()
{
    return frameNumber;
}

Core::vlObject* vlObjectPool::allocate()
{
    if (_objectMeta == nullptr)
        return nullptr;
    if (_frame != frameNumber)
        reset();
    if (_used < _objects.size())
    {
        Core::vlObject* object = _objects[_used++];
        object->resetFields();
        return object;
    }
    Core::vlObject* object = Core::vlArkCreateInstance(_objectMeta, nullptr);
    if (object == nullptr)
        return nullptr;
    // Callers such as vlTObjectPool cast the result statically, so an instance of another type is
    // released here.
    if (!object->isOfType(_objectMeta))
    {
        Core::vlObject::release(object);
        return nullptr;
    }
    _objects.push_back(object);
    ++_used;
    return object;
}

void vlObjectPool::setObjectMeta(Core::vlMetaObject* meta)
{
    if (meta == _objectMeta)
        return;
    freeObjects();
    _objectMeta = meta;
}

void vlObjectPool::reset()
{
    _used = 0;
    _frame = frameNumber;
}

void vlObjectPool::freeObjects()
{
    // The pool is emptied before the releases, so code they run finds no dying object in it.
    std::vector<Core::vlObject*> objects;
    objects.swap(_objects);
    _used = 0;
    for (Core::vlObject* object : objects)
        Core::vlObject::release(object);
}

void vlObjectPool::userDestruct()
{
    freeObjects();
    vlObject::userDestruct();
}

} // namespace Vor::Sg
