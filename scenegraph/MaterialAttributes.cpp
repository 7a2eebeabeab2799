// The attribute pool's material and layer attributes and the background picture's texture.

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "imageutils/ImageRep.h"
#include "model/CLayer.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/EngineTextures.h"
#include "scenes/TextureSettings.h"
#include "velmoraext/ViewerAttributes.h"

#include <algorithm>
#include <memory>

namespace tarvio::graphics
{

using namespace Vor::Attrs;
using orlend::appearance::CRenderingOptions;
using orlend::model::CMaterial;
using orlend::utils::CColor;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlVec4f;
using Vor::tarvio::MaterialAttr;

// Treats GetAlpha as the see-through share of the material, hence the 1 minus it. With model
// transparency on, a factor of 0.5 and a GetAlpha of 0.2 give 0.5 * 0.8 = 0.4; with just material
// transparency on, the same material gives 0.8. With neither, the color keeps the alpha it came
// with.
Vor::Math::vlVec4f MaterialDisplayColor(const CMaterial& material, const CRenderingOptions& options)
{
    CColor c = material.GetColor();
    if (options.GetModelTransparency())
    {
        double alpha = options.GetTransparencyFactor();
        if (material.GetUseAlpha())
            alpha *= 1.0 - material.GetAlpha();
        c.SetAlphaF(alpha);
    }
    else if (options.GetMaterialTransparency() && material.GetUseAlpha())
        c.SetAlphaF(1.0 - material.GetAlpha());
    return ColorToVec4f(c);
}

// The order of the tests decides. Type 0 is untextured whatever the options say, and a material in
// the material manager is textured even in the modes that otherwise draw plain colors; the render
// mode and the texture option count just for the rest.
bool IsMaterialTextured(const CRenderingOptions& options, const CMaterial& material)
{
    if (material.GetEffectiveType() == 0)
        return false;
    if (material.IsInMaterialManager())
        return true;
    const int32_t mode = options.GetRenderMode();
    return mode != orlend::appearance::kRenderWireframe &&
           mode != orlend::appearance::kRenderHiddenLine &&
           mode != orlend::appearance::kRenderMonochrome && options.GetTexture();
}

namespace
{

// Ambient and diffuse get the same color, so a surface keeps its hue in shade as well as in light.
vlSmartPointer<vlMaterialAttr> LightingMaterial(const vlVec4f& color)
{
    vlSmartPointer<vlMaterialAttr> material(vlMaterialAttr::_instantiateRef());
    material->setAmbient(color);
    material->setDiffuse(color);
    return material;
}

vlSmartPointer<vlColorAttr> Color(const vlVec4f& color)
{
    vlSmartPointer<vlColorAttr> attr(vlColorAttr::_instantiateRef());
    attr->set(color);
    return attr;
}

} // namespace

// Works out a few flags first, then writes its slots whether a flag is on or off, so a refilled
// bundle keeps no setting from an earlier fill. A null argument or missing options returns early
// and leaves the bundle as it was.
void AttributePool::FillMaterialAttr(CMaterial* material, MaterialAttr* bundle)
{
    if (m_options == nullptr || material == nullptr || bundle == nullptr)
        return;
    const CRenderingOptions& options = *m_options;
    const vlVec4f display = MaterialDisplayColor(*material, options);
    vlVec4f color = display;
    bool textured = false;
    bool blend = false;
    bool alphaTest = false;
    bool keepDepthWrites = true;
    bool keepStencil = true;
    if (IsMaterialTextured(options, *material))
    {
        // White keeps the lighting material from tinting the texture. The material's own color and
        // alpha still reach the bundle through setColor below.
        color = vlVec4f(1, 1, 1, 1);
        textured = true;
    }
    else if (options.GetRenderMode() == orlend::appearance::kRenderHiddenLine)
    {
        // Hidden-line faces are painted in the background color, so they merge with it; the alpha
        // worked out for the material is carried over.
        color = ColorToVec4f(options.GetBackgroundColor());
        color[3] = display[3];
    }
    // The whole-model setting comes first and does not ask the material: even an opaque one is
    // blended and stops writing depth, so that it cannot hide surfaces drawn after it. The alpha
    // test stays off in this branch.
    if (options.GetModelTransparency())
    {
        blend = true;
        keepDepthWrites = false;
        keepStencil = false;
    }
    else if (material->HasTransparency() && options.GetMaterialTransparency())
    {
        blend = true;
        alphaTest = material->IsFullyTransparent();
        keepDepthWrites = material->IsOpaque();
        keepStencil = false;
    }
    bundle->setMaterial(LightingMaterial(color).get());
    bundle->setColor(Color(display).get());
    if (textured)
    {
        bundle->setTextureState(
            static_cast<vlTextureStateAttr*>(GetStateAttr(kTextureState, true)));
        vlSmartPointer<vlTextureBindAttr> bind(vlTextureBindAttr::_instantiateRef());
        // The reference that comes with the texture is given up right after the bind has taken it,
        // so the bind alone decides how long the texture lives from here on.
        vlTextureAttr* texture = MakeMaterialTextureAttr(material->GetTexture(), m_options);
        bind->setTexture(texture);
        Vor::Core::vlObject::release(texture);
        bundle->setTextureBind(bind.get());
        bundle->setTextureMatrixState(
            static_cast<vlTextureMatrixStateAttr*>(GetStateAttr(kTextureMatrixState, true)));
        vlSmartPointer<vlTextureMatrixAttr> matrix(vlTextureMatrixAttr::_instantiateRef());
        // Without a texture object the matrix attribute keeps its initial value but is still set
        // on the bundle.
        if (material->GetTexture() != nullptr)
            matrix->setMatrix(TexturePlacementMatrix(*material->GetTexture()));
        bundle->setTextureMatrix(matrix.get());
    }
    else
    {
        bundle->setTextureState(nullptr);
        bundle->setTextureBind(nullptr);
        bundle->setTextureMatrixState(nullptr);
        bundle->setTextureMatrix(nullptr);
    }
    bundle->setBlendState(blend ? static_cast<vlBlendStateAttr*>(GetStateAttr(kBlendState, true))
                                : nullptr);
    bundle->setAlphaState(
        alphaTest ? static_cast<vlAlphaStateAttr*>(GetStateAttr(kAlphaState, true)) : nullptr);
    bundle->setAlphaFunction(alphaTest ? GetAlphaFunctionAttr() : nullptr);
    // Depth writes and stencil work in the negative: a bundle that keeps them holds null, and one
    // that turns them off holds an attribute made with false.
    bundle->setDepthWriteState(keepDepthWrites ? nullptr
                                               : static_cast<vlDepthWriteStateAttr*>(
                                                     GetStateAttr(kDepthWriteState, false)));
    bundle->setStencilState(
        keepStencil ? nullptr
                    : static_cast<vlStencilStateAttr*>(GetStateAttr(kStencilState, false)));
}

// Side 1 takes the front face color and other values the back color, except in hidden-line mode,
// where both sides take the background color. The slots written are the same as in
// FillMaterialAttr.
void AttributePool::FillDefaultMaterialAttr(int side, MaterialAttr* bundle)
{
    if (m_options == nullptr || bundle == nullptr)
        return;
    const CRenderingOptions& options = *m_options;
    CColor c = options.GetRenderMode() == orlend::appearance::kRenderHiddenLine
                   ? options.GetBackgroundColor()
               : side == 1 ? options.GetFaceFrontColor()
                           : options.GetFaceBackColor();
    const bool transparent = options.GetModelTransparency();
    if (transparent)
        c.SetAlphaF(options.GetTransparencyFactor());
    const vlVec4f color = ColorToVec4f(c);
    bundle->setMaterial(LightingMaterial(color).get());
    bundle->setColor(Color(color).get());
    // Texturing is turned off by explicit attributes here, whereas an untextured material in
    // FillMaterialAttr leaves these slots null.
    bundle->setTextureState(static_cast<vlTextureStateAttr*>(GetStateAttr(kTextureState, false)));
    bundle->setTextureMatrixState(
        static_cast<vlTextureMatrixStateAttr*>(GetStateAttr(kTextureMatrixState, false)));
    bundle->setTextureBind(nullptr);
    bundle->setTextureMatrix(nullptr);
    bundle->setBlendState(
        transparent ? static_cast<vlBlendStateAttr*>(GetStateAttr(kBlendState, true)) : nullptr);
    bundle->setDepthWriteState(
        transparent ? static_cast<vlDepthWriteStateAttr*>(GetStateAttr(kDepthWriteState, false))
                    : nullptr);
    bundle->setStencilState(
        transparent ? static_cast<vlStencilStateAttr*>(GetStateAttr(kStencilState, false))
                    : nullptr);
    bundle->setAlphaState(nullptr);
    bundle->setAlphaFunction(nullptr);
}

// The map owns the reference from _instantiate, so callers get a borrowed pointer that is good
// until the material is dropped. A hit is returned without refilling, which is why a changed
// material has to be dropped first.
MaterialAttr* AttributePool::GetMaterialAttr(CMaterial* material)
{
    if (material == nullptr)
        return nullptr;
    auto found = m_materialAttrs.find(material);
    if (found != m_materialAttrs.end())
        return found->second;
    MaterialAttr* bundle = MaterialAttr::_instantiate();
    FillMaterialAttr(material, bundle);
    m_materialAttrs.emplace(material, bundle);
    return bundle;
}

MaterialAttr* AttributePool::GetDefaultMaterialAttr(int side)
{
    // The slot is taken by reference so that the assignment below lands in the array. Nonzero
    // sides share slot 1: side 5 gives the same bundle as side 1.
    MaterialAttr*& slot = m_defaultMaterialAttrs[side != 0 ? 1 : 0];
    if (slot == nullptr)
    {
        slot = MaterialAttr::_instantiate();
        FillDefaultMaterialAttr(side != 0 ? 1 : 0, slot);
    }
    return slot;
}

// The attribute is tied to its layer once, on first request, and reused for the same pointer; the
// pool keeps the reference.
Vor::tarvio::LayerAttr* AttributePool::GetLayerAttr(const orlend::model::CLayer* layer)
{
    if (layer == nullptr)
        return nullptr;
    auto found = m_layerAttrs.find(layer);
    if (found != m_layerAttrs.end())
        return found->second;
    Vor::tarvio::LayerAttr* attr = Vor::tarvio::LayerAttr::_instantiate();
    attr->setLayer(layer);
    m_layerAttrs.emplace(layer, attr);
    return attr;
}

void AttributePool::DropMaterialAttr(CMaterial* material)
{
    auto found = m_materialAttrs.find(material);
    if (found == m_materialAttrs.end())
        return;
    // Retire gets the bundle while the map's reference still holds it; releasing first could leave
    // it with a destroyed object.
    Retire(found->second);
    Vor::Core::vlObject::release(found->second);
    m_materialAttrs.erase(found);
}

// Drops the per-material bundles and the two defaults, but not the layer attributes.
void AttributePool::DropMaterialAttrs()
{
    for (auto& [material, bundle] : m_materialAttrs)
    {
        Retire(bundle);
        Vor::Core::vlObject::release(bundle);
    }
    m_materialAttrs.clear();
    DropDefaultMaterialAttrs();
}

void AttributePool::DropDefaultMaterialAttrs()
{
    for (MaterialAttr*& slot : m_defaultMaterialAttrs)
        RetireSlot(slot);
}

// Kinds 1, 2 and 4 discard the bundle, and the next GetMaterialAttr fills a new one; other kinds
// leave the cache alone.
void AttributePool::OnMaterialNotification(int32_t kind, CMaterial* material)
{
    if (kind == 1 || kind == 2 || kind == 4)
        DropMaterialAttr(material);
}

// Only kind 1 matters here, and what is dropped is the bundle of the layer's material, not the
// layer's own attribute.
void AttributePool::OnLayerChanged(int32_t kind, orlend::model::CLayer* layer)
{
    if (kind == 1 && layer != nullptr && layer->GetMaterial() != nullptr)
        DropMaterialAttr(layer->GetMaterial());
}

int32_t AttributePool::GetPictureTextureLimit() const
{
    // The picture is not a model texture: the material-texture setting does not apply to it.
    return m_textureSizeLimit;
}

// Keeps one bind at a time, matched by the address of the CDib, and returns it as a borrowed
// pointer. Null means there is no image, it has no area, or scaling or texture creation failed.
vlTextureBindAttr* AttributePool::GetPictureTextureBind(CDib* dib)
{
    if (dib != nullptr && dib == m_pictureDib && m_pictureTexture != nullptr)
        return m_pictureTexture;
    // The old texture goes before the new image is checked, so a null or empty picture also clears
    // the previous one.
    DropPictureTexture();
    orlend::imageutils::ImageRep* image = dib != nullptr ? dib->GetImageRep() : nullptr;
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return nullptr;
    int32_t width = 0;
    int32_t height = 0;
    PictureTextureSize(image->GetWidth(), image->GetHeight(), GetPictureTextureLimit(), width,
                       height);
    // Declared outside the block below because image may point into it until MakeTextureAttr has
    // run.
    std::unique_ptr<orlend::imageutils::ImageRep> resized;
    if (width != image->GetWidth() || height != image->GetHeight())
    {
        resized = std::make_unique<orlend::imageutils::ImageRep>();
        if (!resized->CopyScaled(*image, width, height))
            return nullptr;
        image = resized.get();
    }
    vlTextureAttr* texture = MakeTextureAttr(image, m_options);
    if (texture == nullptr)
        return nullptr;
    // Clamping keeps filtering at the picture's border from mixing in texels of the opposite edge.
    texture->setWrapS(Vor::Gfx::VL_GFX_TEXTURE_WRAP_CLAMP);
    texture->setWrapT(Vor::Gfx::VL_GFX_TEXTURE_WRAP_CLAMP);
    texture->setMipMapMode(vlTextureAttr::kMipMapAutomatic);
    m_pictureTexture = vlTextureBindAttr::_instantiate();
    m_pictureTexture->setTexture(texture);
    Vor::Core::vlObject::release(texture);
    m_pictureDib = dib;
    return m_pictureTexture;
}

} // namespace tarvio::graphics
