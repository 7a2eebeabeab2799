#pragma once

// Traversals of the scene graph.
//
// A traversal visits nodes through a table of functions, one per node class: dispatch finds
// the function installed for the object's class (or the nearest base class with one) and
// calls it. The rendering traversals share one table (vlCommonTraversal::
// _getTraversalFunctions) whose defaults visit groups' children in order, push an attribute
// set's attributes around its children, place a transform's children under its matrix and
// hand geometry to the sorter; a function installed for a class replaces that handling, and
// leaves the children unvisited unless it visits them (vlTraverseGroup).
//
// Per frame the caller resets the traversal, binds it to a render context, starts it, sets
// its view and projection, and applies it to a root; the output (getDisplayList) is then
// replayed onto the context. Nothing draws during apply.
//
// Matrices are row-vector matrices (a point p is drawn at p * model * view * projection).
//
// What callers may rely on:
// - The display list (getDisplayList, vlSorter::getOutput) has n >= 2 entries: n - 2 holds
//   the blending packages and n - 1 is the tail that restores the starting state; entries
//   0 to n - 3 are the opaque packages. "Drawing the opaque packages" is the replay of the
//   first list (entries 0 to n - 3, then n - 1); the second list (n - 2, n - 1) blends the
//   rest. Packages, their recorded state and every pooled attribute stay alive until the
//   traversal's next reset, so the lists can be replayed after apply, apart and repeatedly.
// - An override (vlAttrStackManager::fastPushOverride) beats every push of its class made
//   beneath it, nested overrides included: the outermost override is in force.
// - The culling traversal skips a node only when its bound lies wholly outside the view
//   volume; guide geometry (vlGeometry::kGuide), nodes holding guides and nodes with an
//   empty bound are always visited.
// - vlGeometry::kUseDisplayList may compile a geometry's drawing into a render list of the
//   context; the pixels drawn are the same as without it.

#include "gfx/vlCapabilityManager.h"
#include "platform/engine/VLAttrs/vlDisplayListAttr.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "platform/engine/VLSg/VLSgExport.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/engine/VLSg/vlObjectPool.h"
#include "platform/engine/VLSg/vlSorter.h"

#include <cstdint>
#include <unordered_map>

namespace Vor::Sg
{

// What a traversal function answers: 0 goes on; PRUNE skips the rest of the node's own
// handling (its siblings are still visited); STOP ends the whole traversal.
enum VL_TRAVERSAL_RETURN : int32_t
{
    VL_TRAVERSAL_CONTINUE = 0,
    VL_TRAVERSAL_PRUNE = 1,
    VL_TRAVERSAL_STOP = 2
};

class vlTraversal;
using vlTraversalFunction = VL_TRAVERSAL_RETURN (*)(vlTraversal*, Core::vlObject*);

// Functions by class. Looking a class up finds the function of the class or of its nearest
// base class that has one.
class VL_SG_API vlTraversalFunctionTable
{
public:
    void set(const Core::vlMetaObject* meta, vlTraversalFunction function);
    vlTraversalFunction get(const Core::vlMetaObject* meta) const;
    // The function installed for the class itself (no base classes); null when none.
    vlTraversalFunction getOwn(const Core::vlMetaObject* meta) const;

private:
    std::unordered_map<const Core::vlMetaObject*, vlTraversalFunction> _functions;
    mutable std::unordered_map<const Core::vlMetaObject*, vlTraversalFunction> _resolved;
};

class VL_SG_API vlTraversal : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlTraversal)

    // Installs the function for a class in a table (null removes it; a null table or
    // class does nothing).
    static void _setFunction(vlTraversalFunctionTable* table, Core::vlMetaObject* meta,
                             vlTraversalFunction function);
    // The table the traversal dispatches through (none here).
    virtual vlTraversalFunctionTable* getFunctionTable() const;
    // Runs the traversal on one object; objects of no class with a function, and culled
    // nodes, are passed over (0).
    VL_TRAVERSAL_RETURN dispatch(Core::vlObject* object);
    // Whether the traversal passes a node over (nothing here).
    virtual bool isCulled(vlNode* node);
    // Visits the root.
    virtual VL_TRAVERSAL_RETURN apply(vlNode* root);
};

class VL_SG_API vlCommonTraversal : public vlTraversal
{
    VL_ENGINE_CLASS(vlCommonTraversal)

    // The table of the rendering traversals, with its default functions.
    static vlTraversalFunctionTable* _getTraversalFunctions();
    vlTraversalFunctionTable* getFunctionTable() const override;

    // Per frame, in this order: reset (forgets the last frame's packages, pooled attributes
    // and output), bind (the render context, referenced), start (the viewport size in
    // pixels, 0 for the bound context's viewport), then apply to the root.
    virtual void reset();
    void bind(Gfx::vlVisualContext* context);
    void start(int width, int height);
    VL_TRAVERSAL_RETURN apply(vlNode* root) override;
    // The display list recorded by the last apply (an empty one, two entries, before).
    Attrs::vlDisplayListAttr* getDisplayList();

    Gfx::vlVisualContext* getVisualContext() const { return _context.get(); }
    // The sorter (referenced); a new traversal has a vlSorter. Null is refused.
    void setSorter(vlSorter* sorter);
    vlSorter* getSorter() const { return _sorter.get(); }
    vlAttrStackManager* getAttrStackManager() const { return _stackManager.get(); }
    // The traversal's pool of attributes of a class (made on first use; null for a class
    // that is not a concrete engine class). What it hands out belongs to the traversal and
    // stays valid until the next reset.
    vlObjectPool* getAttrPool(Core::vlMetaObject* meta);

    // The camera: the view matrix (world to eye) and the projection.
    void setViewMatrix(const Math::vlMatrix44f& matrix);
    const Math::vlMatrix44f& getViewMatrix() const { return _view; }
    const Math::vlMatrix44f& getInverseViewMatrix() const { return _inverseView; }
    void setProjectionMatrix(const Math::vlMatrix44f& matrix);
    const Math::vlMatrix44f& getProjectionMatrix() const { return _projection; }
    // The model-view matrix in force (the view matrix outside every transform).
    const Math::vlMatrix44f& getTopMatrix() const;
    // The projection in force (the traversal's outside every projection attribute).
    const Math::vlMatrix44f& getTopProjection() const;
    // The model-view in force times the projection in force.
    Math::vlMatrix44f getCompositeMatrix() const;
    // The pixel-to-model scale under the matrices in force: a vector s such that one screen
    // pixel at a model-space point p covers |s . (p, 1)| model units
    // (Math::vlVec4f::computeModelSpaceDiameter). It is the last column of the composite
    // matrix (p's clip-space w) times 2 / (projection[1][1] * viewport height * the
    // model-view's scale), so it grows with eye depth under a perspective and is (0, 0, 0, k)
    // under an orthographic projection. (0, 0, 0, 0) without a viewport height, under a
    // degenerate projection or model-view, or when the result would not be finite.
    Math::vlVec4f getPixelToModelScale() const;
    // The model-space length that `pixels` screen pixels cover at a model-space point
    // (under the model-view in force), perspective-correct: the pixel-to-model scale's
    // diameter. 0 when it cannot be told (never infinite or NaN).
    float computeModelSpaceDiameter(const Math::vlVec3f& point, float pixels) const;
    int getViewportWidth() const { return _viewportWidth; }
    int getViewportHeight() const { return _viewportHeight; }

    // Places what follows under `local` times the model-view in force: pushes a pooled
    // model-view attribute and returns it for popTransform (null when none could be had).
    Attrs::vlModelViewMatrixAttr* pushTransform(const Math::vlMatrix44f& local);
    void popTransform(Attrs::vlModelViewMatrixAttr* attr);
    // Records a geometry node in the state in force (the sorter makes a package of it).
    void collectGeometry(vlGeometry* geometry);

    void userConstruct() override;
    void userDestruct() override;

protected:
    Core::vlSmartPointer<Gfx::vlVisualContext> _context;
    Core::vlSmartPointer<vlSorter> _sorter;
    Core::vlSmartPointer<vlAttrStackManager> _stackManager;
    std::unordered_map<const Core::vlMetaObject*, vlObjectPool*> _pools;
    Math::vlMatrix44f _view;
    Math::vlMatrix44f _inverseView;
    Math::vlMatrix44f _projection;
    int _viewportWidth = 0;
    int _viewportHeight = 0;
    // The bottom of the model-view and projection stacks during apply.
    Attrs::vlModelViewMatrixAttr* _baseView = nullptr;
    Attrs::vlProjectionMatrixAttr* _baseProjection = nullptr;
};

// The rendering traversal that passes over nodes whose bound lies wholly outside the view
// volume (culling can be switched off). Guides, nodes holding guides and nodes with an
// empty bound are never culled.
class VL_SG_API vlFrustCullTraversal : public vlCommonTraversal
{
    VL_ENGINE_CLASS(vlFrustCullTraversal)

    void setCullingEnabled(bool enabled) { _culling = enabled; }
    bool isCullingEnabled() const { return _culling; }
    bool isCulled(vlNode* node) override;
    // Also starts the count of culled nodes afresh.
    void reset() override;
    // Nodes passed over since the last reset (a culled group counts once, its subtree not
    // at all).
    uint32_t getCulledCount() const { return _culled; }
    void resetCulledCount() { _culled = 0; }

protected:
    bool _culling = true;
    uint32_t _culled = 0;
};

// Visits a group's children in order in the state in force; STOP from a child ends it.
VL_SG_API VL_TRAVERSAL_RETURN vlTraverseGroup(vlTraversal* traversal, vlGroup* group);
// Hands a geometry node to the sorter of a rendering traversal in the state in force.
VL_SG_API VL_TRAVERSAL_RETURN vlCommonTraverseGeometry(vlTraversal* traversal,
                                                       vlGeometry* geometry);

} // namespace Vor::Sg
