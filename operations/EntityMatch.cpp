/*
 * Lets an iteration skip entities: the iterator pulls from its inner one until the match accepts,
 * and without a match or a set everything passes.
 */
#include "components/CEntitySet.h"
#include "operations/CFilteredIterator.h"
#include "operations/IEntityMatch.h"

namespace orlend::model
{

bool CNotInSetMatch::Matches(CEntity* entity)
{
    return m_set == nullptr || !m_set->Contains(entity);
}

bool CFilteredIterator::Next(CEntity*& entity)
{
    while (m_inner->Next(entity))
    {
        if (m_match == nullptr || m_match->Matches(entity))
        {
            return true;
        }
    }
    return false;
}

} // namespace orlend::model
