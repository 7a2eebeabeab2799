/*
 * Hands out shared render-state attributes (colours, line widths, stipples, offsets, stencil and
 * depth tests and the like), each built on first request and then kept in a slot picked by index.
 * Getters take no reference for the caller, so the pool's slot is what the pool itself contributes
 * to keeping an attribute alive. Values that come from the rendering options are read when the
 * slot is filled. A change of options therefore empties the dependent slots, and the next getter
 * call builds afresh. Emptied attributes go to a retired list that BeginFrame releases, so it has
 * to run at the start of a frame, before the getters are used for it.
 */
#include "scenegraph/AttributePool.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "gfx/vlCapabilityManager.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "velmoraext/ViewerAttributes.h"

#include <algorithm>
#include <cmath>

namespace tarvio::graphics
{

using namespace Vor::Attrs;
using orlend::appearance::CRenderingOptions;
using orlend::utils::CColor;

namespace
{

// The engine colour of a colour: each byte / 255.
Vor::Math::vlVec4f ToVec4f(const CColor& c)
{
    return {static_cast<float>(c.GetRed()) / 255.0f, static_cast<float>(c.GetGreen()) / 255.0f,
            static_cast<float>(c.GetBlue()) / 255.0f, static_cast<float>(c.GetAlpha()) / 255.0f};
}

// The new object is stored as a raw pointer in a slot of the pool, and the destructor or a
// retirement gives it up later. Nothing here wraps it in a smart pointer.
template <class T>
T* Make()
{
    return T::_instantiate();
}

// Works for the attribute types that have setEnabled. The colour mask has no such single switch in
// use here and is built separately in MakeStateAttr.
template <class T>
T* MakeState(bool on)
{
    T* attr = Make<T>();
    attr->setEnabled(on);
    return attr;
}

// Builds one half of an on/off pair for GetStateAttr. An unlisted kind gives null, which leaves
// the slot empty, so a later request comes here again.
Vor::Attrs::vlAttr* MakeStateAttr(StateAttrKind kind, bool on)
{
    switch (kind)
    {
    case kAlphaState:
        return MakeState<vlAlphaStateAttr>(on);
    case kBlendState:
        return MakeState<vlBlendStateAttr>(on);
    case kColorMaskState:
    {
        auto* mask = Make<vlColorMaskAttr>();
        // On and off mean writing all four channels or none of them.
        mask->setMask(on, on, on, on);
        return mask;
    }
    case kDepthState:
        return MakeState<vlDepthStateAttr>(on);
    case kDepthWriteState:
        return MakeState<vlDepthWriteStateAttr>(on);
    case kLightingState:
        return MakeState<vlLightingStateAttr>(on);
    case kLineStippleState:
        return MakeState<vlLineStippleStateAttr>(on);
    case kNormalizeNormalsState:
        return MakeState<vlNormalizeNormalsStateAttr>(on);
    case kPolygonOffsetState:
        return MakeState<vlPolygonOffsetStateAttr>(on);
    case kPolygonStippleState:
        return MakeState<vlPolygonStippleStateAttr>(on);
    case kStencilState:
        return MakeState<vlStencilStateAttr>(on);
    case kTextureState:
        return MakeState<vlTextureStateAttr>(on);
    case kTextureMatrixState:
        return MakeState<vlTextureMatrixStateAttr>(on);
    default:
        return nullptr;
    }
}

// The scaled width never falls below one pixel: width 3 at scale 2 gives 6, while width 3 at scale
// 0.25 would give 0.75 and is raised to 1.
float LineWidth(int width, float scale)
{
    return std::max(1.0f, static_cast<float>(width) * scale);
}

// The two polygon stipples, 32 rows of 4 bytes each.
struct Stipples
{
    unsigned char grid[128];
    unsigned char dots[128];
    Stipples()
    {
        for (int row = 0; row < 32; ++row)
            for (int byte = 0; byte < 4; ++byte)
            {
                const int i = row * 4 + byte;
                // Every eighth row is solid and the other rows set one bit per byte, which makes a
                // mesh of 8 by 8 pixel cells.
                grid[i] = row % 8 == 0 ? 0xFF : 0x01;
                // Rows 0, 8, 16 and 24 set every fourth pixel; rows 4, 12, 20 and 28 do the same
                // two pixels to the side, so the dots are staggered. The rows between stay empty.
                dots[i] = row % 8 == 0 ? 0x11 : row % 8 == 4 ? 0x44 : 0x00;
            }
    }
};

// Both patterns are filled once, on the first call, and keep their address from then on, which
// matters because the stipple attributes are given a pointer to them.
const Stipples& StipplePatterns()
{
    static const Stipples patterns;
    return patterns;
}

} // namespace

AttributePool::AttributePool() = default;

// Gives up the pool's own references, those of the retired list included. An attribute that
// someone else still references lives on. The picture's image pointer is only cleared, since the
// pool holds it for comparison and does not own it.
AttributePool::~AttributePool()
{
    ReleaseSlot(m_textureFunctionAttr);
    ReleaseSlot(m_pictureTexture);
    m_pictureDib = nullptr;
    for (vlAttr* attr : m_retired)
        Vor::Core::vlObject::release(attr);
    m_retired.clear();
    ReleaseSlots(m_geometryStateAttrs);
    ReleaseSlots(m_frontFaceAttrs);
    ReleaseSlots(m_cullFaceAttrs);
    ReleaseSlot(m_depthFunctionAttr);
    ReleaseSlot(m_clearAttr);
    ReleaseSlots(m_stencilFunctionAttrs);
    ReleaseSlot(m_alphaFunctionAttr);
    ReleaseSlots(m_polygonStippleAttrs);
    ReleaseSlots(m_polygonOffsetAttrs);
    ReleaseSlots(m_lineWidthAttrs);
    ReleaseSlots(m_lineStippleAttrs);
    ReleaseSlots(m_colorAttrs);
    for (auto& [layer, attr] : m_layerAttrs)
        Vor::Core::vlObject::release(attr);
    m_layerAttrs.clear();
    ReleaseSlots(m_defaultMaterialAttrs);
    for (auto& [material, attr] : m_materialAttrs)
        Vor::Core::vlObject::release(attr);
    m_materialAttrs.clear();
    ReleaseSlots(m_clipPlaneStateAttrs);
    ReleaseSlots(m_stateAttrs);
}

vlAttr* AttributePool::GetStateAttr(StateAttrKind kind, bool on)
{
    if (kind < 0 || kind >= kStateAttrKindCount)
        return nullptr;
    // Off and on lie side by side: a kind of value 3 uses slot 6 for off and slot 7 for on. The
    // range check above keeps this index inside the array.
    vlAttr*& slot = m_stateAttrs[static_cast<size_t>(2 * kind + (on ? 1 : 0))];
    if (slot == nullptr)
        slot = MakeStateAttr(kind, on);
    return slot;
}

// Mixes fixed colours with colours read from the options. GetColorAttr caches the result, so an
// options colour reaches the drawing again only after its slot has been retired. An unknown index
// gives a default-constructed colour.
CColor AttributePool::PoolColorValue(const CRenderingOptions& options, int index)
{
    switch (index)
    {
    case kBackgroundColor:
        return options.GetBackgroundColor();
    case kConstructionColor:
        return options.GetConstructionColor();
    case kTranslucentRed:
        return CColor(255, 0, 0, 127);
    case kForegroundColor:
        return options.GetForegroundColor();
    case kLockedColor:
        return options.GetLockedColor();
    case kPictureVeilColor:
    {
        // The veil over the model hides it as much as the picture in front is opaque; it
        // never vanishes quite, so the model shows through a fully transparent picture.
        constexpr float kLeast = 1.0f / 51.0f;
        float opacity = std::min(static_cast<float>(options.GetPictureInFrontOpacity()), 1.0f);
        // The negated comparison also sends a NaN opacity to the minimum. Opacity 0 becomes 1/51
        // and so gives alpha 50/51, 0.25 gives alpha 0.75, and 1 or more gives alpha 0.
        if (!(opacity > kLeast))
            opacity = kLeast;
        CColor veil = options.GetBackgroundColor();
        veil.SetAlphaF(1.0 - static_cast<double>(opacity));
        return veil;
    }
    case kSectionActiveColor:
        return options.GetSectionActiveColor();
    case kSectionDefaultCutColor:
        return options.GetSectionDefaultCutColor();
    case kSectionInactiveColor:
        return options.GetSectionInactiveColor();
    case kTranslucentGrey:
        return CColor(204, 204, 204, 51);
    case kHighlightColor:
        return options.GetHighlightColor();
    case kAxisColor1:
        return options.GetAxisEdgeColor(orlend::appearance::kAxisX);
    case kAxisColor2:
        return options.GetAxisEdgeColor(orlend::appearance::kAxisY);
    case kAxisColor3:
        return options.GetAxisEdgeColor(orlend::appearance::kAxisZ);
    default:
        return CColor();
    }
}

vlColorAttr* AttributePool::GetColorAttr(int index)
{
    if (index < 0 || index >= kPoolColorCount)
        return nullptr;
    vlColorAttr*& slot = m_colorAttrs[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        slot = Make<vlColorAttr>();
        // Without options the attribute is still made and cached, with the value it was
        // constructed with.
        if (m_options != nullptr)
            slot->set(ToVec4f(PoolColorValue(*m_options, index)));
    }
    return slot;
}

vlLineWidthAttr* AttributePool::GetLineWidthAttr(int width)
{
    // Widths out of range are clamped, not refused, so this getter does not answer null for them
    // as the indexed ones do: width 0 is served as width 1, from slot 0.
    width = std::clamp(width, 1, kLineWidthCount);
    vlLineWidthAttr*& slot = m_lineWidthAttrs[static_cast<size_t>(width - 1)];
    if (slot == nullptr)
    {
        slot = Make<vlLineWidthAttr>();
        slot->setWidth(LineWidth(width, m_lineWidthScale));
    }
    return slot;
}

vlLineStippleAttr* AttributePool::GetLineStippleAttr(int index)
{
    static constexpr uint16_t kPatterns[kLineStippleCount] = {0x0F0F, 0x3333, 0x8888, 0x1C47};
    if (index < 0 || index >= kLineStippleCount)
        return nullptr;
    vlLineStippleAttr*& slot = m_lineStippleAttrs[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        slot = Make<vlLineStippleAttr>();
        slot->setPattern(kPatterns[index]);
    }
    return slot;
}

vlPolygonOffsetAttr* AttributePool::GetPolygonOffsetAttr(int index)
{
    static constexpr float kFactors[kPolygonOffsetCount] = {4.0f, 3.0f, 2.0f, 1.0f, -1.5f, -2.5f};
    if (index < 0 || index >= kPolygonOffsetCount)
        return nullptr;
    vlPolygonOffsetAttr*& slot = m_polygonOffsetAttrs[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        slot = Make<vlPolygonOffsetAttr>();
        slot->setSlopeFactor(kFactors[index]);
        // The slope factor is fixed, and only the constant part follows the scale: index 4 at
        // scale 2 gets slope -1.5 and constant -3. Positive entries and negative entries shift the
        // depth in opposite directions.
        slot->setConstantFactor(kFactors[index] * m_polygonOffsetScale);
    }
    return slot;
}

// The result points into static storage and must not be freed. An index other than 0 or 1 gives
// null.
const unsigned char* AttributePool::PolygonStipplePattern(int index)
{
    if (index == 0)
        return StipplePatterns().grid;
    if (index == 1)
        return StipplePatterns().dots;
    return nullptr;
}

vlPolygonStippleAttr* AttributePool::GetPolygonStippleAttr(int index)
{
    if (index < 0 || index >= kPolygonStippleCount)
        return nullptr;
    vlPolygonStippleAttr*& slot = m_polygonStippleAttrs[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        slot = Make<vlPolygonStippleAttr>();
        // The patterns are static: they outlive every attribute that points at them.
        slot->setPattern(PolygonStipplePattern(index));
    }
    return slot;
}

vlCullFaceAttr* AttributePool::GetCullFaceAttr(int index)
{
    // Any index other than 0 counts as 1, so there is no invalid index and no null result. Index 0
    // culls back faces, the other front faces.
    vlCullFaceAttr*& slot = m_cullFaceAttrs[index != 0 ? 1 : 0];
    if (slot == nullptr)
    {
        slot = Make<vlCullFaceAttr>();
        slot->setSide(index != 0 ? vlCullFaceAttr::kFront : vlCullFaceAttr::kBack);
        slot->setEnabled(true);
    }
    return slot;
}

vlFrontFaceWindingOrderAttr* AttributePool::GetFrontFaceAttr(int index)
{
    vlFrontFaceWindingOrderAttr*& slot = m_frontFaceAttrs[index != 0 ? 1 : 0];
    if (slot == nullptr)
    {
        slot = Make<vlFrontFaceWindingOrderAttr>();
        // Index 0 takes clockwise faces as front faces, any other index counterclockwise ones, as
        // for a mirrored and an unmirrored orientation.
        slot->setFrontFaceWindingOrder(index != 0 ? Vor::Gfx::VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE
                                                  : Vor::Gfx::VL_GFX_WINDING_ORDER_CLOCKWISE);
    }
    return slot;
}

// Index 0 is the normal state, 1 takes the instance settings of the options and 2 the inactive
// ones. Without options all three come out as normal. State, weight and background colour are
// copied in here, which is why DropGeometryStateAttrs must run when one of them changes.
Vor::tarvio::GeometryStateAttr* AttributePool::GetGeometryStateAttr(int index)
{
    if (index < 0 || index >= kGeometryStateCount)
        return nullptr;
    Vor::tarvio::GeometryStateAttr*& slot = m_geometryStateAttrs[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        slot = Make<Vor::tarvio::GeometryStateAttr>();
        Vor::tarvio::GeometryState state = Vor::tarvio::GEOMETRY_STATE_NORMAL;
        // The options' fade is the share of the background in a faded colour (0 leaves the
        // colour, 1 gives the background), as the view's own drawing blends it; the weight
        // is the share of the colour (0 for the normal state).
        double fade = 1.0;
        if (m_options != nullptr && index == 1)
        {
            state = m_options->GetInstanceHidden() ? Vor::tarvio::GEOMETRY_STATE_HIDDEN
                                                   : Vor::tarvio::GEOMETRY_STATE_FADED;
            fade = m_options->GetInstanceFade();
        }
        else if (m_options != nullptr && index == 2)
        {
            state = m_options->GetInactiveHidden() ? Vor::tarvio::GEOMETRY_STATE_HIDDEN
                                                   : Vor::tarvio::GEOMETRY_STATE_FADED;
            fade = m_options->GetInactiveFade();
        }
        // A fade of 0.7 gives the colour a weight of 0.3. The clamp keeps fades outside 0 to 1
        // from producing a weight outside that range, and the initial fade of 1 yields the normal
        // state's 0.
        const float weight = static_cast<float>(std::clamp(1.0 - fade, 0.0, 1.0));
        slot->setState(state);
        slot->setFadeWeight(weight);
        if (m_options != nullptr)
            slot->setFadeColor(ToVec4f(m_options->GetBackgroundColor()));
    }
    return slot;
}

vlClipPlaneStateAttr* AttributePool::GetClipPlaneStateAttr(uint16_t plane, bool on)
{
    // The plane number is unsigned, so the upper bound is the only check needed. Plane 2 switched
    // on is then found in slot 5.
    if (plane >= kClipPlaneCount)
        return nullptr;
    vlClipPlaneStateAttr*& slot =
        m_clipPlaneStateAttrs[static_cast<size_t>(2 * plane + (on ? 1 : 0))];
    if (slot == nullptr)
    {
        slot = Make<vlClipPlaneStateAttr>();
        slot->setPlane(plane);
        slot->setState(on);
    }
    return slot;
}

vlAlphaFunctionAttr* AttributePool::GetAlphaFunctionAttr()
{
    if (m_alphaFunctionAttr == nullptr)
    {
        m_alphaFunctionAttr = Make<vlAlphaFunctionAttr>();
        m_alphaFunctionAttr->setFunction(Vor::Gfx::VL_GFX_ALPHA_FUNCTION_GREATER);
        // With the greater-than test, a reference of 0 rejects just the fragments whose alpha is
        // 0; the faintest visible one still passes.
        m_alphaFunctionAttr->setReferenceValue(0.0f);
    }
    return m_alphaFunctionAttr;
}

// The two attributes form a pair: index 0 marks pixels in the stencil buffer, and any other index
// limits drawing to the marked ones. The marks are meaningful only if the buffer was cleared to 0
// first, which GetClearStencilAttr provides for.
vlStencilFunctionAttr* AttributePool::GetStencilFunctionAttr(int index)
{
    vlStencilFunctionAttr*& slot = m_stencilFunctionAttrs[index != 0 ? 1 : 0];
    if (slot == nullptr)
    {
        using namespace Vor::Gfx;
        slot = Make<vlStencilFunctionAttr>();
        // Reference and both masks are 1, so marking and testing use the lowest stencil bit alone
        // and leave the other bits untouched.
        slot->setReference(1);
        slot->setReadMask(1);
        slot->setWriteMask(1);
        if (index == 0)
        {
            // Marks where the faces are the visible surface: 1 is written where the depth
            // test passes, nothing where it fails.
            slot->setFunction(VL_GFX_STENCIL_FUNCTION_ALWAYS);
            slot->setOperations(VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                                VL_GFX_STENCIL_OPERATION_REPLACE);
        }
        else
        {
            // Passes where the marking pass left a 1. All three operations keep the value, so
            // several draws can use the same marks.
            slot->setFunction(VL_GFX_STENCIL_FUNCTION_EQUAL);
            slot->setOperations(VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                                VL_GFX_STENCIL_OPERATION_KEEP);
        }
    }
    return slot;
}

vlClearAttr* AttributePool::GetClearStencilAttr()
{
    if (m_clearAttr == nullptr)
    {
        m_clearAttr = Make<vlClearAttr>();
        m_clearAttr->setMode(Vor::Gfx::VL_GFX_RENDER_BUFFER_BITS_STENCIL);
        m_clearAttr->setStencil(0);
    }
    return m_clearAttr;
}

// Lets through only fragments whose depth equals the stored one, so the geometry must be drawn
// again with the same transformation and depth offset as the pass that wrote the depth.
vlDepthFunctionAttr* AttributePool::GetDepthEqualAttr()
{
    if (m_depthFunctionAttr == nullptr)
    {
        m_depthFunctionAttr = Make<vlDepthFunctionAttr>();
        m_depthFunctionAttr->setFunction(Vor::Gfx::VL_GFX_DEPTH_TEST_FUNCTION_EQUAL);
    }
    return m_depthFunctionAttr;
}

vlTextureFunctionAttr* AttributePool::GetTextureReplaceAttr()
{
    if (m_textureFunctionAttr == nullptr)
    {
        m_textureFunctionAttr = Make<vlTextureFunctionAttr>();
        m_textureFunctionAttr->setMode(Vor::Gfx::VL_GFX_TEXTURE_FUNCTION_REPLACE);
    }
    return m_textureFunctionAttr;
}

void AttributePool::SetLineWidthScale(float scale)
{
    // The comparison is with the last applied scale, so small steps add up: from 1.0, a call with
    // 1.0005 is ignored and a following 1.0015 is applied.
    if (std::fabs(scale - m_lineWidthScale) < 0.001f)
        return;
    m_lineWidthScale = scale;
    // Existing attributes are changed in place, so pointers already handed out stay valid and show
    // the new width. Empty slots are skipped, as GetLineWidthAttr reads the stored scale when it
    // fills them.
    for (int width = 1; width <= kLineWidthCount; ++width)
        if (vlLineWidthAttr* attr = m_lineWidthAttrs[static_cast<size_t>(width - 1)])
            attr->setWidth(LineWidth(width, scale));
}

void AttributePool::SetPolygonOffsetScale(float scale)
{
    if (std::fabs(scale - m_polygonOffsetScale) >= 0.001f)
        m_polygonOffsetScale = scale;
}

void AttributePool::Retire(vlAttr* attr)
{
    if (attr == nullptr)
        return;
    // The list holds a reference of its own, so the attribute survives until the next BeginFrame
    // even after its slot has let go. Each entry is matched by one release there or in the
    // destructor.
    Vor::Core::vlObject::ref(attr);
    m_retired.push_back(attr);
}

void AttributePool::BeginFrame(orlend::model::CTarvioModel* model,
                               Vor::Gfx::vlCapabilityManager* capabilities)
{
    // This must come before the retirements below: what they add to the list then stays alive
    // through this frame and is released at the start of the next one.
    for (vlAttr* attr : m_retired)
        Vor::Core::vlObject::release(attr);
    m_retired.clear();
    orlend::model::CBackgroundImage* picture =
        model != nullptr ? model->GetBackgroundImage() : nullptr;
    // Images are compared by pointer, so the texture is kept from frame to frame as long as the
    // model shows the same image object.
    if (picture == nullptr || picture->GetDib() != m_pictureDib)
        DropPictureTexture();
    // The veil depends on the picture's opacity, for which OnRenderingOptionsChange has no case,
    // so its colour is worked out anew in each frame that asks for it.
    RetireSlot(m_colorAttrs[kPictureVeilColor]);
    // Without a capability manager the limit found earlier stays in force.
    if (capabilities != nullptr)
        m_textureSizeLimit =
            capabilities->getCapability(Vor::Gfx::VL_GFX_CAPABILITY_MAX_TEXTURE_SIZE);
}

void AttributePool::DropPictureTexture()
{
    RetireSlot(m_pictureTexture);
    // Cleared together with the texture, so that the remembered image never refers to a texture
    // that is gone.
    m_pictureDib = nullptr;
}

void AttributePool::DropGeometryStateAttrs()
{
    for (auto*& slot : m_geometryStateAttrs)
        RetireSlot(slot);
}

// Maps a change code to the slots whose contents were built from that option. Nothing is rebuilt
// here; the getters do so on demand. Codes without a case leave the pool as it is.
void AttributePool::OnRenderingOptionsChange(int32_t code)
{
    switch (code)
    {
    case orlend::appearance::kRenderModeChanged:
    case orlend::appearance::kTextureChanged:
    case orlend::appearance::kModelTransparencyChanged:
    case orlend::appearance::kMaterialTransparencyChanged:
        DropMaterialAttrs();
        break;
    case orlend::appearance::kBackgroundColorChanged:
        RetireSlot(m_colorAttrs[kBackgroundColor]);
        // The geometry states carry the background as their fade colour, so they go stale along
        // with the background's own slot.
        DropGeometryStateAttrs();
        // In hidden-line mode the material attributes are dropped on a background change as well;
        // in the other render modes they are kept, which saves building them again.
        if (m_options != nullptr &&
            m_options->GetRenderMode() == orlend::appearance::kRenderHiddenLine)
            DropMaterialAttrs();
        break;
    case orlend::appearance::kForegroundColorChanged:
        RetireSlot(m_colorAttrs[kForegroundColor]);
        break;
    case orlend::appearance::kHighlightColorChanged:
        RetireSlot(m_colorAttrs[kHighlightColor]);
        break;
    case orlend::appearance::kConstructionColorChanged:
        RetireSlot(m_colorAttrs[kConstructionColor]);
        break;
    case orlend::appearance::kFadeOrHideChanged:
        DropGeometryStateAttrs();
        break;
    case orlend::appearance::kLockedColorChanged:
        RetireSlot(m_colorAttrs[kLockedColor]);
        break;
    case orlend::appearance::kFaceColorsChanged:
        DropDefaultMaterialAttrs();
        break;
    case orlend::appearance::kSectionActiveColorChanged:
        RetireSlot(m_colorAttrs[kSectionActiveColor]);
        break;
    case orlend::appearance::kSectionInactiveColorChanged:
        RetireSlot(m_colorAttrs[kSectionInactiveColor]);
        break;
    case orlend::appearance::kSectionDefaultCutColorChanged:
        RetireSlot(m_colorAttrs[kSectionDefaultCutColor]);
        break;
    default:
        break;
    }
}

} // namespace tarvio::graphics
