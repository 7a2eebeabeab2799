/*
 * Keeps the settings that decide how a model is displayed and tells listeners when one of them
 * changes. A typical setter passes its field, the new value and a numeric code to SetOption, which
 * drops a value that is no change, stores a new one and lets PostChange send the code.
 * Notifications go out only while m_pOwnerModel is set, so options without an owner can be filled
 * silently. Colours may be unset, and the getters then derive a substitute. Assign copies through
 * the setters and therefore notifies, whereas SetDefaults, Swap and the repairs in CheckValidity
 * write the fields directly and send nothing.
 */
#include "appearance/CRenderingOptions.h"

#include "appearance/AxisColor.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/PreferenceServices.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "kernel/ValidityReport.h"
#include "platform/win32/DisplayHook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace orlend::appearance
{

// In MFC's scheme the versionable flag lets an object stored with another schema number reach its
// reader instead of being refused.
ORLEND_IMPLEMENT_SERIAL(CRenderingOptions, model::CEntity,
                        mfc::kSchemaVersionable | kRenderingOptionsSchema)

namespace
{
// Doubles closer than this count as unchanged.
constexpr double kOptionTolerance = 0.001;

// One value for the whole process, not one per model or options object. It is a constant
// initializer, so it is already in place when the service below is installed during start-up.
bool s_useNewComponentHighlight = true;

// A packed value of 0 is the mark for "no colour chosen", which is also what a default CColor is
// used for in this file.
bool IsUnset(const utils::CColor& color)
{
    return color.GetPacked() == 0;
}

// A COLORREF carries no alpha, so the colour is made opaque. It is asked for again at each call
// rather than kept.
utils::CColor SystemColor(int index)
{
    utils::CColor color;
    color.SetFromCOLORREFOpaque(GetDisplayHook().GetSystemColor(index));
    return color;
}

// The preferences hand the start-up value over through the foundation's service.
const bool s_highlightServiceInstalled = []
{
    // Runs during static initialization, and the bool around it exists only to make that happen.
    // The handler stores the value and returns it as its answer.
    prefs::InstallComponentHighlightService({[](bool value)
                                             {
                                                 SetUseNewComponentHighlight(value);
                                                 return value;
                                             }});
    return true;
}();
} // namespace

void SetUseNewComponentHighlight(bool value)
{
    s_useNewComponentHighlight = value;
}

bool GetUseNewComponentHighlight()
{
    return s_useNewComponentHighlight;
}

// The fields are written directly, so constructing an object notifies nobody.
CRenderingOptions::CRenderingOptions()
{
    SetDefaults();
}

// The owner pointer is not copied, so a copy does not speak for the source's model. Fields that
// Assign leaves out, such as m_bViewStateFlag3 and the two awaiting flags, keep their defaults.
CRenderingOptions::CRenderingOptions(const CRenderingOptions& other) : model::CEntity(other)
{
    SetDefaults();
    // A copy starts with every colour unset; Assign then brings the source's colours, but
    // not BandColor and AuxiliaryColor.
    m_backgroundColor = m_foregroundColor = m_groundColor = m_skyColor = m_horizonColor =
        m_highlightColor = m_constructionColor = m_faceFrontColor = m_faceBackColor = m_fogColor =
            m_sectionActiveColor = m_sectionInactiveColor = m_sectionDefaultCutColor = m_bandColor =
                m_lockedColor = m_auxiliaryColor = utils::CColor();
    // Must follow the defaults and the clearing above, because the setters it uses compare with
    // the present values and need initialized fields.
    Assign(other);
}

// Sets the start values without posting. A new option has to be added here and, where it should be
// copied or exchanged, in Assign and Swap as well, since these lists are kept by hand.
void CRenderingOptions::SetDefaults()
{
    m_nRenderMode = kRenderShaded;
    m_nEdgeDisplayMode = 1;
    m_nEdgeColorMode = 1;
    m_nFaceColorMode = 0;
    m_nEdgeType = 0;
    m_bDrawBackEdges = false;
    m_nLineExtension = 8;
    m_nSilhouetteWidth = 3;
    m_nDepthQueWidth = 4;
    m_nLineEndWidth = 5;
    // The same pair of values that the fog repair in CheckValidity puts back.
    m_fogStartDist = -1.0;
    m_fogEndDist = -1.0;
    m_nTransparencySort = 0;
    m_nGroundTransparency = 50;
    m_nSectionCutWidth = 4;
    m_bSectionCutDrawEdges = true;
    m_bModelTransparency = false;
    m_bMaterialTransparency = true;
    m_bTexture = true;
    m_bJitterEdges = false;
    m_bDisplayInstanceAxes = false;
    m_bDisplayColorByLayer = false;
    m_bDrawHorizon = false;
    m_bDrawGround = false;
    m_bDrawUnderground = true;
    m_bExtendLines = false;
    m_bDrawSilhouettes = true;
    m_bDrawDepthQue = false;
    m_bDrawLineEnds = false;
    m_bDrawProfilesOnly = false;
    m_bDrawHidden = false;
    m_bInactiveHidden = false;
    m_inactiveFade = 0.75;
    m_bInstanceHidden = false;
    m_instanceFade = 0.5;
    m_bDisplayWatermarks = true;
    m_bDisplayFog = false;
    m_bFogUseBkColor = true;
    m_bHideConstructionGeometry = false;
    m_bShowViewName = true;
    m_bDisplayDims = true;
    m_bDisplayText = true;
    m_bDisplayMorrelAxes = true;
    // Both section display bits on, 1 and 2 together.
    m_nSectionDisplayBits = 3;
    // Left unset on purpose: the getters answer the system's window and window text colours until
    // a colour is chosen.
    m_backgroundColor = utils::CColor();
    m_foregroundColor = utils::CColor();
    // Floating-point arguments pick the constructor that takes shares from 0 to 1, and integers
    // the one that takes 0 to 255. Keep the decimal points when editing these values.
    m_groundColor = utils::CColor(0.25, 0.58, 0.25, 1.0);
    m_skyColor = utils::CColor(0.55, 0.65, 1.0, 1.0);
    // Unset, so GetEffectiveHorizonColor derives it from the sky colour.
    m_horizonColor = utils::CColor();
    m_highlightColor = utils::CColor(255, 255, 0, 255);
    m_constructionColor = utils::CColor(128, 128, 128, 255);
    m_faceFrontColor = utils::CColor(225, 225, 200, 255);
    m_faceBackColor = utils::CColor(128, 128, 200, 255);
    // Unset, so the fog takes the background colour.
    m_fogColor = utils::CColor();
    m_sectionActiveColor = utils::CColor(102, 110, 141, 255);
    m_sectionInactiveColor = utils::CColor(192, 192, 192, 255);
    m_sectionDefaultCutColor = utils::CColor(255, 0, 0, 255);
    m_bandColor = utils::CColor(0.0, 0.0, 0.0, 0.5);
    m_lockedColor = utils::CColor(255, 0, 0, 255);
    m_bExtraDisplayFlag = false;
    m_nQualityMode = 1;
    m_modelTransparencyOpacity = 0.5;
    m_bHideSoftEdges = true;
    // Pi / 9 radians, which is 20 degrees.
    m_softEdgeLimit = std::numbers::pi / 9.0;
    m_bAverageNormals = true;
    m_bPictureBehindShown = true;
    m_pictureBehindOpacity = 1.0;
    m_bPictureInFrontShown = true;
    m_pictureInFrontOpacity = 0.8;
    m_auxiliaryColor = utils::CColor(0.8, 0.8, 0.8, 0.2);
    m_nViewStateValue1 = 0;
    m_nViewStateValue2 = 0;
    m_bDisableBlending = false;
    m_bDisplayEditContext = true;
    m_bViewStateFlag2 = true;
    m_bViewStateFlag3 = false;
    m_bOverrideMarker = false;
    m_bAwaitingTexturedMaterial = true;
    m_bAwaitingTransparentMaterial = true;
}

// The result is a new object that the caller owns, with the limits of the copy constructor: no
// owner model, and the band and auxiliary colours unset.
model::CEntity* CRenderingOptions::Clone() const
{
    return new CRenderingOptions(*this);
}

// An owner set directly on the options wins. Only without one is the model looked up the way other
// entities do it.
model::CTarvioModel* CRenderingOptions::GetModel() const
{
    if (m_pOwnerModel != nullptr)
    {
        return m_pOwnerModel;
    }
    return model::CEntity::GetModel();
}

// Sends one change code together with the object, so that a listener can read the new value from
// it. Callers must have stored the value before they call.
void CRenderingOptions::PostChange(int32_t code)
{
    if (m_pOwnerModel == nullptr)
    {
        return;
    }
    // The record lives on the stack and its address is passed on, so a listener must not keep the
    // pointer after the notification returns.
    RenderingOptionsChange change{code, this};
    ::GetNotificationCenter().PostNotification(notifications::kRenderingOptionsChange, &change);
}

// Serves the int32_t and bool options, which are compared exactly. For double and CColor the
// overloads below are chosen, because a non-template function wins over an equally good template.
template <class T>
void CRenderingOptions::SetOption(T& field, T value, int32_t code)
{
    if (field == value)
    {
        return;
    }
    field = value;
    PostChange(code);
}

// Compares with the stored value, not with the last one offered: with 0.75 stored, 0.7505 is
// dropped and 0.752 is taken. A NaN fails the comparison and is stored, so CheckValidity has to
// look for it.
void CRenderingOptions::SetOption(double& field, double value, int32_t code)
{
    if (std::fabs(field - value) < kOptionTolerance)
    {
        return;
    }
    field = value;
    PostChange(code);
}

// Two colours are the same when their packed values match. Offering an unset colour is allowed and
// brings back the derived one.
void CRenderingOptions::SetOption(utils::CColor& field, utils::CColor value, int32_t code)
{
    if (field.GetPacked() == value.GetPacked())
    {
        return;
    }
    field = value;
    PostChange(code);
}

// Changes the render mode and, where the mode demands it, the edge display along with it. Going
// from shaded with edge display 0 to wireframe stores mode 0, sets the edges to 1, and posts 4 and
// then 1. The range is not tested here but in CheckValidity.
void CRenderingOptions::SetRenderMode(int32_t value)
{
    if (value == m_nRenderMode)
    {
        return;
    }
    // Stored before the first post, so that a listener to code 4 already sees the new mode.
    m_nRenderMode = value;
    // Wireframe and hidden line always show the edges.
    if ((value == 0 || value == 1) && m_nEdgeDisplayMode != 1)
    {
        m_nEdgeDisplayMode = 1;
        PostChange(4);
    }
    PostChange(1);
}

// The refusal covers wireframe only. Hidden line accepts 0, but DrawsEdgesWithFaces still answers
// true for that mode.
void CRenderingOptions::SetEdgeDisplayMode(int32_t value)
{
    // Wireframe without edges would show nothing.
    if (value == m_nEdgeDisplayMode || (value == 0 && m_nRenderMode == kRenderWireframe))
    {
        return;
    }
    m_nEdgeDisplayMode = value;
    PostChange(4);
}

// The stored width stays within 1 to 20, so 0 becomes 1 and 25 becomes 20. The test above the
// clamp uses the value as given: offering 25 again while 20 is stored posts once more.
void CRenderingOptions::SetSectionCutWidth(int32_t value)
{
    if (value == m_nSectionCutWidth)
    {
        return;
    }
    m_nSectionCutWidth = std::clamp(value, 1, 20);
    PostChange(44);
}

// clang-format off
void CRenderingOptions::SetEdgeColorMode(int32_t value) { SetOption(m_nEdgeColorMode, value, 5); }
// The last argument in these setters is the code listeners receive. It identifies the option to
// them, so a number must not be changed or reused without looking at the listeners.
void CRenderingOptions::SetFaceColorMode(int32_t value) { SetOption(m_nFaceColorMode, value, 10); }
void CRenderingOptions::SetEdgeType(int32_t value) { SetOption(m_nEdgeType, value, 38); }
void CRenderingOptions::SetDrawBackEdges(bool value) { SetOption(m_bDrawBackEdges, value, 57); }
void CRenderingOptions::SetLineExtension(int32_t value) { SetOption(m_nLineExtension, value, 18); }
void CRenderingOptions::SetSilhouetteWidth(int32_t value) { SetOption(m_nSilhouetteWidth, value, 9); }
void CRenderingOptions::SetDepthQueWidth(int32_t value) { SetOption(m_nDepthQueWidth, value, 32); }
void CRenderingOptions::SetLineEndWidth(int32_t value) { SetOption(m_nLineEndWidth, value, 33); }
// Both fog distances share code 23, so a listener has to read the two of them after it.
void CRenderingOptions::SetFogStartDist(double value) { SetOption(m_fogStartDist, value, 23); }
void CRenderingOptions::SetFogEndDist(double value) { SetOption(m_fogEndDist, value, 23); }
void CRenderingOptions::SetTransparencySort(int32_t value) { SetOption(m_nTransparencySort, value, 29); }
void CRenderingOptions::SetGroundTransparency(int32_t value) { SetOption(m_nGroundTransparency, value, 51); }
void CRenderingOptions::SetModelTransparency(bool value) { SetOption(m_bModelTransparency, value, 39); }
void CRenderingOptions::SetMaterialTransparency(bool value) { SetOption(m_bMaterialTransparency, value, 40); }
void CRenderingOptions::SetTexture(bool value) { SetOption(m_bTexture, value, 3); }
void CRenderingOptions::SetJitterEdges(bool value) { SetOption(m_bJitterEdges, value, 6); }
void CRenderingOptions::SetDisplayInstanceAxes(bool value) { SetOption(m_bDisplayInstanceAxes, value, 11); }
void CRenderingOptions::SetDisplayColorByLayer(bool value) { SetOption(m_bDisplayColorByLayer, value, 16); }
void CRenderingOptions::SetDrawHorizon(bool value) { SetOption(m_bDrawHorizon, value, 48); }
void CRenderingOptions::SetDrawGround(bool value) { SetOption(m_bDrawGround, value, 49); }
void CRenderingOptions::SetDrawUnderground(bool value) { SetOption(m_bDrawUnderground, value, 50); }
void CRenderingOptions::SetExtendLines(bool value) { SetOption(m_bExtendLines, value, 17); }
void CRenderingOptions::SetDrawSilhouettes(bool value) { SetOption(m_bDrawSilhouettes, value, 8); }
void CRenderingOptions::SetDrawDepthQue(bool value) { SetOption(m_bDrawDepthQue, value, 30); }
void CRenderingOptions::SetDrawLineEnds(bool value) { SetOption(m_bDrawLineEnds, value, 31); }
void CRenderingOptions::SetDrawProfilesOnly(bool value) { SetOption(m_bDrawProfilesOnly, value, 34); }
void CRenderingOptions::SetDrawHidden(bool value) { SetOption(m_bDrawHidden, value, 27); }
// Code 28 covers four options, the hidden flags and the fades for both inactive parts and
// instances. It tells that this group changed, not which member did.
void CRenderingOptions::SetInactiveHidden(bool value) { SetOption(m_bInactiveHidden, value, 28); }
void CRenderingOptions::SetInactiveFade(double value) { SetOption(m_inactiveFade, value, 28); }
void CRenderingOptions::SetInstanceHidden(bool value) { SetOption(m_bInstanceHidden, value, 28); }
void CRenderingOptions::SetInstanceFade(double value) { SetOption(m_instanceFade, value, 28); }
void CRenderingOptions::SetDisplayWatermarks(bool value) { SetOption(m_bDisplayWatermarks, value, 55); }
void CRenderingOptions::SetDisplayFog(bool value) { SetOption(m_bDisplayFog, value, 19); }
void CRenderingOptions::SetFogUseBkColor(bool value) { SetOption(m_bFogUseBkColor, value, 54); }
void CRenderingOptions::SetHideConstructionGeometry(bool value) { SetOption(m_bHideConstructionGeometry, value, 45); }
void CRenderingOptions::SetDisplayDims(bool value) { SetOption(m_bDisplayDims, value, 53); }
void CRenderingOptions::SetDisplayText(bool value) { SetOption(m_bDisplayText, value, 52); }
void CRenderingOptions::SetDisplayMorrelAxes(bool value) { SetOption(m_bDisplayMorrelAxes, value, 36); }
// Passing an unset colour is the way back to the system colour; the same holds for the foreground
// colour below.
void CRenderingOptions::SetBackgroundColor(utils::CColor value) { SetOption(m_backgroundColor, value, 12); }
void CRenderingOptions::SetForegroundColor(utils::CColor value) { SetOption(m_foregroundColor, value, 13); }
void CRenderingOptions::SetGroundColor(utils::CColor value) { SetOption(m_groundColor, value, 47); }
void CRenderingOptions::SetSkyColor(utils::CColor value) { SetOption(m_skyColor, value, 46); }
void CRenderingOptions::SetHighlightColor(utils::CColor value) { SetOption(m_highlightColor, value, 14); }
void CRenderingOptions::SetConstructionColor(utils::CColor value) { SetOption(m_constructionColor, value, 15); }
// Front and back colours share code 37.
void CRenderingOptions::SetFaceFrontColor(utils::CColor value) { SetOption(m_faceFrontColor, value, 37); }
void CRenderingOptions::SetFaceBackColor(utils::CColor value) { SetOption(m_faceBackColor, value, 37); }
void CRenderingOptions::SetFogColor(utils::CColor value) { SetOption(m_fogColor, value, 22); }
void CRenderingOptions::SetSectionActiveColor(utils::CColor value) { SetOption(m_sectionActiveColor, value, 41); }
void CRenderingOptions::SetSectionInactiveColor(utils::CColor value) { SetOption(m_sectionInactiveColor, value, 42); }
void CRenderingOptions::SetSectionDefaultCutColor(utils::CColor value) { SetOption(m_sectionDefaultCutColor, value, 43); }
void CRenderingOptions::SetLockedColor(utils::CColor value) { SetOption(m_lockedColor, value, 35); }
void CRenderingOptions::SetQualityMode(int32_t value) { SetOption(m_nQualityMode, value, 24); }
// The factor is kept in m_modelTransparencyOpacity, which is the field to look for when following
// this setter.
void CRenderingOptions::SetTransparencyFactor(double value) { SetOption(m_modelTransparencyOpacity, value, 56); }
void CRenderingOptions::SetPictureBehindShown(bool value) { SetOption(m_bPictureBehindShown, value, 58); }
void CRenderingOptions::SetPictureBehindOpacity(double value) { SetOption(m_pictureBehindOpacity, value, 59); }
void CRenderingOptions::SetPictureInFrontShown(bool value) { SetOption(m_bPictureInFrontShown, value, 60); }
void CRenderingOptions::SetPictureInFrontOpacity(double value) { SetOption(m_pictureInFrontOpacity, value, 61); }
// clang-format on

utils::CColor CRenderingOptions::GetBackgroundColor() const
{
    // The stored field stays unset when the substitute is used, so Assign copies the unset state
    // and not the system colour of the moment.
    return IsUnset(m_backgroundColor) ? SystemColor(COLOR_WINDOW) : m_backgroundColor;
}

utils::CColor CRenderingOptions::GetForegroundColor() const
{
    return IsUnset(m_foregroundColor) ? SystemColor(COLOR_WINDOWTEXT) : m_foregroundColor;
}

// Ignores the m_bFogUseBkColor flag and answers the chosen fog colour whenever there is one. Use
// GetEffectiveFogColor for the colour that respects the flag.
utils::CColor CRenderingOptions::GetFogColor() const
{
    return IsUnset(m_fogColor) ? GetBackgroundColor() : m_fogColor;
}

// The background wins when the flag is on, even if a fog colour has been chosen. That colour is
// kept and returns when the flag goes off.
utils::CColor CRenderingOptions::GetEffectiveFogColor() const
{
    return m_bFogUseBkColor || IsUnset(m_fogColor) ? GetBackgroundColor() : m_fogColor;
}

utils::CColor CRenderingOptions::GetEffectiveHorizonColor() const
{
    if (!IsUnset(m_horizonColor))
    {
        return m_horizonColor;
    }
    // Takes a quarter of the sky's channel and fills the rest with white. The default sky, about
    // 0.55, 0.65 and 1.0, gives about 0.89, 0.91 and 1.0. The alpha is blended in the same way, so
    // an opaque sky stays opaque.
    const auto blend = [](uint8_t sky) { return 0.25 * (sky / 255.0) + 0.75; };
    return utils::CColor(blend(m_skyColor.GetRed()), blend(m_skyColor.GetGreen()),
                         blend(m_skyColor.GetBlue()), blend(m_skyColor.GetAlpha()));
}

utils::CColor CRenderingOptions::GetAxisEdgeColor(int32_t axis) const
{
    utils::CColor color;
    // The condition is evaluated first and fills the colour, so it is ready when the first branch
    // reads it. An axis without a fixed colour falls back to the foreground.
    return appearance::GetFixedAxisColor(axis, color) ? color : GetForegroundColor();
}

// Stroke edges and wireframe rule it out whatever the edge display says. Hidden line then forces
// it even with edge display 0, and the other modes follow the edge display setting.
bool CRenderingOptions::DrawsEdgesWithFaces() const
{
    if (m_nEdgeType == kEdgeTypeStrokes || m_nRenderMode == kRenderWireframe)
    {
        return false;
    }
    return m_nEdgeDisplayMode != 0 || m_nRenderMode == kRenderHiddenLine;
}

// True when at least one effect asked for in the mask is switched on, so a mask of 0 gives false.
// Strokes have no flag of their own and are read from the edge type.
bool CRenderingOptions::HasEdgeEffect(int32_t mask) const
{
    return ((mask & kEdgeEffectSilhouettes) != 0 && m_bDrawSilhouettes) ||
           ((mask & kEdgeEffectExtendLines) != 0 && m_bExtendLines) ||
           ((mask & kEdgeEffectJitter) != 0 && m_bJitterEdges) ||
           ((mask & kEdgeEffectDepthCue) != 0 && m_bDrawDepthQue) ||
           ((mask & kEdgeEffectLineEnds) != 0 && m_bDrawLineEnds) ||
           ((mask & kEdgeEffectStrokes) != 0 && m_nEdgeType == kEdgeTypeStrokes);
}

// The common end of the section display setters, which keeps their notifications alike. Any change
// posts 25, and 26 follows only when bit 1 goes from on to off. From 3 to 2 posts both, from 3 to
// 1 only 25.
void CRenderingOptions::StoreSectionBits(int32_t bits)
{
    const int32_t old = m_nSectionDisplayBits;
    if (bits == old)
    {
        return;
    }
    m_nSectionDisplayBits = bits;
    PostChange(25);
    if ((old & 1) != 0 && (bits & 1) == 0)
    {
        PostChange(26);
    }
}

// The mask is cut to the two known bits, so other bits in it have no effect. With 3 stored,
// toggling 1 leaves 2.
void CRenderingOptions::ToggleSectionDisplay(int32_t mask)
{
    StoreSectionBits(m_nSectionDisplayBits ^ (mask & 3));
}

// With 1 stored, switching mask 2 on gives 3, and switching mask 1 off after that gives 2. Setting
// a bit that is already on changes nothing and posts nothing.
void CRenderingOptions::SetSectionDisplay(int32_t mask, bool on)
{
    StoreSectionBits(on ? m_nSectionDisplayBits | (mask & 3) : m_nSectionDisplayBits & ~(mask & 3));
}

// Replaces the whole value without cutting it to two bits, unlike the two methods above. Assign
// uses it to copy the source's bits.
void CRenderingOptions::SetSectionDisplayBits(int32_t value)
{
    StoreSectionBits(value);
}

// Posts code 26 without changing anything, and only when the caller asks about bit 1 and that bit
// is off at present.
void CRenderingOptions::PostSectionPlanesHidden(int32_t mask)
{
    if ((mask & 1) != 0 && (m_nSectionDisplayBits & 1) == 0)
    {
        PostChange(26);
    }
}

// Copies through the setters where they exist, so an owned object posts a code for each option
// that differs. Their rules apply too: a double closer than 0.001 to the present one is not taken
// over. The owner pointer is left alone.
CRenderingOptions& CRenderingOptions::Assign(const CRenderingOptions& s)
{
    // Must come before SetEdgeDisplayMode. For wireframe and hidden line this call can force the
    // edge display to 1, and the later call then brings the source's value. In the other order a
    // hidden line source with edge display 2 would end up with 1.
    SetRenderMode(s.m_nRenderMode);
    SetModelTransparency(s.m_bModelTransparency);
    SetMaterialTransparency(s.m_bMaterialTransparency);
    SetTexture(s.m_bTexture);
    SetEdgeDisplayMode(s.m_nEdgeDisplayMode);
    SetDisplayColorByLayer(s.m_bDisplayColorByLayer);
    SetEdgeColorMode(s.m_nEdgeColorMode);
    SetFaceColorMode(s.m_nFaceColorMode);
    SetEdgeType(s.m_nEdgeType);
    SetDisplayMorrelAxes(s.m_bDisplayMorrelAxes);
    SetDisplayText(s.m_bDisplayText);
    SetDisplayDims(s.m_bDisplayDims);
    // Written directly, so no code of its own is posted. The same goes for the other plain
    // assignments in this list.
    m_bExtraDisplayFlag = s.m_bExtraDisplayFlag;
    SetDisplayInstanceAxes(s.m_bDisplayInstanceAxes);
    SetDrawHidden(s.m_bDrawHidden);
    SetJitterEdges(s.m_bJitterEdges);
    SetExtendLines(s.m_bExtendLines);
    SetLineExtension(s.m_nLineExtension);
    SetDrawSilhouettes(s.m_bDrawSilhouettes);
    SetSilhouetteWidth(s.m_nSilhouetteWidth);
    SetDrawDepthQue(s.m_bDrawDepthQue);
    SetDepthQueWidth(s.m_nDepthQueWidth);
    SetDrawLineEnds(s.m_bDrawLineEnds);
    SetLineEndWidth(s.m_nLineEndWidth);
    SetDrawProfilesOnly(s.m_bDrawProfilesOnly);
    SetDrawBackEdges(s.m_bDrawBackEdges);
    SetBackgroundColor(s.m_backgroundColor);
    SetForegroundColor(s.m_foregroundColor);
    SetHighlightColor(s.m_highlightColor);
    SetLockedColor(s.m_lockedColor);
    SetConstructionColor(s.m_constructionColor);
    SetFaceFrontColor(s.m_faceFrontColor);
    SetFaceBackColor(s.m_faceBackColor);
    SetDisplayWatermarks(s.m_bDisplayWatermarks);
    SetDisplayFog(s.m_bDisplayFog);
    SetFogColor(s.m_fogColor);
    SetFogUseBkColor(s.m_bFogUseBkColor);
    SetFogStartDist(s.m_fogStartDist);
    SetFogEndDist(s.m_fogEndDist);
    SetQualityMode(s.m_nQualityMode);
    SetSkyColor(s.m_skyColor);
    // Not announced here, though a changed sky colour posts its own code just before.
    m_horizonColor = s.m_horizonColor;
    SetGroundColor(s.m_groundColor);
    SetDrawHorizon(s.m_bDrawHorizon);
    SetDrawGround(s.m_bDrawGround);
    SetDrawUnderground(s.m_bDrawUnderground);
    SetGroundTransparency(s.m_nGroundTransparency);
    SetInactiveFade(s.m_inactiveFade);
    SetInstanceFade(s.m_instanceFade);
    SetInactiveHidden(s.m_bInactiveHidden);
    SetInstanceHidden(s.m_bInstanceHidden);
    SetSectionActiveColor(s.m_sectionActiveColor);
    SetSectionInactiveColor(s.m_sectionInactiveColor);
    SetSectionDefaultCutColor(s.m_sectionDefaultCutColor);
    SetSectionCutWidth(s.m_nSectionCutWidth);
    SetSectionDisplayBits(s.m_nSectionDisplayBits);
    m_bSectionCutDrawEdges = s.m_bSectionCutDrawEdges;
    SetTransparencyFactor(s.m_modelTransparencyOpacity);
    SetTransparencySort(s.m_nTransparencySort);
    m_bHideSoftEdges = s.m_bHideSoftEdges;
    m_softEdgeLimit = s.m_softEdgeLimit;
    m_bAverageNormals = s.m_bAverageNormals;
    SetPictureBehindShown(s.m_bPictureBehindShown);
    SetPictureBehindOpacity(s.m_pictureBehindOpacity);
    SetPictureInFrontShown(s.m_bPictureInFrontShown);
    SetPictureInFrontOpacity(s.m_pictureInFrontOpacity);
    m_nViewStateValue1 = s.m_nViewStateValue1;
    m_nViewStateValue2 = s.m_nViewStateValue2;
    m_bDisableBlending = s.m_bDisableBlending;
    m_bShowViewName = s.m_bShowViewName;
    SetHideConstructionGeometry(s.m_bHideConstructionGeometry);
    m_bViewStateFlag2 = s.m_bViewStateFlag2;
    m_bDisplayEditContext = s.m_bDisplayEditContext;
    m_bOverrideMarker = s.m_bOverrideMarker;
    // Posted even when nothing differed. It is the only signal for the fields assigned directly
    // above, so it has to stay after the last of them.
    PostChange(0);
    return *this;
}

// Exchanges the settings of two objects without posting, so whoever calls it must see to it that
// views are refreshed. The owner pointers, the view state values and the awaiting flags stay with
// their objects.
void CRenderingOptions::Swap(model::CEntity* other)
{
    auto* o = mfc::DynamicDownCast<CRenderingOptions>(other);
    // The cast gives null for an entity of another class, and nothing is exchanged then, not even
    // the base part.
    if (o == nullptr || o == this)
    {
        return;
    }
    model::CEntity::Swap(other);
    using std::swap;
    // The unqualified name lets a swap made for the field's own type be found, with std::swap as
    // the fallback. The edge display is exchanged directly as well, so the coupling in
    // SetRenderMode does not interfere.
    swap(m_nRenderMode, o->m_nRenderMode);
    swap(m_nEdgeDisplayMode, o->m_nEdgeDisplayMode);
    swap(m_nEdgeColorMode, o->m_nEdgeColorMode);
    swap(m_nFaceColorMode, o->m_nFaceColorMode);
    swap(m_nEdgeType, o->m_nEdgeType);
    swap(m_bDrawBackEdges, o->m_bDrawBackEdges);
    swap(m_nLineExtension, o->m_nLineExtension);
    swap(m_nSilhouetteWidth, o->m_nSilhouetteWidth);
    swap(m_nDepthQueWidth, o->m_nDepthQueWidth);
    swap(m_nLineEndWidth, o->m_nLineEndWidth);
    swap(m_fogStartDist, o->m_fogStartDist);
    swap(m_fogEndDist, o->m_fogEndDist);
    swap(m_nTransparencySort, o->m_nTransparencySort);
    swap(m_nGroundTransparency, o->m_nGroundTransparency);
    swap(m_nSectionCutWidth, o->m_nSectionCutWidth);
    swap(m_bSectionCutDrawEdges, o->m_bSectionCutDrawEdges);
    swap(m_bModelTransparency, o->m_bModelTransparency);
    swap(m_bMaterialTransparency, o->m_bMaterialTransparency);
    swap(m_bTexture, o->m_bTexture);
    swap(m_bJitterEdges, o->m_bJitterEdges);
    swap(m_bDisplayInstanceAxes, o->m_bDisplayInstanceAxes);
    swap(m_bDisplayColorByLayer, o->m_bDisplayColorByLayer);
    swap(m_bDrawHorizon, o->m_bDrawHorizon);
    swap(m_bDrawGround, o->m_bDrawGround);
    swap(m_bDrawUnderground, o->m_bDrawUnderground);
    swap(m_bExtendLines, o->m_bExtendLines);
    swap(m_bDrawSilhouettes, o->m_bDrawSilhouettes);
    swap(m_bDrawDepthQue, o->m_bDrawDepthQue);
    swap(m_bDrawLineEnds, o->m_bDrawLineEnds);
    swap(m_bDrawProfilesOnly, o->m_bDrawProfilesOnly);
    swap(m_bDrawHidden, o->m_bDrawHidden);
    swap(m_bInactiveHidden, o->m_bInactiveHidden);
    swap(m_inactiveFade, o->m_inactiveFade);
    swap(m_bInstanceHidden, o->m_bInstanceHidden);
    swap(m_instanceFade, o->m_instanceFade);
    swap(m_bDisplayWatermarks, o->m_bDisplayWatermarks);
    swap(m_bDisplayFog, o->m_bDisplayFog);
    swap(m_bFogUseBkColor, o->m_bFogUseBkColor);
    swap(m_bHideConstructionGeometry, o->m_bHideConstructionGeometry);
    swap(m_bDisplayDims, o->m_bDisplayDims);
    swap(m_bDisplayText, o->m_bDisplayText);
    swap(m_bDisplayMorrelAxes, o->m_bDisplayMorrelAxes);
    swap(m_nSectionDisplayBits, o->m_nSectionDisplayBits);
    swap(m_backgroundColor, o->m_backgroundColor);
    swap(m_foregroundColor, o->m_foregroundColor);
    swap(m_groundColor, o->m_groundColor);
    swap(m_skyColor, o->m_skyColor);
    swap(m_horizonColor, o->m_horizonColor);
    swap(m_highlightColor, o->m_highlightColor);
    swap(m_constructionColor, o->m_constructionColor);
    swap(m_faceFrontColor, o->m_faceFrontColor);
    swap(m_faceBackColor, o->m_faceBackColor);
    swap(m_fogColor, o->m_fogColor);
    swap(m_sectionActiveColor, o->m_sectionActiveColor);
    swap(m_sectionInactiveColor, o->m_sectionInactiveColor);
    swap(m_sectionDefaultCutColor, o->m_sectionDefaultCutColor);
    swap(m_bandColor, o->m_bandColor);
    swap(m_lockedColor, o->m_lockedColor);
    swap(m_bExtraDisplayFlag, o->m_bExtraDisplayFlag);
    swap(m_nQualityMode, o->m_nQualityMode);
    swap(m_modelTransparencyOpacity, o->m_modelTransparencyOpacity);
    swap(m_bHideSoftEdges, o->m_bHideSoftEdges);
    swap(m_softEdgeLimit, o->m_softEdgeLimit);
    swap(m_bAverageNormals, o->m_bAverageNormals);
    swap(m_bPictureBehindShown, o->m_bPictureBehindShown);
    swap(m_pictureBehindOpacity, o->m_pictureBehindOpacity);
    swap(m_bPictureInFrontShown, o->m_bPictureInFrontShown);
    swap(m_pictureInFrontOpacity, o->m_pictureInFrontOpacity);
}

// Tests the settings that have a limited range and, in repair mode, replaces bad ones. The tests
// do not stop at the first failure, so one run reports them all.
int32_t CRenderingOptions::CheckValidity(int32_t mode, model::ValidityResultMap* results)
{
    // The base class is checked first. If this opening already settles the result, the options'
    // own tests are not run.
    if (const auto ended =
            model::BeginValidityCheck(*this, GetThisClass(), "CRenderingOptions", results,
                                      [&] { return CEntity::CheckValidity(mode, results); }))
    {
        return *ended;
    }
    return model::GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            const utils::orlend_ustring description = GetDescription(this);
            // In this mode none of the tests below run, as they concern only display settings.
            if (mode == model::kCheckSkipSome)
            {
                return model::kValid;
            }
            bool left = false;
            // Reports a failed test; the message ends with " - fixed" and the repair is made in
            // repair mode, else the line is ended and the failure remembered.
            const auto fail = [&](const char* message, auto&& repair)
            {
                // The message is left without a line end because the two branches close it
                // differently. In repair mode the change is marked before the repair runs, so the
                // old value can still be recorded.
                model::AppendLocalizedValidityMessage(message, description.c_str());
                if (mode == model::kCheckAndFix)
                {
                    MarkChanged();
                    ReportFixed(mode);
                    repair();
                }
                else
                {
                    model::AppendValidityMessage(u"\n");
                    left = true;
                }
            };
            // Accepts 0 to 1 with a margin of 0.001, so a fade of 1.0005 passes and is kept as it
            // is.
            const auto fade = [](double value)
            { return std::isfinite(value) && value >= -0.001 && value <= 1.001; };
            // Tests the two ends only, which relies on the render modes being consecutive numbers
            // between these constants. The repair writes the field directly, so neither the edge
            // coupling of SetRenderMode nor its notification takes place.
            if (m_nRenderMode < kRenderWireframe || m_nRenderMode > kRenderMonochrome)
            {
                fail("The rendering mode for %s is not valid",
                     [this] { m_nRenderMode = kRenderShaded; });
            }
            // The integer settings are reset to the values SetDefaults gives them, and those must
            // stay within the ranges tested here.
            if (m_nEdgeDisplayMode < 0 || m_nEdgeDisplayMode > 2)
            {
                fail("The display style for %s is not valid", [this] { m_nEdgeDisplayMode = 1; });
            }
            if (m_nEdgeColorMode < 0 || m_nEdgeColorMode > 2)
            {
                fail("The edge color mode for %s is not valid", [this] { m_nEdgeColorMode = 1; });
            }
            if (m_nEdgeType < 0 || m_nEdgeType > 1)
            {
                fail("The edge type for %s is not valid", [this] { m_nEdgeType = 0; });
            }
            if (m_nFaceColorMode < 0 || m_nFaceColorMode > 1)
            {
                fail("The face color mode for %s is not valid", [this] { m_nFaceColorMode = 0; });
            }
            // Shared by both distance tests and resets the pair together, switching the fog off as
            // well. When both distances are bad, the first repair also cures the second, so repair
            // mode reports once and a mere check twice.
            const auto resetFog = [this]
            {
                m_fogStartDist = -1.0;
                m_fogEndDist = -1.0;
                m_bDisplayFog = false;
            };
            if (!std::isfinite(m_fogStartDist))
            {
                fail("The fog distance for %s is not valid", resetFog);
            }
            if (!std::isfinite(m_fogEndDist))
            {
                fail("The fog distance for %s is not valid", resetFog);
            }
            // The fades are repaired to 0.0, not to their defaults of 0.75 and 0.5.
            if (!fade(m_inactiveFade))
            {
                fail("The inactive fade setting for %s is not valid",
                     [this] { m_inactiveFade = 0.0; });
            }
            if (!fade(m_instanceFade))
            {
                fail("The instance fade setting for %s is not valid",
                     [this] { m_instanceFade = 0.0; });
            }
            if (m_nTransparencySort < 0 || m_nTransparencySort > 2)
            {
                fail("The transparency sort setting for %s is not valid",
                     [this] { m_nTransparencySort = 0; });
            }
            // Only NaN and infinity are refused; the size of the angle is not limited. The repair
            // gives 0.0, not the default of 20 degrees.
            if (!std::isfinite(m_softEdgeLimit))
            {
                fail("The soft edge limit for %s is not valid", [this] { m_softEdgeLimit = 0.0; });
            }
            // Repaired faults do not count: after a run in repair mode the answer is kValid, and a
            // result is recorded only when problems remain.
            return left ? RecordValidityResult(model::kProblemsLeft, results) : model::kValid;
        });
}

// The static cast relies on ReadObject being told which class to accept. A null result stays null
// through the cast, so callers should be ready for it.
CRenderingOptions* ArchiveReadRenderingOptions(mfc::CArchive& archive)
{
    return static_cast<CRenderingOptions*>(
        mfc::ReadObject(archive, CRenderingOptions::GetThisClass()));
}

} // namespace orlend::appearance
