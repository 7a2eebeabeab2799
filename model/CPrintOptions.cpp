/*
 * Holds print settings shared by the whole program, kept in s_defaults and in the object that
 * s_current points to once its Activate has run. The free accessors go through Source, which picks
 * the current object or falls back to the defaults, so callers need no provider pointer. Access by
 * key turns the name into an OptionIndex and switches on it. Edits change the current object in
 * place; afterwards CommitPrintOptions copies it into the defaults, or RestorePrintOptions writes
 * an earlier copy back over it.
 */
#include "model/CPrintOptions.h"

#include "kernel/CTypedValue.h"
#include "model/COptionsManager.h"

#include <array>

namespace orlend::model
{

namespace
{
// Each value is the position of its name in kNames, so LineWeight, the ninth name, is 8. A new
// option needs a value here, a name at the same position, a larger kOptionCount and a case in both
// SetOption and GetOption.
enum OptionIndex : int32_t
{
    kPrintWidth = 0,
    kPrintHeight,
    kComputeSizeFromScale,
    kSizeInPrint,
    kSizeInModel,
    kVectorMode,
    kFitToPage,
    kNumberOfPages,
    kLineWeight,
    kPixelsPerInch,
    kSectionSlice,
    kModelExtents,
    kPrintQuality,
    kScaleAdjustment,
    kQualityAdjustment,
};

// Too few names would still compile and leave null pointers at the end, since the remaining
// elements are zero-initialized.
constexpr std::array<const char*, CPrintOptions::kOptionCount> kNames = {
    "PrintWidth",   "PrintHeight",  "ComputeSizeFromScale", "SizeInPrint",     "SizeInModel",
    "VectorMode",   "FitToPage",    "NumberOfPages",        "LineWeight",      "PixelsPerInch",
    "SectionSlice", "ModelExtents", "PrintQuality",         "ScaleAdjustment", "QualityAdjustment",
};

constexpr char kProviderName[] = "PrintOptions";

// The program-wide defaults and the current object.
PrintSettings s_defaults;
// Not owned: Activate sets it and the object's destructor clears it.
CPrintOptions* s_current = nullptr;

// What the accessors act on: the current object, else the defaults.
PrintSettings& Source()
{
    // With no current object a setter writes s_defaults directly, so print options constructed
    // later start with that value.
    return s_current != nullptr ? s_current->GetSettings() : s_defaults;
}

// Keeps a float setting typed as float; the two double settings use the CTypedValue constructor
// instead.
utils::CTypedValue FloatValue(float value)
{
    utils::CTypedValue typed;
    typed.SetFloat(value);
    return typed;
}
} // namespace

// Starts from s_defaults, not from the current object, and does not become current until Activate.
CPrintOptions::CPrintOptions() : m_settings(s_defaults) {}

// The copy takes the other object's settings, even where they differ from s_defaults, and leaves
// s_current alone.
CPrintOptions::CPrintOptions(const CPrintOptions& other)
    : COptionsProvider(other), m_settings(other.m_settings)
{
}

CPrintOptions::~CPrintOptions()
{
    // Only the current object clears the pointer; deleting a mere copy must leave the active
    // settings in place.
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

utils::orlend_ustring CPrintOptions::GetName() const
{
    return utils::orlend_ustring(kProviderName);
}

// Tries the names in order: "SizeInModel" gives 4, and an unknown name gives -1, which both
// switches send to their default case.
int32_t CPrintOptions::IndexOfKey(const utils::orlend_ustring& key)
{
    for (int32_t index = 0; index < kOptionCount; ++index)
    {
        if (key == utils::orlend_ustring(kNames[static_cast<size_t>(index)]))
        {
            return index;
        }
    }
    return -1;
}

utils::orlend_ustring CPrintOptions::GetKeyAt(int32_t index) const
{
    if (index < 0 || index >= kOptionCount)
    {
        return utils::orlend_ustring();
    }
    return utils::orlend_ustring(kNames[static_cast<size_t>(index)]);
}

bool CPrintOptions::SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value)
{
    PrintSettings& s = m_settings;
    // Each conversion happens before the store, so a value that does not convert leaves the
    // option as it was.
    try
    {
        switch (IndexOfKey(key))
        {
        case kPrintWidth:
            s.printWidth = value.AsFloat();
            return true;
        case kPrintHeight:
            s.printHeight = value.AsFloat();
            return true;
        case kComputeSizeFromScale:
            s.computeSizeFromScale = value.AsBool();
            return true;
        case kSizeInPrint:
            s.sizeInPrint = value.AsFloat();
            return true;
        case kSizeInModel:
            s.sizeInModel = value.AsFloat();
            return true;
        case kVectorMode:
            s.vectorMode = value.AsBool();
            return true;
        case kFitToPage:
            s.fitToPage = value.AsBool();
            return true;
        case kNumberOfPages:
            s.numberOfPages = value.AsInt();
            return true;
        case kLineWeight:
            s.lineWeight = value.AsFloat();
            return true;
        case kPixelsPerInch:
            s.pixelsPerInch = value.AsFloat();
            return true;
        case kSectionSlice:
            s.sectionSlice = value.AsBool();
            return true;
        case kModelExtents:
            s.modelExtents = value.AsBool();
            return true;
        case kPrintQuality:
            s.printQuality = value.AsInt();
            return true;
        case kScaleAdjustment:
            s.scaleAdjustment = value.AsDouble();
            return true;
        case kQualityAdjustment:
            s.qualityAdjustment = value.AsDouble();
            return true;
        default:
            return false;
        }
    }
    catch (const utils::CConversionError&)
    {
        // Only failed conversions become false; any other exception passes on to the caller.
        return false;
    }
}

utils::CTypedValue CPrintOptions::GetOption(const utils::orlend_ustring& key) const
{
    const PrintSettings& s = m_settings;
    switch (IndexOfKey(key))
    {
    case kPrintWidth:
        return FloatValue(s.printWidth);
    case kPrintHeight:
        return FloatValue(s.printHeight);
    case kComputeSizeFromScale:
        return utils::CTypedValue(s.computeSizeFromScale);
    case kSizeInPrint:
        return FloatValue(s.sizeInPrint);
    case kSizeInModel:
        return FloatValue(s.sizeInModel);
    case kVectorMode:
        return utils::CTypedValue(s.vectorMode);
    case kFitToPage:
        return utils::CTypedValue(s.fitToPage);
    case kNumberOfPages:
        return utils::CTypedValue(s.numberOfPages);
    case kLineWeight:
        return FloatValue(s.lineWeight);
    case kPixelsPerInch:
        return FloatValue(s.pixelsPerInch);
    case kSectionSlice:
        return utils::CTypedValue(s.sectionSlice);
    case kModelExtents:
        return utils::CTypedValue(s.modelExtents);
    case kPrintQuality:
        return utils::CTypedValue(s.printQuality);
    case kScaleAdjustment:
        return utils::CTypedValue(s.scaleAdjustment);
    case kQualityAdjustment:
        return utils::CTypedValue(s.qualityAdjustment);
    default:
        return utils::CTypedValue();
    }
}

void CPrintOptions::ResetToDefaults()
{
    // Reads s_defaults rather than the default manager's provider; CommitPrintOptions updates
    // both.
    m_settings = s_defaults;
}

COptionsProvider* CPrintOptions::Clone() const
{
    return new CPrintOptions(*this);
}

void CPrintOptions::Activate()
{
    // The last object activated wins; the one it replaces is neither deleted nor changed.
    s_current = this;
}

CPrintOptions* GetCurrentPrintOptions()
{
    return s_current;
}

const PrintSettings& GetDefaultPrintSettings()
{
    return s_defaults;
}

// clang-format off
float GetPrintWidth() { return Source().printWidth; }
void SetPrintWidth(float value) { Source().printWidth = value; }
float GetPrintHeight() { return Source().printHeight; }
void SetPrintHeight(float value) { Source().printHeight = value; }
bool GetPrintComputeSizeFromScale() { return Source().computeSizeFromScale; }
void SetPrintComputeSizeFromScale(bool value) { Source().computeSizeFromScale = value; }
float GetPrintSizeInPrint() { return Source().sizeInPrint; }
void SetPrintSizeInPrint(float value) { Source().sizeInPrint = value; }
float GetPrintSizeInModel() { return Source().sizeInModel; }
void SetPrintSizeInModel(float value) { Source().sizeInModel = value; }
bool GetPrintVectorMode() { return Source().vectorMode; }
void SetPrintVectorMode(bool value) { Source().vectorMode = value; }
bool GetPrintFitToPage() { return Source().fitToPage; }
void SetPrintFitToPage(bool value) { Source().fitToPage = value; }
int32_t GetPrintNumberOfPages() { return Source().numberOfPages; }
void SetPrintNumberOfPages(int32_t value) { Source().numberOfPages = value; }
float GetPrintLineWeight() { return Source().lineWeight; }
void SetPrintLineWeight(float value) { Source().lineWeight = value; }
float GetPrintPixelsPerInch() { return Source().pixelsPerInch; }
void SetPrintPixelsPerInch(float value) { Source().pixelsPerInch = value; }
bool GetPrintSectionSlice() { return Source().sectionSlice; }
void SetPrintSectionSlice(bool value) { Source().sectionSlice = value; }
bool GetPrintModelExtents() { return Source().modelExtents; }
void SetPrintModelExtents(bool value) { Source().modelExtents = value; }
int32_t GetPrintQuality() { return Source().printQuality; }
void SetPrintQuality(int32_t value) { Source().printQuality = value; }
double GetPrintScaleAdjustment() { return Source().scaleAdjustment; }
void SetPrintScaleAdjustment(double value) { Source().scaleAdjustment = value; }
double GetPrintQualityAdjustment() { return Source().qualityAdjustment; }
void SetPrintQualityAdjustment(double value) { Source().qualityAdjustment = value; }
// clang-format on

int32_t GetPrintPixelWidth()
{
    const PrintSettings& s = Source();
    // The product is formed in double and its fraction dropped: the defaults give 150 x 8.5 = 1275
    // pixels, while 100 x 8.267 gives 826.
    return static_cast<int32_t>(static_cast<double>(s.pixelsPerInch) * s.printWidth);
}

int32_t GetPrintPixelHeight()
{
    const PrintSettings& s = Source();
    // With the defaults this is 150 x 11 = 1650 pixels.
    return static_cast<int32_t>(static_cast<double>(s.pixelsPerInch) * s.printHeight);
}

CPrintOptions* CloneCurrentPrintOptions()
{
    // The copy is not current, so the accessors go on changing the original while the copy keeps
    // the old values for RestorePrintOptions.
    return s_current != nullptr ? new CPrintOptions(*s_current) : nullptr;
}

bool RestorePrintOptions(const COptionsProvider* provider)
{
    if (s_current == nullptr || provider == nullptr)
    {
        return false;
    }
    // The count is asked again after every option.
    for (int32_t index = 0; index < provider->GetCount(); ++index)
    {
        const utils::orlend_ustring key = provider->GetKeyAt(index);
        // Keys that are not print options are refused by SetOption and passed over, and the
        // function still returns true.
        s_current->SetOption(key, provider->GetOption(key));
    }
    return true;
}

void CommitPrintOptions()
{
    if (s_current == nullptr)
    {
        return;
    }
    // Both copies are needed: default construction and ResetToDefaults read s_defaults, while new
    // models clone the default manager's provider, which has its own settings. Without a
    // registered provider only s_defaults changes.
    s_defaults = s_current->GetSettings();
    ApplyOptionsProviderValues(s_current);
}

void RegisterPrintOptionsProvider()
{
    const COptionsManager* defaults = GetDefaultOptionsManager();
    if (defaults == nullptr ||
        defaults->GetProvider(utils::orlend_ustring(kProviderName)) == nullptr)
    {
        // The new provider takes s_defaults as they stand now and is not activated, so registering
        // it leaves the current object as it was.
        RegisterDefaultOptionsProvider(new CPrintOptions);
    }
}

} // namespace orlend::model
