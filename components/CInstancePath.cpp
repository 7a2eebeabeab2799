/*
 * Edits an ordered list of entity pointers and folds its leading run of instances into one matrix.
 * The three transformation queries overwrite the caller's matrix with the identity and multiply on
 * from index 0 until LeadingInstance answers null, so an empty path gives the identity.
 * GetTransformation is simply GetTransformationUpTo with an index that is out of range on purpose.
 */
#include "components/CInstancePath.h"

#include "components/CComponentInstance.h"

namespace orlend::model
{

namespace
{

// The leading instance at the index; null ends the run.
const CComponentInstance* LeadingInstance(const std::vector<CEntity*>& elements, size_t index)
{
    CEntity* element = elements[index];
    if (element == nullptr || !CInstancePath::IsInstanceType(element->GetEntityType()))
    {
        return nullptr;
    }
    // The cast is unchecked and rests on the type test above: a type added to IsInstanceType must
    // derive from CComponentInstance, or this line breaks.
    return static_cast<const CComponentInstance*>(element);
}

} // namespace

bool CInstancePath::IsInstanceType(int32_t type)
{
    return type == etComponentInstance || type == etGroup || type == etImage;
}

void CInstancePath::Pop()
{
    if (!m_elements.empty())
    {
        m_elements.pop_back();
    }
}

void CInstancePath::SetTo(CEntity* entity)
{
    m_elements.clear();
    m_elements.push_back(entity);
}

int32_t CInstancePath::Append(const std::vector<CEntity*>& entities)
{
    m_elements.insert(m_elements.end(), entities.begin(), entities.end());
    return static_cast<int32_t>(entities.size());
}

CEntity* CInstancePath::GetElementAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_elements[static_cast<size_t>(index)];
}

CEntity* CInstancePath::GetInstanceAt(int32_t index) const
{
    CEntity* element = GetElementAt(index);
    return element != nullptr && IsInstanceType(element->GetEntityType()) ? element : nullptr;
}

bool CInstancePath::Contains(const CEntity* entity) const
{
    // Push and SetAt accept null elements, but a search for null still answers false.
    if (entity == nullptr)
    {
        return false;
    }
    for (const CEntity* element : m_elements)
    {
        if (element == entity)
        {
            return true;
        }
    }
    return false;
}

bool CInstancePath::operator==(const CInstancePath& other) const
{
    // Elements compare by address and in order, so paths through two equal copies of an instance
    // differ.
    return this == &other || m_elements == other.m_elements;
}

void CInstancePath::GetTransformation(geometry::CTransformation& transformation) const
{
    GetTransformationUpTo(transformation, -1);
}

void CInstancePath::GetTransformationUpTo(geometry::CTransformation& transformation,
                                          int32_t last) const
{
    // With three elements, last 1 gives end 2, while last -1 or 3 gives end 3.
    const size_t end =
        last < 0 || last >= GetCount() ? m_elements.size() : static_cast<size_t>(last) + 1;
    transformation = geometry::CTransformation();
    for (size_t index = 0; index < end; ++index)
    {
        const CComponentInstance* instance = LeadingInstance(m_elements, index);
        if (instance == nullptr)
        {
            break;
        }
        // The next instance multiplies from the right: for A then B the result is A * B, which
        // moves a point by B first. Swapping the factors would give wrong positions in nested
        // instances.
        transformation = transformation * instance->GetTransformation();
    }
}

void CInstancePath::GetDrawTransformation(geometry::CTransformation& transformation,
                                          const render::IModelView* view) const
{
    transformation = geometry::CTransformation();
    for (size_t index = 0; index < m_elements.size(); ++index)
    {
        const CComponentInstance* instance = LeadingInstance(m_elements, index);
        if (instance == nullptr)
        {
            break;
        }
        transformation = transformation * instance->GetDrawTransform(view);
    }
}

} // namespace orlend::model
