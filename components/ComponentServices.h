#pragma once

// Start-up wiring of the component code: the makers of the managers every new component
// holds and reads itself into, and the hook through which the annotations reach the
// model's components. The model kernel's start-up (InitializeModelKernel) installs them.

namespace orlend::model
{

void InstallComponentServices();

} // namespace orlend::model
