#pragma once

// Yes/no tests on entities, for filtered iteration. The interface itself is the kernel's,
// shared with the back-reference map.

#include "kernel/IEntityMatch.h"

namespace orlend::model
{

class CEntitySet;

// Accepts the entities that are not members of a set; the set must outlive the test.
class CNotInSetMatch : public IEntityMatch
{
public:
    explicit CNotInSetMatch(const CEntitySet* set) : m_set(set) {}
    bool Matches(CEntity* entity) override;

private:
    const CEntitySet* m_set;
};

} // namespace orlend::model
