#pragma once

// AttributePool: the scene's store of shared engine attributes.
//
// The shaders make no render state of their own: they ask the pool for an attribute (a
// state switch, a colour, a line width, a stipple, an offset, ...) and push what they get.
// Each getter makes its attribute on the first request, keeps it (one reference per slot)
// and hands out the same object, without an added reference, until a change makes it
// stale. A stale attribute is retired: the slot lets it go, but the retired list keeps it
// alive until the next BeginFrame, so packages recorded in the current frame stay valid.

#include "foundation/CColor.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CDib;

namespace orlend::appearance
{
class CRenderingOptions;
} // namespace orlend::appearance

namespace orlend::model
{
class CLayer;
class CMaterial;
class CTarvioModel;
} // namespace orlend::model

namespace Vor::Attrs
{
class vlAlphaFunctionAttr;
class vlClearAttr;
class vlClipPlaneStateAttr;
class vlColorAttr;
class vlCullFaceAttr;
class vlDepthFunctionAttr;
class vlFrontFaceWindingOrderAttr;
class vlLineStippleAttr;
class vlLineWidthAttr;
class vlPolygonOffsetAttr;
class vlPolygonStippleAttr;
class vlStencilFunctionAttr;
class vlTextureBindAttr;
class vlTextureFunctionAttr;
} // namespace Vor::Attrs

namespace Vor::Gfx
{
class vlCapabilityManager;
} // namespace Vor::Gfx

namespace Vor::tarvio
{
class GeometryStateAttr;
class LayerAttr;
class MaterialAttr;
} // namespace Vor::tarvio

namespace tarvio::graphics
{

// The on/off state attributes of the pool.
enum StateAttrKind : int32_t
{
    kAlphaState = 0,
    kBlendState = 1,
    kColorMaskState = 2,
    kDepthState = 3,
    kDepthWriteState = 4,
    kLightingState = 5,
    kLineStippleState = 6,
    kNormalizeNormalsState = 7,
    kPolygonOffsetState = 8,
    kPolygonStippleState = 9,
    kStencilState = 10,
    kTextureState = 11,
    kTextureMatrixState = 12,
    kStateAttrKindCount = 13
};

// The colours of the pool.
enum PoolColor : int32_t
{
    kBackgroundColor = 0,
    kConstructionColor = 1,
    kTranslucentRed = 2,
    kForegroundColor = 3,
    kLockedColor = 4,
    kPictureVeilColor = 5,
    kSectionActiveColor = 6,
    kSectionDefaultCutColor = 7,
    kSectionInactiveColor = 8,
    kTranslucentGrey = 9,
    kHighlightColor = 10,
    kAxisColor1 = 11,
    kAxisColor2 = 12,
    kAxisColor3 = 13,
    kPoolColorCount = 14
};

class AttributePool
{
public:
    static constexpr int kLineWidthCount = 22;
    static constexpr int kLineStippleCount = 4;
    static constexpr int kPolygonOffsetCount = 6;
    static constexpr int kPolygonStippleCount = 2;
    static constexpr int kClipPlaneCount = 6;
    static constexpr int kGeometryStateCount = 3;
    static constexpr int32_t kInitialTextureSizeLimit = 1024;

    AttributePool();
    ~AttributePool();
    AttributePool(const AttributePool&) = delete;
    AttributePool& operator=(const AttributePool&) = delete;

    // The rendering options the attributes are made from (not owned; null until set).
    void SetRenderingOptions(orlend::appearance::CRenderingOptions* options)
    {
        m_options = options;
    }
    orlend::appearance::CRenderingOptions* GetRenderingOptions() const { return m_options; }
    int32_t GetTextureSizeLimit() const { return m_textureSizeLimit; }

    // The getters: the cached attribute, made on the first request; no added reference.
    Vor::Attrs::vlAttr* GetStateAttr(StateAttrKind kind, bool on);
    // Null for an index above 13.
    Vor::Attrs::vlColorAttr* GetColorAttr(int index);
    // The width clamped to 1..22.
    Vor::Attrs::vlLineWidthAttr* GetLineWidthAttr(int width);
    // Null outside 0..3: patterns 0x0F0F, 0x3333, 0x8888, 0x1C47.
    Vor::Attrs::vlLineStippleAttr* GetLineStippleAttr(int index);
    // Null outside 0..5.
    Vor::Attrs::vlPolygonOffsetAttr* GetPolygonOffsetAttr(int index);
    // Null outside 0..1: 0 a grid of lines every 8 pixels, 1 staggered dots.
    Vor::Attrs::vlPolygonStippleAttr* GetPolygonStippleAttr(int index);
    // 0 culls back faces, 1 front faces.
    Vor::Attrs::vlCullFaceAttr* GetCullFaceAttr(int index);
    // 0 clockwise, 1 counter-clockwise.
    Vor::Attrs::vlFrontFaceWindingOrderAttr* GetFrontFaceAttr(int index);
    // Null outside 0..2: 0 normal, 1 the other instances of the definition being edited, 2
    // everything outside the component being edited.
    Vor::tarvio::GeometryStateAttr* GetGeometryStateAttr(int index);
    // Null for a plane above 5.
    Vor::Attrs::vlClipPlaneStateAttr* GetClipPlaneStateAttr(uint16_t plane, bool on);
    // Alpha greater than 0.
    Vor::Attrs::vlAlphaFunctionAttr* GetAlphaFunctionAttr();
    // 0 marks (always, replace with 1), 1 tests (equal to 1).
    Vor::Attrs::vlStencilFunctionAttr* GetStencilFunctionAttr(int index);
    // Clears the stencil to 0.
    Vor::Attrs::vlClearAttr* GetClearStencilAttr();
    Vor::Attrs::vlDepthFunctionAttr* GetDepthEqualAttr();
    Vor::Attrs::vlTextureFunctionAttr* GetTextureReplaceAttr();

    // Widths become max(1, w x scale); a change below 0.001 is ignored. Existing line-width
    // attributes take the new width at once.
    void SetLineWidthScale(float scale);
    float GetLineWidthScale() const { return m_lineWidthScale; }
    // The constant factor of polygon offsets made from now on is multiplied by the scale.
    void SetPolygonOffsetScale(float scale);
    float GetPolygonOffsetScale() const { return m_polygonOffsetScale; }

    // Once per frame before the traversal: lets the retired attributes go, drops a picture
    // texture that is no longer the model's picture, makes the picture veil anew, and takes
    // the texture size limit from the capability manager (when given).
    void BeginFrame(orlend::model::CTarvioModel* model,
                    Vor::Gfx::vlCapabilityManager* capabilities);
    // Keeps a reference to an attribute leaving the pool until the next BeginFrame (null is
    // ignored).
    void Retire(Vor::Attrs::vlAttr* attr);
    uint32_t GetRetiredCount() const { return static_cast<uint32_t>(m_retired.size()); }

    // Retires what a "Rendering Options Change" code makes stale.
    void OnRenderingOptionsChange(int32_t code);
    void DropGeometryStateAttrs();
    // The bundle of a material's engine attributes (null for a null material), made and
    // filled on the first request.
    Vor::tarvio::MaterialAttr* GetMaterialAttr(orlend::model::CMaterial* material);
    // The bundle of faces without a material: side 0 back, 1 front.
    Vor::tarvio::MaterialAttr* GetDefaultMaterialAttr(int side);
    // The layer's attribute (null for a null layer); never retired.
    Vor::tarvio::LayerAttr* GetLayerAttr(const orlend::model::CLayer* layer);
    void FillMaterialAttr(orlend::model::CMaterial* material, Vor::tarvio::MaterialAttr* bundle);
    void FillDefaultMaterialAttr(int side, Vor::tarvio::MaterialAttr* bundle);
    // Retire bundles: one material's, every material's (with the defaults), the defaults.
    void DropMaterialAttr(orlend::model::CMaterial* material);
    void DropMaterialAttrs();
    void DropDefaultMaterialAttrs();
    // "Material Notification" (kind, material): kinds 1, 2 and 4 retire the material's bundle.
    void OnMaterialNotification(int32_t kind, orlend::model::CMaterial* material);
    // "Layer Changed" (kind, layer): kind 1 retires the bundle of the layer's material.
    void OnLayerChanged(int32_t kind, orlend::model::CLayer* layer);

    // The texture bind of the background picture, cached for its CDib; null for a null CDib
    // or one without a decoded image. Its sides are the nearest powers of two within the
    // texture size limit and the model textures' maximum size.
    Vor::Attrs::vlTextureBindAttr* GetPictureTextureBind(CDib* dib);
    // Drops the picture texture (retired).
    void DropPictureTexture();

    // The colour of a pool index under rendering options, as the attribute is made with.
    static orlend::utils::CColor
    PoolColorValue(const orlend::appearance::CRenderingOptions& options, int index);
    // The 128 bytes of polygon stipple 0 or 1 (null outside).
    static const unsigned char* PolygonStipplePattern(int index);
    // The texture size limit of the picture: the pool's limit (the card's, once a frame has
    // begun) alone.
    int32_t GetPictureTextureLimit() const;

private:
    template <class T>
    void RetireSlot(T*& slot);
    template <class T>
    static void ReleaseSlot(T*& slot);
    template <class T, size_t N>
    static void ReleaseSlots(std::array<T*, N>& slots);

    orlend::appearance::CRenderingOptions* m_options = nullptr;
    int32_t m_textureSizeLimit = kInitialTextureSizeLimit;
    std::array<Vor::Attrs::vlAttr*, 2 * kStateAttrKindCount> m_stateAttrs{};
    std::array<Vor::Attrs::vlClipPlaneStateAttr*, 2 * kClipPlaneCount> m_clipPlaneStateAttrs{};
    std::array<Vor::Attrs::vlColorAttr*, kPoolColorCount> m_colorAttrs{};
    std::array<Vor::Attrs::vlLineStippleAttr*, kLineStippleCount> m_lineStippleAttrs{};
    std::array<Vor::Attrs::vlLineWidthAttr*, kLineWidthCount> m_lineWidthAttrs{};
    float m_lineWidthScale = 1.0f;
    std::array<Vor::Attrs::vlPolygonOffsetAttr*, kPolygonOffsetCount> m_polygonOffsetAttrs{};
    float m_polygonOffsetScale = 1.0f;
    std::array<Vor::Attrs::vlPolygonStippleAttr*, kPolygonStippleCount> m_polygonStippleAttrs{};
    Vor::Attrs::vlAlphaFunctionAttr* m_alphaFunctionAttr = nullptr;
    std::array<Vor::Attrs::vlStencilFunctionAttr*, 2> m_stencilFunctionAttrs{};
    Vor::Attrs::vlClearAttr* m_clearAttr = nullptr;
    Vor::Attrs::vlDepthFunctionAttr* m_depthFunctionAttr = nullptr;
    std::array<Vor::Attrs::vlCullFaceAttr*, 2> m_cullFaceAttrs{};
    std::array<Vor::Attrs::vlFrontFaceWindingOrderAttr*, 2> m_frontFaceAttrs{};
    std::array<Vor::tarvio::GeometryStateAttr*, kGeometryStateCount> m_geometryStateAttrs{};
    std::map<const orlend::model::CMaterial*, Vor::tarvio::MaterialAttr*> m_materialAttrs;
    std::array<Vor::tarvio::MaterialAttr*, 2> m_defaultMaterialAttrs{};
    std::map<const orlend::model::CLayer*, Vor::tarvio::LayerAttr*> m_layerAttrs;
    std::vector<Vor::Attrs::vlAttr*> m_retired;
    Vor::Attrs::vlTextureBindAttr* m_pictureTexture = nullptr;
    const CDib* m_pictureDib = nullptr;
    Vor::Attrs::vlTextureFunctionAttr* m_textureFunctionAttr = nullptr;
};

template <class T>
inline void AttributePool::ReleaseSlot(T*& slot)
{
    Vor::Core::vlObject::release(slot);
    slot = nullptr;
}

template <class T, size_t N>
inline void AttributePool::ReleaseSlots(std::array<T*, N>& slots)
{
    for (T*& slot : slots)
        ReleaseSlot(slot);
}

template <class T>
inline void AttributePool::RetireSlot(T*& slot)
{
    if (slot == nullptr)
        return;
    Retire(slot);
    ReleaseSlot(slot);
}

// A material's display colour under the options' transparency, as four floats.
Vor::Math::vlVec4f MaterialDisplayColor(const orlend::model::CMaterial& material,
                                        const orlend::appearance::CRenderingOptions& options);
// Whether faces of the material show its texture under the options.
bool IsMaterialTextured(const orlend::appearance::CRenderingOptions& options,
                        const orlend::model::CMaterial& material);

} // namespace tarvio::graphics
