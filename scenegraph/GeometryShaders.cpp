/*
 * Draws the leaf groups of the scene graph: faces, pictures, polylines, and construction lines and
 * points. The shade methods decide whether a node is drawn, then helpers append attributes to the
 * node's own list, push them from a mark with PushFrom, draw, and pop from the same mark with
 * PopFrom. Nested steps take their mark after the outer attributes, so those stay in force while
 * the inner ones come and go, and the inner pop must come first. Options, frame flags and the
 * model box come from the pass settings, shared attribute objects from the attribute pool.
 */
#include "scenegraph/GeometryShaders.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentInstance.h"
#include "model/CLayer.h"
#include "model/CTarvioModel.h"
#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/AttributePool.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/FrameFlags.h"
#include "scenegraph/PassSettings.h"
#include "scenegraph/ShaderTests.h"
#include "scenegraph/detail/ShaderLists.h"
#include "scenegraph/detail/ShaderVisit.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ViewerAttributes.h"

namespace tarvio::graphics
{

using detail::Append;
using detail::PopFrom;
using detail::PushFrom;
using orlend::appearance::CRenderingOptions;
using Vor::Attrs::vlNonRefCountedAttrList;
using Vor::Math::vlVec4f;
using Vor::Sg::VL_TRAVERSAL_CONTINUE;
using Vor::Sg::VL_TRAVERSAL_RETURN;
using Vor::Sg::vlCommonTraversal;
using Vor::tarvio::FACE_SIDE_BACK;
using Vor::tarvio::FACE_SIDE_FRONT;
using Vor::tarvio::FaceSide;
using Vor::tarvio::MaterialAttr;

namespace
{

// The shadow pass value of the lit pass of the stencil shadows.
constexpr int32_t kLitShadowPass = 2;
// Polygon offsets of the pool: faces pushed back, pictures pushed back or pulled forward.
constexpr int kFaceOffset = 3;
constexpr int kPictureBehindOffset = 2;
constexpr int kPictureInFrontOffset = 4;

// The node is taken as a plain pointer so that one test serves all the node types. The shade
// methods call it before they touch the node or the traversal.
bool Skips(const Vor::tarvio::BaseShader& shader, const void* node,
           const vlCommonTraversal* traversal)
{
    return !shader.enabled() || node == nullptr || traversal == nullptr;
}

CRenderingOptions* OptionsOf(const PassSettings* settings)
{
    return settings != nullptr ? settings->options : nullptr;
}

// Null covers two cases alike: the traversal has no stack manager, or the top of the stack for
// this class gives no such attribute. Callers read null as nothing inherited. The traversal itself
// must not be null.
template <class T>
T* TopOf(vlCommonTraversal* traversal)
{
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    return stacks != nullptr ? T::dynamicCast(stacks->getTop(T::getClassMetaSafe())) : nullptr;
}

const orlend::model::CMaterial* SideMaterial(const Vor::tarvio::FaceProperty& property,
                                             FaceSide side)
{
    return side == FACE_SIDE_FRONT ? property.material : property.backMaterial;
}

// Default material bundles are numbered 1 for the front and 0 for the back.
int DefaultSideIndex(FaceSide side)
{
    return side == FACE_SIDE_FRONT ? 1 : 0;
}

// A lighting material of the traversal's pool with the colour as its diffuse and ambient
// colour (null when the pool has none to give).
Vor::Attrs::vlMaterialAttr* PooledMaterial(vlCommonTraversal* traversal, const vlVec4f& color)
{
    // The material is allocated from the traversal's pool, not taken from the shared bundle, so
    // setting its colours does not recolour other faces that use the same bundle.
    Vor::Sg::vlObjectPool* pool =
        traversal->getAttrPool(Vor::Attrs::vlMaterialAttr::getClassMetaSafe());
    auto* material =
        pool != nullptr ? Vor::Attrs::vlMaterialAttr::dynamicCast(pool->allocate()) : nullptr;
    if (material != nullptr)
    {
        material->setDiffuse(color);
        material->setAmbient(color);
    }
    return material;
}

vlVec4f Faded(const Vor::tarvio::GeometryStateAttr& state, const vlVec4f& color)
{
    vlVec4f faded;
    faded.lerp(state.getFadeWeight(), state.getFadeColor(), color);
    return faded;
}

void AppendTransparency(const MaterialAttr& bundle, vlNonRefCountedAttrList* list)
{
    Append(list, bundle.getBlendState());
    Append(list, bundle.getAlphaState());
    Append(list, bundle.getAlphaFunction());
    Append(list, bundle.getDepthWriteState());
    Append(list, bundle.getStencilState());
}

void AppendTexture(const MaterialAttr& bundle, vlNonRefCountedAttrList* list)
{
    Append(list, bundle.getTextureState());
    Append(list, bundle.getTextureBind());
    Append(list, bundle.getTextureMatrixState());
    Append(list, bundle.getTextureMatrix());
}

// The model box of the frame: the one stored in the settings, else the box of what the
// options show of the whole model, stored for the rest of the frame.
orlend::geometry::CBoundingBox3d FrameModelBox(PassSettings& settings,
                                               orlend::model::CTarvioModel& model)
{
    // The first call in a frame pays for walking the model; later calls read the stored box. The
    // settings hold it in single precision, so a stored box comes back rounded to float.
    Vor::Math::vlVec3f minimum;
    Vor::Math::vlVec3f maximum;
    if (settings.GetBox(minimum, maximum))
    {
        return orlend::geometry::CBoundingBox3d(
            orlend::geometry::CPoint3d(minimum[0], minimum[1], minimum[2]),
            orlend::geometry::CPoint3d(maximum[0], maximum[1], maximum[2]));
    }
    orlend::model::CComponent* root = model.FindRootComponent();
    orlend::geometry::CBoundingBox3d box;
    if (root != nullptr)
    {
        box = root->GetVisibleBounds(orlend::geometry::CTransformation(), settings.options);
    }
    // An empty box is not stored, so GetBox is not given a meaningless range and the next call
    // computes the box again.
    if (!box.IsEmpty())
    {
        const orlend::geometry::CPoint3d low = box.GetMin();
        const orlend::geometry::CPoint3d high = box.GetMax();
        settings.SetBox(Vor::Math::vlVec3f(static_cast<float>(low.x), static_cast<float>(low.y),
                                           static_cast<float>(low.z)),
                        Vor::Math::vlVec3f(static_cast<float>(high.x), static_cast<float>(high.y),
                                           static_cast<float>(high.z)));
    }
    return box;
}

} // namespace

void DrawFaceGeometry(Vor::tarvio::FaceGroup* node, FaceSide side, PassSettings* settings,
                      vlCommonTraversal* traversal)
{
    const CRenderingOptions* options = OptionsOf(settings);
    if (node == nullptr || traversal == nullptr || options == nullptr)
    {
        return;
    }
    // Both branches build on first need and reuse what the node already holds, so groups made
    // ready by PrepareGroupGeometry go straight to the dispatch. The test matches DrawsBulkFaces;
    // if the two differed, geometry would be prepared that the draw does not use.
    Vor::Sg::vlNode* geometry = nullptr;
    if ((settings->frameFlags & kSortedTransparencyBit) != 0 && options->GetTransparencySort() == 1)
    {
        // Clustered geometry depends on the bounds of the owning component and on the box of the
        // whole model, so a group without a parent component or model draws nothing on this path.
        // The bulk path needs neither.
        if (!node->hasClusteredGeometry())
        {
            const orlend::model::CComponent* component = node->getParentComponent();
            orlend::model::CTarvioModel* model =
                component != nullptr ? component->GetModel() : nullptr;
            if (model == nullptr)
            {
                return;
            }
            const orlend::geometry::CBoundingBox3d modelBox = FrameModelBox(*settings, *model);
            BuildFaceGroupClusteredGeometry(node, component->GetBounds(), modelBox);
        }
        geometry = node->getClusteredGeometry(side);
    }
    else
    {
        if (!node->hasBulkGeometry())
        {
            BuildFaceGroupBulkGeometry(node);
        }
        geometry = node->getBulkGeometry(side);
    }
    // A side may have no geometry even after the build; it is then skipped.
    if (geometry != nullptr)
    {
        traversal->dispatch(geometry);
    }
}

// FaceShader

FaceShader::FaceShader(AttributePool* pool, PassSettings* settings) : ShaderContext(pool, settings)
{
}
FaceShader::~FaceShader() = default;

// Wireframe and missing options rule out the faces before any hidden or layer test. The selection
// highlight is not subject to this method, since shade decides on it separately.
bool FaceShader::IsGroupShown(const Vor::tarvio::FaceProperty& property,
                              vlCommonTraversal* traversal) const
{
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    if (options == nullptr || options->GetRenderMode() == orlend::appearance::kRenderWireframe)
    {
        return false;
    }
    return IsEntityShown(property.hidden != 0, property.layer, options, traversal);
}

// Finds the material bundle for one side and appends its attributes without pushing them; the
// caller pushes. The search goes from the face's own or its layer's material to the bundle in
// force on the traversal, and last to the default of the side.
void FaceShader::AppendSideMaterial(Vor::tarvio::FaceGroup* node, FaceSide side,
                                    vlCommonTraversal* traversal, vlNonRefCountedAttrList* list)
{
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    AttributePool* pool = GetAttributePool();
    if (options == nullptr || pool == nullptr)
    {
        return;
    }
    const Vor::tarvio::FaceProperty& property = node->getFaceProperty();
    MaterialAttr* bundle = nullptr;
    const int32_t mode = options->GetRenderMode();
    if (mode == orlend::appearance::kRenderHiddenLine ||
        mode == orlend::appearance::kRenderShaded || mode == orlend::appearance::kRenderShadedOther)
    {
        const orlend::model::CMaterial* material = nullptr;
        if (options->GetDisplayColorByLayer())
        {
            // With colour by layer the face's own materials are ignored, even when the layer has
            // none. A face without a layer then takes the inherited bundle, which lets it follow
            // the placement it is drawn in.
            material = property.layer != nullptr ? property.layer->GetMaterial() : nullptr;
        }
        else
        {
            material = SideMaterial(property, side);
        }
        if (material != nullptr)
        {
            bundle = pool->GetMaterialAttr(const_cast<orlend::model::CMaterial*>(material));
        }
        // This also catches the case where a material exists but the pool returned no bundle for
        // it.
        if (bundle == nullptr)
        {
            bundle = TopOf<MaterialAttr>(traversal);
        }
        if (bundle == nullptr)
        {
            bundle = pool->GetDefaultMaterialAttr(DefaultSideIndex(side));
        }
    }
    else if (mode == orlend::appearance::kRenderMonochrome)
    {
        // Monochrome goes straight to the default of the side, passing over own, layer and
        // inherited materials, so faces differ only by front and back.
        bundle = pool->GetDefaultMaterialAttr(DefaultSideIndex(side));
    }
    // A render mode matched by neither branch ends here with nothing appended, and the side is
    // drawn with the attributes already in force.
    if (bundle == nullptr)
    {
        return;
    }
    const Vor::tarvio::GeometryStateAttr* state = TopOf<Vor::tarvio::GeometryStateAttr>(traversal);
    const bool faded = state != nullptr && state->getState() == Vor::tarvio::GEOMETRY_STATE_FADED;
    // Fading switches texturing off, because the fade works by mixing a plain colour and a texture
    // would cover the result.
    const bool textured = !faded && (GetPassSettings()->frameFlags & kTexturesBit) != 0;
    if (bundle->getTextureState() == nullptr)
    {
        Vor::Attrs::vlMaterialAttr* material = bundle->getMaterial();
        if (faded && material != nullptr)
        {
            // If the pool has no material to give, the unfaded one is kept, so the face is still
            // drawn with its own colour.
            if (Vor::Attrs::vlMaterialAttr* fadedMaterial =
                    PooledMaterial(traversal, Faded(*state, material->getDiffuse())))
            {
                material = fadedMaterial;
            }
        }
        Append(list, material);
    }
    else if (textured)
    {
        // The bundle's material is appended along with the texture attributes, so lighting still
        // has a material to work with under the texture.
        AppendTexture(*bundle, list);
        Append(list, bundle->getMaterial());
    }
    else
    {
        // Textures off for this detail, or faded: the material's own colour, untextured.
        vlVec4f color =
            bundle->getColor() != nullptr ? bundle->getColor()->get() : vlVec4f::TVector;
        if (faded)
        {
            color = Faded(*state, color);
        }
        Append(list, PooledMaterial(traversal, color));
    }
    // The blend, alpha, depth and stencil attributes are added in all three cases, so a
    // translucent material keeps these settings when its texture is switched off or it is faded.
    AppendTransparency(*bundle, list);
}

void FaceShader::DrawSide(Vor::tarvio::FaceGroup* node, FaceSide side, vlCommonTraversal* traversal)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    // DrawBothSides has already put the attributes common to both sides in the list. Marking the
    // count here pushes just this side's material and culling, and the pop leaves the common ones
    // in force for the other side.
    const uint32_t mark = list->getCount();
    AppendSideMaterial(node, side, traversal, list);
    // Cull attribute 0 lets the front faces through, 1 the back faces.
    Append(list, pool->GetCullFaceAttr(side == FACE_SIDE_FRONT ? 0 : 1));
    PushFrom(traversal, list, mark);
    DrawFaceGeometry(node, side, GetPassSettings(), traversal);
    PopFrom(traversal, list, mark);
}

void FaceShader::DrawBothSides(Vor::tarvio::FaceGroup* node, vlCommonTraversal* traversal)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    const Vor::tarvio::FaceProperty& property = node->getFaceProperty();
    const CRenderingOptions* options = OptionsOf(GetPassSettings());
    Append(list, pool->GetStateAttr(kLightingState, true));
    Append(list, pool->GetStateAttr(kPolygonOffsetState, true));
    Append(list, pool->GetPolygonOffsetAttr(kFaceOffset));
    // Hidden faces that are shown anyway get stipple pattern 0, while the highlight uses pattern
    // 1, so the two remain distinct.
    if (property.hidden != 0)
    {
        Append(list, pool->GetStateAttr(kPolygonStippleState, true));
        Append(list, pool->GetPolygonStippleAttr(0));
    }
    // In the lit pass the stencil decides where light falls. A face that does not receive shadows
    // turns the stencil test off and is therefore drawn lit across its whole area, including where
    // a shadow lies.
    if (property.receivesShadows == 0 && options != nullptr &&
        options->GetViewStateValue2() == kLitShadowPass)
    {
        Append(list, pool->GetStateAttr(kStencilState, false));
    }
    PushFrom(traversal, list, 0);
    // Back faces go first, so that a translucent front side blends over the back side already
    // drawn. Reversing the two calls would change the picture of translucent groups.
    DrawSide(node, FACE_SIDE_BACK, traversal);
    DrawSide(node, FACE_SIDE_FRONT, traversal);
    PopFrom(traversal, list, 0);
}

// Draws the front geometry once more in the highlight colour through a stipple pattern, so the
// face beneath shows between the dots. No culling is set here; whatever is in force applies.
void FaceShader::DrawHighlight(Vor::tarvio::FaceGroup* node, vlCommonTraversal* traversal)
{
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr)
    {
        return;
    }
    // The highlight does not need the group's list: a scratch one of the node would be the
    // same, so a group without one still shows its selection.
    vlNonRefCountedAttrList* list = node->getAttrList();
    Vor::Attrs::vlAttr* attrs[3] = {pool->GetColorAttr(kHighlightColor),
                                    pool->GetStateAttr(kPolygonStippleState, true),
                                    pool->GetPolygonStippleAttr(1)};
    Vor::Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    if (list != nullptr)
    {
        for (Vor::Attrs::vlAttr* attr : attrs)
        {
            Append(list, attr);
        }
        // Pushing from 0 takes the whole list, so it must hold nothing but the three highlight
        // attributes at this point.
        PushFrom(traversal, list, 0);
        DrawFaceGeometry(node, FACE_SIDE_FRONT, GetPassSettings(), traversal);
        PopFrom(traversal, list, 0);
        return;
    }
    for (Vor::Attrs::vlAttr* attr : attrs)
    {
        stacks->fastPushAttr(attr);
    }
    DrawFaceGeometry(node, FACE_SIDE_FRONT, GetPassSettings(), traversal);
    // The attributes come off in the reverse order of their push, as a stack requires, leaving the
    // traversal's state as it was found.
    for (int i = 2; i >= 0; --i)
    {
        stacks->fastPopAttr(attrs[i]);
    }
}

VL_TRAVERSAL_RETURN FaceShader::shade(Vor::tarvio::FaceGroup* node, vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal) ||
        GetGeometryState(traversal) == Vor::tarvio::GEOMETRY_STATE_HIDDEN ||
        GetPassSettings() == nullptr)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    // The mode can suppress one of the two steps: highlight only skips the faces, faces only skips
    // the highlight, and any other value runs both. The highlight comes second so that it lies
    // over the faces.
    const int32_t mode = GetPassSettings()->overlayMode;
    const Vor::tarvio::FaceProperty& property = node->getFaceProperty();
    if (mode != PassSettings::kHighlightOnly && IsGroupShown(property, traversal))
    {
        DrawBothSides(node, traversal);
    }
    // The shown test is not repeated here, so a selected group still gets its highlight in
    // wireframe, where its faces are not drawn.
    if (mode != PassSettings::kFacesOnly && property.selected != 0)
    {
        DrawHighlight(node, traversal);
    }
    return VL_TRAVERSAL_CONTINUE;
}

// ImageFaceShader

ImageFaceShader::ImageFaceShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ImageFaceShader::~ImageFaceShader() = default;

FaceSide ImageFaceShader::GetSide(Vor::tarvio::ImageFace* node, vlCommonTraversal* traversal) const
{
    // The normal as a direction in eye space.
    const Vor::Math::vlMatrix44f& m = traversal->getTopMatrix();
    const Vor::Math::vlVec3f& n = node->getFaceNormal();
    // Just the third component of the normal times the matrix is needed, and the translation row
    // is left out because a normal is a direction. The sign alone is used, so the length of the
    // normal does not matter.
    const float z = n[0] * m[0][2] + n[1] * m[1][2] + n[2] * m[2][2];
    // The winding flips the answer for mirrored placements. With an identity matrix and normal (0,
    // 0, 1), z is 1: winding 1 gives true == true and the front, any other winding gives the back.
    // A picture seen exactly edge-on has z 0 and counts as facing away.
    const bool counterClockwise = GetFrontFaceWinding(traversal) == 1;
    return (z > 0.0f) == counterClockwise ? FACE_SIDE_FRONT : FACE_SIDE_BACK;
}

void ImageFaceShader::AppendOffset(FaceSide side, vlCommonTraversal* traversal,
                                   vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    if (pool == nullptr)
    {
        return;
    }
    // A picture is pulled forward when it is glued and seen from the front, or free and seen
    // from the back: then it lies in front of what it rests on.
    int offset = kPictureBehindOffset;
    // Without an enclosing instance there is no glue state to ask, and the picture keeps the
    // offset that pushes it back.
    if (const orlend::model::CComponentInstance* instance = GetInnermostInstance(traversal))
    {
        if (instance->IsGlued() == (side == FACE_SIDE_FRONT))
        {
            offset = kPictureInFrontOffset;
        }
    }
    Append(list, pool->GetStateAttr(kPolygonOffsetState, true));
    Append(list, pool->GetPolygonOffsetAttr(offset));
}

// A picture uses the material of the visible side and nothing else: unlike AppendSideMaterial
// there is no layer, inherited or default material to fall back on. The texture is appended
// whatever the texture bit of the frame says, since here it is the content.
void ImageFaceShader::AppendMaterial(Vor::tarvio::ImageFace* node, FaceSide side,
                                     vlNonRefCountedAttrList* list)
{
    AttributePool* pool = GetAttributePool();
    const orlend::model::CMaterial* material = SideMaterial(node->getFaceProperty(), side);
    MaterialAttr* bundle =
        pool != nullptr && material != nullptr
            ? pool->GetMaterialAttr(const_cast<orlend::model::CMaterial*>(material))
            : nullptr;
    if (bundle == nullptr)
    {
        return;
    }
    Append(list, bundle->getMaterial());
    AppendTexture(*bundle, list);
    AppendTransparency(*bundle, list);
}

VL_TRAVERSAL_RETURN ImageFaceShader::shade(Vor::tarvio::ImageFace* node,
                                           vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal) ||
        GetGeometryState(traversal) == Vor::tarvio::GEOMETRY_STATE_HIDDEN)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    Append(list, pool->GetStateAttr(kLightingState, true));
    // Just the side facing the viewer is drawn, so one pass is enough and no cull attribute is
    // set. The same side also picks the offset, the material and the geometry, which keeps the
    // three consistent.
    const FaceSide side = GetSide(node, traversal);
    AppendOffset(side, traversal, list);
    AppendMaterial(node, side, list);
    PushFrom(traversal, list, 0);
    DrawFaceGeometry(node, side, GetPassSettings(), traversal);
    PopFrom(traversal, list, 0);
    return VL_TRAVERSAL_CONTINUE;
}

// Line shaders

Vor::Attrs::vlColorAttr* GetPolylineColorAttr(const orlend::model::CMaterial* material,
                                              const orlend::model::CLayer* layer, bool selected,
                                              AttributePool* pool, const CRenderingOptions* options,
                                              vlCommonTraversal* traversal, int defaultIndex)
{
    if (pool == nullptr)
    {
        return nullptr;
    }
    // Selection comes before layer and material, so a selected line shows the highlight colour in
    // either colour mode.
    if (selected)
    {
        return pool->GetColorAttr(kHighlightColor);
    }
    MaterialAttr* bundle = nullptr;
    // The inherited bundle is used only for a line without a layer. A layer that has no material
    // leads to the default colour instead. Missing options count as colour by layer being off.
    if (options != nullptr && options->GetDisplayColorByLayer())
    {
        if (layer != nullptr)
        {
            bundle = layer->GetMaterial() != nullptr ? pool->GetMaterialAttr(layer->GetMaterial())
                                                     : nullptr;
        }
        else if (traversal != nullptr)
        {
            bundle = TopOf<MaterialAttr>(traversal);
        }
    }
    else if (material != nullptr)
    {
        bundle = pool->GetMaterialAttr(const_cast<orlend::model::CMaterial*>(material));
    }
    // Lines need a plain colour, so a bundle without one is treated like no bundle at all and the
    // caller's default index decides.
    if (bundle == nullptr || bundle->getColor() == nullptr)
    {
        return pool->GetColorAttr(defaultIndex);
    }
    return bundle->getColor();
}

PolylineShader::PolylineShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
PolylineShader::~PolylineShader() = default;

void PolylineShader::DrawGroup(Vor::tarvio::PolylineGroup* node, vlCommonTraversal* traversal)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    const Vor::tarvio::PolylineProperty& property = node->getPolylineProperty();
    const uint32_t mark = list->getCount();
    Append(list, GetPolylineColorAttr(property, pool, OptionsOf(GetPassSettings()), traversal,
                                      kForegroundColor));
    // The pattern has no effect unless stippling is also enabled, so the two attributes go
    // together.
    if (property.hidden != 0)
    {
        Append(list, pool->GetLineStippleAttr(1));
        Append(list, pool->GetStateAttr(kLineStippleState, true));
    }
    PushFrom(traversal, list, mark);
    // The children are visited between push and pop, which is how they come to be drawn with this
    // colour and stipple.
    Vor::Sg::vlTraverseGroup(traversal, node);
    PopFrom(traversal, list, mark);
}

VL_TRAVERSAL_RETURN PolylineShader::shade(Vor::tarvio::PolylineGroup* node,
                                          vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    const Vor::tarvio::PolylineProperty& property = node->getPolylineProperty();
    // Selection does not bypass the shown test here, unlike for construction geometry: it changes
    // the colour of a polyline, not whether it is drawn.
    if (IsEntityShown(property.hidden != 0, property.layer, OptionsOf(GetPassSettings()),
                      traversal))
    {
        DrawGroup(node, traversal);
    }
    return VL_TRAVERSAL_CONTINUE;
}

namespace
{

// Selected guides always; others unless guides are hidden, when they are shown.
template <class Property>
bool IsGuideDrawn(const Property& property, const CRenderingOptions* options,
                  vlCommonTraversal* traversal)
{
    // Selection is checked before the options are read, so without options a selected guide is
    // still drawn and an unselected one is not. The template needs nothing from the property type
    // but selected, hidden and layer.
    if (property.selected != 0)
    {
        return true;
    }
    return options != nullptr && !options->GetHideConstructionGeometry() &&
           IsEntityShown(property.hidden != 0, property.layer, options, traversal);
}

} // namespace

ConstructionLineShader::ConstructionLineShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ConstructionLineShader::~ConstructionLineShader() = default;

int ConstructionLineShader::GetStippleIndex(uint16_t pattern)
{
    // Maps a stored 16-bit pattern to its index in the pool, so the cases must agree with the
    // order of the pool's patterns. 0x3333 gives 1, for example, while any pattern not listed,
    // such as 0xFFFF, falls back to index 0.
    switch (pattern)
    {
    case 0x3333:
        return 1;
    case 0x8888:
        return 2;
    case 0x1C47:
        return 3;
    default:
        return 0;
    }
}

void ConstructionLineShader::DrawLine(Vor::tarvio::ConstructionLine* node,
                                      vlCommonTraversal* traversal)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    const Vor::tarvio::ConstructionLineProperty& property = node->getConstructionLineProperty();
    const uint32_t mark = list->getCount();
    Append(list, GetPolylineColorAttr(property, pool, OptionsOf(GetPassSettings()), traversal,
                                      kConstructionColor));
    Append(list, pool->GetLineStippleAttr(GetStippleIndex(property.stipple)));
    // Stippling is enabled for every construction line, hidden or not; the pattern alone tells the
    // lines apart.
    Append(list, pool->GetStateAttr(kLineStippleState, true));
    PushFrom(traversal, list, mark);
    Vor::Sg::vlTraverseGroup(traversal, node);
    PopFrom(traversal, list, mark);
}

VL_TRAVERSAL_RETURN ConstructionLineShader::shade(Vor::tarvio::ConstructionLine* node,
                                                  vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    if (IsGuideDrawn(node->getConstructionLineProperty(), OptionsOf(GetPassSettings()), traversal))
    {
        DrawLine(node, traversal);
    }
    return VL_TRAVERSAL_CONTINUE;
}

ConstructionPointShader::ConstructionPointShader(AttributePool* pool, PassSettings* settings)
    : ShaderContext(pool, settings)
{
}
ConstructionPointShader::~ConstructionPointShader() = default;

void ConstructionPointShader::DrawPointGeometry(Vor::tarvio::ConstructionPoint* node,
                                                vlCommonTraversal* traversal)
{
    // The list and pool are used unchecked because DrawPoint has tested both before calling. The
    // mark lies above the colour DrawPoint pushed, so popping here removes the width and keeps the
    // colour for the line that may follow.
    vlNonRefCountedAttrList* list = node->getAttrList();
    const uint32_t mark = list->getCount();
    const bool hidden = node->getConstructionPointProperty().hidden != 0;
    // A hidden point that is shown gets width 1 instead of 2, which sets it apart without a
    // stipple.
    Append(list, GetAttributePool()->GetLineWidthAttr(hidden ? 1 : 2));
    PushFrom(traversal, list, mark);
    if (node->getPointGeometry() != nullptr)
    {
        traversal->dispatch(node->getPointGeometry());
    }
    PopFrom(traversal, list, mark);
}

void ConstructionPointShader::DrawLineGeometry(Vor::tarvio::ConstructionPoint* node,
                                               vlCommonTraversal* traversal)
{
    // Relies on DrawPoint's checks in the same way as DrawPointGeometry. The point's width has
    // been popped by now, so the line is drawn with the width in force outside.
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    const uint32_t mark = list->getCount();
    const bool hidden = node->getConstructionPointProperty().hidden != 0;
    // The line is dashed either way; being hidden just changes the pattern from index 0 to 1.
    Append(list, pool->GetLineStippleAttr(hidden ? 1 : 0));
    Append(list, pool->GetStateAttr(kLineStippleState, true));
    PushFrom(traversal, list, mark);
    if (node->getLineGeometry() != nullptr)
    {
        traversal->dispatch(node->getLineGeometry());
    }
    PopFrom(traversal, list, mark);
}

void ConstructionPointShader::DrawPoint(Vor::tarvio::ConstructionPoint* node,
                                        vlCommonTraversal* traversal)
{
    vlNonRefCountedAttrList* list = node->getAttrList();
    AttributePool* pool = GetAttributePool();
    if (list == nullptr || pool == nullptr)
    {
        return;
    }
    const Vor::tarvio::ConstructionPointProperty& property = node->getConstructionPointProperty();
    const uint32_t mark = list->getCount();
    Append(list, GetPolylineColorAttr(property, pool, OptionsOf(GetPassSettings()), traversal,
                                      kConstructionColor));
    // The colour is pushed once around both parts, so the point and its line match. It has to stay
    // pushed until both helpers have returned.
    PushFrom(traversal, list, mark);
    DrawPointGeometry(node, traversal);
    // The flag decides whether the line is attempted at all; DrawLineGeometry still copes with a
    // point whose line geometry is null.
    if (property.hasLine != 0)
    {
        DrawLineGeometry(node, traversal);
    }
    PopFrom(traversal, list, mark);
}

VL_TRAVERSAL_RETURN ConstructionPointShader::shade(Vor::tarvio::ConstructionPoint* node,
                                                   vlCommonTraversal* traversal)
{
    if (Skips(*this, node, traversal))
    {
        return VL_TRAVERSAL_CONTINUE;
    }
    if (IsGuideDrawn(node->getConstructionPointProperty(), OptionsOf(GetPassSettings()), traversal))
    {
        DrawPoint(node, traversal);
    }
    return VL_TRAVERSAL_CONTINUE;
}

} // namespace tarvio::graphics
