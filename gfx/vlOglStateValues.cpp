// The values of the render-state fields on the OpenGL context (what getStates answers for
// shaders): material and light colours, light vectors, the light model, fog, matrices and
// custom states, with the modifiers that transform them.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlOglVisualContext.h"
#include "gfx/vlStateFields.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLUtils/vlMatrixStack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vor::Gfx
{

namespace
{
// Answers two reading calls, one for vectors and one for matrices: each fills the caller's list
// from the context's current state, then runs the modifier list over the values in place. The size
// of the list is the size of the request, and the result is the number of entries written or -1. A
// vector field is read from a custom state collection, calculated as a single value, or gathered
// by a walk over the light handle list that the light fields share. Vectors are rows, so the left
// factor of a matrix product applies first. A call can fail after entries were overwritten, so the
// list means nothing after -1.
constexpr int kFront = 0;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

// The w components are multiplied as well, so a caller that wants another alpha has to set it
// afterwards, as copyLightsColorMaterial does.
Math::vlVec4f times(const Math::vlVec4f& a, const Math::vlVec4f& b)
{
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

// The row vector times the matrix, all four components.
Math::vlVec4f asPoint(const Math::vlVec4f& v, const Math::vlMatrix44f& m)
{
    Math::vlVec4f r;
    // Row 3 holds the translation, weighted by w. With an identity matrix whose row 3 is (5, 0, 0,
    // 1), the point (1, 0, 0, 1) becomes (6, 0, 0, 1), while (1, 0, 0, 0) stays where it is.
    for (int c = 0; c < 4; ++c)
        r[c] = v[0] * m(0, c) + v[1] * m(1, c) + v[2] * m(2, c) + v[3] * m(3, c);
    return r;
}

// x, y and z through the upper 3 by 3; w kept.
Math::vlVec4f asDirection(const Math::vlVec4f& v, const Math::vlMatrix44f& m)
{
    Math::vlVec4f r;
    // Row 3 is not read, so a translation in the matrix has no effect on the result, whatever w
    // holds.
    for (int c = 0; c < 3; ++c)
        r[c] = v[0] * m(0, c) + v[1] * m(1, c) + v[2] * m(2, c);
    r[3] = v[3];
    return r;
}

void normalize3(Math::vlVec4f& v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector is left as it is instead of being divided by zero. The fourth component
    // neither counts towards the length nor is scaled: (3, 4, 0, 2) has length 5 and becomes (0.6,
    // 0.8, 0, 2).
    if (length > 0)
        v.set(v[0] / length, v[1] / length, v[2] / length, v[3]);
}

void normalize4(Math::vlVec4f& v)
{
    // Here w counts towards the length and is scaled with the rest: (1, 1, 1, 1) has length 2 and
    // becomes (0.5, 0.5, 0.5, 0.5).
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    if (length > 0)
        v.scale(1.0f / length);
}

// 0 as it stands, 1 transposed, 2 inverted (a singular matrix stays as it is).
Math::vlMatrix44f variant(const Math::vlMatrix44f& m, int form)
{
    // The transpose and the inversion work in place, so they are applied to a copy and the matrix
    // passed in, often the top of a context stack, keeps its value.
    Math::vlMatrix44f r = m;
    if (form == 1)
        r.transpose();
    else if (form == 2)
        r.invert();
    return r;
}

// The member of a custom state that a custom field names: null when the state's class does
// not have it at the same place (a collection may mix classes).
const void* stateMember(const vlCustomState* state, const Core::vlMetaField* member)
{
    const Core::vlMetaObject* meta = state != nullptr ? state->getMeta() : nullptr;
    // The field is looked up by name in the class of this very state, because the custom field was
    // declared against one class and the state may be of another.
    const Core::vlMetaField* own =
        meta != nullptr ? meta->getMetaField(member->getFieldName()) : nullptr;
    // A matching name is not enough: the caller casts the pointer to the type of the declared
    // member, so both the offset and the type have to agree before the state's memory is read that
    // way.
    if (own == nullptr || own->getOffset() != member->getOffset() ||
        own->getMeta() != member->getMeta())
        return nullptr;
    return member->getValuePointer(state);
}

// The fields with a single value.
bool isSingleVectorField(unsigned field)
{
    // Depends on the numeric order of the field enum. A new field placed inside either range is
    // sent to singleStateValue, which answers zeros for a field it has no case for.
    return field <= VL_GFX_STATE_MATERIAL_SHININESS ||
           (field >= VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENT && field <= VL_GFX_STATE_FOG_PARAMETERS);
}
} // namespace

// The context keeps model and view multiplied together, so the model part is recovered: with row
// vectors the top of the stack is M * V, and (M * V) * inverse(V) leaves M.
Math::vlMatrix44f vlOglVisualContext::stateModelMatrix()
{
    Math::vlMatrix44f inverseView;
    getViewMatrixInverse(inverseView);
    return _mvMat->getTop() * inverseView;
}

// Modifiers act in list order, each on the result of the one before, so transforming and then
// normalizing differs from the reverse. A null or empty list changes nothing and succeeds. An
// unknown modifier stops the work with false, and the values keep what earlier modifiers did to
// them.
bool vlOglVisualContext::applyVectorModifiers(Math::vlVec4f* values, int count,
                                              const vlGfxStateModifierList* modifiers)
{
    const uint32_t modifierCount = modifiers != nullptr ? modifiers->getCount() : 0;
    for (uint32_t m = 0; m < modifierCount; ++m)
    {
        const int modifier = modifiers->get(m);
        if (modifier == VL_GFX_STATE_MODIFIER_NONE)
            continue;
        // The code below relies on the enum being contiguous between these two ends, with the
        // matrix transforms first and the simple modifiers after them.
        if (modifier < VL_GFX_STATE_MODIFIER_XFORM33_MODEL ||
            modifier > VL_GFX_STATE_MODIFIER_W_ONE)
            return false;
        Math::vlMatrix44f matrix;
        if (modifier <= VL_GFX_STATE_MODIFIER_XFORM44_INVERTED_MODELVIEW)
        {
            // Three groups (model, view, model-view) of six: 3 by 3 then 4 by 4, each as it
            // stands, transposed and inverted.
            const int offset = modifier - VL_GFX_STATE_MODIFIER_XFORM33_MODEL;
            // For example offset 10 gives group 1 (view), form 1 (transposed) and, as 10 % 6 is 4,
            // a 4 by 4 transform.
            const int group = offset / 6;
            const int form = offset % 3;
            // The matrix is worked out once for each modifier, before the loop over the values.
            // The inverted view comes from getViewMatrixInverse, the same source stateModelMatrix
            // uses, rather than from inverting the view matrix here.
            if (group == 0)
                matrix = variant(stateModelMatrix(), form);
            else if (group == 1 && form == 2)
                getViewMatrixInverse(matrix);
            else if (group == 1)
                matrix = variant(_viewMatrixHint, form);
            else
                matrix = variant(_mvMat->getTop(), form);
            // In each group of six, positions 0 to 2 are the 3 by 3 forms, which keep w, and 3 to
            // 5 the 4 by 4 forms, which also transform w.
            const bool point = offset % 6 >= 3;
            for (int i = 0; i < count; ++i)
                values[i] = point ? asPoint(values[i], matrix) : asDirection(values[i], matrix);
            continue;
        }
        for (int i = 0; i < count; ++i)
        {
            Math::vlVec4f& v = values[i];
            switch (modifier)
            {
            case VL_GFX_STATE_MODIFIER_NORMALIZE3:
                normalize3(v);
                break;
            case VL_GFX_STATE_MODIFIER_NORMALIZE4:
                normalize4(v);
                break;
            case VL_GFX_STATE_MODIFIER_NEGATE3:
                // Keeps w because it may carry something unrelated to the direction, such as the
                // cutoff cosine of a spot light's direction.
                v.set(-v[0], -v[1], -v[2], v[3]);
                break;
            case VL_GFX_STATE_MODIFIER_NEGATE4:
                v.negate();
                break;
            case VL_GFX_STATE_MODIFIER_W_ZERO:
                v[3] = 0;
                break;
            // The range check above and the earlier cases leave W_ONE for this branch.
            default:
                v[3] = 1;
                break;
            }
        }
    }
    return true;
}

// The meaning of first depends on the field: for a custom field it is an index into the
// collection, for a light field it counts lights of that type only. A light field may return fewer
// entries than asked for, and the rest of the list then keeps its old content.
int vlOglVisualContext::getStates(unsigned field, unsigned first,
                                  Core::vlSmartPointer<Math::vlVec4fList> values,
                                  const vlGfxStateModifierList* modifiers)
{
    Math::vlVec4fList* out = values.get();
    // The caller has to size the list beforehand, since it is never grown here and an empty one
    // asks for nothing.
    if (out == nullptr || out->getCount() == 0)
        return -1;
    const unsigned wanted = out->getCount();
    Math::vlVec4f* data = out->getData();
    int written = -1;
    // Field numbers from here on belong to custom fields. Such a number leads to a description
    // that names both the member to read and the collection whose states hold it.
    if (field >= kBuiltInStateFieldCount)
    {
        const vlCustomStateField* custom = findCustomStateField(field);
        const Core::vlMetaField* member = custom != nullptr ? custom->getStateField() : nullptr;
        // The member is read below through a cast to vlVec4f, so a field of another type is
        // refused here.
        if (member == nullptr || !member->isOfType(Math::vlVec4fMetaField::getClassType()))
            return -1;
        const vlCustomStateCollection* collection =
            findCustomStateCollection(static_cast<int>(custom->getStateCollectionHandle()));
        // A custom request is met in full or refused: with 4 states, first 3 and 2 wanted, 5
        // exceeds 4 and the answer is -1.
        if (collection == nullptr || first + wanted > collection->getCount())
            return -1;
        for (unsigned i = 0; i < wanted; ++i)
        {
            const void* value = stateMember(collection->get(first + i), member);
            if (value == nullptr)
                return -1;
            data[i] = *static_cast<const Math::vlVec4f*>(value);
        }
        written = static_cast<int>(wanted);
    }
    else if (isSingleVectorField(field))
    {
        // These fields have one value for the whole context, so only a one-element list starting
        // at 0 is accepted.
        if (wanted != 1 || first != 0)
            return -1;
        data[0] = singleStateValue(field);
        written = 1;
    }
    else if (field >= VL_GFX_STATE_LIGHT_POINT_AMBIENT &&
             field <= VL_GFX_STATE_LIGHT_SPOT_SPECULARMATERIAL)
    {
        const int seen = copyLightField(field, first, out);
        if (seen < 0)
            return -1;
        // The walk reports how many lights of the type it met, including those before first and
        // those beyond the list. With 5 seen and 2 wanted, first 2 gives 2 entries, first 4 gives
        // 1, and first 6 gives -1, clamped to 0.
        written = std::clamp(seen - static_cast<int>(first), 0, static_cast<int>(wanted));
    }
    else if (field == VL_GFX_STATE_POINT_SIZE || field == VL_GFX_STATE_POINT_ATTENUATION)
        return 0;
    else
        return -1; // a matrix field
    // Only the entries just written are modified, so leftovers further on in the list are not
    // transformed.
    if (!applyVectorModifiers(data, written, modifiers))
        return -1;
    return written;
}

Math::vlVec4f vlOglVisualContext::singleStateValue(unsigned field)
{
    const vlOglMaterial& front = material(kFront);
    // Scene light on the front material plus its own emission, with the alpha of the diffuse
    // colour. Scene 0.2, ambient 0.5 and emission 0.1 give 0.2. Several cases below start from
    // this value.
    const Math::vlVec4f sceneMaterial(_sceneAmbient[0] * front.ambient[0] + front.emissive[0],
                                      _sceneAmbient[1] * front.ambient[1] + front.emissive[1],
                                      _sceneAmbient[2] * front.ambient[2] + front.emissive[2],
                                      front.diffuse[3]);
    switch (field)
    {
    case VL_GFX_STATE_CONSTANT_BLENDHELPER:
        return {1.0f, 0.5f, 0.0f, 765.01f};
    case VL_GFX_STATE_MATERIAL_AMBIENT:
        return front.ambient;
    case VL_GFX_STATE_MATERIAL_DIFFUSE:
        return front.diffuse;
    case VL_GFX_STATE_MATERIAL_SPECULAR:
        return front.specular;
    case VL_GFX_STATE_MATERIAL_EMISSION:
        return front.emissive;
    case VL_GFX_STATE_MATERIAL_SHININESS:
        return {front.shininess, 0, 0, 1};
    case VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENT:
        return _sceneAmbient;
    case VL_GFX_STATE_LIGHTMODEL_SCENEAMBIENTMATERIAL:
        return sceneMaterial;
    case VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT:
    case VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT_NONSPOT:
    {
        // Starts from the scene term and adds ambient light times ambient material for each light
        // counted. The loop adds to three components only, so alpha remains the diffuse alpha
        // however many lights there are.
        Math::vlVec4f sum = sceneMaterial;
        const Core::vlIntList* handles = _lightHandleList;
        for (uint32_t slot = 0; handles != nullptr && slot < handles->getCount(); ++slot)
        {
            const InternalLightObj* record = light(handles->get(slot));
            // The two fields differ only here: the NONSPOT one leaves spot lights out. A handle
            // without a record is skipped in both.
            if (record == nullptr || (field == VL_GFX_STATE_LIGHTMODEL_LIGHTINGAMBIENT_NONSPOT &&
                                      record->type == VL_GFX_LIGHT_TYPE_SPOT))
                continue;
            for (int c = 0; c < 3; ++c)
                sum[c] += record->ambient[c] * front.ambient[c];
        }
        return sum;
    }
    case VL_GFX_STATE_FOG_COLOR:
        return _fogColor;
    case VL_GFX_STATE_FOG_PARAMETERS:
    {
        const float range = _fogFar - _fogNear;
        // The fourth component spares the shader a division in linear fog, (far - distance) * w:
        // near 10 and far 60 give 0.02. With near equal to far the largest float replaces the
        // division by zero.
        return {_fogDensity, _fogNear, _fogFar, range == 0 ? FLT_MAX : 1.0f / range};
    }
    default:
        return {0, 0, 0, 0};
    }
}

// Picks the copier for a light field and passes its result on: the number of lights seen, not the
// number stored, or -1 for a field without a case.
int vlOglVisualContext::copyLightField(unsigned field, unsigned first, Math::vlVec4fList* out)
{
    // The order ambient, diffuse, specular has to match lightColour's numbering and the order of
    // the enum rows, because one index serves all three.
    const Math::vlVec4f* materialColour[3] = {&material(kFront).ambient, &material(kFront).diffuse,
                                              &material(kFront).specular};
    // Each type's block starts with its three colours; the colour-times-material rows follow
    // at a type-dependent place.
    struct Block
    {
        VL_GFX_LIGHT_TYPE type;
        unsigned colours;
        unsigned materials;
    };
    const Block blocks[] = {
        {VL_GFX_LIGHT_TYPE_POINT, VL_GFX_STATE_LIGHT_POINT_AMBIENT,
         VL_GFX_STATE_LIGHT_POINT_AMBIENTMATERIAL},
        {VL_GFX_LIGHT_TYPE_DIRECTIONAL, VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENT,
         VL_GFX_STATE_LIGHT_DIRECTIONAL_AMBIENTMATERIAL},
        {VL_GFX_LIGHT_TYPE_SPOT, VL_GFX_STATE_LIGHT_SPOT_AMBIENT,
         VL_GFX_STATE_LIGHT_SPOT_AMBIENTMATERIAL},
    };
    for (const Block& block : blocks)
    {
        // The distance from the start of the block selects the colour: the block's first field
        // plus 2 is index 2, specular. This needs the three fields of a row to stay consecutive in
        // the enum.
        if (field >= block.colours && field < block.colours + 3)
            return copyLightsColor(block.type, static_cast<int>(field - block.colours), first, out);
        if (field >= block.materials && field < block.materials + 3)
            return copyLightsColorMaterial(block.type, static_cast<int>(field - block.materials),
                                           *materialColour[field - block.materials], first, out);
    }
    switch (field)
    {
    case VL_GFX_STATE_LIGHT_POINT_POSITION:
        // Positions go out with w 1 and directions with w 0, so a 4 by 4 modifier moves the former
        // by the matrix's translation and only turns or scales the latter.
        return copyLightsVector(VL_GFX_LIGHT_TYPE_POINT, kLightPosition, first, out, 1.0f);
    case VL_GFX_STATE_LIGHT_POINT_ATTENUATION:
        return copyLightsAttenuation(VL_GFX_LIGHT_TYPE_POINT, first, out);
    case VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION:
        return copyLightsVector(VL_GFX_LIGHT_TYPE_DIRECTIONAL, kLightDirection, first, out, 0.0f);
    case VL_GFX_STATE_LIGHT_DIRECTIONAL_HALF:
        return copyLightsDirectionalHalfAngle(first, out);
    case VL_GFX_STATE_LIGHT_SPOT_POSITION:
        return copyLightsVector(VL_GFX_LIGHT_TYPE_SPOT, kLightPosition, first, out, 1.0f);
    case VL_GFX_STATE_LIGHT_SPOT_DIRECTION:
        return copyLightsSpotDirection(first, out);
    case VL_GFX_STATE_LIGHT_SPOT_ATTENUATION:
        return copyLightsAttenuation(VL_GFX_LIGHT_TYPE_SPOT, first, out);
    default:
        return -1;
    }
}

// The walk shared by all light copiers. It goes through the handles in list order, keeps the
// lights of one type and lets make build the vector for each light that falls inside the requested
// window. Order in the handle list therefore decides which light a shader sees at which index.
template <class Make>
int vlOglVisualContext::copyLights(int type, unsigned first, Math::vlVec4fList* out, Make make)
{
    const int most = std::min(getMaxLightCount(), kMostLights);
    // The difference is taken in signed 64 bits, so a first beyond the size of the list gives a
    // negative number instead of wrapping round to a huge one.
    if (out == nullptr || static_cast<int64_t>(out->getCount()) - first > most)
        return -1;
    const Core::vlIntList* handles = _lightHandleList;
    // The cap applies to slots of the handle list, not to lights of the type: with a cap of 8, a
    // point light in the ninth slot is not reported even if the slots before it hold other types.
    const uint32_t slots =
        handles != nullptr ? std::min<uint32_t>(handles->getCount(), static_cast<uint32_t>(most))
                           : 0;
    int seen = 0;
    for (uint32_t slot = 0; slot < slots; ++slot)
    {
        const InternalLightObj* record = light(handles->get(slot));
        if (record == nullptr || record->type != type)
            continue;
        // Position among the matching lights, counted from first. For the types point,
        // directional, point, point and first 1, the point lights get -1, 0 and 1: the first is
        // passed over, two are stored and 3 is returned.
        const int64_t index = static_cast<int64_t>(seen) - first;
        if (index >= 0 && index < out->getCount())
            out->set(static_cast<uint32_t>(index), make(*record));
        // Counted even when nothing was stored, because getStates subtracts first from this total.
        ++seen;
    }
    return seen;
}

namespace
{
const Math::vlVec4f& lightColour(const InternalLightObj& record, int which)
{
    return which == 0 ? record.ambient : which == 1 ? record.diffuse : record.specular;
}
} // namespace

int vlOglVisualContext::copyLightsColor(int type, int which, unsigned first, Math::vlVec4fList* out)
{
    return copyLights(type, first, out,
                      [which](const InternalLightObj& r) { return lightColour(r, which); });
}

int vlOglVisualContext::copyLightsColorMaterial(int type, int which,
                                                const Math::vlVec4f& materialColour, unsigned first,
                                                Math::vlVec4fList* out)
{
    return copyLights(type, first, out,
                      [which, materialColour](const InternalLightObj& r)
                      {
                          Math::vlVec4f v = times(lightColour(r, which), materialColour);
                          // Replaces the product of both alphas by the material's own, so the
                          // light does not affect opacity: light alpha 0.5 and material alpha 0.8
                          // give 0.8, not 0.4.
                          v[3] = materialColour[3];
                          return v;
                      });
}

int vlOglVisualContext::copyLightsVector(int type, int which, unsigned first,
                                         Math::vlVec4fList* out, float w)
{
    return copyLights(type, first, out,
                      [which, w](const InternalLightObj& r)
                      {
                          // A directional light's direction is kept negated already: it points
                          // towards the light.
                          const Math::vlVec4f& v =
                              which == kLightPosition ? r.position : r.direction;
                          return Math::vlVec4f(v[0], v[1], v[2], w);
                      });
}

int vlOglVisualContext::copyLightsAttenuation(int type, unsigned first, Math::vlVec4fList* out)
{
    return copyLights(type, first, out,
                      [](const InternalLightObj& r) {
                          // The falloff rate travels in w, so one vector carries everything the
                          // shader needs to weaken the light. Point lights are packed the same
                          // way.
                          return Math::vlVec4f(r.attenuation[0], r.attenuation[1], r.attenuation[2],
                                               r.falloffRate);
                      });
}

int vlOglVisualContext::copyLightsSpotDirection(unsigned first, Math::vlVec4fList* out)
{
    return copyLights(VL_GFX_LIGHT_TYPE_SPOT, first, out,
                      [](const InternalLightObj& r)
                      {
                          // The cutoff is held in degrees and goes out as a cosine, which a shader
                          // can compare directly with a dot product: 60 degrees becomes 0.5.
                          return Math::vlVec4f(r.direction[0], r.direction[1], r.direction[2],
                                               std::cos(r.cutoffAngle * kDegreesToRadians));
                      });
}

int vlOglVisualContext::copyLightsDirectionalHalfAngle(unsigned first, Math::vlVec4fList* out)
{
    return copyLights(VL_GFX_LIGHT_TYPE_DIRECTIONAL, first, out,
                      [](const InternalLightObj& r)
                      {
                          // Half-way vector between the light and a viewer along +z: adding (0, 0,
                          // 1) and normalizing turns (1, 0, 0) into about (0.707, 0, 0.707). For a
                          // direction of (0, 0, -1) the sum is zero and normalize3 leaves it so.
                          // The w of 1 is not touched by the normalization.
                          Math::vlVec4f v(r.direction[0], r.direction[1], r.direction[2] + 1.0f,
                                          1.0f);
                          normalize3(v);
                          return v;
                      });
}

// The matrix counterpart of the call above, with first as a texture stage, a blend matrix index or
// a collection index depending on the field.
int vlOglVisualContext::getStates(unsigned field, unsigned first,
                                  Core::vlSmartPointer<Math::vlMatrix44fList> values,
                                  const vlGfxStateModifierList* modifiers)
{
    Math::vlMatrix44fList* out = values.get();
    if (out == nullptr || out->getCount() == 0 || field < kFirstMatrixStateField)
        return -1;
    const unsigned wanted = out->getCount();
    Math::vlMatrix44f* data = out->getData();
    unsigned written = 0;
    if (field <= VL_GFX_STATE_MATRIX_MVP)
    {
        if (wanted != 1 || first != 0)
            return -1;
        switch (field)
        {
        case VL_GFX_STATE_MATRIX_MODEL:
            data[0] = stateModelMatrix();
            break;
        case VL_GFX_STATE_MATRIX_VIEW:
            data[0] = _viewMatrixHint;
            break;
        case VL_GFX_STATE_MATRIX_MODELVIEW:
            data[0] = _mvMat->getTop();
            break;
        case VL_GFX_STATE_MATRIX_PROJECTION:
            data[0] = _projMat->getTop();
            break;
        default:
            // Model-view stands on the left because it applies first to a row vector.
            data[0] = _mvMat->getTop() * _projMat->getTop();
            break;
        }
        written = 1;
    }
    else if (field == VL_GFX_STATE_MATRIX_TEXTURE)
    {
        for (; written < wanted; ++written)
        {
            const unsigned stage = first + written;
            // One stage out of range or without a matrix stack fails the whole request, even if
            // earlier stages were already copied.
            if (stage >= static_cast<unsigned>(_iNumTexStages) || stage >= 8 ||
                _texMat[stage] == nullptr)
                return -1;
            // What the stage applies, as the fixed-function pipeline would: a shader that
            // stands in for it must not move coordinates by a matrix that is switched off.
            data[written] = appliedTextureMatrix(static_cast<int>(stage));
        }
    }
    else if (field == VL_GFX_STATE_MATRIX_BLENDING)
    {
        const auto* blend = static_cast<const Math::vlMatrix44f*>(_blendMatrices);
        // Unlike the texture and custom branches, this one stops at the end and returns a short
        // count: 20 matrices, first 18 and 4 wanted give 2. The max keeps a negative count from
        // turning into a huge unsigned limit.
        for (; written < wanted && blend != nullptr &&
               first + written < static_cast<unsigned>(std::max(_blendMatricesCount, 0));
             ++written)
            data[written] = blend[first + written];
    }
    else
    {
        const vlCustomStateField* custom = findCustomStateField(field);
        const Core::vlMetaField* member = custom != nullptr ? custom->getStateField() : nullptr;
        if (member == nullptr || !member->isOfType(Math::vlMatrix44fMetaField::getClassType()))
            return -1;
        const vlCustomStateCollection* collection =
            findCustomStateCollection(static_cast<int>(custom->getStateCollectionHandle()));
        if (collection == nullptr || first + wanted > collection->getCount())
            return -1;
        for (; written < wanted; ++written)
        {
            const void* value = stateMember(collection->get(first + written), member);
            if (value == nullptr)
                return -1;
            data[written] = *static_cast<const Math::vlMatrix44f*>(value);
        }
    }
    const uint32_t modifierCount = modifiers != nullptr ? modifiers->getCount() : 0;
    for (uint32_t m = 0; m < modifierCount; ++m)
    {
        const int modifier = modifiers->get(m);
        // The modifier's number is handed to variant as its form, so the enum values up to INVERT
        // have to keep matching 0, 1 and 2. The transforms meant for vectors are refused here.
        if (modifier > VL_GFX_STATE_MODIFIER_INVERT || modifier < 0)
            return -1;
        // Each modifier works on the previous result, so inverting and then transposing yields the
        // inverse transpose used for normals.
        for (unsigned i = 0; i < written; ++i)
            data[i] = variant(data[i], modifier);
    }
    return static_cast<int>(written);
}

} // namespace Vor::Gfx
