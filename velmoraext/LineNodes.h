#pragma once

// The line-like nodes of the viewer's scene graph: edges and polylines grouped by their
// property, construction (guide) lines and points. Each is dispatched to its shader
// (ShaderLibrary slots 3, 6, 7 and 8).
//
// Model pointers are not owned and not reference-counted; engine objects held by a node are
// referenced by the setter and released by the node; getters return them without a
// reference.

#include "platform/engine/VLSg/vlNode.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/detail/ShadedNode.h"

#include <memory>

namespace Vor::tarvio
{

// What an edge shader keeps of one edge group between frames: made by the shader, owned by
// the group and dropped with it, so that a rebuilt group starts without it.
class VL_VELMORAEXT_API EdgeGroupKept
{
public:
    virtual ~EdgeGroupKept() = default;
};

class VL_VELMORAEXT_API EdgeGroup : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(EdgeGroup)

    static Core::vlStructMetaField* k_edgeProperty;
    static Core::vlObjectRefMetaField* k_edgeList;

    EdgeGroup();

    void setEdgeProperty(const EdgeProperty& property) { _edgeProperty = property; }
    const EdgeProperty& getEdgeProperty() const { return _edgeProperty; }
    void setEdgeList(EdgeList* list);
    EdgeList* getEdgeList() const { return _edgeList; }
    void setKept(std::unique_ptr<EdgeGroupKept> kept) { _kept = std::move(kept); }
    EdgeGroupKept* getKept() const { return _kept.get(); }

protected:
    EdgeProperty _edgeProperty;
    EdgeList* _edgeList;
    Attrs::vlNonRefCountedAttrList* _attrList;
    std::unique_ptr<EdgeGroupKept> _kept;
};

class VL_VELMORAEXT_API PolylineGroup : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(PolylineGroup)

    static Core::vlStructMetaField* k_polylineProperty;

    PolylineGroup();

    void setPolylineProperty(const PolylineProperty& property) { _polylineProperty = property; }
    const PolylineProperty& getPolylineProperty() const { return _polylineProperty; }

protected:
    PolylineProperty _polylineProperty;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API ConstructionLine : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ConstructionLine)

    static Core::vlStructMetaField* k_constructionLine;
    static Core::vlStructMetaField* k_constructionLineProperty;

    ConstructionLine();

    void setConstructionLine(const orlend::model::CConstructionLine* line)
    {
        _constructionLine = line;
    }
    const orlend::model::CConstructionLine* getConstructionLine() const
    {
        return _constructionLine;
    }
    void setConstructionLineProperty(const ConstructionLineProperty& property)
    {
        _constructionLineProperty = property;
    }
    const ConstructionLineProperty& getConstructionLineProperty() const
    {
        return _constructionLineProperty;
    }

protected:
    const orlend::model::CConstructionLine* _constructionLine;
    ConstructionLineProperty _constructionLineProperty;
    Attrs::vlNonRefCountedAttrList* _attrList;
};

class VL_VELMORAEXT_API ConstructionPoint : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(ConstructionPoint)

    static Core::vlStructMetaField* k_constructionPoint;
    static Core::vlStructMetaField* k_constructionPointProperty;
    static Core::vlObjectRefMetaField* k_pointGeometry;
    static Core::vlObjectRefMetaField* k_lineGeometry;

    ConstructionPoint();

    void setConstructionPoint(const orlend::model::CConstructionPoint* point)
    {
        _constructionPoint = point;
    }
    const orlend::model::CConstructionPoint* getConstructionPoint() const
    {
        return _constructionPoint;
    }
    void setConstructionPointProperty(const ConstructionPointProperty& property)
    {
        _constructionPointProperty = property;
    }
    const ConstructionPointProperty& getConstructionPointProperty() const
    {
        return _constructionPointProperty;
    }
    void setPointGeometry(Sg::vlNode* node);
    Sg::vlNode* getPointGeometry() const { return _pointGeometry; }
    void setLineGeometry(Sg::vlNode* node);
    Sg::vlNode* getLineGeometry() const { return _lineGeometry; }

protected:
    const orlend::model::CConstructionPoint* _constructionPoint;
    ConstructionPointProperty _constructionPointProperty;
    Attrs::vlNonRefCountedAttrList* _attrList;
    Sg::vlNode* _pointGeometry;
    Sg::vlNode* _lineGeometry;
};

} // namespace Vor::tarvio
