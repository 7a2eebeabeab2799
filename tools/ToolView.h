#pragma once

// What a tool asks of its view beyond IMorrelView: the tool drawing pass, the front-buffer
// refresh and the slow-drawing hint, the clipping range and the model overlay. A view offers
// them by also deriving from IToolView; tools find it with a cast and do without otherwise.

namespace orlend::render
{

// The passes of the tool drawing: one pass, or three when back edges are drawn (the faces
// without edges, the hidden edges dashed, then the visible edges).
enum ToolDrawingPass : int
{
    kSingleToolPass = 0,
    kToolFacesPass = 1,
    kToolBackEdgesPass = 2,
    kToolEdgesPass = 4,
};

class IToolView
{
public:
    virtual ~IToolView() = default;
    // Which pass of the tool drawing runs (a ToolDrawingPass).
    virtual void SetToolDrawingPass(int pass) = 0;
    // Copies the back buffer's frame over what was drawn into the front buffer.
    virtual void RefreshFrontBuffer() = 0;
    // Frames take long enough that a tool draws its overlay into the front buffer.
    virtual bool IsDrawingSlow() = 0;
    // Recomputes the clipping range (the current tool's bounds included).
    virtual void ComputeClippingRange() = 0;
    // The model's overlay drawn over a tool's front-buffer drawing.
    virtual void DrawModelOverlay() = 0;
    // False when what is drawn into the front buffer may not show (or may not stay), so that
    // rubber bands are drawn into the frame instead.
    virtual bool IsFrontBufferReliable() { return true; }
};

} // namespace orlend::render
