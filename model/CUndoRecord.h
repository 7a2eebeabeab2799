#pragma once

// The saved state of one entity changed during an undo operation: a copy made with the
// entity's Clone. Applying exchanges the states of the entity and the copy (CEntity::Swap),
// so applying twice restores both.

namespace orlend::model
{

class CEntity;

class CUndoRecord
{
public:
    CUndoRecord(CEntity* entity, bool takeCopy);
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;
    virtual ~CUndoRecord();

    void Apply();
    // Both exchange the two states, so that each call toggles between them.
    void Undo() { Apply(); }
    void Redo() { Apply(); }
    void EnsureCopy();

    CEntity* GetEntity() const { return m_entity; }
    const CEntity* GetCopy() const { return m_copy; }

private:
    CEntity* m_entity;
    CEntity* m_copy = nullptr;
};

} // namespace orlend::model
