#pragma once

// The sorter: collects the geometry a traversal reaches as render packages and hands them
// out in drawing order.
//
// Nothing draws while the traversal runs. Each geometry node reached becomes a package: the
// attributes in force (the top of every stack, the model-view matrix among them), the node,
// and a sort key, the eye distance of the centre of the node's bound. getOutput returns a
// display list of n >= 2 entries:
//   0 to n-3  the opaque packages, in traversal order;
//   n-2       one entry holding the transparent packages (those drawn with blending on):
//             farthest first under mode bit 4, in the order customSortTransparentPackages
//             leaves under bit 16 (which wins over 4), in traversal order otherwise;
//   n-1       a tail that puts the state the traversal started from back on the context
//             (the defaults of every stack, its view and projection) and unbinds the arrays.
// Without mode bit 1 there are no transparent packages apart: every package is opaque.
//
// A package puts on the context only the attributes that differ from those of the entry
// replayed before it in the same run; the first entry of each list (entry 0, entry n-2) and
// the tail start from nothing known. Packages, their state and the output live until the
// next reset (the traversal's per-frame reset), so the list can be replayed after the
// traversal, in parts and more than once.

#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLCore/vlObjectList.h"
#include "platform/engine/VLSg/VLSgExport.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlObjectPool.h"

#include <cstdint>
#include <vector>

namespace Vor::Sg
{

class vlGeometry;
class vlSorter;

// One drawn geometry node with the state it is drawn in.
class VL_SG_API vlRenderPackage : public Attrs::vlAttr
{
    VL_ENGINE_CLASS(vlRenderPackage)

    // Two data words of the package, pointer-sized so that they can hold pointers; zero when
    // the package is made. The base sorter copies word 0 into word 1 when it hands a package
    // out and reads neither; they belong to derived sorters.
    uintptr_t getData(unsigned index) const { return index < 2 ? _data[index] : 0; }
    void setData(unsigned index, uintptr_t value)
    {
        if (index < 2)
            _data[index] = value;
    }
    // The sort key: the eye distance of the bound's centre.
    float getSortKey() const { return _sortKey; }
    void setSortKey(float key) { _sortKey = key; }

    // The geometry node drawn (referenced until the sorter's reset); null for the tail.
    vlGeometry* getGeometry() const { return _geometry; }
    bool isTransparent() const { return _transparent; }
    vlSorter* getSorter() const { return _sorter; }
    // The attribute of a numbered stack in force for the package; null when none.
    Attrs::vlAttr* getStateAttr(uint32_t stackNumber) const;

    // Puts the package's state on the context and draws its geometry.
    void apply(Gfx::vlVisualContext* context) override;
    void userDestruct() override;

protected:
    friend class vlSorter;
    void clearPackage();

    uintptr_t _data[2] = {0, 0};
    float _sortKey = 0;
    vlGeometry* _geometry = nullptr;
    vlSorter* _sorter = nullptr;
    // The package's state: `_stateCount` tops in the sorter's state store from
    // `_stateOffset` on.
    uint32_t _stateOffset = 0;
    uint32_t _stateCount = 0;
    bool _transparent = false;
    // Forget what earlier entries put on the context before applying.
    bool _startsList = false;
};

// The sorter's packages, as plain pointers.
class VL_SG_API vlRenderPackageList : public Core::vlTNonRefCountedObjectList<vlRenderPackage>
{
    VL_ENGINE_CLASS(vlRenderPackageList)
};

class VL_SG_API vlSorter : public Core::vlObject
{
    VL_ENGINE_CLASS(vlSorter)

    // Mode bits.
    static constexpr uint32_t kSeparateTransparent = 1;
    static constexpr uint32_t kSortTransparentByDistance = 4;
    static constexpr uint32_t kCustomSortTransparent = 16;
    // The mode of a new sorter.
    static constexpr uint32_t kDefaultMode = kSeparateTransparent | kSortTransparentByDistance;

    // The virtual operations a derived sorter overrides, in slot order.
    // The packages in drawing order (see above); owned by the sorter.
    virtual Attrs::vlDisplayListAttr* getOutput(vlAttrStackManager* manager);
    // Orders the transparent list (indices into the package list) in place (nothing here).
    virtual void customSortTransparentPackages(vlAttrStackManager* manager);
    // A new package, called whenever the sorter needs one: from the sorter's pool here,
    // with data word 0 copied into word 1.
    virtual vlRenderPackage* allocateCustomRenderPackage();
    // Called on each package once the sorter filled it (nothing here).
    virtual void configureCustomRenderPackage(vlRenderPackage* package, vlGeometry* geometry,
                                              vlAttrStackManager* manager);

    uint32_t getMode() const { return _mode; }
    // Greater than 0 when any of the bits is set.
    uint32_t getMode(uint32_t bits) const { return _mode & bits; }
    void setMode(uint32_t bits) { _mode |= bits; }
    void clearMode(uint32_t bits) { _mode &= ~bits; }

    // Records a geometry node drawn in the state now on the manager's stacks; null when no
    // package could be had.
    vlRenderPackage* addGeometry(vlGeometry* geometry, vlAttrStackManager* manager);
    // Forgets the frame's packages and output (the per-frame reset).
    virtual void reset();

    vlRenderPackageList* getRenderPackageList() const { return _renderPackageList; }
    Core::vlIntList* getTransparentPackageList() const { return _transparentPackageList; }
    // The output of the last getOutput (null before one).
    Attrs::vlDisplayListAttr* getDisplayList() const { return _output; }

    // Replay of a package's state: the attributes that differ from what the previous entry
    // left on the context, or every stack when the package starts a list.
    void applyState(const vlRenderPackage* package, Gfx::vlVisualContext* context);

    void userConstruct() override;
    void userDestruct() override;

protected:
    friend class vlRenderPackage;

    // Fills a package's state from the manager's stacks (sharing the last one while the
    // stacks are unchanged).
    void recordState(vlRenderPackage* package, vlAttrStackManager* manager);
    Attrs::vlAttr* const* stateAt(uint32_t offset) const { return _states.data() + offset; }
    static float eyeDistance(vlGeometry* geometry, vlAttrStackManager* manager);

    uint32_t _mode = kDefaultMode;
    vlRenderPackageList* _renderPackageList = nullptr;
    Core::vlIntList* _transparentPackageList = nullptr;
    vlObjectPool* _packagePool = nullptr;
    Attrs::vlDisplayListAttr* _output = nullptr;
    Attrs::vlDisplayListAttr* _transparentEntry = nullptr;
    vlRenderPackage* _tail = nullptr;
    // The stacks the frame's packages refer to, for the defaults.
    Core::vlSmartPointer<vlAttrStackManager> _manager;
    // The tops of every recorded state, one run per state.
    std::vector<Attrs::vlAttr*> _states;
    std::vector<Attrs::vlAttr*> _scratch;
    uint64_t _lastStamp = ~0ull;
    uint32_t _lastOffset = 0;
    uint32_t _lastCount = 0;
    // What the entries replayed so far left on the context.
    const vlRenderPackage* _applied = nullptr;
};

} // namespace Vor::Sg
