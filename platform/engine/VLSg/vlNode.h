#pragma once

// The nodes of the scene graph.
//
// vlNode is the base: a bound, parents and flags. vlGroup holds ordered children, each
// referenced; a node may have several parents (a drawing reaches it once per path; its bound
// is computed once). vlAttrSet is a group whose attributes are in force for its children.
// vlTransform is a group whose matrix places its children. vlGeometry is a leaf holding
// geometry attributes.
//
// Bounds are axis-aligned boxes in the coordinates of the node's parents (a transform's
// bound includes its own matrix). A bound is either given (setBound with a box) or computed
// from the children; setBound(nullptr) clears it, and so does any change below a node, and
// it is computed again when asked for (getBound) or by vlBoundingBoxesMaker. Guide geometry
// (flag kGuide) is never culled and does not count in its parents' bounds; a group holding
// guides below it is never culled either. After changing a transform's matrix in place, or
// the vertices of a geometry attribute, call setBound(nullptr) on the node.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/VLSgExport.h"

#include <vector>

namespace Vor::Sg
{

class vlGroup;

class VL_SG_API vlNode : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlNode)

    // Sets the bound to a copy of the box, or clears it (null, or a volume that is not a
    // box) so that it is computed again.
    void setBound(const Math::vlVolume* bound);
    // The bound, computed first when cleared; never null. An empty box when the node holds
    // nothing to draw.
    const Math::vlAABox* getBound();
    // Whether the bound was given rather than computed.
    bool isBoundGiven() const { return _boundGiven; }
    // Whether guide geometry lies at or below the node (computed with the bound).
    bool holdsGuides();

    uint32_t getParentCount() const { return static_cast<uint32_t>(_parents.size()); }
    // A parent by index; null outside.
    vlGroup* getParent(uint32_t index) const
    {
        return index < _parents.size() ? _parents[index] : nullptr;
    }

    // The node's flag bits (see vlGeometry for those defined).
    uint32_t getFlags() const { return _flags; }
    void setFlags(uint32_t flags) { _flags = flags; }
    // Sets or clears the given bits.
    void setFlag(uint32_t bits, bool on);
    bool isFlagSet(uint32_t bits) const { return (_flags & bits) == bits; }

    // Whether the node lies at or below `other` (or is it).
    bool isDescendantOf(const vlNode* other) const;

    void userDestruct() override;

protected:
    friend class vlGroup;
    friend class vlBoundingBoxesMaker;

    // Clears the computed bound (and the guides flag) of the node and of every node above it;
    // invalidateBound stops at a node already cleared.
    void clearBoundHere();
    void invalidateBound();
    // Computes the bound (and whether guides lie below) into the box.
    virtual void computeBound(Math::vlAABox& box, bool& guides);
    // Whether guides lie at or below the node, for a node whose bound is given: by default
    // found by computing the bound.
    virtual bool computeGuides();
    void ensureBox();

    Math::vlAABox* _bound = nullptr;
    bool _boundValid = false;
    bool _boundGiven = false;
    bool _holdsGuides = false;
    bool _guidesValid = false;
    uint32_t _flags = 0;
    std::vector<vlGroup*> _parents;
};

class VL_SG_API vlGroup : public vlNode
{
    VL_ENGINE_CLASS(vlGroup)

    uint32_t getChildCount() const { return static_cast<uint32_t>(_children.size()); }
    // A child by index; null outside.
    vlNode* getChild(uint32_t index) const
    {
        return index < _children.size() ? _children[index] : nullptr;
    }
    // Appends the child last, taking a reference. Refused (false) for null, for the group
    // itself and for a node the group lies below (the graph would hold a cycle).
    bool appendChild(vlNode* child);
    // Inserts the child before position `index` (appends past the end); refused as above.
    bool insertChild(uint32_t index, vlNode* child);
    // Removes the child at an index and returns it, held by the caller's smart pointer;
    // null outside the children.
    Core::vlSmartPointer<vlNode> removeChild(uint32_t index);
    // Removes the first occurrence of the child; false when it is not a child.
    bool removeChild(vlNode* child);
    void removeAllChildren();
    // Position of a child, -1 when absent.
    int findChild(const vlNode* child) const;

    void userDestruct() override;

protected:
    void computeBound(Math::vlAABox& box, bool& guides) override;
    // The children's box, in the group's own coordinates.
    void childrenBound(Math::vlAABox& box, bool& guides);

    std::vector<vlNode*> _children;
};

// A group whose attributes (referenced, in order) are pushed for its children.
class VL_SG_API vlAttrSet : public vlGroup
{
    VL_ENGINE_CLASS(vlAttrSet)

    // Appends an attribute (null refused: false).
    bool appendAttr(Attrs::vlAttr* attr);
    bool removeAttr(Attrs::vlAttr* attr);
    void removeAllAttrs();
    uint32_t getAttrCount() const { return static_cast<uint32_t>(_attrs.size()); }
    Attrs::vlAttr* getAttr(uint32_t index) const
    {
        return index < _attrs.size() ? _attrs[index] : nullptr;
    }

    void userDestruct() override;

protected:
    std::vector<Attrs::vlAttr*> _attrs;
};

// A group whose matrix (row vectors: local to parent) places its children.
class VL_SG_API vlTransform : public vlGroup
{
    VL_ENGINE_CLASS(vlTransform)

    // The matrix, writable in place (call setBound(nullptr) after changing it).
    Math::vlMatrix44f& getMatrix() { return _matrix; }
    const Math::vlMatrix44f& getMatrix() const { return _matrix; }
    // Sets the matrix and clears the bounds above.
    void setMatrix(const Math::vlMatrix44f& matrix);

protected:
    void computeBound(Math::vlAABox& box, bool& guides) override;

    Math::vlMatrix44f _matrix;
};

// A leaf of geometry attributes (referenced, drawn in order).
class VL_SG_API vlGeometry : public vlNode
{
    VL_ENGINE_CLASS(vlGeometry)

    // Flag: the attributes are compiled into a render list of the context and replayed.
    static constexpr uint32_t kUseDisplayList = 4;
    // Flag: guide geometry (never culled, outside its parents' bounds).
    static constexpr uint32_t kGuide = 64;

    // Appends a geometry attribute (null refused: false).
    bool addGeometryAttr(Attrs::vlGeometryAttr1_5* attr);
    // Removes one; false when it is not held.
    bool removeGeometryAttr(Attrs::vlGeometryAttr1_5* attr);
    // Removes the one at an index; false outside.
    bool removeGeometryAttr(uint32_t index);
    void removeAllGeometryAttrs();
    uint32_t getGeometryAttrCount() const { return static_cast<uint32_t>(_attrs.size()); }
    Attrs::vlGeometryAttr1_5* getGeometryAttr(uint32_t index) const
    {
        return index < _attrs.size() ? _attrs[index] : nullptr;
    }
    // Marks the attributes changed: a compiled render list is built again on the next draw.
    void geometryChanged();

    // Draws the attributes on the context with its current state: through the node's render
    // list when flag kUseDisplayList is set (compiled on first use, again after a change or
    // on another context; drawn directly when the context cannot compile or replay it).
    void draw(Gfx::vlVisualContext* context);

    void userDestruct() override;

protected:
    void computeBound(Math::vlAABox& box, bool& guides) override;
    // The node's own flag: no vertex needs reading.
    bool computeGuides() override { return isFlagSet(kGuide); }
    void drawDirect(Gfx::vlVisualContext* context);
    void deleteRenderList();

    std::vector<Attrs::vlGeometryAttr1_5*> _attrs;
    Core::vlSmartPointer<Gfx::vlVisualContext> _listContext;
    int _renderList = -1;
    bool _listDirty = true;
};

// Computes the cleared bounds at and below a root, children first, each node once however
// many paths reach it; the number of bounds it computed.
class VL_SG_API vlBoundingBoxesMaker : public Core::vlObject
{
    VL_ENGINE_CLASS(vlBoundingBoxesMaker)

    static uint32_t apply(vlNode* root);
};

} // namespace Vor::Sg
