// Shaders on the OpenGL context on the test display: creation by language, ARB programs,
// GLSL linking with its uniforms and attributes, the switch between languages, the upload of
// changed constants only, and the built-in GLSL pair against the fixed-function pipeline.

#include "gfx/vlImage.h"
#include "gfx/vlOglShaderProcs.h"
#include "gfx/vlVertexArray.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <string>
#include <tuple>

using namespace Vor::Gfx;
using Vor::Core::kSuccess;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec4f;

namespace
{

// Passes position and colour straight through and reads no program parameters, so the constants
// tests can attach whatever constants they like to it.
const char* const kArbVertexSource = "!!ARBvp1.0\n"
                                     "MOV result.position, vertex.position;\n"
                                     "MOV result.color, vertex.color;\n"
                                     "END\n";
// MOVE is no ARB instruction and "nothing" is undeclared, so the driver refuses the text when it
// is loaded.
const char* const kBrokenArbSource = "!!ARBvp1.0\n"
                                     "MOVE result.position, nothing;\n"
                                     "END\n";

// Kept without a language marker so that one test can pass it in bare. The body uses each uniform
// and attribute it declares, and the pixel shader reads both varyings; otherwise the GLSL linker
// could drop them and the lookups by name would find nothing.
const char* const kVertexBody = R"(
attribute vec4 vl_Vertex;
attribute vec2 vl_MultiTexCoord1;
uniform mat4 vl_ModelViewProjectionMatrix;
uniform vec4 vl_env_material_diffuse;
uniform vec4 my_tint;
varying vec2 t;
varying vec4 c;
void main()
{
    gl_Position = vl_ModelViewProjectionMatrix * vl_Vertex;
    t = vl_MultiTexCoord1;
    c = vl_env_material_diffuse * my_tint;
}
)";
// The marker follows the opening bracket directly, so it forms the first line of the text with no
// line break before it.
const char* const kPixelSource = R"(//!GL2
varying vec2 t;
varying vec4 c;
void main()
{
    gl_FragColor = c + vec4(t, 0.0, 0.0);
}
)";

std::string glslVertexSource()
{
    return std::string("//!GL2\n") + kVertexBody;
}

// The value starts at 0, so a query that fails reads as "no program" and not as an undefined
// number.
GLint glInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// glUniform4fv through the entry-point loader, counted.
int& uniform4fvCalls()
{
    // The count lives as long as the process and is shared by the tests in it. A test sets it to
    // zero right before the part it measures.
    static int calls = 0;
    return calls;
}
PFNGLUNIFORM4FVPROC& realUniform4fv()
{
    // Filled by countingLoader when the entry point is requested; the counting function forwards
    // to it and must not run before that.
    static PFNGLUNIFORM4FVPROC real = nullptr;
    return real;
}
// APIENTRY is needed because the context calls this through a pointer of the real function's type,
// with that calling convention.
void APIENTRY countingUniform4fv(GLint location, GLsizei count, const GLfloat* value)
{
    ++uniform4fvCalls();
    realUniform4fv()(location, count, value);
}
// Stands in for the loader the context uses to find its entry points. One name yields the counting
// wrapper, and the others pass through unchanged.
void* countingLoader(const char* name)
{
    if (std::string(name) == "glUniform4fv")
    {
        // The real address is fetched here rather than earlier because wglGetProcAddress needs a
        // current OpenGL context.
        realUniform4fv() = reinterpret_cast<PFNGLUNIFORM4FVPROC>(wglGetProcAddress("glUniform4fv"));
        return reinterpret_cast<void*>(&countingUniform4fv);
    }
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// glProgramLocalParameter4fvARB through the entry-point loader, counted.
int& localParameterCalls()
{
    static int calls = 0;
    return calls;
}
PFNGLPROGRAMLOCALPARAMETER4FVARBPROC& realLocalParameter()
{
    // The same arrangement as for glUniform4fv: countingArbLoader stores the real address before
    // it hands out the wrapper.
    static PFNGLPROGRAMLOCALPARAMETER4FVARBPROC real = nullptr;
    return real;
}
// One call sets one register of four floats, so the count equals the number of registers sent.
void APIENTRY countingLocalParameter(GLenum target, GLuint index, const GLfloat* value)
{
    ++localParameterCalls();
    realLocalParameter()(target, index, value);
}
void* countingArbLoader(const char* name)
{
    if (std::string(name) == "glProgramLocalParameter4fvARB")
    {
        realLocalParameter() = reinterpret_cast<PFNGLPROGRAMLOCALPARAMETER4FVARBPROC>(
            wglGetProcAddress("glProgramLocalParameter4fvARB"));
        return reinterpret_cast<void*>(&countingLocalParameter);
    }
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Builds a constant named after a context state field. It covers count registers from base on,
// with width floats used in each: base 1, width 3 and count 2 fill registers 1 and 2. Caching and
// the element size of a matrix are left to the caller.
Vor::Core::vlSmartPointer<vlGfxShaderConstant> stateConstant(const char* field, unsigned base,
                                                             unsigned width, unsigned count)
{
    Vor::Core::vlSmartPointer<vlGfxShaderConstant> constant =
        vlGfxShaderConstant::_instantiateRef();
    constant->setName(field);
    constant->setBaseRegister(base);
    constant->setVectorWidth(width);
    constant->setElementCount(count);
    return constant;
}

class OglShaders : public OglContextTest
{
protected:
    // Registry values and a replaced entry-point loader have to be set before this call, because
    // the context is created here. The function returns void since the ASSERT macros leave it with
    // a plain return.
    void open()
    {
        ASSERT_EQ(openOnWindow(), kSuccess);
        context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
        ASSERT_EQ(context().getCapability(VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED), 1);
    }
    // A GLSL vertex and pixel shader pair, linked and bound; the vertex shader's handle.
    int linkedGlslPair()
    {
        // The creation functions that look at the marker also select the first shader of each
        // kind. On a fresh context these two are therefore the current pair when the link below
        // runs.
        const int pixel = context().createPixelShader_OGL(kPixelSource, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr);
        EXPECT_GE(pixel, 0);
        const int vertex = context().createVertexShader_OGL(glslVertexSource().c_str(), nullptr,
                                                            nullptr, nullptr, nullptr, nullptr);
        EXPECT_GE(vertex, 0);
        // The shader pipeline is switched on before the link, so the linked program can be put to
        // use.
        context().setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE_SHADER);
        context().linkCurrentVertexAndPixelShaders();
        return vertex;
    }
};

TEST_F(OglShaders, LanguageFollowsTheMarkerAndArbWithout)
{
    open();
    // Without a marker a GLSL text is compiled as an ARB program, which refuses it.
    EXPECT_EQ(
        context().createVertexShader_OGL(kVertexBody, nullptr, nullptr, nullptr, nullptr, nullptr),
        -1);
    // The refused text must not leave an error behind that a later, unrelated glGetError would
    // report.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(context().getVertexShader_OGL(), -1);
    const int arb = context().createVertexShader_OGL(kArbVertexSource, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
    ASSERT_GE(arb, 0);
    EXPECT_EQ(context().getVertexShader_OGL(), arb) << "the first shader is selected";
    const int glsl = context().createVertexShader_OGL(glslVertexSource().c_str(), nullptr, nullptr,
                                                      nullptr, nullptr, nullptr);
    ASSERT_GE(glsl, 0);
    EXPECT_EQ(context().getVertexShader_OGL(), arb) << "a second one leaves the first selected";
    // The stored language shows which path the marker chose: "//!GL2" leads to GLSL and the ARB
    // text, without a marker, to an ARB program.
    EXPECT_EQ(context().getVertexShaderObject(glsl)->language, VL_GFX_SHADER_LANGUAGE_GL2);
    EXPECT_EQ(context().getVertexShaderObject(arb)->language, VL_GFX_SHADER_LANGUAGE_ARB);
    EXPECT_EQ(context().getVertexShaderObject(arb)->target, uintptr_t(GL_VERTEX_PROGRAM_ARB));
    // DirectX languages have no back end; Cg has no runtime here.
    EXPECT_EQ(
        context().createVertexShader_OGL("vs_1_1", nullptr, nullptr, nullptr, nullptr, nullptr),
        -1);
    EXPECT_EQ(context().createVertexShader_OGL("//!Cg\nvoid main() {}", nullptr, nullptr, "main",
                                               nullptr, nullptr),
              -1);
    EXPECT_EQ(context().createPixelShader_OGL("//!Cg\nvoid main() {}", nullptr, nullptr, "main",
                                              nullptr, nullptr),
              -1);
    const int pixelArb =
        context().createPixelShader_OGL("!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n",
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_GE(pixelArb, 0);
    EXPECT_EQ(context().getPixelShaderObject(pixelArb)->target, uintptr_t(GL_FRAGMENT_PROGRAM_ARB));
    // An ARB program created without a sampler list reports none, so callers have to expect null
    // here.
    EXPECT_EQ(context().getPixelShaderObject(pixelArb)->getSamplerList(), nullptr);
}

TEST_F(OglShaders, BrokenArbProgramLeavesNoError)
{
    open();
    // Calls the ARB creation directly, past the choice by marker. OpenGL raises
    // GL_INVALID_OPERATION for a program text it cannot load, so the creation has to collect that
    // error before it returns -1.
    EXPECT_EQ(context().createVertexShader_ARB(kBrokenArbSource, nullptr, nullptr), -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(context().createPixelShader_ARB("!!ARBfp1.0\nnonsense\n", nullptr, nullptr), -1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglShaders, WithoutCgTheCapabilitiesFollowTheArbExtensions)
{
    open();
    EXPECT_EQ(context().createVertexShader_Cg("void main() {}", nullptr, "main", nullptr, nullptr),
              -1);
    EXPECT_EQ(context().createPixelShader_Cg("void main() {}", nullptr, nullptr, "main", nullptr,
                                             nullptr),
              -1);
    // Creating a Cg shader fails, yet the hardware shader capabilities may still be 1: they depend
    // on the ARB program extensions of the driver running the test.
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_HARDWARE_VERTEX_SHADER_SUPPORT),
              context().glExt()->has("GL_ARB_vertex_program") ? 1 : 0);
    EXPECT_EQ(context().getCapability(VL_GFX_CAPABILITY_HARDWARE_PIXEL_SHADER_SUPPORT),
              context().glExt()->has("GL_ARB_fragment_program") ? 1 : 0);
}

TEST_F(OglShaders, GlslLinkFindsStateUniformsUserUniformsAndAttributes)
{
    open();
    EXPECT_EQ(context().getShaderConstantByParameterName("my_tint"), nullptr)
        << "no shader selected";
    const int vertex = linkedGlslPair();
    // Linking alone must already leave the program in use; no draw or pipeline update has run yet.
    const GLint program = glInteger(GL_CURRENT_PROGRAM);
    ASSERT_NE(program, 0);
    EXPECT_TRUE(context().getDrawUsingGL2Shader());

    const Shader* shader = context().getVertexShaderObject(vertex);
    const vlGfxShaderConstant* diffuse = nullptr;
    // State uniforms are listed under the state field's name, with dots, while the parameter name
    // keeps the GLSL spelling. Here vl_env_material_diffuse becomes material.diffuse.
    for (uint32_t i = 0; i < shader->constantList->getCount(); ++i)
        if (std::string(shader->constantList->get(i)->getName()) == "material.diffuse")
            diffuse = shader->constantList->get(i);
    ASSERT_NE(diffuse, nullptr);
    EXPECT_STREQ(diffuse->getParameterName(), "vl_env_material_diffuse");
    EXPECT_EQ(context().getStateFieldHandle(diffuse->getName()), 3u);

    const vlGfxShaderConstant* tint = context().getShaderConstantByParameterName("my_tint");
    ASSERT_NE(tint, nullptr);
    // Names are compared with case, as GLSL itself does.
    EXPECT_EQ(context().getShaderConstantByParameterName("My_Tint"), nullptr);
    // Only my_tint counts as a user constant; the matrix and the vl_env_ uniform are supplied from
    // the context's state.
    EXPECT_EQ(context().getUserShaderConstantList(vertex)->getCount(), 1u);
    EXPECT_EQ(tint->getVectorWidth(), 4u);

    auto attribLocation =
        reinterpret_cast<PFNGLGETATTRIBLOCATIONPROC>(wglGetProcAddress("glGetAttribLocation"));
    // Attribute locations are fixed rather than left to the linker, because the vertex feed relies
    // on them. Texture coordinate set 1 is at 4 in the program and in vlGenericAttributeLocation,
    // and the position is at 0.
    EXPECT_EQ(attribLocation(GLuint(program), "vl_MultiTexCoord1"), 4);
    EXPECT_EQ(attribLocation(GLuint(program), "vl_Vertex"), 0);
    EXPECT_EQ(vlGenericAttributeLocation(vlVertexData::VL_VERTEX_COMPONENT_TEXCOORD, 1), 4);
    // A component without a generic location gives -1.
    EXPECT_EQ(vlGenericAttributeLocation(vlVertexData::VL_VERTEX_COMPONENT_CUSTOM, 0), -1);
}

TEST_F(OglShaders, SwitchingFromGlslToArbLeavesNoProgramInUse)
{
    open();
    linkedGlslPair();
    ASSERT_NE(glInteger(GL_CURRENT_PROGRAM), 0);
    const int arb = context().createVertexShader_ARB(kArbVertexSource, nullptr, nullptr);
    ASSERT_GE(arb, 0);
    // The direct ARB creation does not select its shader, so the switch has to be made explicitly;
    // updateVertexPipeline then applies it to OpenGL.
    context().setVertexShader_OGL(arb);
    context().updateVertexPipeline(false);
    // The GLSL program has to go out of use first, since a program in use takes precedence over
    // ARB programs even when those are enabled.
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(context().getDrawUsingGL2Shader());
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    // Leaving the shader pipeline unbinds the program.
    context().setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT);
    context().updateVertexPipeline(false);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    context().deleteVertexShader_OGL(arb);
    // The handle of a deleted shader reads as null, not as the old object.
    EXPECT_EQ(context().getVertexShaderObject(arb), nullptr);
    context().deleteVertexShader_OGL(arb); // a freed handle: nothing happens
}

TEST_F(OglShaders, UnlinkedVertexShaderWithoutPixelShaderStaysUnbound)
{
    open();
    const int vertex =
        context().createVertexShader_GL2(glslVertexSource().c_str(), nullptr, nullptr);
    ASSERT_GE(vertex, 0);
    context().setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE_SHADER);
    // No pixel shader was created and no link was made, so the update has no complete program to
    // bind and must leave OpenGL without one.
    context().updateVertexPipeline(false);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_FALSE(context().getDrawUsingGL2Shader());
    EXPECT_EQ(context().getShaderConstantByParameterName("my_tint"), nullptr);
}

TEST_F(OglShaders, ConstantsAreUploadedOnlyWhenTheyChange)
{
    // The loader has to be in place before the context opens and looks up its entry points.
    Context::setGLProcLoader(&countingLoader);
    open();
    linkedGlslPair();
    context().setMaterialDiffuse(vlVec4f(0.5f, 0.5f, 0.5f, 1));
    // Reset only now, so that uploads made while linking are not counted.
    uniform4fvCalls() = 0;
    // The model-view-projection matrix does not show up in the count: a mat4 cannot be set with
    // glUniform4fv.
    context().updateVertexPipeline(false);
    // The state-bound diffuse colour and the unbound user uniform (zeros) are both sent once.
    EXPECT_EQ(uniform4fvCalls(), 2);
    context().updateVertexPipeline(false);
    EXPECT_EQ(uniform4fvCalls(), 2) << "nothing changed";
    // Only the red component changes, from 0.5 to 0.25. The whole vector is sent again in a single
    // call, while the tint stays as it was.
    context().setMaterialDiffuse(vlVec4f(0.25f, 0.5f, 0.5f, 1));
    context().updateVertexPipeline(false);
    EXPECT_EQ(uniform4fvCalls(), 3);
    const float tint[4] = {1, 1, 1, 1};
    // The size is in bytes: four floats of 4 bytes make 16. The values differ from the zeros sent
    // before, so exactly one more upload follows.
    context().setShaderParameterData(context().getShaderParameterNameHandle("my_tint"), tint,
                                     VL_GFX_SHADER_CONSTANT_DATA_TYPE_FLOAT_VECTOR, 16);
    context().updateVertexPipeline(false);
    EXPECT_EQ(uniform4fvCalls(), 4);
    context().updateVertexPipeline(false);
    EXPECT_EQ(uniform4fvCalls(), 4);
}

TEST_F(OglShaders, ArbConstantsFollowTheComparisonRules)
{
    Context::setGLProcLoader(&countingArbLoader);
    open();
    Vor::Core::vlSmartPointer<vlGfxShaderConstantList> constants =
        vlGfxShaderConstantList::_instantiateRef();
    // Cached, one value of width 4: sent when it changes.
    Vor::Core::vlSmartPointer<vlGfxShaderConstant> diffuse =
        stateConstant("material.diffuse", 0, 4, 1);
    // 16 bytes hold the one register of four floats that the next draw is compared with.
    diffuse->enableCaching(16);
    constants->append(diffuse.get());
    // Two values of width 3: no comparison, sent on every draw.
    Vor::Core::vlSmartPointer<vlGfxShaderConstant> lights =
        stateConstant("light.point.diffuse", 1, 3, 2);
    // 32 bytes are two full registers, although only three floats of each are used.
    lights->enableCaching(32);
    constants->append(lights.get());
    // A matrix: its rows are the columns of the stored matrix.
    Vor::Core::vlSmartPointer<vlGfxShaderConstant> mvp = stateConstant("matrix.mvp", 4, 4, 1);
    // An element size of 4 makes the single matrix span four registers, 4 to 7, and the 64 bytes
    // below hold its 16 floats.
    mvp->setElementSize(4);
    mvp->enableCaching(64);
    constants->append(mvp.get());

    // The two point lights get red values of 0.1 and 0.2 so that the registers can be told apart.
    // Both are switched on to fill the two elements of the light constant.
    for (int i = 0; i < 2; ++i)
    {
        const int light = context().createLight(VL_GFX_LIGHT_TYPE_POINT);
        context().setLightDiffuse(light, vlVec4f(0.1f * float(i + 1), 0, 0, 1));
        ASSERT_TRUE(context().setLightState(light, true));
    }
    vlMatrix44f translation;
    translation.makeTranslation(1, 2, 3);
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, translation);
    // With an identity projection the combined matrix is the translation itself, which keeps the
    // expected rows easy to read.
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, vlMatrix44f());

    const int shader = context().createVertexShader_ARB(kArbVertexSource, nullptr, constants.get());
    ASSERT_GE(shader, 0);
    EXPECT_EQ(context().getVertexShader_OGL(), -1) << "only the dispatching creation selects";
    context().setVertexShader_OGL(shader);
    context().setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE_SHADER);
    localParameterCalls() = 0;
    context().updateVertexPipeline(false);
    // One register for the material, two for the lights and four for the matrix.
    EXPECT_EQ(localParameterCalls(), 1 + 2 + 4);
    context().updateVertexPipeline(false);
    // Material and matrix are unchanged and stay cached, so the total goes from 7 to 9.
    EXPECT_EQ(localParameterCalls(), 7 + 2) << "only the uncompared light colours again";

    // Reads back from whichever vertex program is bound, so it has to follow the update that bound
    // this one.
    auto readLocal = reinterpret_cast<PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC>(
        wglGetProcAddress("glGetProgramLocalParameterfvARB"));
    GLfloat value[4] = {};
    // The light constant starts at register 1, so its second element is in register 2.
    readLocal(GL_VERTEX_PROGRAM_ARB, 2, value);
    EXPECT_FLOAT_EQ(value[0], 0.2f) << "the second light";
    readLocal(GL_VERTEX_PROGRAM_ARB, 4, value);
    EXPECT_FLOAT_EQ(value[3], 1.0f) << "row 0 of the program's matrix ends with the x shift";
    // Register 6 is row 2 of the matrix, (0, 0, 1, 3): the diagonal 1 in the third component and
    // the z shift in the fourth.
    readLocal(GL_VERTEX_PROGRAM_ARB, 6, value);
    EXPECT_FLOAT_EQ(value[3], 3.0f);
    EXPECT_FLOAT_EQ(value[2], 1.0f);
}

// The built-in GLSL pair with emulation switched on, against fixed-function drawing of the
// same quad.
class OglDefaultShaders : public OglShaders
{
protected:
    struct Pixel
    {
        int c[4];
    };

    // The flag selects which built-in pair the context uses: true gives the one without an alpha
    // test, false the one that discards. Both registry values must be written before open()
    // creates the context.
    void openEmulating(bool forceNoAlphaTest)
    {
        registry()->setValue(4, "emulateFixedFunctionWithGL2Shaders", true);
        registry()->setValue(4, "es20ForceNoAlphaTest", forceNoAlphaTest);
        open();
        context().setDepthTestState(false);
        context().setLightingState(false);
        // With both matrices at identity the quad's coordinates are clip coordinates. It covers
        // the middle half of the window in each direction, so the centre pixel lies well inside
        // it.
        context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, vlMatrix44f());
        context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, vlMatrix44f());
        // Fetched after open(), because wglGetProcAddress needs the context to be current.
        useProgram_ = reinterpret_cast<PFNGLUSEPROGRAMPROC>(wglGetProcAddress("glUseProgram"));
        attribPointer_ = reinterpret_cast<PFNGLVERTEXATTRIBPOINTERPROC>(
            wglGetProcAddress("glVertexAttribPointer"));
        enableAttrib_ = reinterpret_cast<PFNGLENABLEVERTEXATTRIBARRAYPROC>(
            wglGetProcAddress("glEnableVertexAttribArray"));
        disableAttrib_ = reinterpret_cast<PFNGLDISABLEVERTEXATTRIBARRAYPROC>(
            wglGetProcAddress("glDisableVertexAttribArray"));
    }

    void clear()
    {
        // Black with alpha 0 differs from each colour the tests draw, so a discarded or absent
        // quad can be recognised by its zeros.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Pixel centre()
    {
        GLubyte p[4] = {};
        glReadPixels(window_.width() / 2, window_.height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {{p[0], p[1], p[2], p[3]}};
    }

    // The quad through the fixed-function pipeline (no program in use).
    Pixel drawFixed(GLuint texture)
    {
        clear();
        // A program left in use by an earlier shader draw would replace the fixed-function stages.
        // The colour is not set here: it is the one the test gave to the context.
        useProgram_(0);
        if (texture != 0)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        }
        glBegin(GL_QUADS);
        for (const float* v : {kQuad, kQuad + 3, kQuad + 6, kQuad + 9})
        {
            // All four corners use the middle of the texture, so interpolation cannot shift the
            // sampled point.
            glTexCoord2f(0.5f, 0.5f);
            glVertex3fv(v);
        }
        glEnd();
        // Switched off again so that a later untextured draw is not affected.
        glDisable(GL_TEXTURE_2D);
        return centre();
    }

    // The quad through the shader steps of the draw path and generic attributes.
    Pixel drawWithShaders(GLuint texture)
    {
        clear();
        // The same three steps precede a draw: first the built-in pair is selected if no other
        // shader is, then the pixel and the vertex side are applied. The constants, including
        // colour and alpha reference, go out with the update.
        context().bindDefaultPixelAndVertexShadersIfNecessary();
        context().updatePixelPipeline();
        context().updateVertexPipeline(false);
        EXPECT_TRUE(context().getDrawUsingGL2Shader());
        // The texture was made with plain OpenGL calls and has no handle in the context, so it is
        // bound directly, after the pipeline updates.
        if (texture != 0)
            glBindTexture(GL_TEXTURE_2D, texture);
        static const float coordinates[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        // Location 0 takes the position and location 3 the first texture coordinate set. No colour
        // array is enabled, so the colour has to come from the context's current one.
        attribPointer_(0, 3, GL_FLOAT, GL_FALSE, 0, kQuad);
        attribPointer_(3, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
        enableAttrib_(0);
        enableAttrib_(3);
        // The corners run around the quad, so a fan of four vertices covers the same area as
        // GL_QUADS does.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // An array left enabled would be read by the next draw as well, with whatever pointer it
        // still has.
        disableAttrib_(0);
        disableAttrib_(3);
        return centre();
    }

    static void expectClose(const Pixel& a, const Pixel& b)
    {
        // A difference of 2 out of 255 is allowed, since the two paths may round differently.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(a.c[i], b.c[i], 2) << "channel " << i;
    }

    static constexpr float kQuad[12] = {-0.5f, -0.5f, 0, 0.5f,  -0.5f, 0,
                                        0.5f,  0.5f,  0, -0.5f, 0.5f,  0};
    PFNGLUSEPROGRAMPROC useProgram_ = nullptr;
    PFNGLVERTEXATTRIBPOINTERPROC attribPointer_ = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYPROC enableAttrib_ = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYPROC disableAttrib_ = nullptr;
};

TEST_F(OglDefaultShaders, DefaultPipelineIsEmulatedWithTheBuiltInPair)
{
    openEmulating(true);
    EXPECT_EQ(context().getVertexPipelineMode(), VL_GFX_VERTEX_PIPELINE_MODE_SHADER);
    // Asking for the default mode is answered with the shader mode, because the built-in pair now
    // stands in for the fixed-function pipeline. The pixel side below behaves the same way.
    context().setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT);
    EXPECT_EQ(context().getVertexPipelineMode(), VL_GFX_VERTEX_PIPELINE_MODE_SHADER);
    EXPECT_GE(context().getDefaultVertexShaderHandle(), 0);
    EXPECT_EQ(context().getVertexShader_OGL(), context().getDefaultVertexShaderHandle());
    context().setPixelPipelineMode(VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT);
    EXPECT_EQ(context().getPixelPipelineMode(), VL_GFX_PIXEL_PIPELINE_MODE_SHADER);
    EXPECT_EQ(context().getPixelShader_OGL(), context().getDefaultPixelShaderHandle());
    // Drops the selected vertex shader; the next line has to bring the built-in one back.
    context().resetVertexShader();
    context().bindDefaultPixelAndVertexShadersIfNecessary();
    EXPECT_EQ(context().getVertexShader_OGL(), context().getDefaultVertexShaderHandle());
}

TEST_F(OglDefaultShaders, ColouredAndTexturedQuadsMatchFixedFunction)
{
    openEmulating(true);
    context().setColor(vlVec4f(0.2f, 0.4f, 0.6f, 1.0f));
    const Pixel fixed = drawFixed(0);
    // 0.6 times 255 is 153. Without this check two black pictures would also compare as equal.
    EXPECT_NEAR(fixed.c[2], 153, 2) << "the reference drew";
    expectClose(drawWithShaders(0), fixed);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte texel[4] = {255, 128, 64, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Nearest filtering returns the one texel exactly, so the expected value is a plain product.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    context().setColor(vlVec4f(1.0f, 0.5f, 1.0f, 1.0f));
    const Pixel fixedTextured = drawFixed(texture);
    // Green is 128 / 255 times 0.5, which reads back as 64.
    EXPECT_NEAR(fixedTextured.c[1], 64, 2) << "the reference drew the texture";
    // drawFixed enabled texturing in OpenGL by itself. The shader path learns of the texture from
    // the context's stage state, so it is set here.
    context().setTextureStageState(0, true);
    expectClose(drawWithShaders(texture), fixedTextured);
    glDeleteTextures(1, &texture);
}

TEST_F(OglDefaultShaders, AlphaTestingPairDiscardsBelowTheReference)
{
    openEmulating(false);
    context().setColor(vlVec4f(1.0f, 1.0f, 1.0f, 0.25f));
    // The fixed-function test lets everything through: only the shader discards.
    context().setAlphaFunc(VL_GFX_ALPHA_FUNCTION_ALWAYS);
    context().setAlphaTestState(true);
    context().setAlphaRefValue(0.5f);
    // The alpha of 0.25 is below 0.5, so the pixel keeps the cleared 0; with a reference of 0.2
    // the same quad is drawn.
    EXPECT_EQ(drawWithShaders(0).c[0], 0) << "discarded";
    context().setAlphaRefValue(0.2f);
    EXPECT_EQ(drawWithShaders(0).c[0], 255);
    // The reference goes back to the value that discarded the quad, so only the switched-off state
    // can let it through.
    context().setAlphaRefValue(0.5f);
    context().setAlphaTestState(false);
    EXPECT_EQ(drawWithShaders(0).c[0], 255) << "-1 keeps every fragment";
}

TEST_F(OglDefaultShaders, PairWithoutAlphaTestKeepsEveryFragment)
{
    openEmulating(true);
    context().setColor(vlVec4f(1.0f, 1.0f, 1.0f, 0.25f));
    context().setAlphaFunc(VL_GFX_ALPHA_FUNCTION_ALWAYS);
    context().setAlphaTestState(true);
    context().setAlphaRefValue(0.5f);
    // The same alpha of 0.25 against 0.5 was discarded by the other pair; this one must draw it
    // although the state asks for a test.
    EXPECT_EQ(drawWithShaders(0).c[0], 255);
}

// A quad of four vertices (x and y from -0.5 to 0.5), with a colour per vertex when given: a
// fan of two triangles.
Vor::Core::vlSmartPointer<vlVertexArray> quadArray(const vlVec4f* colour)
{
    vlVertexFormat format;
    format.setHasPositions(true);
    // Without a colour array the draw falls back to the context's current colour, which the caller
    // then has to set.
    format.setHasVertexColors(colour != nullptr);
    Vor::Core::vlSmartPointer<vlVertexArray> array(vlVertexArray::_instantiateRef());
    array->configure(format, 4, 0, nullptr);
    // The corners run around the quad in order, as a triangle fan needs; another order would leave
    // part of it uncovered.
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (unsigned i = 0; i < 4; ++i)
    {
        array->setPosition(i, Vor::Math::vlVec3f(corners[i][0], corners[i][1], 0));
        if (colour != nullptr)
            array->setColor(i, *colour);
    }
    return array;
}

TEST_F(OglDefaultShaders, DrawPathRunsTheBuiltInPair)
{
    openEmulating(true);
    const vlVec4f colour(0.2f, 0.4f, 0.6f, 1.0f);
    Vor::Core::vlSmartPointer<vlVertexArray> coloured = quadArray(&colour);
    clear();
    context().setVertexArray(coloured.get());
    // The count is in triangles, not vertices: a fan of 2 uses the four vertices.
    context().draw(VL_GFX_DRAW_TRIANGLE_FAN, 2, 0);
    EXPECT_TRUE(context().getDrawUsingGL2Shader());
    // The vertex colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    expectClose(centre(), Pixel{{51, 102, 153, 255}});

    Vor::Core::vlSmartPointer<vlVertexArray> plain = quadArray(nullptr);
    context().setColor(vlVec4f(0.6f, 0.2f, 0.4f, 1.0f));
    clear();
    // Changes from an array with colours to one without. The result must be the colour set above,
    // not a leftover of the vertex colours.
    context().setVertexArray(plain.get());
    context().draw(VL_GFX_DRAW_TRIANGLE_FAN, 2, 0);
    expectClose(centre(), Pixel{{153, 51, 102, 255}});
    // Detached before the two arrays' local references are released at the end of the test.
    context().setVertexArray(nullptr);
}

// How the draw feeds its vertices: client arrays, buffer objects, or immediate mode.
enum class FeedPath
{
    // The order matters: feedRowName uses the numeric value as an index into its table of names.
    ClientArrays,
    BufferObjects,
    Immediate
};

// A textured, per-vertex coloured quad through the context's own draw path on every feed, with
// the fixed-function pipeline and with the built-in pair standing in for it: both draw the
// same picture, and a stage's texture matrix moves the coordinates only while it is on.
class OglDefaultPairPaths : public OglContextTest,
                            public ::testing::WithParamInterface<std::tuple<FeedPath, bool, bool>>
{
protected:
    void TearDown() override
    {
        // The context may be absent when opening it failed. Otherwise the vertex array is detached
        // before the base class tears the context down.
        if (context_.get() != nullptr)
            context().setVertexArray(nullptr);
        OglContextTest::TearDown();
    }
};

TEST_P(OglDefaultPairPaths, DrawWhatFixedFunctionDraws)
{
    const auto [path, emulate, matrixOn] = GetParam();
    registry()->setValue(4, "emulateFixedFunctionWithGL2Shaders", emulate);
    // Client arrays are what remains when buffer objects are off and vertex arrays are not
    // disabled, so that path needs no setting of its own. As the context is created below, the
    // values have to be written first.
    registry()->setValue(4, "enableVertexBufferObjects", path == FeedPath::BufferObjects);
    registry()->setValue(4, "disableVertexArrays", path == FeedPath::Immediate);
    ASSERT_EQ(openOnWindow(), kSuccess);
    if (emulate)
    {
        ASSERT_EQ(context().getCapability(VL_GFX_CAPABILITY_GL2_SHADERS_SUPPORTED), 1);
    }
    context().setViewport(0, 0, window_.width(), window_.height(), 0, 1);
    context().setDepthTestState(false);
    context().setLightingState(false);
    context().setCullFaceState(false);
    context().setMatrix(VL_GFX_MATRIX_STACK_PROJECTION, vlMatrix44f());
    context().setMatrix(VL_GFX_MATRIX_STACK_MODELVIEW, vlMatrix44f());

    // Texels: (0, 0) red-ish, (1, 1) blue-ish; the quad samples the centre of texel (0, 0),
    // and the texture matrix moves that to the centre of texel (1, 1).
    Vor::Core::vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    // The other two texels are black, so a matrix that moved the coordinates along one axis only
    // would show up as zeros.
    unsigned char texels[16] = {255, 128, 64, 255, 0, 0, 0, 255, 0, 0, 0, 255, 64, 128, 255, 255};
    ASSERT_TRUE(image->loadBuffer(texels, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 2, 2));
    image->setComponentOrder(VL_GFX_IMAGE_ORDER_OGL);
    const int texture = context().createTexture(2, 2, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32,
                                                VL_GFX_TEXTURE_SOURCE_IMAGE, 0, 1);
    ASSERT_GE(texture, 0);
    context().setTextureSource(texture, image.get());
    context().setTextureMinificationFilter(texture, VL_GFX_TEXTURE_FILTER_NEAREST);
    context().setTextureMagnificationFilter(texture, VL_GFX_TEXTURE_FILTER_NEAREST);
    context().setTexture(texture, 0);
    context().setTextureStageState(0, true);
    context().setTextureStageFunc(0, VL_GFX_TEXTURE_FUNCTION_MODULATE);
    vlMatrix44f shift;
    // Elements 12 and 13 are the x and y translation of a column-major matrix. They move 0.25 to
    // 0.75, the centre of the second texel of two.
    shift.getValue()[12] = 0.5f;
    shift.getValue()[13] = 0.5f;
    context().setMatrix(VL_GFX_MATRIX_STACK_TEXTURE_0, shift);
    // The matrix is set in each run and only this state differs, so the runs with it off show that
    // a stored matrix alone has no effect.
    context().setTextureMatrixState(0, matrixOn);

    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(true);
    format.setTextureCoordCount(1);
    Vor::Core::vlSmartPointer<vlVertexArray> quad(vlVertexArray::_instantiateRef());
    // Unlike in quadArray, the context is passed to configure, in the runs for all three feeds
    // alike.
    quad->configure(format, 4, 0, &context());
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (unsigned i = 0; i < 4; ++i)
    {
        quad->setPosition(i, Vor::Math::vlVec3f(corners[i][0], corners[i][1], 0));
        quad->setColor(i, vlVec4f(1.0f, 0.5f, 1.0f, 1.0f));
        // 0.25 is the centre of the first of two texels. With the same value at each corner the
        // whole quad samples one point.
        quad->setTextureCoord(0, i, Vor::Math::vlVec2f(0.25f, 0.25f));
    }
    context().clearRenderDestination(VL_GFX_RENDER_BUFFER_BITS_COLOR);
    context().setVertexArray(quad.get());
    context().draw(VL_GFX_DRAW_TRIANGLE_FAN, 2, 0);
    // The picture is the same either way, so this check is what proves which pipeline drew it.
    EXPECT_EQ(context().getDrawUsingGL2Shader(), emulate);

    GLubyte p[4] = {};
    // The picture is still in the back buffer, since no swap has taken place.
    glReadBuffer(GL_BACK);
    glReadPixels(window_.width() / 2, window_.height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // The texel modulated by the vertex colour (1, 0.5, 1).
    const int expected[3] = {matrixOn ? 64 : 255, 64, matrixOn ? 255 : 64};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[c], expected[c], 2) << "channel " << c;
    // A handle of -1 clears stage 0, so the texture is no longer selected there when it is
    // deleted.
    context().setTexture(-1, 0);
    context().deleteTexture(texture);
}

std::string feedRowName(const ::testing::TestParamInfo<std::tuple<FeedPath, bool, bool>>& row)
{
    // Must stay in the order of FeedPath, whose value is the index.
    static const char* const kPaths[] = {"ClientArrays", "BufferObjects", "Immediate"};
    return std::string(kPaths[int(std::get<0>(row.param))]) +
           (std::get<1>(row.param) ? "BuiltInPair" : "FixedFunction") +
           (std::get<2>(row.param) ? "MatrixOn" : "MatrixOff");
}

// Three feeds times two times two make 12 runs, with names such as
// ClientArraysBuiltInPairMatrixOn. Each combination has its own name, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Feeds, OglDefaultPairPaths,
                         ::testing::Combine(::testing::Values(FeedPath::ClientArrays,
                                                              FeedPath::BufferObjects,
                                                              FeedPath::Immediate),
                                            ::testing::Bool(), ::testing::Bool()),
                         feedRowName);

} // namespace
