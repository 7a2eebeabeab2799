// Render-state fields: the names and handles, custom-state collections, and the values the
// OpenGL context answers for the fields with their modifiers.

#include "gfx/vlStateFields.h"
#include "tests/support/OglContextTestSupport.h"

#include <cfloat>

using namespace Vor::Gfx;
using Vor::Core::kFailure;
using Vor::Core::kSuccess;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlMatrix44fList;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;
using Vor::Math::vlVec4fList;

namespace
{

// The length given here is also the request: getStates takes no separate count, so passing
// vectors(3) asks for three values. The contents are not set, so a test should look at an element
// only after a call that has filled it.
vlSmartPointer<vlVec4fList> vectors(unsigned count)
{
    vlSmartPointer<vlVec4fList> list = vlVec4fList::_instantiateRef();
    list->setCount(count);
    return list;
}

// Matrix counterpart of vectors(). Besides receiving results, such a list is handed to a vector
// field to check that the element type has to fit the field.
vlSmartPointer<vlMatrix44fList> matrices(unsigned count)
{
    vlSmartPointer<vlMatrix44fList> list = vlMatrix44fList::_instantiateRef();
    list->setCount(count);
    return list;
}

// Modifiers are appended in the order written, so the braces in a test show the sequence that
// getStates receives.
vlSmartPointer<vlGfxStateModifierList> modifierList(std::initializer_list<VL_GFX_STATE_MODIFIER> m)
{
    vlSmartPointer<vlGfxStateModifierList> list = vlGfxStateModifierList::_instantiateRef();
    for (VL_GFX_STATE_MODIFIER modifier : m)
        list->append(modifier);
    return list;
}

// Compares within gtest's few-ULP tolerance, which also takes -0 as equal to 0. That matters for
// negated directions, where a zero component may come back with its sign flipped.
void expectVector(const vlVec4f& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v[0], x);
    EXPECT_FLOAT_EQ(v[1], y);
    EXPECT_FLOAT_EQ(v[2], z);
    EXPECT_FLOAT_EQ(v[3], w);
}

// The absolute tolerance absorbs the rounding of products and inverses, which need not match bit
// for bit when they are computed along different paths.
void expectMatrix(const vlMatrix44f& actual, const vlMatrix44f& expected)
{
    EXPECT_TRUE(actual.almostEqual(expected, 1e-5f));
}

class StateFieldTest : public OglContextTest
{
protected:
    // A collection of `count` vector states (values (i, 0, 0, 1)) under the name.
    int registerVectors(const char* name, unsigned count)
    {
        std::vector<vlCustomState*> states;
        for (unsigned i = 0; i < count; ++i)
        {
            // _instantiate hands over a raw pointer with a reference that this function has to
            // give back, unlike _instantiateRef, whose smart pointer does so itself.
            vlCustomVectorState* state = vlCustomVectorState::_instantiate();
            state->setValue(vlVec4f(float(i), 0, 0, 1));
            states.push_back(state);
        }
        const int handle = context().registerCustomState(states.data(), count, name);
        // Released only after registration. The tests still read the values through getStates
        // afterwards, so the collection has to keep the states alive with its own references.
        for (vlCustomState* state : states)
            state->release();
        return handle;
    }
};

TEST_F(StateFieldTest, NamesMatchWithoutCaseAndUnderscores)
{
    // Handle 3 is reached with either an underscore or a dot between the two words, and in any
    // letter case.
    EXPECT_EQ(context().getStateFieldHandle("Material_Diffuse"), 3u);
    EXPECT_EQ(context().getStateFieldHandle("material.diffuse"), 3u);
    EXPECT_EQ(context().getStateFieldHandle("MATRIX.MVP"), 44u);
    EXPECT_EQ(context().getStateFieldHandle("Light.Spot.Specular_Material"), 31u);
    // An unknown name gives all bits set, the unsigned form of -1, so it can't be mistaken for a
    // real field index.
    EXPECT_EQ(context().getStateFieldHandle("no.such.field"), 0xFFFFFFFFu);
    // 46 is the last built-in field; the next index has no name and gives null instead of reading
    // past the table.
    EXPECT_STREQ(vlBuiltInStateFieldName(46), "matrix.blending");
    EXPECT_EQ(vlBuiltInStateFieldName(47), nullptr);
}

TEST_F(StateFieldTest, LightCollectionGetsItsFieldsAndHandlesAreReused)
{
    const int handle = registerVectors("Light.Extra_Glow", 2);
    ASSERT_GE(handle, 0);
    // The registered spelling "Light.Extra_Glow" is looked up in its normalized form: lower case,
    // underscore dropped, dot kept.
    EXPECT_EQ(context().getCustomStateHandle("light.extraglow"), handle);
    const vlCustomStateCollection* collection = context().findCustomStateCollection(handle);
    ASSERT_NE(collection, nullptr);
    // The flag depends on the collection: this one under "light." gets 1, while "other" further
    // down gets 0.
    EXPECT_EQ(collection->getFlags(), 1u);
    EXPECT_STREQ(collection->getName(), "light.extraglow");

    // A custom field's name is the collection's name followed by the name of a member of its
    // states, here "value".
    const unsigned field = context().getStateFieldHandle("light.extraglow.value");
    // Custom fields are numbered directly after the built-in ones, so the first one registered
    // takes the index kBuiltInStateFieldCount.
    EXPECT_EQ(field, kBuiltInStateFieldCount);
    EXPECT_EQ(context().getCustomStateHandleFromFieldHandle(int(field)), handle);
    // Both a built-in field and an index not yet handed out answer -1, as neither belongs to a
    // custom collection.
    EXPECT_EQ(context().getCustomStateHandleFromFieldHandle(5), -1);
    EXPECT_EQ(context().getCustomStateHandleFromFieldHandle(int(field) + 1), -1);
    EXPECT_EQ(context().getStateFieldMetaObject(field),
              Vor::Math::vlVec4fMetaField::getClassType());
    EXPECT_EQ(context().getStateFieldMetaObject(3), Vor::Math::vlVec4fMetaField::getClassType());
    EXPECT_EQ(context().getStateFieldMetaObject(40),
              Vor::Math::vlMatrix44fMetaField::getClassType());
    EXPECT_EQ(context().getStateFieldMetaObject(field + 1), nullptr);

    vlSmartPointer<vlVec4fList> two = vectors(2);
    EXPECT_EQ(context().getStates(field, 0, two, nullptr), 2);
    // registerVectors stores the index in x, so element 1 reads (1, 0, 0, 1) and a shifted read
    // would show.
    expectVector(two->get(1), 1, 0, 0, 1);
    // For custom fields the first index plus the list length must fit in the collection. Here 1 +
    // 2 exceeds 2, and the call fails as a whole instead of returning the one state that is left.
    EXPECT_EQ(context().getStates(field, 1, two, nullptr), -1) << "only one state from 1 on";
    EXPECT_EQ(context().getStates(field, 0, matrices(1), nullptr), -1) << "a vector member";
    EXPECT_EQ(context().getStates(field, 0, vectors(3), nullptr), -1) << "two states only";
    EXPECT_NE(context().getStateObject(handle, 1), nullptr);
    EXPECT_EQ(context().getStateObject(handle, 2), nullptr);

    // Deleting also withdraws the field name and the state objects, and a second delete of the
    // same handle reports failure.
    EXPECT_EQ(context().deleteCustomState(handle), kSuccess);
    EXPECT_EQ(context().deleteCustomState(handle), kFailure);
    EXPECT_EQ(context().getStateFieldHandle("light.extraglow.value"), 0xFFFFFFFFu);
    EXPECT_EQ(context().getStateObject(handle, 0), nullptr);
    // The freed handle is given out again, so a handle kept after deleteCustomState may later name
    // an unrelated collection. Holders have to drop it on deletion.
    const int again = registerVectors("other", 1);
    EXPECT_EQ(again, handle);
    EXPECT_EQ(context().findCustomStateCollection(again)->getFlags(), 0u);
    EXPECT_EQ(context().getStateFieldHandle("other.value"), kBuiltInStateFieldCount)
        << "the field slot is reused too";
    context().removeAllCustomStates();
    EXPECT_EQ(context().getCustomStateHandle("other"), -1);
}

TEST_F(StateFieldTest, MixedCollectionReadsOnlyStatesWithTheMember)
{
    vlSmartPointer<vlCustomVectorState> vector = vlCustomVectorState::_instantiateRef();
    vlSmartPointer<vlCustomMatrixState> matrix = vlCustomMatrixState::_instantiateRef();
    // The smart pointers keep their own references here, so no release follows the registration as
    // it does in registerVectors.
    vlCustomState* states[] = {vector.get(), matrix.get()};
    ASSERT_GE(context().registerCustomState(states, 2, "mixed"), 0);
    const unsigned field = context().getStateFieldHandle("mixed.value");
    // The field resolves by name for the collection, but the member is checked for each state
    // read: index 0 is the vector state and succeeds, index 1 is the matrix state and fails.
    EXPECT_EQ(context().getStates(field, 0, vectors(1), nullptr), 1);
    EXPECT_EQ(context().getStates(field, 1, vectors(1), nullptr), -1)
        << "the matrix state has no vector member";
}

TEST_F(StateFieldTest, SingleValueFields)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    vlSmartPointer<vlVec4fList> one = vectors(1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_CONSTANT_BLENDHELPER, 0, one, nullptr), 1);
    expectVector(one->get(0), 1, 0.5f, 0, 765.01f);
    // A single-value field wants a list of exactly one and first index 0. Two elements, index 1
    // and an empty list are each rejected with -1.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_CONSTANT_BLENDHELPER, 0, vectors(2), nullptr), -1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_CONSTANT_BLENDHELPER, 1, one, nullptr), -1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_CONSTANT_ZERO, 0, vectors(0), nullptr), -1);

    // The fourth component is 1 / (far - near). With near and far both 10 the range is zero, and
    // FLT_MAX stands in for the division.
    context().setFogDensity(0.5f);
    context().setFogNear(10);
    context().setFogFar(10);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_FOG_PARAMETERS, 0, one, nullptr), 1);
    expectVector(one->get(0), 0.5f, 10, 10, FLT_MAX);
    // Now the range is 14 - 10 = 4, so the fourth component becomes 1 / 4 = 0.25.
    context().setFogFar(14);
    context().getStates(VL_GFX_STATE_FOG_PARAMETERS, 0, one, nullptr);
    EXPECT_FLOAT_EQ(one->get(0)[3], 0.25f);

    context().setMaterialDiffuse(vlVec4f(0.2f, 0.4f, 0.6f, 0.5f));
    context().getStates(VL_GFX_STATE_MATERIAL_DIFFUSE, 0, one, nullptr);
    expectVector(one->get(0), 0.2f, 0.4f, 0.6f, 0.5f);
    // The result is 0, not -1: no value is counted, yet the call isn't reported as a failure the
    // way the type mismatch on the next call is.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_POINT_SIZE, 0, one, nullptr), 0);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_MVP, 0, one, nullptr), -1);
}

TEST_F(StateFieldTest, PerLightFieldsFollowTheEnabledLights)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    const int pointA = context().createLight(VL_GFX_LIGHT_TYPE_POINT);
    const int sun = context().createLight(VL_GFX_LIGHT_TYPE_DIRECTIONAL);
    const int pointB = context().createLight(VL_GFX_LIGHT_TYPE_POINT);
    // This light is never enabled, so its blue must not turn up in any result.
    const int off = context().createLight(VL_GFX_LIGHT_TYPE_POINT);
    context().setLightDiffuse(pointA, vlVec4f(1, 0, 0, 1));
    context().setLightDiffuse(pointB, vlVec4f(0, 1, 0, 1));
    context().setLightDiffuse(off, vlVec4f(0, 0, 1, 1));
    context().setLightPosition(pointB, vlVec3f(1, 2, 3));
    context().setLightDirection(sun, vlVec3f(0, 0, -1));
    // The directional light was created between the two point lights. Indices in a per-light field
    // count only enabled lights of the field's type, so pointA is 0 and pointB is 1, whatever
    // their handles are.
    for (int light : {pointA, sun, pointB})
        ASSERT_TRUE(context().setLightState(light, true));
    context().setMaterialDiffuse(vlVec4f(0.5f, 0.5f, 0.5f, 0.25f));

    vlSmartPointer<vlVec4fList> three = vectors(3);
    // Asking for three with two lights enabled returns 2. Per-light fields report how many they
    // filled, where a custom collection would fail.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_POINT_DIFFUSE, 0, three, nullptr), 2);
    expectVector(three->get(0), 1, 0, 0, 1);
    expectVector(three->get(1), 0, 1, 0, 1);
    vlSmartPointer<vlVec4fList> one = vectors(1);
    // Index 1 is pointB, and the product is taken per component: (0, 1, 0, 1) times (0.5, 0.5,
    // 0.5, 0.25) gives (0, 0.5, 0, 0.25), alpha included.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_POINT_DIFFUSEMATERIAL, 1, one, nullptr), 1);
    expectVector(one->get(0), 0, 0.5f, 0, 0.25f);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_POINT_POSITION, 1, one, nullptr), 1);
    expectVector(one->get(0), 1, 2, 3, 1);
    // Starting past the last enabled point light is an empty result, 0, and not an error.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_POINT_POSITION, 2, one, nullptr), 0);
    // A directional light's direction points towards the light.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION, 0, one, nullptr), 1);
    expectVector(one->get(0), 0, 0, 1, 0);
    // The half vector has the same x, y and z as the direction in this setup, but comes with w 1
    // where the direction has w 0.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_DIRECTIONAL_HALF, 0, one, nullptr), 1);
    expectVector(one->get(0), 0, 0, 1, 1);
    // NEGATE3 leaves w alone and W_ONE sets it: (0, 0, 1, 0) becomes (0, 0, -1, 0) and then (0, 0,
    // -1, 1).
    EXPECT_EQ(context().getStates(
                  VL_GFX_STATE_LIGHT_DIRECTIONAL_DIRECTION, 0, one,
                  modifierList({VL_GFX_STATE_MODIFIER_NEGATE3, VL_GFX_STATE_MODIFIER_W_ONE})),
              1);
    expectVector(one->get(0), 0, 0, -1, 1);
    // Transposing applies to matrices only, so on a vector field the modifier makes the whole call
    // fail.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_LIGHT_POINT_DIFFUSE, 0, one,
                                  modifierList({VL_GFX_STATE_MODIFIER_TRANSPOSE})),
              -1);
    // More vectors than the light count allows fail; the first index counts against them.
    const unsigned most = unsigned(vlOglVisualContext::getMaxLightCount());
    EXPECT_EQ(context().copyLightsColor(VL_GFX_LIGHT_TYPE_POINT, 1, 0, vectors(most + 1).get()),
              -1);
    EXPECT_EQ(context().copyLightsColor(VL_GFX_LIGHT_TYPE_POINT, 1, 1, vectors(most + 1).get()), 2);
    EXPECT_EQ(context().copyLightsColor(VL_GFX_LIGHT_TYPE_POINT, 1, 0, vectors(most).get()), 2);
}

TEST_F(StateFieldTest, MatrixFieldsAgainstIndependentProducts)
{
    ASSERT_EQ(openOnWindow(), kSuccess);
    vlMatrix44f view;
    // Rotation together with translation makes the inverse differ from both the matrix and its
    // transpose, so a mixed-up modifier can't pass unnoticed.
    view.makeRotation(30, 0, 1, 0);
    view.setTranslation(0, 0, -5);
    vlMatrix44f model;
    model.makeTranslation(1, 2, 3);
    vlMatrix44f projection;
    projection.makeOrthographicProjection(-1, 1, -1, 1, 1, 10);
    // The modelview stack holds only the product model * view. The model matrix can be recovered
    // from it only if the view part is known, which is what this hint supplies.
    context().setViewMatrixHint(view);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, model * view);
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, projection);

    vlSmartPointer<vlMatrix44fList> one = matrices(1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_MODEL, 0, one, nullptr), 1);
    expectMatrix(one->get(0), model);
    context().getStates(VL_GFX_STATE_MATRIX_MVP, 0, one, nullptr);
    // Products run left to right from model to projection, as for row vectors; reversing the
    // factors would give another matrix.
    expectMatrix(one->get(0), model * view * projection);
    context().getStates(VL_GFX_STATE_MATRIX_VIEW, 0, one,
                        modifierList({VL_GFX_STATE_MODIFIER_INVERT}));
    vlMatrix44f inverse;
    inverse.invert(view);
    expectMatrix(one->get(0), inverse);
    context().getStates(VL_GFX_STATE_MATRIX_PROJECTION, 0, one,
                        modifierList({VL_GFX_STATE_MODIFIER_TRANSPOSE}));
    vlMatrix44f transposed;
    transposed.transpose(projection);
    expectMatrix(one->get(0), transposed);
    // The counterpart of the transpose check on vectors: NORMALIZE3 has no meaning for a matrix
    // field and yields -1.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_MODEL, 0, one,
                                  modifierList({VL_GFX_STATE_MODIFIER_NORMALIZE3})),
              -1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_MODEL, 0, matrices(2), nullptr), -1);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATERIAL_DIFFUSE, 0, one, nullptr), -1);

    // The texture field has one matrix per stage, so the expected count comes from the context
    // instead of being fixed. Valid first indices end at stages - 1, and starting at stages fails.
    const int stages = context().getCapability(VL_GFX_CAPABILITY_MAX_TEXTURE_STAGES);
    EXPECT_EQ(
        context().getStates(VL_GFX_STATE_MATRIX_TEXTURE, 0, matrices(unsigned(stages)), nullptr),
        stages);
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_TEXTURE, unsigned(stages), one, nullptr), -1);

    // A point through the model matrix, as a vector modifier.
    vlSmartPointer<vlVec4fList> point = vectors(1);
    // The material color merely carries a chosen vector into the modifier. (0, 0, 0, 1) is the
    // origin as a point, so the full transform returns the model's translation, (1, 2, 3, 1).
    context().setMaterialDiffuse(vlVec4f(0, 0, 0, 1));
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATERIAL_DIFFUSE, 0, point,
                                  modifierList({VL_GFX_STATE_MODIFIER_XFORM44_MODEL})),
              1);
    expectVector(point->get(0), 1, 2, 3, 1);
    // The 3x3 variant leaves the translation out, so the same input keeps x, y and z at zero, and
    // w stays 1.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATERIAL_DIFFUSE, 0, point,
                                  modifierList({VL_GFX_STATE_MODIFIER_XFORM33_MODEL})),
              1);
    expectVector(point->get(0), 0, 0, 0, 1);

    vlMatrix44f blend[2];
    // blend[0] keeps its default value. Only index 1 is distinctive, which shows that the first
    // index is honored.
    blend[1].makeTranslation(4, 5, 6);
    context().setBlendingMatrices(2, blend);
    // Two matrices are set and reading starts at 1, so one of the three wanted is available and
    // the call returns 1 instead of failing.
    EXPECT_EQ(context().getStates(VL_GFX_STATE_MATRIX_BLENDING, 1, matrices(3), nullptr), 1);
    context().getStates(VL_GFX_STATE_MATRIX_BLENDING, 1, one, nullptr);
    expectMatrix(one->get(0), blend[1]);
}

} // namespace

namespace
{

TEST(ShaderConstantCache, FirstValueIsAlwaysSentThenOnlyChanges)
{
    // These plain tests don't use the context fixture, so they register the library's types
    // themselves before instantiating one.
    Vor::libVLGfx_arkRegister();
    vlSmartPointer<vlGfxShaderConstant> constant = vlGfxShaderConstant::_instantiateRef();
    const float zeros[4] = {};
    const float ones[4] = {1, 1, 1, 1};
    // A true result means the value has to be sent. With caching off nothing is remembered, so
    // repeating the same bytes gives true again.
    EXPECT_TRUE(constant->updateCachedValue(zeros, 16)) << "without caching, always";
    EXPECT_TRUE(constant->updateCachedValue(zeros, 16));
    constant->enableCaching(16);
    EXPECT_TRUE(constant->getCachingEnabled());
    ASSERT_NE(constant->getCachedValue(), nullptr);
    // The size is passed in bytes and the cache holds floats: 16 bytes make 4 elements.
    EXPECT_EQ(constant->getCachedValue()->getCount(), 4u);
    // Comparing against a freshly zeroed buffer alone would take this value for unchanged and it
    // would never be sent. The cache therefore has to know whether it holds a value at all.
    EXPECT_TRUE(constant->updateCachedValue(zeros, 16)) << "an all-zero first value is sent";
    EXPECT_FALSE(constant->updateCachedValue(zeros, 16));
    EXPECT_TRUE(constant->updateCachedValue(ones, 16));
    // Only the given 12 bytes, the first three floats, take part in the comparison.
    EXPECT_FALSE(constant->updateCachedValue(ones, 12)) << "the compared bytes are unchanged";
    // Enabling again discards the stored value even at the same size, so the ones that were cached
    // a moment ago count as new.
    constant->enableCaching(16);
    EXPECT_TRUE(constant->updateCachedValue(ones, 16)) << "a new cache holds no value yet";
    constant->disableCaching();
    EXPECT_FALSE(constant->getCachingEnabled());
    EXPECT_EQ(constant->getCachedValue(), nullptr);
    EXPECT_TRUE(constant->updateCachedValue(ones, 16));
}

TEST(CustomStates, MatrixStartsAsIdentityAndSettingMarksDirty)
{
    Vor::libVLGfx_arkRegister();
    vlSmartPointer<vlCustomMatrixState> state = vlCustomMatrixState::_instantiateRef();
    EXPECT_EQ(state->getValue(), vlMatrix44f());
    // Cleared first, so that the flag seen at the end can only come from setValue.
    state->setDirty(false);
    vlMatrix44f moved;
    moved.makeTranslation(1, 2, 3);
    state->setValue(moved);
    EXPECT_TRUE(state->getDirty());
    EXPECT_EQ(state->getValue(), moved);
}

TEST_F(StateFieldTest, ConstantListCollectsTheCustomStatesItReads)
{
    const int first = registerVectors("first", 1);
    const int second = registerVectors("second", 1);
    vlSmartPointer<vlGfxShaderConstantList> constants = vlGfxShaderConstantList::_instantiateRef();
    // The list has a built-in field, one repeated custom field, and the custom ones in reverse
    // order of registration, so that filtering, removal of duplicates and sorting are all
    // exercised.
    for (const char* name : {"second.value", "material.diffuse", "first.value", "second.value"})
    {
        vlSmartPointer<vlGfxShaderConstant> constant = vlGfxShaderConstant::_instantiateRef();
        constant->setName(name);
        constants->append(constant.get());
    }
    GL2VertexShader shader;
    shader.reset();
    shader.setConstantList(&context(), constants.get());
    // Four constants reduce to two handles: "material.diffuse" belongs to no collection and
    // "second" counts once. The handles are expected in ascending order.
    ASSERT_EQ(shader.customStateHandles->getCount(), 2u);
    EXPECT_EQ(int(shader.customStateHandles->get(0)), std::min(first, second));
    EXPECT_EQ(int(shader.customStateHandles->get(1)), std::max(first, second));
    EXPECT_EQ(shader.constantList->getCount(), 4u) << "a copy of the caller's list";
    EXPECT_NE(shader.constantList.get(), constants.get());
    // The built-in name resolves to its handle even though no context is passed.
    EXPECT_EQ(constants->get(1)->getStateFieldHandle(nullptr), 3);
    // Passing null leaves an empty list in place, not a null pointer, so the count can still be
    // read.
    shader.setConstantList(&context(), nullptr);
    EXPECT_EQ(shader.constantList->getCount(), 0u);
    EXPECT_EQ(shader.language, VL_GFX_SHADER_LANGUAGE_GL2);
    shader.releaseProgram();
    shader.releaseProgram(); // nothing is left to free
    EXPECT_EQ(shader.target, 0u);
}

} // namespace
