#pragma once

// The back-edge sorter. The viewer draws hidden edges (back edges) in a pass of their own;
// their geometry goes through the traversal's sorter like any other, and among the
// transparent packages it must come last. BackEdgeSorter marks every package made between
// beginBackEdgeGeometry and endBackEdgeGeometry and, when it hands out its packages, moves
// the marked transparent ones behind the others, keeping the distance sort (mode bit 4)
// where the mode asks for it. While no back-edge package was made since the last output it
// behaves exactly as vlSorter. The sorter's mode is the same after getOutput as before.

#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "platform/engine/VLSg/vlObjectPool.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API BackEdgeRenderPackage : public Sg::vlRenderPackage
{
    VL_ENGINE_CLASS(BackEdgeRenderPackage)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlBoolMetaField* k_isBackEdgeGeometry;

    BackEdgeRenderPackage();

    void setIsBackEdgeGeometry(bool on) { _isBackEdgeGeometry = on; }
    bool getIsBackEdgeGeometry() const { return _isBackEdgeGeometry; }

protected:
    bool _isBackEdgeGeometry;
};

// A pool whose allocate hands out BackEdgeRenderPackage objects.
class VL_VELMORAEXT_API BackEdgeRenderPackagePool : public Sg::vlTObjectPool<BackEdgeRenderPackage>
{
    VL_ENGINE_CLASS(BackEdgeRenderPackagePool)
};

class VL_VELMORAEXT_API BackEdgeSorter : public Sg::vlSorter
{
    VL_ENGINE_CLASS(BackEdgeSorter)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefMetaField* k_backEdgeRenderPackagePool;
    static Core::vlBoolMetaField* k_addingBackEdgeGeometry;
    static Core::vlIntMetaField* k_backEdgeGeometryCount;
    static Core::vlBoolMetaField* k_useDistanceSort;

    BackEdgeSorter();

    // Packages made from now on are back-edge packages; the count starts again at 0.
    void beginBackEdgeGeometry();
    // Packages made from now on are not; the count stays.
    void endBackEdgeGeometry();

    bool isAddingBackEdgeGeometry() const { return _addingBackEdgeGeometry; }
    int getBackEdgeGeometryCount() const { return _backEdgeGeometryCount; }
    bool getUseDistanceSort() const { return _useDistanceSort; }
    BackEdgeRenderPackagePool* getBackEdgeRenderPackagePool() const
    {
        return _backEdgeRenderPackagePool;
    }

    Attrs::vlDisplayListAttr* getOutput(Sg::vlAttrStackManager* manager) override;
    // Distance sort (largest key first) when it was asked for and not every transparent
    // package is a back-edge one, then the back-edge packages moved last in a stable way;
    // the count goes back to 0.
    void customSortTransparentPackages(Sg::vlAttrStackManager* manager) override;
    Sg::vlRenderPackage* allocateCustomRenderPackage() override;
    // Nothing.
    void configureCustomRenderPackage(Sg::vlRenderPackage* package, Sg::vlGeometry* geometry,
                                      Sg::vlAttrStackManager* manager) override;
    // Forgets the frame's packages: the base sorter's, and the back-edge pool's.
    void reset() override;

protected:
    BackEdgeRenderPackagePool* _backEdgeRenderPackagePool;
    bool _addingBackEdgeGeometry;
    int32_t _backEdgeGeometryCount;
    bool _useDistanceSort;
};

} // namespace Vor::tarvio
