/*
 * Groups reported entity changes into operations and moves them between an undo and a redo
 * history. StartOperation opens an operation or deepens the open one; CommitOperation moves it to
 * the undo history, and AbortOperation reverts or drops it. Undo and Redo work at the backs of the
 * two queues and carry on through chained neighbours: a chained operation belongs with the one
 * committed after it. The open operation is owned by a smart pointer, while the histories hold raw
 * pointers that are deleted by hand. Replays run with recording suspended, so that they do not
 * record themselves.
 */
#include "model/CUndoManager.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "kernel/CEntity.h"
#include "kernel/ValidityReport.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoLog.h"
#include "model/UndoRecording.h"

namespace orlend::model
{

namespace
{
// The operation code whose commits leave no log line.
constexpr int32_t kUnloggedOperation = 92;

// The observers get the address of this call's own copy, so the value can be read only while the
// post runs.
void Post(const char* name, int32_t value)
{
    ::GetNotificationCenter().PostNotification(name, &value);
}

// The model's check after a commit: the report is shown when it finds problems; the commit
// stands either way.
void CheckAfterCommit(CTarvioModel* model)
{
    if (model == nullptr)
    {
        return;
    }
    ClearValidityReport();
    if (model->CheckValidity(0, true) == 0)
    {
        return;
    }
    utils::orlend_ustring heading = utils::GetLocalizedString(
        "The operation has resulted in some invalid geometry.\nPlease undo the last operation "
        "and save the model.\nThen record what you were trying to do and contact "
        "technical\nsupport at ");
    heading += GetSupportRequestPage();
    heading += utils::GetLocalizedString(
        "\nwith the model and the description of what you were doing.\n\nIf you just did an "
        "import, please let us know which importer.\nMost likely, your model is just fine.");
    ShowValidityReport(heading);
}

// Deleting an operation deletes the entities it owns; nothing thrown there may escape.
void DeleteOperation(CUndoOperation* operation)
{
    try
    {
        delete operation;
    }
    catch (...)
    {
    }
}
} // namespace

CUndoManager::CUndoManager(CTarvioModel* model, int32_t limit)
    : m_limit(limit), m_listeners(std::make_unique<CDBListenerList>()), m_model(model)
{
    // The first manager becomes the current one; a later one does not displace it.
    if (GetCurrentUndoManager() == nullptr)
    {
        SetCurrentUndoManager(this);
    }
}

CUndoManager::~CUndoManager()
{
    // The histories go while the listener list still exists; after that the null checks in the
    // listener methods apply.
    Reset();
    m_listeners.reset();
    if (GetCurrentUndoManager() == this)
    {
        SetCurrentUndoManager(nullptr);
    }
}

CUndoOperation* CUndoManager::StartOperation(int32_t code, const utils::orlend_ustring& name,
                                             bool chained, bool markPrevious)
{
    if (!IsUndoRecordingOn() || m_limit == 0)
    {
        return nullptr;
    }
    m_previousMarked = false;
    UndoLogFormatted(u"Start(%s)", name);
    Post(notifications::kAPINotification, 0);
    m_listeners->NotifyOperationStart(0, code);
    // A nested start only raises the depth and returns the operation already open; its code goes
    // to the listeners and its name to the log, but neither is stored.
    if (m_depth == 0 && !m_open)
    {
        // Only an unchained operation is marked and remembered, so an empty commit can take back
        // exactly the mark set here.
        if (markPrevious && !m_undo.empty() && !m_undo.back()->IsChained())
        {
            m_undo.back()->SetChained(true);
            m_previousMarked = true;
        }
        // The undone operations are dropped at the start, so redo is lost even when the new
        // operation turns out empty.
        for (CUndoOperation* operation : m_redo)
        {
            DeleteOperation(operation);
        }
        m_redo.clear();
        m_open = std::make_unique<CUndoOperation>(code, name, this, chained);
    }
    ++m_depth;
    return m_open.get();
}

int32_t CUndoManager::CommitOperation(int32_t flags, bool skipValidityCheck)
{
    if (m_depth > 0)
    {
        --m_depth;
    }
    if (!m_open || m_open->GetCode() != kUnloggedOperation)
    {
        UndoLogFormatted(u"Commit(%d)\n", m_open ? m_open->GetSerial() : 0);
    }
    m_depth = 0;
    int32_t kind = 0;
    int32_t serial = 0;
    // An empty operation never enters the history: it is reported as kind 4 and the method returns
    // 0.
    if (m_open && m_open->IsEmpty() && (flags & kCommitKeepEmpty) == 0)
    {
        kind = 4;
        if ((flags & kCommitQuiet) == 0)
        {
            m_listeners->NotifyOperationEnd(4, m_open->GetCode(), flags);
        }
        DeleteOperation(m_open.release());
        if (m_previousMarked && !m_undo.empty())
        {
            m_undo.back()->SetChained(false);
        }
    }
    else if (m_open)
    {
        CUndoOperation* operation = m_open.get();
        // The flags are stored because Undo and Redo pass them to the listeners again.
        operation->SetFlags(flags);
        if ((flags & kCommitNoChangeEvents) == 0)
        {
            // RecordChange tells the listeners nothing, so changes are announced here, once for
            // each entity however often it changed.
            for (const auto& [entity, record] : operation->GetChangeRecords())
            {
                m_listeners->NotifyEntityEvent(1, entity, nullptr);
            }
        }
        // Until the release below, both the history and m_open hold this pointer, so listeners and
        // the validity check still find the operation open. Without the release it would have two
        // owners.
        m_undo.push_back(operation);
        if ((flags & kCommitQuiet) == 0)
        {
            m_listeners->NotifyOperationEnd(0, operation->GetCode(), flags);
        }
        serial = operation->GetSerial();
        if (!skipValidityCheck && GetPostCommitValidityCheck())
        {
            CheckAfterCommit(m_model);
        }
        m_open.release();
        // With a limit of 3, the fourth commit makes four entries and the oldest is deleted. A
        // negative limit converts to a huge size_t and never trims.
        if (m_undo.size() > static_cast<size_t>(m_limit))
        {
            CUndoOperation* oldest = m_undo.front();
            m_undo.pop_front();
            UndoLogFormatted(u"~UndoOp(%d)\n", oldest->GetSerial());
            UndoRecordingSuspender suspender;
            DeleteOperation(oldest);
            // The saved position counts from the front, so it moves when the front entry goes.
            // With a limit of 3 and a save at 3, the next commit leaves 3 entries and a saved
            // count of 2, so IsModified is true. Below zero, no history size can match it.
            --m_savedCount;
        }
    }
    if ((flags & kCommitKeepEmpty) == 0)
    {
        m_previousMarked = false;
        Post(notifications::kAPINotification, 1);
    }
    Post(notifications::kUndoNotification, kind);
    return serial;
}

// Callers must make sure that an operation is open. It stays in m_open until the listeners have
// heard of its end.
void CUndoManager::DiscardOpen(int32_t flags)
{
    UndoRecordingSuspender suspender;
    m_open->Undo();
    m_listeners->NotifyOperationEnd(1, m_open->GetCode(), flags);
    DeleteOperation(m_open.release());
}

void CUndoManager::AbortOperation(int32_t flags, bool undoChanges)
{
    if (m_depth > 0)
    {
        --m_depth;
    }
    UndoLogMessage(u"Abort\n");
    // Aborting inside a nest only lowers the depth; the outermost abort closes the operation.
    if (m_depth == 0 && m_open)
    {
        UndoRecordingSuspender suspender;
        if (undoChanges)
        {
            DiscardOpen(flags);
        }
        else
        {
            DeleteOperation(m_open.release());
        }
        // Chained operations at the back belong with the aborted one, so they are undone too and
        // deleted instead of being kept for redo. This also happens when undoChanges is false.
        while (!m_undo.empty() && m_undo.back()->IsChained())
        {
            UndoOne(false);
        }
    }
    m_previousMarked = false;
    Post(notifications::kAPINotification, 1);
    Post(notifications::kUndoNotification, 1);
}

void CUndoManager::UndoOne(bool keep)
{
    // The open operation's changes are newer than the history, so they must be reverted first.
    if (m_open)
    {
        DiscardOpen(m_open->GetFlags());
        m_depth = 0;
    }
    UndoRecordingSuspender suspender;
    if (m_undo.empty())
    {
        return;
    }
    CUndoOperation* operation = m_undo.back();
    m_undo.pop_back();
    UndoLogFormatted(u"Undo(%s)\n", operation->GetName());
    const int32_t kind = keep ? 2 : 1;
    m_listeners->NotifyOperationStart(kind, operation->GetCode());
    operation->Undo();
    // The listeners see the operation as the open one while they hear of its end.
    m_open.reset(operation);
    m_listeners->NotifyOperationEnd(kind, operation->GetCode(), operation->GetFlags());
    m_open.release();
    if (keep)
    {
        m_redo.push_back(operation);
    }
    else
    {
        // After its undo, the operation owns the entities it had created, and deleting it frees
        // them.
        DeleteOperation(operation);
    }
}

void CUndoManager::Undo()
{
    UndoOne(true);
    while (!m_undo.empty() && m_undo.back()->IsChained())
    {
        UndoOne(true);
    }
    Post(notifications::kAPINotification, 1);
    Post(notifications::kUndoNotification, 2);
}

void CUndoManager::RedoOne()
{
    UndoRecordingSuspender suspender;
    if (m_redo.empty())
    {
        return;
    }
    CUndoOperation* operation = m_redo.back();
    m_redo.pop_back();
    UndoLogFormatted(u"Redo(%s)\n", operation->GetName());
    m_listeners->NotifyOperationStart(3, operation->GetCode());
    operation->Redo();
    m_open.reset(operation);
    m_listeners->NotifyOperationEnd(3, operation->GetCode(), operation->GetFlags());
    m_open.release();
    m_undo.push_back(operation);
}

void CUndoManager::Redo()
{
    // The back of m_redo is the earliest operation of a group. If A is chained and B is not,
    // undoing both leaves B, A here: the loop redoes A and the call after it redoes B.
    while (!m_redo.empty() && m_redo.back()->IsChained())
    {
        RedoOne();
    }
    RedoOne();
    Post(notifications::kAPINotification, 1);
    Post(notifications::kUndoNotification, 3);
}

void CUndoManager::Reset()
{
    UndoLogMessage(u"File New\n");
    UndoRecordingSuspender suspender;
    DeleteOperation(m_open.release());
    for (CUndoOperation* operation : m_undo)
    {
        DeleteOperation(operation);
    }
    m_undo.clear();
    for (CUndoOperation* operation : m_redo)
    {
        DeleteOperation(operation);
    }
    m_redo.clear();
    m_savedCount = 0;
    m_depth = 0;
}

bool CUndoManager::IsModified() const
{
    return static_cast<int32_t>(m_undo.size()) != m_savedCount;
}

void CUndoManager::MarkSaved()
{
    m_savedCount = static_cast<int32_t>(m_undo.size());
}

void CUndoManager::AddDBListener(CDBListener* listener)
{
    if (m_listeners)
    {
        m_listeners->Add(listener);
    }
}

void CUndoManager::RemoveDBListener(CDBListener* listener)
{
    if (m_listeners)
    {
        m_listeners->Remove(listener);
    }
}

void CUndoManager::NotifyEntityEvent(int32_t kind, mfc::CObject* object,
                                     IEntityContainer* container)
{
    if (m_listeners)
    {
        m_listeners->NotifyEntityEvent(kind, object, container);
    }
}

} // namespace orlend::model
