#pragma once

// What the length, area and angle texts need of a model's units options. The model layer's
// units option provider implements it; the builders UnitsSettingsFromOptions and
// AngleSettingsFromOptions read it and never change it.

#include "foundation/UnitsSettings.h"

namespace orlend::utils
{

class IUnitsOptions
{
public:
    // The provider's own record, the three flags included. A provider made new holds the
    // defaults of UnitsSettings.
    virtual const UnitsSettings& GetUnitsSettings() const = 0;
    // "AnglePrecision": the number of decimal places of angle texts (1 when made new).
    virtual int GetAnglePrecision() const = 0;

protected:
    ~IUnitsOptions() = default;
};

} // namespace orlend::utils
