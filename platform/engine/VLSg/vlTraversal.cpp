/*
 * Walks a scene graph and collects its geometry in the sorter. dispatch asks isCulled first, then
 * calls the function the table holds for the object's class or its nearest base; the group
 * functions call dispatch again for the children, with attributes and matrices pushed before and
 * popped after. Geometry reaches the sorter through collectGeometry, and vlCommonTraversal::apply
 * builds the output before it takes the camera off the stacks. The view and projection must be set
 * before apply, which pushes them, and reset takes back the display list and the pooled
 * attributes, so replay must come before the next reset.
 */
#include "platform/engine/VLSg/vlTraversal.h"

#include "platform/engine/VLAttrs/vlAttrsLibrary.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLSg/detail/vlSgSupport.h"

#include <cmath>

namespace Vor
{

void _libVLSg_Init()
{
    // Set only during the call below, so that a nested call returns instead of recursing.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    libVLAttrs_arkRegister();
    busy = false;
}

void libVLSg_arkRegister()
{
    using namespace Vor::Sg;
    vlObjectPool::arkRegister();
    vlAttrStackManager::arkRegister();
    vlNode::arkRegister();
    vlGroup::arkRegister();
    vlAttrSet::arkRegister();
    vlTransform::arkRegister();
    vlGeometry::arkRegister();
    vlBoundingBoxesMaker::arkRegister();
    vlRenderPackage::arkRegister();
    vlRenderPackageList::arkRegister();
    vlSorter::arkRegister();
    vlTraversal::arkRegister();
    vlCommonTraversal::arkRegister();
    vlFrustCullTraversal::arkRegister();
}

} // namespace Vor

namespace Vor::Sg
{

VL_SG_IMPLEMENT_ABSTRACT_CLASS(vlTraversal, Core::vlObject)
VL_SG_IMPLEMENT_CLASS(vlCommonTraversal, vlTraversal)
VL_SG_IMPLEMENT_CLASS(vlFrustCullTraversal, vlCommonTraversal)

// vlTraversalFunctionTable

void vlTraversalFunctionTable::set(const Core::vlMetaObject* meta, vlTraversalFunction function)
{
    if (meta == nullptr)
        return;
    if (function != nullptr)
        _functions[meta] = function;
    else
        _functions.erase(meta);
    // An entry also serves the classes derived from it, so a change can make any cached answer
    // stale.
    _resolved.clear();
}

vlTraversalFunction vlTraversalFunctionTable::getOwn(const Core::vlMetaObject* meta) const
{
    auto found = _functions.find(meta);
    return found != _functions.end() ? found->second : nullptr;
}

// Looks for the nearest class with a function, from the class itself up through its bases, and
// caches the answer under the class asked for. A miss is cached too, as null, so the walk is not
// repeated. A class derived from vlGroup without an entry of its own, for example, gets the
// vlGroup function.
vlTraversalFunction vlTraversalFunctionTable::get(const Core::vlMetaObject* meta) const
{
    if (meta == nullptr)
        return nullptr;
    auto cached = _resolved.find(meta);
    if (cached != _resolved.end())
        return cached->second;
    vlTraversalFunction function = nullptr;
    for (const Core::vlMetaObject* m = meta; m != nullptr && function == nullptr; m = m->getBase())
        function = getOwn(m);
    _resolved.emplace(meta, function);
    return function;
}

// vlTraversal

void vlTraversal::_setFunction(vlTraversalFunctionTable* table, Core::vlMetaObject* meta,
                               vlTraversalFunction function)
{
    if (table != nullptr)
        table->set(meta, function);
}

vlTraversalFunctionTable* vlTraversal::getFunctionTable() const
{
    return nullptr;
}

bool vlTraversal::isCulled(vlNode*)
{
    return false;
}

VL_TRAVERSAL_RETURN vlTraversal::dispatch(Core::vlObject* object)
{
    if (object == nullptr)
        return VL_TRAVERSAL_CONTINUE;
    // A culled node returns before its function runs, so its whole subtree is skipped while its
    // siblings go on. The test also runs before the node's own matrix is pushed.
    if (auto* node = vlNode::dynamicCast(object))
        if (isCulled(node))
            return VL_TRAVERSAL_CONTINUE;
    vlTraversalFunctionTable* table = getFunctionTable();
    vlTraversalFunction function = table != nullptr ? table->get(object->getMeta()) : nullptr;
    if (function == nullptr)
        return VL_TRAVERSAL_CONTINUE;
    return function(this, object);
}

VL_TRAVERSAL_RETURN vlTraversal::apply(vlNode* root)
{
    return dispatch(root);
}

VL_TRAVERSAL_RETURN vlTraverseGroup(vlTraversal* traversal, vlGroup* group)
{
    if (traversal == nullptr || group == nullptr)
        return VL_TRAVERSAL_CONTINUE;
    // Children are held while they are visited: a function may change the group.
    for (uint32_t i = 0; i < group->getChildCount(); ++i)
    {
        Core::vlSmartPointer<vlNode> child(group->getChild(i));
        // Only a stop ends the loop early, and passing it up ends the loops of the groups above as
        // well.
        if (traversal->dispatch(child.get()) == VL_TRAVERSAL_STOP)
            return VL_TRAVERSAL_STOP;
    }
    return VL_TRAVERSAL_CONTINUE;
}

VL_TRAVERSAL_RETURN vlCommonTraverseGeometry(vlTraversal* traversal, vlGeometry* geometry)
{
    auto* common = vlCommonTraversal::dynamicCast(traversal);
    if (common == nullptr || geometry == nullptr)
        return VL_TRAVERSAL_CONTINUE;
    common->collectGeometry(geometry);
    return VL_TRAVERSAL_CONTINUE;
}

namespace
{

VL_TRAVERSAL_RETURN traverseGroup(vlTraversal* traversal, Core::vlObject* object)
{
    return vlTraverseGroup(traversal, static_cast<vlGroup*>(object)) == VL_TRAVERSAL_STOP
               ? VL_TRAVERSAL_STOP
               : VL_TRAVERSAL_CONTINUE;
}

VL_TRAVERSAL_RETURN traverseAttrSet(vlTraversal* traversal, Core::vlObject* object)
{
    auto* set = static_cast<vlAttrSet*>(object);
    auto* common = vlCommonTraversal::dynamicCast(traversal);
    vlAttrStackManager* manager = common != nullptr ? common->getAttrStackManager() : nullptr;
    // Without stacks the set acts as a plain group.
    if (manager == nullptr)
        return traverseGroup(traversal, object);
    const uint32_t count = set->getAttrCount();
    for (uint32_t i = 0; i < count; ++i)
        manager->fastPushAttr(set->getAttr(i));
    const VL_TRAVERSAL_RETURN result = traverseGroup(traversal, object);
    // Popped in reverse of the push order, also after a stop, so the stacks are as they were
    // before the set. A set of A and B pushes A, B and pops B, A.
    for (uint32_t i = count; i-- > 0;)
        manager->fastPopAttr(set->getAttr(i));
    return result;
}

VL_TRAVERSAL_RETURN traverseTransform(vlTraversal* traversal, Core::vlObject* object)
{
    auto* transform = static_cast<vlTransform*>(object);
    auto* common = vlCommonTraversal::dynamicCast(traversal);
    if (common == nullptr)
        return traverseGroup(traversal, object);
    // Null when no attribute could be had; the children then run under the parent's matrix and
    // popTransform does nothing.
    Attrs::vlModelViewMatrixAttr* attr = common->pushTransform(transform->getMatrix());
    const VL_TRAVERSAL_RETURN result = traverseGroup(traversal, object);
    common->popTransform(attr);
    return result;
}

VL_TRAVERSAL_RETURN traverseGeometry(vlTraversal* traversal, Core::vlObject* object)
{
    return vlCommonTraverseGeometry(traversal, static_cast<vlGeometry*>(object));
}

vlTraversalFunctionTable* commonTable = nullptr;

void dropCommonTable()
{
    delete commonTable;
    commonTable = nullptr;
}

} // namespace

// vlCommonTraversal

vlTraversalFunctionTable* vlCommonTraversal::_getTraversalFunctions()
{
    if (commonTable == nullptr)
    {
        // The table holds meta objects, which belong to one start of the engine core: it is
        // dropped with the classes when the core shuts down.
        commonTable = new vlTraversalFunctionTable;
        // vlAttrSet and vlTransform are groups too, but their own entries are found before that of
        // vlGroup.
        commonTable->set(vlGroup::getClassMetaSafe(), &traverseGroup);
        commonTable->set(vlAttrSet::getClassMetaSafe(), &traverseAttrSet);
        commonTable->set(vlTransform::getClassMetaSafe(), &traverseTransform);
        commonTable->set(vlGeometry::getClassMetaSafe(), &traverseGeometry);
        if (Core::vlMetaObject* meta = vlCommonTraversal::getClassMetaSafe())
            meta->registerClassDestructor(&dropCommonTable);
    }
    return commonTable;
}

vlTraversalFunctionTable* vlCommonTraversal::getFunctionTable() const
{
    return _getTraversalFunctions();
}

void vlCommonTraversal::userConstruct()
{
    vlTraversal::userConstruct();
    _stackManager.adopt(vlAttrStackManager::_instantiate());
    _sorter.adopt(vlSorter::_instantiate());
}

void vlCommonTraversal::userDestruct()
{
    // The sorter goes first: its recorded states point at attributes the pools own, and another
    // holder may keep the sorter alive beyond this traversal.
    if (_sorter.get() != nullptr)
        _sorter->reset();
    for (auto& [meta, pool] : _pools)
        Core::vlObject::release(pool);
    _pools.clear();
    _sorter = nullptr;
    _stackManager = nullptr;
    _context = nullptr;
    vlTraversal::userDestruct();
}

void vlCommonTraversal::reset()
{
    vlObjectPool::beginFrame();
    // The sorter forgets its states before the pools make the attributes those states point at
    // available again.
    if (_sorter.get() != nullptr)
        _sorter->reset();
    for (auto& [meta, pool] : _pools)
        pool->reset();
    if (_stackManager.get() != nullptr)
        _stackManager->reset();
    _baseView = nullptr;
    _baseProjection = nullptr;
}

void vlCommonTraversal::bind(Gfx::vlVisualContext* context)
{
    _context = context;
    if (_stackManager.get() != nullptr)
        _stackManager->setVisualContext(context);
}

void vlCommonTraversal::start(int width, int height)
{
    // One missing dimension replaces both: start(0, 600) on a context with an 800 by 400 viewport
    // gives 800 by 400.
    if ((width <= 0 || height <= 0) && _context.get() != nullptr)
    {
        int x = 0;
        int y = 0;
        _context->getViewport(x, y, width, height);
    }
    _viewportWidth = width > 0 ? width : 0;
    _viewportHeight = height > 0 ? height : 0;
}

void vlCommonTraversal::setSorter(vlSorter* sorter)
{
    // Null is ignored, so the traversal keeps a sorter to collect into.
    if (sorter == nullptr || sorter == _sorter.get())
        return;
    // The outgoing sorter may live on elsewhere and must not keep pointers to this traversal's
    // pooled attributes.
    if (_sorter.get() != nullptr)
        _sorter->reset();
    _sorter = sorter;
}

vlObjectPool* vlCommonTraversal::getAttrPool(Core::vlMetaObject* meta)
{
    if (meta == nullptr)
        return nullptr;
    auto found = _pools.find(meta);
    if (found != _pools.end())
        return found->second;
    vlObjectPool* pool = vlObjectPool::_instantiate();
    if (pool == nullptr)
        return nullptr;
    pool->setObjectMeta(meta);
    _pools.emplace(meta, pool);
    return pool;
}

void vlCommonTraversal::setViewMatrix(const Math::vlMatrix44f& matrix)
{
    _view = matrix;
    _inverseView = matrix;
    // A matrix without an inverse leaves the identity in _inverseView.
    if (_inverseView.invert() != Core::kSuccess)
        _inverseView.makeIdentity();
}

void vlCommonTraversal::setProjectionMatrix(const Math::vlMatrix44f& matrix)
{
    _projection = matrix;
}

// Falls back on the camera's view when no matrix is on the stack, as outside apply.
const Math::vlMatrix44f& vlCommonTraversal::getTopMatrix() const
{
    if (_stackManager.get() != nullptr)
        if (auto* top = Attrs::vlModelViewMatrixAttr::dynamicCast(
                _stackManager->getTop(Attrs::vlModelViewMatrixAttr::getClassMetaSafe())))
            return top->getMatrix();
    return _view;
}

const Math::vlMatrix44f& vlCommonTraversal::getTopProjection() const
{
    if (_stackManager.get() != nullptr)
        if (auto* top = Attrs::vlProjectionMatrixAttr::dynamicCast(
                _stackManager->getTop(Attrs::vlProjectionMatrixAttr::getClassMetaSafe())))
            return top->getMatrix();
    return _projection;
}

Math::vlMatrix44f vlCommonTraversal::getCompositeMatrix() const
{
    Math::vlMatrix44f composite;
    // Row vectors multiply from the left, so the model-view comes first and the projection second.
    composite.multiply(getTopMatrix(), getTopProjection());
    return composite;
}

Math::vlVec4f vlCommonTraversal::getPixelToModelScale() const
{
    const Math::vlVec4f none(0, 0, 0, 0);
    const Math::vlMatrix44f& modelView = getTopMatrix();
    const float p11 = getTopProjection()(1, 1);
    if (_viewportHeight <= 0 || p11 == 0.0f || !std::isfinite(p11))
        return none;
    // The model-view's scale: the length of its first row (the image of the model's x axis).
    const float modelScale =
        std::sqrt(modelView(0, 0) * modelView(0, 0) + modelView(0, 1) * modelView(0, 1) +
                  modelView(0, 2) * modelView(0, 2));
    if (modelScale == 0.0f || !std::isfinite(modelScale))
        return none;
    // One pixel is 2 / height of normalised device space, 2 w / height of clip space and
    // 2 w / (height * p11) of eye space at a point of clip-space w; w = (p, 1) . the last
    // column of the composite matrix.
    const float k = 2.0f / (p11 * static_cast<float>(_viewportHeight) * modelScale);
    // With p11 1, a height of 500 and a model scale of 2, k is 2 / (1 * 500 * 2) = 0.002; a point
    // at w = 10 then gets 0.02 model units to a pixel.
    const Math::vlMatrix44f composite = getCompositeMatrix();
    Math::vlVec4f scale(composite(0, 3) * k, composite(1, 3) * k, composite(2, 3) * k,
                        composite(3, 3) * k);
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(scale[i]))
            return none;
    return scale;
}

float vlCommonTraversal::computeModelSpaceDiameter(const Math::vlVec3f& point, float pixels) const
{
    const float diameter = getPixelToModelScale().computeModelSpaceDiameter(point, pixels);
    return std::isfinite(diameter) ? diameter : 0.0f;
}

Attrs::vlModelViewMatrixAttr* vlCommonTraversal::pushTransform(const Math::vlMatrix44f& local)
{
    vlObjectPool* pool = getAttrPool(Attrs::vlModelViewMatrixAttr::getClassMetaSafe());
    auto* attr =
        static_cast<Attrs::vlModelViewMatrixAttr*>(pool != nullptr ? pool->allocate() : nullptr);
    if (attr == nullptr || _stackManager.get() == nullptr)
        return nullptr;
    // Computed before the push, while the top is still the parent's matrix. The local matrix comes
    // first, so points go through it and then through the parent's.
    attr->getMatrix().multiply(local, getTopMatrix());
    _stackManager->fastPushAttr(attr);
    return attr;
}

void vlCommonTraversal::popTransform(Attrs::vlModelViewMatrixAttr* attr)
{
    if (attr != nullptr && _stackManager.get() != nullptr)
        _stackManager->fastPopAttr(attr);
}

void vlCommonTraversal::collectGeometry(vlGeometry* geometry)
{
    if (_sorter.get() != nullptr)
        _sorter->addGeometry(geometry, _stackManager.get());
}

VL_TRAVERSAL_RETURN vlCommonTraversal::apply(vlNode* root)
{
    vlAttrStackManager* manager = _stackManager.get();
    if (manager == nullptr || _sorter.get() == nullptr)
        return VL_TRAVERSAL_CONTINUE;
    // The camera at the bottom of the matrix stacks: every package then carries its
    // matrices, and the tail puts the camera back.
    vlObjectPool* views = getAttrPool(Attrs::vlModelViewMatrixAttr::getClassMetaSafe());
    vlObjectPool* projections = getAttrPool(Attrs::vlProjectionMatrixAttr::getClassMetaSafe());
    _baseView = static_cast<Attrs::vlModelViewMatrixAttr*>(views->allocate());
    _baseProjection = static_cast<Attrs::vlProjectionMatrixAttr*>(projections->allocate());
    if (_baseView != nullptr)
    {
        _baseView->setMatrix(_view);
        manager->fastPushAttr(_baseView);
    }
    if (_baseProjection != nullptr)
    {
        _baseProjection->setMatrix(_projection);
        manager->fastPushAttr(_baseProjection);
    }
    const VL_TRAVERSAL_RETURN result = dispatch(root);
    // Built while the camera is still on the stacks, so the tail records it; after the pops it
    // would record the state without it. A stopped walk still gets a list of what was collected.
    _sorter->getOutput(manager);
    if (_baseProjection != nullptr)
        manager->fastPopAttr(_baseProjection);
    if (_baseView != nullptr)
        manager->fastPopAttr(_baseView);
    return result;
}

Attrs::vlDisplayListAttr* vlCommonTraversal::getDisplayList()
{
    if (_sorter.get() == nullptr)
        return nullptr;
    // A finished list has at least the transparent entry and the tail, so fewer than two means no
    // output stands since the last reset and getOutput is run now.
    if (Attrs::vlDisplayListAttr* list = _sorter->getDisplayList();
        list != nullptr && list->getCount() >= 2)
        return list;
    return _sorter->getOutput(_stackManager.get());
}

// vlFrustCullTraversal

void vlFrustCullTraversal::reset()
{
    vlCommonTraversal::reset();
    _culled = 0;
}

bool vlFrustCullTraversal::isCulled(vlNode* node)
{
    // Guides and nodes holding guides are kept whatever their bound, and so is a node whose bound
    // is missing or empty, since nothing can be tested.
    if (!_culling || node == nullptr || node->isFlagSet(vlGeometry::kGuide))
        return false;
    const Math::vlAABox* bound = node->getBound();
    if (bound == nullptr || bound->isEmpty() || node->holdsGuides())
        return false;
    const Math::vlMatrix44f composite = getCompositeMatrix();
    const Math::vlVec3f& lo = bound->getMin();
    const Math::vlVec3f& hi = bound->getMax();
    // Outside when every corner lies beyond one of the six clip planes.
    unsigned outside = 0x3F;
    // A plane's bit stays in outside only while each corner so far lies beyond that plane. If all
    // eight corners have bit 2 the node is culled; if some have only bit 1 and others only bit 2,
    // the result is 0 and the node is kept. A box outside the frustum but beyond no single plane
    // is therefore kept too.
    for (int corner = 0; corner < 8 && outside != 0; ++corner)
    {
        // Bits 0, 1 and 2 of the corner number choose the upper x, y and z: corner 5 is upper x,
        // lower y, upper z.
        const float p[3] = {(corner & 1) != 0 ? hi[0] : lo[0], (corner & 2) != 0 ? hi[1] : lo[1],
                            (corner & 4) != 0 ? hi[2] : lo[2]};
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * composite(0, c) + p[1] * composite(1, c) + p[2] * composite(2, c) +
                      composite(3, c);
        unsigned mask = 0;
        if (clip[0] < -clip[3])
            mask |= 1;
        if (clip[0] > clip[3])
            mask |= 2;
        if (clip[1] < -clip[3])
            mask |= 4;
        if (clip[1] > clip[3])
            mask |= 8;
        // Depth is tested from -w to w, like x and y, so the projection matrix must use that clip
        // range.
        if (clip[2] < -clip[3])
            mask |= 16;
        if (clip[2] > clip[3])
            mask |= 32;
        outside &= mask;
    }
    if (outside == 0)
        return false;
    // Counts the nodes rejected here; those below them are not reached and not counted.
    ++_culled;
    return true;
}

} // namespace Vor::Sg
