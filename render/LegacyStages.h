#pragma once

// The stages that call one drawing operation of the model view each, so that the pipeline
// can order them and switch them on and off one by one. A stage holds the view (not owned)
// and a plain function that draws on it; it keeps no state between frames. A stage without
// a view or without a drawing operation draws nothing.
// Interface thread only, inside the view's draw.

#include "render/RenderStage.h"

namespace orlend::render
{
class CMorrelView;
}

namespace tarvio::graphics
{

class LegacyRenderStage : public RenderStage
{
public:
    using DrawOperation = void (*)(orlend::render::CMorrelView* view);

    LegacyRenderStage(orlend::render::CMorrelView* view, DrawOperation operation)
        : m_view(view), m_operation(operation)
    {
    }
    // Calls the drawing operation with the view when both are set.
    void Render(StageContext& context) override;

    orlend::render::CMorrelView* GetView() const { return m_view; }
    DrawOperation GetOperation() const { return m_operation; }

protected:
    orlend::render::CMorrelView* m_view;
    DrawOperation m_operation;
};

// The sky and the horizon band.
class LegacyDrawHorizon : public LegacyRenderStage
{
public:
    explicit LegacyDrawHorizon(orlend::render::CMorrelView* view);
};

// The background group of the model's watermarks.
class LegacyDrawBackgroundWatermark : public LegacyRenderStage
{
public:
    explicit LegacyDrawBackgroundWatermark(orlend::render::CMorrelView* view);
};

// The ground.
class LegacyDrawGround : public LegacyRenderStage
{
public:
    explicit LegacyDrawGround(orlend::render::CMorrelView* view);
};

// The model's background picture behind the model, as its display flags allow.
class LegacyDrawBackgroundImage : public LegacyRenderStage
{
public:
    explicit LegacyDrawBackgroundImage(orlend::render::CMorrelView* view);
};

// The model's drawing axes.
class LegacyDrawMorrelCoordSystem : public LegacyRenderStage
{
public:
    explicit LegacyDrawMorrelCoordSystem(orlend::render::CMorrelView* view);
};

// The background picture again, in front of the model.
class LegacyDrawBackgroundText : public LegacyRenderStage
{
public:
    explicit LegacyDrawBackgroundText(orlend::render::CMorrelView* view);
};

// The north arrow of the model's shadow settings.
class LegacyDrawNorth : public LegacyRenderStage
{
public:
    explicit LegacyDrawNorth(orlend::render::CMorrelView* view);
};

// The ground shadows (flattened for model transparency).
class LegacyDrawGroundShadows : public LegacyRenderStage
{
public:
    explicit LegacyDrawGroundShadows(orlend::render::CMorrelView* view);
};

// The root component in the legacy (immediate-mode) drawing.
class LegacyDrawModelRoot : public LegacyRenderStage
{
public:
    explicit LegacyDrawModelRoot(orlend::render::CMorrelView* view);
};

// The root component's texts and dimensions (outside the transparent and shadowed passes).
// A frame without a scene traversal draws the model through the legacy drawing, which draws
// them itself: the stage then draws nothing.
class LegacyDrawAnnotations : public LegacyRenderStage
{
public:
    explicit LegacyDrawAnnotations(orlend::render::CMorrelView* view);
    void Render(StageContext& context) override;
};

// The ground plane, between two resets of the drawing state.
class LegacyDrawNewGroundPlane : public LegacyRenderStage
{
public:
    explicit LegacyDrawNewGroundPlane(orlend::render::CMorrelView* view);
};

// The outlines and axes of the open instances.
class LegacyDrawActivePath : public LegacyRenderStage
{
public:
    explicit LegacyDrawActivePath(orlend::render::CMorrelView* view);
};

// The selection.
class LegacyDrawSelectionSet : public LegacyRenderStage
{
public:
    explicit LegacyDrawSelectionSet(orlend::render::CMorrelView* view);
};

// The camera's aspect frame.
class LegacyDrawCameraBounds : public LegacyRenderStage
{
public:
    explicit LegacyDrawCameraBounds(orlend::render::CMorrelView* view);
};

// The edge strokes of the root component, drawn as a transparent pass (pass marker 2 while
// they draw, restored after) with the item identifiers counting from the first item.
class LegacyDrawNPREdges : public LegacyRenderStage
{
public:
    explicit LegacyDrawNPREdges(orlend::render::CMorrelView* view);
    void Render(StageContext& context) override;
};

// Closes whatever primitive the stages before it left open on the view's drawing helper.
class LegacyEndDrawing : public RenderStage
{
public:
    explicit LegacyEndDrawing(orlend::render::CMorrelView* view) : m_view(view) {}
    void Render(StageContext& context) override;

private:
    orlend::render::CMorrelView* m_view;
};

// Its preparation pops the edit-context mode that the model group's preparation pushed
// (also when no component is open); it draws the axes of the component open for editing.
class LegacyDrawActiveComponentCoordSystem : public LegacyRenderStage
{
public:
    explicit LegacyDrawActiveComponentCoordSystem(orlend::render::CMorrelView* view);
    void Prepare(StageContext& context) override;
};

} // namespace tarvio::graphics
