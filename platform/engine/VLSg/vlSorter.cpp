/*
 * Records geometry with the attributes in force and later replays it from a display list.
 * addGeometry takes a package from the pool and recordState gives it an offset and count into
 * _states, a run that packages share while the stacks stay unchanged. getOutput then builds the
 * list from the recorded packages, and its replay runs vlRenderPackage::apply, where applyState
 * compares a package with _applied to skip attributes already on the context. _states holds plain
 * pointers, so the attributes must outlive the recorded frame, and reset must come before they are
 * freed or reused.
 */
#include "platform/engine/VLSg/vlSorter.h"

#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLSg/detail/vlSgSupport.h"
#include "platform/engine/VLSg/vlNode.h"

#include <algorithm>
#include <cmath>

namespace Vor::Sg
{

VL_SG_IMPLEMENT_CLASS(vlRenderPackage, Attrs::vlAttr)
VL_SG_IMPLEMENT_CLASS(vlRenderPackageList, Core::vlNonRefCountedObjectList)
VL_SG_IMPLEMENT_CLASS(vlSorter, Core::vlObject)

// vlRenderPackage

Attrs::vlAttr* vlRenderPackage::getStateAttr(uint32_t stackNumber) const
{
    if (_sorter == nullptr || stackNumber >= _stateCount)
        return nullptr;
    return _sorter->stateAt(_stateOffset)[stackNumber];
}

void vlRenderPackage::apply(Gfx::vlVisualContext* context)
{
    if (context == nullptr || _sorter == nullptr)
        return;
    _sorter->applyState(this, context);
    if (_geometry != nullptr)
    {
        _geometry->draw(context);
        return;
    }
    // The tail: the arrays of the last package are let go.
    context->setVertexArray(static_cast<Gfx::vlVertexArray*>(nullptr));
    context->setIndexArray(nullptr);
    context->setPrimLengthArray(nullptr);
}

// Gives back the geometry reference taken by addGeometry and may be called on an empty package.
// _sorter and the data words are kept: the tail needs its sorter after a reset, and a derived
// sorter may have filled the words before addGeometry clears the package.
void vlRenderPackage::clearPackage()
{
    if (_geometry != nullptr)
        _geometry->release();
    _geometry = nullptr;
    _stateOffset = 0;
    _stateCount = 0;
    _transparent = false;
    _startsList = false;
    _sortKey = 0;
}

void vlRenderPackage::userDestruct()
{
    clearPackage();
    vlAttr::userDestruct();
}

// vlSorter

void vlSorter::userConstruct()
{
    vlObject::userConstruct();
    _renderPackageList = vlRenderPackageList::_instantiate();
    _transparentPackageList = Core::vlIntList::_instantiate();
    _packagePool = vlObjectPool::_instantiate();
    if (_packagePool != nullptr)
        _packagePool->setObjectMeta(vlRenderPackage::getClassMetaSafe());
    _output = Attrs::vlDisplayListAttr::_instantiate();
    _transparentEntry = Attrs::vlDisplayListAttr::_instantiate();
    _tail = vlRenderPackage::_instantiate();
    if (_tail != nullptr)
        _tail->_sorter = this;
}

void vlSorter::userDestruct()
{
    // The packages are not touched here: a derived sorter may have let its own pool (and its
    // packages) go already. Each package gives its geometry back when its pool destroys it.
    if (_renderPackageList != nullptr)
        _renderPackageList->removeAll();
    if (_output != nullptr)
        _output->removeAll();
    if (_transparentEntry != nullptr)
        _transparentEntry->removeAll();
    Core::vlObject::release(_tail);
    Core::vlObject::release(_transparentEntry);
    Core::vlObject::release(_output);
    Core::vlObject::release(_packagePool);
    Core::vlObject::release(_transparentPackageList);
    Core::vlObject::release(_renderPackageList);
    _tail = nullptr;
    _transparentEntry = nullptr;
    _output = nullptr;
    _packagePool = nullptr;
    _transparentPackageList = nullptr;
    _renderPackageList = nullptr;
    _manager = nullptr;
    vlObject::userDestruct();
}

void vlSorter::reset()
{
    if (_renderPackageList != nullptr)
    {
        // Packages are cleared while the list still names them and before the pool can hand them
        // out again, so their geometry references are given back now and not at the next reuse.
        for (uint32_t i = 0; i < _renderPackageList->getCount(); ++i)
            if (vlRenderPackage* package = _renderPackageList->get(i))
                package->clearPackage();
        _renderPackageList->removeAll();
    }
    if (_transparentPackageList != nullptr)
        _transparentPackageList->removeAll();
    if (_packagePool != nullptr)
        _packagePool->reset();
    if (_output != nullptr)
        _output->removeAll();
    if (_transparentEntry != nullptr)
        _transparentEntry->removeAll();
    if (_tail != nullptr)
        _tail->clearPackage();
    _states.clear();
    // The emptied store makes the old offset invalid; the changed stamp and zero count make the
    // next recordState copy the tops afresh.
    _lastStamp = ~0ull;
    _lastOffset = 0;
    _lastCount = 0;
    _applied = nullptr;
}

vlRenderPackage* vlSorter::allocateCustomRenderPackage()
{
    auto* package =
        static_cast<vlRenderPackage*>(_packagePool != nullptr ? _packagePool->allocate() : nullptr);
    // A reused package may carry a word 1 from its last use; the copy starts it again from word 0.
    if (package != nullptr)
        package->setData(1, package->getData(0));
    return package;
}

void vlSorter::configureCustomRenderPackage(vlRenderPackage*, vlGeometry*, vlAttrStackManager*) {}

void vlSorter::customSortTransparentPackages(vlAttrStackManager*) {}

void vlSorter::recordState(vlRenderPackage* package, vlAttrStackManager* manager)
{
    if (manager == nullptr)
    {
        package->_stateOffset = 0;
        package->_stateCount = 0;
        return;
    }
    // A new run is stored only when the stacks changed. With 12 stacks, two geometries recorded
    // under the same stamp both get offset 0 and count 12; once the stamp changes, the next one
    // gets offset 12.
    if (manager->getChangeStamp() != _lastStamp || manager->getStackCount() != _lastCount)
    {
        manager->getTops(_scratch);
        _lastOffset = static_cast<uint32_t>(_states.size());
        _states.insert(_states.end(), _scratch.begin(), _scratch.end());
        _lastCount = static_cast<uint32_t>(_scratch.size());
        _lastStamp = manager->getChangeStamp();
    }
    package->_stateOffset = _lastOffset;
    package->_stateCount = _lastCount;
}

float vlSorter::eyeDistance(vlGeometry* geometry, vlAttrStackManager* manager)
{
    // Without a usable bound the distance is measured from the model's origin.
    Math::vlVec3f centre(0, 0, 0);
    const Math::vlAABox* bound = geometry->getBound();
    if (bound != nullptr && !bound->isEmpty())
        centre = bound->getCenter();
    Math::vlMatrix44f modelView;
    if (auto* top = Attrs::vlModelViewMatrixAttr::dynamicCast(
            manager->getTop(Attrs::vlModelViewMatrixAttr::getClassMetaSafe())))
        modelView = top->getMatrix();
    float eye[3];
    for (int c = 0; c < 3; ++c)
        eye[c] = centre[0] * modelView(0, c) + centre[1] * modelView(1, c) +
                 centre[2] * modelView(2, c) + modelView(3, c);
    const float distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    // A NaN key would break the strict ordering std::sort relies on in getOutput, so it becomes 0,
    // the nearest distance.
    return std::isfinite(distance) ? distance : 0.0f;
}

vlRenderPackage* vlSorter::addGeometry(vlGeometry* geometry, vlAttrStackManager* manager)
{
    if (geometry == nullptr || manager == nullptr || _renderPackageList == nullptr)
        return nullptr;
    _manager = manager;
    vlRenderPackage* package = allocateCustomRenderPackage();
    if (package == nullptr)
        return nullptr;
    package->clearPackage();
    geometry->ref();
    package->_geometry = geometry;
    package->_sorter = this;
    recordState(package, manager);
    bool blending = false;
    if (auto* blend = Attrs::vlBlendStateAttr::dynamicCast(
            manager->getTop(Attrs::vlBlendStateAttr::getClassMetaSafe())))
        blending = blend->isEnabled();
    package->_transparent = blending && getMode(kSeparateTransparent) > 0;
    package->_sortKey = eyeDistance(geometry, manager);
    // Called once state, transparency and key are set, so an override can replace the key with
    // setSortKey before the sort.
    configureCustomRenderPackage(package, geometry, manager);
    // _transparentPackageList stores positions in the package list, so the package's index is the
    // count before the append.
    const auto index = static_cast<int32_t>(_renderPackageList->getCount());
    _renderPackageList->append(package);
    if (package->_transparent)
        _transparentPackageList->append(index);
    return package;
}

Attrs::vlDisplayListAttr* vlSorter::getOutput(vlAttrStackManager* manager)
{
    if (_output == nullptr || _transparentEntry == nullptr || _tail == nullptr)
        return nullptr;
    if (manager != nullptr)
        _manager = manager;
    _output->removeAll();
    _transparentEntry->removeAll();
    _applied = nullptr;

    bool first = true;
    for (uint32_t i = 0; i < _renderPackageList->getCount(); ++i)
    {
        vlRenderPackage* package = _renderPackageList->get(i);
        // Skipped packages leave the flag up, so the first opaque one starts the list even when
        // transparent ones were recorded before it.
        if (package == nullptr || package->_transparent)
            continue;
        package->_startsList = first;
        first = false;
        _output->append(package);
    }

    if (getMode(kCustomSortTransparent) > 0)
        customSortTransparentPackages(_manager.get());
    else if (getMode(kSortTransparentByDistance) > 0 && _transparentPackageList->getCount() > 1)
    {
        const vlRenderPackageList* packages = _renderPackageList;
        const auto key = [packages](int32_t index)
        {
            const vlRenderPackage* package =
                index >= 0 ? packages->get(static_cast<uint32_t>(index)) : nullptr;
            return package != nullptr ? package->getSortKey() : 0.0f;
        };
        // Farthest first; equal keys keep the traversal order (an ordinary sort with the
        // index as the tie-break, which takes no memory, unlike a stable sort).
        int32_t* data = _transparentPackageList->getData();
        // With keys 5, 9 and 9 at indices 2, 4 and 7 the order becomes 4, 7, 2.
        std::sort(data, data + _transparentPackageList->getCount(),
                  [&key](int32_t a, int32_t b)
                  {
                      const float ka = key(a);
                      const float kb = key(b);
                      return ka != kb ? ka > kb : a < b;
                  });
    }
    first = true;
    for (uint32_t i = 0; i < _transparentPackageList->getCount(); ++i)
    {
        const int32_t index = _transparentPackageList->get(i);
        vlRenderPackage* package =
            index >= 0 ? _renderPackageList->get(static_cast<uint32_t>(index)) : nullptr;
        if (package == nullptr)
            continue;
        package->_startsList = first;
        first = false;
        _transparentEntry->append(package);
    }
    // Added even when it is empty, which keeps this entry at n-2 and the list at two entries or
    // more: three opaque packages and no transparent one give n = 5.
    _output->append(_transparentEntry);

    _tail->clearPackage();
    // The tail takes the tops as they are now, so a caller must build the output with its starting
    // state still on the stacks, as vlCommonTraversal::apply does.
    recordState(_tail, _manager.get());
    _tail->_startsList = true;
    _output->append(_tail);
    return _output;
}

void vlSorter::applyState(const vlRenderPackage* package, Gfx::vlVisualContext* context)
{
    if (package == nullptr || context == nullptr)
        return;
    vlAttrStackManager* manager = _manager.get();
    Attrs::vlAttr* const* mine = stateAt(package->_stateOffset);
    const uint32_t count = package->_stateCount;
    const vlRenderPackage* before = package->_startsList ? nullptr : _applied;
    // Noted before the early returns, so the next entry compares with this one even when nothing
    // had to be applied.
    _applied = package;
    // Equal offset and count mean both packages share one run, so no stack can differ.
    if (before != nullptr && before->_stateOffset == package->_stateOffset &&
        before->_stateCount == count)
        return;
    if (before == nullptr)
    {
        // With nothing known of the context, each stack must be set, including those beyond the
        // package's count.
        const uint32_t stacks = manager != nullptr ? manager->getStackCount() : count;
        for (uint32_t n = 0; n < stacks; ++n)
        {
            Attrs::vlAttr* attr = n < count ? mine[n] : nullptr;
            if (attr != nullptr)
                attr->apply(context);
            else if (manager != nullptr)
                manager->synchronizeDefault(n, context);
        }
        return;
    }
    Attrs::vlAttr* const* theirs = stateAt(before->_stateOffset);
    const uint32_t stacks = std::max(count, before->_stateCount);
    for (uint32_t n = 0; n < stacks; ++n)
    {
        Attrs::vlAttr* attr = n < count ? mine[n] : nullptr;
        Attrs::vlAttr* previous = n < before->_stateCount ? theirs[n] : nullptr;
        // Attributes are compared by address. If the previous entry had A and B on stacks 0 and 1
        // and this one has A and null, stack 0 is left alone and stack 1 goes back to its default.
        if (attr == previous)
            continue;
        if (attr != nullptr)
            attr->apply(context);
        else if (manager != nullptr)
            manager->synchronizeDefault(n, context);
    }
}

} // namespace Vor::Sg
