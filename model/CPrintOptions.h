#pragma once

// The settings of a print job as the option provider "PrintOptions": size of the printed
// picture, scale, quality, pages, vector mode and so on. The settings are program-wide: one
// set of program-wide defaults, and at most one CPrintOptions object current at a time. The
// free accessors read and write the current object when there is one and the defaults
// otherwise. None of the options is stored in a model file.
//
// The print dialog's flow: CloneCurrentPrintOptions before it opens; the accessors while it
// edits; CommitPrintOptions when it is confirmed, RestorePrintOptions with the copy (then
// deleted) when it is cancelled. Interface thread only.

#include "model/COptionsProvider.h"

#include <cstdint>

namespace orlend::model
{

// The fifteen settings, in the order of the options.
struct PrintSettings
{
    float printWidth = 8.5f; // inches
    float printHeight = 11.0f;
    bool computeSizeFromScale = false;
    float sizeInPrint = 1.0f;
    float sizeInModel = 1.0f;
    bool vectorMode = false;
    bool fitToPage = true;
    int32_t numberOfPages = 1;
    float lineWeight = 0.5f;
    float pixelsPerInch = 150.0f;
    bool sectionSlice = false;
    bool modelExtents = true;
    int32_t printQuality = 0;
    double scaleAdjustment = 1.0;
    double qualityAdjustment = 1.0;
};

class CPrintOptions : public COptionsProvider
{
public:
    static constexpr int32_t kOptionCount = 15;

    // The program-wide defaults.
    CPrintOptions();
    CPrintOptions(const CPrintOptions& other);
    // Stops being the current print options.
    ~CPrintOptions() override;

    utils::orlend_ustring GetName() const override;
    int32_t GetCount() const override { return kOptionCount; }
    utils::orlend_ustring GetKeyAt(int32_t index) const override;
    // False for an unknown name or a value that does not convert (the option unchanged).
    bool SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value) override;
    utils::CTypedValue GetOption(const utils::orlend_ustring& key) const override;
    // Never stored in the model file.
    bool IsSaved(const utils::orlend_ustring&) const override { return false; }
    bool HasKeyFlag(const utils::orlend_ustring&) const override { return true; }
    void ResetToDefaults() override;
    COptionsProvider* Clone() const override;
    // Makes this object the current print options.
    void Activate() override;

    // The index of the option name, -1 when none.
    static int32_t IndexOfKey(const utils::orlend_ustring& key);

    PrintSettings& GetSettings() { return m_settings; }
    const PrintSettings& GetSettings() const { return m_settings; }

private:
    PrintSettings m_settings;
};

// The current print options, null when none is.
CPrintOptions* GetCurrentPrintOptions();
// The program-wide defaults that new print options start from.
const PrintSettings& GetDefaultPrintSettings();

float GetPrintWidth();
void SetPrintWidth(float value);
float GetPrintHeight();
void SetPrintHeight(float value);
bool GetPrintComputeSizeFromScale();
void SetPrintComputeSizeFromScale(bool value);
float GetPrintSizeInPrint();
void SetPrintSizeInPrint(float value);
float GetPrintSizeInModel();
void SetPrintSizeInModel(float value);
bool GetPrintVectorMode();
void SetPrintVectorMode(bool value);
bool GetPrintFitToPage();
void SetPrintFitToPage(bool value);
int32_t GetPrintNumberOfPages();
void SetPrintNumberOfPages(int32_t value);
float GetPrintLineWeight();
void SetPrintLineWeight(float value);
float GetPrintPixelsPerInch();
void SetPrintPixelsPerInch(float value);
bool GetPrintSectionSlice();
void SetPrintSectionSlice(bool value);
bool GetPrintModelExtents();
void SetPrintModelExtents(bool value);
int32_t GetPrintQuality();
void SetPrintQuality(int32_t value);
double GetPrintScaleAdjustment();
void SetPrintScaleAdjustment(double value);
double GetPrintQualityAdjustment();
void SetPrintQualityAdjustment(double value);
// "PixelsPerInch" x "PrintWidth" (or "PrintHeight") of the same source, truncated.
int32_t GetPrintPixelWidth();
int32_t GetPrintPixelHeight();

// A copy of the current print options (owned by the caller), null when none is current.
CPrintOptions* CloneCurrentPrintOptions();
// Copies every option of the provider into the current print options; false without a
// current object or without a provider.
bool RestorePrintOptions(const COptionsProvider* provider);
// Makes the current print options the program-wide defaults and the defaults of new models.
void CommitPrintOptions();
// Registers the program-wide "PrintOptions" provider with the default options manager once.
void RegisterPrintOptionsProvider();

} // namespace orlend::model
