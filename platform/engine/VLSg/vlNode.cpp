/*
 * Builds and edits the node graph and caches bounding boxes over it. Groups hold references to
 * their children, while children keep plain pointers back, along which changes travel upward: an
 * edit calls clearBoundHere, which marks the node and has its parents do the same. Nothing is
 * recomputed then; getBound later calls the virtual computeBound, which pulls in the children's
 * boxes and guide marks. The early stop in invalidateBound relies on a valid parent having valid
 * children, so code that computes a group's bound must query each child. Geometry leaves also keep
 * a render list, which draw rebuilds when needed.
 */
#include "platform/engine/VLSg/vlNode.h"

#include "platform/engine/VLSg/detail/vlSgSupport.h"

#include <algorithm>
#include <cfloat>
#include <unordered_set>
#include <vector>

namespace Vor::Sg
{

VL_SG_IMPLEMENT_ABSTRACT_CLASS(vlNode, Core::vlObject)
VL_SG_IMPLEMENT_CLASS(vlGroup, vlNode)
VL_SG_IMPLEMENT_CLASS(vlAttrSet, vlGroup)
VL_SG_IMPLEMENT_CLASS(vlTransform, vlGroup)
VL_SG_IMPLEMENT_CLASS(vlGeometry, vlNode)
VL_SG_IMPLEMENT_CLASS(vlBoundingBoxesMaker, Core::vlObject)

namespace
{

// Extends a box by the eight corners of another under a matrix.
void extendTransformed(Math::vlAABox& box, const Math::vlAABox& local,
                       const Math::vlMatrix44f& matrix)
{
    // The corners of an empty box are extremes of the float range; transformed, they would make a
    // huge box out of nothing.
    if (local.isEmpty())
        return;
    const Math::vlVec3f& lo = local.getMin();
    const Math::vlVec3f& hi = local.getMax();
    // Bits 0, 1 and 2 of `corner` pick the high x, y and z, so 5 gives hi, lo, hi. The corners are
    // all needed because a matrix can swap extremes: x scaled by -1 and moved by 5 takes 1..2 to
    // 4..3.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Math::vlVec3f p((corner & 1) != 0 ? hi[0] : lo[0], (corner & 2) != 0 ? hi[1] : lo[1],
                              (corner & 4) != 0 ? hi[2] : lo[2]);
        Math::vlVec3f q;
        for (int c = 0; c < 3; ++c)
            q[c] = p[0] * matrix(0, c) + p[1] * matrix(1, c) + p[2] * matrix(2, c) + matrix(3, c);
        box.extendBy(q);
    }
}

} // namespace

// vlNode

void vlNode::ensureBox()
{
    if (_bound == nullptr)
    {
        _bound = Math::vlAABox::_instantiate();
        if (_bound != nullptr)
            _bound->empty();
    }
}

void vlNode::setBound(const Math::vlVolume* bound)
{
    const auto* box = Math::vlAABox::dynamicCast(bound);
    if (box != nullptr)
    {
        ensureBox();
        if (_bound != nullptr)
            _bound->set(box->getMin(), box->getMax());
        // Set before clearBoundHere, which then leaves _boundValid alone and drops the guides mark
        // and the parents' bounds.
        _boundGiven = true;
        _boundValid = true;
        clearBoundHere();
        return;
    }
    // With this mark gone first, clearBoundHere also drops _boundValid, and the next getBound
    // computes the box.
    _boundGiven = false;
    clearBoundHere();
}

const Math::vlAABox* vlNode::getBound()
{
    ensureBox();
    if (!_boundGiven && !_boundValid && _bound != nullptr)
    {
        // computeBound extends the box it is given, so the old contents must go first.
        _bound->empty();
        bool guides = false;
        computeBound(*_bound, guides);
        _holdsGuides = guides;
        _guidesValid = true;
        _boundValid = true;
    }
    return _bound;
}

bool vlNode::holdsGuides()
{
    if (_guidesValid)
        return _holdsGuides;
    if (_boundGiven)
    {
        // A given bound says nothing about guides: they are looked for below, once.
        _holdsGuides = computeGuides();
        _guidesValid = true;
        return _holdsGuides;
    }
    getBound();
    return _holdsGuides;
}

bool vlNode::computeGuides()
{
    Math::vlAABox scratch;
    scratch.empty();
    bool guides = false;
    computeBound(scratch, guides);
    return guides;
}

// Unlike invalidateBound, this does not test the node itself, so a change to it is passed to its
// parents even when its own bound was already cleared. A given bound stays valid and loses just
// its guides mark.
void vlNode::clearBoundHere()
{
    _guidesValid = false;
    if (!_boundGiven)
        _boundValid = false;
    for (vlGroup* parent : _parents)
        parent->invalidateBound();
}

// For a given bound the guides mark alone tells whether the node was cleared, since _boundValid
// stays true.
void vlNode::invalidateBound()
{
    // A node already cleared has every node above it cleared too: the walk stops there
    // (which also ends it for nodes reached along two paths).
    if (!_guidesValid && (_boundGiven || !_boundValid))
        return;
    clearBoundHere();
}

void vlNode::computeBound(Math::vlAABox&, bool& guides)
{
    guides = false;
}

void vlNode::setFlag(uint32_t bits, bool on)
{
    const uint32_t before = _flags;
    _flags = on ? (_flags | bits) : (_flags & ~bits);
    if (before != _flags)
        clearBoundHere();
}

bool vlNode::isDescendantOf(const vlNode* other) const
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    // Up a chain of single parents without bookkeeping; from a node of several parents on,
    // each ancestor once: a node shared along many paths has ancestors reached along many
    // paths too.
    const vlNode* node = this;
    while (node->_parents.size() == 1)
    {
        node = node->_parents.front();
        if (node == other)
            return true;
    }
    // A group that holds the node twice appears twice here; the repeat finds its parents already
    // in `seen` and adds nothing.
    std::vector<const vlGroup*> pending(node->_parents.begin(), node->_parents.end());
    std::unordered_set<const vlNode*> seen(pending.begin(), pending.end());
    while (!pending.empty())
    {
        const vlGroup* ancestor = pending.back();
        pending.pop_back();
        if (ancestor == other)
            return true;
        for (const vlGroup* parent : ancestor->_parents)
            if (seen.insert(parent).second)
                pending.push_back(parent);
    }
    return false;
}

void vlNode::userDestruct()
{
    Core::vlObject::release(_bound);
    _bound = nullptr;
    _parents.clear();
    vlObject::userDestruct();
}

// vlGroup

bool vlGroup::insertChild(uint32_t index, vlNode* child)
{
    // A group below the child would make the child its own ancestor.
    if (child == nullptr || isDescendantOf(child))
        return false;
    child->ref();
    const size_t at = std::min<size_t>(index, _children.size());
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(at), child);
    // One entry per occurrence: a child inserted twice in this group lists it twice, and each
    // removal erases one.
    child->_parents.push_back(this);
    clearBoundHere();
    return true;
}

bool vlGroup::appendChild(vlNode* child)
{
    return insertChild(static_cast<uint32_t>(_children.size()), child);
}

Core::vlSmartPointer<vlNode> vlGroup::removeChild(uint32_t index)
{
    if (index >= _children.size())
        return nullptr;
    vlNode* child = _children[index];
    _children.erase(_children.begin() + index);
    auto parent = std::find(child->_parents.begin(), child->_parents.end(), this);
    if (parent != child->_parents.end())
        child->_parents.erase(parent);
    // Takes a reference before the group's own is given up, so a child with no other owner
    // survives until the caller drops the result.
    Core::vlSmartPointer<vlNode> held(child);
    child->release();
    clearBoundHere();
    return held;
}

bool vlGroup::removeChild(vlNode* child)
{
    const int index = findChild(child);
    if (index < 0)
        return false;
    removeChild(static_cast<uint32_t>(index));
    return true;
}

void vlGroup::removeAllChildren()
{
    while (!_children.empty())
        removeChild(static_cast<uint32_t>(_children.size() - 1));
}

int vlGroup::findChild(const vlNode* child) const
{
    auto found = std::find(_children.begin(), _children.end(), child);
    return found != _children.end() ? static_cast<int>(found - _children.begin()) : -1;
}

void vlGroup::childrenBound(Math::vlAABox& box, bool& guides)
{
    guides = false;
    for (vlNode* child : _children)
    {
        // Both queries run even for a child then skipped as a guide: leaving it uncomputed under a
        // computed parent would stop later invalidations at the child.
        const Math::vlAABox* bound = child->getBound();
        if (child->holdsGuides())
            guides = true;
        if (child->isFlagSet(vlGeometry::kGuide))
            continue;
        if (bound != nullptr && !bound->isEmpty())
            box.extendBy(*bound);
    }
}

void vlGroup::computeBound(Math::vlAABox& box, bool& guides)
{
    childrenBound(box, guides);
}

void vlGroup::userDestruct()
{
    // The member list is emptied before any release runs. A child with other owners lives on, so
    // its pointer to this group has to go first.
    std::vector<vlNode*> children;
    children.swap(_children);
    for (vlNode* child : children)
    {
        auto parent = std::find(child->_parents.begin(), child->_parents.end(), this);
        if (parent != child->_parents.end())
            child->_parents.erase(parent);
        child->release();
    }
    vlNode::userDestruct();
}

// vlAttrSet

bool vlAttrSet::appendAttr(Attrs::vlAttr* attr)
{
    if (attr == nullptr)
        return false;
    // No bound is cleared here or in the removals, because these attributes do not enter
    // computeBound.
    attr->ref();
    _attrs.push_back(attr);
    return true;
}

bool vlAttrSet::removeAttr(Attrs::vlAttr* attr)
{
    auto found = std::find(_attrs.begin(), _attrs.end(), attr);
    if (found == _attrs.end())
        return false;
    _attrs.erase(found);
    attr->release();
    return true;
}

void vlAttrSet::removeAllAttrs()
{
    std::vector<Attrs::vlAttr*> attrs;
    attrs.swap(_attrs);
    for (Attrs::vlAttr* attr : attrs)
        attr->release();
}

void vlAttrSet::userDestruct()
{
    removeAllAttrs();
    vlGroup::userDestruct();
}

// vlTransform

void vlTransform::setMatrix(const Math::vlMatrix44f& matrix)
{
    _matrix = matrix;
    clearBoundHere();
}

void vlTransform::computeBound(Math::vlAABox& box, bool& guides)
{
    // The children are gathered in local coordinates and transformed as one box, so under a
    // rotation the result can be larger than the content needs.
    Math::vlAABox local;
    local.empty();
    childrenBound(local, guides);
    extendTransformed(box, local, _matrix);
}

// vlGeometry

bool vlGeometry::addGeometryAttr(Attrs::vlGeometryAttr1_5* attr)
{
    if (attr == nullptr)
        return false;
    attr->ref();
    _attrs.push_back(attr);
    geometryChanged();
    return true;
}

bool vlGeometry::removeGeometryAttr(Attrs::vlGeometryAttr1_5* attr)
{
    auto found = std::find(_attrs.begin(), _attrs.end(), attr);
    if (found == _attrs.end())
        return false;
    return removeGeometryAttr(static_cast<uint32_t>(found - _attrs.begin()));
}

bool vlGeometry::removeGeometryAttr(uint32_t index)
{
    if (index >= _attrs.size())
        return false;
    Attrs::vlGeometryAttr1_5* attr = _attrs[index];
    // Erased before the release, which may destroy the attribute, so the list holds no dangling
    // pointer.
    _attrs.erase(_attrs.begin() + index);
    attr->release();
    geometryChanged();
    return true;
}

void vlGeometry::removeAllGeometryAttrs()
{
    std::vector<Attrs::vlGeometryAttr1_5*> attrs;
    attrs.swap(_attrs);
    for (Attrs::vlGeometryAttr1_5* attr : attrs)
        attr->release();
    geometryChanged();
}

void vlGeometry::geometryChanged()
{
    // The old list itself is left for draw to delete and replace.
    _listDirty = true;
    clearBoundHere();
}

void vlGeometry::computeBound(Math::vlAABox& box, bool& guides)
{
    guides = isFlagSet(kGuide);
    for (Attrs::vlGeometryAttr1_5* attr : _attrs)
    {
        Math::vlVec3f lo;
        Math::vlVec3f hi;
        attr->computeBound(&lo, &hi);
        // A range with lo above hi on some axis holds no points and is skipped; a single point,
        // with lo equal to hi, still counts.
        if (lo[0] > hi[0] || lo[1] > hi[1] || lo[2] > hi[2])
            continue;
        box.extendBy(lo);
        box.extendBy(hi);
    }
}

void vlGeometry::drawDirect(Gfx::vlVisualContext* context)
{
    for (Attrs::vlGeometryAttr1_5* attr : _attrs)
        attr->apply(context);
}

void vlGeometry::deleteRenderList()
{
    // A list is deleted on the context that created it, before the smart pointer lets that context
    // go. Resetting both fields makes a second call do nothing.
    if (_listContext.get() != nullptr && _renderList >= 0)
        _listContext->deleteRenderList(_renderList);
    _renderList = -1;
    _listContext = nullptr;
}

void vlGeometry::draw(Gfx::vlVisualContext* context)
{
    if (context == nullptr)
        return;
    if (!isFlagSet(kUseDisplayList))
    {
        drawDirect(context);
        return;
    }
    // Compiles when there is no list, the context differs or the attributes changed. A failed
    // compile leaves _renderList at -1, so the next draw with the flag set tries again.
    if (_renderList < 0 || _listContext.get() != context || _listDirty)
    {
        deleteRenderList();
        _listDirty = false;
        const int list = context->createRenderList();
        if (list >= 0)
        {
            context->beginRenderListDraw(list);
            drawDirect(context);
            if (context->endRenderListDraw())
            {
                _renderList = list;
                _listContext = context;
            }
            else
                context->deleteRenderList(list);
        }
    }
    if (_renderList < 0 || !context->executeRenderList(_renderList))
        drawDirect(context);
}

void vlGeometry::userDestruct()
{
    // Runs while _listContext still holds the context needed to delete the list.
    deleteRenderList();
    std::vector<Attrs::vlGeometryAttr1_5*> attrs;
    attrs.swap(_attrs);
    for (Attrs::vlGeometryAttr1_5* attr : attrs)
        attr->release();
    vlNode::userDestruct();
}

// vlBoundingBoxesMaker

uint32_t vlBoundingBoxesMaker::apply(vlNode* root)
{
    if (root == nullptr)
        return 0;
    // Children before their parents, each node once however many paths reach it, and
    // without recursion: every bound asked for then finds its children's computed.
    struct Frame
    {
        vlNode* node;
        uint32_t next;
    };
    std::unordered_set<const vlNode*> seen{root};
    std::vector<Frame> stack{{root, 0}};
    uint32_t computed = 0;
    // A root over two transforms sharing one geometry gives 4: the geometry is finished under the
    // first transform and skipped under the second. Calling again with nothing changed gives 0.
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        auto* group = vlGroup::dynamicCast(frame.node);
        if (group != nullptr && frame.next < group->getChildCount())
        {
            // push_back may move the frames, so `next` is advanced before it and `frame` is not
            // used after it.
            vlNode* child = group->getChild(frame.next++);
            if (child != nullptr && seen.insert(child).second)
                stack.push_back({child, 0});
            continue;
        }
        vlNode* done = frame.node;
        stack.pop_back();
        // Tested before getBound, which makes the bound valid; given bounds and those still valid
        // are not counted.
        if (!done->_boundGiven && !done->_boundValid)
            ++computed;
        done->getBound();
    }
    return computed;
}

} // namespace Vor::Sg
