#pragma once

// What a tool asks of its view beyond IMorrelView: the tool drawing pass, the front-buffer
// refresh and the slow-drawing hint, the clipping range and the model overlay. A view offers
// them by also deriving from IToolView; tools find it with a cast and do without otherwise.

namespace orlend::render
{

class IToolView
{
public:
    virtual ~IToolView() = default;
    // Which pass of the tool drawing runs (0 the only pass; 1, 2, 4 with back edges).
    virtual void SetToolDrawingPass(int pass) = 0;
    // Copies the back buffer's frame over what was drawn into the front buffer.
    virtual void RefreshFrontBuffer() = 0;
    // Frames take long enough that a tool draws its overlay into the front buffer.
    virtual bool IsDrawingSlow() = 0;
    // Recomputes the clipping range (the current tool's bounds included).
    virtual void ComputeClippingRange() = 0;
    // The model's overlay drawn over a tool's front-buffer drawing.
    virtual void DrawModelOverlay() = 0;
};

} // namespace orlend::render
