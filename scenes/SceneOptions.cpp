/*
 * Binds two kinds of settings, one for page transitions and one for slideshows, to shared
 * flag-and-time helpers. Each kind has one static record, which its provider class hands to the
 * base constructor and its accessors hand to the helpers, so both routes work from the same
 * description. Registration looks each kind up by the name in that record.
 */
#include "scenes/SceneOptions.h"

#include "model/COptionsManager.h"

#include <algorithm>

namespace orlend::scenes
{

namespace
{
FlagAndTimeKind s_pageKind{"PageOptions", "ShowTransition", "TransitionTime", true, 1.5, nullptr};
FlagAndTimeKind s_slideshowKind{
    "SlideshowOptions", "LoopSlideshow", "SlideTime", true, 1.0, nullptr};

bool IsRegistered(const char* name)
{
    // Without a default manager the answer is false, so the caller goes on to register.
    const model::COptionsManager* defaults = model::GetDefaultOptionsManager();
    return defaults != nullptr && defaults->GetProvider(utils::orlend_ustring(name)) != nullptr;
}
} // namespace

CPageOptions::CPageOptions() : CFlagAndTimeOptions(s_pageKind) {}

CSlideshowOptions::CSlideshowOptions() : CFlagAndTimeOptions(s_slideshowKind) {}

bool GetDefaultShowTransition()
{
    return EffectiveFlag(s_pageKind);
}

void SetDefaultShowTransition(bool show)
{
    SetEffectiveFlag(s_pageKind, show);
}

double GetDefaultTransitionTime()
{
    return EffectiveTime(s_pageKind);
}

void SetDefaultTransitionTime(double seconds)
{
    SetEffectiveTime(s_pageKind, std::max(seconds, 0.0));
}

bool GetDefaultLoopSlideshow()
{
    return EffectiveFlag(s_slideshowKind);
}

void SetDefaultLoopSlideshow(bool loop)
{
    SetEffectiveFlag(s_slideshowKind, loop);
}

double GetDefaultSlideTime()
{
    return EffectiveTime(s_slideshowKind);
}

void SetDefaultSlideTime(double seconds)
{
    SetEffectiveTime(s_slideshowKind, seconds);
}

void SavePageOptionsAsDefaults()
{
    SaveCurrentAsDefaults(s_pageKind);
}

void SaveSlideshowOptionsAsDefaults()
{
    SaveCurrentAsDefaults(s_slideshowKind);
}

void RegisterSceneOptionsProviders()
{
    // The kinds are tested separately, so finding one already registered does not keep the other
    // from being added.
    if (!IsRegistered(s_pageKind.name))
    {
        model::RegisterDefaultOptionsProvider(new CPageOptions);
    }
    if (!IsRegistered(s_slideshowKind.name))
    {
        model::RegisterDefaultOptionsProvider(new CSlideshowOptions);
    }
}

} // namespace orlend::scenes
