// A stand-in for the Cg core library: every entry point the context looks up, doing nothing.

extern "C" __attribute__((visibility("default"))) void* cgGetTypeString()
{
    return nullptr;
}

// The plain symbol name is what a lookup finds: extern "C" keeps C++ from mangling it, and default
// visibility exports it even when the build hides symbols by default. A new entry point needs
// both.
extern "C" __attribute__((visibility("default"))) void* cgGetArrayParameter()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetArraySize()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetArrayDimension()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterType()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterResourceIndex()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterVariability()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetNamedParameter()
{
    return nullptr;
}

// In Cg this continues a walk over leaf parameters that cgGetFirstLeafParameter begins; with null
// from both, such a walk ends before its first parameter.
extern "C" __attribute__((visibility("default"))) void* cgGetNextLeafParameter()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetResourceString()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterName()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterBaseResource()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterResource()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetParameterDirection()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetFirstLeafParameter()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetProfileString()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetProfile()
{
    return nullptr;
}

// Cg signals a failed creation with a null handle, so finding this name and getting a usable
// context are separate things: the first succeeds here, the second does not.
extern "C" __attribute__((visibility("default"))) void* cgCreateContext()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgDestroyContext()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgDestroyProgram()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetProgramString()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetLastListing()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGetErrorString()
{
    return nullptr;
}

// Zero is CG_NO_ERROR in Cg, so the stub gives no reason for the null handles its create calls
// return.
extern "C" __attribute__((visibility("default"))) void* cgGetError()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgCreateProgram()
{
    return nullptr;
}

// The empty parameter list and void* result are the same throughout and do not follow Cg's real
// signatures; they serve to give each name an address, not to model a call.
extern "C" __attribute__((visibility("default"))) void* cgGetProgramProfile()
{
    return nullptr;
}
