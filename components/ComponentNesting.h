#pragma once

// How deeply a component nests its instances: the longest chain of instances, each placed in
// the definition of the one before, that starts in the component. The view's walks (drawing,
// bounds, picking, shadows, statistics, the scene graph) recurse once per level, so a model
// file nesting deeper than kMaxComponentNesting is refused when it is read.

#include <cstdint>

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

} // namespace orlend::model
