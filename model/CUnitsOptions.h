#pragma once

// "UnitsOptions": how a model's lengths and angles are shown and snapped. The length
// settings live in the provider's own UnitsSettings record and the angle precision in its
// AngleSettings, which the formatters read through IUnitsOptions; there is no second copy.
// Lengths are inches (the snap length default is 1/16 inch), angles degrees. Every setter
// posts "Option Provider Changed" with this provider and the option's key, also when the
// value did not change.
//
// Keys in index order: "LengthPrecision", "LengthFormat", "LengthUnit", "LengthSnapEnabled",
// "LengthSnapLength", "AnglePrecision", "AngleSnapEnabled", "SnapAngle",
// "SuppressUnitsDisplay", "ForceInchDisplay"; all saved.

#include "foundation/AngleSettings.h"
#include "foundation/IUnitsOptions.h"
#include "foundation/UnitsSettings.h"
#include "model/COptionsProvider.h"

namespace orlend::model
{

class CTarvioModel;

class CUnitsOptions : public COptionsProvider, public utils::IUnitsOptions
{
public:
    static constexpr int32_t kKeyCount = 10;

    CUnitsOptions() = default;
    CUnitsOptions(const CUnitsOptions& other) = default;

    utils::orlend_ustring GetName() const override;
    int32_t GetCount() const override { return kKeyCount; }
    utils::orlend_ustring GetKeyAt(int32_t index) const override;
    // Converts with AsInt, AsBool or AsDouble by the option's type and calls its setter;
    // false for an unknown key or a value that does not convert.
    bool SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value) override;
    // Int32 (4), bool (7) or double (6) by the option's type.
    utils::CTypedValue GetOption(const utils::orlend_ustring& key) const override;
    bool IsSaved(const utils::orlend_ustring& key) const override;
    bool HasKeyFlag(const utils::orlend_ustring& key) const override;
    // Copies every field from the default manager's "UnitsOptions"; posts nothing.
    void ResetToDefaults() override;
    COptionsProvider* Clone() const override { return new CUnitsOptions(*this); }
    void Activate() override {}

    const utils::UnitsSettings& GetUnitsSettings() const override { return m_unitsSettings; }
    int GetAnglePrecision() const override { return m_angleSettings.GetAnglePrecision(); }
    const utils::AngleSettings& GetAngleSettings() const { return m_angleSettings; }

    int32_t GetLengthPrecision() const { return m_unitsSettings.GetLengthPrecision(); }
    void SetLengthPrecision(int32_t precision);
    int32_t GetLengthFormat() const { return m_unitsSettings.GetLengthFormat(); }
    void SetLengthFormat(int32_t format);
    int32_t GetLengthUnit() const { return m_unitsSettings.GetLengthUnit(); }
    void SetLengthUnit(int32_t unit);
    bool GetLengthSnapEnabled() const { return m_lengthSnapEnabled; }
    void SetLengthSnapEnabled(bool enabled);
    double GetLengthSnapLength() const { return m_lengthSnapLength; }
    void SetLengthSnapLength(double length);
    void SetAnglePrecision(int32_t precision);
    bool GetAngleSnapEnabled() const { return m_angleSnapEnabled; }
    void SetAngleSnapEnabled(bool enabled);
    double GetSnapAngle() const { return m_snapAngle; }
    void SetSnapAngle(double degrees);
    bool GetSuppressUnitsDisplay() const { return m_unitsSettings.GetSuppressUnitsDisplay(); }
    void SetSuppressUnitsDisplay(bool suppress);
    bool GetForceInchDisplay() const { return m_unitsSettings.GetForceInchDisplay(); }
    void SetForceInchDisplay(bool force);

    // 0 (inches) for length format 1, 1 (feet) for format 2, else the stored unit.
    int32_t GetEffectiveLengthUnit() const;
    // The smallest length step of the display in inches: 1/2^precision for format 1, else
    // 1/10^precision of the effective unit (an unknown unit counts as inches).
    double GetLengthStep() const;
    // The step when length snapping is off or the snap length is below the step; otherwise
    // the snap length rounded up to whole steps, except when it passes a multiple by no more
    // than 0.01 of a step.
    double GetEffectiveSnapLength() const;

private:
    // Index of the key in the key order, -1 for an unknown key.
    static int32_t IndexOfKey(const utils::orlend_ustring& key);
    void Changed(int32_t index);

    utils::UnitsSettings m_unitsSettings;
    utils::AngleSettings m_angleSettings;
    double m_lengthSnapLength = 0.0625;
    double m_snapAngle = 15.0;
    bool m_lengthSnapEnabled = true;
    bool m_angleSnapEnabled = true;
};

// A record with the defaults, overwritten with the units settings of the model's
// "UnitsOptions" (the current model for null); the defaults when there is no model or no
// such provider.
utils::UnitsSettings GetUnitsSettings(const CTarvioModel* model = nullptr);
// Precision 1, overwritten with the model's "AnglePrecision" in the same way.
utils::AngleSettings GetAngleSettings(const CTarvioModel* model = nullptr);

} // namespace orlend::model
