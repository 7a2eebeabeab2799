/*
 * Exposes the length and angle settings of a model as options that can be read and written by key.
 * A key is turned into an index, which selects the typed getter or setter; each setter stores its
 * value and then posts a change under the same key. The step and snap methods derive lengths in
 * inches from the stored format, unit and precision. The free functions at the end hand out the
 * settings of a given model, or of the current one.
 */
#include "model/CUnitsOptions.h"

#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"

#include <array>
#include <cmath>

namespace orlend::model
{

namespace
{
// The values are positions in kKeys, so both lists must keep the same order. A new option also
// needs a case in SetOption and GetOption.
enum KeyIndex : int32_t
{
    kLengthPrecision = 0,
    kLengthFormat,
    kLengthUnit,
    kLengthSnapEnabled,
    kLengthSnapLength,
    kAnglePrecision,
    kAngleSnapEnabled,
    kSnapAngle,
    kSuppressUnitsDisplay,
    kForceInchDisplay,
};

constexpr std::array<const char*, CUnitsOptions::kKeyCount> kKeys = {
    "LengthPrecision", "LengthFormat",     "LengthUnit", "LengthSnapEnabled",    "LengthSnapLength",
    "AnglePrecision",  "AngleSnapEnabled", "SnapAngle",  "SuppressUnitsDisplay", "ForceInchDisplay",
};

// Inches per length unit 0 to 4 (inches, feet, millimetres, centimetres, metres).
constexpr std::array<double, 5> kInchesPerUnit = {1.0, 12.0, 0.03937007874015748,
                                                  0.39370078740157477, 39.37007874015748};

// Format 1 works in inches and format 2 in feet, whatever unit is stored.
constexpr int32_t kInchesFormat = 1;
constexpr int32_t kFeetFormat = 2;

// A snap length that passes a multiple of the step by no more than this share of a step
// still snaps to that multiple.
constexpr double kSnapRoundUp = 0.99;
} // namespace

utils::orlend_ustring CUnitsOptions::GetName() const
{
    return utils::orlend_ustring("UnitsOptions");
}

// Returns -1 for an unknown key, which the switches in SetOption and GetOption send to their
// default case.
int32_t CUnitsOptions::IndexOfKey(const utils::orlend_ustring& key)
{
    for (int32_t index = 0; index < kKeyCount; ++index)
    {
        if (key == utils::orlend_ustring(kKeys[static_cast<size_t>(index)]))
        {
            return index;
        }
    }
    return -1;
}

utils::orlend_ustring CUnitsOptions::GetKeyAt(int32_t index) const
{
    if (index < 0 || index >= kKeyCount)
    {
        return utils::orlend_ustring();
    }
    return utils::orlend_ustring(kKeys[static_cast<size_t>(index)]);
}

bool CUnitsOptions::SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value)
{
    // The value is converted before the setter is called, so a value that does not convert leaves
    // the option unchanged and posts nothing. A true result does not mean that the value was
    // checked for range here.
    try
    {
        switch (IndexOfKey(key))
        {
        case kLengthPrecision:
            SetLengthPrecision(value.AsInt());
            return true;
        case kLengthFormat:
            SetLengthFormat(value.AsInt());
            return true;
        case kLengthUnit:
            SetLengthUnit(value.AsInt());
            return true;
        case kLengthSnapEnabled:
            SetLengthSnapEnabled(value.AsBool());
            return true;
        case kLengthSnapLength:
            SetLengthSnapLength(value.AsDouble());
            return true;
        case kAnglePrecision:
            SetAnglePrecision(value.AsInt());
            return true;
        case kAngleSnapEnabled:
            SetAngleSnapEnabled(value.AsBool());
            return true;
        case kSnapAngle:
            SetSnapAngle(value.AsDouble());
            return true;
        case kSuppressUnitsDisplay:
            SetSuppressUnitsDisplay(value.AsBool());
            return true;
        case kForceInchDisplay:
            SetForceInchDisplay(value.AsBool());
            return true;
        default:
            return false;
        }
    }
    catch (const utils::CConversionError&)
    {
        return false;
    }
}

utils::CTypedValue CUnitsOptions::GetOption(const utils::orlend_ustring& key) const
{
    // An unknown key gives a default-constructed value instead of an error.
    switch (IndexOfKey(key))
    {
    case kLengthPrecision:
        return utils::CTypedValue(GetLengthPrecision());
    case kLengthFormat:
        return utils::CTypedValue(GetLengthFormat());
    case kLengthUnit:
        return utils::CTypedValue(GetLengthUnit());
    case kLengthSnapEnabled:
        return utils::CTypedValue(m_lengthSnapEnabled);
    case kLengthSnapLength:
        return utils::CTypedValue(m_lengthSnapLength);
    case kAnglePrecision:
        // The cast gives the angle precision the same int32 type that SetOption reads with AsInt.
        return utils::CTypedValue(static_cast<int32_t>(GetAnglePrecision()));
    case kAngleSnapEnabled:
        return utils::CTypedValue(m_angleSnapEnabled);
    case kSnapAngle:
        return utils::CTypedValue(m_snapAngle);
    case kSuppressUnitsDisplay:
        return utils::CTypedValue(GetSuppressUnitsDisplay());
    case kForceInchDisplay:
        return utils::CTypedValue(GetForceInchDisplay());
    default:
        return utils::CTypedValue();
    }
}

// The answer does not depend on the key, so unknown keys get true as well.
bool CUnitsOptions::IsSaved(const utils::orlend_ustring& /*key*/) const
{
    return true;
}

bool CUnitsOptions::HasKeyFlag(const utils::orlend_ustring& /*key*/) const
{
    return false;
}

void CUnitsOptions::ResetToDefaults()
{
    const COptionsManager* defaults = GetDefaultOptionsManager();
    if (defaults == nullptr)
    {
        return;
    }
    const auto* source = dynamic_cast<const CUnitsOptions*>(
        defaults->GetProvider(utils::orlend_ustring("UnitsOptions")));
    // Without default options the current values stay. The provider that belongs to the defaults
    // has nothing to copy from but itself.
    if (source == nullptr || source == this)
    {
        return;
    }
    // The fields are copied directly and not through the setters, so no change is posted from
    // here. A new field must be added to this list, or it would survive a reset.
    m_unitsSettings = source->m_unitsSettings;
    m_angleSettings = source->m_angleSettings;
    m_lengthSnapLength = source->m_lengthSnapLength;
    m_snapAngle = source->m_snapAngle;
    m_lengthSnapEnabled = source->m_lengthSnapEnabled;
    m_angleSnapEnabled = source->m_angleSnapEnabled;
}

// Setters call this after storing, so an observer that reads the option back gets the new value.
// It is posted even when the value is the same as before.
void CUnitsOptions::Changed(int32_t index)
{
    PostOptionProviderChanged(this, GetKeyAt(index));
}

// As in the other setters here, the value is passed on without a range check; GetLengthStep and
// GetEffectiveSnapLength have to cope with odd precisions.
void CUnitsOptions::SetLengthPrecision(int32_t precision)
{
    m_unitsSettings.SetLengthPrecision(precision);
    Changed(kLengthPrecision);
}

void CUnitsOptions::SetLengthFormat(int32_t format)
{
    m_unitsSettings.SetLengthFormat(format);
    Changed(kLengthFormat);
}

void CUnitsOptions::SetLengthUnit(int32_t unit)
{
    m_unitsSettings.SetLengthUnit(unit);
    Changed(kLengthUnit);
}

void CUnitsOptions::SetLengthSnapEnabled(bool enabled)
{
    m_lengthSnapEnabled = enabled;
    Changed(kLengthSnapEnabled);
}

void CUnitsOptions::SetLengthSnapLength(double length)
{
    m_lengthSnapLength = length;
    Changed(kLengthSnapLength);
}

void CUnitsOptions::SetAnglePrecision(int32_t precision)
{
    m_angleSettings.SetAnglePrecision(precision);
    Changed(kAnglePrecision);
}

void CUnitsOptions::SetAngleSnapEnabled(bool enabled)
{
    m_angleSnapEnabled = enabled;
    Changed(kAngleSnapEnabled);
}

void CUnitsOptions::SetSnapAngle(double degrees)
{
    m_snapAngle = degrees;
    Changed(kSnapAngle);
}

void CUnitsOptions::SetSuppressUnitsDisplay(bool suppress)
{
    m_unitsSettings.SetSuppressUnitsDisplay(suppress);
    Changed(kSuppressUnitsDisplay);
}

void CUnitsOptions::SetForceInchDisplay(bool force)
{
    m_unitsSettings.SetForceInchDisplay(force);
    Changed(kForceInchDisplay);
}

// The stored unit counts only when the format does not fix one, so it can differ from the result:
// with format 1 and metres stored, this returns inches.
int32_t CUnitsOptions::GetEffectiveLengthUnit() const
{
    switch (GetLengthFormat())
    {
    case kInchesFormat:
        return utils::kInches;
    case kFeetFormat:
        return utils::kFeet;
    default:
        return GetLengthUnit();
    }
}

// The smallest length that the current precision can express, in inches. GetEffectiveSnapLength
// divides by it and must check it first.
double CUnitsOptions::GetLengthStep() const
{
    const int32_t precision = GetLengthPrecision();
    if (GetLengthFormat() == kInchesFormat)
    {
        // Format 1 counts in binary fractions of an inch: precision 3 gives 0.5 to the power 3,
        // that is 0.125.
        return precision == 0 ? 1.0 : std::pow(0.5, precision);
    }
    const int32_t unit = GetEffectiveLengthUnit();
    // A unit outside the table is treated as inches, which also keeps the index in range.
    const double inchesPerUnit = unit >= 0 && unit < static_cast<int32_t>(kInchesPerUnit.size())
                                     ? kInchesPerUnit[static_cast<size_t>(unit)]
                                     : 1.0;
    // The other formats count in decimal places of the unit: unit 2 at precision 1 gives 0.1 *
    // 0.03937, about 0.0039 inches.
    return (precision == 0 ? 1.0 : std::pow(10.0, -precision)) * inchesPerUnit;
}

double CUnitsOptions::GetEffectiveSnapLength() const
{
    const double step = GetLengthStep();
    // A precision far outside the formats' range makes the step vanish or overflow; the
    // snap length cannot then be counted in steps and stays as it is.
    if (!(step > 0.0) || !std::isfinite(step))
    {
        return m_lengthSnapLength;
    }
    // With snapping off, or with a snap length finer than the precision, the step itself is the
    // result.
    if (!m_lengthSnapEnabled || m_lengthSnapLength < step)
    {
        return step;
    }
    // Rounds up to a whole number of steps unless the excess is under about a hundredth of a step.
    // With a step of 0.125, a length of 0.3 is 2.4 steps; 3.39 is floored to 3 and gives 0.375. A
    // length of 0.251 is 2.008 steps; 2.998 is floored to 2 and gives 0.25.
    return std::floor(m_lengthSnapLength / step + kSnapRoundUp) * step;
}

// Returns a copy, so later option changes do not reach a caller that keeps it. A null model means
// the current one, and default settings are returned when no options are found.
utils::UnitsSettings GetUnitsSettings(const CTarvioModel* model)
{
    if (model == nullptr)
    {
        model = GetCurrentModel();
    }
    const CUnitsOptions* options = CTarvioModel::GetUnitsOptions(model);
    return options != nullptr ? options->GetUnitsSettings() : utils::UnitsSettings();
}

// Follows the same fallbacks as GetUnitsSettings: the current model for null, then default
// settings.
utils::AngleSettings GetAngleSettings(const CTarvioModel* model)
{
    if (model == nullptr)
    {
        model = GetCurrentModel();
    }
    const CUnitsOptions* options = CTarvioModel::GetUnitsOptions(model);
    return options != nullptr ? options->GetAngleSettings() : utils::AngleSettings();
}

} // namespace orlend::model
