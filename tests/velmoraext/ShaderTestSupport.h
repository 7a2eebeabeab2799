#pragma once

// Shaders for the tests: each counts its calls, remembers the node and the traversal's
// "_pixelScale" and model-view matrix at the call, and answers a chosen traversal result
// without visiting the node's children (or visiting them, when asked).

#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/BaseShader.h"
#include "velmoraext/ShaderLibrary.h"

#include <memory>

namespace velmoraext_test
{

class ShaderProbe
{
public:
    virtual ~ShaderProbe() = default;
    virtual Vor::tarvio::BaseShader* shader() = 0;
    // Puts the shader in its slot of the library.
    virtual void install(Vor::tarvio::ShaderLibrary& library) = 0;

    int calls = 0;
    const void* lastNode = nullptr;
    Vor::Math::vlMatrix44f topMatrix;
    Vor::Sg::VL_TRAVERSAL_RETURN answer = Vor::Sg::VL_TRAVERSAL_CONTINUE;
    bool visitChildren = false;
};

template <class Interface, class Node, void (Vor::tarvio::ShaderLibrary::*Set)(Interface*)>
class CountingShader : public Interface, public ShaderProbe
{
public:
    Vor::tarvio::BaseShader* shader() override { return this; }
    void install(Vor::tarvio::ShaderLibrary& library) override { (library.*Set)(this); }
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Node* node, Vor::Sg::vlCommonTraversal* traversal) override
    {
        ++calls;
        lastNode = node;
        topMatrix = traversal->getTopMatrix();
        if (visitChildren)
            return Vor::Sg::vlTraverseGroup(traversal, node);
        return answer;
    }
};

} // namespace velmoraext_test
