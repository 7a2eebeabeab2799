#pragma once

// The application settings: process-wide values with compiled-in defaults, each with a
// getter that the rest of the program reads and a key of the preferences store under
// which it is loaded and saved (section "Preferences" unless said otherwise).
//
// Plain setters change the value only; writing setters change it and write its key at
// once. Three settings are held by their owners instead (the component highlight by the
// materials code, the maximum texture size and its round-down limit by the scene code);
// loading and their setters hand values over through the services of
// foundation/PreferenceServices.h.
//
// All operations are static and run on the interface thread.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::prefs
{

class Preferences
{
public:
    virtual ~Preferences() = default;

    // Reads every setting of the store, in the store's order, each with its current value
    // as the default (a few with a fixed default instead).
    static void LoadAll();
    // Writes the settings that the preferences dialog changes.
    static void SaveAll();
    // "AutoSave", "AutoSaveFreq", "SaveBackup", "EnableCheckValidity",
    // "EnableTransactionCV" (load only), "AlwaysFixValidityErrors", "LastUpdateCheck",
    // "ScriptMode". Loading does nothing without a "Preferences" section.
    static void LoadFileSettings();
    static void SaveFileSettings();
    // "DisplayCrosshairs", "IntersectEdges", "ClickStyle", "ContinueLineMode",
    // "AllowPreselectExtrude". Loading does nothing without a "Preferences" section.
    static void LoadDrawingSettings();
    static void SaveDrawingSettings();
    // Reads "ScriptMode" without a range check.
    static void LoadScriptMode();
    // Writes the fast-feedback value under "UseFastFeedback16".
    static void SaveFastFeedback();
    // The sun location's defaults from the language data file.
    static void LoadLocationDefaults();
    // The program's folder joined with "Components".
    static utils::orlend_ustring GetDefaultBrowserHome();

    static bool GetUpdateDefaultOn();
    static void SetUpdateDefaultOn(bool value);
    static bool GetUpdateDefaultColorOn();
    static void SetUpdateDefaultColorOn(bool value);
    static bool GetDisplayCrosshairs();
    static bool GetIntersectEdges();
    static void SetIntersectEdges(bool value);
    static bool GetAllowPreselectExtrude();
    // Hands the value to its owner and writes it.
    static void SetUseNewComponentHighlight(bool value);
    // The maximum texture size, as its owner holds it.
    static int32_t GetMaxGLSize();
    // Hands the value to its owner (which ignores sizes it cannot use), then writes what
    // the owner holds afterwards.
    static void SetMaxGLSize(int32_t value);
    static bool GetAutoDrawingPlane();
    static bool GetShowInferenceTips();
    static void SetShowInferenceTips(bool value);
    static int32_t GetClickStyle();
    static bool GetContinueLineMode();
    static bool GetAutoSave();
    static int32_t GetAutoSaveFreq();
    static bool GetSaveBackup();
    static bool GetEnableCheckValidity();
    // Stores and writes the value; the validity-check-off flag becomes its negation,
    // which is returned.
    static bool SetEnableCheckValidity(bool value);
    static bool GetEnableTransactionCV();
    static void SetEnableTransactionCV(bool value);
    static bool GetAlwaysFixValidityErrors();
    static void SetAlwaysFixValidityErrors(bool value);
    static double GetLastUpdateCheck();
    static int32_t GetScriptMode();
    // A value outside 0 to 2 becomes 2; written and stored only when it differs.
    static void SetScriptMode(int32_t value);
    static utils::orlend_ustring GetBrowserHome();
    static int32_t GetWheelStyle();
    static void SetWheelStyle(int32_t value);
    static bool GetExportEdges();
    static void SetExportEdges(bool value);
    static bool GetExportFaces();
    static void SetExportFaces(bool value);
    static bool GetExportConstrLines();
    static void SetExportConstrLines(bool value);
    static utils::orlend_ustring GetExport3DDefaultId();
    static void SetExport3DDefaultId(const utils::orlend_ustring& value);
    static utils::orlend_ustring GetExportDWGFormat();
    static void SetExportDWGFormat(const utils::orlend_ustring& value);
    static int32_t GetExportRasterFormat();
    static void SetExportRasterFormat(int32_t value);
    static bool GetEpxExportEdges();
    static void SetEpxExportEdges(bool value);
    static bool GetEpxExportTextures();
    static void SetEpxExportTextures(bool value);
    static utils::orlend_ustring GetImportDefaultId();
    static void SetImportDefaultId(const utils::orlend_ustring& value);
    static utils::orlend_ustring GetImportInitialDirectory();
    static void SetImportInitialDirectory(const utils::orlend_ustring& value);
    static int32_t GetImportImageAsType();
    static void SetImportImageAsType(int32_t value);
    static bool GetEpxExportUseVPSize();
    static void SetEpxExportUseVPSize(bool value);
    static int32_t GetEpxExportWidth();
    static void SetEpxExportWidth(int32_t value);
    static int32_t GetEpxExportHeight();
    static void SetEpxExportHeight(int32_t value);
    static bool GetEpxExportGenGroundPlane();
    static void SetEpxExportGenGroundPlane(bool value);
    static bool GetImageExportUseAA();
    static void SetImageExportUseAA(bool value);
    static bool GetImageExportUseTransparentBG();
    static void SetImageExportUseTransparentBG(bool value);
    static int32_t GetJpgExportQuality();
    static void SetJpgExportQuality(int32_t value);
    static int32_t GetItemBufferMaxSize();
    static double GetItemBufferReductionTarget();
    static int32_t GetItemBufferCheckPad();
    static int32_t GetItemBufferTestInterval();
    static int32_t GetItemBufferTestIntervalSlow();
    static int32_t GetHLRItemBufferMaxSize();
    // Sent as "nm" in the usage report.
    static int32_t GetNewModelCount();
    static void SetNewModelCount(int32_t value);
    static void IncrementNewModelCount();
    static bool GetDisplayTabs();
    static int32_t GetMaxUndo();
    static void SetMaxUndo(int32_t value);
    // "UseFastFeedback16".
    static int32_t GetUseFastFeedback();
    static void SetUseFastFeedback(int32_t value);
    static bool GetHelpContentDiagnostics();
    static bool GetVCBShowTypedInputBackground();
    static void SetVCBShowTypedInputBackground(bool value);
    static int32_t GetVCBTimoutSeconds();
    static void SetVCBTimoutSeconds(int32_t value);
    static bool GetCheckForUpdates();
    static void SetCheckForUpdates(bool value);
    static bool GetGfxUseSceneGraphOnScreen();
    static void SetGfxUseSceneGraphOnScreen(bool value);
    static bool GetGfxUseSceneGraphOffScreen();
    static void SetGfxUseSceneGraphOffScreen(bool value);
    static bool GetGfxUseAccelerationOnScreen();
    static void SetGfxUseAccelerationOnScreen(bool value);
    static bool GetGfxUseAccelerationOffScreen();
    static void SetGfxUseAccelerationOffScreen(bool value);
    static int32_t GetMaxContextSize();
    static void SetMaxContextSize(int32_t value);
    // Section "LODPreferences"; seconds for the draw time and the delays.
    static double GetMaxDrawTime();
    static void SetMaxDrawTime(double value);
    static int32_t GetRequiredToolLOD();
    static void SetRequiredToolLOD(int32_t value);
    static int32_t GetRequiredCameraLOD();
    static void SetRequiredCameraLOD(int32_t value);
    static double GetFullDetailRenderDelayMin();
    static void SetFullDetailRenderDelayMin(double value);
    static double GetFullDetailRenderDelayMax();
    static void SetFullDetailRenderDelayMax(double value);
    // 0 to 3 after loading.
    static int32_t GetFaceShadowsDrawingMethod();
    static void SetFaceShadowsDrawingMethod(int32_t value);
    // Saved by its setter, never loaded.
    static utils::orlend_ustring GetExportInitialDirectory();
    static void SetExportInitialDirectory(const utils::orlend_ustring& value);

    // True while validity checks are off: the negation of "EnableCheckValidity" after
    // loading or setting it, true at program start.
    static bool GetValidityCheckOff();
    static void SetValidityCheckOff(bool value);
    // The second usage counter, sent as "nrp" in the usage report.
    static int32_t GetSecondUsageCount();
    static void SetSecondUsageCount(int32_t value);

    // The default sun location: degrees east and north, hours from UTC.
    static double GetDefaultLongitude();
    static void SetDefaultLongitude(double value);
    static double GetDefaultLatitude();
    static void SetDefaultLatitude(double value);
    static double GetDefaultTimeZoneOffset();
    static void SetDefaultTimeZoneOffset(double value);
    static utils::orlend_ustring GetDefaultCity();
    static utils::orlend_ustring GetDefaultCountry();
};

// For tests: every setting back to its value at program start.
void ResetPreferencesForTesting();

} // namespace orlend::prefs
