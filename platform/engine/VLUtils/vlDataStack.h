#pragma once

// vlTDataStack<T>: a stack of plain values on a data list; the top is the last element.

#include "platform/engine/VLCore/vlDataList.h"

namespace Vor::Utils
{

template <class T>
class vlTDataStack : public Core::vlTDataList<T>
{
public:
    void push(const T& value) { this->append(value); }
    // Removes the top; false on an empty stack.
    bool pop()
    {
        if (this->getCount() == 0)
            return false;
        this->removeLast();
        return true;
    }
    // The top (null on an empty stack).
    T* getTop() { return this->getPointer(this->getCount() - 1); }
    const T* getTop() const { return this->getPointer(this->getCount() - 1); }
    uint32_t getDepth() const { return this->getCount(); }
};

} // namespace Vor::Utils
