#pragma once

// Basic vocabulary of the engine core: the result type and forward declarations of the
// classes that most headers only pass around by pointer.

#include "platform/engine/VLCore/VLCoreExport.h"

#include <cstddef>
#include <cstdint>

namespace Vor::Core
{

// The result of engine operations that can fail.
enum vlResult
{
    kSuccess = 0,
    kFailure = 1
};

class vlObject;
class vlMetaObject;
class vlMetaField;
class vlMetaEnum;
class vlMemoryPool;
class vlDataList;
class vlObjectList;
class vlNonRefCountedObjectList;
class vlRegistry;
class vlDriverDatabase;
class vlContext;
class vlContextExt;
class vlContextList;
class __internalObjectList;

template <class T>
class vlSmartPointer;

// A field factory: the _instantiateFromPool function of a meta-field class.
using vlMetaFieldFactory = vlMetaField* (*)(vlMemoryPool* pool);

// The registration function of a class (its arkRegisterInternal).
using vlArkRegisterFunction = vlSmartPointer<__internalObjectList> (*)();

// A plain registration call (a class's arkRegister).
using vlArkRegisterCall = void (*)();

// The class-meta getter of a class (getClassMeta, getClassMetaSafe).
using vlClassMetaGetter = vlMetaObject* (*)();

} // namespace Vor::Core
