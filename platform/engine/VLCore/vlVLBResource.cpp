/*
 * Keeps the alignment pairs and the image directory name in one process-wide state, so separate
 * vlVLBResource objects read and write the same data.
 */
#include "platform/engine/VLCore/vlVLBResource.h"

#include <map>
#include <mutex>
#include <string>

namespace Vor::Core
{

vlVLBResource VLBResource;

namespace
{

struct ResourceState
{
    std::mutex mutex;
    std::map<std::string, unsigned> alignments;
    std::string imageDirectory = "images";
};

ResourceState& state()
{
    // Built on first use, so other static initializers can already call in, and never deleted.
    static ResourceState* resource = new ResourceState();
    return *resource;
}

} // namespace

bool vlVLBResource::addAlignmentPair(const char* name, unsigned alignment)
{
    // A power of two has a single bit set: 16 & 15 is 0, while 24 & 23 is 16 and is refused. Zero
    // passes, and 32768 is the largest value accepted.
    if (name == nullptr || (alignment != 0 && (alignment & (alignment - 1)) != 0) ||
        alignment > 32768)
        return false;
    std::lock_guard<std::mutex> lock(state().mutex);
    state().alignments[name] = alignment;
    return true;
}

unsigned vlVLBResource::getAlignment(const char* name) const
{
    if (name == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().alignments.find(name);
    // An unknown name and a pair declared with 0 look the same to the caller.
    return it != state().alignments.end() ? it->second : 0;
}

uint32_t vlVLBResource::getAlignmentPairCount() const
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<uint32_t>(state().alignments.size());
}

void vlVLBResource::setImageDirectoryName(const char* name)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().imageDirectory = name != nullptr ? name : "";
}

const char* vlVLBResource::getImageDirectoryName() const
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().imageDirectory.c_str();
}

} // namespace Vor::Core
