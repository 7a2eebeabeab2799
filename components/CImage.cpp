/*
 * Reaches an image's picture through the chain of definition, face, material and texture, and uses
 * it to place, draw, pick and convert the image. Accessors answer null, zero or an empty name when
 * a link of the chain is absent. The placement setters rebuild the whole transformation through
 * SetPlacement from the values they leave unchanged. Draw works out whether the image is glued and
 * seen from the front, picks the polygon offset from the two, and stores them for IsDrawnInFront.
 * FindMaterial and MakeMaterial work on the manager that is the parent of the face's material.
 */
#include "components/CImage.h"

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTexture.h"
#include "components/CComponentDefinition.h"
#include "foundation/FileUtils.h"
#include "geometry/CLine3d.h"
#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/ValidityProtocol.h"
#include "model/CMaterialManager.h"
#include "model/UndoRecording.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "shadows/api/IPickHelper.h"

#include <cmath>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CImage, CComponentInstance, mfc::kSchemaVersionable | 1)

namespace
{

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

// The detail flag word an image is drawn with: textures on.
constexpr uint32_t kImageDetailFlags = 2;

// The texture's size truncated to whole pixels.
double TruncatedSize(double size)
{
    return std::trunc(size);
}

// The face as seen in the current coordinates of the view: with a perspective camera the
// eye lies on the face's positive side, with a parallel one the view direction runs against
// the face's normal.
bool IsSeenFromFront(render::IModelView& view, const CFace& face)
{
    // The face's plane is in the definition's coordinates, so the caller must have pushed the
    // image's transformation on the view first. A view without a camera is tested as perspective.
    // An eye exactly in the plane, or a parallel view exactly edge-on, counts as not seen from the
    // front.
    const geometry::CPlane3d& plane = face.GetPlane();
    const scenes::CCamera* camera = view.GetCamera();
    if (camera == nullptr || camera->IsPerspective())
    {
        return plane.Evaluate(view.GetOrigin()) > 0.0;
    }
    return view.GetNormal().Dot(plane.GetNormal()) < 0.0;
}

// Sets the five options an image forces and puts them back in their order on every exit.
class ForcedImageOptions
{
public:
    // Saves all five options but forces only three here; Draw sets the texture and edge display
    // options itself through the arrow operator, and they are still put back because their old
    // values are already held. Null options turn the whole object into a no-op.
    explicit ForcedImageOptions(appearance::CRenderingOptions* options) : m_options(options)
    {
        if (m_options == nullptr)
        {
            return;
        }
        m_colorByLayer = m_options->GetDisplayColorByLayer();
        m_texture = m_options->GetTexture();
        m_renderMode = m_options->GetRenderMode();
        m_silhouettes = m_options->GetDrawSilhouettes();
        m_edgeDisplayMode = m_options->GetEdgeDisplayMode();
        m_options->SetDrawSilhouettes(false);
        m_options->SetDisplayColorByLayer(false);
        m_options->SetRenderMode(appearance::kRenderShaded);
    }
    ~ForcedImageOptions() { Restore(); }
    // Sets the options back, once, in the order Texture, DisplayColorByLayer, RenderMode,
    // EdgeDisplayMode, DrawSilhouettes.
    void Restore()
    {
        if (m_options == nullptr || m_restored)
        {
            return;
        }
        // ImageDrawState restores the options before popping the detail flags, and this object's
        // destructor calls Restore again later. The flag makes that second call do nothing.
        m_restored = true;
        m_options->SetTexture(m_texture);
        m_options->SetDisplayColorByLayer(m_colorByLayer);
        m_options->SetRenderMode(m_renderMode);
        m_options->SetEdgeDisplayMode(m_edgeDisplayMode);
        m_options->SetDrawSilhouettes(m_silhouettes);
    }
    ForcedImageOptions(const ForcedImageOptions&) = delete;
    ForcedImageOptions& operator=(const ForcedImageOptions&) = delete;

    appearance::CRenderingOptions* operator->() const { return m_options; }
    explicit operator bool() const { return m_options != nullptr; }

private:
    appearance::CRenderingOptions* m_options;
    bool m_colorByLayer = false;
    bool m_texture = false;
    int32_t m_renderMode = 0;
    bool m_silhouettes = false;
    int32_t m_edgeDisplayMode = 0;
    bool m_restored = false;
};

// The view state an image draw pushes, popped on every exit: the polygon offset, then the
// options, then the detail flags.
class ImageDrawState
{
public:
    // An id draw pushes no detail flags, so the purpose is remembered to keep push and pop paired
    // in the destructor.
    ImageDrawState(render::IModelView& view, bool forIds, ForcedImageOptions& options)
        : m_view(view), m_options(options), m_forIds(forIds)
    {
        if (!m_forIds)
        {
            m_view.PushDetailFlags(kImageDetailFlags);
        }
    }
    void PushOffset(double amount)
    {
        m_view.PushPolygonOffset(true, amount, amount);
        // The offset is pushed later than the constructor runs, so the destructor needs this to
        // know whether there is one to pop.
        m_offsetPushed = true;
    }
    ~ImageDrawState()
    {
        if (m_offsetPushed)
        {
            m_view.PopPolygonOffset();
        }
        m_options.Restore();
        if (!m_forIds)
        {
            m_view.PopDetailFlags();
        }
    }
    ImageDrawState(const ImageDrawState&) = delete;
    ImageDrawState& operator=(const ImageDrawState&) = delete;

private:
    render::IModelView& m_view;
    ForcedImageOptions& m_options;
    bool m_forIds;
    bool m_offsetPushed = false;
};

} // namespace

CImage::CImage()
{
    SetCastsShadows(false);
}

CImage::CImage(const CImage& other) : CComponentInstance(other) {}

// Gives up the use of the material and forgets the pointer, so a second call has no effect.
void CImage::ReleaseOwnMaterial()
{
    if (m_material != nullptr)
    {
        m_material->RemoveUse(true);
        m_material = nullptr;
    }
}

void CImage::Serialize(mfc::CArchive& archive)
{
    CComponentInstance::Serialize(archive);
    // Only reading can bring in a transformation that needs normalising. The material is released
    // after the base class has run, so one set while reading is dropped too.
    if (!archive.IsStoring())
    {
        NormalizeTransformation();
    }
    ReleaseOwnMaterial();
}

int32_t CImage::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value from the opening step ends the check with that result; without one the image
            // is valid, as it adds no tests of its own.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CImage", results,
                    [&] { return CComponentInstance::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            return kValid;
        });
}

void CImage::NormalizeTransformation()
{
    // The scales are read before the transformation is overwritten, since the rebuilt one takes
    // its x and y scale from them.
    const CVector3d scales = m_transformation.GetScales();
    const CVector3d x = m_transformation.XAxis();
    const CVector3d y = m_transformation.YAxis();
    // Keeps z on the side it was on. With x (1,0,0), y (0,1,0) and a mirrored z of (0,0,-1), y
    // cross x gives (0,0,-1) again, while x cross y would turn the picture's front around.
    const CVector3d z = m_transformation.IsMirrored() ? y.Cross(x) : x.Cross(y);
    m_transformation = CTransformation(x, y, z, m_transformation.GetOrigin()) *
                       CTransformation::Scaling(scales.x, scales.y, 1.0);
    m_transformation.Orthonormalize();
}

CFace* CImage::GetImageFace() const
{
    if (m_definition == nullptr)
    {
        return nullptr;
    }
    CFace* face = nullptr;
    m_definition->GetEntitySet().ForEach(
        [&](CDrawingElement* element)
        {
            // ForEach visits every element, so the null test is what makes the first face win over
            // later ones.
            if (face == nullptr && element->GetEntityType() == etFace)
            {
                face = static_cast<CFace*>(element);
            }
        });
    return face;
}

CMaterial* CImage::GetImageMaterial() const
{
    const CFace* face = GetImageFace();
    return face != nullptr ? face->GetMaterial() : nullptr;
}

CTexture* CImage::GetTexture() const
{
    const CMaterial* material = GetImageMaterial();
    return material != nullptr ? material->GetTexture() : nullptr;
}

utils::orlend_ustring CImage::GetFileName() const
{
    const CTexture* texture = GetTexture();
    return texture != nullptr ? texture->GetFileName() : utils::orlend_ustring();
}

double CImage::GetTextureWidth() const
{
    const CTexture* texture = GetTexture();
    return texture != nullptr ? texture->GetXScale() : 0.0;
}

double CImage::GetTextureHeight() const
{
    const CTexture* texture = GetTexture();
    return texture != nullptr ? texture->GetYScale() : 0.0;
}

int32_t CImage::GetWidth() const
{
    // The cast drops the fraction: a texture width of 25 at x scale 0.5 gives 12, not 12.5.
    return static_cast<int32_t>(m_transformation.XScale() * GetTextureWidth());
}

int32_t CImage::GetHeight() const
{
    return static_cast<int32_t>(m_transformation.YScale() * GetTextureHeight());
}

bool CImage::IsFrameHidden() const
{
    const CFace* face = GetImageFace();
    const CLoop* loop = face != nullptr ? face->GetOuterLoop() : nullptr;
    const CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
    // The first edge speaks for the whole frame, which holds because SetFrameHidden gives all
    // edges of the loop the same flag.
    return first != nullptr && first->GetEdge() != nullptr && first->GetEdge()->HasHiddenFlag();
}

void CImage::SetFrameHidden(bool hidden)
{
    const CFace* face = GetImageFace();
    const CLoop* loop = face != nullptr ? face->GetOuterLoop() : nullptr;
    CEdgeUse* first = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
    if (first == nullptr)
    {
        return;
    }
    // Edge uses form a ring, so the walk ends on coming back to the first; the test sits at the
    // bottom because it would already be met at the start. A null next also ends it.
    CEdgeUse* use = first;
    do
    {
        if (CEdge* edge = use->GetEdge())
        {
            edge->SetHidden(hidden);
        }
        use = use->GetNext();
    } while (use != nullptr && use != first);
}

void CImage::SetPlacement(const CPoint3d& origin, const CUnitVector3d& normal, double turn,
                          double xScale, double yScale)
{
    // Applied from right to left: scale along the picture's own axes, then turn, then move into
    // the frame. With scales 3 and 2 and a quarter turn from x to y, (1,0,0) becomes (3,0,0) and
    // then (0,3,0). Turning first would stretch it by the y scale instead, giving (0,2,0).
    const CTransformation placement =
        CTransformation(origin, normal) *
        CTransformation::Rotation(CPoint3d(), CUnitVector3d(CVector3d(0.0, 0.0, 1.0)), turn) *
        CTransformation::Scaling(xScale, yScale, 1.0);
    SetTransformation(placement);
}

void CImage::SetOrigin(const CPoint3d& origin)
{
    SetPlacement(origin, GetNormal(), GetRotation(), GetXScale(), GetYScale());
}

void CImage::SetNormal(const CUnitVector3d& normal)
{
    SetPlacement(GetOrigin(), normal, GetRotation(), GetXScale(), GetYScale());
}

void CImage::SetSize(double width, double height)
{
    if (std::fabs(width - GetWidth()) < geometry::kLengthTolerance &&
        std::fabs(height - GetHeight()) < geometry::kLengthTolerance)
    {
        return;
    }
    // Without a texture, or with one under a pixel, there is nothing to scale by.
    const double textureWidth = TruncatedSize(GetTextureWidth());
    const double textureHeight = TruncatedSize(GetTextureHeight());
    if (textureWidth == 0.0 || textureHeight == 0.0)
    {
        return;
    }
    // The scales are absolute and replace the old ones: a 200 by 100 texture set to 300 by 50 gets
    // 1.5 and 0.5, whatever the image was scaled by before.
    SetPlacement(GetOrigin(), GetNormal(), GetRotation(), width / textureWidth,
                 height / textureHeight);
}

// Tests the unbounded plane, not the face's outline, so a ray passing beside the picture also gets
// a distance. A flat image has no depth, hence near and far are equal. On false both outputs are
// left untouched.
bool CImage::GetDepthRange(shadows::IPickHelper* helper, double& nearDistance, double& farDistance)
{
    const CFace* face = GetImageFace();
    if (face == nullptr)
    {
        return false;
    }
    const geometry::CLine3d& ray = helper->GetPickRay();
    CPoint3d hit;
    if (!ray.IntersectPlane(face->GetPlane(), hit))
    {
        return false;
    }
    nearDistance = ray.GetPoint().Distance(hit);
    farDistance = nearDistance;
    return true;
}

void CImage::Draw(render::IModelView* view)
{
    CFace* face = GetImageFace();
    if (view == nullptr || face == nullptr)
    {
        return;
    }
    // Lives until Draw returns, so it also covers the base class draw at the end.
    UndoRecordingSuspender suspender;
    const bool forIds = view->GetDrawPurpose() == render::kDrawEntityIds;
    ForcedImageOptions options(view->GetRenderingOptions());
    if (options)
    {
        options->SetTexture(!forIds);
    }
    // Declared after the options so that it is destroyed first; its destructor still uses them to
    // restore in the middle of its own pops.
    ImageDrawState state(*view, forIds, options);
    view->SetLightingEnabled(!forIds);

    // The transformation is pushed only for the front test, which compares the eye or view
    // direction with a plane in the definition's coordinates.
    view->PushTransform(m_transformation, true);
    m_frontFacingAtLastDraw = IsSeenFromFront(*view, *face);
    view->PopTransform(true);
    m_gluedAtLastDraw = IsGlued();
    // Pulled toward the viewer when glued and seen from the front, or when neither holds; pushed
    // away in the two mixed cases. A glued picture seen from behind thus falls back behind the
    // face it lies on. IsDrawnInFront repeats this comparison and must change with it.
    state.PushOffset(m_gluedAtLastDraw == m_frontFacingAtLastDraw ? -1.5 : 2.0);

    if (options)
    {
        // A selected image always gets mode 0; mode 1 needs both an unselected image and the flag
        // on the view path.
        options->SetEdgeDisplayMode(!IsSelected() && ViewPathHasFlagBit6(view) ? 1 : 0);
    }
    CComponentInstance::Draw(view);
}

CMaterial* CImage::FindMaterial() const
{
    CMaterial* material = GetImageMaterial();
    const CTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
    // The cast gives null when the parent is not a material manager, and the search then ends
    // without a result.
    auto* manager = material != nullptr
                        ? mfc::DynamicDownCast<CMaterialManager>(material->GetParent())
                        : nullptr;
    const CDib* picture = texture != nullptr ? texture->GetImage() : nullptr;
    if (manager == nullptr || picture == nullptr)
    {
        return nullptr;
    }
    for (int32_t index = 0; index < manager->GetCount(); ++index)
    {
        CMaterial* candidate = manager->GetMaterial(index);
        // Matches by picture rather than by name, and the first match in the manager's order wins.
        if (candidate != nullptr && candidate->UsesImage(picture))
        {
            return candidate;
        }
    }
    return nullptr;
}

CMaterial* CImage::MakeMaterial() const
{
    CMaterial* source = GetImageMaterial();
    CTexture* texture = source != nullptr ? source->GetTexture() : nullptr;
    auto* manager =
        source != nullptr ? mfc::DynamicDownCast<CMaterialManager>(source->GetParent()) : nullptr;
    // Everything that can fail is tested before the two allocations, so an early return leaves
    // nothing to free.
    if (texture == nullptr || manager == nullptr || texture->GetImage() == nullptr)
    {
        return nullptr;
    }
    auto* material = new CMaterial;
    auto* copy = new CTexture;
    material->SetType(source->GetType());
    material->SetSecondName(source->GetSecondName());
    material->SetColorizeOption(source->GetColorizeOption());
    material->SetColor(source->GetOwnColor());
    material->SetAlpha(source->GetAlpha());
    material->SetUseAlpha(source->GetUseAlpha());
    // The texture is attached while still blank; the calls on copy further down fill it in.
    material->SetTexture(copy);

    utils::orlend_ustring path = texture->GetFileName();
    path.Trim();
    utils::orlend_ustring name = utils::GetFileNameFromPath(path, false);
    if (name.empty())
    {
        name = u"Image";
    }
    if (manager->FindMaterialByName(name) != nullptr)
    {
        name = manager->MakeUniqueMaterialName(name);
    }
    material->SetName(name);

    // Folds the image's scale into the texture size, so the picture keeps its size on a face
    // without this transformation: a width of 200 at x scale 1.5 becomes 300.
    copy->SetXScale(texture->GetXScale() * m_transformation.XScale());
    copy->SetYScale(texture->GetYScale() * m_transformation.YScale());
    copy->SetAverageColor(texture->GetAverageColor());
    copy->SetFileName(texture->GetFileName());
    // Both textures get the same picture, which is what FindMaterial searches by.
    copy->SetImage(texture->GetImage());
    // Added last, so the manager receives the material complete and with its final name.
    manager->Add(material);
    return material;
}

} // namespace orlend::model
