/*
 * Answers the code under test from plain member fields instead of a graphics context. The fields
 * fall into two groups: m_state holds what a drawing must put back, and the fields beside it are
 * remembered but have no baseline. A test brings the helper to its starting state, calls
 * MarkBalanced to copy m_state into m_baseline, runs the drawing, and then reads BalanceReport or
 * the call log. Log and state are independent, so emptying the log leaves the state and its
 * baseline as they were.
 */
#pragma once

// A drawing helper for tests of drawing code: it keeps the whole GL-like state so that every
// getter answers what was set, logs every call as text ("SetLineStipple(0x3333)",
// "Vertex(1, 2, 3)"), and reports what a drawing left changed against a baseline taken with
// MarkBalanced: matrix pushes per mode, switches, stipples, depth, blend and stencil state,
// and an open primitive or display list.

#include "render/api/IDrawingHelper.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvio::testing
{

// Everything sits in ordinary members without a lock, so use an instance from one thread at a
// time. Nothing declared here resets the state as a whole; a new instance per test keeps leftover
// state and texture names from carrying over.
class RecordingDrawingHelper : public orlend::render::IDrawingHelper
{
public:
    using CColor = orlend::utils::CColor;

    // The state a drawing must leave as it found it.
    struct BalancedState
    {
        bool lighting = false;
        bool light = false;
        bool twoSided = false;
        // Depth testing and depth writes start on, while switches such as blend and lighting start
        // off. A drawing that begins from these defaults and turns the depth test off has to turn
        // it on again to match the baseline.
        bool depthTest = true;
        bool depthMask = true;
        int depthFunc = 513;
        bool blend = false;
        int blendSource = 1;
        int blendDestination = 0;
        bool texture = false;
        bool textureReplace = false;
        bool textureGeneration = false;
        uint32_t boundTexture = 0;
        bool stencilTest = false;
        int stencilFunc = 519;
        int stencilReference = 0;
        int stencilMask = -1;
        // Each face has its own triple because SetStencilOpSeparate takes a face: a drawing may
        // restore one face and leave the other changed.
        std::array<int, 3> stencilOpFront{7680, 7680, 7680};
        std::array<int, 3> stencilOpBack{7680, 7680, 7680};
        // GetStencilMask answers this field, not stencilMask above. As an int, -1 has all bits
        // set, so the start value masks nothing out.
        int stencilWriteMask = -1;
        // Held as a bare pointer. Copying the state copies the address and not the pattern, so
        // changed bytes behind the same address make no difference between this field and its
        // baseline.
        const unsigned char* polygonStipple = nullptr;
        uint16_t lineStipple = 0;
        int alphaFunc = 0;
        int cullFace = 0;
        int polygonMode = 6914;
        bool polygonOffset = false;
        int frontFace = 2305;
        std::array<bool, 4> colorMask{true, true, true, true};
        bool fog = false;
        int shadeModel = 7425;
        bool normalize = false;
        bool xorMode = false;
        int drawBuffer = 1029;
        // Depths are counted per mode, starting at 1 for the base matrix: a push takes a mode from
        // 1 to 2 and needs a pop on that same mode to return to 1. Only the count is kept here,
        // not the matrix contents, so a drawing that multiplies the base matrix without pushing
        // leaves this field equal.
        std::array<int, 3> matrixDepth{1, 1, 1}; // model-view, projection, texture
        // The two open flags show a drawing that returned between Begin and End, or between
        // BeginList and EndList. Call MarkBalanced while neither is open, or the open state itself
        // becomes the baseline.
        bool primitiveOpen = false;
        bool displayListOpen = false;
    };

    RecordingDrawingHelper();

    // The call log.
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Calls whose text starts with the prefix ("Begin", "SetLineStipple(0x3333)").
    int CountCalls(const std::string& prefix) const;
    // Matching is by prefix, so a short one can cover several methods: "Begin" is also how
    // BeginImmediate and BeginList start. Include the parenthesis, as in "Begin(", to ask for one
    // method.
    bool Called(const std::string& prefix) const { return CountCalls(prefix) != 0; }
    // Drops the log only. Use it after the setup calls so that later counts cover the drawing
    // alone; Take does the same but hands the old entries to the caller.
    void ClearCalls() { m_calls.clear(); }

    // Takes the present state as the one drawings must restore.
    void MarkBalanced() { m_baseline = m_state; }
    // One line per difference from the baseline; empty when everything was restored.
    std::string BalanceReport() const;
    // Returns a view of the live state, which changes with later calls. Copy the struct to compare
    // two moments.
    const BalancedState& State() const { return m_state; }

    // Answers of the version queries.
    void SetVersion(int major, int minor);
    // Replaces the whole list and does not add to it, so pass every name the test needs in one
    // call.
    void SetExtensions(std::vector<std::string> names) { m_extensions = std::move(names); }
    // Textures created and not deleted.
    const std::vector<uint32_t>& LiveTextures() const { return m_liveTextures; }

    // Texture creation: the lines record the image's size and the alpha of its first pixel
    // (255 for pixels without alpha); names are handed out from 1 on, 0 while failCreate.
    bool failCreate = false;
    // The log since the last call, which empties it.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    // A constant 0, so code that polls until the error is 0 stops after its first call.
    int GetError() override { return 0; }
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* x, int* y, int* width, int* height) override;
    void GetMaxViewportSize(int* width, int* height) override;
    // In a parameter, float rgba[4] is just a pointer and the compiler does not check its length.
    // The caller must provide room for four floats here, and for three in the direction getter.
    void GetLightAmbient(float rgba[4]) override;
    void SetLightAmbient(const float rgba[4]) override;
    void GetLightDiffuse(float rgba[4]) override;
    void SetLightDiffuse(const float rgba[4]) override;
    void GetLightDirection(float xyz[3]) override;
    void SetLightDirection(const float xyz[3]) override;
    void GetAmbientLight(float rgba[4]) override;
    void SetAmbientLight(const float rgba[4]) override;
    // Getters defined in the class, like this one, read a field and log nothing. The log therefore
    // shows no trace of code that saves a value before changing it, only of the changes.
    bool IsLightingEnabled() override { return m_state.lighting; }
    void SetLightingEnabled(bool on) override;
    bool IsLightEnabled() override { return m_state.light; }
    void SetLightEnabled(bool on) override;
    bool IsTwoSidedLighting() override { return m_state.twoSided; }
    void SetTwoSidedLighting(bool on) override;
    void GetMaterialAmbient(int face, float rgba[4]) override;
    void SetMaterialAmbient(int face, const float rgba[4]) override;
    void GetMaterialDiffuse(int face, float rgba[4]) override;
    void SetMaterialDiffuse(int face, const float rgba[4]) override;
    int GetDrawBuffer() override { return m_state.drawBuffer; }
    void SetDrawBuffer(int buffer) override;
    bool IsXorMode() override { return m_state.xorMode; }
    void SetXorMode(bool on) override;
    // Line width, point size and current color live outside m_state. MarkBalanced takes no copy of
    // them, so a test that cares must compare the getter's answer before and after the drawing.
    double GetLineWidth() override { return m_lineWidth; }
    void SetLineWidth(double width) override;
    void Clear(int mask) override;
    void Finish() override;
    void GetClearColor(double* red, double* green, double* blue, double* alpha) override;
    void SetClearColor(double red, double green, double blue, double alpha) override;
    int GetClearStencil() override { return m_clearStencil; }
    void SetClearStencil(int value) override;
    bool IsDepthTestEnabled() override { return m_state.depthTest; }
    void SetDepthTestEnabled(bool on) override;
    bool GetDepthMask() override { return m_state.depthMask; }
    void SetDepthMask(bool writes) override;
    int GetDepthFunc() override { return m_state.depthFunc; }
    void SetDepthFunc(int func) override;
    const unsigned char* GetPolygonStipple() override { return m_state.polygonStipple; }
    void SetPolygonStipple(const unsigned char* pattern) override;
    uint16_t GetLineStipple() override { return m_state.lineStipple; }
    void SetLineStipple(uint16_t pattern) override;
    void GetAlphaFunc(int* func, float* ref) override;
    void SetAlphaFunc(int func, float ref) override;
    bool IsBlendEnabled() override { return m_state.blend; }
    void SetBlendEnabled(bool on) override;
    void GetBlendFunc(int* src, int* dst) override;
    void SetBlendFunc(int src, int dst) override;
    void GetBlendFuncSeparate(int* srcRgb, int* dstRgb, int* srcAlpha, int* dstAlpha) override;
    void SetBlendFuncSeparate(int srcRgb, int dstRgb, int srcAlpha, int dstAlpha) override;
    void GetColorMask(bool* red, bool* green, bool* blue, bool* alpha) override;
    void SetColorMask(bool red, bool green, bool blue, bool alpha) override;
    CColor GetColor() override { return m_color; }
    void SetColor(CColor color) override;
    void SetCurrentNormal(const orlend::geometry::CVector3d& normal) override;
    void SetCurrentNormal3d(double x, double y, double z) override;
    void SetPointSize(double size) override;
    double GetPointSize() override { return m_pointSize; }
    bool IsTexture2DEnabled() override { return m_state.texture; }
    void SetTexture2DEnabled(bool on) override;
    uint32_t CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps, int linear,
                           int repeat) override;
    void DeleteTexture(uint32_t name) override;
    void BindTexture(uint32_t name) override;
    bool IsTextureReplaceMode() override { return m_state.textureReplace; }
    void SetTextureReplaceMode(bool replace) override;
    void EnableTextureGeneration(const double sPlane[4], const double tPlane[4]) override;
    void DisableTextureGeneration() override;
    // Fixed whatever SetVersion or SetExtensions were given. To reach code that handles oversized
    // images, a test needs a side above 4096.
    int GetMaxTextureSize() override { return 4096; }
    void BeginImmediate(int mode) override;
    void Begin(int mode) override;
    void End() override;
    void Vertex2i(int x, int y) override;
    void Vertex2d(double x, double y) override;
    void Vertex3d(double x, double y, double z) override;
    void Vertex(const orlend::geometry::CPoint3d& point) override;
    void Color(CColor color) override;
    void Normal(const orlend::geometry::CVector3d& normal) override;
    void Normal3d(double x, double y, double z) override;
    void TexCoord(const double st[2]) override;
    void TexCoord3d(double s, double t, double q) override;
    void TexCoord2d(double s, double t) override;
    void TexCoord1d(double s) override;
    void DrawArrays(int mode, const float* vertices, int components, int count) override;
    void DrawElements(int mode, const float* vertices, int components, const uint32_t* indices,
                      int count) override;
    void BeginList() override;
    orlend::render::DisplayListHandle EndList() override;
    void CallList(orlend::render::DisplayListHandle list) override;
    void DeleteList(orlend::render::DisplayListHandle list) override;
    void GetMatrix(int mode, double m[16]) override;
    void LoadMatrix(int mode, const double m[16]) override;
    void LoadIdentity(int mode) override;
    void PushMatrix(int mode) override;
    void PopMatrix(int mode) override;
    int GetMatrixStackDepth(int mode) override;
    void MultMatrix(int mode, const double m[16]) override;
    void Scale(int mode, double x, double y, double z) override;
    void Translate(int mode, double x, double y, double z) override;
    void Ortho(int mode, double left, double right, double bottom, double top, double nearValue,
               double farValue) override;
    bool IsPolygonOffsetEnabled() override { return m_state.polygonOffset; }
    void SetPolygonOffsetEnabled(bool on) override;
    void GetPolygonOffset(float* factor, float* units) override;
    void SetPolygonOffset(float factor, float units) override;
    int GetPolygonMode() override { return m_state.polygonMode; }
    void SetPolygonMode(int mode) override;
    int GetCullFace() override { return m_state.cullFace; }
    void SetCullFace(int face) override;
    bool IsStencilTestEnabled() override { return m_state.stencilTest; }
    void SetStencilTestEnabled(bool on) override;
    bool SupportsStencilWrap() override;
    bool SupportsTwoSidedStencil() override;
    void GetStencilOp(int* fail, int* zpass, int* zfail) override;
    void SetStencilOp(int fail, int zpass, int zfail) override;
    void GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail) override;
    void SetStencilOpSeparate(int face, int fail, int zpass, int zfail) override;
    void GetStencilFunc(int* func, int* ref, int* mask) override;
    void SetStencilFunc(int func, int ref, int mask) override;
    int GetStencilMask() override { return m_state.stencilWriteMask; }
    void SetStencilMask(int mask) override;
    int GetFrontFace() override { return m_state.frontFace; }
    void SetFrontFace(int winding) override;
    bool IsFogEnabled() override { return m_state.fog; }
    void SetFogEnabled(bool on) override;
    int GetFogMode() override { return 9729; }
    void SetFogMode(int mode) override;
    CColor GetFogColor() override { return m_fogColor; }
    void SetFogColor(CColor color) override;
    void GetFogRange(double* start, double* end) override;
    void SetFogRange(double start, double end) override;
    int GetFogHint() override { return m_fogHint; }
    void SetFogHint(int hint) override;
    // Fills the destination with zero bytes: rows of the requested width and format, packed
    // to 4 bytes.
    void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                    void* data) override;
    bool IsNormalizeEnabled() override { return m_state.normalize; }
    void SetNormalizeEnabled(bool on) override;
    void SetTextureEnvColor(const double rgba[4]) override;
    int GetShadeModel() override { return m_state.shadeModel; }
    void SetShadeModel(int mode) override;
    int GetPackAlignment() override { return m_packAlignment; }
    void SetPackAlignment(int alignment) override;
    int GetPackRowLength() override { return m_packRowLength; }
    void SetPackRowLength(int length) override;
    bool GetPackSkipRows() override { return m_packSkipRows; }
    void SetPackSkipRows(bool skip) override;
    bool GetPackSkipPixels() override { return m_packSkipPixels; }
    void SetPackSkipPixels(bool skip) override;
    bool IsDitherEnabled() override { return m_dither; }
    void SetDitherEnabled(bool on) override;
    void GetGLVersion(int* major, int* minor) override;
    orlend::utils::orlend_ustring GetGLVersionString() override;
    orlend::utils::orlend_ustring GetGLVendor() override;
    orlend::utils::orlend_ustring GetGLRenderer() override;
    bool HasExtension(const orlend::utils::orlend_ustring& name) override;

private:
    using Matrix = std::array<double, 16>;

    // Appends at the end, so the log keeps the order of the calls. The text is taken by value and
    // moved in, which spares a copy of strings built for the call. Growth may move the entries, so
    // do not hold a reference to one across further calls.
    void Log(std::string text) { m_calls.push_back(std::move(text)); }
    // Returns the stack itself and not a copy, so a push or pop through it changes m_matrices. The
    // depth in m_state is a separate number and must change in the same step, since the baseline
    // knows only that number.
    std::vector<Matrix>& Stack(int mode);
    // The result indexes arrays of three, so it must lie in 0 to 2. Operator [] of std::array does
    // not check the range. Use the same order for m_matrices and matrixDepth: model-view,
    // projection, texture.
    int ModeIndex(int mode) const;
    void Multiply(int mode, const Matrix& by);

    BalancedState m_state;
    // Starts from the same initializers as m_state. BalancedState has no comparison operator: a
    // new field is carried along by the copy in MarkBalanced, but BalanceReport needs its own
    // comparison for it.
    BalancedState m_baseline;
    std::vector<std::string> m_calls;
    // One stack per mode. The initializer leaves the three vectors empty while matrixDepth starts
    // at 1, so each needs a base matrix before the two agree.
    std::array<std::vector<Matrix>, 3> m_matrices;
    std::array<float, 4> m_lightAmbient{0, 0, 0, 1};
    std::array<float, 4> m_lightDiffuse{1, 1, 1, 1};
    std::array<float, 3> m_lightPosition{0, 0, 1};
    std::array<float, 4> m_ambientLight{0.2f, 0.2f, 0.2f, 1};
    // The empty braces matter: they set both faces to zeros. Without them the floats would be
    // indeterminate until a setter ran.
    std::array<std::array<float, 4>, 2> m_materialAmbient{};
    std::array<std::array<float, 4>, 2> m_materialDiffuse{};
    std::array<int, 4> m_viewport{0, 0, 128, 128};
    std::array<double, 4> m_clearColor{0, 0, 0, 0};
    // The alpha pair of the blend function is kept apart from blendSource and blendDestination in
    // m_state, so the baseline holds no copy of it.
    std::array<int, 2> m_blendAlpha{0, 1};
    CColor m_color{255, 255, 255, 255};
    CColor m_fogColor;
    double m_lineWidth = 1.0;
    double m_pointSize = 1.0;
    // The alpha reference and the offset factor and units stay out of the baseline, although
    // alphaFunc and the polygonOffset switch are in it. The fog color and range relate to the fog
    // switch in the same way.
    float m_alphaReference = 0.0f;
    float m_offsetFactor = 0.0f;
    float m_offsetUnits = 0.0f;
    double m_fogStart = 0.0;
    double m_fogEnd = 1.0;
    int m_fogHint = 0;
    int m_clearStencil = 0;
    // With an alignment of 4, a row of 5 pixels at 3 bytes each is 15 bytes long and takes 16 in
    // the buffer.
    int m_packAlignment = 4;
    int m_packRowLength = 0;
    bool m_packSkipRows = false;
    bool m_packSkipPixels = false;
    bool m_dither = true;
    // The version is 2.1 until SetVersion replaces it. Code that asks once and remembers the
    // answer needs SetVersion to come first.
    int m_versionMajor = 2;
    int m_versionMinor = 1;
    std::vector<std::string> m_extensions;
    // Starts at 1 because 0 is the answer for a failed creation, so a first texture cannot be
    // mistaken for a failure.
    uint32_t m_nextTexture = 1;
    // Not part of m_state, so textures a drawing leaves behind have no baseline. Check
    // LiveTextures for them.
    std::vector<uint32_t> m_liveTextures;
    // Counted apart from the textures, so a list and a texture may both have the number 1.
    orlend::render::DisplayListHandle m_nextList = 1;
};

} // namespace tarvio::testing
