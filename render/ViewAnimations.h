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

// The data of "Animation Notification": event 0 an animation was installed, 2 it was
// stopped.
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

// Each setter returns the previous factory; null removes it.
CameraTransitionFactory SetCameraTransitionFactory(CameraTransitionFactory factory);
CameraTransitionFactory GetCameraTransitionFactory();
SlideshowFactory SetSlideshowFactory(SlideshowFactory factory);
SlideshowFactory GetSlideshowFactory();

} // namespace orlend::render
