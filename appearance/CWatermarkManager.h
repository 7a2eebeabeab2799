#pragma once

// The watermarks of a model in drawing order: those drawn behind the model, a model marker
// (a null entry), then those drawn in front. The list is empty or holds one marker; every
// non-null entry holds one reference. As a change listener of its model the manager turns
// watermark changes during undo and redo into "Watermark Notification" code 6, and erased
// watermarks into code 1.

#include "foundation/orlend_ustring.h"
#include "kernel/CDBListener.h"
#include "kernel/CEntity.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::model
{

class CWatermark;

class CWatermarkManager : public CEntity, public CDBListener
{
    ORLEND_DECLARE_SERIAL(CWatermarkManager)

public:
    using List = std::vector<CWatermark*>;

    CWatermarkManager();
    explicit CWatermarkManager(CTarvioModel* model);
    // The base entity and the owner model only.
    CWatermarkManager(const CWatermarkManager& other);
    CWatermarkManager& operator=(const CWatermarkManager&) = delete;
    // Frees the list without releasing its watermarks (Erase releases them).
    ~CWatermarkManager() override = default;

    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etWatermarkManager; }

    void OnOperationStart(int32_t kind, int32_t operationCode) override;
    void OnOperationEnd(int32_t kind, int32_t operationCode, int32_t flags) override;
    void OnEntityChanged(CEntity* entity) override;
    void OnEntityErased(CEntity* entity) override;

    int32_t GetCount() const { return static_cast<int32_t>(m_list.size()); }
    // The entry (null for the marker), null outside the list.
    CWatermark* GetAt(int32_t index) const;
    const List& GetList() const { return m_list; }
    CWatermark* FindByName(const utils::orlend_ustring& name) const;
    CWatermark* FindEqual(const CWatermark* watermark) const;
    bool IsNameFree(const utils::orlend_ustring& name) const;
    // The name without its trailing digits followed by the first number from 1 that makes
    // it free.
    utils::orlend_ustring MakeUniqueName(const utils::orlend_ustring& name) const;

    void Add(CWatermark* watermark);
    void Remove(CWatermark* watermark);
    // Releases every watermark and empties the list; posts nothing.
    void ReleaseAll();
    // Code 7 with the first entry, then ReleaseAll.
    void Clear();
    // The list becomes a copy of the given one, model markers included; watermarks in both
    // lists survive. Posts nothing and marks nothing.
    void ReplaceAll(List list);
    void ReleaseGLResources(render::IDrawingHelper* helper);
    bool IsUndoOrRedoRunning() const { return m_undoOrRedo; }

private:
    void ReadList(mfc::CArchive& archive, uint32_t version);

    List m_list;
    CTarvioModel* m_model = nullptr;
    bool m_undoOrRedo = false;
};

// Reads an object reference of class CWatermarkManager; the caller holds the result.
void ArchiveReadWatermarkManager(mfc::CArchive& archive, CWatermarkManager*& manager);

} // namespace orlend::model
