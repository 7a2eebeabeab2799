#pragma once

// What the scene tabs show of a page: its label and the longer description of its tooltip.

#include "foundation/orlend_ustring.h"

namespace orlend::model
{

class ITabInfo
{
public:
    virtual ~ITabInfo() = default;
    virtual utils::orlend_ustring GetTabLabel() const = 0;
    virtual utils::orlend_ustring GetTabDescription() const = 0;
};

} // namespace orlend::model
