/*
 * Keeps a reduced picture of a view whose colours are entity identifiers, and answers whether one
 * identifier shows near a point. Render makes the off-screen view when there is none yet, takes
 * the size from UpdateSize and draws into m_pixels; SetPicture fills the same members from pixels
 * handed in. IsIdNear only reads them, so its answers belong to the last picture and need the
 * scale that picture was made with.
 */
#include "shadows/picking/CItemBuffer.h"

#include "foundation/Preferences.h"
#include "kernel/CEntity.h"
#include "render/ViewPartTrace.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"
#include "shadows/picking/CRenderItemBufferView.h"

#include <algorithm>

namespace orlend::shadows
{

utils::CColor ItemIdToColor(int32_t id)
{
    // Shifting is done on the unsigned value, and bits 24 and up are dropped. Identifier 0x012345
    // becomes red 0x45, green 0x23, blue 0x01.
    const auto value = static_cast<uint32_t>(id);
    return utils::CColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                         static_cast<int>((value >> 16) & 0xFFu), 255);
}

utils::CColor ItemIdToColor(const model::CEntity* entity)
{
    return ItemIdToColor(entity != nullptr ? entity->GetId() : 0);
}

CItemBuffer::CItemBuffer(render::IModelView* view, bool preferHardware, int mode)
    : m_mode(mode), m_view(view), m_preferHardware(preferHardware)
{
    render::TraceViewPart("itemBuffer", true);
}

CItemBuffer::~CItemBuffer()
{
    if (m_itemView != nullptr)
    {
        delete m_itemView;
        // Its context was current while it went: the view's own is made current again for
        // whatever the view releases next.
        if (m_view != nullptr)
        {
            m_view->MakeCurrent();
        }
    }
    render::TraceViewPart("itemBuffer", false);
}

void CItemBuffer::UpdateSize()
{
    const scenes::CViewDefinition* definition =
        m_view != nullptr ? m_view->GetViewDefinition() : nullptr;
    if (definition == nullptr)
    {
        m_width = 0;
        m_height = 0;
        return;
    }
    const int32_t w = definition->GetViewportWidth();
    const int32_t h = definition->GetViewportHeight();
    double scale = prefs::Preferences::GetItemBufferReductionTarget();
    if (scale != 1.0)
    {
        const int32_t larger = definition->GetViewportAspect() >= 1.0 ? w : h;
        if (larger > 0)
        {
            const double limit =
                static_cast<double>(prefs::Preferences::GetItemBufferMaxSize()) / larger;
            // For a 2000 by 1000 viewport, a target of 0.5 and a largest side of 512, the limit is
            // 0.256 and the picture becomes 512 by 256.
            scale = std::min(scale, limit);
        }
    }
    m_scale = scale;
    m_width = std::max(0, static_cast<int32_t>(w * scale + 0.49));
    m_height = std::max(0, static_cast<int32_t>(h * scale + 0.49));
}

bool CItemBuffer::Render()
{
    if (m_itemView == nullptr)
    {
        m_itemView = new CRenderItemBufferView(m_preferHardware, m_view, m_mode);
    }
    UpdateSize();
    const size_t bytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4u;
    // The buffer grows but does not shrink here, so it can be longer than the picture; the rows in
    // use are packed from its start at m_width pixels each.
    if (m_pixels.size() < bytes)
    {
        m_pixels.assign(bytes, 0);
    }
    m_hasPicture =
        m_width > 0 && m_height > 0 && m_itemView->RenderInto(m_width, m_height, m_pixels.data());
    if (!m_hasPicture)
    {
        // Nothing unwritten is ever tested: the picture is all background.
        std::fill(m_pixels.begin(), m_pixels.end(), uint8_t{0});
    }
    return m_hasPicture;
}

void CItemBuffer::SetPicture(int width, int height, double scale, const std::vector<uint8_t>& rgba)
{
    const size_t bytes =
        static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4u;
    m_pixels.assign(bytes, 0);
    // Too few pixels leave the rest as background, and surplus ones are cut off.
    std::copy_n(rgba.begin(), std::min(bytes, rgba.size()), m_pixels.begin());
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_scale = scale;
    m_hasPicture = bytes > 0;
}

bool CItemBuffer::IsIdNear(double x, double y, int32_t id) const
{
    const auto sx = static_cast<int32_t>(x * m_scale + 0.49);
    const auto sy = static_cast<int32_t>(y * m_scale + 0.49);
    const int32_t pad = std::max(0, prefs::Preferences::GetItemBufferCheckPad());
    // Screen rows run downwards from the top, picture rows upwards from the bottom.
    const int32_t row = m_height - 1 - sy;
    // This refusal keeps the whole square inside the picture, so the loops below need no bounds
    // test: with width 100 and pad 1, sx runs from 1 to 98.
    if (sx >= m_width - pad || sx < pad || row >= m_height - pad || row < pad)
    {
        return false;
    }
    // UpdateSize can enlarge the size on its own, before Render has enlarged the pixels to match.
    if (m_pixels.size() < static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4u)
    {
        return false;
    }
    const auto value = static_cast<uint32_t>(id);
    const uint8_t red = static_cast<uint8_t>(value & 0xFFu);
    const uint8_t green = static_cast<uint8_t>((value >> 8) & 0xFFu);
    const uint8_t blue = static_cast<uint8_t>((value >> 16) & 0xFFu);
    for (int32_t r = row - pad; r <= row + pad; ++r)
    {
        for (int32_t c = sx - pad; c <= sx + pad; ++c)
        {
            const uint8_t* pixel =
                m_pixels.data() +
                (static_cast<size_t>(r) * static_cast<size_t>(m_width) + static_cast<size_t>(c)) *
                    4u;
            if (pixel[0] == red && pixel[1] == green && pixel[2] == blue)
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace orlend::shadows
