#pragma once

// The off-screen model view that draws an item buffer: it takes over the source view's model
// and view definition, draws the model with entity identifiers as colours into an off-screen
// GL context of its own (through a plain-OpenGL drawing helper, without the engine scene
// graph) and reads the picture back. It has no window: the window services do nothing.

#include "render/CMorrelView.h"

#include <cstdint>

namespace tarvio::graphics
{
class DrawingHelperGL;
}

namespace orlend::shadows
{

class CRenderItemBufferView : public render::CMorrelView
{
public:
    // Creates a 1024 x 1024 off-screen context (24 colour, 8 alpha, 8 stencil and 32 depth
    // bits), its drawing helper and the view's GL state; without a context the view draws
    // nothing.
    CRenderItemBufferView(bool preferHardware, render::IModelView* source, int mode);
    CRenderItemBufferView(const CRenderItemBufferView&) = delete;
    CRenderItemBufferView& operator=(const CRenderItemBufferView&) = delete;
    // Releases the GL objects (the helper and the context, both the view's) first.
    ~CRenderItemBufferView() override;

    void Invalidate(bool) override {}
    void ClientToScreen(int&, int&) override {}
    void ScreenToClient(int&, int&) override {}
    void SetCapture() override {}
    bool UseSceneGraph() override { return false; }
    void Present() override {}
    void StartTimer() override {}
    void StopTimer() override {}
    // Clears to black with alpha 1: identifier 0.
    void SetClearColor(appearance::CRenderingOptions* options) override;
    // The same model changes nothing; otherwise the view takes the model and its camera.
    void SetModel(model::CTarvioModel* model) override;
    bool GetLODEnabled() override { return false; }
    bool IsOffscreenOutput() override { return m_offscreenOutput; }
    void SetOffscreenOutput(bool on) override { m_offscreenOutput = on; }
    // Identifiers count from the model draw's first one, each drawn as its colour.
    void NextItemId(utils::CColor& color, const model::CEntity* entity) override;

    // Draws the source view's model for its camera at the size and reads the picture into
    // the pixels (width x height x 4 bytes, rgba, bottom row first). False, with the pixels
    // untouched, without a context or when the context cannot take the size.
    bool RenderInto(int width, int height, uint8_t* pixels);

    bool HasContext() const { return m_context != nullptr; }

private:
    render::IGLContext* m_context = nullptr;
    tarvio::graphics::DrawingHelperGL* m_helper = nullptr;
    render::IModelView* m_source;
    bool m_offscreenOutput = false;
};

} // namespace orlend::shadows
