#pragma once

// Reading a model file recurses once per nested object, and older files nest one level per
// edge use along a loop, so a load runs on a thread of its own with a large stack. The
// archive sets its depth limit from the stack that the reading thread has left. Writing a
// model that deep recurses as deep, so its save runs on such a thread as well.

#include <cstddef>
#include <functional>

namespace orlend::mfc
{

// The stack of a model file's load: address space only, taken by the pages actually used.
inline constexpr size_t kLargeStackBytes = size_t{512} << 20;

// Runs the call on a new thread with a stack of stackBytes and waits for it; whatever the
// call throws (kernel exceptions are pointers) is thrown again on the calling thread. When no
// such thread can be made the call runs on the calling thread, whose smaller stack then
// gives a smaller depth limit.
void RunOnLargeStack(const std::function<void()>& call, size_t stackBytes = kLargeStackBytes);

// As above, and the calling thread runs meanwhile (may be empty) while the call runs, then
// waits for the call: the two must share nothing that is not safe to share between threads.
// When no thread can be made the call runs first, then meanwhile unless the call threw.
// The call's exception is thrown again in preference to meanwhile's; either way the call has
// ended when this returns or throws.
void RunOnLargeStack(const std::function<void()>& call, const std::function<void()>& meanwhile,
                     size_t stackBytes = kLargeStackBytes);

// The bytes of stack left below the caller's frame on the calling thread.
size_t StackBytesLeft();

} // namespace orlend::mfc
