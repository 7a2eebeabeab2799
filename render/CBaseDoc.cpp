/*
 * Ties a document's model to its tools, its selection and the application's notifications. The
 * constructor registers the tool manager and the document as listeners, and the destructor takes
 * them off before the tools go. Around an operation, the start callback blocks normal averaging in
 * the active component and holds the selection's notifications. The end callback gathers what was
 * touched, drops its caches, tidies definitions on a commit, discards section slices, lifts the
 * block and lets the selection report. The two callbacks must come in pairs with the same
 * operation code, or the block and the hold would not be matched.
 */
#include "render/CBaseDoc.h"

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "components/CEntitySet.h"
#include "components/CSectionPlane.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CMaterialManager.h"
#include "model/CSelectionSet.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "operations/CSmoothNormalCache.h"
#include "render/ShellServices.h"
#include "render/ToolManager.h"
#include "render/api/IMorrelView.h"
#include "tools/CommandIds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orlend::render
{

namespace
{
// Operations that leave the active component's normal cache alone.
bool KeepsActiveCache(int32_t operationCode)
{
    // Both operation callbacks ask this question, so an operation that sets no block at its start
    // does not clear the active cache at its end either, unless it touched that component.
    return operationCode == 93 || operationCode == 89;
}

// Operation-end flags.
constexpr int32_t kFlagClearCachedState = 0x1;
constexpr int32_t kFlagUpdateViews = 0x2;
// The Keep flags work in reverse: a set bit skips a tidying step that a commit otherwise takes.
// With flags 0x1A (0x2 + 0x8 + 0x10) a commit redraws the views and skips both the erasing of
// unused definitions and the purge, but still gives the touched definitions new GUIDs.
constexpr int32_t kFlagKeepDefinitionIdentity = 0x4;
constexpr int32_t kFlagKeepUnusedDefinitions = 0x8;
constexpr int32_t kFlagKeepPurgeable = 0x10;
constexpr int32_t kFlagResetThumbnails = 0x40;
constexpr int32_t kFlagLoadedComponents = 0x80;
} // namespace

// m_model is declared before m_toolManager, so it is already built when its address goes to the
// factory. Swapping the two members would hand over a pointer to an unbuilt model.
CBaseDoc::CBaseDoc() : m_toolManager(CreateToolManager(&m_model))
{
    if (model::CUndoManager* undo = m_model.GetUndoManager())
    {
        undo->AddDBListener(m_toolManager.get());
        undo->AddDBListener(this);
    }
    m_model.GetSelection().AddObserver(m_toolManager.get());
    // Observing starts last, so a notification finds the tool manager and the listeners already in
    // place.
    m_observers.Start({notifications::kRenderingOptionsChange,
                       notifications::kModelMipmapChangedNotification,
                       notifications::kModelSwitchedNotification});
}

// Every registration is undone before the tools are popped, so changes that popping makes to the
// model or the selection are no longer reported to this half-closed document or to its tool
// manager.
CBaseDoc::~CBaseDoc()
{
    m_observers.Stop();
    if (model::CUndoManager* undo = m_model.GetUndoManager())
    {
        undo->RemoveDBListener(this);
        undo->RemoveDBListener(m_toolManager.get());
    }
    m_model.GetSelection().RemoveObserver(m_toolManager.get());
    m_toolManager->PopAllTools(true, nullptr);
    m_toolManager->ClearToolLists();
    // The manager holds on to the model it was created for, so it is destroyed here while m_model
    // is still whole.
    m_toolManager.reset();
}

void CBaseDoc::ActivateModel()
{
    m_model.MakeCurrent();
    SetCurrentToolManager(m_toolManager.get());
    // Posted last, so that an observer asking for the current model or tool manager already gets
    // this document's.
    GetNotificationCenter().PostNotification(notifications::kModelActivatedNotification, &m_model);
}

void CBaseDoc::ResetContents()
{
    // Tools and selection can refer to entities of the model, so both let go of them before the
    // model is emptied.
    m_toolManager->PopAllTools(true, nullptr);
    m_model.GetSelection().Clear(false);
    if (IMorrelView* view = GetCurrentMorrelView())
    {
        view->ResetOpenGL();
    }
    m_model.Clear();
}

void CBaseDoc::DiscardSectionSlices()
{
    std::vector<model::CSectionPlane*> planes;
    m_model.GetActiveSectionPlanes(planes);
    for (model::CSectionPlane* plane : planes)
    {
        if (plane != nullptr)
        {
            plane->DeleteSlice();
        }
    }
}

void CBaseDoc::ToggleSectionPlanes()
{
    if (appearance::CRenderingOptions* options = m_model.GetRenderingOptions())
    {
        options->ToggleSectionDisplay(1);
    }
    UpdateViews();
}

void CBaseDoc::ToggleSectionCuts()
{
    if (appearance::CRenderingOptions* options = m_model.GetRenderingOptions())
    {
        options->ToggleSectionDisplay(2);
        // Read after the toggle, so this is the new state: slices are dropped when cuts have just
        // been switched on, and left alone when they have been switched off.
        if (options->GetDisplaySectionCuts())
        {
            DiscardSectionSlices();
        }
    }
    UpdateViews();
}

void CBaseDoc::ClearActiveComponentCache(bool blockBuilding)
{
    // Works on the component being edited at the time of the call. Without an active component, or
    // when it has no normal cache, nothing happens.
    model::CComponent* active = model::CTarvioModel::GetActiveComponent(&m_model);
    if (active == nullptr)
    {
        return;
    }
    if (model::CSmoothNormalCache* cache = active->GetSmoothNormalCache())
    {
        cache->Clear();
        cache->SetBuildBlocked(blockBuilding);
    }
}

void CBaseDoc::OnOperationStart(int32_t /*kind*/, int32_t operationCode)
{
    // While the operation changes geometry no normals are averaged for the component being
    // edited; its end lifts the block.
    if (!KeepsActiveCache(operationCode))
    {
        ClearActiveComponentCache(true);
    }
    // Held for every operation code, including those that keep the active cache. OnOperationEnd
    // releases it as its last step, so the selection changes made during the tidying are covered
    // as well.
    m_model.GetSelection().HoldNotifications();
}

void CBaseDoc::OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags)
{
    // 1. The components and definitions the operation touched, with every component reached
    // from a touched definition: its own and those of the definitions nested in it.
    model::CEntitySet touched;
    // The touched set comes from the operation that is still open. Without an undo manager or an
    // open operation it stays empty, and steps 2 and 3 are skipped while the later steps still
    // run.
    model::CUndoManager* undo = m_model.GetUndoManager();
    if (undo != nullptr && undo->GetOpenOperation() != nullptr)
    {
        undo->GetOpenOperation()->CollectTouchedComponents(touched);
    }
    std::vector<model::CComponent*> components;
    std::vector<model::CComponentDefinition*> definitions;
    model::CEntitySet reached;
    // Each component is taken once. If definition B is touched and also nested in touched
    // definition A, it is reached twice, but the second Insert fails and it is not listed again.
    // The id is tested first, so an erased component never enters the set. A definition goes into
    // both lists, which the erasing in step 3 relies on.
    const auto add = [&](model::CComponent* component)
    {
        if (component == nullptr || component->GetId() < 0 || !reached.Insert(component))
        {
            return; // taken away by the operation, or already held
        }
        components.push_back(component);
        if (auto* definition = dynamic_cast<model::CComponentDefinition*>(component))
        {
            definitions.push_back(definition);
        }
    };
    for (model::CEntity* entity : touched)
    {
        if (entity == nullptr || entity->GetId() < 0)
        {
            continue;
        }
        // A touched definition brings in the components collected from inside it, since their
        // caches may be stale too. Any other touched component is added alone.
        if (auto* definition = dynamic_cast<model::CComponentDefinition*>(entity))
        {
            add(definition);
            model::CEntitySet inside;
            definition->CollectComponents(inside, true);
            for (model::CEntity* inner : inside)
            {
                add(dynamic_cast<model::CComponent*>(inner));
            }
        }
        else
        {
            // The cast gives null for an entity that is not a component, and add ignores null.
            add(dynamic_cast<model::CComponent*>(entity));
        }
    }

    // 2. Caches of what changed.
    if (!components.empty())
    {
        if ((flags & kFlagResetThumbnails) != 0)
        {
            for (model::CComponentDefinition* definition : definitions)
            {
                definition->ResetThumbnail();
            }
        }
        for (model::CComponent* component : components)
        {
            // The block is lifted here for each touched component, whatever the operation code, so
            // a touched component can average its normals again from the new geometry.
            if (model::CSmoothNormalCache* cache = component->GetSmoothNormalCache())
            {
                cache->Clear();
                cache->SetBuildBlocked(false);
            }
        }
        for (model::CComponentDefinition* definition : definitions)
        {
            definition->DiscardCache();
        }
        // What was cached from the old content (bounds and content flags) goes too after an
        // undo, a redo, an abort, or when the operation asks for it.
        if ((flags & kFlagClearCachedState) != 0 || kind != 0)
        {
            // A plain commit (kind 0 without the flag) does not get here, so it keeps the cached
            // bounds and content flags.
            for (model::CComponent* component : components)
            {
                component->ClearCachedState();
            }
        }
    }

    // 3. A commit tidies the definitions.
    if (kind == 0 && !components.empty())
    {
        if ((flags & kFlagKeepUnusedDefinitions) == 0)
        {
            // Candidates are gathered first and erased afterwards, because erasing takes elements
            // out of the very vector being walked. A definition without instances survives while
            // it is in the edit path, since the user is still working inside it.
            std::vector<model::CComponentDefinition*> unused;
            for (model::CComponentDefinition* definition : definitions)
            {
                if (definition->GetInstanceCount() == 0 && !m_model.IsInEditPath(definition))
                {
                    unused.push_back(definition);
                }
            }
            for (model::CComponentDefinition* definition : unused)
            {
                // Leaves the list before it is erased, so the GUID loop below does not reach it.
                // The find cannot miss, as add put every definition into both vectors and each one
                // only once.
                definitions.erase(std::find(definitions.begin(), definitions.end(), definition));
                components.erase(std::find(components.begin(), components.end(), definition));
                definition->Erase();
            }
        }
        if ((flags & kFlagKeepPurgeable) == 0)
        {
            // The purge goes through the root component's lists, so it can reach beyond what the
            // operation touched. Without a root nothing is purged.
            if (model::CComponent* root = m_model.FindRootComponent())
            {
                if (model::CDefinitionList* list = root->GetDefinitionList())
                {
                    list->PurgeUnused(true);
                }
                // Then the unused materials, the current one excepted.
                if (auto* materials =
                        dynamic_cast<model::CMaterialManager*>(root->GetMaterialManager()))
                {
                    materials->PurgeUnusedMaterials();
                }
            }
        }
        // Changed content gets a new identity only on a commit. After an undo, a redo or an abort
        // the kind is not 0 and the GUIDs stay as they are.
        if ((flags & kFlagKeepDefinitionIdentity) == 0)
        {
            for (model::CComponentDefinition* definition : definitions)
            {
                definition->NewGuid();
                definition->SetEdited(true);
            }
        }
    }

    // 4 and 5.
    DiscardSectionSlices();
    // Step 2 covers touched components only. This also reaches an active component that the
    // operation blocked at its start but never touched.
    if (!KeepsActiveCache(operationCode))
    {
        ClearActiveComponentCache(false);
    }
    // 6. An aborted operation leaves the selection marked.
    if (kind == 1)
    {
        m_model.GetSelection().SetEntityFlags(true);
    }
    // 7 and 8.
    if ((flags & kFlagUpdateViews) != 0)
    {
        UpdateViews();
    }
    CNotificationCenter& center = GetNotificationCenter();
    if ((flags & kFlagLoadedComponents) != 0)
    {
        center.PostNotification(notifications::kLoadedComponentsChanged, &m_model);
    }
    if (kind != 1 && kind != 4)
    {
        center.PostNotification(notifications::kLoadedComponentsChanged, &m_model);
    }
    // 9. The selection reports what it held back, once.
    m_model.GetSelection().ReleaseNotifications();
}

void CBaseDoc::OnEntityErased(model::CEntity* entity)
{
    // The selection must not keep a pointer to an erased entity. Entities that are not drawing
    // elements are passed over.
    if (entity != nullptr && entity->IsDrawingElement())
    {
        m_model.GetSelection().Remove(entity, false);
    }
}

// Handles an entity leaving a component; removal from any other kind of container is ignored. The
// IsDrawingElement test is also what makes the static_cast below valid.
void CBaseDoc::OnEntityRemoved(model::CEntity* entity, model::IEntityContainer* container)
{
    if (entity == nullptr || !entity->IsDrawingElement() ||
        dynamic_cast<model::CComponent*>(container) == nullptr)
    {
        return;
    }
    m_model.GetSelection().Remove(entity, false);
    static_cast<model::CDrawingElement*>(entity)->ReleaseGLResources(nullptr);
}

void CBaseDoc::OnOpenClose(model::CTarvioModel*, model::CEntity*, int32_t)
{
    model::CSelectionSet& selection = m_model.GetSelection();
    // The flags are cleared while the selection still lists its entities; after Clear there would
    // be none left to reach.
    selection.SetEntityFlags(false);
    selection.Clear(false);
    UpdateViews();
}

// The name decides what data points to, so each branch casts it to its own type, and those that
// read it return early when it is null.
void CBaseDoc::OnNotification(const char* name, void* data)
{
    if (name == nullptr)
    {
        return;
    }
    if (std::strcmp(name, notifications::kRenderingOptionsChange) == 0)
    {
        if (data == nullptr)
        {
            return;
        }
        const auto* change = static_cast<const appearance::RenderingOptionsChange*>(data);
        // Slices are dropped after a change of render mode or edge display, so they are made again
        // under the new settings.
        if (change->code == appearance::kRenderModeChanged ||
            change->code == appearance::kEdgeDisplayModeChanged)
        {
            DiscardSectionSlices();
        }
        else if (change->code == appearance::kDisplayColorByLayerChanged)
        {
            // The sender may leave the options out; the model's own are used then.
            const appearance::CRenderingOptions* options =
                change->options != nullptr ? change->options : m_model.GetRenderingOptions();
            IToolManager* current = GetCurrentToolManager();
            if (options != nullptr && options->GetDisplayColorByLayer() && current != nullptr &&
                current->IsCurrentToolCommand(commands::kColorByLayerToolCommand))
            {
                m_toolManager->PopTool();
            }
        }
    }
    else if (std::strcmp(name, notifications::kModelMipmapChangedNotification) == 0)
    {
        if (IMorrelView* view = GetCurrentMorrelView())
        {
            view->ResetOpenGL();
        }
        UpdateActiveDocumentViews();
    }
    else if (std::strcmp(name, notifications::kModelSwitchedNotification) == 0)
    {
        if (data == nullptr)
        {
            return;
        }
        const auto* switched = static_cast<const model::ModelSwitchedData*>(data);
        // Reacts only when the model switched to is this document's, and does nothing if its tool
        // manager is already the current one.
        if (switched->current == &m_model && GetCurrentToolManager() != m_toolManager.get())
        {
            SetCurrentToolManager(m_toolManager.get());
        }
    }
}

} // namespace orlend::render
