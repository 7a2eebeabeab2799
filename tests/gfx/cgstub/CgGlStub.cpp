// A stand-in for the Cg GL library. Built once whole and once without its last entry point
// (CGSTUB_OMIT_LAST), to show that one missing name leaves Cg unavailable.

extern "C" __attribute__((visibility("default"))) void* cgGLGetLatestProfile()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetOptimalOptions()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLLoadProgram()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetParameterArray4f()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetMatrixParameterArrayfr()
{
    return nullptr;
}

// Enabling or disabling a profile touches no OpenGL state here, so the stub needs neither a GL
// library nor a current context.
extern "C" __attribute__((visibility("default"))) void* cgGLDisableProfile()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLEnableProfile()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLBindProgram()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetParameterPointer()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLEnableClientState()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLDisableClientState()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetParameter4fv()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetMatrixParameterfr()
{
    return nullptr;
}

// In Cg the ending fc means column-major and fr row-major; they are separate symbols, so one
// cannot stand in for the other.
extern "C" __attribute__((visibility("default"))) void* cgGLSetMatrixParameterfc()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLSetTextureParameter()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLEnableTextureParameter()
{
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) void* cgGLDisableTextureParameter()
{
    return nullptr;
}

#ifndef CGSTUB_OMIT_LAST
// With CGSTUB_OMIT_LAST defined this symbol is absent while the other 17 still resolve. Add new
// entry points above the guard, or the short build would lack more than one name.
extern "C" __attribute__((visibility("default"))) void* cgGLGetTextureEnum()
{
    return nullptr;
}
#endif
