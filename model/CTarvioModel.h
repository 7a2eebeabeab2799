#pragma once

// The model object, owner of everything in one model: the root component with every entity,
// the camera, the display and shadow settings, options, scenes, styles, fonts, the version
// record, the edit path, the selection and the undo manager. A model is a CObject and,
// through its CDBListener part, a listener of its own undo manager. It is reference-counted
// (views hold references) and one model at a time is the process-wide current model.

#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CTransformation.h"
#include "kernel/CDBListener.h"
#include "kernel/CObject.h"
#include "model/CMorrelCS.h"
#include "model/CSelectionSet.h"
#include "model/CVersionInfo.h"
#include "scenes/CCamera.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDib;

namespace orlend::annotations
{
class CDimensionStyle;
class CFontManager;
class CTextStyle;
} // namespace orlend::annotations

namespace orlend::appearance
{
class CRenderingOptions;
class CShadowInfo;
} // namespace orlend::appearance

namespace orlend::render
{
class IDrawingHelper;
class IModelView;
} // namespace orlend::render

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{

class CAttributeContainer;
class CAttributeNamed;
class CBackgroundImage;
class CComponent;
class CComponentBehavior;
class CComponentDefinition;
class CComponentInstance;
class CContributorManager;
class CEntity;
class CEntitySet;
class COptionsManager;
class CBackReferenceMap;
class CInstancePath;
class CLayerManager;
class CSchemaManager;
class CSectionPlane;
class CTvoStyleManager;
class CUndoManager;
class CUnitsOptions;
class CWatermarkManager;
class CPageList;

class CTarvioModel : public mfc::CObject, public CDBListener
{
    ORLEND_DECLARE_SERIAL(CTarvioModel)

public:
    // Makes the members (CreateMembers) with this model current for the time, sets the
    // default view, makes the undo manager with the current undo limit (current when none
    // is) and registers the listener part with it.
    CTarvioModel();
    // A model made from a component definition: a copy of its entities (which keep using the
    // source's definitions, materials, layers and fonts until AdoptUsedResources), its own
    // copy of the definition's behaviour, the definition's GUID, name, description and
    // dictionaries.
    explicit CTarvioModel(CComponentDefinition* definition);
    CTarvioModel(const CTarvioModel&) = delete;
    CTarvioModel& operator=(const CTarvioModel&) = delete;
    // Posts "DeleteModelNotification", tells the listeners, erases every member, and stops
    // being current ("ModelSwitchedNotification" with this model and null).
    ~CTarvioModel() override;

    // The model file: reads when the archive is loading, writes otherwise. A read's outcome
    // is the load status (0 loaded, 1 not a model, 2 newer version, 3 components nested
    // deeper than the view can draw, 4 more instances placed, all told, than the view can
    // draw) or the kernel exception that leaves it; nothing else leaves it.
    void Serialize(mfc::CArchive& archive) override;
    static constexpr int32_t kLoaded = 0;
    static constexpr int32_t kNotAModel = 1;
    static constexpr int32_t kNewerVersion = 2;
    static constexpr int32_t kNestedTooDeep = 3;
    static constexpr int32_t kTooManyInstances = 4;

    // The model's properties: the "ModelProperties" dictionary of its attribute container.
    // FindModelProperties makes nothing and answers null without it; GetModelProperties makes
    // the container and the dictionary when missing, unrecorded for undo. A property reads
    // as its value's text, empty when missing or "NULL" in any letter case; setting one
    // stores a text value, unrecorded for undo.
    CAttributeNamed* FindModelProperties() const;
    CAttributeNamed* GetModelProperties();
    utils::orlend_ustring GetModelProperty(const utils::orlend_ustring& key) const;
    void SetModelProperty(const utils::orlend_ustring& key, const utils::orlend_ustring& text);
    utils::orlend_ustring GetName() const;
    void SetName(const utils::orlend_ustring& name);
    utils::orlend_ustring GetDescription() const;
    void SetDescription(const utils::orlend_ustring& description);
    utils::orlend_ustring GetTags() const;
    void SetTags(const utils::orlend_ustring& tags);
    // Before every write: "IsDynamic" (the root component has behaviours) and "IsClassified"
    // (it carries applied schema types).
    void UpdateModelProperties();
    // The root component's "GeoReference" dictionary; null without it.
    CAttributeNamed* GetGeoReference() const;
    virtual int32_t GetEntityType() const { return 34; }
    // Resets the model to an empty one: undo histories, edit path, entity identifiers,
    // scenes, styles, watermarks, shadow and rendering settings, axes, behaviour, the root
    // component's contents, GUID, dictionaries, pictures, back references and the view.
    virtual void Clear();
    // Makes every member that is still missing, with this model current for the time.
    void CreateMembers();

    int32_t AddRef();
    // At 0 writes a message and answers 0; otherwise deletes the model when the count
    // reaches 0, with undo recording suspended.
    int32_t Release();
    int32_t GetRefCount() const { return m_refCount; }

    // SetCurrentModel with this model, then ActivateProviders of its options manager.
    void MakeCurrent();

    // The view a new or cleared model has: eye (0, 0, 500) looking at the origin, up +y,
    // perspective with a field of view of 30 degrees, no image shift, free aspect ratio.
    static void SetDefaultView(scenes::CCamera& camera);

    bool GetSuppressChangeNotifications() const { return m_suppressChangeNotifications; }
    void SetSuppressChangeNotifications(bool suppress) { m_suppressChangeNotifications = suppress; }
    CUndoManager* GetUndoManager() const { return m_undoManager.get(); }
    CVersionInfo& GetVersionInfo() { return m_versionInfo; }
    const CVersionInfo& GetVersionInfo() const { return m_versionInfo; }

    // The file the model was read from (set by the document after a read) and its title.
    utils::orlend_ustring GetFilePath() const { return m_filePath; }
    void SetFilePath(const utils::orlend_ustring& path) { m_filePath = path; }
    utils::orlend_ustring GetFileTitle() const { return m_fileTitle; }
    void SetFileTitle(const utils::orlend_ustring& title) { m_fileTitle = title; }
    // The model's identity, null until the first write makes one.
    const utils::GuidValue& GetGuid() const { return m_guid; }
    void SetGuid(const utils::GuidValue& guid) { m_guid = guid; }
    // Outcome of the last read: 0 loaded, 1 not a model, 2 newer version.
    int32_t GetLoadStatus() const { return m_loadStatus; }
    void SetLoadStatus(int32_t status) { m_loadStatus = status; }
    // A word read from newer files and not used, and a setting kept and written back as is.
    int32_t GetReservedWord() const { return m_reservedWord; }
    void SetReservedWord(int32_t word) { m_reservedWord = word; }
    int32_t GetModelSettings() const { return m_modelSettings; }
    void SetModelSettings(int32_t settings) { m_modelSettings = settings; }
    // "Redefine thumbnail on save"; on in a new model.
    bool GetRedefineThumbnail() const { return m_redefineThumbnail; }
    void SetRedefineThumbnail(bool redefine) { m_redefineThumbnail = redefine; }
    // The stored picture of the model and a second stored picture (owned, null when none).
    // A new picture becomes the model's and the previous one is deleted.
    CDib* GetThumbnail() const { return m_thumbnail; }
    void SetThumbnail(CDib* picture);
    CDib* GetSecondPicture() const { return m_secondPicture; }
    void SetSecondPicture(CDib* picture);

    // The model's current view.
    scenes::CCamera& GetCamera() { return m_camera; }
    const scenes::CCamera& GetCamera() const { return m_camera; }
    // The model's own attribute dictionaries (owned), null until first needed. A new
    // container becomes the model's and the previous one is erased.
    CAttributeContainer* GetAttributeContainer() const { return m_attributes; }
    void SetAttributeContainer(CAttributeContainer* container);
    // How the model behaves when placed as a component (owned). A new one becomes the
    // model's and the previous one is erased.
    CComponentBehavior* GetComponentBehavior() const { return m_componentBehavior; }
    void SetComponentBehavior(CComponentBehavior* behavior);
    // The sun and shadow settings (owned). ReplaceShadowInfo makes a new set the model's
    // (its owner is this model) and erases the previous one.
    virtual appearance::CShadowInfo* GetShadowInfo() const { return m_shadowInfo; }
    void ReplaceShadowInfo(appearance::CShadowInfo* info);
    // The picture behind the model (the model holds one reference), null when none.
    CBackgroundImage* GetBackgroundImage() const { return m_backgroundImage; }
    // Takes a reference on the new picture (null allowed) and gives back the old one's.
    void SetBackgroundImage(CBackgroundImage* picture);
    // The model's camera takes the camera's values.
    void SetCamera(const scenes::CCamera& camera);
    // The model's shadow settings take the given ones' and post "ShadowNotification" code 6.
    void SetShadowInfo(const appearance::CShadowInfo& info);
    // The model's axes take the origin and axes of the given ones.
    void SetAxes(const CMorrelCS& axes);
    // The selected entities; its observers are told of every change.
    CSelectionSet& GetSelection() { return m_selection; }
    // The model's drawing axes and the axes gizmo of the active component; both are reset
    // when the model is cleared.
    CMorrelCS& GetAxes() { return m_axes; }
    CComponentCS& GetComponentAxes() { return m_componentAxes; }
    // The model's back-reference map, made on first use and freed by Clear.
    CBackReferenceMap& GetBackReferences();
    CBackReferenceMap* FindBackReferences() const { return m_backReferences.get(); }
    // The root component, holding every top-level entity and the model-level managers; made
    // on first use. FindRootComponent does not make it.
    CComponent* GetRootComponent();
    CComponent* FindRootComponent() const { return m_root; }
    const CComponent* GetRootComponent() const { return m_root; }
    // Replaces the root (the loader's): the old one is erased, the new one belongs to the
    // model from now on.
    void SetRootComponent(CComponent* root);
    // The path of the instances whose definitions are open for editing, outermost first;
    // empty while the root is edited.
    CInstancePath& GetEditPath();
    const CInstancePath* FindEditPath() const { return m_editPath.get(); }

    // The edit context. The active instance is the last instance of the edit path (null for
    // an empty path or a null model); the active component is its definition, else the root
    // component (null only for a null model); the active transformation is the active
    // component's edit transformation (the identity at the top level).
    static CComponentInstance* GetActiveInstance(const CTarvioModel* model);
    static CComponent* GetActiveComponent(CTarvioModel* model);
    static geometry::CTransformation GetActiveTransform(CTarvioModel* model);
    // Whether the component is the definition of an instance of the edit path.
    bool IsInEditPath(const CComponent* component) const;
    void PushEditPath(CComponentInstance* instance);
    void PopEditPath();
    void ClearEditPath();
    bool IsEditPath(const CInstancePath& path) const;
    // Adds the entity to the active component; answers it.
    CEntity* AddToActiveComponent(CEntity* entity);
    // The active section plane of the active component, null when none or for a null model;
    // the setter drops the slices of the old and the new plane.
    static CSectionPlane* GetActiveSectionPlane(CTarvioModel* model);
    static void SetActiveSectionPlane(CTarvioModel* model, CSectionPlane* plane);
    CSectionPlane* GetActiveSectionPlane();
    void SetActiveSectionPlane(CSectionPlane* plane);
    // The active planes of the root and of every definition placed in it; the setter first
    // deactivates those, then activates each given plane in the component that owns it.
    void GetActiveSectionPlanes(std::vector<CSectionPlane*>& planes);
    void SetActiveSectionPlanes(const std::vector<CSectionPlane*>& planes);
    // While section cuts are displayed: hands the pick helper the active plane of the
    // component holding each instance of the edit path and, with the flag, that of the
    // active component; the pop takes back as many.
    void PushSectionCuts(shadows::IPickHelper& helper, bool includeActiveComponent);
    void PopSectionCuts(shadows::IPickHelper& helper, bool includeActiveComponent);

    // The model's option providers, a copy of the default manager made with the model.
    COptionsManager* GetOptionsManager() const { return m_optionsManager.get(); }
    // The "UnitsOptions" provider of the model's options manager; null for a null model or
    // one without it.
    static CUnitsOptions* GetUnitsOptions(const CTarvioModel* model);

    // The whole-model check: the layer list, material list, font manager, rendering options,
    // shadow info and axes (a missing one appends its message and ends the check with 3),
    // then the definitions, the root component, the scenes, the watermarks and the background
    // picture, each result merged into the worst (MergeValidityResult). The members' checks
    // run even while SkipValidityChecks is on; with results a results map is handed to them.
    // In mode 2 everything but 3 answers 0.
    int32_t CheckValidity(int32_t mode, bool withResults);
    // Repairs after a read. Scene pictures record their files' modification times (true when
    // one changed) and linked ones reload an outdated image; holders of equal pictures share
    // one; the root's "GeoReference" dictionary gets its missing entries; every dimension of
    // the root and of each definition gets the model's dimension style.
    bool RefreshBackgroundPictures();
    void ShareEqualImages();
    void CompleteGeoReference();
    void ApplyDimensionStyle();
    // A picture the model already holds that equals the given one (CDib::IsEqual): texture
    // images of the materials and the layers' materials, the background picture, the scenes'
    // pictures, the watermarks of the manager and of each style. Null for a null picture.
    CDib* FindEqualImage(CDib* image) const;
    // A new picture of the file (count 0), null for an empty path or a file that does not
    // load; with share, an equal picture the model holds instead (the new one is deleted).
    CDib* LoadImageFile(const utils::orlend_ustring& path, bool share);
    // Whether textures are drawn with mipmaps; on in a new model. A change posts
    // "ModelMipmapChangedNotification" with the model.
    bool GetMipmapping() const { return m_mipmapping; }
    void SetMipmapping(bool mipmapping);
    // The rendering options the model is drawn with (owned), null while it has none. A new
    // set becomes the model's (its owner is this model) and the previous one is deleted.
    virtual appearance::CRenderingOptions* GetRenderingOptions() const
    {
        return m_renderingOptions.get();
    }
    void SetRenderingOptions(appearance::CRenderingOptions* options);
    // The model's watermarks and styles (owned), null while it has none. A new manager
    // becomes the model's and the previous one is erased.
    CWatermarkManager* GetWatermarkManager() const { return m_watermarkManager; }
    void SetWatermarkManager(CWatermarkManager* manager);
    CTvoStyleManager* GetStyleManager() const { return m_styleManager; }
    void SetStyleManager(CTvoStyleManager* manager);
    // The model's scenes (owned), null while it has none. A new list becomes the model's and
    // the previous one is erased.
    CPageList* GetPageList() const { return m_pageList; }
    // The classification schemas applied to the model, made with it and owned by it.
    CSchemaManager* GetSchemaManager() const { return m_schemaManager; }
    void SetPageList(CPageList* list);

    // The font table, the text style and the dimension style, made with the model and owned
    // by it; the styles start with the table's default fonts.
    annotations::CFontManager* GetFontManager() const { return m_fontManager; }
    annotations::CTextStyle* GetTextStyle() const { return m_textStyle; }
    annotations::CDimensionStyle* GetDimensionStyle() const { return m_dimensionStyle; }
    // Each new one becomes the model's and the previous one is erased (the styles' fonts are
    // let go first).
    void SetFontManager(annotations::CFontManager* manager);
    void SetTextStyle(annotations::CTextStyle* style);
    void SetDimensionStyle(annotations::CDimensionStyle* style);

    // The location snapshots: groups whose "Source" dictionary says "Location Snapshot",
    // in the component (the root for null) and the definitions placed in it, each definition
    // walked once. The flag setter locks or unlocks every snapshot of the model.
    void CollectLocationSnapshots(CComponent* component, CEntitySet& snapshots);
    void SetLocationSnapshotsFlag(bool value);
    // "UsesGeoReferencing" of the "GeoReference" dictionary; without one the location
    // counts as manual.
    bool UsesGeoReferencing() const;
    bool IsLocationManual() const;
    // Transforms the active component, every scene and the view's camera; a geo-referenced
    // model keeps its place on Earth.
    void TransformModel(const geometry::CTransformation& transformation, render::IModelView* view);

    // Erases the definitions, layers, materials and styles that nothing uses; with record
    // undo as one operation named "Purge".
    void Purge(bool recordUndo);
    bool HasUnusedItems();
    // A new definition in the root's list, its name made unique.
    CComponentDefinition* CreateDefinition(const utils::orlend_ustring& name, int32_t value = 0);
    // For a model made from a definition of the source: the root's entities are copied anew
    // so that they refer to copies of the source's definitions, materials, layers and fonts,
    // which join this model's lists (the source keeps and erases its own). The first layer's
    // material takes the source's first layer's. Without undo records.
    void AdoptUsedResources(CTarvioModel* source);
    // Elements whose layer the manager (the root's for null) does not hold take its layer of
    // the same name, or their layer joins it; a null component means the root with its own
    // and the axes' layer. Each definition is walked once.
    void FixLayerReferences(CComponent* component, CLayerManager* layers);
    // The contributor manager's AddContributor; false without one.
    bool AddContributor(const utils::orlend_ustring& userId, const utils::orlend_ustring& nickname);
    CContributorManager* GetContributorManager() const { return m_contributorManager; }
    void AddEntitiesToActiveComponent(const std::vector<CEntity*>& entities);
    bool RemoveFromActiveComponent(CEntity* entity);
    // The text style's fonts, made with undo recording suspended.
    void EnsureTextFont();

    // Every rendering option assigned from the given ones (each one that differs posts its
    // change).
    void SetRenderingOptions(const appearance::CRenderingOptions& options);
    bool IsMipmapping() const { return m_mipmapping; }
    // Lets go of the GL objects of the materials, layer textures, styles, entities,
    // watermarks and background pictures of the model; the view calls it when it resets its
    // GL state.
    void ReleaseGLResources(render::IDrawingHelper* context);

    // Model files by path. LoadFromFile is false when the file does not open, or, after the
    // read failed (reported unless the user aborted it in the validity check), with the model
    // cleared and without a path; a file that is not a model, is too new or nests too deeply
    // reads as true with the load status telling. LoadTemplate loads the file as a new
    // untitled model (no GUID, name, description, path nor undo history; the sun's date moved
    // to the present year); false, with a cleared model, unless it loaded with status 0.
    // SaveToFile writes a new file beside the target that replaces it only once complete: on
    // any failure the old file is untouched and no temporary file stays. The GUID is renewed
    // before a save when it is null or the model was changed since the last save.
    bool LoadFromFile(const utils::orlend_ustring& path);
    bool LoadTemplate(const utils::orlend_ustring& path);
    bool SaveToFile(const utils::orlend_ustring& path);

private:
    // The two directions of the model file.
    friend class ModelFileReader;
    friend class ModelFileWriter;

    void EraseAnnotationStyles();
    // Erases the root with undo recording suspended; the destructor's.
    void ReleaseRootComponent();
    // Gives back the model's reference on its background picture.
    void ReleaseBackgroundImage();
    void DeletePictures();
    // The destructor's: every member erased or deleted, in order.
    void DestroyMembers();
    // The constructors' end: default view, undo manager and the listeners.
    void FinishConstruction();

    bool m_suppressChangeNotifications = false;
    bool m_mipmapping = true;
    bool m_redefineThumbnail = true;
    utils::orlend_ustring m_filePath;
    utils::orlend_ustring m_fileTitle;
    CAttributeContainer* m_attributes = nullptr;
    scenes::CCamera m_camera;
    appearance::CShadowInfo* m_shadowInfo = nullptr;
    utils::GuidValue m_guid;
    CComponentBehavior* m_componentBehavior = nullptr;
    CDib* m_thumbnail = nullptr;
    CDib* m_secondPicture = nullptr;
    CBackgroundImage* m_backgroundImage = nullptr;
    int32_t m_reservedWord = 0;
    int32_t m_modelSettings = 0;
    int32_t m_loadStatus = 0;
    CVersionInfo m_versionInfo;
    CSelectionSet m_selection;
    CMorrelCS m_axes;
    CComponentCS m_componentAxes{0, false, true, false, CComponentCS::kDefaultBandFactor};
    std::unique_ptr<COptionsManager> m_optionsManager;
    std::unique_ptr<CUndoManager> m_undoManager;
    std::unique_ptr<CBackReferenceMap> m_backReferences;
    annotations::CFontManager* m_fontManager = nullptr;
    annotations::CTextStyle* m_textStyle = nullptr;
    annotations::CDimensionStyle* m_dimensionStyle = nullptr;
    CComponent* m_root = nullptr;
    std::unique_ptr<CInstancePath> m_editPath;
    std::unique_ptr<appearance::CRenderingOptions> m_renderingOptions;
    CWatermarkManager* m_watermarkManager = nullptr;
    CPageList* m_pageList = nullptr;
    CTvoStyleManager* m_styleManager = nullptr;
    CSchemaManager* m_schemaManager = nullptr;
    int32_t m_refCount = 1;
    CContributorManager* m_contributorManager = nullptr;
};

// Raises the running result of the whole-model check to the given one when it is worse;
// answers the running result.
int32_t MergeValidityResult(int32_t result);

// The data of "ModelSwitchedNotification".
struct ModelSwitchedData
{
    CTarvioModel* previous;
    CTarvioModel* current;
};

// When the model differs from the current one: makes it current, posts
// "ModelSwitchedNotification" (previous, new) and, for a model with an undo manager, makes
// that manager current. Answers the previous current model.
CTarvioModel* SetCurrentModel(CTarvioModel* model);
CTarvioModel* GetCurrentModel();

// Makes a model current for its scope and the remembered one current again on every exit.
class CurrentModelScope
{
public:
    explicit CurrentModelScope(CTarvioModel* model);
    ~CurrentModelScope();
    CurrentModelScope(const CurrentModelScope&) = delete;
    CurrentModelScope& operator=(const CurrentModelScope&) = delete;

private:
    CTarvioModel* m_previous;
};

// Start-up of the model kernel: registers the model's option providers with the default
// options manager (once).
void InitializeModelKernel();

} // namespace orlend::model
