#include "model/FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace orlend::model
{

namespace
{
FatalErrorCallback s_callback = nullptr;
} // namespace

void SetFatalErrorCallback(FatalErrorCallback callback)
{
    s_callback = callback;
}

void FatalError()
{
    if (s_callback != nullptr)
    {
        s_callback();
    }
    std::fflush(nullptr);
    // A failure code, so that whatever started the process sees that it did not end well.
    std::_Exit(EXIT_FAILURE);
}

} // namespace orlend::model
