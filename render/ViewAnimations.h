#pragma once

// The animations the model view starts but does not make itself: camera transitions and
// slideshows come from factories that the animation code installs. Without a factory a
// camera is set at once and no slideshow is made.

#include <cstdint>

namespace orlend::model
{
class CTarvioPage;
}

namespace orlend::scenes
{
class CCamera;
class IAnimation;
} // namespace orlend::scenes

namespace orlend::render
{

class IModelView;
class IMorrelView;

// The events of "Animation Notification".
enum AnimationEventKind : int32_t
{
    kAnimationInstalled = 0,
    // Posted before each step of the running animation.
    kAnimationStepping = 1,
    kAnimationStopped = 2,
};

// The data of "Animation Notification": an AnimationEventKind, the animation and its view.
struct AnimationEvent
{
    int32_t event = 0;
    scenes::IAnimation* animation = nullptr;
    IModelView* view = nullptr;
};

// A new animation from one camera to the other over the time (owned by the caller); null
// when it cannot be made.
using CameraTransitionFactory = scenes::IAnimation* (*)(IModelView* view,
                                                        const scenes::CCamera& from,
                                                        const scenes::CCamera& to, double seconds);
// A new slideshow starting at the scene (owned by the caller).
using SlideshowFactory = scenes::IAnimation* (*)(IMorrelView* view, model::CTarvioPage* page);

// A new autopan that pans the view in the direction (dx, dy: -1, 0 or 1 each; y up) while a
// tool drags at the viewport's border (owned by the caller).
using AutopanFactory = scenes::IAnimation* (*)(IMorrelView* view, int dx, int dy);

// Each setter returns the previous factory; null removes it.
CameraTransitionFactory SetCameraTransitionFactory(CameraTransitionFactory factory);
CameraTransitionFactory GetCameraTransitionFactory();
SlideshowFactory SetSlideshowFactory(SlideshowFactory factory);
SlideshowFactory GetSlideshowFactory();
AutopanFactory SetAutopanFactory(AutopanFactory factory);
AutopanFactory GetAutopanFactory();

} // namespace orlend::render
