/*
 * Stands in for a drawing backend without drawing: setters and draw calls log a line of text and,
 * where there is a value to remember, store it, and getters answer from the stored values without
 * logging. State that drawing code is expected to put back sits in m_state, which BalanceReport
 * compares with the copy the constructor took as m_baseline. Other values, such as colours, line
 * width and the viewport, are kept in separate members and stay out of that comparison. Transform
 * calls change real matrix stacks, so GetMatrix returns computed results, and the reported GL
 * version and extensions come from members a test can vary.
 */
#include "tests/support/RecordingDrawingHelper.h"

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "imageutils/ImageRep.h"
#include "tests/support/CallText.h"

#include <algorithm>
#include <cstring>

namespace tarvio::testing
{

namespace
{

using orlend::utils::CColor;

// Both sides must hold four floats; from is read without a null check, so callers have to pass a
// real array.
void Copy4(const float* from, std::array<float, 4>& to)
{
    std::copy(from, from + 4, to.begin());
}

} // namespace

RecordingDrawingHelper::RecordingDrawingHelper()
{
    Matrix identity{};
    for (int i = 0; i < 4; ++i)
    {
        // Steps of 5 hit the diagonal of a 4 by 4 matrix stored as 16 values: 0, 5, 10 and 15.
        identity[i * 5] = 1.0;
    }
    for (auto& stack : m_matrices)
    {
        // Each stack starts with one matrix and never becomes empty, which the unchecked back()
        // calls in the matrix methods rely on.
        stack.assign(1, identity);
    }
    // Copied at the end of construction, so whatever m_state holds at this point counts as
    // balanced.
    m_baseline = m_state;
}

int RecordingDrawingHelper::CountCalls(const std::string& prefix) const
{
    // Matches the start of the logged text, not the whole call name: "End" also counts "EndList",
    // and "Begin" counts "BeginImmediate" and "BeginList" too. "Color" does not count "SetColor",
    // and an empty prefix counts every entry.
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const std::string& call)
                                          { return call.compare(0, prefix.size(), prefix) == 0; }));
}

std::string RecordingDrawingHelper::BalanceReport() const
{
    // Builds one line for each difference, so an empty string means that everything compared is
    // back at its baseline. A setting that was changed and restored leaves no trace here, only in
    // the call log.
    std::ostringstream out;
    const BalancedState& a = m_baseline;
    const BalancedState& b = m_state;
    // The order must match the indices ModeIndex returns, because matrixDepth is indexed by them.
    static const char* const kModes[] = {"model-view", "projection", "texture"};
    for (int i = 0; i < 3; ++i)
    {
        // Only the depths are compared. A matrix overwritten in place, without a push, does not
        // show up.
        if (a.matrixDepth[i] != b.matrixDepth[i])
        {
            out << kModes[i] << " matrix stack depth " << b.matrixDepth[i] << ", was "
                << a.matrixDepth[i] << '\n';
        }
    }
    auto flag = [&](const char* what, bool before, bool after)
    {
        if (before != after)
        {
            out << what << " left " << OnOffText(after) << '\n';
        }
    };
    // Takes long long so that the int fields and the unsigned texture name go through one lambda
    // without changing value. A depth function of 515 against a baseline of 513 gives "depth
    // function left 515, was 513".
    auto value = [&](const char* what, long long before, long long after)
    {
        if (before != after)
        {
            out << what << " left " << after << ", was " << before << '\n';
        }
    };
    flag("lighting", a.lighting, b.lighting);
    flag("light", a.light, b.light);
    flag("two-sided lighting", a.twoSided, b.twoSided);
    flag("depth test", a.depthTest, b.depthTest);
    flag("depth writes", a.depthMask, b.depthMask);
    value("depth function", a.depthFunc, b.depthFunc);
    flag("blending", a.blend, b.blend);
    value("blend source", a.blendSource, b.blendSource);
    value("blend destination", a.blendDestination, b.blendDestination);
    flag("texturing", a.texture, b.texture);
    flag("texture replace", a.textureReplace, b.textureReplace);
    flag("texture generation", a.textureGeneration, b.textureGeneration);
    value("bound texture", a.boundTexture, b.boundTexture);
    flag("stencil test", a.stencilTest, b.stencilTest);
    value("stencil function", a.stencilFunc, b.stencilFunc);
    value("stencil reference", a.stencilReference, b.stencilReference);
    value("stencil mask", a.stencilMask, b.stencilMask);
    for (int i = 0; i < 3; ++i)
    {
        // The index runs over fail, pass and depth fail, in the order SetStencilOp stores them.
        // The text does not say which one differs, so one call can produce several lines with the
        // same name.
        value("front stencil operation", a.stencilOpFront[i], b.stencilOpFront[i]);
        value("back stencil operation", a.stencilOpBack[i], b.stencilOpBack[i]);
    }
    value("stencil write mask", a.stencilWriteMask, b.stencilWriteMask);
    // Compares addresses, not patterns: an equal pattern at another address counts as a change.
    if (a.polygonStipple != b.polygonStipple)
    {
        out << "polygon stipple left " << (b.polygonStipple != nullptr ? "set" : "off") << '\n';
    }
    if (a.lineStipple != b.lineStipple)
    {
        out << "line stipple left " << HexText(b.lineStipple) << ", was " << HexText(a.lineStipple)
            << '\n';
    }
    value("alpha test function", a.alphaFunc, b.alphaFunc);
    value("cull face", a.cullFace, b.cullFace);
    value("polygon mode", a.polygonMode, b.polygonMode);
    flag("polygon offset", a.polygonOffset, b.polygonOffset);
    value("front face", a.frontFace, b.frontFace);
    for (int i = 0; i < 4; ++i)
    {
        // One line for each differing channel, in the order red, green, blue, alpha; the text does
        // not name the channel.
        flag("colour mask", a.colorMask[i], b.colorMask[i]);
    }
    flag("fog", a.fog, b.fog);
    value("shade model", a.shadeModel, b.shadeModel);
    flag("normalisation", a.normalize, b.normalize);
    flag("xor mode", a.xorMode, b.xorMode);
    value("draw buffer", a.drawBuffer, b.drawBuffer);
    // Not compared with the baseline: an open primitive, like an open display list below, is
    // reported whenever it is found.
    if (b.primitiveOpen)
    {
        out << "a primitive is still open\n";
    }
    if (b.displayListOpen)
    {
        out << "a display list is still being recorded\n";
    }
    return out.str();
}

void RecordingDrawingHelper::SetVersion(int major, int minor)
{
    // The version drives SupportsStencilWrap, SupportsTwoSidedStencil and the version getters, so
    // a test can send drawing code down its paths for older OpenGL. The extension list is not
    // affected.
    m_versionMajor = major;
    m_versionMinor = minor;
}

void RecordingDrawingHelper::SetViewport(int x, int y, int width, int height)
{
    Log(CallText("SetViewport", x, y, width, height));
    m_viewport = {x, y, width, height};
}

void RecordingDrawingHelper::GetViewport(int* x, int* y, int* width, int* height)
{
    *x = m_viewport[0];
    *y = m_viewport[1];
    *width = m_viewport[2];
    *height = m_viewport[3];
}

void RecordingDrawingHelper::GetMaxViewportSize(int* width, int* height)
{
    *width = 4096;
    *height = 4096;
}

void RecordingDrawingHelper::GetLightAmbient(float* rgba)
{
    std::copy(m_lightAmbient.begin(), m_lightAmbient.end(), rgba);
}

void RecordingDrawingHelper::SetLightAmbient(const float* rgba)
{
    Log("SetLightAmbient");
    Copy4(rgba, m_lightAmbient);
}

void RecordingDrawingHelper::GetLightDiffuse(float* rgba)
{
    std::copy(m_lightDiffuse.begin(), m_lightDiffuse.end(), rgba);
}

void RecordingDrawingHelper::SetLightDiffuse(const float* rgba)
{
    Log("SetLightDiffuse");
    Copy4(rgba, m_lightDiffuse);
}

void RecordingDrawingHelper::GetLightDirection(float* xyz)
{
    std::copy(m_lightPosition.begin(), m_lightPosition.end(), xyz);
}

void RecordingDrawingHelper::SetLightDirection(const float* xyz)
{
    Log(CallText("SetLightDirection", xyz[0], xyz[1], xyz[2]));
    // Replaces the first three elements of m_lightPosition; anything beyond them stays as it was.
    std::copy(xyz, xyz + 3, m_lightPosition.begin());
}

void RecordingDrawingHelper::GetAmbientLight(float* rgba)
{
    std::copy(m_ambientLight.begin(), m_ambientLight.end(), rgba);
}

void RecordingDrawingHelper::SetAmbientLight(const float* rgba)
{
    Log("SetAmbientLight");
    Copy4(rgba, m_ambientLight);
}

void RecordingDrawingHelper::SetLightingEnabled(bool on)
{
    Log(CallText("SetLightingEnabled", OnOffText(on)));
    m_state.lighting = on;
}

void RecordingDrawingHelper::SetLightEnabled(bool on)
{
    Log(CallText("SetLightEnabled", OnOffText(on)));
    m_state.light = on;
}

void RecordingDrawingHelper::SetTwoSidedLighting(bool on)
{
    Log(CallText("SetTwoSidedLighting", OnOffText(on)));
    m_state.twoSided = on;
}

void RecordingDrawingHelper::GetMaterialAmbient(int face, float* rgba)
{
    // Slot 1 holds the material for face 1029 and slot 0 the one for any other value. The setter
    // and the diffuse pair choose the same way, so a value is read back from where it was written.
    const auto& c = m_materialAmbient[face == 1029 ? 1 : 0];
    std::copy(c.begin(), c.end(), rgba);
}

void RecordingDrawingHelper::SetMaterialAmbient(int face, const float* rgba)
{
    Log(CallText("SetMaterialAmbient", face, rgba[0], rgba[1], rgba[2], rgba[3]));
    Copy4(rgba, m_materialAmbient[face == 1029 ? 1 : 0]);
}

void RecordingDrawingHelper::GetMaterialDiffuse(int face, float* rgba)
{
    const auto& c = m_materialDiffuse[face == 1029 ? 1 : 0];
    std::copy(c.begin(), c.end(), rgba);
}

void RecordingDrawingHelper::SetMaterialDiffuse(int face, const float* rgba)
{
    Log(CallText("SetMaterialDiffuse", face, rgba[0], rgba[1], rgba[2], rgba[3]));
    Copy4(rgba, m_materialDiffuse[face == 1029 ? 1 : 0]);
}

void RecordingDrawingHelper::SetDrawBuffer(int buffer)
{
    Log(CallText("SetDrawBuffer", buffer));
    // The log keeps the value as passed, but the state is folded to two: 1028 stays, and anything
    // else becomes 1029. BalanceReport therefore sees no difference between two other values.
    m_state.drawBuffer = buffer == 1028 ? 1028 : 1029;
}

void RecordingDrawingHelper::SetXorMode(bool on)
{
    Log(CallText("SetXorMode", OnOffText(on)));
    m_state.xorMode = on;
}

void RecordingDrawingHelper::SetLineWidth(double pixels)
{
    Log(CallText("SetLineWidth", pixels));
    m_lineWidth = pixels;
}

void RecordingDrawingHelper::Clear(int mask)
{
    // The cast makes a mask with its top bit set print as a bit pattern rather than as a negative
    // number.
    Log(CallText("Clear", HexText(unsigned(mask))));
}

void RecordingDrawingHelper::Finish()
{
    Log("Finish");
}

void RecordingDrawingHelper::GetClearColor(double* red, double* green, double* blue, double* alpha)
{
    *red = m_clearColor[0];
    *green = m_clearColor[1];
    *blue = m_clearColor[2];
    *alpha = m_clearColor[3];
}

void RecordingDrawingHelper::SetClearColor(double red, double green, double blue, double alpha)
{
    Log(CallText("SetClearColor", red, green, blue, alpha));
    m_clearColor = {red, green, blue, alpha};
}

void RecordingDrawingHelper::SetClearStencil(int value)
{
    Log(CallText("SetClearStencil", value));
    m_clearStencil = value;
}

void RecordingDrawingHelper::SetDepthTestEnabled(bool on)
{
    Log(CallText("SetDepthTestEnabled", OnOffText(on)));
    m_state.depthTest = on;
}

void RecordingDrawingHelper::SetDepthMask(bool writes)
{
    Log(CallText("SetDepthMask", OnOffText(writes)));
    m_state.depthMask = writes;
}

void RecordingDrawingHelper::SetDepthFunc(int function)
{
    Log(CallText("SetDepthFunc", function));
    m_state.depthFunc = function;
}

void RecordingDrawingHelper::SetPolygonStipple(const unsigned char* pattern)
{
    Log(CallText("SetPolygonStipple", pattern != nullptr ? "pattern" : "off"));
    // Keeps the caller's pointer, not the bytes. The code here only compares it and tests it for
    // null, so the pattern itself is never read.
    m_state.polygonStipple = pattern;
}

void RecordingDrawingHelper::SetLineStipple(uint16_t pattern)
{
    Log(CallText("SetLineStipple", HexText(pattern)));
    m_state.lineStipple = pattern;
}

void RecordingDrawingHelper::GetAlphaFunc(int* function, float* reference)
{
    *function = m_state.alphaFunc;
    *reference = m_alphaReference;
}

void RecordingDrawingHelper::SetAlphaFunc(int function, float reference)
{
    Log(CallText("SetAlphaFunc", function, reference));
    m_state.alphaFunc = function;
    // The reference value lies outside m_state, so BalanceReport notices a changed alpha function
    // but not a changed reference.
    m_alphaReference = reference;
}

void RecordingDrawingHelper::SetBlendEnabled(bool on)
{
    Log(CallText("SetBlendEnabled", OnOffText(on)));
    m_state.blend = on;
}

void RecordingDrawingHelper::GetBlendFunc(int* source, int* destination)
{
    *source = m_state.blendSource;
    *destination = m_state.blendDestination;
}

void RecordingDrawingHelper::SetBlendFunc(int source, int destination)
{
    Log(CallText("SetBlendFunc", source, destination));
    m_state.blendSource = source;
    m_state.blendDestination = destination;
}

void RecordingDrawingHelper::GetBlendFuncSeparate(int* sourceColor, int* destinationColor,
                                                  int* sourceAlpha, int* destinationAlpha)
{
    *sourceColor = m_state.blendSource;
    *destinationColor = m_state.blendDestination;
    *sourceAlpha = m_blendAlpha[0];
    *destinationAlpha = m_blendAlpha[1];
}

void RecordingDrawingHelper::SetBlendFuncSeparate(int sourceColor, int destinationColor,
                                                  int sourceAlpha, int destinationAlpha)
{
    Log(CallText("SetBlendFuncSeparate", sourceColor, destinationColor, sourceAlpha,
                 destinationAlpha));
    // The colour factors share their fields with SetBlendFunc, so either setter can restore what
    // the other changed. The alpha factors go to m_blendAlpha, which BalanceReport does not look
    // at.
    m_state.blendSource = sourceColor;
    m_state.blendDestination = destinationColor;
    m_blendAlpha = {sourceAlpha, destinationAlpha};
}

void RecordingDrawingHelper::GetColorMask(bool* red, bool* green, bool* blue, bool* alpha)
{
    *red = m_state.colorMask[0];
    *green = m_state.colorMask[1];
    *blue = m_state.colorMask[2];
    *alpha = m_state.colorMask[3];
}

void RecordingDrawingHelper::SetColorMask(bool red, bool green, bool blue, bool alpha)
{
    Log(CallText("SetColorMask", OnOffText(red), OnOffText(green), OnOffText(blue),
                 OnOffText(alpha)));
    m_state.colorMask = {red, green, blue, alpha};
}

void RecordingDrawingHelper::SetColor(CColor color)
{
    Log(CallText("SetColor", ColorText(color)));
    // SetColor and Color store into the same member but log under different names, so a test can
    // tell a colour set as state from one given between vertices.
    m_color = color;
}

void RecordingDrawingHelper::SetCurrentNormal(const orlend::geometry::CVector3d& normal)
{
    // Forwards without logging, so the call appears once, under the name SetCurrentNormal3d.
    SetCurrentNormal3d(normal.x, normal.y, normal.z);
}

void RecordingDrawingHelper::SetCurrentNormal3d(double x, double y, double z)
{
    Log(CallText("SetCurrentNormal3d", x, y, z));
}

void RecordingDrawingHelper::SetPointSize(double size)
{
    Log(CallText("SetPointSize", size));
    m_pointSize = size;
}

void RecordingDrawingHelper::SetTexture2DEnabled(bool on)
{
    Log(CallText("SetTexture2DEnabled", OnOffText(on)));
    m_state.texture = on;
}

uint32_t RecordingDrawingHelper::CreateTexture(const orlend::imageutils::ImageRep& image,
                                               int mipmaps, int linear, int repeat)
{
    // The log shows the alpha of the first pixel only, its fourth byte. Images without four bytes
    // per pixel, or without pixels, are logged as 255, that is opaque.
    int alpha = 255;
    if (image.GetBytesPerPixel() == 4 && image.GetPixels() != nullptr)
    {
        alpha = image.GetPixels()[3];
    }
    Log(CallText("CreateTexture",
                 std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) +
                     " alpha " + std::to_string(alpha),
                 mipmaps, linear, repeat));
    // Checked after logging, so a test that forces failure still sees the attempt. The result 0
    // means no texture, and no name is used up.
    if (failCreate)
    {
        return 0;
    }
    // Names come from a counter that is not wound back on deletion, so a later texture does not
    // take over the name of a deleted one.
    m_liveTextures.push_back(m_nextTexture);
    return m_nextTexture++;
}

void RecordingDrawingHelper::DeleteTexture(uint32_t name)
{
    Log(CallText("DeleteTexture", name));
    // An unknown name or a second deletion is logged and otherwise changes nothing.
    m_liveTextures.erase(std::remove(m_liveTextures.begin(), m_liveTextures.end(), name),
                         m_liveTextures.end());
}

void RecordingDrawingHelper::BindTexture(uint32_t name)
{
    Log(CallText("BindTexture", name));
    // Any name is accepted, whether or not it is among the live textures. Code that binds a
    // texture has to bind the earlier one again to pass BalanceReport.
    m_state.boundTexture = name;
}

void RecordingDrawingHelper::SetTextureReplaceMode(bool replace)
{
    Log(CallText("SetTextureReplaceMode", OnOffText(replace)));
    m_state.textureReplace = replace;
}

void RecordingDrawingHelper::EnableTextureGeneration(const double* planeS, const double* planeT)
{
    // Reads four doubles from each plane, so neither pointer may be null. The coefficients survive
    // only in the log; the state just notes that generation is on.
    Log(CallText("EnableTextureGeneration", planeS[0], planeS[1], planeS[2], planeS[3], planeT[0],
                 planeT[1], planeT[2], planeT[3]));
    m_state.textureGeneration = true;
}

void RecordingDrawingHelper::DisableTextureGeneration()
{
    Log("DisableTextureGeneration");
    m_state.textureGeneration = false;
}

void RecordingDrawingHelper::BeginImmediate(int mode)
{
    Log(CallText("BeginImmediate", mode));
    // Shares one flag with Begin, and End clears it for both. It is not a counter, so a single End
    // closes any number of begins.
    m_state.primitiveOpen = true;
}

void RecordingDrawingHelper::Begin(int mode)
{
    Log(CallText("Begin", mode));
    m_state.primitiveOpen = true;
}

void RecordingDrawingHelper::End()
{
    Log("End");
    m_state.primitiveOpen = false;
}

void RecordingDrawingHelper::Vertex2i(int x, int y)
{
    // All vertex forms end in Vertex3d and are logged as "Vertex" with three coordinates, z being
    // 0 for the flat ones. A test can count vertices without knowing which overload the drawing
    // code used.
    Vertex3d(double(x), double(y), 0.0);
}

void RecordingDrawingHelper::Vertex2d(double x, double y)
{
    Vertex3d(x, y, 0.0);
}

void RecordingDrawingHelper::Vertex3d(double x, double y, double z)
{
    Log(CallText("Vertex", x, y, z));
}

void RecordingDrawingHelper::Vertex(const orlend::geometry::CPoint3d& point)
{
    Vertex3d(point.x, point.y, point.z);
}

void RecordingDrawingHelper::Color(CColor color)
{
    Log(CallText("Color", ColorText(color)));
    m_color = color;
}

void RecordingDrawingHelper::Normal(const orlend::geometry::CVector3d& normal)
{
    Normal3d(normal.x, normal.y, normal.z);
}

void RecordingDrawingHelper::Normal3d(double x, double y, double z)
{
    Log(CallText("Normal", x, y, z));
}

void RecordingDrawingHelper::TexCoord(const double st[2])
{
    TexCoord2d(st[0], st[1]);
}

void RecordingDrawingHelper::TexCoord3d(double s, double t, double q)
{
    // The three texture coordinate forms log under one name and differ only in how many numbers
    // follow it.
    Log(CallText("TexCoord", s, t, q));
}

void RecordingDrawingHelper::TexCoord2d(double s, double t)
{
    Log(CallText("TexCoord", s, t));
}

void RecordingDrawingHelper::TexCoord1d(double s)
{
    Log(CallText("TexCoord", s));
}

void RecordingDrawingHelper::DrawArrays(int mode, const float* vertices, int floatsPerVertex,
                                        int count)
{
    // Only the presence of the array is logged and its contents are never read, so nothing is
    // known afterwards about the vertices themselves.
    Log(CallText("DrawArrays", mode, vertices != nullptr ? "vertices" : "null", floatsPerVertex,
                 count));
}

void RecordingDrawingHelper::DrawElements(int mode, const float* vertices, int floatsPerVertex,
                                          const uint32_t* indices, int count)
{
    Log(CallText("DrawElements", mode, vertices != nullptr ? "vertices" : "null", floatsPerVertex,
                 indices != nullptr ? "indices" : "null", count));
}

void RecordingDrawingHelper::BeginList()
{
    Log("BeginList");
    // Calls made while a list is open are logged and change the state at once, as they do outside
    // a list.
    m_state.displayListOpen = true;
}

orlend::render::DisplayListHandle RecordingDrawingHelper::EndList()
{
    Log("EndList");
    // An EndList without a BeginList returns 0 and uses up no handle, though it is still logged.
    // After a successful one the flag is cleared, so a second EndList in a row gets 0.
    if (!m_state.displayListOpen)
    {
        return 0;
    }
    m_state.displayListOpen = false;
    return m_nextList++;
}

void RecordingDrawingHelper::CallList(orlend::render::DisplayListHandle list)
{
    // Handles are not checked, and calling a list does not replay its calls into the log or the
    // state.
    Log(CallText("CallList", list));
}

void RecordingDrawingHelper::DeleteList(orlend::render::DisplayListHandle list)
{
    Log(CallText("DeleteList", list));
}

int RecordingDrawingHelper::ModeIndex(int mode) const
{
    // 5889 selects the projection stack and 5890 the texture stack; any other value falls back to
    // the model-view stack at index 0. The order is shared with the names in BalanceReport.
    return mode == 5889 ? 1 : mode == 5890 ? 2 : 0;
}

std::vector<RecordingDrawingHelper::Matrix>& RecordingDrawingHelper::Stack(int mode)
{
    return m_matrices[ModeIndex(mode)];
}

void RecordingDrawingHelper::GetMatrix(int mode, double* matrix)
{
    const Matrix& top = Stack(mode).back();
    // Writes 16 doubles, the matrix on top of the stack, in the column-major order that Multiply
    // uses.
    std::copy(top.begin(), top.end(), matrix);
}

void RecordingDrawingHelper::LoadMatrix(int mode, const double* matrix)
{
    Log(CallText("LoadMatrix", mode));
    // Overwrites the top matrix only; the depth and the matrices below it stay, so a caller that
    // wants the old one back must push first.
    std::copy(matrix, matrix + 16, Stack(mode).back().begin());
}

void RecordingDrawingHelper::LoadIdentity(int mode)
{
    Log(CallText("LoadIdentity", mode));
    Matrix identity{};
    for (int i = 0; i < 4; ++i)
    {
        identity[i * 5] = 1.0;
    }
    Stack(mode).back() = identity;
}

void RecordingDrawingHelper::PushMatrix(int mode)
{
    Log(CallText("PushMatrix", mode));
    std::vector<Matrix>& stack = Stack(mode);
    // The new top starts as a copy of the old one, as in OpenGL. Growing the vector can move the
    // matrices, so a reference to an element must not be kept across this call.
    stack.push_back(stack.back());
    m_state.matrixDepth[ModeIndex(mode)] = static_cast<int>(stack.size());
}

void RecordingDrawingHelper::PopMatrix(int mode)
{
    Log(CallText("PopMatrix", mode));
    std::vector<Matrix>& stack = Stack(mode);
    // A pop of the last matrix is an underflow in OpenGL; the depth shows it as 0.
    if (stack.size() > 1)
    {
        stack.pop_back();
        m_state.matrixDepth[ModeIndex(mode)] = static_cast<int>(stack.size());
    }
    else
    {
        // The last matrix stays on the stack so that back() remains valid; only the recorded depth
        // drops to 0.
        m_state.matrixDepth[ModeIndex(mode)] = 0;
    }
}

int RecordingDrawingHelper::GetMatrixStackDepth(int mode)
{
    return m_state.matrixDepth[ModeIndex(mode)];
}

void RecordingDrawingHelper::Multiply(int mode, const Matrix& by)
{
    // Column-major, as OpenGL: top = top * by.
    Matrix& top = Stack(mode).back();
    // Built separately because each element needs values of the old top that writing in place
    // would already have replaced.
    Matrix result{};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                // Element (row, column) sits at column * 4 + row. After Scale(3, 1, 1),
                // Translate(2, 0, 0) gives index 12 the value 3 * 2 + 0 * 1 = 6: the later call is
                // applied to points first, so the offset is scaled.
                sum += top[k * 4 + row] * by[column * 4 + k];
            }
            result[column * 4 + row] = sum;
        }
    }
    top = result;
}

void RecordingDrawingHelper::MultMatrix(int mode, const double* matrix)
{
    Log(CallText("MultMatrix", mode));
    Matrix by;
    std::copy(matrix, matrix + 16, by.begin());
    Multiply(mode, by);
}

void RecordingDrawingHelper::Scale(int mode, double x, double y, double z)
{
    Log(CallText("Scale", mode, x, y, z));
    Multiply(mode, {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

void RecordingDrawingHelper::Translate(int mode, double x, double y, double z)
{
    Log(CallText("Translate", mode, x, y, z));
    // In column-major order the offsets fill the last column, indices 12 to 14.
    Multiply(mode, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

void RecordingDrawingHelper::Ortho(int mode, double left, double right, double bottom, double top,
                                   double nearValue, double farValue)
{
    Log(CallText("Ortho", mode, left, right, bottom, top, nearValue, farValue));
    // Maps the given box to -1..1 on each axis. With left 0 and right 200 the x scale is 2 / 200 =
    // 0.01 and the offset -1, so x 0 becomes -1 and x 200 becomes 1. A bottom of 100 and a top of
    // 0 give -0.02 and 1, which flips y. The two limits of an axis must differ, or the division is
    // by zero.
    Multiply(mode, {2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0,
                    -2 / (farValue - nearValue), 0, -(right + left) / (right - left),
                    -(top + bottom) / (top - bottom),
                    -(farValue + nearValue) / (farValue - nearValue), 1});
}

void RecordingDrawingHelper::SetPolygonOffsetEnabled(bool on)
{
    Log(CallText("SetPolygonOffsetEnabled", OnOffText(on)));
    // Only the switch is part of the balanced state. Factor and units are stored elsewhere, so
    // leaving them changed is not reported.
    m_state.polygonOffset = on;
}

void RecordingDrawingHelper::GetPolygonOffset(float* factor, float* units)
{
    *factor = m_offsetFactor;
    *units = m_offsetUnits;
}

void RecordingDrawingHelper::SetPolygonOffset(float factor, float units)
{
    Log(CallText("SetPolygonOffset", factor, units));
    m_offsetFactor = factor;
    m_offsetUnits = units;
}

void RecordingDrawingHelper::SetPolygonMode(int mode)
{
    Log(CallText("SetPolygonMode", mode));
    m_state.polygonMode = mode;
}

void RecordingDrawingHelper::SetCullFace(int face)
{
    Log(CallText("SetCullFace", face));
    m_state.cullFace = face;
}

void RecordingDrawingHelper::SetStencilTestEnabled(bool on)
{
    Log(CallText("SetStencilTestEnabled", OnOffText(on)));
    m_state.stencilTest = on;
}

bool RecordingDrawingHelper::SupportsStencilWrap()
{
    // True from version 1.4 on: 1.3 fails, 1.4 and 1.5 pass on the minor number, and 2.0 passes on
    // the major number alone.
    return m_versionMajor > 1 || (m_versionMajor == 1 && m_versionMinor >= 4);
}

bool RecordingDrawingHelper::SupportsTwoSidedStencil()
{
    return m_versionMajor >= 2;
}

void RecordingDrawingHelper::GetStencilOp(int* fail, int* pass, int* depthFail)
{
    // Without a face the front operations are returned. They equal the back ones after
    // SetStencilOp, but may differ after SetStencilOpSeparate.
    GetStencilOpSeparate(1028, fail, pass, depthFail);
}

void RecordingDrawingHelper::SetStencilOp(int fail, int pass, int depthFail)
{
    Log(CallText("SetStencilOp", fail, pass, depthFail));
    // The order is fail, pass, depth fail, unlike glStencilOp, which takes depth fail before pass.
    // The getters and BalanceReport depend on this order.
    m_state.stencilOpFront = {fail, pass, depthFail};
    m_state.stencilOpBack = m_state.stencilOpFront;
}

void RecordingDrawingHelper::GetStencilOpSeparate(int face, int* fail, int* pass, int* depthFail)
{
    // Face 1029 means the back operations and any other value the front ones, the same choice the
    // setter makes.
    const std::array<int, 3>& ops = face == 1029 ? m_state.stencilOpBack : m_state.stencilOpFront;
    *fail = ops[0];
    *pass = ops[1];
    *depthFail = ops[2];
}

void RecordingDrawingHelper::SetStencilOpSeparate(int face, int fail, int pass, int depthFail)
{
    Log(CallText("SetStencilOpSeparate", face, fail, pass, depthFail));
    (face == 1029 ? m_state.stencilOpBack : m_state.stencilOpFront) = {fail, pass, depthFail};
}

void RecordingDrawingHelper::GetStencilFunc(int* func, int* ref, int* mask)
{
    *func = m_state.stencilFunc;
    *ref = m_state.stencilReference;
    *mask = m_state.stencilMask;
}

void RecordingDrawingHelper::SetStencilFunc(int function, int reference, int mask)
{
    Log(CallText("SetStencilFunc", function, reference, HexText(unsigned(mask))));
    m_state.stencilFunc = function;
    m_state.stencilReference = reference;
    // This mask belongs to the stencil comparison. The one from SetStencilMask limits writes and
    // has a field of its own, so each must be restored separately.
    m_state.stencilMask = mask;
}

void RecordingDrawingHelper::SetStencilMask(int mask)
{
    Log(CallText("SetStencilMask", HexText(unsigned(mask))));
    m_state.stencilWriteMask = mask;
}

void RecordingDrawingHelper::SetFrontFace(int winding)
{
    Log(CallText("SetFrontFace", winding));
    m_state.frontFace = winding;
}

void RecordingDrawingHelper::SetFogEnabled(bool on)
{
    Log(CallText("SetFogEnabled", OnOffText(on)));
    m_state.fog = on;
}

void RecordingDrawingHelper::SetFogMode(int mode)
{
    // Logged only: there is no stored mode, so BalanceReport cannot tell whether it was restored.
    Log(CallText("SetFogMode", mode));
}

void RecordingDrawingHelper::SetFogColor(CColor color)
{
    Log(CallText("SetFogColor", ColorText(color)));
    m_fogColor = color;
}

void RecordingDrawingHelper::GetFogRange(double* start, double* end)
{
    *start = m_fogStart;
    *end = m_fogEnd;
}

void RecordingDrawingHelper::SetFogRange(double start, double end)
{
    Log(CallText("SetFogRange", start, end));
    m_fogStart = start;
    m_fogEnd = end;
}

void RecordingDrawingHelper::SetFogHint(int hint)
{
    Log(CallText("SetFogHint", hint));
    // Values outside 0 to 2 are logged but leave the stored hint as it was.
    if (hint >= 0 && hint <= 2)
    {
        m_fogHint = hint;
    }
}

void RecordingDrawingHelper::ReadPixels(int buffer, int x, int y, int width, int height, int format,
                                        int type, void* data)
{
    Log(CallText("ReadPixels", buffer, x, y, width, height, format, type));
    // Formats 6408 and 32993 count as four components, 6407 and 32992 as three, and anything else
    // as one.
    const int components = format == 6408 || format == 32993   ? 4
                           : format == 6407 || format == 32992 ? 3
                                                               : 1;
    const int size = type == 5126 ? 4 : 1;
    // A null buffer or an empty area is logged and nothing is written.
    if (data != nullptr && width > 0 && height > 0)
    {
        // Rounds each row up to a multiple of 4 bytes: a width of 5 with three one-byte components
        // is 15 bytes, stored as 16, so two rows clear 32 bytes. The caller's buffer must have
        // room for the padding of every row, the last included.
        const size_t row = (size_t(width) * size_t(components * size) + 3) & ~size_t(3);
        std::memset(data, 0, row * size_t(height));
    }
}

void RecordingDrawingHelper::SetNormalizeEnabled(bool on)
{
    Log(CallText("SetNormalizeEnabled", OnOffText(on)));
    m_state.normalize = on;
}

void RecordingDrawingHelper::SetTextureEnvColor(const double rgba[4])
{
    Log(CallText("SetTextureEnvColor", rgba[0], rgba[1], rgba[2], rgba[3]));
}

void RecordingDrawingHelper::SetShadeModel(int model)
{
    Log(CallText("SetShadeModel", model));
    // As with the draw buffer, the log has the raw value while the state holds one of two: 7424,
    // or 7425 for everything else.
    m_state.shadeModel = model == 7424 ? 7424 : 7425;
}

void RecordingDrawingHelper::SetPackAlignment(int alignment)
{
    Log(CallText("SetPackAlignment", alignment));
    // The pack settings are only remembered; ReadPixels does not consult them when it sizes its
    // rows.
    m_packAlignment = alignment;
}

void RecordingDrawingHelper::SetPackRowLength(int length)
{
    Log(CallText("SetPackRowLength", length));
    m_packRowLength = length;
}

void RecordingDrawingHelper::SetPackSkipRows(bool skip)
{
    Log(CallText("SetPackSkipRows", OnOffText(skip)));
    m_packSkipRows = skip;
}

void RecordingDrawingHelper::SetPackSkipPixels(bool skip)
{
    Log(CallText("SetPackSkipPixels", OnOffText(skip)));
    m_packSkipPixels = skip;
}

void RecordingDrawingHelper::SetDitherEnabled(bool on)
{
    Log(CallText("SetDitherEnabled", OnOffText(on)));
    m_dither = on;
}

void RecordingDrawingHelper::GetGLVersion(int* major, int* minor)
{
    *major = m_versionMajor;
    *minor = m_versionMinor;
}

orlend::utils::orlend_ustring RecordingDrawingHelper::GetGLVersionString()
{
    // Has just the two numbers, for example "2.1", with no vendor text after them.
    return std::to_string(m_versionMajor) + "." + std::to_string(m_versionMinor);
}

orlend::utils::orlend_ustring RecordingDrawingHelper::GetGLVendor()
{
    return "Recording";
}

orlend::utils::orlend_ustring RecordingDrawingHelper::GetGLRenderer()
{
    return "RecordingDrawingHelper";
}

bool RecordingDrawingHelper::HasExtension(const orlend::utils::orlend_ustring& name)
{
    // Needs an exact, case-sensitive match with a whole entry of the list; a part of a name is not
    // found.
    return std::find(m_extensions.begin(), m_extensions.end(), name.ToUtf8()) != m_extensions.end();
}

} // namespace tarvio::testing
