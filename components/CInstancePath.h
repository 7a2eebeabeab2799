#pragma once

// One placed copy inside nested components: the chain of instances from the one placed in
// the model's root component inwards, optionally followed by an entity reached inside the
// innermost definition. The elements are not owned. Only the leading run of instances
// (component instances, groups, images) takes part in the transformations.

#include "geometry/CTransformation.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CEntity;

class CInstancePath
{
public:
    CInstancePath() = default;
    CInstancePath(const CInstancePath& other) = default;
    CInstancePath& operator=(const CInstancePath& other) = default;
    virtual ~CInstancePath() = default;

    void Push(CEntity* entity) { m_elements.push_back(entity); }
    // Nothing for an empty path.
    void Pop();
    void SetTo(CEntity* entity);
    // Answers how many were appended.
    int32_t Append(const std::vector<CEntity*>& entities);
    // The index must be below the count.
    void SetAt(int32_t index, CEntity* entity) { m_elements[static_cast<size_t>(index)] = entity; }
    void Clear() { m_elements.clear(); }

    int32_t GetCount() const { return static_cast<int32_t>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }
    // Null for an index out of range.
    CEntity* GetElementAt(int32_t index) const;
    // The element when it is an instance, group or image; null otherwise and for an index
    // out of range.
    CEntity* GetInstanceAt(int32_t index) const;
    CEntity* GetLast() const { return m_elements.empty() ? nullptr : m_elements.back(); }
    bool Contains(const CEntity* entity) const;
    const std::vector<CEntity*>& GetElements() const { return m_elements; }

    bool operator==(const CInstancePath& other) const;
    bool operator!=(const CInstancePath& other) const { return !(*this == other); }

    // The product of the leading instances' transformations, the outermost applied last:
    // innermost definition coordinates to model coordinates.
    void GetTransformation(geometry::CTransformation& transformation) const;
    // The same over the indices 0 to last; the whole path for last out of range.
    void GetTransformationUpTo(geometry::CTransformation& transformation, int32_t last) const;
    // The same with each instance's transformation as drawn in the view.
    void GetDrawTransformation(geometry::CTransformation& transformation,
                               const render::IModelView* view) const;

    static bool IsInstanceType(int32_t type);

private:
    std::vector<CEntity*> m_elements;
};

} // namespace orlend::model
