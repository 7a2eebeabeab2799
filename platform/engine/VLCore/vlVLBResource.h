#pragma once

// vlVLBResource: the global resource description of engine files: named alignment pairs
// (memory fields of a given alignment type get blocks of that alignment) and the name of the
// image directory.

#include "platform/engine/VLCore/VLCoreExport.h"

#include <cstdint>

namespace Vor::Core
{

class VL_CORE_API vlVLBResource
{
public:
    // Declares (or redeclares) an alignment pair; 0 means the default alignment. Alignments
    // that are not powers of two are refused (false).
    bool addAlignmentPair(const char* name, unsigned alignment);
    // The alignment of a pair, 0 when the name is unknown.
    unsigned getAlignment(const char* name) const;
    uint32_t getAlignmentPairCount() const;

    void setImageDirectoryName(const char* name);
    const char* getImageDirectoryName() const;
};

extern VL_CORE_API vlVLBResource VLBResource;

// The global resource description.
inline vlVLBResource* vlGetVLBResource()
{
    return &VLBResource;
}

} // namespace Vor::Core
