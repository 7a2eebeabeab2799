/*
 * Holds the undo settings as process-wide variables and derives from the recording switch and the
 * current manager which operation, if any, is recording. IsCreatedInOpenOperation builds on
 * GetRecordingOperation, so it answers false while recording is off, even if an operation is open.
 * UndoRecordingSuspender changes the same switch for a scope.
 */
#include "model/UndoRecording.h"

#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"

namespace orlend::model
{

namespace
{
bool s_recording = true;
CUndoManager* s_currentManager = nullptr;
int32_t s_undoLimit = 100;
bool s_postCommitCheck = false;

utils::orlend_ustring& SupportRequestPage()
{
    // A local static is built on first use, so the address can be read or set during start-up
    // whatever the order of static initialisation.
    static utils::orlend_ustring address(u"https://support.tarvio.com/request");
    return address;
}
} // namespace

bool IsUndoRecordingOn()
{
    return s_recording;
}

void SetUndoRecording(bool on)
{
    s_recording = on;
}

CUndoManager* GetCurrentUndoManager()
{
    return s_currentManager;
}

void SetCurrentUndoManager(CUndoManager* manager)
{
    s_currentManager = manager;
}

CUndoOperation* GetRecordingOperation()
{
    return s_recording && s_currentManager != nullptr ? s_currentManager->GetOpenOperation()
                                                      : nullptr;
}

int32_t GetUndoLimit()
{
    return s_undoLimit;
}

void SetUndoLimit(int32_t limit)
{
    s_undoLimit = limit;
}

bool GetPostCommitValidityCheck()
{
    return s_postCommitCheck;
}

void SetPostCommitValidityCheck(bool on)
{
    s_postCommitCheck = on;
}

const utils::orlend_ustring& GetSupportRequestPage()
{
    return SupportRequestPage();
}

void SetSupportRequestPage(const utils::orlend_ustring& address)
{
    SupportRequestPage() = address;
}

bool IsCreatedInOpenOperation(const CEntity* entity)
{
    const CUndoOperation* operation = GetRecordingOperation();
    return operation != nullptr && operation->IsCreated(entity);
}

UndoRecordingSuspender::UndoRecordingSuspender(bool suspend) : m_wasOn(s_recording)
{
    if (suspend)
    {
        s_recording = false;
    }
}

UndoRecordingSuspender::~UndoRecordingSuspender()
{
    // Suspenders nest: an inner one finds recording already off, remembers that and leaves it off,
    // and the outer one turns it on again.
    if (m_wasOn)
    {
        s_recording = true;
    }
}

} // namespace orlend::model
