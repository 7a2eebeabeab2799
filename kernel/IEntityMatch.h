#pragma once

// A yes/no test on entities, for the iterators that visit only the entities it accepts
// (the back-reference map's match iterator, the filtered entity iterators).

namespace orlend::model
{

class CEntity;

class IEntityMatch
{
public:
    virtual ~IEntityMatch() = default;
    virtual bool Matches(CEntity* entity) = 0;
};

} // namespace orlend::model
