#pragma once

// vlNamedObject: an engine object with a name (field "_name", a pooled text).

#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

namespace Vor::Core
{

class VL_CORE_API vlNamedObject : public vlObject
{
    VL_ENGINE_CLASS(vlNamedObject)
    VL_ENGINE_CLASS_FIELDS

    static vlStringMetaField* k_name;

    const char* getName() const { return _name; }
    void setName(const char* name);

protected:
    const char* _name = nullptr;
};

} // namespace Vor::Core
