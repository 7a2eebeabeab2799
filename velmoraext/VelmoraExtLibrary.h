#pragma once

// The library level of velmoraext: the initialised flag the viewer's engine start-up reads
// and writes (true once the engine core is started and the library's classes registered),
// the registration of all 26 classes, and the library object.

#include "platform/engine/VLCore/vlLibrary.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "velmoraext/VelmoraExtExport.h"

VL_VELMORAEXT_API bool tarvio_velmoraext_Get_Initialized();
VL_VELMORAEXT_API void tarvio_velmoraext_Set_Initialized(bool initialized);

// Registers every class of the library (each once; classes registered on demand before stay
// as they are).
VL_VELMORAEXT_API void tarvio_velmoraext_arkRegister();

// Sets the library's linked marker; every class registration calls it first. No other effect.
VL_VELMORAEXT_API void _tarvio_velmoraext_Init();
// Whether _tarvio_velmoraext_Init has run.
VL_VELMORAEXT_API bool _tarvio_velmoraext_IsLinked();

// The entry point the engine core's library loader looks up by its plain name: a library
// object whose registration callback is tarvio_velmoraext_arkRegister.
extern "C" VL_VELMORAEXT_API void
createLibraryObject(Vor::Core::vlSmartPointer<Vor::Core::vlLibrary>& library);
