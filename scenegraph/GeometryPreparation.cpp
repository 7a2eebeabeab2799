/*
 * Walks the scene graph ahead of the draw, picks the face and edge groups whose geometry the draw
 * would otherwise have to build, and builds it on several threads. Both public functions turn
 * their input into a list of roots for Prepare, which works in three steps that must keep their
 * order: Collect gathers the groups, RunParallel fills a separate result slot per task, and two
 * serial loops hand the results to the nodes. DrawsBulkFaces and KeepsEdgeLines mirror the
 * shaders' own conditions, so a change to a shader's test has to be repeated here.
 */
#include "scenegraph/GeometryPreparation.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/WorkerPool.h"
#include "model/CLayer.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/FrameFlags.h"
#include "scenegraph/KeptEdgeLines.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/LineNodes.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

namespace tarvio::graphics
{

using orlend::appearance::CRenderingOptions;

namespace
{

bool LayerShown(const orlend::model::CLayer* layer)
{
    // A group without a layer of its own takes the placement's, known only while drawing:
    // taken as shown.
    return layer == nullptr || !layer->IsHidden();
}

// The face shader's test of a group drawn as bulk geometry, as far as it is known before the
// traversal.
bool DrawsBulkFaces(const Vor::tarvio::FaceGroup& group, const CRenderingOptions& options,
                    int32_t frameFlags)
{
    // Sorted transparency needs both the frame bit and the option value 1, the same pair
    // DrawFaceGeometry tests before it takes clustered geometry. With just one of them the draw
    // still uses bulk geometry, so the group stays a candidate.
    if (options.GetRenderMode() == orlend::appearance::kRenderWireframe ||
        ((frameFlags & kSortedTransparencyBit) != 0 && options.GetTransparencySort() == 1))
    {
        return false;
    }
    const Vor::tarvio::FaceProperty& property = group.getFaceProperty();
    return (property.hidden == 0 || options.GetDrawHidden()) && LayerShown(property.layer);
}

// The fancy edge shader's test of a group whose lines it keeps.
bool KeepsEdgeLines(const Vor::tarvio::EdgeGroup& group, const CRenderingOptions& options,
                    int32_t frameFlags)
{
    if ((frameFlags & kEdgeEffectsBit) == 0 ||
        !options.HasEdgeEffect(orlend::appearance::kAllEdgeEffects) ||
        !KeptEdgeLines::CanKeep(options))
    {
        return false;
    }
    const Vor::tarvio::EdgeProperty& property = group.getEdgeProperty();
    // Selection is tested before the hidden, soft and layer conditions, so a selected group passes
    // even when its layer is hidden.
    if (property.selected != 0)
    {
        return true;
    }
    // With edge type 1 an unselected group that is neither hidden nor soft is left out; hidden and
    // soft groups go on to the tests below.
    if (options.GetEdgeType() == 1 && property.hidden == 0 && property.soft == 0)
    {
        return false;
    }
    const bool silhouettes = options.GetDrawSilhouettes();
    // Silhouettes stand in for both the display mode and the drawing of soft edges, but not for
    // that of hidden ones. With mode 0, silhouettes on and hidden drawing off, a soft group passes
    // while a hidden group fails.
    return (options.GetEdgeDisplayMode() != 0 || silhouettes) &&
           (property.soft == 0 || options.GetDrawHidden() || silhouettes) &&
           (property.hidden == 0 || options.GetDrawHidden()) && LayerShown(property.layer);
}

struct Found
{
    std::vector<Vor::tarvio::FaceGroup*> faces;
    std::vector<Vor::tarvio::EdgeGroup*> edges;
};

// The groups below the roots; with `onlyRoots`, a definition node that is not one of the
// roots is not entered.
void Collect(const std::vector<Vor::Sg::vlNode*>& roots, bool onlyRoots,
             const CRenderingOptions& options, int32_t frameFlags, Found& found)
{
    // Besides avoiding repeated work, this set keeps a group from being collected twice, so no two
    // parallel tasks build the same group.
    std::unordered_set<const Vor::Sg::vlNode*> seen;
    const std::unordered_set<const Vor::Sg::vlNode*> rootSet(roots.begin(), roots.end());
    // Roots are pushed last to first, so the first root is popped first and the walk goes depth
    // first in the order of the list.
    std::vector<Vor::Sg::vlNode*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty())
    {
        Vor::Sg::vlNode* node = stack.back();
        stack.pop_back();
        if (node == nullptr || !seen.insert(node).second)
        {
            continue;
        }
        // Groups that already have their geometry are passed over, so a repeated call makes just
        // what is missing. A face group ends the walk on its branch whether or not it was
        // collected.
        if (auto* faces = Vor::tarvio::FaceGroup::dynamicCast(node))
        {
            // A picture's face goes to the image-face shader, which makes its own geometry.
            if (Vor::tarvio::ImageFace::dynamicCast(node) == nullptr &&
                faces->getFaceList() != nullptr && !faces->hasBulkGeometry() &&
                DrawsBulkFaces(*faces, options, frameFlags))
            {
                found.faces.push_back(faces);
            }
            continue;
        }
        if (auto* edges = Vor::tarvio::EdgeGroup::dynamicCast(node))
        {
            if (edges->getEdgeList() != nullptr && edges->getKept() == nullptr &&
                KeepsEdgeLines(*edges, options, frameFlags))
            {
                found.edges.push_back(edges);
            }
            continue;
        }
        // Testing against the root set, not against the way the walk got here, lets a definition
        // that is itself a root be entered even when another root's placement reaches it first.
        if (onlyRoots && rootSet.count(node) == 0 &&
            Vor::tarvio::ComponentDefinition::dynamicCast(node) != nullptr)
        {
            continue;
        }
        if (auto* group = Vor::Sg::vlGroup::dynamicCast(node))
        {
            // Counting down with i - 1 pushes the last child first, so children are popped in
            // their own order, and the unsigned index cannot wrap below zero when there are no
            // children.
            for (uint32_t i = group->getChildCount(); i > 0; --i)
            {
                stack.push_back(group->getChild(i - 1));
            }
        }
    }
}

} // namespace

namespace
{

void Prepare(const std::vector<Vor::Sg::vlNode*>& roots, bool onlyRoots,
             const CRenderingOptions* options, int32_t frameFlags)
{
    if (roots.empty() || options == nullptr)
    {
        return;
    }
    Found found;
    Collect(roots, onlyRoots, *options, frameFlags, found);
    if (found.faces.empty() && found.edges.empty())
    {
        return;
    }
    // One list of tasks: the edge groups first (one task each, the longest of a large model),
    // then every slice of every face group.
    std::vector<std::unique_ptr<KeptEdgeLines>> kept(found.edges.size());
    // The builders are held by pointer because the tasks keep raw pointers to them: growth of the
    // vector would not move the builders themselves. They must live until the parallel run has
    // ended.
    std::vector<std::unique_ptr<BulkGeometrySlices>> slices;
    struct SliceTask
    {
        BulkGeometrySlices* group;
        size_t slice;
    };
    std::vector<SliceTask> tasks;
    slices.reserve(found.faces.size());
    for (Vor::tarvio::FaceGroup* group : found.faces)
    {
        slices.push_back(std::make_unique<BulkGeometrySlices>(group->getFaceList()));
        for (size_t i = 0; i < slices.back()->GetSliceCount(); ++i)
        {
            tasks.push_back({slices.back().get(), i});
        }
    }
    const size_t edgeTasks = found.edges.size();
    // Task numbers run through the edge groups and then the slices. With 3 edge groups and two
    // face groups of 2 and 4 slices there are 9 tasks: 0 to 2 are edges, 3 and 4 the first face
    // group, 5 to 8 the second.
    orlend::utils::RunParallel(edgeTasks + tasks.size(),
                               [&](size_t i)
                               {
                                   if (i < edgeTasks)
                                   {
                                       // Each edge task writes just its own element of a vector
                                       // sized beforehand, so the tasks need no lock.
                                       kept[i] = KeptEdgeLines::Classified(
                                           *found.edges[i]->getEdgeList());
                                       return;
                                   }
                                   const SliceTask& task = tasks[i - edgeTasks];
                                   task.group->MakeSlice(task.slice);
                               });
    // The engine's nodes are made here, on the scene graph's thread.
    for (size_t i = 0; i < found.faces.size(); ++i)
    {
        slices[i]->Adopt(found.faces[i]);
        // Releasing each builder right after its result is adopted avoids holding all of them
        // until the loop ends.
        slices[i].reset();
    }
    for (size_t i = 0; i < found.edges.size(); ++i)
    {
        found.edges[i]->setKept(std::move(kept[i]));
    }
}

} // namespace

// Definitions are entered wherever they are placed, because the whole graph below the root counts
// as new. A null root does nothing.
void PrepareGroupGeometry(Vor::Sg::vlNode* root, const CRenderingOptions* options,
                          int32_t frameFlags)
{
    if (root != nullptr)
    {
        Prepare({root}, false, options, frameFlags);
    }
}

void PrepareGroupGeometry(const std::vector<Vor::Sg::vlNode*>& componentNodes,
                          const CRenderingOptions* options, int32_t frameFlags)
{
    // Null nodes are dropped here so that the root set holds real nodes only; if none remain,
    // Prepare returns at once.
    std::vector<Vor::Sg::vlNode*> roots;
    roots.reserve(componentNodes.size());
    for (Vor::Sg::vlNode* node : componentNodes)
    {
        if (node != nullptr)
        {
            roots.push_back(node);
        }
    }
    Prepare(roots, true, options, frameFlags);
}

} // namespace tarvio::graphics
