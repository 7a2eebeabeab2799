#pragma once

// Start-up of the appearance folder, called once by the program's start-up (and by tests):
// it registers the XML classes of materials and textures and installs the pictures as the
// image services of document packages. Calling it again does nothing.

namespace orlend::appearance
{

void InitializeAppearance();

} // namespace orlend::appearance
