// Shader constants on the OpenGL context: the upload of the constants of the bound shaders
// before each draw (values that did not change are not sent again), and the lookup of the
// constants a caller sets by name.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglShaderProcs.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlShaderParameterBindings.h"
#include "platform/engine/VLCore/vlMetaObject.h"

#include <cstring>

namespace Vor::Gfx
{

// Sends the constants of a bound shader to GL before a draw, in four steps that must keep their
// order: refresh custom states, bind the program, upload constants fed from state fields, then
// upload user constants fed from named bindings. In the state-driven loop a constant is skipped
// when it is null, its field handle is negative or the field has no meta object. Before most
// uploads updateCachedValue compares the new bytes with the last ones and stops the upload if they
// are equal.
void vlOglVisualContext::updateShaderConstants(Shader& shader)
{
    // The handles were gathered by Shader::setConstantList from the fields the constants read, so
    // the custom states behind those fields must update before getStates reads them below.
    for (uint32_t i = 0;
         shader.customStateHandles.get() != nullptr && i < shader.customStateHandles->getCount();
         ++i)
    {
        const int handle = static_cast<int>(shader.customStateHandles->get(i));
        const vlCustomStateCollection* collection = findCustomStateCollection(handle);
        for (uint32_t s = 0; collection != nullptr && s < collection->getCount(); ++s)
            if (vlCustomState* state = collection->get(s))
                state->update(this);
    }
    // ARB local parameters and GLSL uniforms go to the program that is current, so the bind has to
    // come before any upload.
    shader.bind();

    const vlGfxShaderConstantList* constants = shader.constantList.get();
    for (uint32_t i = 0; constants != nullptr && i < constants->getCount(); ++i)
    {
        vlGfxShaderConstant* constant = constants->get(i);
        if (constant == nullptr)
            continue;
        const int field = constant->getStateFieldHandle(this);
        if (field < 0)
            continue;
        const Core::vlMetaObject* meta = getStateFieldMetaObject(static_cast<unsigned>(field));
        if (meta == nullptr)
            continue;
        if (meta->isOfType(Math::vlVec4fMetaField::getClassType()))
        {
            // The scratch array is a member reused for each constant, so it is resized to this
            // constant's element count before getStates fills it.
            _vectorScratch->setCount(constant->getElementCount());
            const int n = getStates(static_cast<unsigned>(field), constant->getElementIndex(),
                                    _vectorScratch, constant->getModifiers());
            if (n <= 0)
                continue;
            const unsigned width = constant->getVectorWidth();
            // Bytes to compare with the cache. One vector of width 3 gives 12, and five vectors of
            // width 4 give 80. Several vectors narrower than 4 leave it at 0, which skips the
            // cache and uploads them on each call.
            unsigned bytes = 0;
            if (n == 1)
                bytes = width * 4;
            else if (width == 4)
                bytes = static_cast<unsigned>(n) * 16;
            if (bytes != 0 && !constant->updateCachedValue(_vectorScratch->getData(), bytes))
                continue;
            // Passes the first float of the first vector; the setters that take several vectors
            // step through the array four floats at a time.
            shader.setVectorConstant(constant->getReserved(), constant->getBaseRegister(),
                                     static_cast<unsigned>(n), &(*_vectorScratch->getData())[0]);
        }
        else if (meta->isOfType(Math::vlMatrix44fMetaField::getClassType()))
        {
            _matrixScratch->setCount(constant->getElementCount());
            const int n = getStates(static_cast<unsigned>(field), constant->getElementIndex(),
                                    _matrixScratch, constant->getModifiers());
            // A matrix is 16 floats, or 64 bytes, so three make 192. The test on n comes first
            // because a negative n cast to unsigned would become a huge size.
            if (n <= 0 || !constant->updateCachedValue(_matrixScratch->getData(),
                                                       static_cast<unsigned>(n) * 64))
                continue;
            shader.setMatrixConstant(constant->getReserved(), constant->getBaseRegister(),
                                     constant->getElementSize(), constant->getVectorWidth(),
                                     static_cast<unsigned>(n),
                                     _matrixScratch->getData()->getValue());
        }
    }

    const vlGfxShaderConstantList* user = shader.userConstantList.get();
    const auto* bindings =
        static_cast<const vlShaderParameterBindings*>(_namedParameterDataBindings);
    const GL_Proc* procs = glProc();
    for (uint32_t i = 0; user != nullptr && i < user->getCount(); ++i)
    {
        vlGfxShaderConstant* constant = user->get(i);
        if (constant == nullptr)
            continue;
        // Sixteen zeros cover the largest user constant, a 4x4 matrix. A constant without a usable
        // binding is therefore set to zero rather than keeping its previous value.
        static const float kZeros[16] = {};
        const void* data = kZeros;
        if (constant->getParameterNameHandle() != -1 && bindings != nullptr)
        {
            const vlShaderParameterBindings::Entry* entry =
                bindings->find(constant->getParameterNameHandle());
            // The types have to match because the switch below reads the raw bytes by the
            // constant's own type.
            if (entry != nullptr && entry->type == constant->getDataType() &&
                entry->data != nullptr && entry->count >= 4)
                data = entry->data;
        }
        const GLint location = static_cast<GLint>(constant->getReserved());
        switch (constant->getDataType())
        {
        // Just a single matrix with an element size of 4 is sent; other shapes fail the test
        // before the cache is touched.
        case VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_MATRIX:
            if (constant->getElementSize() == 4 && constant->getElementCount() == 1 &&
                constant->updateCachedValue(data, 64))
                shader.setMatrixConstant(constant->getReserved(), constant->getBaseRegister(), 4,
                                         constant->getVectorWidth(), 1,
                                         static_cast<const float*>(data));
            break;
        case VL_GFX_SHADER_CONSTANT_DATA_TYPE_INT_VECTOR:
        {
            // The bytes are copied out instead of read through an int pointer, which keeps the
            // read free of alignment and aliasing rules.
            int value = 0;
            std::memcpy(&value, data, sizeof value);
            if (constant->updateCachedValue(&value, 4))
                if (auto uniform = glslEntry<PFNGLUNIFORM1IPROC>(procs, kGlslUniform1i))
                    uniform(location, value);
            break;
        }
        default:
        {
            // The shape tests run before updateCachedValue, so an unsupported constant leaves the
            // cache alone, and a width of 1 to 4 keeps the index into entries in range.
            const unsigned width = constant->getVectorWidth();
            if (constant->getElementSize() != 1 || constant->getElementCount() != 1 || width < 1 ||
                width > 4 || !constant->updateCachedValue(data, width * 4))
                break;
            // The four entry points share one signature, so a single pointer type fits them all.
            // Width 3 picks entries[2] and sends 12 bytes.
            const int entries[4] = {kGlslUniform1fv, kGlslUniform2fv, kGlslUniform3fv,
                                    kGlslUniform4fv};
            if (auto uniform = glslEntry<PFNGLUNIFORM1FVPROC>(procs, entries[width - 1]))
                uniform(location, 1, static_cast<const float*>(data));
            break;
        }
        }
    }
}

// Searches the user constants of the current vertex shader in list order, so the first of two
// equal names wins. A null name, no shader or no match gives null. The result is a plain pointer
// to a constant in that shader's list.
vlGfxShaderConstant* vlOglVisualContext::getShaderConstantByParameterName(const char* name)
{
    const Shader* shader = getVertexShaderObject(getVertexShader_OGL());
    const vlGfxShaderConstantList* user =
        shader != nullptr ? shader->userConstantList.get() : nullptr;
    for (uint32_t i = 0; user != nullptr && name != nullptr && i < user->getCount(); ++i)
    {
        vlGfxShaderConstant* constant = user->get(i);
        if (constant != nullptr && constant->getParameterName() != nullptr &&
            std::strcmp(constant->getParameterName(), name) == 0)
            return constant;
    }
    return nullptr;
}

// The list stays with the shader, whose reset drops its reference, so callers get a borrowed
// pointer. It is null for an unknown shader.
const vlGfxShaderConstantList* vlOglVisualContext::getUserShaderConstantList(int shader)
{
    const Shader* object = getVertexShaderObject(shader);
    return object != nullptr ? object->userConstantList.get() : nullptr;
}

} // namespace Vor::Gfx
