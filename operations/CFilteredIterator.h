#pragma once

// Passes on the entities of another iterator that a test accepts (all of them without a
// test). It owns neither the inner iterator nor the test.

#include "model/IEntityContainer.h"

namespace orlend::model
{

class IEntityMatch;

class CFilteredIterator : public IEntityIterator
{
public:
    CFilteredIterator(IEntityIterator* inner, IEntityMatch* match) : m_inner(inner), m_match(match)
    {
    }
    void Reset() override { m_inner->Reset(); }
    bool Next(CEntity*& entity) override;

private:
    IEntityIterator* m_inner;
    IEntityMatch* m_match;
};

} // namespace orlend::model
