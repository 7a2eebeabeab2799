#include "model/CUndoRecord.h"

#include "kernel/CEntity.h"

namespace orlend::model
{

CUndoRecord::CUndoRecord(CEntity* entity, bool takeCopy) : m_entity(entity)
{
    if (takeCopy)
    {
        EnsureCopy();
    }
}

CUndoRecord::~CUndoRecord()
{
    delete m_copy;
}

void CUndoRecord::Apply()
{
    // A class that cannot be cloned keeps no state to exchange.
    if (m_entity != nullptr && m_copy != nullptr)
    {
        m_entity->Swap(m_copy);
    }
}

void CUndoRecord::EnsureCopy()
{
    if (m_copy == nullptr && m_entity != nullptr)
    {
        m_copy = m_entity->Clone();
    }
}

} // namespace orlend::model
