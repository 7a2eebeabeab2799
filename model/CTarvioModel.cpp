#include "model/CTarvioModel.h"

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CTextStyle.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyleManager.h"
#include "appearance/CWatermarkManager.h"
#include "components/CInstancePath.h"
#include "components/ComponentServices.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/NotificationNames.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEntity.h"
#include "kernel/CException.h"
#include "model/COptionsManager.h"
#include "model/CUndoManager.h"
#include "model/CUnitsOptions.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/SceneOptions.h"

#include <cstdio>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CTarvioModel, mfc::CObject, mfc::kSchemaVersionable | 25)

namespace
{
CTarvioModel* s_currentModel = nullptr;

void PostSwitch(CTarvioModel* previous, CTarvioModel* current)
{
    ModelSwitchedData data{previous, current};
    ::GetNotificationCenter().PostNotification(notifications::kModelSwitchedNotification, &data);
}
} // namespace

void CTarvioModel::SetRenderingOptions(appearance::CRenderingOptions* options)
{
    if (options == m_renderingOptions.get())
    {
        return;
    }
    // Materials drawn for this model read their transparency options from the set.
    appearance::InstallMaterialDrawOptionsReader();
    m_renderingOptions.reset(options);
    if (options != nullptr)
    {
        options->SetOwnerModel(this);
    }
}

namespace
{
// The model's managers leave quietly: nothing is undone and nobody is told.
template <typename Manager>
void EraseManager(Manager*& manager)
{
    if (manager == nullptr)
    {
        return;
    }
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    manager->Erase();
    manager = nullptr;
}
} // namespace

void CTarvioModel::SetWatermarkManager(CWatermarkManager* manager)
{
    if (manager != m_watermarkManager)
    {
        EraseManager(m_watermarkManager);
        m_watermarkManager = manager;
    }
}

void CTarvioModel::SetPageList(CPageList* list)
{
    if (list != m_pageList)
    {
        EraseManager(m_pageList);
        m_pageList = list;
    }
}

void CTarvioModel::SetStyleManager(CTvoStyleManager* manager)
{
    if (manager != m_styleManager)
    {
        EraseManager(m_styleManager);
        m_styleManager = manager;
    }
}

CTarvioModel* SetCurrentModel(CTarvioModel* model)
{
    CTarvioModel* previous = s_currentModel;
    if (model != previous)
    {
        s_currentModel = model;
        PostSwitch(previous, model);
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
    if (s_currentModel != m_previous)
    {
        SetCurrentModel(m_previous);
    }
}

void InitializeModelKernel()
{
    RegisterModelOptionsProviders();
    scenes::RegisterSceneOptionsProviders();
    InstallComponentServices();
}

CTarvioModel::CTarvioModel()
{
    {
        // The members are made with this model current.
        CurrentModelScope scope(this);
        m_optionsManager.reset(CreateModelOptionsManager());
    }
    m_undoManager = std::make_unique<CUndoManager>(this, GetUndoLimit());
    m_axes.SetOwnerModel(this);
    m_componentAxes.SetOwnerModel(this);
    // The selection of a model tells its observers of every change.
    m_selection.EndBatch(false);
    m_undoManager->AddDBListener(this);
    CreateAnnotationStyles();
}

void CTarvioModel::CreateAnnotationStyles()
{
    // The model's own members are no change of whatever operation may be open, and nothing
    // to tell observers about.
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    m_fontManager = new annotations::CFontManager(nullptr);
    m_dimensionStyle = new annotations::CDimensionStyle(this);
    m_textStyle = new annotations::CTextStyle(this);
}

void CTarvioModel::EraseAnnotationStyles()
{
    // Observers heard "DeleteModelNotification": the members leave without further news.
    UndoRecordingSuspender suspender;
    CNotificationSuspender quiet;
    if (m_textStyle != nullptr)
    {
        m_textStyle->SetFont(nullptr, false);
        m_textStyle->SetSecondFont(nullptr, false);
        m_textStyle->Erase();
        m_textStyle = nullptr;
    }
    if (m_dimensionStyle != nullptr)
    {
        m_dimensionStyle->SetFont(nullptr, true);
        m_dimensionStyle->Erase();
        m_dimensionStyle = nullptr;
    }
    if (m_fontManager != nullptr)
    {
        m_fontManager->Erase();
        m_fontManager = nullptr;
    }
}

CTarvioModel::~CTarvioModel()
{
    ::GetNotificationCenter().PostNotification(notifications::kDeleteModelNotification, this);
    ReleaseRootComponent();
    if (m_undoManager)
    {
        m_undoManager->GetListeners().NotifyModelDeleted(this);
        m_undoManager->RemoveDBListener(this);
    }
    EraseAnnotationStyles();
    // Styles hold watermarks: the style manager goes first.
    EraseManager(m_styleManager);
    EraseManager(m_watermarkManager);
    // Before the undo manager, which the pages' listeners leave.
    EraseManager(m_pageList);
    m_optionsManager.reset();
    m_undoManager.reset();
    // After the undo records, which may name the set.
    m_renderingOptions.reset();
    if (s_currentModel == this)
    {
        s_currentModel = nullptr;
        PostSwitch(this, nullptr);
    }
}

void CTarvioModel::Serialize(mfc::CArchive& /*archive*/)
{
    mfc::ThrowNotSupportedException();
}

CDib* CTarvioModel::FindEqualImage(CDib* /*image*/) const
{
    return nullptr;
}

CDib* CTarvioModel::LoadImageFile(const utils::orlend_ustring& path, bool share)
{
    if (path.empty())
    {
        return nullptr;
    }
    auto image = std::make_unique<CDib>();
    if (!image->LoadFile(path))
    {
        return nullptr;
    }
    if (share)
    {
        if (CDib* equal = FindEqualImage(image.get()))
        {
            return equal;
        }
    }
    return image.release();
}

void CTarvioModel::SetMipmapping(bool mipmapping)
{
    if (mipmapping == m_mipmapping)
    {
        return;
    }
    m_mipmapping = mipmapping;
    ::GetNotificationCenter().PostNotification(notifications::kModelMipmapChangedNotification,
                                               this);
}

void CTarvioModel::Clear()
{
    if (m_undoManager)
    {
        m_undoManager->NotifyEntityEvent(5, this, nullptr);
        m_undoManager->Reset();
    }
    m_backReferences.reset();
    m_axes.ResetAxes();
    m_componentAxes.ResetAxes();
    m_componentAxes.ResetDisplay();
    ResetEntityIdentifiers();
}

CBackReferenceMap& CTarvioModel::GetBackReferences()
{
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
    if (m_refCount == 0)
    {
        std::fputs("CTarvioModel::Release called with reference count == 0\n", stdout);
        return 0;
    }
    const int32_t count = --m_refCount;
    if (count == 0)
    {
        UndoRecordingSuspender suspender;
        delete this;
    }
    return count;
}

void CTarvioModel::MakeCurrent()
{
    SetCurrentModel(this);
    if (m_optionsManager)
    {
        m_optionsManager->ActivateProviders();
    }
}

CUnitsOptions* CTarvioModel::GetUnitsOptions(const CTarvioModel* model)
{
    if (model == nullptr || !model->m_optionsManager)
    {
        return nullptr;
    }
    return dynamic_cast<CUnitsOptions*>(
        model->m_optionsManager->GetProvider(utils::orlend_ustring("UnitsOptions")));
}

} // namespace orlend::model
