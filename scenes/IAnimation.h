#pragma once

// The interface of everything the view's animation timer drives frame by frame: scene
// transitions, slideshows, autopan, camera transitions, walking. The view steps an
// animation on every tick until Step answers false, then ends it with Destroy. Animations
// run on the interface thread.

namespace orlend::render
{
class IModelView;
}

namespace orlend::scenes
{

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // Advances one frame in the view; true while the animation runs, false when it ended.
    virtual bool Step(render::IModelView* view) = 0;
    // Jumps to the end state at once.
    virtual void Finish() = 0;
    // True pauses the animation's clock, false resumes it.
    virtual void Pause(bool paused) = 0;
    // Deletes the animation; returns 0.
    virtual int Destroy()
    {
        delete this;
        return 0;
    }
};

// Destroy for an animation pointer that may be null; returns 0.
inline int DestroyAnimation(IAnimation* animation)
{
    return animation != nullptr ? animation->Destroy() : 0;
}

} // namespace orlend::scenes
