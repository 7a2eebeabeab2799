#pragma once

// The base of every page of a model's page list: an entity with a name, a description and
// its model, and the hooks a scene fills in (activation, the transition to it, whether it
// is shown in animations and whether it follows entity events).

#include "foundation/orlend_ustring.h"
#include "kernel/CDBListener.h"
#include "kernel/CEntity.h"
#include "scenes/ITabInfo.h"

namespace orlend::render
{
class IModelView;
}

namespace orlend::scenes
{
class IAnimation;
}

namespace orlend::model
{

class CPageList;

class CTarvioPage : public CEntity, public CDBListener, public ITabInfo
{
    ORLEND_DECLARE_SERIAL(CTarvioPage)

public:
    CTarvioPage() = default;
    CTarvioPage(const utils::orlend_ustring& name, const utils::orlend_ustring& description);
    // Name, description and model; the listener starts unregistered.
    CTarvioPage(const CTarvioPage& other);
    CTarvioPage& operator=(const CTarvioPage&) = delete;
    // Unregisters the listener from the model's undo manager.
    ~CTarvioPage() override;

    void Serialize(mfc::CArchive& archive) override;
    CEntity* Clone() const override { return new CTarvioPage(*this); }
    // Also exchanges names and descriptions.
    void Swap(CEntity* other) override;
    CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etTarvioPage; }

    // Posts "Activate Page" with the page unless page notifications are suppressed.
    virtual void Activate(render::IModelView* view);
    // The animated change to this page from the one shown before; the caller owns it. None
    // for the base.
    virtual scenes::IAnimation* CreateTransition(render::IModelView* view, CTarvioPage* previous);
    virtual bool IsIncludedInAnimation() const { return true; }
    virtual bool NeedsEntityEvents() const { return false; }

    void OnEntityErased(CEntity* /*entity*/) override {}
    void OnModelEvent(CTarvioModel* /*model*/) override {}

    utils::orlend_ustring GetTabLabel() const override { return m_name; }
    // The description, or the name when there is none.
    utils::orlend_ustring GetTabDescription() const override;

    const utils::orlend_ustring& GetName() const { return m_name; }
    void SetName(const utils::orlend_ustring& name) { m_name = name; }
    const utils::orlend_ustring& GetPageDescription() const { return m_description; }
    void SetPageDescription(const utils::orlend_ustring& text) { m_description = text; }

    // Stores the model. The listener leaves the earlier model's undo manager first; a page
    // that needs entity events registers it with the new model's.
    void SetModel(CTarvioModel* model);
    bool IsListenerRegistered() const { return m_listenerRegistered; }
    // The parent list, else the model's page list; null for a null page.
    static CPageList* GetPageList(const CTarvioPage* page);
    // Selects the page in its list; nothing without one.
    void Select();
    // The index in the model's page list; -1 without a model or list.
    int32_t GetIndex() const;

private:
    void UnregisterListener();

    utils::orlend_ustring m_name;
    utils::orlend_ustring m_description;
    CTarvioModel* m_model = nullptr;
    bool m_listenerRegistered = false;
};

// Reads an object reference of class CTarvioPage; the caller holds the result.
void ArchiveReadPage(mfc::CArchive& archive, CTarvioPage*& page);

} // namespace orlend::model
