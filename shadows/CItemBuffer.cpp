#include "shadows/CItemBuffer.h"

#include "render/ViewPartTrace.h"

namespace orlend::shadows
{

CItemBuffer::CItemBuffer(render::IModelView* view, bool preferHardware, int mode)
    : m_view(view), m_preferHardware(preferHardware), m_mode(mode)
{
    render::TraceViewPart("itemBuffer", true);
}

CItemBuffer::~CItemBuffer()
{
    render::TraceViewPart("itemBuffer", false);
}

bool CItemBuffer::Render()
{
    // Nothing is drawn until the off-screen identifier drawing exists.
    return false;
}

} // namespace orlend::shadows
