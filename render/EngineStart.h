#pragma once

// The start and stop of the engine, once per process: the application starts it before the
// first view makes its render surface and stops it after the last one is gone. Starting
// names the default memory-pool class, starts the engine core, registers the outside
// engine classes the viewer uses and the classes of velmoraext, and sets velmoraext's
// initialised flag; stopping releases the core and clears the flag. A second start or stop
// does nothing. Interface thread only.

namespace orlend::render
{

void StartEngine();
void StopEngine();
// The attribute classes and the culling traversal of the outside engine that the viewer's
// scene graph uses.
void RegisterEngineClasses();

} // namespace orlend::render
