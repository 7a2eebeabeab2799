#pragma once

// vlSmartPointer<T>: holds one reference on an engine object.
//
// Built from (or assigned) a raw pointer it adds a reference, so a creator that hands its
// new object to a smart pointer releases its own creation reference afterwards (or uses
// adopt). Built from a creation tag it creates the object and adopts the creation
// reference: vlSmartPointer<T> p = T::_instantiateRef();

#include "platform/engine/VLCore/vlObject.h"

#include <utility>

namespace Vor::Core
{

template <class T>
class vlSmartPointer
{
public:
    vlSmartPointer() = default;
    vlSmartPointer(std::nullptr_t) {}
    vlSmartPointer(T* object) : _object(object) { vlObject::ref(_object); }
    vlSmartPointer(const vlSmartPointer& other) : _object(other._object) { vlObject::ref(_object); }
    vlSmartPointer(vlSmartPointer&& other) noexcept : _object(other._object)
    {
        other._object = nullptr;
    }
    template <class U>
    vlSmartPointer(const vlSmartPointer<U>& other) : _object(other.get())
    {
        vlObject::ref(_object);
    }
    vlSmartPointer(const vlTypeWrapper<T>&) : _object(T::_instantiate()) {}
    vlSmartPointer(const vlTypeWrapperWithMemoryPool<T>& tag)
        : _object(T::_instantiateFromPool(tag.pool))
    {
    }
    ~vlSmartPointer() { vlObject::release(_object); }

    vlSmartPointer& operator=(const vlSmartPointer& other)
    {
        reset(other._object);
        return *this;
    }
    vlSmartPointer& operator=(vlSmartPointer&& other) noexcept
    {
        if (this != &other)
        {
            T* old = _object;
            _object = other._object;
            other._object = nullptr;
            vlObject::release(old);
        }
        return *this;
    }
    vlSmartPointer& operator=(T* object)
    {
        reset(object);
        return *this;
    }
    vlSmartPointer& operator=(std::nullptr_t)
    {
        reset(nullptr);
        return *this;
    }

    // Holds the object (adding a reference) and releases the previous one.
    void reset(T* object = nullptr)
    {
        vlObject::ref(object);
        T* old = _object;
        _object = object;
        vlObject::release(old);
    }
    // Takes over a reference the caller owns (a creation reference) without adding one.
    void adopt(T* object)
    {
        T* old = _object;
        _object = object;
        vlObject::release(old);
    }
    // Gives up the reference to the caller.
    T* detach() { return std::exchange(_object, nullptr); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    operator T*() const { return _object; }
    bool isNull() const { return _object == nullptr; }

private:
    T* _object = nullptr;
};

} // namespace Vor::Core
