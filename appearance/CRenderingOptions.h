#pragma once

// The display options of one model: how faces and edges are drawn, the colours of the
// background, sky, ground, faces, selection and sections, fog, transparency, what is shown
// (axes, text, dimensions, section planes, watermarks, the background pictures) and the
// markers the render stages set while they draw. The model owns one set and gives it its
// owner; scenes, styles and the display override keep free copies. Only a set with an
// owner posts "Rendering Options Change" {change code, set} on a change; free sets never do.
//
// Setters compare first (doubles within 0.001) and do nothing for an unchanged value. Every
// option a user changes is also reachable by its text name (GetOptionValue, SetOptionValue).
// A colour whose 32 bits are zero is unset; the background, foreground and fog getters then
// answer their fallbacks.

#include "foundation/CColor.h"
#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"

#include <cstdint>

namespace orlend::model
{
class CMaterial;
class CTarvioModel;
} // namespace orlend::model

namespace orlend::appearance
{

// Class version of the archived form.
inline constexpr uint32_t kRenderingOptionsSchema = 36;

// The change codes of "Rendering Options Change": which option changed. Codes 0 (the whole
// set was assigned, or an override ended) and 26 (section planes were hidden) stand for
// events rather than one option; codes 2, 7, 20 and 21 are not posted.
enum RenderingOptionsChangeCode : int32_t
{
    kAllOptionsChanged = 0,
    kRenderModeChanged = 1,
    kTextureChanged = 3,
    kEdgeDisplayModeChanged = 4,
    kEdgeColorModeChanged = 5,
    kJitterEdgesChanged = 6,
    kDrawSilhouettesChanged = 8,
    kSilhouetteWidthChanged = 9,
    kFaceColorModeChanged = 10,
    kDisplayInstanceAxesChanged = 11,
    kBackgroundColorChanged = 12,
    kForegroundColorChanged = 13,
    kHighlightColorChanged = 14,
    kConstructionColorChanged = 15,
    kDisplayColorByLayerChanged = 16,
    kExtendLinesChanged = 17,
    kLineExtensionChanged = 18,
    kDisplayFogChanged = 19,
    kFogColorChanged = 22,
    kFogDistanceChanged = 23,
    kQualityModeChanged = 24,
    kSectionDisplayChanged = 25,
    kSectionPlanesHidden = 26,
    kDrawHiddenChanged = 27,
    // InactiveFade, InstanceFade, InactiveHidden or InstanceHidden.
    kFadeOrHideChanged = 28,
    kTransparencySortChanged = 29,
    kDrawDepthQueChanged = 30,
    kDrawLineEndsChanged = 31,
    kDepthQueWidthChanged = 32,
    kLineEndWidthChanged = 33,
    kDrawProfilesOnlyChanged = 34,
    kLockedColorChanged = 35,
    kDisplayMorrelAxesChanged = 36,
    // FaceFrontColor or FaceBackColor.
    kFaceColorsChanged = 37,
    kEdgeTypeChanged = 38,
    kModelTransparencyChanged = 39,
    kMaterialTransparencyChanged = 40,
    kSectionActiveColorChanged = 41,
    kSectionInactiveColorChanged = 42,
    kSectionDefaultCutColorChanged = 43,
    kSectionCutWidthChanged = 44,
    kHideConstructionGeometryChanged = 45,
    kSkyColorChanged = 46,
    kGroundColorChanged = 47,
    kDrawHorizonChanged = 48,
    kDrawGroundChanged = 49,
    kDrawUndergroundChanged = 50,
    kGroundTransparencyChanged = 51,
    kDisplayTextChanged = 52,
    kDisplayDimsChanged = 53,
    kFogUseBkColorChanged = 54,
    kDisplayWatermarksChanged = 55,
    kModelTransparencyOpacityChanged = 56,
    kDrawBackEdgesChanged = 57,
    kPictureBehindShownChanged = 58,
    kPictureBehindOpacityChanged = 59,
    kPictureInFrontShownChanged = 60,
    kPictureInFrontOpacityChanged = 61,
};

// The values of ViewStateValue1, the render-pass marker the render stages write and the
// drawing reads.
enum ViewStatePass : int32_t
{
    kNoViewStatePass = 0,
    kOpaqueViewStatePass = 1,
    kTransparentViewStatePass = 2,
};

// The values of RenderMode. Model files and styles store them, so the numbers are fixed.
// kRenderShadedOther is a second shaded value that draws like kRenderShaded; the textured
// display of old files is read as kRenderShaded with textures on.
enum RenderModeValue : int32_t
{
    kRenderWireframe = 0,
    kRenderHiddenLine = 1,
    kRenderShaded = 2,
    kRenderShadedOther = 3,
    kRenderOldTextured = 4,
    kRenderMonochrome = 5,
};

// The values of EdgeType: plain lines, or edges drawn as strokes.
enum EdgeTypeValue : int32_t
{
    kEdgeTypePlain = 0,
    kEdgeTypeStrokes = 1,
};

// The values of EdgeColorMode: where an edge takes its colour.
enum EdgeColorModeValue : int32_t
{
    kEdgeColorByMaterial = 0,
    kEdgeColorForeground = 1,
    kEdgeColorByAxis = 2,
};

// The bits of the mask of HasEdgeEffect.
enum EdgeEffectBits : int32_t
{
    kEdgeEffectSilhouettes = 0x01,
    kEdgeEffectExtendLines = 0x02,
    kEdgeEffectJitter = 0x04,
    kEdgeEffectDepthCue = 0x08,
    kEdgeEffectLineEnds = 0x10,
    kEdgeEffectStrokes = 0x20,
    kAllEdgeEffects = 0x3F,
};

// The axis numbers of the axis colours: 1 to 3 the x, y and z axes in red, green and blue;
// 7 to 9 the same axes drawn in magenta. Any other number takes the foreground colour.
enum AxisCode : int32_t
{
    kAxisX = 1,
    kAxisY = 2,
    kAxisZ = 3,
    kMagentaAxisX = 7,
    kMagentaAxisY = 8,
    kMagentaAxisZ = 9,
};

// The data of "Rendering Options Change".
struct RenderingOptionsChange
{
    int32_t code;
    class CRenderingOptions* options;
};

class CRenderingOptions : public model::CEntity
{
    ORLEND_DECLARE_SERIAL(CRenderingOptions)

public:
    // Every option at its default, no owner.
    CRenderingOptions();
    // Assigns every option of the source (posting nothing: the copy has no owner); BandColor,
    // AuxiliaryColor, the one-shot flags and ViewStateFlag3 keep their defaults.
    CRenderingOptions(const CRenderingOptions& other);
    CRenderingOptions& operator=(const CRenderingOptions&) = delete;
    ~CRenderingOptions() override = default;

    // Reading follows the class version the file stores (0 to 36) straight into the fields,
    // without notifications; writing follows the save format. Short data throws the
    // archive's exception and keeps what was read.
    void Serialize(mfc::CArchive& archive) override;
    model::CEntity* Clone() const override;
    // Exchanges the archived options with another set of this class; posts no option change.
    void Swap(model::CEntity* other) override;
    model::CTarvioModel* GetModel() const override;
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etRenderingOptions; }

    // Every option and further field at its default; posts nothing, keeps the owner.
    void SetDefaults();
    // Copies the options of the source in a fixed order, posting each change, then code 0.
    CRenderingOptions& Assign(const CRenderingOptions& source);

    model::CTarvioModel* GetOwnerModel() const { return m_pOwnerModel; }
    void SetOwnerModel(model::CTarvioModel* model) { m_pOwnerModel = model; }
    // Posts "Rendering Options Change" with the code when the set has an owner.
    void PostChange(int32_t code);

    // By-name access (see OptionAccessors.h).
    utils::CTypedValue GetOptionValue(const char* name) const;
    bool SetOptionValue(const char* name, const utils::CTypedValue& value);
    // Fills the process-wide name map once; the number of names it holds.
    static void BuildOptionMap();
    static size_t GetOptionCount();

    int32_t GetRenderMode() const { return m_nRenderMode; }
    int32_t GetEdgeDisplayMode() const { return m_nEdgeDisplayMode; }
    int32_t GetEdgeColorMode() const { return m_nEdgeColorMode; }
    int32_t GetFaceColorMode() const { return m_nFaceColorMode; }
    int32_t GetEdgeType() const { return m_nEdgeType; }
    bool GetDrawBackEdges() const { return m_bDrawBackEdges; }
    int32_t GetLineExtension() const { return m_nLineExtension; }
    int32_t GetSilhouetteWidth() const { return m_nSilhouetteWidth; }
    int32_t GetDepthQueWidth() const { return m_nDepthQueWidth; }
    int32_t GetLineEndWidth() const { return m_nLineEndWidth; }
    double GetFogStartDist() const { return m_fogStartDist; }
    double GetFogEndDist() const { return m_fogEndDist; }
    int32_t GetTransparencySort() const { return m_nTransparencySort; }
    int32_t GetGroundTransparency() const { return m_nGroundTransparency; }
    int32_t GetSectionCutWidth() const { return m_nSectionCutWidth; }
    bool GetSectionCutDrawEdges() const { return m_bSectionCutDrawEdges; }
    bool GetModelTransparency() const { return m_bModelTransparency; }
    bool GetMaterialTransparency() const { return m_bMaterialTransparency; }
    bool GetTexture() const { return m_bTexture; }
    bool GetJitterEdges() const { return m_bJitterEdges; }
    bool GetDisplayInstanceAxes() const { return m_bDisplayInstanceAxes; }
    bool GetDisplayColorByLayer() const { return m_bDisplayColorByLayer; }
    bool GetDrawHorizon() const { return m_bDrawHorizon; }
    bool GetDrawGround() const { return m_bDrawGround; }
    bool GetDrawUnderground() const { return m_bDrawUnderground; }
    bool GetExtendLines() const { return m_bExtendLines; }
    bool GetDrawSilhouettes() const { return m_bDrawSilhouettes; }
    bool GetDrawDepthQue() const { return m_bDrawDepthQue; }
    bool GetDrawLineEnds() const { return m_bDrawLineEnds; }
    bool GetDrawProfilesOnly() const { return m_bDrawProfilesOnly; }
    bool GetDrawHidden() const { return m_bDrawHidden; }
    bool GetInactiveHidden() const { return m_bInactiveHidden; }
    double GetInactiveFade() const { return m_inactiveFade; }
    bool GetInstanceHidden() const { return m_bInstanceHidden; }
    double GetInstanceFade() const { return m_instanceFade; }
    bool GetDisplayWatermarks() const { return m_bDisplayWatermarks; }
    bool GetDisplayFog() const { return m_bDisplayFog; }
    bool GetFogUseBkColor() const { return m_bFogUseBkColor; }
    bool GetHideConstructionGeometry() const { return m_bHideConstructionGeometry; }
    bool GetShowViewName() const { return m_bShowViewName; }
    bool GetDisplayDims() const { return m_bDisplayDims; }
    bool GetDisplayText() const { return m_bDisplayText; }
    bool GetDisplayMorrelAxes() const { return m_bDisplayMorrelAxes; }
    // The model's copy of its shadow info's DisplayShadows, taken before a write and handed
    // back after a read; kept in memory only, the file does not hold it.
    bool GetDisplayShadows() const { return m_bDisplayShadowsCopy; }
    void SetDisplayShadows(bool value) { m_bDisplayShadowsCopy = value; }
    bool GetDisplaySectionPlanes() const { return (m_nSectionDisplayBits & 1) != 0; }
    bool GetDisplaySectionCuts() const { return (m_nSectionDisplayBits & 2) != 0; }
    int32_t GetSectionDisplayBits() const { return m_nSectionDisplayBits; }
    // Unset: the system window colour, opaque.
    utils::CColor GetBackgroundColor() const;
    // Unset: the system window-text colour, opaque.
    utils::CColor GetForegroundColor() const;
    // The stored values, unset included.
    utils::CColor GetStoredBackgroundColor() const { return m_backgroundColor; }
    utils::CColor GetStoredForegroundColor() const { return m_foregroundColor; }
    utils::CColor GetStoredFogColor() const { return m_fogColor; }
    utils::CColor GetGroundColor() const { return m_groundColor; }
    utils::CColor GetSkyColor() const { return m_skyColor; }
    utils::CColor GetHorizonColor() const { return m_horizonColor; }
    utils::CColor GetHighlightColor() const { return m_highlightColor; }
    utils::CColor GetConstructionColor() const { return m_constructionColor; }
    utils::CColor GetFaceFrontColor() const { return m_faceFrontColor; }
    utils::CColor GetFaceBackColor() const { return m_faceBackColor; }
    // Unset: GetBackgroundColor.
    utils::CColor GetFogColor() const;
    utils::CColor GetSectionActiveColor() const { return m_sectionActiveColor; }
    utils::CColor GetSectionInactiveColor() const { return m_sectionInactiveColor; }
    utils::CColor GetSectionDefaultCutColor() const { return m_sectionDefaultCutColor; }
    utils::CColor GetBandColor() const { return m_bandColor; }
    utils::CColor GetLockedColor() const { return m_lockedColor; }
    utils::CColor GetAuxiliaryColor() const { return m_auxiliaryColor; }

    bool GetExtraDisplayFlag() const { return m_bExtraDisplayFlag; }
    int32_t GetQualityMode() const { return m_nQualityMode; }
    // ModelTransparencyOpacity: face opacity while ModelTransparency is on.
    double GetTransparencyFactor() const { return m_modelTransparencyOpacity; }
    bool GetHideSoftEdges() const { return m_bHideSoftEdges; }
    // Radians.
    double GetSoftEdgeLimit() const { return m_softEdgeLimit; }
    bool GetAverageNormals() const { return m_bAverageNormals; }
    bool GetPictureBehindShown() const { return m_bPictureBehindShown; }
    double GetPictureBehindOpacity() const { return m_pictureBehindOpacity; }
    bool GetPictureInFrontShown() const { return m_bPictureInFrontShown; }
    double GetPictureInFrontOpacity() const { return m_pictureInFrontOpacity; }
    int32_t GetViewStateValue1() const { return m_nViewStateValue1; }
    int32_t GetViewStateValue2() const { return m_nViewStateValue2; }
    bool GetDisableBlending() const { return m_bDisableBlending; }
    bool GetDisplayEditContext() const { return m_bDisplayEditContext; }
    bool GetViewStateFlag2() const { return m_bViewStateFlag2; }
    bool GetViewStateFlag3() const { return m_bViewStateFlag3; }
    bool GetOverrideMarker() const { return m_bOverrideMarker; }
    bool IsAwaitingTexturedMaterial() const { return m_bAwaitingTexturedMaterial; }
    bool IsAwaitingTransparentMaterial() const { return m_bAwaitingTransparentMaterial; }

    // Derived answers.
    // FogColor when set and FogUseBkColor is off, else the background.
    utils::CColor GetEffectiveFogColor() const;
    // HorizonColor, or a quarter of the sky blended into white.
    utils::CColor GetEffectiveHorizonColor() const;
    // 1 red, 2 green, 3 blue, 7 to 9 magenta, else the foreground.
    utils::CColor GetAxisEdgeColor(int32_t axis) const;
    bool DrawsEdgesWithFaces() const;
    // Mask bits: 0x01 silhouettes, 0x02 extensions, 0x04 jitter, 0x08 depth cue, 0x10 line
    // ends, 0x20 edge type 1.
    bool HasEdgeEffect(int32_t mask) const;

    // Setters with comparison and notification; see the .cpp for the exceptions.
    void SetRenderMode(int32_t value);
    void SetEdgeDisplayMode(int32_t value);
    void SetEdgeColorMode(int32_t value);
    void SetFaceColorMode(int32_t value);
    void SetEdgeType(int32_t value);
    void SetDrawBackEdges(bool value);
    void SetLineExtension(int32_t value);
    void SetSilhouetteWidth(int32_t value);
    void SetDepthQueWidth(int32_t value);
    void SetLineEndWidth(int32_t value);
    void SetFogStartDist(double value);
    void SetFogEndDist(double value);
    void SetTransparencySort(int32_t value);
    void SetGroundTransparency(int32_t value);
    // Clamped to 1..20; a different value posts even when the clamp gives the old one.
    void SetSectionCutWidth(int32_t value);
    void SetModelTransparency(bool value);
    void SetMaterialTransparency(bool value);
    void SetTexture(bool value);
    void SetJitterEdges(bool value);
    void SetDisplayInstanceAxes(bool value);
    void SetDisplayColorByLayer(bool value);
    void SetDrawHorizon(bool value);
    void SetDrawGround(bool value);
    void SetDrawUnderground(bool value);
    void SetExtendLines(bool value);
    void SetDrawSilhouettes(bool value);
    void SetDrawDepthQue(bool value);
    void SetDrawLineEnds(bool value);
    void SetDrawProfilesOnly(bool value);
    void SetDrawHidden(bool value);
    void SetInactiveHidden(bool value);
    void SetInactiveFade(double value);
    void SetInstanceHidden(bool value);
    void SetInstanceFade(double value);
    void SetDisplayWatermarks(bool value);
    void SetDisplayFog(bool value);
    void SetFogUseBkColor(bool value);
    void SetHideConstructionGeometry(bool value);
    void SetDisplayDims(bool value);
    void SetDisplayText(bool value);
    void SetDisplayMorrelAxes(bool value);
    void SetDisplaySectionPlanes(bool value) { SetSectionDisplay(1, value); }
    void SetDisplaySectionCuts(bool value) { SetSectionDisplay(2, value); }
    void SetBackgroundColor(utils::CColor value);
    void SetForegroundColor(utils::CColor value);
    void SetGroundColor(utils::CColor value);
    void SetSkyColor(utils::CColor value);
    void SetHighlightColor(utils::CColor value);
    void SetConstructionColor(utils::CColor value);
    void SetFaceFrontColor(utils::CColor value);
    void SetFaceBackColor(utils::CColor value);
    void SetFogColor(utils::CColor value);
    void SetSectionActiveColor(utils::CColor value);
    void SetSectionInactiveColor(utils::CColor value);
    void SetSectionDefaultCutColor(utils::CColor value);
    void SetLockedColor(utils::CColor value);
    void SetQualityMode(int32_t value);
    void SetTransparencyFactor(double value);
    void SetPictureBehindShown(bool value);
    void SetPictureBehindOpacity(double value);
    void SetPictureInFrontShown(bool value);
    void SetPictureInFrontOpacity(double value);

    // Plain stores: no comparison, no notification.
    void SetSectionCutDrawEdges(bool value) { m_bSectionCutDrawEdges = value; }
    void SetShowViewName(bool value) { m_bShowViewName = value; }
    void SetHorizonColor(utils::CColor value) { m_horizonColor = value; }
    void SetBandColor(utils::CColor value) { m_bandColor = value; }
    void SetAuxiliaryColor(utils::CColor value) { m_auxiliaryColor = value; }
    void SetSoftEdgeLimit(double value) { m_softEdgeLimit = value; }
    void SetViewStateValue1(int32_t value) { m_nViewStateValue1 = value; }
    void SetViewStateValue2(int32_t value) { m_nViewStateValue2 = value; }
    void SetViewStateFlag2(bool value) { m_bViewStateFlag2 = value; }
    void SetViewStateFlag3(bool value) { m_bViewStateFlag3 = value; }
    void SetDisplayEditContext(bool value) { m_bDisplayEditContext = value; }
    void SetOverrideMarker(bool value) { m_bOverrideMarker = value; }
    void SetDisableBlending(bool value) { m_bDisableBlending = value; }
    void SetHideSoftEdges(bool value) { m_bHideSoftEdges = value; }
    void SetAverageNormals(bool value) { m_bAverageNormals = value; }
    void SetExtraDisplayFlag(bool value) { m_bExtraDisplayFlag = value; }

    // Section display bits: 1 section planes, 2 section cuts. Each posts 25 on a change and
    // then 26 when the planes went from shown to hidden.
    void ToggleSectionDisplay(int32_t mask);
    void SetSectionDisplay(int32_t mask, bool on);
    // The whole value, unmasked.
    void SetSectionDisplayBits(int32_t value);
    // Posts 26 when the mask has bit 0 and the planes are hidden; changes nothing.
    void PostSectionPlanesHidden(int32_t mask);

    // The first transparent and the first textured material applied to the model's
    // geometry switch material transparency and textures on, once each.
    void OnTransparentMaterialUsed(const model::CMaterial* material);
    void OnTexturedMaterialUsed(const model::CMaterial* material, bool force);

private:
    // The setter rule: compare, store, post.
    template <class T>
    void SetOption(T& field, T value, int32_t code);
    void SetOption(double& field, double value, int32_t code);
    void SetOption(utils::CColor& field, utils::CColor value, int32_t code);
    void StoreSectionBits(int32_t bits);
    void ReadFields(mfc::CArchive& archive);
    void WriteFields(mfc::CArchive& archive) const;

    int32_t m_nRenderMode;
    int32_t m_nEdgeDisplayMode;
    int32_t m_nEdgeColorMode;
    int32_t m_nFaceColorMode;
    int32_t m_nEdgeType;
    bool m_bDrawBackEdges;
    int32_t m_nLineExtension;
    int32_t m_nSilhouetteWidth;
    int32_t m_nDepthQueWidth;
    int32_t m_nLineEndWidth;
    double m_fogStartDist;
    double m_fogEndDist;
    int32_t m_nTransparencySort;
    int32_t m_nGroundTransparency;
    int32_t m_nSectionCutWidth;
    bool m_bSectionCutDrawEdges;
    bool m_bModelTransparency;
    bool m_bMaterialTransparency;
    bool m_bTexture;
    bool m_bJitterEdges;
    bool m_bDisplayInstanceAxes;
    bool m_bDisplayColorByLayer;
    bool m_bDrawHorizon;
    bool m_bDrawGround;
    bool m_bDrawUnderground;
    bool m_bExtendLines;
    bool m_bDrawSilhouettes;
    bool m_bDrawDepthQue;
    bool m_bDrawLineEnds;
    bool m_bDrawProfilesOnly;
    bool m_bDrawHidden;
    bool m_bInactiveHidden;
    double m_inactiveFade;
    bool m_bInstanceHidden;
    double m_instanceFade;
    bool m_bDisplayWatermarks;
    bool m_bDisplayFog;
    bool m_bFogUseBkColor;
    bool m_bHideConstructionGeometry;
    bool m_bShowViewName;
    bool m_bDisplayDims;
    bool m_bDisplayText;
    bool m_bDisplayMorrelAxes;
    bool m_bDisplayShadowsCopy = false;
    int32_t m_nSectionDisplayBits;
    utils::CColor m_backgroundColor;
    utils::CColor m_foregroundColor;
    utils::CColor m_groundColor;
    utils::CColor m_skyColor;
    utils::CColor m_horizonColor;
    utils::CColor m_highlightColor;
    utils::CColor m_constructionColor;
    utils::CColor m_faceFrontColor;
    utils::CColor m_faceBackColor;
    utils::CColor m_fogColor;
    utils::CColor m_sectionActiveColor;
    utils::CColor m_sectionInactiveColor;
    utils::CColor m_sectionDefaultCutColor;
    utils::CColor m_bandColor;
    utils::CColor m_lockedColor;
    bool m_bExtraDisplayFlag;
    int32_t m_nQualityMode;
    double m_modelTransparencyOpacity;
    bool m_bHideSoftEdges;
    double m_softEdgeLimit;
    bool m_bAverageNormals;
    bool m_bPictureBehindShown;
    double m_pictureBehindOpacity;
    bool m_bPictureInFrontShown;
    double m_pictureInFrontOpacity;
    utils::CColor m_auxiliaryColor;
    int32_t m_nViewStateValue1;
    int32_t m_nViewStateValue2;
    bool m_bDisableBlending;
    bool m_bDisplayEditContext;
    bool m_bViewStateFlag2;
    bool m_bViewStateFlag3;
    bool m_bOverrideMarker;
    bool m_bAwaitingTexturedMaterial;
    bool m_bAwaitingTransparentMaterial;
    model::CTarvioModel* m_pOwnerModel = nullptr;
};

// Whether elements inside a selected instance take the highlight colours. Initially true;
// the preferences set it at start-up through the foundation's highlight service.
void SetUseNewComponentHighlight(bool value);
bool GetUseNewComponentHighlight();

// ReadObject with the CRenderingOptions record (another class throws the bad-class cause).
CRenderingOptions* ArchiveReadRenderingOptions(mfc::CArchive& archive);

// Makes materials drawn for a model read their transparency options from the model's set
// (once; a model without a set gives the defaults).
void InstallMaterialDrawOptionsReader();

} // namespace orlend::appearance
