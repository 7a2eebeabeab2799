#pragma once

// Grouping keys of the viewer's scene builders: small records of drawing-state values. A
// builder keeps an ordered map from key to group node, ordered by the key's comparer, so
// that entities which draw alike share one node. The records are plain values, copied whole.
//
// Pointers are the addresses of the viewer's model objects, held without ownership; a layer
// is null when the entity lies on the default layer. Byte flags hold 0 or 1 (bit n of the
// entity's flag word: bit 0 hidden, 6 selected, 2 receives shadows, 5 locked).
//
// The comparers are strict lexicographic orders over the fields in declaration order:
// pointers compare as unsigned addresses, bytes as unsigned 8-bit values.

#include "velmoraext/ModelForward.h"
#include "velmoraext/VelmoraExtExport.h"

#include <cstdint>

namespace Vor::tarvio
{

struct VL_VELMORAEXT_API FaceProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CMaterial* backMaterial = nullptr;
    // 1 when that side's texture mapping is projective (four-component coordinates).
    uint8_t frontProjective = 0;
    uint8_t backProjective = 0;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    uint8_t receivesShadows = 0;
};

struct VL_VELMORAEXT_API EdgeProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    uint8_t soft = 0;
};

struct VL_VELMORAEXT_API PolylineProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
};

struct VL_VELMORAEXT_API ComponentInstanceProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    uint8_t receivesShadows = 0;
    uint8_t locked = 0;
    // The instance's transformation is mirrored.
    uint8_t mirrored = 0;
};

// The three records below have no comparer: the builders fill them and the shaders read
// them; the nodes only store them. Each is material, layer and one word of small values.

struct VL_VELMORAEXT_API ConstructionLineProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    // The line's 16-bit stipple pattern.
    uint16_t stipple = 0;
};

struct VL_VELMORAEXT_API ConstructionPointProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    // 1 when the point carries a short guide line.
    uint8_t hasLine = 0;
    uint8_t unused = 0;
};

struct VL_VELMORAEXT_API SectionPlaneProperty
{
    const orlend::model::CMaterial* material = nullptr;
    const orlend::model::CLayer* layer = nullptr;
    uint8_t hidden = 0;
    uint8_t selected = 0;
    // 1 when the plane is the active section plane of its component.
    uint8_t active = 0;
    uint8_t unused = 0;
};

struct VL_VELMORAEXT_API CompareFaceProperty
{
    bool operator()(const FaceProperty& a, const FaceProperty& b) const;
};

struct VL_VELMORAEXT_API CompareEdgeProperty
{
    bool operator()(const EdgeProperty& a, const EdgeProperty& b) const;
};

struct VL_VELMORAEXT_API ComparePolylineProperty
{
    bool operator()(const PolylineProperty& a, const PolylineProperty& b) const;
};

struct VL_VELMORAEXT_API CompareComponentInstanceProperty
{
    bool operator()(const ComponentInstanceProperty& a, const ComponentInstanceProperty& b) const;
};

} // namespace Vor::tarvio
