// The scene's stored state: construction and copies, store bits, times, labels, the
// background picture and thumbnail, listener events and the validity check.

#include "scenes/CViewPage.h"

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CDrawingElement.h"
#include "components/CSectionPlane.h"
#include "geometry/CPlane3d.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityProtocol.h"
#include "model/CLayer.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "scenes/CPageTransition.h"
#include "scenes/SceneOptions.h"

#include <algorithm>
#include <cmath>

namespace orlend::model
{

// Keeps what a scene remembers of its model's look and applies it as one unit. Bits in m_flags say
// which parts count; SetStoreBit switches one on and has FillFromModel copy the model's current
// options, shadow or axes. Those three objects are owned and go in ReleaseStoredState, while the
// style, hidden elements, layers and section planes are plain pointers to entities kept elsewhere.
// OnEntityErased and OnModelEvent drop hidden elements, layers and section planes before they
// dangle. A background picture is reference counted and, while set, blocks switching the camera
// off. CheckValidity walks the held parts, then the camera and times.
ORLEND_IMPLEMENT_SERIAL(CViewPage, CTarvioPage, mfc::kSchemaVersionable | 12)

namespace
{
// HasTransition needs at least one of these bits. A scene that stores only hidden elements or
// layers therefore has no transition, whatever its time.
constexpr uint32_t kTransitionParts = CViewPage::kStoreCamera | CViewPage::kStoreShadowInfo |
                                      CViewPage::kStoreSectionPlanes |
                                      CViewPage::kStoreRenderingOptions;
// Used for scene times in seconds and also as the distance threshold in ClipSegmentToPlane, so
// changing it alters both.
constexpr double kTimeTolerance = 0.001;

// Takes the pointer by reference so that it is null afterwards; a second pass over the same member
// then does nothing.
template <typename Entity>
void EraseOwned(Entity*& entity)
{
    if (entity != nullptr)
    {
        entity->Erase();
        entity = nullptr;
    }
}

// Removes one occurrence at most and leaves the list alone when the entity is absent. The order of
// the remaining items is kept.
template <typename Item>
void RemoveFirst(std::vector<Item*>& list, CEntity* entity)
{
    const auto found = std::find(list.begin(), list.end(), entity);
    if (found != list.end())
    {
        list.erase(found);
    }
}

// A scene time is a finite number, not below -0.001 or within 0.001 of -1.
bool IsValidTime(double seconds)
{
    return std::isfinite(seconds) &&
           (seconds >= -kTimeTolerance || std::fabs(seconds + 1.0) <= kTimeTolerance);
}
} // namespace

CViewPage::CViewPage() = default;

CViewPage::CViewPage(const utils::orlend_ustring& name, const utils::orlend_ustring& description,
                     uint32_t flags)
    : CTarvioPage(name, description), m_flags(flags)
{
}

// Rendering options, shadow info and axes are duplicated, because each scene erases its own. The
// style, layers, section planes and hidden elements are copied as pointers, so both scenes refer
// to the same entities. The background picture and thumbnail are not carried over.
CViewPage::CViewPage(const CViewPage& other)
    : CTarvioPage(other), m_flags(other.m_flags), m_camera(other.m_camera),
      m_hidden(other.m_hidden), m_style(other.m_style), m_layers(other.m_layers),
      m_sectionPlanes(other.m_sectionPlanes), m_includeInAnimation(other.m_includeInAnimation),
      m_tabLabel(other.m_tabLabel), m_transitionTime(other.m_transitionTime),
      m_delayTime(other.m_delayTime), m_backgroundImageFlag(other.m_backgroundImageFlag),
      m_needsEntityEvents(false)
{
    if (other.m_renderingOptions != nullptr)
    {
        m_renderingOptions = new appearance::CRenderingOptions;
        m_renderingOptions->Assign(*other.m_renderingOptions);
    }
    if (other.m_shadowInfo != nullptr)
    {
        m_shadowInfo = new appearance::CShadowInfo(*other.m_shadowInfo);
    }
    if (other.m_axes != nullptr)
    {
        EnsureAxes().CopyAxes(*other.m_axes);
    }
}

// Creates the axes on first use and parents them to this scene, so callers can rely on a non-null
// object that already has its parent.
CMorrelCS& CViewPage::EnsureAxes()
{
    if (m_axes == nullptr)
    {
        m_axes = new CMorrelCS;
        SetEntityParent(m_axes, this);
    }
    return *m_axes;
}

CViewPage::~CViewPage()
{
    m_imageLock.Lock();
    ReleaseStoredState();
    m_imageLock.Unlock();
}

// Owned parts are erased, the style pointer is only forgotten, and the picture gives back the one
// reference taken in SetBackgroundImage. Every pointer ends up null, so running this in Erase and
// again in the destructor releases nothing twice.
void CViewPage::ReleaseStoredState()
{
    EraseOwned(m_renderingOptions);
    m_style = nullptr;
    EraseOwned(m_shadowInfo);
    EraseOwned(m_axes);
    if (m_backgroundImage != nullptr)
    {
        m_backgroundImage->Release();
        m_backgroundImage = nullptr;
    }
    m_thumbnail.reset();
}

void CViewPage::Erase()
{
    MarkChanged(true);
    ReleaseStoredState();
    // Comes last because the base call may end the object's life, and the lines above still use
    // its members.
    CTarvioPage::Erase();
}

// Moves the camera only when the scene stores one; an unstored camera is left as it is.
void CViewPage::Transform(const geometry::CTransformation& transformation)
{
    if (Stores(kStoreCamera))
    {
        m_camera.Transform(transformation);
    }
}

// The argument must be a CViewPage, since the static_cast does not check. Pointers are exchanged
// rather than cloned, so ownership moves with them and the picture's reference count needs no
// change.
void CViewPage::Swap(CEntity* other)
{
    CTarvioPage::Swap(other);
    auto* scene = static_cast<CViewPage*>(other);
    std::swap(m_flags, scene->m_flags);
    std::swap(m_camera, scene->m_camera);
    std::swap(m_renderingOptions, scene->m_renderingOptions);
    std::swap(m_style, scene->m_style);
    std::swap(m_shadowInfo, scene->m_shadowInfo);
    std::swap(m_axes, scene->m_axes);
    // Each scene's axes stay parented to the scene that holds them.
    for (CViewPage* holder : {this, scene})
    {
        if (holder->m_axes != nullptr)
        {
            SetEntityParent(holder->m_axes, holder);
        }
    }
    std::swap(m_sectionPlanes, scene->m_sectionPlanes);
    std::swap(m_hidden, scene->m_hidden);
    std::swap(m_layers, scene->m_layers);
    std::swap(m_tabLabel, scene->m_tabLabel);
    std::swap(m_backgroundImage, scene->m_backgroundImage);
    std::swap(m_thumbnail, scene->m_thumbnail);
}

// Expects a single bit: the tests here and in FillFromModel compare with ==, so a combined mask
// would change the bits but fill and clear nothing. With a picture set, switching off either the
// camera or the axes is ignored.
void CViewPage::SetStoreBit(uint32_t flag, bool on)
{
    // A scene shown over a background picture keeps its camera.
    if (!on && flag & (kStoreCamera | kStoreAxes) && m_backgroundImage != nullptr)
    {
        return;
    }
    // Leaving early keeps a repeated call from marking the scene changed, and from overwriting its
    // stored shadow info with the model's current one.
    if (Stores(flag) == on)
    {
        return;
    }
    MarkChanged(true);
    if (on)
    {
        m_flags |= flag;
        FillFromModel(flag);
        return;
    }
    m_flags &= ~flag;
    // Only the three entity lists are emptied. Options, shadow info and axes objects stay
    // allocated, so switching their bit on again finds them still there.
    if (flag == kStoreHiddenEntities)
    {
        m_hidden.clear();
    }
    else if (flag == kStoreLayers)
    {
        m_layers.clear();
    }
    else if (flag == kStoreSectionPlanes)
    {
        m_sectionPlanes.clear();
    }
}

// Existing options and axes are kept as they are, whereas shadow info is overwritten from the
// model each time. Without a model, newly made objects keep their default values. Other flags,
// such as the camera's, copy nothing here, so their data must be set separately.
void CViewPage::FillFromModel(uint32_t flag)
{
    CTarvioModel* model = GetModel();
    if (flag == kStoreRenderingOptions && m_renderingOptions == nullptr)
    {
        m_renderingOptions = new appearance::CRenderingOptions;
        if (model != nullptr && model->GetRenderingOptions() != nullptr)
        {
            m_renderingOptions->Assign(*model->GetRenderingOptions());
        }
    }
    else if (flag == kStoreShadowInfo)
    {
        if (m_shadowInfo == nullptr)
        {
            m_shadowInfo = new appearance::CShadowInfo;
        }
        if (model != nullptr && model->GetShadowInfo() != nullptr)
        {
            *m_shadowInfo = *model->GetShadowInfo();
        }
    }
    else if (flag == kStoreAxes && m_axes == nullptr)
    {
        CMorrelCS& axes = EnsureAxes();
        if (model != nullptr)
        {
            axes.CopyAxes(model->GetAxes());
        }
    }
}

// Changes bits only: unlike SetStoreBit it neither fills parts from the model nor clears lists.
// With a picture set, a mask that would switch off the camera is refused as a whole, including its
// other bits; the axes are protected only when the picture has points.
void CViewPage::SetStoreFlags(uint32_t mask, bool on)
{
    if (!on && m_backgroundImage != nullptr &&
        ((mask & kStoreCamera) != 0 ||
         (!m_backgroundImage->GetPoints().empty() && (mask & kStoreAxes) != 0)))
    {
        return;
    }
    MarkChanged(true);
    m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
}

// The list holds the layers whose visibility differs from their own default, not the visible ones.
// Returns false, changing nothing, when layers are not stored or the layer is null.
bool CViewPage::SetLayerVisible(CLayer* layer, bool visible)
{
    if (!Stores(kStoreLayers) || layer == nullptr)
    {
        return false;
    }
    const bool listed = std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
    // A layer hidden by default and now visible gives true == true, so it is listed. Hiding it
    // again gives false == true, so it is taken off. For a layer shown by default the two cases
    // are reversed.
    const bool belongs = visible == ((layer->GetBehavior() & kLayerHiddenByDefault) != 0);
    if (belongs && !listed)
    {
        m_layers.push_back(layer);
    }
    else if (!belongs && listed)
    {
        RemoveFirst(m_layers, layer);
    }
    return true;
}

bool CViewPage::HasTransition() const
{
    if (!scenes::GetDefaultShowTransition() || (m_flags & kTransitionParts) == 0)
    {
        return false;
    }
    // The absolute value lets -1, which stands for the default time, count as a transition. A time
    // of 0 or 0.0005 falls under the tolerance and means an immediate change.
    return std::fabs(m_transitionTime) >= kTimeTolerance;
}

// A previous page that is null or not a CViewPage reaches the transition as null, because the
// dynamic_cast yields null for both.
scenes::IAnimation* CViewPage::CreateTransition(render::IModelView* view, CTarvioPage* previous)
{
    if (view == nullptr || !HasTransition())
    {
        return nullptr;
    }
    return new scenes::CPageTransition(view, dynamic_cast<CViewPage*>(previous), this,
                                       GetTransitionTime());
}

// A negative stored time selects the default, so -1 gives the default time while 0 is returned as
// 0.
double CViewPage::GetTransitionTime() const
{
    return m_transitionTime >= 0.0 ? m_transitionTime : scenes::GetDefaultTransitionTime();
}

// Accepts a null scene and then gives the default, as it does for a negative delay.
double CViewPage::GetSlideTime(const CViewPage* scene)
{
    if (scene != nullptr && scene->m_delayTime >= 0.0)
    {
        return scene->m_delayTime;
    }
    return scenes::GetDefaultSlideTime();
}

// Rebuilt on each call, so a rename or a change of m_includeInAnimation shows at once. A scene
// named Front that is left out of the animation is labelled (Front).
utils::orlend_ustring CViewPage::GetTabLabel() const
{
    m_tabLabel = m_includeInAnimation
                     ? GetName()
                     : utils::orlend_ustring(u"(") + GetName() + utils::orlend_ustring(u")");
    return m_tabLabel;
}

// Takes a reference of its own, so the caller keeps the one it had. The new picture is referenced
// before the old one is released, and passing null just drops the current picture.
void CViewPage::SetBackgroundImage(CBackgroundImage* picture)
{
    if (picture == m_backgroundImage)
    {
        return;
    }
    if (picture != nullptr)
    {
        picture->AddRef();
    }
    if (m_backgroundImage != nullptr)
    {
        m_backgroundImage->Release();
    }
    m_backgroundImage = picture;
}

// Takes ownership of the image and frees the previous one; null clears the thumbnail.
void CViewPage::SetThumbnail(imageutils::ImageRep* image)
{
    m_thumbnail.reset(image);
}

void CViewPage::SuppressWatermarkTransition()
{
    if (Stores(kStoreRenderingOptions))
    {
        m_watermarkTransitionSuppressed = true;
    }
}

void CViewPage::AllowWatermarkTransition()
{
    if (Stores(kStoreRenderingOptions))
    {
        m_watermarkTransitionSuppressed = false;
    }
}

// Must be called while the entity is still a complete object, because the dynamic casts read its
// run-time type. The early return spares those casts when there is nothing to remove.
void CViewPage::OnEntityErased(CEntity* entity)
{
    if (m_hidden.empty() && m_layers.empty() && m_sectionPlanes.empty())
    {
        return;
    }
    if (auto* element = dynamic_cast<CDrawingElement*>(entity))
    {
        m_hidden.erase(element);
    }
    if (dynamic_cast<CLayer*>(entity) != nullptr)
    {
        RemoveFirst(m_layers, entity);
    }
    if (dynamic_cast<CSectionPlane*>(entity) != nullptr)
    {
        RemoveFirst(m_sectionPlanes, entity);
    }
}

// Drops every hidden element, layer and section plane at once, whichever event arrives, while the
// store bits stay as they were.
void CViewPage::OnModelEvent(CTarvioModel* /*model*/)
{
    m_hidden.clear();
    m_layers.clear();
    m_sectionPlanes.clear();
}

// Checks run from the held objects through the lists to the camera and times, and a serious
// finding returns at once, so later parts go unchecked. The worst result that does not stop the
// check is carried in found to FinishValidityCheck.
int32_t CViewPage::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), u"CViewPage", results,
                                       [&] { return CTarvioPage::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            const utils::orlend_ustring name = GetDescription(this);
            int32_t found = kValid;
            // Returns true when the whole check must stop, with the reason left in found. A null
            // part is fine, since each of these is optional.
            const auto held = [&](CEntity* part, const mfc::CRuntimeClass* record,
                                  const char* message) -> bool
            {
                if (part == nullptr)
                {
                    return false;
                }
                if (!part->IsKindOf(record))
                {
                    AppendLocalizedValidityMessage(message, name.c_str());
                    part->RecordValidityResult(kNotFixable, results);
                    found = kNotFixable;
                    return true;
                }
                return HeldEntityCheckEnds(part, mode, results, found);
            };
            if (held(m_renderingOptions, appearance::CRenderingOptions::GetThisClass(),
                     "The rendering options for %s are not valid\n") ||
                held(m_shadowInfo, appearance::CShadowInfo::GetThisClass(),
                     "The shadow info for %s is not valid\n") ||
                held(m_axes, CMorrelCS::GetThisClass(),
                     "The MorrelCS info for %s is not valid\n") ||
                held(m_backgroundImage, CBackgroundImage::GetThisClass(),
                     "The background image for %s is not valid\n"))
            {
                return RecordValidityResult(found, results);
            }
            int32_t index = 0;
            for (CDrawingElement* element : m_hidden)
            {
                if (element == nullptr || !element->IsKindOf(CDrawingElement::GetThisClass()))
                {
                    AppendLocalizedValidityMessage(
                        "The hidden drawing element %d for %s is not valid\n", index, name.c_str());
                    return RecordValidityResult(kNotFixable, results);
                }
                if (results != nullptr)
                {
                    const int32_t own = CheckValidityOf(element, mode, nullptr);
                    // An element that is not fixable, or that would have to be erased in fixing
                    // mode, ends the check. Any other trouble, including kMustErase in a mode that
                    // does not fix, only sets found to kProblemsLeft.
                    if (own == kNotFixable || (own == kMustErase && mode == kCheckAndFix))
                    {
                        return RecordValidityResult(kNotFixable, results);
                    }
                    if (own != kValid)
                    {
                        found = kProblemsLeft;
                    }
                }
                ++index;
            }
            const auto listed = [&](const auto& list, const mfc::CRuntimeClass* record,
                                    const char* message) -> bool
            {
                // Runs from the end so that an entry dropping out of the list during its own check
                // does not shift the ones still to be visited.
                for (int32_t at = static_cast<int32_t>(list.size()) - 1; at >= 0; --at)
                {
                    CEntity* item = list[static_cast<size_t>(at)];
                    if (item == nullptr || !item->IsKindOf(record))
                    {
                        AppendLocalizedValidityMessage(message, at, name.c_str());
                        if (item != nullptr)
                        {
                            item->RecordValidityResult(kNotFixable, results);
                        }
                        found = kNotFixable;
                        return true;
                    }
                    if (HeldEntityCheckEnds(item, mode, results, found))
                    {
                        return true;
                    }
                }
                return false;
            };
            if (listed(m_layers, CLayer::GetThisClass(), "Layer %d for %s is not valid\n") ||
                listed(m_sectionPlanes, CSectionPlane::GetThisClass(),
                       "Section plane %d for %s is not valid\n"))
            {
                return RecordValidityResult(found, results);
            }
            // This mode leaves out the camera and both times.
            if (mode == kCheckSkipSome)
            {
                return FinishValidityCheck(*this, found, results);
            }
            if (!m_camera.IsValid())
            {
                AppendLocalizedValidityMessage("The camera for %s is not valid\n", name.c_str());
                // A bad camera is the one finding here that asks for the scene itself to be
                // erased.
                return RecordValidityResult(kMustErase, results);
            }
            const auto checkTime = [&](double& seconds, const char* message)
            {
                if (IsValidTime(seconds))
                {
                    return;
                }
                AppendLocalizedValidityMessage(message, name.c_str());
                if (ReportFixed(mode))
                {
                    MarkChanged(true);
                    // Writes -1, which IsValidTime accepts and GetTransitionTime and GetSlideTime
                    // read as the default. A stored -0.5 or NaN ends up here.
                    seconds = -1.0;
                }
                else
                {
                    AppendValidityMessage(u"\n");
                    found = std::max(found, static_cast<int32_t>(kProblemsLeft));
                }
            };
            checkTime(m_transitionTime, "The transition time for %s is not valid");
            checkTime(m_delayTime, "The delay time for %s is not valid");
            return FinishValidityCheck(*this, found, results);
        });
}

// Keeps the part of the segment in front of the plane, editing the end points in place. Returns
// false, with both points untouched, when neither end is at least 0.001 in front; an end lying on
// the plane counts as behind. Where Evaluate gives z, ends at z = 2 and z = -2 become 2 and 0.
bool ClipSegmentToPlane(geometry::CPoint3d& p0, geometry::CPoint3d& p1,
                        const geometry::CPlane3d& plane)
{
    const bool front0 = plane.Evaluate(p0) >= kTimeTolerance;
    const bool front1 = plane.Evaluate(p1) >= kTimeTolerance;
    if (front0 && front1)
    {
        return true;
    }
    if (!front0 && !front1)
    {
        return false;
    }
    // References pick the end to move, so the same code serves either direction. The ends evaluate
    // differently here, so the direction between them is not zero.
    geometry::CPoint3d& behind = front0 ? p1 : p0;
    const geometry::CPoint3d& front = front0 ? p0 : p1;
    geometry::CPoint3d crossing;
    if (plane.IntersectLineThrough(front, geometry::CUnitVector3d(behind - front), crossing))
    {
        behind = crossing;
    }
    return true;
}

void ArchiveReadViewPage(mfc::CArchive& archive, CViewPage*& scene)
{
    // The cast is unchecked and relies on ReadObject being asked for this class; a null result
    // stays null.
    scene = static_cast<CViewPage*>(mfc::ReadObject(archive, CViewPage::GetThisClass()));
}

} // namespace orlend::model
