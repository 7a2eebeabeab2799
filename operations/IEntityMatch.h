#pragma once

// Yes/no tests on entities, for filtered iteration.

namespace orlend::model
{

class CEntity;
class CEntitySet;

class IEntityMatch
{
public:
    virtual ~IEntityMatch() = default;
    virtual bool Matches(CEntity* entity) = 0;
};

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
