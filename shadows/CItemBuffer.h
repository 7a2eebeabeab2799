#pragma once

// The item buffer of a model view: entity identifiers rendered off screen as colours, which
// stroked edges test their visibility against. The view makes it on first use and owns it.

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

class CItemBuffer
{
public:
    // mode 0 screen content; preferHardware as the view's context answers.
    CItemBuffer(render::IModelView* view, bool preferHardware, int mode);
    CItemBuffer(const CItemBuffer&) = delete;
    CItemBuffer& operator=(const CItemBuffer&) = delete;
    ~CItemBuffer();

    // Draws the identifiers of the view's model; false when nothing could be drawn.
    bool Render();
    render::IModelView* GetView() const { return m_view; }
    int GetMode() const { return m_mode; }
    bool PrefersHardware() const { return m_preferHardware; }

private:
    render::IModelView* m_view;
    bool m_preferHardware;
    int m_mode;
};

} // namespace orlend::shadows
