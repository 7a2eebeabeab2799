#pragma once

// vlMatrixStack: a stack of row-vector matrices that always holds at least one matrix (a new
// stack holds the identity). "Pre" multiplies put the given matrix first (it applies before
// the top: m x top), "post" multiplies put it last (top x m). OpenGL's glMultMatrix is the
// pre form in this convention.

#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLUtils/VLUtilsExport.h"
#include "platform/engine/VLUtils/vlDataStack.h"

namespace Vor::Utils
{

class VL_UTILS_API vlMatrixStack : public vlTDataStack<Math::vlMatrix44f>
{
    VL_ENGINE_CLASS(vlMatrixStack)

    void userConstruct() override;

    const Math::vlMatrix44f& getTop() const;
    void load(const Math::vlMatrix44f& m);
    void loadIdentity();
    // Pushes a copy of the top.
    void push();
    void push(const Math::vlMatrix44f& m);
    // Pushes m x top.
    void pushPreMultiply(const Math::vlMatrix44f& m);
    // Pushes top x m.
    void pushPostMultiply(const Math::vlMatrix44f& m);
    // top = m x top.
    void preMultiply(const Math::vlMatrix44f& m);
    // top = top x m.
    void postMultiply(const Math::vlMatrix44f& m);
    // Removes the top; the last matrix stays (false then).
    bool pop();

private:
    Math::vlMatrix44f* top();
};

} // namespace Vor::Utils
