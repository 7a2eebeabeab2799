#pragma once

// The end of the process for a state the model cannot go on from: the installed callback
// runs first, then the process exits with a failure code.

namespace orlend::model
{

using FatalErrorCallback = void (*)();

// Null removes the callback.
void SetFatalErrorCallback(FatalErrorCallback callback);

[[noreturn]] void FatalError();

} // namespace orlend::model
