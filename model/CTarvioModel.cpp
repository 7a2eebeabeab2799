/*
 * Builds, empties and tears down a model with the managers, styles and options it holds, and keeps
 * track of the current model. Construction fills in the members that are missing, then adds the
 * undo manager and its listeners. Members that are replaced or destroyed mostly go through
 * EraseQuietly, while Clear keeps the managers and resets them in place. The order of teardown
 * matters, because pages, styles, fonts and undo records refer to one another. All models share
 * s_currentModel, which CurrentModelScope switches for a stretch of code and then puts back.
 */
#include "model/CTarvioModel.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkManager.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CInstancePath.h"
#include "components/ComponentServices.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/NotificationNames.h"
#include "kernel/BlockPool.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEntity.h"
#include "kernel/CException.h"
#include "model/CAttributeContainer.h"
#include "model/CContributorManager.h"
#include "model/CLayerManager.h"
#include "model/COptionsManager.h"
#include "model/CPrintOptions.h"
#include "model/CUndoManager.h"
#include "model/CUnitsOptions.h"
#include "model/UndoRecording.h"
#include "model/classification/CSchemaManager.h"
#include "model/detail/ComponentManagers.h"
#include "scenes/CPageList.h"
#include "scenes/SceneOptions.h"

#include <cstdio>
#include <malloc.h>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CTarvioModel, mfc::CObject, mfc::kSchemaVersionable | 25)

namespace
{
CTarvioModel* s_currentModel = nullptr;

// Gives the memory of a model that closed back to the system: the pools' chunks whose blocks
// are all free, then the heap's free pages (the engine's arrays and the model's own vectors),
// so that a small model opened after a large one does not keep the large one's memory.
void ReleaseClosedModelMemory()
{
    // The pools go first, so that the chunks they give up can be among the pages the heap returns
    // afterwards.
    BlockPool::ReleaseAllFreeChunks();
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

void PostSwitch(CTarvioModel* previous, CTarvioModel* current)
{
    // The data lives on this stack frame, so an observer may use the pointer only during the call.
    ModelSwitchedData data{previous, current};
    ::GetNotificationCenter().PostNotification(notifications::kModelSwitchedNotification, &data);
}
// Members leave without undo records or news: observers heard "DeleteModelNotification" or
// the reset already.
template <typename Member>
void EraseQuietly(Member*& member)
{
    if (member == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    // The member is set to null before Erase runs, so code reached from the erasure that asks the
    // model for it gets null rather than an object on its way out.
    Member* erased = member;
    member = nullptr;
    erased->Erase();
}

template <typename Member>
void ReplaceMember(Member*& member, Member* replacement)
{
    // Without this test, setting the object already held would erase it and then store the pointer
    // to it.
    if (replacement != member)
    {
        EraseQuietly(member);
        member = replacement;
    }
}
} // namespace

void CTarvioModel::SetRenderingOptions(appearance::CRenderingOptions* options)
{
    // Resetting the unique pointer to the object it already owns would delete that object and keep
    // its address.
    if (options == m_renderingOptions.get())
    {
        return;
    }
    // Materials drawn for this model read their transparency options from the set.
    appearance::InstallMaterialDrawOptionsReader();
    // The model takes ownership and the former set is deleted here. Null is allowed and leaves the
    // model without options.
    m_renderingOptions.reset(options);
    if (options != nullptr)
    {
        options->SetOwnerModel(this);
    }
}

void CTarvioModel::SetWatermarkManager(CWatermarkManager* manager)
{
    ReplaceMember(m_watermarkManager, manager);
}

void CTarvioModel::SetPageList(CPageList* list)
{
    ReplaceMember(m_pageList, list);
}

void CTarvioModel::SetStyleManager(CTvoStyleManager* manager)
{
    ReplaceMember(m_styleManager, manager);
}

CTarvioModel* SetCurrentModel(CTarvioModel* model)
{
    CTarvioModel* previous = s_currentModel;
    if (model != previous)
    {
        // Stored before the post, so an observer that calls GetCurrentModel already gets the new
        // model.
        s_currentModel = model;
        PostSwitch(previous, model);
        // The undo manager follows the model only if the model has one. Switching to null, or to a
        // model still under construction, leaves the former undo manager current.
        if (model != nullptr && model->GetUndoManager() != nullptr)
        {
            SetCurrentUndoManager(model->GetUndoManager());
        }
    }
    return previous;
}

CTarvioModel* GetCurrentModel()
{
    return s_currentModel;
}

CurrentModelScope::CurrentModelScope(CTarvioModel* model) : m_previous(SetCurrentModel(model)) {}

CurrentModelScope::~CurrentModelScope()
{
    // Whatever was made current inside the scope, the model from before it returns: with A
    // current, a scope for B and a switch to C inside, the end brings back A. If A is current
    // again already, nothing is posted.
    if (s_currentModel != m_previous)
    {
        SetCurrentModel(m_previous);
    }
}

void InitializeModelKernel()
{
    RegisterModelOptionsProviders();
    scenes::RegisterSceneOptionsProviders();
    RegisterPrintOptionsProvider();
    InstallComponentServices();
}

CTarvioModel::CTarvioModel()
{
    FinishConstruction();
}

void CTarvioModel::FinishConstruction()
{
    // The members come first because the steps below use them: the contributor manager is
    // refreshed and later listed with the undo manager, and the root supplies the layers.
    CreateMembers();
    if (m_contributorManager != nullptr)
    {
        m_contributorManager->RefreshContributorsProperty();
    }
    SetDefaultView(m_camera);
    m_undoManager = std::make_unique<CUndoManager>(this, GetUndoLimit());
    // Layer changes and the selection of a model are told to observers.
    if (CLayerManager* layers = LayersOf(m_root))
    {
        layers->SetNotify(true);
    }
    // A selection set starts silent. This call turns its notifications on and drops a change
    // gathered so far without reporting it.
    m_selection.EndBatch(false);
    // DestroyMembers takes both listeners off again; a listener added here needs its removal
    // there.
    m_undoManager->AddDBListener(m_contributorManager);
    m_undoManager->AddDBListener(this);
}

void CTarvioModel::SetDefaultView(scenes::CCamera& camera)
{
    // Construction and Clear share this view, so a new model and an emptied one start with the
    // same camera.
    camera.Set(geometry::CPoint3d(0, 0, 500), geometry::CPoint3d(0, 0, 0),
               geometry::CVector3d(0, 1, 0), 1.0, 1000.0, true, 30.0, 133.0);
    camera.SetImageShift(false, 1.0, 0.0, 0.0);
    camera.SetAspectRatio(0.0);
}

void CTarvioModel::CreateMembers()
{
    // The model is current while its members are built, so a constructor that asks for the current
    // model gets this one. The former model returns when the function ends.
    CurrentModelScope scope(this);
    // The model's own members are no change of whatever operation may be open, and nothing
    // to tell observers about.
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    // Each pointer member is created only when it is missing, so one that is already set is kept.
    // The root comes first because the font manager is built on it.
    if (m_root == nullptr)
    {
        m_root = new CComponent;
    }
    if (m_componentBehavior == nullptr)
    {
        m_componentBehavior = new CComponentBehavior(this);
    }
    if (!m_renderingOptions)
    {
        // Materials drawn for this model read their transparency options from the set.
        appearance::InstallMaterialDrawOptionsReader();
        m_renderingOptions = std::make_unique<appearance::CRenderingOptions>();
    }
    if (m_shadowInfo == nullptr)
    {
        m_shadowInfo = new appearance::CShadowInfo;
    }
    if (!m_optionsManager)
    {
        m_optionsManager.reset(CreateModelOptionsManager());
    }
    if (m_pageList == nullptr)
    {
        m_pageList = new CPageList(this);
    }
    if (m_watermarkManager == nullptr)
    {
        m_watermarkManager = new CWatermarkManager(this);
    }
    if (m_styleManager == nullptr)
    {
        m_styleManager = new CTvoStyleManager(this);
    }
    if (m_fontManager == nullptr)
    {
        m_fontManager = new annotations::CFontManager(m_root);
    }
    if (m_dimensionStyle == nullptr)
    {
        m_dimensionStyle = new annotations::CDimensionStyle(this);
    }
    if (m_textStyle == nullptr)
    {
        m_textStyle = new annotations::CTextStyle(this);
    }
    if (m_schemaManager == nullptr)
    {
        m_schemaManager = new CSchemaManager(this);
    }
    if (m_contributorManager == nullptr)
    {
        m_contributorManager = new CContributorManager(this);
    }
    // The owner is set outside the tests above, so it also reaches members that were kept.
    m_root->SetModel(this);
    m_shadowInfo->SetOwnerModel(this);
    m_renderingOptions->SetOwnerModel(this);
    m_axes.SetOwnerModel(this);
    m_componentAxes.SetOwnerModel(this);
}

void CTarvioModel::EraseAnnotationStyles()
{
    // EraseQuietly suspends recording and notifications only around its own work; these two also
    // cover the SetFont calls.
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    if (m_dimensionStyle != nullptr)
    {
        // The style gives up its font before it is erased, while the font manager still exists.
        m_dimensionStyle->SetFont(nullptr, true);
        EraseQuietly(m_dimensionStyle);
    }
    if (m_textStyle != nullptr)
    {
        m_textStyle->SetFont(nullptr, false);
        m_textStyle->SetSecondFont(nullptr, false);
        EraseQuietly(m_textStyle);
    }
}

void CTarvioModel::ReleaseBackgroundImage()
{
    if (m_backgroundImage == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    CBackgroundImage* picture = m_backgroundImage;
    m_backgroundImage = nullptr;
    // The image is released, not erased: the model gives up its own hold on it, and the pointer is
    // null before that happens.
    picture->Release();
}

void CTarvioModel::DeletePictures()
{
    // Deleting null does nothing, and the pointers are cleared afterwards, so Clear and the
    // destructor can both call this.
    delete m_thumbnail;
    m_thumbnail = nullptr;
    delete m_secondPicture;
    m_secondPicture = nullptr;
}

void CTarvioModel::DestroyMembers()
{
    // Observers heard "DeleteModelNotification": neither the members nor the model's
    // current spell for their erasure are news.
    CNotificationSuspender quiet;
    QuietEntityChanges quietEntities;
    // Members are erased with their own model current. If another model was current, the scope
    // brings it back at the end; if this one was, it stays current and the destructor deals with
    // that.
    CurrentModelScope scope(this);
    UndoRecordingSuspender suspender;
    EraseQuietly(m_attributes);
    // Before the undo manager, which the pages' listeners leave.
    EraseQuietly(m_pageList);
    // Styles hold watermarks: the style manager goes first.
    EraseQuietly(m_styleManager);
    EraseQuietly(m_watermarkManager);
    EraseQuietly(m_shadowInfo);
    m_optionsManager.reset();
    EraseQuietly(m_componentBehavior);
    EraseAnnotationStyles();
    // The root's texts and dimensions give their fonts back first; the table goes after them.
    ReleaseRootComponent();
    EraseQuietly(m_fontManager);
    ReleaseBackgroundImage();
    EraseQuietly(m_schemaManager);
    if (m_undoManager)
    {
        // The contributor manager must leave the listener list before it is deleted, or the undo
        // manager would keep a pointer to it.
        m_undoManager->RemoveDBListener(m_contributorManager);
    }
    delete m_contributorManager;
    m_contributorManager = nullptr;
    if (m_undoManager)
    {
        // The undo manager itself still exists here; the destructor destroys it after this
        // function returns.
        m_undoManager->RemoveDBListener(this);
    }
}

CTarvioModel::~CTarvioModel()
{
    ::GetNotificationCenter().PostNotification(notifications::kDeleteModelNotification, this);
    // The listeners hear of the deletion while the members still exist; DestroyMembers follows.
    if (m_undoManager)
    {
        m_undoManager->GetListeners().NotifyModelDeleted(this);
    }
    DestroyMembers();
    DeletePictures();
    m_undoManager.reset();
    // After the undo records, which may name the set.
    m_renderingOptions.reset();
    m_backReferences.reset();
    // The pointer is cleared before the post, so GetCurrentModel answers null to observers. The
    // model passed as the previous one has lost its members by now and is good for comparing
    // addresses only.
    if (s_currentModel == this)
    {
        s_currentModel = nullptr;
        PostSwitch(this, nullptr);
    }
    // Comes last, when the blocks of the members are already free and can be given back.
    ReleaseClosedModelMemory();
}

void CTarvioModel::SetThumbnail(CDib* picture)
{
    // The model owns the picture and deletes the former one. Setting the same pointer again must
    // not delete it.
    if (picture != m_thumbnail)
    {
        delete m_thumbnail;
        m_thumbnail = picture;
    }
}

void CTarvioModel::SetSecondPicture(CDib* picture)
{
    if (picture != m_secondPicture)
    {
        delete m_secondPicture;
        m_secondPicture = picture;
    }
}

void CTarvioModel::SetAttributeContainer(CAttributeContainer* container)
{
    ReplaceMember(m_attributes, container);
}

void CTarvioModel::SetComponentBehavior(CComponentBehavior* behavior)
{
    ReplaceMember(m_componentBehavior, behavior);
}

void CTarvioModel::ReplaceShadowInfo(appearance::CShadowInfo* info)
{
    ReplaceMember(m_shadowInfo, info);
    // Null is accepted and leaves the model without shadow information until another is set.
    if (m_shadowInfo != nullptr)
    {
        m_shadowInfo->SetOwnerModel(this);
    }
}

void CTarvioModel::SetFontManager(annotations::CFontManager* manager)
{
    // This test has to come before the fonts are taken away, or setting the same manager again
    // would strip the styles of fonts that remain valid.
    if (manager == m_fontManager)
    {
        return;
    }
    // The styles name fonts of the table that goes.
    if (m_dimensionStyle != nullptr)
    {
        m_dimensionStyle->SetFont(nullptr, true);
    }
    if (m_textStyle != nullptr)
    {
        m_textStyle->SetFont(nullptr, false);
        m_textStyle->SetSecondFont(nullptr, false);
    }
    ReplaceMember(m_fontManager, manager);
}

void CTarvioModel::SetTextStyle(annotations::CTextStyle* style)
{
    // Only a style that is really being replaced loses its fonts. Recording and notifications are
    // suspended for this block, and ReplaceMember does the same for the erasure.
    if (style != m_textStyle && m_textStyle != nullptr)
    {
        UndoRecordingSuspender suspender;
        CNotificationSuspender quiet;
        m_textStyle->SetFont(nullptr, false);
        m_textStyle->SetSecondFont(nullptr, false);
    }
    ReplaceMember(m_textStyle, style);
}

void CTarvioModel::SetDimensionStyle(annotations::CDimensionStyle* style)
{
    if (style != m_dimensionStyle && m_dimensionStyle != nullptr)
    {
        UndoRecordingSuspender suspender;
        CNotificationSuspender quiet;
        // The outgoing style lets go of its font before ReplaceMember erases it.
        m_dimensionStyle->SetFont(nullptr, true);
    }
    ReplaceMember(m_dimensionStyle, style);
}

void CTarvioModel::SetMipmapping(bool mipmapping)
{
    if (mipmapping == m_mipmapping)
    {
        return;
    }
    // Stored before the post, so observers that ask the model read the new value. Setting the same
    // value again posts nothing.
    m_mipmapping = mipmapping;
    ::GetNotificationCenter().PostNotification(notifications::kModelMipmapChangedNotification,
                                               this);
}

void CTarvioModel::Clear()
{
    // Contributors are switched off while the model is emptied. The answer is kept and handed back
    // to SetEnabled near the end; without a manager it is false and goes unused.
    const bool contributorsOn =
        m_contributorManager != nullptr && m_contributorManager->SetEnabled(false);
    if (m_undoManager)
    {
        // The event goes out before the undo manager is reset and while the model still has its
        // pages, styles and root content.
        m_undoManager->NotifyEntityEvent(5, this, nullptr);
        m_undoManager->Reset();
    }
    ClearEditPath();
    ResetEntityIdentifiers();
    {
        // The suspension covers this block: emptying the model must not become an undoable change
        // in the manager that was just reset.
        UndoRecordingSuspender suspender;
        if (m_pageList != nullptr)
        {
            m_pageList->Clear();
        }
        if (m_styleManager != nullptr)
        {
            m_styleManager->Clear();
        }
        // Cleared after the styles, which hold watermarks; DestroyMembers keeps the same order.
        if (m_watermarkManager != nullptr)
        {
            m_watermarkManager->Clear();
        }
        if (m_shadowInfo != nullptr)
        {
            m_shadowInfo->SetDefaults();
        }
        if (m_renderingOptions)
        {
            m_renderingOptions->SetDefaults();
        }
        m_componentAxes.ResetDisplay();
        m_axes.ResetAxes();
        m_componentAxes.ResetAxes();
        if (m_componentBehavior != nullptr)
        {
            m_componentBehavior->Reset();
        }
        if (m_styleManager != nullptr)
        {
            // The default style is made after the watermarks, shadows and rendering options have
            // been reset; made earlier, it would meet the former content's settings.
            m_styleManager->CreateDefaultStyle();
        }
        if (m_root != nullptr)
        {
            m_root->Reset();
        }
        m_guid = utils::GuidValue();
        if (m_attributes != nullptr)
        {
            m_attributes->ReleaseAll();
        }
        DeletePictures();
        // The map is not rebuilt here; GetBackReferences makes an empty one at the next request.
        m_backReferences.reset();
        ReleaseBackgroundImage();
    }
    if (m_contributorManager != nullptr)
    {
        m_contributorManager->Reset();
        m_contributorManager->SetEnabled(contributorsOn);
    }
    SetDefaultView(m_camera);
    if (m_schemaManager != nullptr)
    {
        m_schemaManager->RemoveAll();
    }
    ReleaseClosedModelMemory();
}

CBackReferenceMap& CTarvioModel::GetBackReferences()
{
    // Created on first use. The reference handed out is good only until Clear or the destructor
    // drops the map, so callers should ask again instead of keeping it.
    if (!m_backReferences)
    {
        m_backReferences = std::make_unique<CBackReferenceMap>();
    }
    return *m_backReferences;
}

int32_t CTarvioModel::AddRef()
{
    return ++m_refCount;
}

int32_t CTarvioModel::Release()
{
    // A call at count 0 prints a message and answers 0; the count does not go negative and the
    // model is not deleted.
    if (m_refCount == 0)
    {
        std::fputs("CTarvioModel::Release called with reference count == 0\n", stdout);
        return 0;
    }
    // The new count is copied to a local because the members may not be read once the model has
    // deleted itself.
    const int32_t count = --m_refCount;
    if (count == 0)
    {
        // Recording is off from the start of the destructor, which also covers the deletion
        // notices sent before DestroyMembers suspends it.
        UndoRecordingSuspender suspender;
        delete this;
    }
    return count;
}

void CTarvioModel::MakeCurrent()
{
    // SetCurrentModel does nothing for a model that is already current, but the providers below
    // are activated in either case.
    SetCurrentModel(this);
    if (m_optionsManager)
    {
        m_optionsManager->ActivateProviders();
    }
}

CUnitsOptions* CTarvioModel::GetUnitsOptions(const CTarvioModel* model)
{
    // Null is an ordinary answer: for a null model, for one without an options manager, and when
    // the provider found is not a CUnitsOptions, since the dynamic cast then yields null.
    if (model == nullptr || !model->m_optionsManager)
    {
        return nullptr;
    }
    return dynamic_cast<CUnitsOptions*>(
        model->m_optionsManager->GetProvider(utils::orlend_ustring("UnitsOptions")));
}

} // namespace orlend::model
