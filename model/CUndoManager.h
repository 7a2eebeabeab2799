#pragma once

// The undo manager of one model: groups the changes made to its entities into named
// operations, keeps committed ones (up to the limit) for undo and redo, tells the model's
// listeners about operations and entity events, and posts "API Notification" and
// "Undo Notification" (an int32 kind) for the interface. Every operation also leaves lines
// in the undo log.

#include "foundation/orlend_ustring.h"
#include "model/CDBListenerList.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace orlend::mfc
{
class CObject;
}

namespace orlend::model
{

class CDBListener;
class CTarvioModel;
class CUndoOperation;
class IEntityContainer;

// Commit flags that the manager reads itself; all flags reach the listeners.
inline constexpr int32_t kCommitNoChangeEvents = 0x100;
inline constexpr int32_t kCommitQuiet = 0x200;
inline constexpr int32_t kCommitKeepEmpty = 0x400;

class CUndoManager
{
public:
    CUndoManager(CTarvioModel* model, int32_t limit);
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;
    // Resets, and stops being the current manager when it was.
    ~CUndoManager();

    // The open operation, or null when recording is off or the limit is 0. Nested starts
    // raise the depth; the first commit closes the operation whatever the depth.
    CUndoOperation* StartOperation(int32_t code, const utils::orlend_ustring& name,
                                   bool chained = false, bool markPrevious = false);
    // The committed operation's serial, or 0.
    int32_t CommitOperation(int32_t flags = 0, bool skipValidityCheck = false);
    void AbortOperation(int32_t flags = 0, bool undoChanges = true);
    void Undo();
    void Redo();
    // Drops the open operation without replaying it and both histories.
    void Reset();
    bool IsModified() const;
    void MarkSaved();

    CUndoOperation* GetOpenOperation() const { return m_open.get(); }
    int32_t GetDepth() const { return m_depth; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    const CUndoOperation* GetLastUndo() const { return m_undo.empty() ? nullptr : m_undo.back(); }
    int32_t GetLimit() const { return m_limit; }
    int32_t GetSavedCount() const { return m_savedCount; }
    CTarvioModel* GetModel() const { return m_model; }

    void AddDBListener(CDBListener* listener);
    void RemoveDBListener(CDBListener* listener);
    void NotifyEntityEvent(int32_t kind, mfc::CObject* object, IEntityContainer* container);
    CDBListenerList& GetListeners() { return *m_listeners; }

private:
    void UndoOne(bool keep);
    void RedoOne();
    void DiscardOpen(int32_t flags);

    std::unique_ptr<CUndoOperation> m_open;
    int32_t m_depth = 0;
    std::deque<CUndoOperation*> m_undo;
    std::deque<CUndoOperation*> m_redo;
    int32_t m_limit;
    int32_t m_savedCount = 0;
    std::unique_ptr<CDBListenerList> m_listeners;
    bool m_previousMarked = false;
    CTarvioModel* m_model;
};

} // namespace orlend::model
