#include "render/ViewAnimations.h"

namespace orlend::render
{

namespace
{
CameraTransitionFactory g_transitionFactory = nullptr;
SlideshowFactory g_slideshowFactory = nullptr;
} // namespace

CameraTransitionFactory SetCameraTransitionFactory(CameraTransitionFactory factory)
{
    CameraTransitionFactory previous = g_transitionFactory;
    g_transitionFactory = factory;
    return previous;
}

CameraTransitionFactory GetCameraTransitionFactory()
{
    return g_transitionFactory;
}

SlideshowFactory SetSlideshowFactory(SlideshowFactory factory)
{
    SlideshowFactory previous = g_slideshowFactory;
    g_slideshowFactory = factory;
    return previous;
}

SlideshowFactory GetSlideshowFactory()
{
    return g_slideshowFactory;
}

} // namespace orlend::render
