/*
 * Keeps the settings of dimensions as one entity: a font pointer and a block of plain values.
 * Construction fills both with defaults, the setters change single values, and copying and
 * swapping handle the block as a whole. Most setters store what they are given; CheckValidity
 * later finds an arrow type or text position out of range and can repair it. Reading also accepts
 * older layouts, so the field order and version tests in Serialize have to stay in step with what
 * storing writes.
 */
#include "annotations/CDimensionStyle.h"

#include "annotations/CFontManager.h"
#include "annotations/CTvFont.h"
#include "annotations/ModelComponentHooks.h"
#include "annotations/detail/ChangedAssign.h"
#include "annotations/detail/RepairField.h"
#include "geometry/Tolerance.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/ValidityCheckStart.h"

namespace orlend::annotations
{

// Version 4 is the present layout. Serialize tests for 1 (font), 2 (two colors), 3 (valueB, valueC
// and a kept line width) and 4 (text position).
ORLEND_IMPLEMENT_SERIAL(CDimensionStyle, model::CEntity, mfc::kSchemaVersionable | 4)

using detail::AssignChanged;
using model::kCheckSkipSome;
using model::kMustErase;
using model::kNotFixable;
using model::kProblemsLeft;
using model::kValid;

namespace
{
// The limits lie one length tolerance inside the range from 0 to 1, so a clamped value never
// reaches either end exactly.
constexpr double kMinOutOfPlaneValue = geometry::kLengthTolerance;
constexpr double kMaxOutOfPlaneValue = 1.0 - geometry::kLengthTolerance;

bool IsArrowType(int32_t value)
{
    return value >= 0 && value <= 4;
}

// The same range as LinearTextPosition, 0 to 4.
bool IsTextPosition(int32_t value)
{
    return value >= 0 && value <= 4;
}
} // namespace

// m_model has to be set before SetDefaults runs, because the default font is looked up in that
// model's font manager first.
CDimensionStyle::CDimensionStyle(model::CTarvioModel* model) : m_model(model)
{
    SetDefaults();
}

// The copy points to the same font and takes the whole value block; m_model is not carried over.
CDimensionStyle::CDimensionStyle(const CDimensionStyle& other)
    : model::CEntity(other), m_font(other.m_font), m_values(other.m_values)
{
}

model::CEntity* CDimensionStyle::Clone() const
{
    return new CDimensionStyle(*this);
}

void CDimensionStyle::Swap(model::CEntity* other)
{
    model::CEntity::Swap(other);
    auto* style = mfc::DynamicDownCast<CDimensionStyle>(other);
    if (style == nullptr)
    {
        // An entity of another class has only its base part exchanged.
        return;
    }
    std::swap(m_font, style->m_font);
    std::swap(m_values, style->m_values);
}

void CDimensionStyle::Erase()
{
    MarkChanged(true);
    model::CEntity::Erase();
}

void CDimensionStyle::SetDefaults()
{
    m_values = Values{};
    CreateDefaultFont();
}

void CDimensionStyle::CreateDefaultFont()
{
    m_values.fontType = 0;
    // A style without its own model falls back to the current one. If that gives no font manager
    // either, m_font stays as it was, which can be null.
    model::CTarvioModel* owner = m_model != nullptr ? m_model : model::GetCurrentModel();
    CFontManager* table = owner != nullptr ? owner->GetFontManager() : nullptr;
    if (table == nullptr)
    {
        return;
    }
    CTvFont* font = table->FindOrCreateFont(u"Arial", false, false, 12, 0, false, 1.0);
    // The lookup may return the font already in use, and then the reference needs no replacing.
    if (font != m_font)
    {
        ReplaceFontReference(m_font, font);
    }
}

CTvFont* CDimensionStyle::GetFont()
{
    // The font is made on first use, for instance when none could be made at construction. The
    // result can still be null when there is no font manager.
    if (m_font == nullptr)
    {
        CreateDefaultFont();
    }
    return m_font;
}

void CDimensionStyle::SetFont(CTvFont* font, bool markChanged)
{
    // False from AssignFont ends the call, so the GL resources are released only after a true
    // answer.
    if (!detail::AssignFont(*this, m_font, font, markChanged))
    {
        return;
    }
    if (model::CTarvioModel* current = model::GetCurrentModel())
    {
        ReleaseRootComponentGLResources(*current);
    }
}

void CDimensionStyle::Serialize(mfc::CArchive& archive)
{
    model::CEntity::Serialize(archive);
    Values& v = m_values;
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, v.fontType);
        mfc::WriteObject(archive, m_font);
        mfc::ArchiveWriteBool(archive, v.textAligned);
        mfc::ArchiveWriteBool(archive, v.keepUpright);
        mfc::ArchiveWriteInt32(archive, v.valueA);
        mfc::ArchiveWriteInt32(archive, v.valueB);
        mfc::ArchiveWriteInt32(archive, v.lineWidth);
        mfc::ArchiveWriteInt32(archive, v.arrowType);
        mfc::ArchiveWriteInt32(archive, v.valueC);
        mfc::ArchiveWriteBool(archive, v.flagInexact);
        mfc::ArchiveWriteColor(archive, v.flagColor);
        mfc::ArchiveWriteBool(archive, v.showPrefix);
        mfc::ArchiveWriteBool(archive, v.hideOutOfPlane);
        archive.WriteDouble(v.outOfPlaneValue);
        mfc::ArchiveWriteBool(archive, v.hideWhenSmall);
        archive.WriteDouble(v.smallSize);
        mfc::ArchiveWriteColor(archive, v.dimensionColor);
        mfc::ArchiveWriteColor(archive, v.secondColor);
        mfc::ArchiveWriteInt32(archive, v.textPosition);
        return;
    }
    // Fields that the loaded version lacks are not read and keep the values the style already has.
    const uint32_t version = model::GetLoadedSchema(GetThisClass());
    // The stored font type is not kept: the style asks for font type 0 again.
    mfc::ArchiveReadInt32(archive);
    v.fontType = 0;
    if (version >= 1)
    {
        // Read into a local pointer, so that m_font still holds the old font when
        // ReplaceFontReference exchanges the two.
        CTvFont* font = nullptr;
        ArchiveReadFont(archive, font);
        if (font != m_font)
        {
            ReplaceFontReference(m_font, font);
            if (model::CTarvioModel* current = model::GetCurrentModel())
            {
                ReleaseRootComponentGLResources(*current);
            }
        }
    }
    v.textAligned = mfc::ArchiveReadBool(archive);
    v.keepUpright = mfc::ArchiveReadBool(archive);
    v.valueA = mfc::ArchiveReadInt32(archive);
    if (version >= 3)
    {
        v.valueB = mfc::ArchiveReadInt32(archive);
    }
    // Read for old versions too, although the value is then replaced, because skipping it would
    // shift the fields behind it.
    v.lineWidth = mfc::ArchiveReadInt32(archive);
    if (version < 3)
    {
        // Older files stored a width that dimensions never used.
        v.lineWidth = 1;
    }
    v.arrowType = mfc::ArchiveReadInt32(archive);
    if (version >= 3)
    {
        v.valueC = mfc::ArchiveReadInt32(archive);
    }
    v.flagInexact = mfc::ArchiveReadBool(archive);
    mfc::ArchiveReadColor(archive, v.flagColor);
    v.showPrefix = mfc::ArchiveReadBool(archive);
    v.hideOutOfPlane = mfc::ArchiveReadBool(archive);
    v.outOfPlaneValue = archive.ReadDouble();
    v.hideWhenSmall = mfc::ArchiveReadBool(archive);
    v.smallSize = archive.ReadDouble();
    if (version >= 2)
    {
        mfc::ArchiveReadColor(archive, v.dimensionColor);
        mfc::ArchiveReadColor(archive, v.secondColor);
    }
    if (version >= 4)
    {
        v.textPosition = mfc::ArchiveReadInt32(archive);
    }
    if (m_font != nullptr)
    {
        // Brings the font in line with the font type 0 set above, also when the file was too old
        // to hold a font and the present one stays.
        m_font->SetFontType(0);
    }
}

void CDimensionStyle::SetTextAligned(bool aligned)
{
    AssignChanged(*this, m_values.textAligned, aligned);
}

void CDimensionStyle::SetKeepUpright(bool upright)
{
    AssignChanged(*this, m_values.keepUpright, upright);
}

void CDimensionStyle::SetFlagInexact(bool flag)
{
    AssignChanged(*this, m_values.flagInexact, flag);
}

void CDimensionStyle::SetShowPrefix(bool show)
{
    AssignChanged(*this, m_values.showPrefix, show);
}

void CDimensionStyle::SetHideOutOfPlane(bool hide)
{
    AssignChanged(*this, m_values.hideOutOfPlane, hide);
}

void CDimensionStyle::SetHideWhenSmall(bool hide)
{
    AssignChanged(*this, m_values.hideWhenSmall, hide);
}

void CDimensionStyle::SetLineWidth(int32_t width)
{
    AssignChanged(*this, m_values.lineWidth, width);
}

void CDimensionStyle::SetArrowType(int32_t arrowType)
{
    // Takes any number; CheckValidity reports one outside 0 to 4 and repairs it to 0.
    AssignChanged(*this, m_values.arrowType, arrowType);
}

void CDimensionStyle::SetTextPosition(int32_t position)
{
    // Takes any number; CheckValidity reports one outside 0 to 4 and repairs it to 1.
    AssignChanged(*this, m_values.textPosition, position);
}

void CDimensionStyle::SetValueB(int32_t value)
{
    AssignChanged(*this, m_values.valueB, value);
}

void CDimensionStyle::SetValueC(int32_t value)
{
    AssignChanged(*this, m_values.valueC, value);
}

void CDimensionStyle::SetSmallSize(double pixels)
{
    AssignChanged(*this, m_values.smallSize, pixels);
}

void CDimensionStyle::SetFlagColor(const utils::CColor& color)
{
    // The color setters mark the change without comparing, so setting the same color again also
    // counts as a change.
    MarkChanged(true);
    m_values.flagColor = color;
}

void CDimensionStyle::SetDimensionColor(const utils::CColor& color)
{
    MarkChanged(true);
    m_values.dimensionColor = color;
}

void CDimensionStyle::SetSecondColor(const utils::CColor& color)
{
    MarkChanged(true);
    m_values.secondColor = color;
}

void CDimensionStyle::SetOutOfPlaneValue(double value)
{
    // Only the two ends are clamped: a value between 0 and the minimum stays as given.
    if (value < 0.0)
    {
        // A value of -0.5 becomes the minimum, while 1.0 lies above the maximum and is lowered to
        // it.
        value = kMinOutOfPlaneValue;
    }
    else if (value > kMaxOutOfPlaneValue)
    {
        value = kMaxOutOfPlaneValue;
    }
    m_values.outOfPlaneValue = value;
}

double CDimensionStyle::GetMinOutOfPlaneValue()
{
    return kMinOutOfPlaneValue;
}

double CDimensionStyle::GetMaxOutOfPlaneValue()
{
    return kMaxOutOfPlaneValue;
}

int32_t CDimensionStyle::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            int32_t result = kValid;
            // True means that the check is already over, with its answer left in result.
            if (model::BeginValidityCheck(*this, GetThisClass(), u"CDimensionStyle", mode, results,
                                          result))
            {
                return result;
            }
            const utils::orlend_ustring description = GetDescription(this);
            // Without a usable font the check ends here. The problem is entered in the map for the
            // font as well as for the style, and the fields below are not looked at.
            if (m_font == nullptr || !m_font->IsKindOf(CTvFont::GetThisClass()))
            {
                model::AppendLocalizedValidityMessage("The font for %s is not valid\n",
                                                      description.c_str());
                if (results != nullptr)
                {
                    (*results)[m_font] = kNotFixable;
                }
                return RecordValidityResult(kNotFixable, results);
            }
            // The short mode stops after the font, so bad field values are not reported in it.
            if (mode == kCheckSkipSome)
            {
                return kValid;
            }
            // Defaults and reading both set the font type to 0, so another value is not repaired
            // but leads to the result that asks for erasing.
            if (m_values.fontType != 0)
            {
                model::AppendLocalizedValidityMessage("The font type for %s is not valid\n",
                                                      description.c_str());
                return RecordValidityResult(kMustErase, results);
            }
            // Each repairable field: its message, then the repair in fix mode or a problem left.
            const auto repair = [&](bool bad, const char* format, auto& field, auto fixed)
            { detail::RepairField(*this, mode, bad, format, description, field, fixed, result); };
            // The lambda is generic because the fields differ in type. Each call passes the
            // replacement last and works on the same result, so one bad field does not keep the
            // next from being tested.
            repair(!IsArrowType(m_values.arrowType), "The arrow type for %s is not valid",
                   m_values.arrowType, 0);
            repair(!geometry::IsValidDouble(m_values.outOfPlaneValue),
                   "The hide out of plane value for %s is bad", m_values.outOfPlaneValue, 0.0);
            repair(!IsTextPosition(m_values.textPosition), "The text position for %s is not valid",
                   m_values.textPosition, 1);
            // Only a result other than valid is recorded here; with no problem left the map gets
            // no entry from this line.
            return result != kValid ? RecordValidityResult(result, results) : kValid;
        });
}

// Null when there is no current model, so callers have to test the answer.
CDimensionStyle* GetCurrentDimensionStyle()
{
    model::CTarvioModel* model = model::GetCurrentModel();
    return model != nullptr ? model->GetDimensionStyle() : nullptr;
}

} // namespace orlend::annotations
