#pragma once

// The interface of a model view as the model kernel sees it: its model, its drawing helper
// and the drawing state that entities read and set while they draw.

#include "foundation/CColor.h"

#include <cstdint>

namespace orlend::model
{
class CTarvioModel;
}

namespace orlend::render
{

class IDrawingHelper;

class IModelView
{
public:
    virtual ~IModelView() = default;

    virtual model::CTarvioModel* GetModel() = 0;
    virtual IDrawingHelper* GetDrawingHelper() = 0;
    // Top of the edit-context stack: 0 active, 1 and 2 another instance of the edited
    // definition, 3 outside the edited component.
    virtual int32_t GetDrawMode() = 0;
    // The colour of what is drawn next; the unset colour (0) sets nothing.
    virtual void SetColor(const utils::CColor& color) = 0;
};

} // namespace orlend::render
