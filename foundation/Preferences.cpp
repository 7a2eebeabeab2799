/*
 * Keeps the application settings in one process-wide object and moves them between memory and the
 * preferences store. LoadAll fills the object, falling back on the values it already holds, and
 * the macro-made getters then read memory without touching the store. Some setters write their key
 * at once, others wait for SaveAll, SaveDrawingSettings or SaveFastFeedback, and a few changes
 * last only for the process. The component highlight and the texture limits bypass the object and
 * go to installed services, so those services and the language data service have to be in place
 * before LoadAll runs.
 */
#include "foundation/Preferences.h"

#include "foundation/PathUtils.h"
#include "foundation/PreferenceServices.h"
#include "foundation/PreferencesRegistry.h"
#include "foundation/SupportFiles.h"

namespace orlend::prefs
{

using utils::orlend_ustring;

namespace
{

// Section and key names are part of the stored format: changing one makes the values saved under
// the old name unreachable.
constexpr char16_t kPreferences[] = u"Preferences";
constexpr char16_t kTextures[] = u"Textures";
constexpr char16_t kLod[] = u"LODPreferences";
constexpr char16_t kFastFeedbackFormat[] = u"UseFastFeedback%d";
// Part of the fast-feedback key. Raising it to 17 would make the program read "UseFastFeedback17"
// and leave a value saved under 16 behind.
constexpr int kVersion = 16;

// The settings with their values at program start.
struct Settings
{
    // An initialiser here is also what the first LoadAll falls back on when a key is missing,
    // unless LoadAll names a fixed default for it.
    bool updateDefaultOn = true;
    bool updateDefaultColorOn = true;
    bool displayCrosshairs = false;
    bool intersectEdges = true;
    bool allowPreselectExtrude = true;
    bool autoDrawingPlane = true;
    // Holds only until LoadAll, which falls back on true, not on this value, when the key is
    // missing.
    bool showInferenceTips = false;
    int32_t clickStyle = 2;
    bool continueLineMode = true;
    bool autoSave = true;
    int32_t autoSaveFreq = 5;
    bool saveBackup = true;
    bool enableCheckValidity = true;
    bool enableTransactionCV = false;
    bool alwaysFixValidityErrors = false;
    double lastUpdateCheck = 0.0;
    // 2 is also what SetScriptMode substitutes for a value outside its range.
    int32_t scriptMode = 2;
    orlend_ustring browserHome;
    int32_t wheelStyle = 0;
    bool exportEdges = false;
    bool exportFaces = true;
    bool exportConstrLines = false;
    orlend_ustring export3DDefaultId;
    orlend_ustring exportDWGFormat;
    int32_t exportRasterFormat = 0;
    bool epxExportEdges = false;
    bool epxExportTextures = true;
    orlend_ustring importDefaultId;
    orlend_ustring importInitialDirectory;
    int32_t importImageAsType = 0;
    bool epxExportUseVPSize = true;
    int32_t epxExportWidth = 100;
    int32_t epxExportHeight = 100;
    bool epxExportGenGroundPlane = false;
    bool imageExportUseAA = true;
    bool imageExportUseTransparentBG = false;
    int32_t jpgExportQuality = 100;
    int32_t itemBufferMaxSize = 800;
    double itemBufferReductionTarget = 0.5;
    int32_t itemBufferCheckPad = 1;
    int32_t itemBufferTestInterval = 8;
    int32_t itemBufferTestIntervalSlow = 1;
    int32_t hlrItemBufferMaxSize = 8192;
    int32_t newModelCount = 0;
    bool displayTabs = true;
    int32_t maxUndo = 100;
    int32_t useFastFeedback = 1;
    bool helpContentDiagnostics = false;
    bool vcbShowTypedInputBackground = true;
    int32_t vcbTimoutSeconds = 5;
    bool checkForUpdates = true;
    bool gfxUseSceneGraphOnScreen = true;
    bool gfxUseSceneGraphOffScreen = true;
    bool gfxUseAccelerationOnScreen = true;
    bool gfxUseAccelerationOffScreen = true;
    int32_t maxContextSize = 0;
    // In seconds: 0.1667 is about one sixth, the length of a frame at six frames per second.
    double maxDrawTime = 0.1667;
    int32_t requiredToolLOD = 3;
    int32_t requiredCameraLOD = 1;
    double fullDetailRenderDelayMin = 1.0;
    double fullDetailRenderDelayMax = 5.0;
    int32_t faceShadowsDrawingMethod = 0;
    orlend_ustring exportInitialDirectory;

    // LoadAll reads no key for this field or those below: the flag is derived from
    // enableCheckValidity, the count lives in memory only, and the location can be replaced by the
    // language data. The flag starts true although enableCheckValidity does too, so checks count
    // as off until the flag is first derived.
    bool validityCheckOff = true;
    int32_t secondUsageCount = 0;
    // West is negative, so -104.990 is 104.99 degrees west, and the -7.0 below is seven hours
    // behind UTC.
    double longitude = -104.990;
    double latitude = 39.739;
    double timeZoneOffset = -7.0;
    orlend_ustring city = u"Denver (CO)";
    orlend_ustring country = u"USA";
};

Settings& S()
{
    // Built on first use, so it exists for callers that run during static initialisation. Later
    // access takes no lock and relies on the rule that all operations run on the interface thread.
    static Settings settings;
    return settings;
}

// The section comes last so that it can be left out for "Preferences"; reads from the other two
// sections must name theirs. The store has to be available by the time of the call, since the
// result of GetPreferences() is dereferenced directly.
bool ReadBool(const char16_t* key, bool defaultValue, const char16_t* section = kPreferences)
{
    return GetPreferences()->GetBool(section, key, defaultValue);
}

int32_t ReadInt(const char16_t* key, int32_t defaultValue, const char16_t* section = kPreferences)
{
    return GetPreferences()->GetInt(section, key, defaultValue);
}

double ReadDouble(const char16_t* key, double defaultValue, const char16_t* section = kPreferences)
{
    return GetPreferences()->GetDouble(section, key, defaultValue);
}

// Has no section parameter, unlike the readers above, because the strings read here all live in
// "Preferences".
orlend_ustring ReadString(const char16_t* key, const orlend_ustring& defaultValue)
{
    return GetPreferences()->GetString(kPreferences, key, defaultValue);
}

// The writers mirror the readers, including the default section. A value must be written with the
// same key, type and section with which LoadAll reads it.
void WriteBool(const char16_t* key, bool value, const char16_t* section = kPreferences)
{
    GetPreferences()->SetBool(section, key, value);
}

void WriteInt(const char16_t* key, int32_t value, const char16_t* section = kPreferences)
{
    GetPreferences()->SetInt(section, key, value);
}

void WriteDouble(const char16_t* key, double value, const char16_t* section = kPreferences)
{
    GetPreferences()->SetDouble(section, key, value);
}

void WriteString(const char16_t* key, const orlend_ustring& value)
{
    GetPreferences()->SetString(kPreferences, key, value);
}

// Loading and saving both build the key here, so they cannot drift apart: the format with 16 gives
// "UseFastFeedback16".
orlend_ustring FastFeedbackKey()
{
    orlend_ustring key;
    key.Format(kFastFeedbackFormat, kVersion);
    return key;
}

// The stored browser home as the program uses it: older forms that named a start page
// in the components folder mean the folder itself.
orlend_ustring NormaliseBrowserHome(orlend_ustring home)
{
    const orlend_ustring folder = Preferences::GetDefaultBrowserHome();
    // An empty value stands for the default folder. SaveAll writes it in that form when the home
    // is the default, and a missing key arrives here as empty too.
    if (home.empty())
    {
        return folder;
    }
    if (home == folder + u"Lib.html")
    {
        return folder;
    }
    // Both page names are nine characters long, so one tail serves for both comparisons. The
    // length test keeps the subtraction below from wrapping around on shorter strings.
    if (home.size() >= 9)
    {
        const orlend_ustring tail = home.Right(9);
        if (tail == u"index.ovd" || tail == u"index.tvl")
        {
            // Only the page name is cut and the separator before it stays: "C:/Lib/index.ovd" with
            // 16 characters becomes "C:/Lib/" with 7.
            home.resize(home.size() - 9);
        }
    }
    return home;
}

} // namespace

// Passing a field's own value as the fallback means that a missing key leaves the field as it is.
// A second call therefore refreshes what the store holds and keeps the rest, except for the few
// settings with a fixed fallback.
void Preferences::LoadAll()
{
    Settings& s = S();
    LoadLocationDefaults();
    s.updateDefaultOn = ReadBool(u"UpdateDefaultOn", s.updateDefaultOn);
    s.updateDefaultColorOn = ReadBool(u"UpdateDefaultColorOn", s.updateDefaultColorOn);
    s.displayCrosshairs = ReadBool(u"DisplayCrosshairs", s.displayCrosshairs);
    s.intersectEdges = ReadBool(u"IntersectEdges", s.intersectEdges);
    s.allowPreselectExtrude = ReadBool(u"AllowPreselectExtrude", s.allowPreselectExtrude);
    // The owner keeps this flag, so there is no field here to fall back on and the default is a
    // fixed true.
    CallSetNewComponentHighlight(ReadBool(u"UseNewComponentHighlight", true));
    // Without a stored key the owner is handed -1, which it accepts, so loading sets its maximum
    // back to -1 instead of leaving it alone.
    CallSetMaxTextureSize(ReadInt(u"MaxGLSize", -1, kTextures));
    CallSetRoundDownIfAbove(ReadInt(u"RoundDownIfAbove", -1, kTextures));
    s.autoDrawingPlane = ReadBool(u"AutoDrawingPlane", s.autoDrawingPlane);
    // With the fixed fallback, a false given to SetShowInferenceTips but not yet saved turns into
    // true if the key is missing at the next load.
    s.showInferenceTips = ReadBool(u"ShowInferenceTips", true);
    s.clickStyle = ReadInt(u"ClickStyle", s.clickStyle);
    s.continueLineMode = ReadBool(u"ContinueLineMode", s.continueLineMode);
    // The direct reads that follow use the results of this call as their fallbacks, so both passes
    // end with the same values.
    LoadFileSettings();
    s.autoSave = ReadBool(u"AutoSave", s.autoSave);
    s.autoSaveFreq = ReadInt(u"AutoSaveFreq", s.autoSaveFreq);
    s.saveBackup = ReadBool(u"SaveBackup", s.saveBackup);
    s.enableCheckValidity = ReadBool(u"EnableCheckValidity", s.enableCheckValidity);
    s.enableTransactionCV = ReadBool(u"EnableTransactionCV", s.enableTransactionCV);
    s.alwaysFixValidityErrors = ReadBool(u"AlwaysFixValidityErrors", s.alwaysFixValidityErrors);
    // Derived after the last read of enableCheckValidity, so the flag is the negation of the value
    // this load ends with: a stored false gives true here.
    s.validityCheckOff = !s.enableCheckValidity;
    s.lastUpdateCheck = ReadDouble(u"LastUpdateCheck", s.lastUpdateCheck);
    s.scriptMode = ReadInt(u"ScriptMode", s.scriptMode);
    // The empty fallback lets a missing key and a saved default take the same path, and both
    // resolve to the present components folder.
    s.browserHome = NormaliseBrowserHome(ReadString(u"BrowserHome", orlend_ustring()));
    s.wheelStyle = ReadInt(u"WheelStyle", s.wheelStyle);
    s.exportEdges = ReadBool(u"ExportEdges", s.exportEdges);
    s.exportFaces = ReadBool(u"ExportFaces", s.exportFaces);
    s.exportConstrLines = ReadBool(u"ExportConstrLines", s.exportConstrLines);
    s.export3DDefaultId = ReadString(u"Export3DDefaultId", s.export3DDefaultId);
    s.exportDWGFormat = ReadString(u"ExportDWGFormat", s.exportDWGFormat);
    s.exportRasterFormat = ReadInt(u"ExportRasterFormat", s.exportRasterFormat);
    s.epxExportEdges = ReadBool(u"EpxExportEdges", s.epxExportEdges);
    s.epxExportTextures = ReadBool(u"EpxExportTextures", s.epxExportTextures);
    s.importDefaultId = ReadString(u"ImportDefaultId", s.importDefaultId);
    s.importInitialDirectory = ReadString(u"ImportInitialDirectory", s.importInitialDirectory);
    s.importImageAsType = ReadInt(u"ImportImageAsType", s.importImageAsType);
    s.epxExportUseVPSize = ReadBool(u"EpxExportUseVPSize", s.epxExportUseVPSize);
    s.epxExportWidth = ReadInt(u"EpxExportWidth", s.epxExportWidth);
    s.epxExportHeight = ReadInt(u"EpxExportHeight", s.epxExportHeight);
    s.epxExportGenGroundPlane = ReadBool(u"EpxExportGenGroundPlane", s.epxExportGenGroundPlane);
    s.imageExportUseAA = ReadBool(u"ImageExportUseAA", s.imageExportUseAA);
    s.imageExportUseTransparentBG =
        ReadBool(u"ImageExportUseTransparentBG", s.imageExportUseTransparentBG);
    s.jpgExportQuality = ReadInt(u"JpgExportQuality", s.jpgExportQuality);
    // The item buffer values, down to HLRItemBufferMaxSize, have no setter and are not saved here,
    // so editing the store is the way to change them from their defaults.
    s.itemBufferMaxSize = ReadInt(u"ItemBufferMaxSize", s.itemBufferMaxSize);
    s.itemBufferReductionTarget =
        ReadDouble(u"ItemBufferReductionTarget", s.itemBufferReductionTarget);
    s.itemBufferCheckPad = ReadInt(u"ItemBufferCheckPad", s.itemBufferCheckPad);
    s.itemBufferTestInterval = ReadInt(u"ItemBufferTestInterval", s.itemBufferTestInterval);
    s.itemBufferTestIntervalSlow =
        ReadInt(u"ItemBufferTestIntervalSlow", s.itemBufferTestIntervalSlow);
    s.hlrItemBufferMaxSize = ReadInt(u"HLRItemBufferMaxSize", s.hlrItemBufferMaxSize);
    s.newModelCount = ReadInt(u"NewModelCount", s.newModelCount);
    LoadScriptMode();
    s.displayTabs = ReadBool(u"DisplayTabs", s.displayTabs);
    s.maxUndo = ReadInt(u"MaxUndo", s.maxUndo);
    // The temporary key string lives until the end of the full expression, so the pointer from
    // c_str() stays valid during the call.
    s.useFastFeedback = ReadInt(FastFeedbackKey().c_str(), s.useFastFeedback);
    s.helpContentDiagnostics = ReadBool(u"HelpContentDiagnostics", s.helpContentDiagnostics);
    s.vcbShowTypedInputBackground =
        ReadBool(u"VCBShowTypedInputBackground", s.vcbShowTypedInputBackground);
    // This exact spelling is the stored key, shared with SaveAll and the setter. Changing it in
    // one place alone would leave saved values unread.
    s.vcbTimoutSeconds = ReadInt(u"VCBTimoutSeconds", s.vcbTimoutSeconds);
    s.checkForUpdates = ReadBool(u"CheckForUpdates", s.checkForUpdates);
    s.gfxUseSceneGraphOnScreen = ReadBool(u"GfxUseSceneGraphOnScreen", s.gfxUseSceneGraphOnScreen);
    s.gfxUseSceneGraphOffScreen =
        ReadBool(u"GfxUseSceneGraphOffScreen", s.gfxUseSceneGraphOffScreen);
    s.gfxUseAccelerationOnScreen =
        ReadBool(u"GfxUseAccelerationOnScreen", s.gfxUseAccelerationOnScreen);
    s.gfxUseAccelerationOffScreen =
        ReadBool(u"GfxUseAccelerationOffScreen", s.gfxUseAccelerationOffScreen);
    // The fallback is 0 and not the current value, so without a stored key a reload discards what
    // SetMaxContextSize was given.
    s.maxContextSize = ReadInt(u"MaxContextSize", 0);
    // This read and the four after it use the section "LODPreferences". Their setters have to pass
    // kLod as well, or the value would be saved where LoadAll does not look.
    s.maxDrawTime = ReadDouble(u"MaxDrawTime", s.maxDrawTime, kLod);
    s.requiredToolLOD = ReadInt(u"RequiredToolLOD", s.requiredToolLOD, kLod);
    s.requiredCameraLOD = ReadInt(u"RequiredCameraLOD", s.requiredCameraLOD, kLod);
    s.fullDetailRenderDelayMin =
        ReadDouble(u"FullDetailRenderDelayMin", s.fullDetailRenderDelayMin, kLod);
    s.fullDetailRenderDelayMax =
        ReadDouble(u"FullDetailRenderDelayMax", s.fullDetailRenderDelayMax, kLod);
    // Read into a local first, so that an out-of-range number never reaches the settings: 3 is
    // kept, while 4 and -1 both become 0. The correction is not written back to the store.
    const int32_t method = ReadInt(u"FaceShadowsDrawingMethod", s.faceShadowsDrawingMethod);
    s.faceShadowsDrawingMethod = method >= 0 && method <= 3 ? method : 0;
}

// Covers a chosen subset of the settings. Values whose setters change memory only, such as
// MaxUndo, ShowInferenceTips and UpdateDefaultOn, reach the store through this call; for those
// with writing setters it writes the current value once more.
void Preferences::SaveAll()
{
    const Settings& s = S();
    WriteBool(u"AlwaysFixValidityErrors", s.alwaysFixValidityErrors);
    WriteBool(u"UpdateDefaultOn", s.updateDefaultOn);
    WriteBool(u"UpdateDefaultColorOn", s.updateDefaultColorOn);
    WriteBool(u"AutoDrawingPlane", s.autoDrawingPlane);
    WriteBool(u"ShowInferenceTips", s.showInferenceTips);
    // The default home is stored as an empty string and not as a path, so a program folder that
    // has moved still leads to its own components folder at the next load.
    WriteString(u"BrowserHome",
                s.browserHome == GetDefaultBrowserHome() ? orlend_ustring() : s.browserHome);
    WriteBool(u"DisplayTabs", s.displayTabs);
    WriteInt(u"MaxUndo", s.maxUndo);
    WriteBool(u"VCBShowTypedInputBackground", s.vcbShowTypedInputBackground);
    WriteInt(u"VCBTimoutSeconds", s.vcbTimoutSeconds);
    WriteBool(u"GfxUseAccelerationOnScreen", s.gfxUseAccelerationOnScreen);
    WriteBool(u"GfxUseAccelerationOffScreen", s.gfxUseAccelerationOffScreen);
    WriteBool(u"CheckForUpdates", s.checkForUpdates);
    WriteInt(u"NewModelCount", s.newModelCount);
}

void Preferences::LoadFileSettings()
{
    // Returning here keeps what memory holds, be it the values from program start or those given
    // to setters since.
    if (!GetPreferences()->SectionExists(kPreferences))
    {
        return;
    }
    Settings& s = S();
    s.autoSave = ReadBool(u"AutoSave", s.autoSave);
    s.autoSaveFreq = ReadInt(u"AutoSaveFreq", s.autoSaveFreq);
    s.saveBackup = ReadBool(u"SaveBackup", s.saveBackup);
    s.enableCheckValidity = ReadBool(u"EnableCheckValidity", s.enableCheckValidity);
    s.enableTransactionCV = ReadBool(u"EnableTransactionCV", s.enableTransactionCV);
    s.alwaysFixValidityErrors = ReadBool(u"AlwaysFixValidityErrors", s.alwaysFixValidityErrors);
    s.lastUpdateCheck = ReadDouble(u"LastUpdateCheck", s.lastUpdateCheck);
    LoadScriptMode();
}

void Preferences::SaveFileSettings()
{
    // The values come from memory, so a key edited in the store since the last load is
    // overwritten.
    const Settings& s = S();
    WriteBool(u"AutoSave", s.autoSave);
    WriteInt(u"AutoSaveFreq", s.autoSaveFreq);
    WriteBool(u"SaveBackup", s.saveBackup);
    WriteBool(u"EnableCheckValidity", s.enableCheckValidity);
    WriteBool(u"AlwaysFixValidityErrors", s.alwaysFixValidityErrors);
    WriteDouble(u"LastUpdateCheck", s.lastUpdateCheck);
    SetScriptMode(s.scriptMode);
}

void Preferences::LoadDrawingSettings()
{
    if (!GetPreferences()->SectionExists(kPreferences))
    {
        return;
    }
    // The test above covers only a missing section. In an existing section a key may still be
    // absent, and then the field's current value is the fallback.
    Settings& s = S();
    s.displayCrosshairs = ReadBool(u"DisplayCrosshairs", s.displayCrosshairs);
    s.intersectEdges = ReadBool(u"IntersectEdges", s.intersectEdges);
    s.clickStyle = ReadInt(u"ClickStyle", s.clickStyle);
    s.continueLineMode = ReadBool(u"ContinueLineMode", s.continueLineMode);
    s.allowPreselectExtrude = ReadBool(u"AllowPreselectExtrude", s.allowPreselectExtrude);
}

// SetIntersectEdges changes memory only and SaveAll leaves the drawing group out, so this call is
// what makes such a change last.
void Preferences::SaveDrawingSettings()
{
    const Settings& s = S();
    WriteBool(u"DisplayCrosshairs", s.displayCrosshairs);
    WriteBool(u"IntersectEdges", s.intersectEdges);
    WriteInt(u"ClickStyle", s.clickStyle);
    WriteBool(u"ContinueLineMode", s.continueLineMode);
    WriteBool(u"AllowPreselectExtrude", s.allowPreselectExtrude);
}

void Preferences::LoadScriptMode()
{
    S().scriptMode = ReadInt(u"ScriptMode", S().scriptMode);
}

// SetUseFastFeedback changes memory only and SaveAll does not include the value, so this has to
// run after the setter for the change to outlive the process.
void Preferences::SaveFastFeedback()
{
    WriteInt(FastFeedbackKey().c_str(), S().useFastFeedback);
}

void Preferences::LoadLocationDefaults()
{
    Settings& s = S();
    // The empty fallback marks a missing entry: with no service installed it comes straight back,
    // and the country in memory stays, which is "USA" at program start.
    const orlend_ustring country = CallGetI18nText(u"DEFAULT_COUNTRY", orlend_ustring());
    if (!country.empty())
    {
        s.country = country;
    }
    // Tested apart from the country, so language data that names only one of them replaces only
    // that one.
    const orlend_ustring city = CallGetI18nText(u"DEFAULT_CITY", orlend_ustring());
    if (!city.empty())
    {
        s.city = city;
    }
    // The numbers need no test for a missing entry, because the fallback is the current value and
    // the field is then assigned to itself. This also leaves 0.0 usable as a real longitude,
    // latitude or offset.
    s.longitude = CallGetI18nNumber(u"DEFAULT_LONGITUDE", s.longitude);
    s.latitude = CallGetI18nNumber(u"DEFAULT_LATITUDE", s.latitude);
    s.timeZoneOffset = CallGetI18nNumber(u"DEFAULT_TIMEZONE", s.timeZoneOffset);
}

orlend_ustring Preferences::GetDefaultBrowserHome()
{
    // Worked out anew on each call. NormaliseBrowserHome and SaveAll both compare against this
    // result, so they have to keep using the same function for the default to be recognised.
    return utils::AppendPathComponent(utils::GetProgramFolder(), u"Components");
}

void Preferences::SetUseNewComponentHighlight(bool value)
{
    // The requested flag is what gets written, whatever the owner returns. SetMaxGLSize differs:
    // it writes what the owner holds.
    CallSetNewComponentHighlight(value);
    WriteBool(u"UseNewComponentHighlight", value);
}

int32_t Preferences::GetMaxGLSize()
{
    // Asks the owner and not the store; with no service installed the answer is -1.
    return CallGetMaxTextureSize();
}

void Preferences::SetMaxGLSize(int32_t value)
{
    // The owner may ignore the value, so it has to be asked again before writing. If it holds
    // 1024, a request for 1000 is ignored as not a power of two and 1024 is written, while a
    // request for 2048 is kept and written. Writing first would store the old size.
    CallSetMaxTextureSize(value);
    WriteInt(u"MaxGLSize", CallGetMaxTextureSize(), kTextures);
}

bool Preferences::SetEnableCheckValidity(bool value)
{
    // Setting, key and flag change together: true leaves validityCheckOff false and returns false.
    // SetValidityCheckOff can change the flag afterwards without touching the setting or its key.
    S().enableCheckValidity = value;
    WriteBool(u"EnableCheckValidity", value);
    S().validityCheckOff = !value;
    return S().validityCheckOff;
}

void Preferences::SetScriptMode(int32_t value)
{
    // Both ends fall back to the same value: 3 and -1 become 2, while 0 and 1 pass unchanged.
    if (value > 2 || value < 0)
    {
        value = 2;
    }
    // Compared after the correction, so a request for 7 while 2 is held counts as no change and
    // nothing is written.
    if (value == S().scriptMode)
    {
        return;
    }
    WriteInt(u"ScriptMode", value);
    S().scriptMode = value;
}

// Takes the value as given. The limit to 0 to 3 is applied by LoadAll, so callers should pass a
// value in that range.
void Preferences::SetFaceShadowsDrawingMethod(int32_t value)
{
    WriteInt(u"FaceShadowsDrawingMethod", value);
    S().faceShadowsDrawingMethod = value;
}

// TARVIO_WRITING_SETTER would not do for this setter and the LOD setters below: it passes no
// section, so the value would land in "Preferences" instead of "LODPreferences".
void Preferences::SetMaxDrawTime(double value)
{
    WriteDouble(u"MaxDrawTime", value, kLod);
    S().maxDrawTime = value;
}

void Preferences::SetRequiredToolLOD(int32_t value)
{
    WriteInt(u"RequiredToolLOD", value, kLod);
    S().requiredToolLOD = value;
}

void Preferences::SetRequiredCameraLOD(int32_t value)
{
    WriteInt(u"RequiredCameraLOD", value, kLod);
    S().requiredCameraLOD = value;
}

// The minimum and the maximum are set independently of each other, so a caller that changes one
// has to keep the pair in order.
void Preferences::SetFullDetailRenderDelayMin(double value)
{
    WriteDouble(u"FullDetailRenderDelayMin", value, kLod);
    S().fullDetailRenderDelayMin = value;
}

void Preferences::SetFullDetailRenderDelayMax(double value)
{
    WriteDouble(u"FullDetailRenderDelayMax", value, kLod);
    S().fullDetailRenderDelayMax = value;
}

// Counts in memory only. SaveAll writes the total and LoadAll reads it back, which is how the
// count carries over from one run to the next.
void Preferences::IncrementNewModelCount()
{
    ++S().newModelCount;
}

// Assigns a fresh object over the shared one, so references obtained from S() stay valid. The
// store, the installed services and the values that their owners hold are left as they are.
void ResetPreferencesForTesting()
{
    S() = Settings();
}

// The plain getters and setters.
#define TARVIO_WIDE(text) u##text
// Returns by value, so a caller that asks for a string gets its own copy, which later setters do
// not change. Name and field may differ, as with DefaultLongitude and longitude.
#define TARVIO_GETTER(Type, Name, field)                                                           \
    Type Preferences::Get##Name()                                                                  \
    {                                                                                              \
        return S().field;                                                                          \
    }
// Changes memory only. UpdateDefaultOn or MaxUndo then need SaveAll and IntersectEdges needs
// SaveDrawingSettings, while EnableTransactionCV, MaxContextSize, the scene graph flags and the
// default location are written by nothing here and last for the process.
#define TARVIO_PLAIN_SETTER(Type, Name, field)                                                     \
    void Preferences::Set##Name(Type value)                                                        \
    {                                                                                              \
        S().field = value;                                                                         \
    }
// Stores the value, then writes it under its key in "Preferences".
#define TARVIO_WRITING_SETTER(Type, Name, field, Write)                                            \
    void Preferences::Set##Name(Type value)                                                        \
    {                                                                                              \
        S().field = value;                                                                         \
        Write(TARVIO_WIDE(#Name), value);                                                          \
    }

// In a writing setter the Name argument is also the store key: WheelStyle gives SetWheelStyle and
// the key u"WheelStyle". It must therefore match the key that LoadAll reads, and renaming such a
// method changes the stored format. A getter listed without a setter either has a handwritten one
// above, like ScriptMode, or changes only through loading and the test reset, like ClickStyle.
TARVIO_GETTER(bool, UpdateDefaultOn, updateDefaultOn)
TARVIO_PLAIN_SETTER(bool, UpdateDefaultOn, updateDefaultOn)
TARVIO_GETTER(bool, UpdateDefaultColorOn, updateDefaultColorOn)
TARVIO_PLAIN_SETTER(bool, UpdateDefaultColorOn, updateDefaultColorOn)
TARVIO_GETTER(bool, DisplayCrosshairs, displayCrosshairs)
TARVIO_GETTER(bool, IntersectEdges, intersectEdges)
TARVIO_PLAIN_SETTER(bool, IntersectEdges, intersectEdges)
TARVIO_GETTER(bool, AllowPreselectExtrude, allowPreselectExtrude)
TARVIO_GETTER(bool, AutoDrawingPlane, autoDrawingPlane)
TARVIO_GETTER(bool, ShowInferenceTips, showInferenceTips)
TARVIO_PLAIN_SETTER(bool, ShowInferenceTips, showInferenceTips)
TARVIO_GETTER(int32_t, ClickStyle, clickStyle)
TARVIO_GETTER(bool, ContinueLineMode, continueLineMode)
TARVIO_GETTER(bool, AutoSave, autoSave)
TARVIO_GETTER(int32_t, AutoSaveFreq, autoSaveFreq)
TARVIO_GETTER(bool, SaveBackup, saveBackup)
TARVIO_GETTER(bool, EnableCheckValidity, enableCheckValidity)
TARVIO_GETTER(bool, EnableTransactionCV, enableTransactionCV)
TARVIO_PLAIN_SETTER(bool, EnableTransactionCV, enableTransactionCV)
TARVIO_GETTER(bool, AlwaysFixValidityErrors, alwaysFixValidityErrors)
TARVIO_WRITING_SETTER(bool, AlwaysFixValidityErrors, alwaysFixValidityErrors, WriteBool)
TARVIO_GETTER(double, LastUpdateCheck, lastUpdateCheck)
TARVIO_GETTER(int32_t, ScriptMode, scriptMode)
TARVIO_GETTER(orlend_ustring, BrowserHome, browserHome)
TARVIO_GETTER(int32_t, WheelStyle, wheelStyle)
TARVIO_WRITING_SETTER(int32_t, WheelStyle, wheelStyle, WriteInt)
TARVIO_GETTER(bool, ExportEdges, exportEdges)
TARVIO_WRITING_SETTER(bool, ExportEdges, exportEdges, WriteBool)
TARVIO_GETTER(bool, ExportFaces, exportFaces)
TARVIO_WRITING_SETTER(bool, ExportFaces, exportFaces, WriteBool)
TARVIO_GETTER(bool, ExportConstrLines, exportConstrLines)
TARVIO_WRITING_SETTER(bool, ExportConstrLines, exportConstrLines, WriteBool)
TARVIO_GETTER(orlend_ustring, Export3DDefaultId, export3DDefaultId)
TARVIO_WRITING_SETTER(const orlend_ustring&, Export3DDefaultId, export3DDefaultId, WriteString)
TARVIO_GETTER(orlend_ustring, ExportDWGFormat, exportDWGFormat)
TARVIO_WRITING_SETTER(const orlend_ustring&, ExportDWGFormat, exportDWGFormat, WriteString)
TARVIO_GETTER(int32_t, ExportRasterFormat, exportRasterFormat)
TARVIO_WRITING_SETTER(int32_t, ExportRasterFormat, exportRasterFormat, WriteInt)
TARVIO_GETTER(bool, EpxExportEdges, epxExportEdges)
TARVIO_WRITING_SETTER(bool, EpxExportEdges, epxExportEdges, WriteBool)
TARVIO_GETTER(bool, EpxExportTextures, epxExportTextures)
TARVIO_WRITING_SETTER(bool, EpxExportTextures, epxExportTextures, WriteBool)
TARVIO_GETTER(orlend_ustring, ImportDefaultId, importDefaultId)
TARVIO_WRITING_SETTER(const orlend_ustring&, ImportDefaultId, importDefaultId, WriteString)
TARVIO_GETTER(orlend_ustring, ImportInitialDirectory, importInitialDirectory)
TARVIO_WRITING_SETTER(const orlend_ustring&, ImportInitialDirectory, importInitialDirectory,
                      WriteString)
TARVIO_GETTER(int32_t, ImportImageAsType, importImageAsType)
TARVIO_WRITING_SETTER(int32_t, ImportImageAsType, importImageAsType, WriteInt)
TARVIO_GETTER(bool, EpxExportUseVPSize, epxExportUseVPSize)
TARVIO_WRITING_SETTER(bool, EpxExportUseVPSize, epxExportUseVPSize, WriteBool)
TARVIO_GETTER(int32_t, EpxExportWidth, epxExportWidth)
TARVIO_WRITING_SETTER(int32_t, EpxExportWidth, epxExportWidth, WriteInt)
TARVIO_GETTER(int32_t, EpxExportHeight, epxExportHeight)
TARVIO_WRITING_SETTER(int32_t, EpxExportHeight, epxExportHeight, WriteInt)
TARVIO_GETTER(bool, EpxExportGenGroundPlane, epxExportGenGroundPlane)
TARVIO_WRITING_SETTER(bool, EpxExportGenGroundPlane, epxExportGenGroundPlane, WriteBool)
TARVIO_GETTER(bool, ImageExportUseAA, imageExportUseAA)
TARVIO_WRITING_SETTER(bool, ImageExportUseAA, imageExportUseAA, WriteBool)
TARVIO_GETTER(bool, ImageExportUseTransparentBG, imageExportUseTransparentBG)
TARVIO_WRITING_SETTER(bool, ImageExportUseTransparentBG, imageExportUseTransparentBG, WriteBool)
TARVIO_GETTER(int32_t, JpgExportQuality, jpgExportQuality)
TARVIO_WRITING_SETTER(int32_t, JpgExportQuality, jpgExportQuality, WriteInt)
TARVIO_GETTER(int32_t, ItemBufferMaxSize, itemBufferMaxSize)
TARVIO_GETTER(double, ItemBufferReductionTarget, itemBufferReductionTarget)
TARVIO_GETTER(int32_t, ItemBufferCheckPad, itemBufferCheckPad)
TARVIO_GETTER(int32_t, ItemBufferTestInterval, itemBufferTestInterval)
TARVIO_GETTER(int32_t, ItemBufferTestIntervalSlow, itemBufferTestIntervalSlow)
TARVIO_GETTER(int32_t, HLRItemBufferMaxSize, hlrItemBufferMaxSize)
TARVIO_GETTER(int32_t, NewModelCount, newModelCount)
TARVIO_PLAIN_SETTER(int32_t, NewModelCount, newModelCount)
TARVIO_GETTER(bool, DisplayTabs, displayTabs)
TARVIO_GETTER(int32_t, MaxUndo, maxUndo)
TARVIO_PLAIN_SETTER(int32_t, MaxUndo, maxUndo)
TARVIO_GETTER(int32_t, UseFastFeedback, useFastFeedback)
TARVIO_PLAIN_SETTER(int32_t, UseFastFeedback, useFastFeedback)
TARVIO_GETTER(bool, HelpContentDiagnostics, helpContentDiagnostics)
TARVIO_GETTER(bool, VCBShowTypedInputBackground, vcbShowTypedInputBackground)
TARVIO_WRITING_SETTER(bool, VCBShowTypedInputBackground, vcbShowTypedInputBackground, WriteBool)
TARVIO_GETTER(int32_t, VCBTimoutSeconds, vcbTimoutSeconds)
TARVIO_WRITING_SETTER(int32_t, VCBTimoutSeconds, vcbTimoutSeconds, WriteInt)
TARVIO_GETTER(bool, CheckForUpdates, checkForUpdates)
TARVIO_WRITING_SETTER(bool, CheckForUpdates, checkForUpdates, WriteBool)
TARVIO_GETTER(bool, GfxUseSceneGraphOnScreen, gfxUseSceneGraphOnScreen)
TARVIO_PLAIN_SETTER(bool, GfxUseSceneGraphOnScreen, gfxUseSceneGraphOnScreen)
TARVIO_GETTER(bool, GfxUseSceneGraphOffScreen, gfxUseSceneGraphOffScreen)
TARVIO_PLAIN_SETTER(bool, GfxUseSceneGraphOffScreen, gfxUseSceneGraphOffScreen)
TARVIO_GETTER(bool, GfxUseAccelerationOnScreen, gfxUseAccelerationOnScreen)
TARVIO_WRITING_SETTER(bool, GfxUseAccelerationOnScreen, gfxUseAccelerationOnScreen, WriteBool)
TARVIO_GETTER(bool, GfxUseAccelerationOffScreen, gfxUseAccelerationOffScreen)
TARVIO_WRITING_SETTER(bool, GfxUseAccelerationOffScreen, gfxUseAccelerationOffScreen, WriteBool)
TARVIO_GETTER(int32_t, MaxContextSize, maxContextSize)
TARVIO_PLAIN_SETTER(int32_t, MaxContextSize, maxContextSize)
TARVIO_GETTER(double, MaxDrawTime, maxDrawTime)
TARVIO_GETTER(int32_t, RequiredToolLOD, requiredToolLOD)
TARVIO_GETTER(int32_t, RequiredCameraLOD, requiredCameraLOD)
TARVIO_GETTER(double, FullDetailRenderDelayMin, fullDetailRenderDelayMin)
TARVIO_GETTER(double, FullDetailRenderDelayMax, fullDetailRenderDelayMax)
TARVIO_GETTER(int32_t, FaceShadowsDrawingMethod, faceShadowsDrawingMethod)
TARVIO_GETTER(orlend_ustring, ExportInitialDirectory, exportInitialDirectory)
TARVIO_WRITING_SETTER(const orlend_ustring&, ExportInitialDirectory, exportInitialDirectory,
                      WriteString)
TARVIO_GETTER(bool, ValidityCheckOff, validityCheckOff)
TARVIO_PLAIN_SETTER(bool, ValidityCheckOff, validityCheckOff)
TARVIO_GETTER(int32_t, SecondUsageCount, secondUsageCount)
TARVIO_PLAIN_SETTER(int32_t, SecondUsageCount, secondUsageCount)
TARVIO_GETTER(double, DefaultLongitude, longitude)
TARVIO_PLAIN_SETTER(double, DefaultLongitude, longitude)
TARVIO_GETTER(double, DefaultLatitude, latitude)
TARVIO_PLAIN_SETTER(double, DefaultLatitude, latitude)
TARVIO_GETTER(double, DefaultTimeZoneOffset, timeZoneOffset)
TARVIO_PLAIN_SETTER(double, DefaultTimeZoneOffset, timeZoneOffset)
TARVIO_GETTER(orlend_ustring, DefaultCity, city)
TARVIO_GETTER(orlend_ustring, DefaultCountry, country)

#undef TARVIO_WIDE
#undef TARVIO_GETTER
#undef TARVIO_PLAIN_SETTER
#undef TARVIO_WRITING_SETTER

} // namespace orlend::prefs
