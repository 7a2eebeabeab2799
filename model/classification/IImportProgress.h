#pragma once

// Following and cancelling the loading of a classification schema. The caller supplies the
// object (null everywhere means no progress) and keeps it.

#include "foundation/orlend_ustring.h"

namespace orlend::model
{

class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    // True stops the loading at the next check with status 2.
    virtual bool IsCancelled() = 0;
    // 0 when a schema document starts.
    virtual void SetPosition(double position) = 0;
    // 100 divided by the number of child elements of the document's root element.
    virtual void SetStep(double step) = 0;
    // After each child element of the root element.
    virtual void Step() = 0;
    virtual void SetText(const utils::orlend_ustring& text) = 0;
};

} // namespace orlend::model
