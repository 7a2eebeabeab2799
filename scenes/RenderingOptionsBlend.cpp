/*
 * Blends display settings between two private copies of rendering options taken at construction.
 * Apply reads both copies and writes only into the options it is given, so it keeps no progress
 * and can be called with t in any order. Settings tied to a feature are written only when both
 * ends show that feature; otherwise the target keeps what it had.
 */
#include "scenes/RenderingOptionsBlend.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CColor.h"
#include "model/UndoRecording.h"

#include <cmath>
#include <cstdint>

namespace orlend::scenes
{

using appearance::CRenderingOptions;
using utils::CColor;

RenderingOptionsBlend::RenderingOptionsBlend(const CRenderingOptions& current,
                                             const CRenderingOptions& target)
{
    model::UndoRecordingSuspender suspender;
    m_startOptions = std::make_unique<CRenderingOptions>(current);
    m_endOptions = std::make_unique<CRenderingOptions>(target);
}

RenderingOptionsBlend::~RenderingOptionsBlend()
{
    // The copies are reset by hand because members are destroyed after the destructor body, when
    // the suspender would already be gone.
    model::UndoRecordingSuspender suspender;
    m_startOptions.reset();
    m_endOptions.reset();
}

void RenderingOptionsBlend::Apply(double t, CRenderingOptions& options) const
{
    const CRenderingOptions& s = *m_startOptions;
    const CRenderingOptions& e = *m_endOptions;
    // t * end + (1 - t) * start.
    const auto colour = [&](auto get) { return CColor::Interpolate((e.*get)(), (s.*get)(), t); };
    // From 20 to 60 at t = 0.25 this gives 60 * 0.25 + 20 * 0.75 = 30.
    const auto number = [&](double start, double end) { return end * t + start * (1.0 - t); };

    options.SetBackgroundColor(colour(&CRenderingOptions::GetBackgroundColor));
    options.SetFaceFrontColor(colour(&CRenderingOptions::GetFaceFrontColor));
    options.SetFaceBackColor(colour(&CRenderingOptions::GetFaceBackColor));
    options.SetForegroundColor(colour(&CRenderingOptions::GetForegroundColor));
    options.SetSectionActiveColor(colour(&CRenderingOptions::GetSectionActiveColor));
    options.SetSectionDefaultCutColor(colour(&CRenderingOptions::GetSectionDefaultCutColor));
    options.SetSectionInactiveColor(colour(&CRenderingOptions::GetSectionInactiveColor));
    options.SetAuxiliaryColor(colour(&CRenderingOptions::GetAuxiliaryColor));
    options.SetConstructionColor(colour(&CRenderingOptions::GetConstructionColor));

    if (s.GetDrawHorizon() && e.GetDrawHorizon())
    {
        options.SetSkyColor(colour(&CRenderingOptions::GetSkyColor));
        // The raw horizon colours decide whether to write, but the effective ones are blended.
        // When both packed values are 0 the target's horizon colour is left alone; one non-zero
        // end is enough to blend.
        if (s.GetHorizonColor().GetPacked() != 0 || e.GetHorizonColor().GetPacked() != 0)
            options.SetHorizonColor(colour(&CRenderingOptions::GetEffectiveHorizonColor));
    }
    if (s.GetDrawGround() && e.GetDrawGround())
    {
        options.SetGroundColor(colour(&CRenderingOptions::GetGroundColor));
        // Transparency is a whole number, so the fraction is dropped: halfway from 10 to 25 is
        // 17.5 and is stored as 17.
        options.SetGroundTransparency(static_cast<int32_t>(
            std::trunc(number(s.GetGroundTransparency(), e.GetGroundTransparency()))));
    }
    if (s.GetDisplayFog() && e.GetDisplayFog())
    {
        options.SetFogStartDist(number(s.GetFogStartDist(), e.GetFogStartDist()));
        options.SetFogEndDist(number(s.GetFogEndDist(), e.GetFogEndDist()));
        options.SetFogColor(colour(&CRenderingOptions::GetEffectiveFogColor));
    }
    if (s.GetPictureBehindShown() && e.GetPictureBehindShown())
        options.SetPictureBehindOpacity(
            number(s.GetPictureBehindOpacity(), e.GetPictureBehindOpacity()));
    if (s.GetPictureInFrontShown() && e.GetPictureInFrontShown())
        options.SetPictureInFrontOpacity(
            number(s.GetPictureInFrontOpacity(), e.GetPictureInFrontOpacity()));
}

} // namespace orlend::scenes
