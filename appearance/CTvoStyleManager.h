#pragma once

// The named styles of a model, the active style (the member the display was last set from)
// and the edit copy: a style outside the list that follows every change of the model's
// rendering options and watermarks a style can hold, with the modified flag telling whether
// it still equals the active style. Members keep the order they were added in, so files and
// first matches are stable. The manager owns its members and its edit copy.
//
// Applying a style sets rendering options and replaces the watermark manager's list; while
// it runs, and between the start and end of a scene restore or an animation, changes are not
// tracked (a single flag: the first clearing event ends the suspension).

#include "foundation/GuidValue.h"
#include "foundation/IObserver.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CEntity.h"
#include "model/IEntityContainer.h"

#include <cstdint>
#include <vector>

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::model
{

class CTvoStyle;
class CViewPage;
class CWatermarkManager;

class CTvoStyleManager : public CEntity, public IEntityContainer, public IObserver
{
    ORLEND_DECLARE_SERIAL(CTvoStyleManager)

public:
    using Styles = std::vector<CTvoStyle*>;

    // Empty, without a model.
    CTvoStyleManager();
    // Observes the option, watermark, animation and scene notifications and builds the first
    // styles from the model, with notifications suspended.
    explicit CTvoStyleManager(CTarvioModel* model);
    CTvoStyleManager(const CTvoStyleManager&) = delete;
    CTvoStyleManager& operator=(const CTvoStyleManager&) = delete;
    // Stops observing; members and edit copy are left to Clear and Erase.
    ~CTvoStyleManager() override;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    CEntity* Clone() const override;
    void Swap(CEntity* other) override;
    CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etTvoStyleManager; }
    virtual void Clear();
    virtual void CreateDefaultStyle();

    // --- container ---
    int32_t GetCount() const override { return static_cast<int32_t>(m_styles.size()); }
    bool Contains(const CEntity* entity) const override;
    bool Add(CEntity* entity) override;
    bool Remove(CEntity* entity) override;
    void RemoveAll() override;
    CEntity* GetAt(int32_t /*index*/) const override { return nullptr; }
    IEntityIterator* CreateIterator() override;

    void OnNotification(const char* name, void* data) override;

    const Styles& GetStyles() const { return m_styles; }
    CTvoStyle* GetActiveStyle() const { return m_activeStyle; }
    CTvoStyle* GetEditCopy() const { return m_editCopy; }
    bool IsModified() const { return m_modified; }
    // The stored flag as it was: the model puts it back after its watermarks were read.
    void SetModified(bool modified) { m_modified = modified; }
    bool IsTrackingSuspended() const { return m_trackingSuspended; }
    bool ContainsStyle(const CTvoStyle* style) const;

    // --- the list ---
    // Names the style (after the translation of "Style" when it has none, numbered on a
    // clash ignoring case) and adds it; nothing for a member.
    void AddStyle(CTvoStyle* style);
    bool RemoveStyleRecorded(CTvoStyle* style);
    CTvoStyle* FindByGuid(const utils::GuidValue& guid) const;
    CTvoStyle* FindByName(const utils::orlend_ustring& name) const;
    CTvoStyle* FindSameOptions(const CTvoStyle* style) const;
    CTvoStyle* FindMatching(const CTvoStyle* style) const;
    CTvoStyle* GetOtherStyle(const CTvoStyle* style) const;
    // The base without its trailing digits followed by the first number from 1 that no
    // member's name takes (ignoring case).
    utils::orlend_ustring MakeUniqueName(const utils::orlend_ustring& base) const;
    utils::orlend_ustring MakeUniqueMarkedName() const { return MakeUniqueName(u"*"); }
    utils::orlend_ustring MakeUniqueNameFor(const CTvoStyle* style) const;
    void SetParents();

    // --- use counts ---
    void RecountUses();
    int32_t CountUsedStyles();
    bool HasUnusedStyles();
    void PurgeUnusedStyles();

    // --- the edit copy ---
    void ReleaseNPREdgeCache(render::IDrawingHelper* helper);
    void DropEditCopy();
    // A new copy of the edit copy (in no list), null without one.
    CTvoStyle* CopyOfEditCopy() const;

    // --- applying ---
    void ApplyStyleOptions(const CTvoStyle* style, appearance::CRenderingOptions* options,
                           CWatermarkManager* watermarks);
    void ApplyStyleToModel(const CTvoStyle* style, CTarvioModel* model);
    // Into the scene's own rendering options (nothing for a scene without them); with
    // watermarks only when the scene's model has a watermark manager, which takes them.
    // setPageStyle makes the style the scene's.
    void ApplyStyleToPage(CTvoStyle* style, CViewPage* scene, bool setPageStyle,
                          bool withWatermarks);
    // Makes the style active without applying it to the model; with apply the scene's options
    // (and the model's watermarks) take it. The scene refers to the style. Nothing for the
    // edit copy.
    void SelectStyleForPage(CTvoStyle* style, CViewPage* scene, bool apply);
    // A new style (the caller's) of the options and the manager's watermarks; item 1001 is 0.
    CTvoStyle* CreateStyleFromOptions(const appearance::CRenderingOptions* options,
                                      const CWatermarkManager* watermarks);
    void SetActiveStyle(CTvoStyle* style, bool apply);
    // The active style takes the edit copy's content, and so do the options of the scenes
    // that refer to it; needs an active style.
    void UpdateActiveStyle();
    void SetEditCopyFrom(const CTvoStyle* style);
    void SelectFirstStyleByName();

private:
    struct CloneTag
    {
    };
    // The entity part and the active-style pointer; no members, no model.
    CTvoStyleManager(const CTvoStyleManager& other, CloneTag);
    void Observe();
    void EraseMembers();
    void TrackOptionChange(int32_t code, appearance::CRenderingOptions* options);
    bool TrackWatermarkChange(int32_t code, class CWatermark* watermark);
    void MarkTrackedChange();

    Styles m_styles;
    CTvoStyle* m_activeStyle = nullptr;
    CTvoStyle* m_editCopy = nullptr;
    bool m_modified = false;
    bool m_trackingSuspended = false;
    CTarvioModel* m_model = nullptr;
    bool m_observing = false;
};

// The current model's style manager; null without a current model or manager.
CTvoStyleManager* GetActiveStyleManager();

// Reads an object reference of class CTvoStyleManager; the caller holds the result.
void ArchiveReadStyleManager(mfc::CArchive& archive, CTvoStyleManager*& manager);

} // namespace orlend::model
