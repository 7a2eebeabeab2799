/*
 * Puts the marked back-edge packages behind the other transparent ones. While the adding flag is
 * up, each package taken from the pool is marked and counted. At output, a count above 0 swaps the
 * base sorter's distance mode for the custom one, which leaves the ordering to
 * customSortTransparentPackages; that method uses up the count. The begin and end calls must
 * therefore enclose the allocations and come before getOutput.
 */
#include "velmoraext/BackEdgeSorter.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"

#include <algorithm>
#include <vector>

namespace Vor::tarvio
{

namespace
{
const Core::vlArkRegisterCall kPackageFirst[] = {&BackEdgeRenderPackage::arkRegister, nullptr};
// Ends with nullptr in place of a length. The sorter names the pool here and the pool names the
// package above, following how the types depend on each other.
const Core::vlArkRegisterCall kPoolFirst[] = {&BackEdgeRenderPackagePool::arkRegister, nullptr};
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(BackEdgeRenderPackage, Sg::vlRenderPackage, ::_tarvio_velmoraext_Init,
                          &BackEdgeRenderPackage::arkRegisterInitialize, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(BackEdgeRenderPackagePool, Sg::vlObjectPool, ::_tarvio_velmoraext_Init,
                          nullptr, nullptr, kPackageFirst)
VL_IMPLEMENT_ENGINE_CLASS(BackEdgeSorter, Sg::vlSorter, ::_tarvio_velmoraext_Init,
                          &BackEdgeSorter::arkRegisterInitialize, nullptr, kPoolFirst)

Core::vlBoolMetaField* BackEdgeRenderPackage::k_isBackEdgeGeometry = nullptr;

BackEdgeRenderPackage::BackEdgeRenderPackage() : _isBackEdgeGeometry(false) {}

void BackEdgeRenderPackage::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(BackEdgeRenderPackage, isBackEdgeGeometry, Core::vlBoolMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

Core::vlObjectRefMetaField* BackEdgeSorter::k_backEdgeRenderPackagePool = nullptr;
Core::vlBoolMetaField* BackEdgeSorter::k_addingBackEdgeGeometry = nullptr;
Core::vlIntMetaField* BackEdgeSorter::k_backEdgeGeometryCount = nullptr;
Core::vlBoolMetaField* BackEdgeSorter::k_useDistanceSort = nullptr;

BackEdgeSorter::BackEdgeSorter()
    : _backEdgeRenderPackagePool(nullptr), _addingBackEdgeGeometry(false),
      _backEdgeGeometryCount(0), _useDistanceSort(false)
{
}

void BackEdgeSorter::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_CONSTRUCTED_FIELD_(BackEdgeSorter, backEdgeRenderPackagePool,
                                         BackEdgeRenderPackagePool),
        VL_FIELD(BackEdgeSorter, addingBackEdgeGeometry, Core::vlBoolMetaField),
        VL_FIELD(BackEdgeSorter, backEdgeGeometryCount, Core::vlIntMetaField),
        VL_FIELD(BackEdgeSorter, useDistanceSort, Core::vlBoolMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

void BackEdgeSorter::beginBackEdgeGeometry()
{
    // Only the count restarts; packages made earlier keep their mark.
    _addingBackEdgeGeometry = true;
    _backEdgeGeometryCount = 0;
}

void BackEdgeSorter::endBackEdgeGeometry()
{
    _addingBackEdgeGeometry = false;
}

// Returns null, and counts nothing, when the pool is missing or hands out no package. The mark is
// written for false as well as true, so a reused package cannot keep an old one. Begin, three
// allocations, end and one more allocation give three marked packages, one unmarked and a count of
// 3.
Sg::vlRenderPackage* BackEdgeSorter::allocateCustomRenderPackage()
{
    if (_backEdgeRenderPackagePool == nullptr)
        return nullptr;
    BackEdgeRenderPackage* package = _backEdgeRenderPackagePool->allocate();
    if (package == nullptr)
        return nullptr;
    package->setData(1, package->getData(0));
    package->setIsBackEdgeGeometry(_addingBackEdgeGeometry);
    if (_addingBackEdgeGeometry)
        ++_backEdgeGeometryCount;
    return package;
}

void BackEdgeSorter::configureCustomRenderPackage(Sg::vlRenderPackage*, Sg::vlGeometry*,
                                                  Sg::vlAttrStackManager*)
{
}

// Leaves the count and the adding flag alone; it drops packages only.
void BackEdgeSorter::reset()
{
    Sg::vlSorter::reset();
    if (_backEdgeRenderPackagePool != nullptr)
        _backEdgeRenderPackagePool->reset();
}

Attrs::vlDisplayListAttr* BackEdgeSorter::getOutput(Sg::vlAttrStackManager* manager)
{
    const uint32_t mode = getMode();
    // Read before the bit is cleared below, because the custom sort consults this member and not
    // the mode.
    _useDistanceSort = getMode(kSortTransparentByDistance) > 0;
    if (_backEdgeGeometryCount > 0)
    {
        clearMode(kSortTransparentByDistance);
        setMode(kCustomSortTransparent);
    }
    Attrs::vlDisplayListAttr* output = Sg::vlSorter::getOutput(manager);
    // The custom bit goes first; setting the saved mode then brings back the distance bit cleared
    // above.
    clearMode(kCustomSortTransparent);
    setMode(mode);
    return output;
}

void BackEdgeSorter::customSortTransparentPackages(Sg::vlAttrStackManager*)
{
    Sg::vlRenderPackageList* packages = getRenderPackageList();
    Core::vlIntList* transparent = getTransparentPackageList();
    // Copied and zeroed ahead of the null check, so the count is used up even when there is
    // nothing to sort.
    const int count = _backEdgeGeometryCount;
    _backEdgeGeometryCount = 0;
    if (packages == nullptr || transparent == nullptr)
        return;
    const int n = static_cast<int>(transparent->getCount());

    auto isBackEdge = [packages](int32_t index)
    {
        auto* package =
            BackEdgeRenderPackage::dynamicCast(packages->get(static_cast<uint32_t>(index)));
        return package != nullptr && package->getIsBackEdgeGeometry();
    };

    if (_useDistanceSort && count < n)
    {
        // The comparison reads this sorter's own package list, so sorters never share state.
        auto key = [packages](int32_t index)
        {
            Sg::vlRenderPackage* package = packages->get(static_cast<uint32_t>(index));
            return package != nullptr ? package->getSortKey() : 0.0f;
        };
        // Reorders the indices while the packages stay in place. Keys 2, 9, 5 come out as 9, 5, 2;
        // equal keys may land in either order, since std::sort is not stable.
        int32_t* data = transparent->getData();
        std::sort(data, data + n, [&key](int32_t a, int32_t b) { return key(a) > key(b); });
    }

    if (count > 0 && count != n)
    {
        // From i up to j all entries are back-edge ones, so each swap keeps the others in order.
        // With entries 4, 7, 2 where only 4 is back-edge, j = 1 gives 7, 4, 2 and j = 2 gives 7,
        // 2, 4.
        int i = 0;
        while (i < n && !isBackEdge(transparent->get(static_cast<uint32_t>(i))))
            ++i;
        for (int j = i + 1; j < n; ++j)
        {
            const int32_t entry = transparent->get(static_cast<uint32_t>(j));
            if (isBackEdge(entry))
                continue;
            transparent->set(static_cast<uint32_t>(j), transparent->get(static_cast<uint32_t>(i)));
            transparent->set(static_cast<uint32_t>(i), entry);
            ++i;
        }
    }
}

} // namespace Vor::tarvio
