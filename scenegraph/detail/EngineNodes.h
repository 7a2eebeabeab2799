#pragma once

// Creation of engine objects for the builders: from the default pool, held by a smart
// pointer, and std::bad_alloc when the engine gives none.

#include "platform/engine/VLCore/vlSmartPointer.h"

#include <new>

namespace tarvio::graphics::detail
{

template <class T>
Vor::Core::vlSmartPointer<T> MakeNode()
{
    Vor::Core::vlSmartPointer<T> node = T::_instantiateRef(nullptr);
    if (node.isNull())
    {
        throw std::bad_alloc();
    }
    return node;
}

} // namespace tarvio::graphics::detail
