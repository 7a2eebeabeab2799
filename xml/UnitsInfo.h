#pragma once

// The abstract description of how lengths are shown: a format code, a unit code, a display
// precision and four display switches, with change notifications. A concrete units provider
// derives from it and answers the precision queries; the codes mean what that provider
// says. Its XML form is WriteUnitsElement/ReadUnitsElement (xml/XMLValueFormat.h).
//
// The setters that take a notify flag post their notification (the name below, this object
// as data) through the notification centre when the flag is set; the switches and the
// further flag post nothing, nor do copies.

#include "foundation/NotificationNames.h"

#include <algorithm>
#include <cstdint>

namespace orlend::utils
{

class UnitsInfo
{
public:
    static constexpr const char* kFormatChanged = notifications::kUnitsInfoFormatChanged;
    static constexpr const char* kUnitsChanged = notifications::kUnitsInfoUnitsChanged;
    static constexpr const char* kPrecisionChanged = notifications::kUnitsInfoPrecisionChanged;
    // Declared for observers; nothing posts it.
    static constexpr char kOptionsChanged[] = "orlend::utils::UnitsInfo::kOptionsChanged";

    UnitsInfo() = default;
    UnitsInfo(const UnitsInfo&) = default;
    UnitsInfo& operator=(const UnitsInfo&) = default;
    virtual ~UnitsInfo() = 0;

    virtual int32_t GetFormat() const { return m_format; }
    virtual void SetFormat(int32_t format, bool notify);
    virtual void SetFormat(int32_t format) { SetFormat(format, true); }
    virtual int32_t GetUnit() const { return m_unit; }
    virtual void SetUnit(int32_t unit, bool notify);
    virtual void SetUnit(int32_t unit) { SetUnit(unit, true); }

    // The precision that showing the value needs.
    virtual int32_t GetPrecisionFor(double value) const = 0;
    virtual int32_t GetMaximumPrecision() const = 0;
    // A value of the provider's own; 0 here.
    virtual double GetValueFor(double) const { return 0.0; }

    // The precision field, at most the maximum precision.
    int32_t GetPrecision() const { return std::min(GetMaximumPrecision(), m_precision); }
    // The precision the value needs, at most the maximum precision.
    int32_t GetEffectivePrecision(double value) const
    {
        return std::min(GetMaximumPrecision(), GetPrecisionFor(value));
    }
    void SetPrecision(int32_t precision, bool notify);
    void SetPrecision(int32_t precision) { SetPrecision(precision, true); }

    bool GetSuppressUnitDisplay() const { return m_suppressUnitDisplay; }
    void SetSuppressUnitDisplay(bool value) { m_suppressUnitDisplay = value; }
    bool GetSuppressDashesDisplay() const { return m_suppressDashesDisplay; }
    void SetSuppressDashesDisplay(bool value) { m_suppressDashesDisplay = value; }
    bool GetForceInchDisplay() const { return m_forceInchDisplay; }
    void SetForceInchDisplay(bool value) { m_forceInchDisplay = value; }
    bool GetShowFraction() const { return m_showFraction; }
    void SetShowFraction(bool value) { m_showFraction = value; }
    // A further flag without XML form; read as its low byte.
    int32_t GetFurtherFlag() const { return m_furtherFlag & 0xFF; }
    void SetFurtherFlag(int32_t value) { m_furtherFlag = value; }

private:
    int32_t m_format = 0;
    int32_t m_unit = 6;
    int32_t m_precision = -1;
    bool m_suppressUnitDisplay = false;
    bool m_suppressDashesDisplay = false;
    bool m_forceInchDisplay = false;
    bool m_showFraction = false;
    int32_t m_furtherFlag = 0;
};

} // namespace orlend::utils
