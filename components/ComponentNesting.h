#pragma once

// How deeply a component nests its instances: the longest chain of instances, each placed in
// the definition of the one before, that starts in the component. The view's walks (drawing,
// bounds, picking, shadows, statistics, the scene graph) recurse once per level, so a model
// file nesting deeper than kMaxComponentNesting is refused when it is read.
//
// How many instances a component places when each definition is expanded again for every
// instance of it: a definition placed twice in one placed twice in another is four
// instances. Every walk of the view visits each of them, so a model file whose root places
// more than kMaxComponentInstances is refused when it is read too, however small the file.

#include <cstdint>
#include <limits>

namespace orlend::model
{

class CComponent;

// Deep enough for any model a person builds, shallow enough for every walk of the view on
// the interface thread's stack, under the sanitizers too.
inline constexpr int32_t kMaxComponentNesting = 1000;

// The nesting levels below the component: 0 without instances, 1 when its instances place
// definitions without instances, and so on. Counted without recursion, each definition once,
// so it costs time in proportion to the entities; an instance that closes a cycle (a damaged
// model) adds nothing.
int32_t CountComponentNesting(CComponent& component);

// More instances, all told, than any model a person builds, few enough for every walk of the
// view to visit each of them.
inline constexpr uint64_t kMaxComponentInstances = 1000000;
// Where the count of instances stops growing.
inline constexpr uint64_t kMaxCountedInstances = std::numeric_limits<uint64_t>::max();

// The instances below the component, each counted once for every path of instances that
// reaches it (groups count as instances), up to kMaxCountedInstances. Counted without
// recursion, each definition once, so it costs time in proportion to the entities however
// many the paths; an instance that closes a cycle (a damaged model) adds nothing.
uint64_t CountComponentInstances(CComponent& component);

// Which limit the component's placements pass, nesting first: both counts from one walk.
enum class ComponentPlacementLimit
{
    kWithinLimits,
    kNestedTooDeep,
    kTooManyInstances,
};
ComponentPlacementLimit CheckComponentPlacements(CComponent& component);

} // namespace orlend::model
