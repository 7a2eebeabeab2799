/*
 * Supplies small entities and two recorders with which tests observe undo and model events. The
 * shape carries a value that can be swapped and counts its live objects, while the box holds
 * entities and can report its changes to the recording undo operation. Both recorders turn what
 * they receive into short texts in order of arrival, and a test collects them with Take(), which
 * also empties the log.
 */
#include "tests/model/ModelTestEntities.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>

namespace modeltest
{

using namespace orlend::model;

ORLEND_IMPLEMENT_SERIAL(CTestShape, CEntity, 0)
ORLEND_IMPLEMENT_SERIAL(PlainEntity, CEntity, 0)
ORLEND_IMPLEMENT_SERIAL(CTestBox, CEntity, 0)

int CTestShape::s_live = 0;

CTestShape::CTestShape()
{
    ++s_live;
}

// A copy has to count itself too, because its destructor takes one off: a shape and its copy make
// s_live 2, and destroying both returns it to 0.
CTestShape::CTestShape(const CTestShape& other) : CEntity(other), m_value(other.m_value)
{
    ++s_live;
}

CTestShape::~CTestShape()
{
    --s_live;
}

// The other entity must be a CTestShape, as the static_cast does not check it. The base class
// swaps its own part.
void CTestShape::Swap(CEntity* other)
{
    std::swap(m_value, static_cast<CTestShape*>(other)->m_value);
    CEntity::Swap(other);
}

bool CTestBox::Contains(const CEntity* entity) const
{
    return std::find(m_items.begin(), m_items.end(), entity) != m_items.end();
}

// Adds without recording; Insert is the recorded way. Duplicates are not refused: an entity added
// twice is listed twice, and Remove erases one entry at a time.
bool CTestBox::Add(CEntity* entity)
{
    m_items.push_back(entity);
    SetEntityParent(entity, this);
    return true;
}

bool CTestBox::Remove(CEntity* entity)
{
    const auto found = std::find(m_items.begin(), m_items.end(), entity);
    if (found == m_items.end())
    {
        return false;
    }
    m_items.erase(found);
    return true;
}

CEntity* CTestBox::GetAt(int32_t index) const
{
    // The range is tested before the cast, since -1 as size_t would be a huge index. With two
    // items, 0 and 1 are valid, and -1 and 2 give null.
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void CTestBox::Insert(CEntity* entity)
{
    // The operation is null when nothing is recording, and the change is then made without a
    // record. Otherwise the record is written before the box changes.
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordAdd(entity, this);
    }
    Add(entity);
}

void CTestBox::Take(CEntity* entity)
{
    // As in Insert, the record comes first, while the box still holds the entity.
    if (CUndoOperation* operation = GetRecordingOperation())
    {
        operation->RecordRemove(entity, this);
    }
    Remove(entity);
}

std::string Id(const CEntity* entity)
{
    return entity == nullptr ? "null" : std::to_string(entity->GetId());
}

void RecordingListener::OnOperationStart(int32_t kind, int32_t code)
{
    m_events.push_back("start " + std::to_string(kind) + " code " + std::to_string(code));
}
void RecordingListener::OnOperationEnd(int32_t kind, int32_t code, int32_t flags)
{
    m_events.push_back("end " + std::to_string(kind) + " code " + std::to_string(code) + " flags " +
                       std::to_string(flags));
}
void RecordingListener::OnEntityCreated(CEntity* entity)
{
    m_events.push_back("created " + Id(entity));
}
void RecordingListener::OnEntityChanged(CEntity* entity)
{
    m_events.push_back("changed " + Id(entity));
}
void RecordingListener::OnEntityErased(CEntity* entity)
{
    m_events.push_back("erased " + Id(entity));
}
void RecordingListener::OnEntityAdded(CEntity* entity, IEntityContainer* container)
{
    // The container interface is cast across to CEntity to get its id, giving for example "added 4
    // to 2". A container that is no entity is written as "null".
    m_events.push_back("added " + Id(entity) + " to " + Id(dynamic_cast<CEntity*>(container)));
}
void RecordingListener::OnEntityRemoved(CEntity* entity, IEntityContainer* container)
{
    m_events.push_back("removed " + Id(entity) + " from " + Id(dynamic_cast<CEntity*>(container)));
}
void RecordingListener::OnOpenClose(CTarvioModel*, CEntity* instance, int32_t opened)
{
    m_events.push_back((opened ? "opened " : "closed ") + Id(instance));
}
void RecordingListener::OnModelEvent(CTarvioModel* model)
{
    m_events.push_back(model == nullptr ? "model event null" : "model event");
}
void RecordingListener::OnModelDeleted(CTarvioModel*)
{
    m_events.push_back("model deleted");
}

std::vector<std::string> RecordingListener::Take()
{
    // Swapping with an empty vector hands over the events and clears the log in one step, so the
    // next call returns only later events.
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

namespace
{
// OnNotification names the first five in its branches and logs whatever is left as "DeleteModel",
// so a name added here needs a branch there.
const char* const kRecorded[] = {
    orlend::notifications::kAPINotification,
    orlend::notifications::kUndoNotification,
    orlend::notifications::kEntityChanged,
    orlend::notifications::kEntityDeleted,
    orlend::notifications::kModelSwitchedNotification,
    orlend::notifications::kDeleteModelNotification,
};
}

NotificationRecorder::NotificationRecorder()
{
    for (const char* name : kRecorded)
    {
        GetNotificationCenter().AddObserver(name, this);
    }
}

NotificationRecorder::~NotificationRecorder()
{
    GetNotificationCenter().RemoveObserver(this);
}

// The name decides how data is read: an int32_t for the API and undo notifications, a
// ModelSwitchedData for a model switch. For the others data is not touched.
void NotificationRecorder::OnNotification(const char* name, void* data)
{
    const std::string text = name;
    if (text == orlend::notifications::kAPINotification)
    {
        m_seen.push_back("API " + std::to_string(*static_cast<int32_t*>(data)));
    }
    else if (text == orlend::notifications::kUndoNotification)
    {
        m_seen.push_back("Undo " + std::to_string(*static_cast<int32_t*>(data)));
    }
    else if (text == orlend::notifications::kEntityChanged)
    {
        m_seen.push_back("EntityChanged");
    }
    else if (text == orlend::notifications::kEntityDeleted)
    {
        m_seen.push_back("EntityDeleted");
    }
    else if (text == orlend::notifications::kModelSwitchedNotification)
    {
        m_seen.push_back("ModelSwitched");
        const auto* models = static_cast<const ModelSwitchedData*>(data);
        // The two model pointers are copied out, so the log does not depend on the sender's data
        // after the call.
        m_switches.emplace_back(models->previous, models->current);
    }
    else
    {
        m_seen.push_back("DeleteModel");
    }
}

std::vector<std::string> NotificationRecorder::Take()
{
    std::vector<std::string> seen;
    seen.swap(m_seen);
    // The switches are dropped and not returned, so a test has to read m_switches before it calls
    // Take().
    m_switches.clear();
    return seen;
}

} // namespace modeltest
