/*
 * Holds one process-wide slot for each kind of view animation factory: camera transition,
 * slideshow and autopan. Setting one slot leaves the other two as they are, and a getter hands out
 * the function without calling it.
 */
#include "render/ViewAnimations.h"

#include "foundation/HookSlot.h"

namespace orlend::render
{

namespace
{
utils::HookSlot<CameraTransitionFactory> g_transitionFactory;
utils::HookSlot<SlideshowFactory> g_slideshowFactory;
utils::HookSlot<AutopanFactory> g_autopanFactory;
} // namespace

CameraTransitionFactory SetCameraTransitionFactory(CameraTransitionFactory factory)
{
    return g_transitionFactory.Set(factory);
}

CameraTransitionFactory GetCameraTransitionFactory()
{
    return g_transitionFactory.Get();
}

SlideshowFactory SetSlideshowFactory(SlideshowFactory factory)
{
    return g_slideshowFactory.Set(factory);
}

SlideshowFactory GetSlideshowFactory()
{
    return g_slideshowFactory.Get();
}

AutopanFactory SetAutopanFactory(AutopanFactory factory)
{
    return g_autopanFactory.Set(factory);
}

AutopanFactory GetAutopanFactory()
{
    return g_autopanFactory.Get();
}

} // namespace orlend::render
