#pragma once

// The process-wide undo state: the recording switch, the current undo manager and the
// limits read from the preferences at start-up.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::model
{

class CEntity;
class CUndoManager;
class CUndoOperation;

// While off nothing is recorded and no operation can be started. Initially on.
bool IsUndoRecordingOn();
void SetUndoRecording(bool on);

// The manager of the current model; the first manager created becomes current when none is.
CUndoManager* GetCurrentUndoManager();
void SetCurrentUndoManager(CUndoManager* manager);
// The open operation of the current manager while recording is on, else null.
CUndoOperation* GetRecordingOperation();

// The limit each new manager copies (preference "MaxUndo", default 100), and whether a
// commit runs the model's validity check (preference "EnableTransactionCV", default off).
int32_t GetUndoLimit();
void SetUndoLimit(int32_t limit);
bool GetPostCommitValidityCheck();
void SetPostCommitValidityCheck(bool on);
// The address of the support request page that the post-commit check's message names.
const utils::orlend_ustring& GetSupportRequestPage();
void SetSupportRequestPage(const utils::orlend_ustring& address);

// True when recording is on, the current manager has an open operation and the entity is in
// that operation's created set.
bool IsCreatedInOpenOperation(const CEntity* entity);

// Turns recording off for its scope when suspend is true; at the end turns it back on when
// it was on.
class UndoRecordingSuspender
{
public:
    explicit UndoRecordingSuspender(bool suspend = true);
    ~UndoRecordingSuspender();
    UndoRecordingSuspender(const UndoRecordingSuspender&) = delete;
    UndoRecordingSuspender& operator=(const UndoRecordingSuspender&) = delete;

private:
    bool m_wasOn;
};

} // namespace orlend::model
