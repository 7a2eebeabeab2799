#pragma once

// The element slices of a section cut: a tree that mirrors the component structure, one
// slice per cut face and per edge lying in the plane, and per component instance a
// reference to the shared slice of its definition.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <memory>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CComponent;
class CComponentDefinition;
class CComponentInstance;
class CDefinitionSlice;
class CDrawingElement;
class CEdge;

class CElementSlice
{
public:
    explicit CElementSlice(CDrawingElement* element) : m_element(element) {}
    virtual ~CElementSlice() = default;
    CElementSlice(const CElementSlice&) = delete;
    CElementSlice& operator=(const CElementSlice&) = delete;
    virtual void Draw(render::IModelView* view) = 0;
    CDrawingElement* GetElement() const { return m_element; }

private:
    CDrawingElement* m_element;
};

class CEdgeSlice : public CElementSlice
{
public:
    CEdgeSlice(CEdge* edge, const geometry::CPoint3d& start, const geometry::CPoint3d& end);
    void Draw(render::IModelView* view) override;
    geometry::CPoint3d start;
    geometry::CPoint3d end;
};

class CFaceSlice : public CElementSlice
{
public:
    struct Segment
    {
        geometry::CPoint3d p0;
        geometry::CPoint3d p1;
        CEdge* edge = nullptr;
    };
    using CElementSlice::CElementSlice;
    // Each segment as a line, except those along an edge the view shows (the edge's own
    // slice draws it).
    void Draw(render::IModelView* view) override;
    std::vector<Segment> segments;
};

class CInstanceSlice : public CElementSlice
{
public:
    CInstanceSlice(CComponentInstance* instance, CDefinitionSlice* definitionSlice);
    // The definition's slice under the instance's transformation.
    void Draw(render::IModelView* view) override;
    CComponentInstance* GetInstance() const;
    CDefinitionSlice* GetDefinitionSlice() const { return m_definitionSlice; }

private:
    CDefinitionSlice* m_definitionSlice;
};

class CComponentSlice : public CElementSlice
{
public:
    CComponentSlice(CComponent* component, const geometry::CPlane3d& plane);
    // The children in order, each whose element still exists and is shown; selected ones in
    // the highlight colour.
    void Draw(render::IModelView* view) override;
    // The element when it is a plain component (type code 2), else null.
    CComponent* GetComponent() const;
    std::vector<std::unique_ptr<CElementSlice>> children;
    geometry::CPlane3d plane;
};

class CDefinitionSlice : public CComponentSlice
{
public:
    using CComponentSlice::CComponentSlice;
    // The element when it is a definition (type code 4), else null.
    CComponentDefinition* GetDefinition() const;
};

} // namespace orlend::model
