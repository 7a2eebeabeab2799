#pragma once

// A scene: a page of the model that remembers a chosen part of the model's display state
// (camera, rendering options and style, shadow settings, drawing axes, hidden entities, layer
// visibility, active section planes) with its own transition and delay times, a background picture
// and an optional thumbnail.

#include "foundation/orlend_ustring.h"
#include "scenes/CCamera.h"
#include "scenes/CTarvioPage.h"
#include "scenes/LazyMutex.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::appearance
{
class CRenderingOptions;
class CShadowInfo;
} // namespace orlend::appearance

namespace orlend::geometry
{
class CPlane3d;
class CPoint3d;
} // namespace orlend::geometry

namespace orlend::model
{

class CBackgroundImage;
class CMorrelCS;
class CTvoStyle;
class CWatermark;
class CDrawingElement;
class CLayer;
class CSectionPlane;

class CViewPage : public CTarvioPage
{
    ORLEND_DECLARE_SERIAL(CViewPage)

public:
    enum StoreFlag : uint32_t
    {
        kStoreCamera = 0x01,
        kStoreRenderingOptions = 0x02,
        kStoreShadowInfo = 0x04,
        kStoreAxes = 0x08,
        kStoreHiddenEntities = 0x10,
        kStoreLayers = 0x20,
        kStoreSectionPlanes = 0x40,
    };
    // The mask a scene made from the view is captured with.
    static constexpr uint32_t kCaptureAll = 4095;

    using HiddenSet = std::set<CDrawingElement*>;

    CViewPage();
    CViewPage(const utils::orlend_ustring& name, const utils::orlend_ustring& description,
              uint32_t flags);
    // Copies of the stored state without the background picture and thumbnail; a copy does
    // not follow the model's entity events.
    CViewPage(const CViewPage& other);
    CViewPage& operator=(const CViewPage&) = delete;
    ~CViewPage() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CViewPage(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etViewPage; }

    bool IsIncludedInAnimation() const override { return m_includeInAnimation; }
    bool NeedsEntityEvents() const override { return m_needsEntityEvents; }
    // False while "PageOptions" shows no transitions or the scene stores none of camera,
    // shadow info, section planes and rendering options; else whether the scene's own time
    // is at least 0.001 in size (-1 counts).
    // A transition from what the view shows to this scene over its transition time, when
    // HasTransition; else null. The caller owns it.
    scenes::IAnimation* CreateTransition(render::IModelView* view, CTarvioPage* previous) override;
    virtual bool HasTransition() const;
    virtual bool TransitionsWatermarks() const { return !m_watermarkTransitionSuppressed; }
    // The model's watermarks become copies of those of the scene's style.
    virtual void ApplyStyleWatermarks();

    // Stores the model's state for the bits set in both the flags and the mask; a null camera
    // or null options mean the model's. forNewScene judges the layers as a new scene would.
    void Capture(CTarvioModel* model, const scenes::CCamera* camera,
                 const appearance::CRenderingOptions* renderingOptions, uint32_t mask,
                 bool forNewScene);
    // Capture of the view's model with the view's camera and rendering options.
    void UpdateFromView(render::IModelView* view, uint32_t mask, bool forNewScene);
    // Puts every layer of the model back to its default visibility, then flips the listed
    // ones; true when anything was changed. Only for a scene that stores layers.
    bool ApplyLayers();
    // The scene's camera, placed for the view's shape when the scene's background picture
    // has a placement and the camera's image shift is on at its neutral values.
    scenes::CCamera GetCameraForView(render::IModelView* view) const;
    // For each part both scenes store, the other scene's value.
    void CopySettingsFrom(const CViewPage& other);

    // Refreshes the scene's own rendering options from its style (the current model's edit
    // copy when the style is the active one), with notifications suspended; only for a
    // scene storing options and a style while the current model has a style manager.
    void ApplyStyle();
    // The watermarks of the scene's style, in order; empty without a style or list.
    void GetStyleWatermarks(std::vector<CWatermark*>& watermarks) const;

    // Restores the stored parts into the scene's model, then posts "Activate Page".
    void Activate(render::IModelView* view) override;

    void OnEntityErased(CEntity* entity) override;
    // The model cleared its contents.
    void OnModelEvent(CTarvioModel* model) override;

    // The name, in parentheses when the scene is left out of animations.
    utils::orlend_ustring GetTabLabel() const override;

    // Deletes the rendering options, shadow info, axes and thumbnail, forgets the style and
    // releases the background picture.
    void ReleaseStoredState();

    uint32_t GetFlags() const { return m_flags; }
    bool Stores(uint32_t flag) const { return (m_flags & flag) != 0; }
    void SetStoresCamera(bool on) { SetStoreBit(kStoreCamera, on); }
    void SetStoresRenderingOptions(bool on) { SetStoreBit(kStoreRenderingOptions, on); }
    void SetStoresShadowInfo(bool on) { SetStoreBit(kStoreShadowInfo, on); }
    void SetStoresAxes(bool on) { SetStoreBit(kStoreAxes, on); }
    void SetStoresHiddenEntities(bool on) { SetStoreBit(kStoreHiddenEntities, on); }
    void SetStoresLayers(bool on) { SetStoreBit(kStoreLayers, on); }
    void SetStoresSectionPlanes(bool on) { SetStoreBit(kStoreSectionPlanes, on); }
    // All bits of the mask at once, filling and emptying nothing.
    void SetStoreFlags(uint32_t mask, bool on);
    // For a scene that stores layers: the layer is listed exactly when the visibility asked
    // equals its hidden-by-default bit.
    bool SetLayerVisible(CLayer* layer, bool visible);

    scenes::CCamera& GetCamera() { return m_camera; }
    const scenes::CCamera& GetCamera() const { return m_camera; }
    appearance::CRenderingOptions* GetRenderingOptions() const { return m_renderingOptions; }
    appearance::CShadowInfo* GetShadowInfo() const { return m_shadowInfo; }
    // The scene's own drawing axes, parented to the scene; null until stored.
    CMorrelCS* GetAxes() const { return m_axes; }
    CTvoStyle* GetStyle() const { return m_style; }
    // The style the scene's rendering options came from; not owned.
    void SetStyle(CTvoStyle* style) { m_style = style; }
    const HiddenSet& GetHiddenEntities() const { return m_hidden; }
    const std::vector<CLayer*>& GetLayers() const { return m_layers; }
    const std::vector<CSectionPlane*>& GetSectionPlanes() const { return m_sectionPlanes; }
    void SetSectionPlanes(std::vector<CSectionPlane*> planes)
    {
        m_sectionPlanes = std::move(planes);
    }
    void SetHiddenEntities(HiddenSet hidden) { m_hidden = std::move(hidden); }

    void SetIncludedInAnimation(bool included) { m_includeInAnimation = included; }
    double GetOwnTransitionTime() const { return m_transitionTime; }
    double GetDelayTime() const { return m_delayTime; }
    void SetTransitionTime(double seconds) { m_transitionTime = seconds; }
    void SetDelayTime(double seconds) { m_delayTime = seconds; }
    // The scene's time when not negative, else the "PageOptions" transition time.
    double GetTransitionTime() const;
    // The scene's delay when not negative, else the "SlideshowOptions" slide time; a null
    // scene is allowed.
    static double GetSlideTime(const CViewPage* scene);

    CBackgroundImage* GetBackgroundImage() const { return m_backgroundImage; }
    // Takes a reference to the new picture and releases the old one.
    void SetBackgroundImage(CBackgroundImage* picture);
    bool GetBackgroundImageFlag() const { return m_backgroundImageFlag; }
    void SetBackgroundImageFlag(bool flag) { m_backgroundImageFlag = flag; }
    imageutils::ImageRep* GetThumbnail() const { return m_thumbnail.get(); }
    // Takes ownership.
    void SetThumbnail(imageutils::ImageRep* image);

    // Only for a scene that stores rendering options.
    void SuppressWatermarkTransition();
    void AllowWatermarkTransition();

private:
    void SetStoreBit(uint32_t flag, bool on);
    void FillFromModel(uint32_t flag);
    // The axes, created and parented to the scene when missing.
    CMorrelCS& EnsureAxes();
    void ReadParts(mfc::CArchive& archive, uint32_t version);
    void WriteParts(mfc::CArchive& archive, int32_t saveVersion);

    uint32_t m_flags = 0;
    scenes::CCamera m_camera;
    HiddenSet m_hidden;
    CTvoStyle* m_style = nullptr;
    appearance::CRenderingOptions* m_renderingOptions = nullptr;
    appearance::CShadowInfo* m_shadowInfo = nullptr;
    CMorrelCS* m_axes = nullptr;
    std::vector<CLayer*> m_layers;
    std::vector<CSectionPlane*> m_sectionPlanes;
    bool m_includeInAnimation = true;
    mutable utils::orlend_ustring m_tabLabel;
    double m_transitionTime = -1.0;
    double m_delayTime = -1.0;
    CBackgroundImage* m_backgroundImage = nullptr;
    bool m_backgroundImageFlag = true;
    std::unique_ptr<imageutils::ImageRep> m_thumbnail;
    bool m_needsEntityEvents = true;
    scenes::LazyMutex m_imageLock;
    bool m_watermarkTransitionSuppressed = false;
};

// Reads an object reference of class CViewPage; the caller holds the result.
void ArchiveReadViewPage(mfc::CArchive& archive, CViewPage*& scene);

// Keeps the part of the segment p0-p1 in front of the plane (signed distance at least
// 0.001); false when both ends are behind.
bool ClipSegmentToPlane(geometry::CPoint3d& p0, geometry::CPoint3d& p1,
                        const geometry::CPlane3d& plane);

} // namespace orlend::model
