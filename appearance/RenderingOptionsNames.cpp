// The name map of the rendering options: the 60 option names in the order the map is built.

#include "appearance/CRenderingOptions.h"
#include "appearance/OptionAccessors.h"

namespace orlend::appearance
{

namespace
{
using Map = OptionNameMap<CRenderingOptions>;
using R = CRenderingOptions;
using utils::CColor;

// One map serves all CRenderingOptions objects: it is filled with accessor pointers, and the
// object to work on is passed in with each GetValue or SetValue. As a local static it is
// constructed on the first call, so it does not depend on the order in which global objects of
// different source files are initialised.
Map& NameMap()
{
    static Map map;
    return map;
}
} // namespace

// Fills the shared map on the first call and returns at once when it already has entries. The
// public methods below call it first, so callers need no set-up step. A new option belongs inside
// this list, because once the map is filled nothing after the test runs again.
void CRenderingOptions::BuildOptionMap()
{
    Map& m = NameMap();
    if (!m.IsEmpty())
    {
        return;
    }
    // The template argument gives the value type of the option and has to agree with its getter
    // and setter. The string is the key that callers pass, so changing it breaks lookups by the
    // old name. Writing by name goes through SetRenderMode and its edge rule, while ReadFields and
    // OnTexturedMaterialUsed store the mode directly.
    m.Add<int32_t>("RenderMode", &R::GetRenderMode, &R::SetRenderMode);
    m.Add<int32_t>("EdgeDisplayMode", &R::GetEdgeDisplayMode, &R::SetEdgeDisplayMode);
    m.Add<int32_t>("EdgeColorMode", &R::GetEdgeColorMode, &R::SetEdgeColorMode);
    m.Add<int32_t>("FaceColorMode", &R::GetFaceColorMode, &R::SetFaceColorMode);
    m.Add<int32_t>("EdgeType", &R::GetEdgeType, &R::SetEdgeType);
    m.Add<bool>("DrawBackEdges", &R::GetDrawBackEdges, &R::SetDrawBackEdges);
    m.Add<int32_t>("LineExtension", &R::GetLineExtension, &R::SetLineExtension);
    m.Add<int32_t>("SilhouetteWidth", &R::GetSilhouetteWidth, &R::SetSilhouetteWidth);
    m.Add<int32_t>("DepthQueWidth", &R::GetDepthQueWidth, &R::SetDepthQueWidth);
    m.Add<int32_t>("LineEndWidth", &R::GetLineEndWidth, &R::SetLineEndWidth);
    m.Add<double>("FogStartDist", &R::GetFogStartDist, &R::SetFogStartDist);
    m.Add<double>("FogEndDist", &R::GetFogEndDist, &R::SetFogEndDist);
    m.Add<int32_t>("TransparencySort", &R::GetTransparencySort, &R::SetTransparencySort);
    m.Add<int32_t>("GroundTransparency", &R::GetGroundTransparency, &R::SetGroundTransparency);
    m.Add<int32_t>("SectionCutWidth", &R::GetSectionCutWidth, &R::SetSectionCutWidth);
    m.Add<bool>("SectionCutDrawEdges", &R::GetSectionCutDrawEdges, &R::SetSectionCutDrawEdges);
    m.Add<bool>("ModelTransparency", &R::GetModelTransparency, &R::SetModelTransparency);
    // This is the setter that OnTransparentMaterialUsed calls, and SetTexture below is the one
    // OnTexturedMaterialUsed calls, so a change by name and a change caused by a material run the
    // same code.
    m.Add<bool>("MaterialTransparency", &R::GetMaterialTransparency, &R::SetMaterialTransparency);
    m.Add<bool>("Texture", &R::GetTexture, &R::SetTexture);
    m.Add<bool>("JitterEdges", &R::GetJitterEdges, &R::SetJitterEdges);
    m.Add<bool>("DisplayInstanceAxes", &R::GetDisplayInstanceAxes, &R::SetDisplayInstanceAxes);
    m.Add<bool>("DisplayColorByLayer", &R::GetDisplayColorByLayer, &R::SetDisplayColorByLayer);
    m.Add<bool>("DrawHorizon", &R::GetDrawHorizon, &R::SetDrawHorizon);
    m.Add<bool>("DrawGround", &R::GetDrawGround, &R::SetDrawGround);
    m.Add<bool>("DrawUnderground", &R::GetDrawUnderground, &R::SetDrawUnderground);
    m.Add<bool>("ExtendLines", &R::GetExtendLines, &R::SetExtendLines);
    m.Add<bool>("DrawSilhouettes", &R::GetDrawSilhouettes, &R::SetDrawSilhouettes);
    m.Add<bool>("DrawDepthQue", &R::GetDrawDepthQue, &R::SetDrawDepthQue);
    m.Add<bool>("DrawLineEnds", &R::GetDrawLineEnds, &R::SetDrawLineEnds);
    m.Add<bool>("DrawProfilesOnly", &R::GetDrawProfilesOnly, &R::SetDrawProfilesOnly);
    m.Add<bool>("DrawHidden", &R::GetDrawHidden, &R::SetDrawHidden);
    m.Add<bool>("InactiveHidden", &R::GetInactiveHidden, &R::SetInactiveHidden);
    m.Add<double>("InactiveFade", &R::GetInactiveFade, &R::SetInactiveFade);
    m.Add<bool>("InstanceHidden", &R::GetInstanceHidden, &R::SetInstanceHidden);
    m.Add<double>("InstanceFade", &R::GetInstanceFade, &R::SetInstanceFade);
    m.Add<bool>("DisplayWatermarks", &R::GetDisplayWatermarks, &R::SetDisplayWatermarks);
    m.Add<bool>("DisplayFog", &R::GetDisplayFog, &R::SetDisplayFog);
    m.Add<bool>("FogUseBkColor", &R::GetFogUseBkColor, &R::SetFogUseBkColor);
    m.Add<bool>("HideConstructionGeometry", &R::GetHideConstructionGeometry,
                &R::SetHideConstructionGeometry);
    // WriteFields has no field of this name, nor one for BandColor, so being listed here does not
    // mean that an option is saved. The reverse also holds: m_nQualityMode, m_softEdgeLimit and
    // the picture opacities are saved but have no name in this map.
    m.Add<bool>("ShowViewName", &R::GetShowViewName, &R::SetShowViewName);
    m.Add<bool>("DisplayDims", &R::GetDisplayDims, &R::SetDisplayDims);
    m.Add<bool>("DisplayText", &R::GetDisplayText, &R::SetDisplayText);
    m.Add<bool>("DisplayMorrelAxes", &R::GetDisplayMorrelAxes, &R::SetDisplayMorrelAxes);
    m.Add<bool>("DisplaySectionPlanes", &R::GetDisplaySectionPlanes, &R::SetDisplaySectionPlanes);
    m.Add<bool>("DisplaySectionCuts", &R::GetDisplaySectionCuts, &R::SetDisplaySectionCuts);
    // The three colours with a fallback are read through it, never as the stored zero.
    m.Add<CColor>("BackgroundColor", &R::GetBackgroundColor, &R::SetBackgroundColor);
    m.Add<CColor>("ForegroundColor", &R::GetForegroundColor, &R::SetForegroundColor);
    m.Add<CColor>("GroundColor", &R::GetGroundColor, &R::SetGroundColor);
    m.Add<CColor>("SkyColor", &R::GetSkyColor, &R::SetSkyColor);
    m.Add<CColor>("HorizonColor", &R::GetHorizonColor, &R::SetHorizonColor);
    m.Add<CColor>("HighlightColor", &R::GetHighlightColor, &R::SetHighlightColor);
    m.Add<CColor>("ConstructionColor", &R::GetConstructionColor, &R::SetConstructionColor);
    m.Add<CColor>("FaceFrontColor", &R::GetFaceFrontColor, &R::SetFaceFrontColor);
    m.Add<CColor>("FaceBackColor", &R::GetFaceBackColor, &R::SetFaceBackColor);
    m.Add<CColor>("FogColor", &R::GetFogColor, &R::SetFogColor);
    m.Add<CColor>("SectionActiveColor", &R::GetSectionActiveColor, &R::SetSectionActiveColor);
    m.Add<CColor>("SectionInactiveColor", &R::GetSectionInactiveColor, &R::SetSectionInactiveColor);
    m.Add<CColor>("SectionDefaultCutColor", &R::GetSectionDefaultCutColor,
                  &R::SetSectionDefaultCutColor);
    m.Add<CColor>("BandColor", &R::GetBandColor, &R::SetBandColor);
    m.Add<CColor>("LockedColor", &R::GetLockedColor, &R::SetLockedColor);
}

// Builds the map first, since a count taken before any other call would otherwise see it empty.
size_t CRenderingOptions::GetOptionCount()
{
    BuildOptionMap();
    return NameMap().GetCount();
}

// For the colours with a fallback the result is the colour in effect. Copying options by name from
// one object to another therefore hands the setter the fallback colour, and the copy no longer
// carries the unset zero that WriteFields would store.
utils::CTypedValue CRenderingOptions::GetOptionValue(const char* name) const
{
    BuildOptionMap();
    return NameMap().GetValue(*this, name);
}

// The change is made through the option's registered setter on this object, and the map's answer
// is returned unchanged.
bool CRenderingOptions::SetOptionValue(const char* name, const utils::CTypedValue& value)
{
    BuildOptionMap();
    return NameMap().SetValue(*this, name, value);
}

} // namespace orlend::appearance
