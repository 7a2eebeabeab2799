#pragma once

// Start-up wiring of the component code: the makers of the managers every new component
// holds and reads itself into, the hooks through which the annotations reach the model's
// components, and the lookups through the model's root component that drawing elements
// ask (colour materials, default and current layers, the managers their check consults),
// and the face texture placement an exploded image gives its face.
// They are installed when the library is loaded; InstallComponentServices (also called by
// the model kernel's start-up, InitializeModelKernel) puts them back after a caller replaced
// them.

namespace orlend::model
{

void InstallComponentServices();

} // namespace orlend::model
