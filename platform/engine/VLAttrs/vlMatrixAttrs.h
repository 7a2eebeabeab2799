#pragma once

// The matrix attributes: the model-view matrix in force (which replaces, not multiplies, the
// one below it on its stack), the projection matrix, and the texture matrix of unit 0.
// Matrices are row-vector matrices with the translation in row 3, as the context takes them.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLMath/vlMatrix44f.h"

namespace Vor::Attrs
{

// Loads its matrix as the context's model-view matrix. Its default is the context's view
// matrix hint (the camera alone), identity while the context has none.
class VL_ATTRS_API vlModelViewMatrixAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlModelViewMatrixAttr)

    void setMatrix(const Math::vlMatrix44f& matrix) { _matrix = matrix; }
    // The matrix, writable in place.
    Math::vlMatrix44f& getMatrix() { return _matrix; }
    const Math::vlMatrix44f& getMatrix() const { return _matrix; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;
    Core::vlMetaObject* getStackMeta() const override;
    // One identity attribute shared by the process; callers never change or release it.
    static vlModelViewMatrixAttr* getIdentityAttr();

protected:
    Math::vlMatrix44f _matrix;
};

// Loads its matrix as the context's projection matrix. It has no default of its own: the
// traversal keeps its projection at the bottom of the stack.
class VL_ATTRS_API vlProjectionMatrixAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlProjectionMatrixAttr)

    void setMatrix(const Math::vlMatrix44f& matrix) { _matrix = matrix; }
    Math::vlMatrix44f& getMatrix() { return _matrix; }
    const Math::vlMatrix44f& getMatrix() const { return _matrix; }
    void apply(Gfx::vlVisualContext* context) override;
    Core::vlMetaObject* getStackMeta() const override;
    static vlProjectionMatrixAttr* getIdentityAttr();

protected:
    Math::vlMatrix44f _matrix;
};

// Loads its matrix as the texture matrix of texture unit 0; identity by default.
class VL_ATTRS_API vlTextureMatrixAttr : public vlVisualAttribute
{
    VL_ENGINE_CLASS(vlTextureMatrixAttr)

    void setMatrix(const Math::vlMatrix44f& matrix) { _matrix = matrix; }
    Math::vlMatrix44f& getMatrix() { return _matrix; }
    const Math::vlMatrix44f& getMatrix() const { return _matrix; }
    void apply(Gfx::vlVisualContext* context) override;
    void synchronizeDefault(Gfx::vlVisualContext* context) override;

protected:
    Math::vlMatrix44f _matrix;
};

} // namespace Vor::Attrs
