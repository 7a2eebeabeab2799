#pragma once

// The item buffer of a model view: a small off-screen picture of the view in which every drawn
// item carries its identifier as its colour. Stroked edges test, sample by sample, whether
// their own identifier is the visible item there. The view makes the buffer on first use and
// owns it; the buffer draws through its own off-screen view (CRenderItemBufferView), made on
// the first render.
//
// An identifier is a 24-bit number drawn in the colour whose red byte holds bits 0 to 7, green
// bits 8 to 15 and blue bits 16 to 23, alpha 255. The background is black, so identifier 0
// means that nothing was drawn there.

#include "foundation/CColor.h"

#include <cstdint>
#include <set>
#include <vector>

namespace orlend::model
{
class CEntity;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

class CRenderItemBufferView;

// The colour that draws an identifier (its three low bytes, alpha 255).
utils::CColor ItemIdToColor(int32_t id);
// The colour of the entity's identifier; opaque black for no entity.
utils::CColor ItemIdToColor(const model::CEntity* entity);

class CItemBuffer
{
public:
    // mode 0 draws what the screen shows; preferHardware as the view's context answers.
    CItemBuffer(render::IModelView* view, bool preferHardware, int mode);
    CItemBuffer(const CItemBuffer&) = delete;
    CItemBuffer& operator=(const CItemBuffer&) = delete;
    ~CItemBuffer();

    // Draws the picture for the view's camera and viewport. False when it could not be drawn
    // (no off-screen context, a failed resize): the picture is then all background and
    // HasPicture answers false, so that strokes skip their visibility test.
    bool Render();
    // The picture's size from the view's viewport: scaled by "ItemBufferReductionTarget",
    // unless that is 1 lowered so that the larger side is at most "ItemBufferMaxSize".
    void UpdateSize();
    // Whether the identifier's colour occurs in the square of side 2 x "ItemBufferCheckPad" + 1
    // about the point (viewport pixels, y downwards); never within the pad of the border.
    bool IsIdNear(double x, double y, int32_t id) const;

    render::IModelView* GetView() const { return m_view; }
    int GetMode() const { return m_mode; }
    bool PrefersHardware() const { return m_preferHardware; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    double GetScale() const { return m_scale; }
    // Whether the last render drew a picture.
    bool HasPicture() const { return m_hasPicture; }
    // Red, green, blue, alpha per pixel, bottom row first.
    const uint8_t* GetPixels() const { return m_pixels.data(); }
    size_t GetCapacity() const { return m_pixels.size(); }
    CRenderItemBufferView* GetItemBufferView() const { return m_itemView; }
    // A picture drawn elsewhere (for tests): size, scale and rgba pixels, bottom row first.
    void SetPicture(int width, int height, double scale, const std::vector<uint8_t>& rgba);

private:
    int32_t m_mode;
    std::vector<uint8_t> m_pixels;
    CRenderItemBufferView* m_itemView = nullptr;
    render::IModelView* m_view;
    bool m_preferHardware;
    // Identifiers of interest of other modes; mode 0 uses none.
    std::set<int32_t> m_ids;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_scale = 0.5;
    bool m_hasPicture = false;
};

} // namespace orlend::shadows
