/*
 * Orders the grouping keys so that they can serve as keys of an ordered map. Each comparer builds
 * one tuple per record, with pointers turned into integers, and lets the tuple comparison decide
 * at the first field that differs. Two keys of which neither is less than the other count as the
 * same key, so they share a map entry.
 */
#include "velmoraext/GroupingKeys.h"

#include <cstdint>
#include <tuple>

namespace Vor::tarvio
{

namespace
{

// Addresses compare as unsigned numbers: relational operators on pointers to unrelated
// objects are unspecified, their integer values are not.
uintptr_t address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

} // namespace

bool CompareFaceProperty::operator()(const FaceProperty& a, const FaceProperty& b) const
{
    // If both materials match and frontProjective is 0 in a and 1 in b, the result is true
    // whatever the later fields hold. A field added to the record must go into both tuples at the
    // same place; left out, faces that differ only in it would fall under one key.
    return std::make_tuple(address(a.material), address(a.backMaterial), a.frontProjective,
                           a.backProjective, address(a.layer), a.hidden, a.selected,
                           a.receivesShadows) <
           std::make_tuple(address(b.material), address(b.backMaterial), b.frontProjective,
                           b.backProjective, address(b.layer), b.hidden, b.selected,
                           b.receivesShadows);
}

bool CompareEdgeProperty::operator()(const EdgeProperty& a, const EdgeProperty& b) const
{
    return std::make_tuple(address(a.material), address(a.layer), a.hidden, a.selected, a.soft) <
           std::make_tuple(address(b.material), address(b.layer), b.hidden, b.selected, b.soft);
}

bool ComparePolylineProperty::operator()(const PolylineProperty& a, const PolylineProperty& b) const
{
    return std::make_tuple(address(a.material), address(a.layer), a.hidden, a.selected) <
           std::make_tuple(address(b.material), address(b.layer), b.hidden, b.selected);
}

bool CompareComponentInstanceProperty::operator()(const ComponentInstanceProperty& a,
                                                  const ComponentInstanceProperty& b) const
{
    return std::make_tuple(address(a.material), address(a.layer), a.hidden, a.selected,
                           a.receivesShadows, a.locked, a.mirrored) <
           std::make_tuple(address(b.material), address(b.layer), b.hidden, b.selected,
                           b.receivesShadows, b.locked, b.mirrored);
}

} // namespace Vor::tarvio
