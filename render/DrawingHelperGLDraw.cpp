// The plain-GL drawing helper: viewport, lights, line width, clearing, depth, stipples,
// alpha test, blending, colours, textures, primitives, arrays, display lists, matrices,
// polygon offset and mode, culling.

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "render/DrawingHelperGL.h"
#include "scenes/TextureSettings.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace tarvio::graphics
{

namespace
{

// The four factors the callers know; every other one (GL_ZERO too) is GL_ZERO.
int MapBlendFactor(int factor)
{
    return factor == GL_ONE || factor == GL_SRC_ALPHA || factor == GL_ONE_MINUS_SRC_ALPHA ? factor
                                                                                          : GL_ZERO;
}

GLint Integer(GLenum name)
{
    // As zero is the starting value, a name GL rejects reads as 0. Only for names with a single
    // value.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

void Enable(GLenum capability, bool enabled)
{
    enabled ? glEnable(capability) : glDisable(capability);
}

bool IsOn(GLenum capability)
{
    return glIsEnabled(capability) == GL_TRUE;
}

} // namespace

void DrawingHelperGL::SetViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void DrawingHelperGL::GetViewport(int* x, int* y, int* width, int* height)
{
    GLint viewport[4] = {0, 0, 0, 0};
    // GL writes four values, x and y of the lower left corner first, so the array must hold all
    // four.
    glGetIntegerv(GL_VIEWPORT, viewport);
    *x = viewport[0];
    *y = viewport[1];
    *width = viewport[2];
    *height = viewport[3];
}

void DrawingHelperGL::GetMaxViewportSize(int* width, int* height)
{
    GLint dims[2] = {0, 0};
    // GL silently clamps a larger viewport to these two sizes.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    *width = dims[0];
    *height = dims[1];
}

void DrawingHelperGL::GetLightAmbient(float rgba[4])
{
    // The light methods all work on GL_LIGHT0, the one light this helper drives.
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, rgba);
}

void DrawingHelperGL::SetLightAmbient(const float rgba[4])
{
    glLightfv(GL_LIGHT0, GL_AMBIENT, rgba);
}

void DrawingHelperGL::GetLightDiffuse(float rgba[4])
{
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, rgba);
}

void DrawingHelperGL::SetLightDiffuse(const float rgba[4])
{
    glLightfv(GL_LIGHT0, GL_DIFFUSE, rgba);
}

void DrawingHelperGL::GetLightDirection(float xyz[3])
{
    GLfloat position[4] = {0, 0, 0, 0};
    // GL returns the position in eye coordinates, as the modelview matrix transformed it when it
    // was set. A direction (0, 0, 1) set under a rotation of 90 degrees about x reads back as (0,
    // -1, 0), so setting the result again under the same matrix would turn it twice.
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    xyz[0] = position[0];
    xyz[1] = position[1];
    xyz[2] = position[2];
}

void DrawingHelperGL::SetLightDirection(const float xyz[3])
{
    // w 0: a light at infinity in that direction.
    const GLfloat position[4] = {xyz[0], xyz[1], xyz[2], 0.0f};
    // The current modelview matrix is applied at this moment and not again later, so the order of
    // this call and the view matrix decides whether the light follows the camera or the scene.
    // With w 0 a translation in the matrix has no effect.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
}

void DrawingHelperGL::GetAmbientLight(float rgba[4])
{
    // This is the scene-wide ambient light of the light model, added to the ambient part of
    // GL_LIGHT0.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

void DrawingHelperGL::SetAmbientLight(const float rgba[4])
{
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

bool DrawingHelperGL::IsLightingEnabled()
{
    return IsOn(GL_LIGHTING);
}

void DrawingHelperGL::SetLightingEnabled(bool enabled)
{
    Enable(GL_LIGHTING, enabled);
}

bool DrawingHelperGL::IsLightEnabled()
{
    return IsOn(GL_LIGHT0);
}

void DrawingHelperGL::SetLightEnabled(bool enabled)
{
    Enable(GL_LIGHT0, enabled);
}

double DrawingHelperGL::GetLineWidth()
{
    GLdouble width = 0.0;
    glGetDoublev(GL_LINE_WIDTH, &width);
    return width;
}

void DrawingHelperGL::SetLineWidth(double width)
{
    // GL refuses a width of 0 or less with GL_INVALID_VALUE and keeps the former width.
    glLineWidth(static_cast<GLfloat>(width));
}

void DrawingHelperGL::Clear(int mask)
{
    // Clearing obeys the write masks: after SetDepthMask(false) the depth buffer keeps its
    // contents even when its bit is in the mask. SetColorMask and SetStencilMask limit their
    // buffers in the same way.
    glClear(static_cast<GLbitfield>(mask));
}

void DrawingHelperGL::Finish()
{
    // Blocks until GL has completed all commands sent so far.
    glFinish();
}

void DrawingHelperGL::GetClearColor(double* red, double* green, double* blue, double* alpha)
{
    GLdouble rgba[4] = {0, 0, 0, 0};
    glGetDoublev(GL_COLOR_CLEAR_VALUE, rgba);
    *red = rgba[0];
    *green = rgba[1];
    *blue = rgba[2];
    *alpha = rgba[3];
}

void DrawingHelperGL::SetClearColor(double red, double green, double blue, double alpha)
{
    glClearColor(static_cast<GLfloat>(red), static_cast<GLfloat>(green), static_cast<GLfloat>(blue),
                 static_cast<GLfloat>(alpha));
}

int DrawingHelperGL::GetClearStencil()
{
    return Integer(GL_STENCIL_CLEAR_VALUE);
}

void DrawingHelperGL::SetClearStencil(int value)
{
    // GL keeps only as many low bits as the stencil buffer has: with 8 bits, 256 clears to 0.
    glClearStencil(value);
}

bool DrawingHelperGL::IsDepthTestEnabled()
{
    return IsOn(GL_DEPTH_TEST);
}

void DrawingHelperGL::SetDepthTestEnabled(bool enabled)
{
    // Switching the test off also stops depth writes, whatever SetDepthMask says. To write depth
    // without comparing, keep the test on with GL_ALWAYS.
    Enable(GL_DEPTH_TEST, enabled);
}

bool DrawingHelperGL::GetDepthMask()
{
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    return writes == GL_TRUE;
}

void DrawingHelperGL::SetDepthMask(bool writes)
{
    glDepthMask(writes ? GL_TRUE : GL_FALSE);
}

int DrawingHelperGL::GetDepthFunc()
{
    return Integer(GL_DEPTH_FUNC);
}

void DrawingHelperGL::SetDepthFunc(int func)
{
    glDepthFunc(static_cast<GLenum>(func));
}

// A null pattern means no stipple, and the stored pointer doubles as the on/off state. The pointer
// is kept, not the bytes, so the pattern must stay alive as long as GetPolygonStipple may hand it
// out. GL reads a 32 by 32 bit mask from it, using the current unpack settings.
void DrawingHelperGL::SetPolygonStipple(const unsigned char* pattern)
{
    if (m_polygonStipple == nullptr && pattern == nullptr)
    {
        return;
    }
    if (pattern == nullptr)
    {
        m_polygonStipple = nullptr;
        glDisable(GL_POLYGON_STIPPLE);
        return;
    }
    // The capability is switched on only when going from no pattern to one; between two patterns
    // it is already on.
    if (m_polygonStipple == nullptr)
    {
        glEnable(GL_POLYGON_STIPPLE);
    }
    // The same pattern is sent again: its bytes may have changed in place.
    m_polygonStipple = pattern;
    glPolygonStipple(pattern);
}

void DrawingHelperGL::SetLineStipple(uint16_t pattern)
{
    // Zero stands for a solid line and is also the off state, so a zero pattern never reaches
    // glLineStipple, which would draw nothing with it.
    if (m_lineStipple == 0 && pattern == 0)
    {
        return;
    }
    if (pattern == 0)
    {
        m_lineStipple = 0;
        glDisable(GL_LINE_STIPPLE);
        return;
    }
    if (m_lineStipple == 0)
    {
        glEnable(GL_LINE_STIPPLE);
    }
    m_lineStipple = pattern;
    // Each bit covers one pixel, lowest bit first: 0x00FF draws eight pixels and skips eight.
    glLineStipple(1, pattern);
}

void DrawingHelperGL::GetAlphaFunc(int* func, float* ref)
{
    *func = m_alphaFunc;
    *ref = m_alphaRef;
}

void DrawingHelperGL::SetAlphaFunc(int func, float ref)
{
    // The reference is stored before the early exits, so GetAlphaFunc returns it even while the
    // test is off: SetAlphaFunc(0, 0.5f) on a new helper makes no GL call, yet reads back as 0 and
    // 0.5.
    m_alphaRef = ref;
    if (m_alphaFunc == 0 && func == 0)
    {
        return;
    }
    // GL's comparison functions start at 0x0200, which leaves 0 free to mean that the test is off.
    if (func == 0)
    {
        m_alphaFunc = 0;
        glDisable(GL_ALPHA_TEST);
        return;
    }
    if (m_alphaFunc == 0)
    {
        glEnable(GL_ALPHA_TEST);
    }
    m_alphaFunc = func;
    // Sent even when the function is unchanged, as the reference may be new.
    glAlphaFunc(static_cast<GLenum>(func), ref);
}

bool DrawingHelperGL::IsBlendEnabled()
{
    return IsOn(GL_BLEND);
}

void DrawingHelperGL::SetBlendEnabled(bool enabled)
{
    Enable(GL_BLEND, enabled);
}

void DrawingHelperGL::GetBlendFunc(int* src, int* dst)
{
    *src = MapBlendFactor(Integer(GL_BLEND_SRC));
    *dst = MapBlendFactor(Integer(GL_BLEND_DST));
}

void DrawingHelperGL::SetBlendFunc(int src, int dst)
{
    // An unknown factor changes the result rather than being refused: GL_DST_COLOR as destination
    // is sent as GL_ZERO, so the old pixel no longer contributes.
    glBlendFunc(static_cast<GLenum>(MapBlendFactor(src)), static_cast<GLenum>(MapBlendFactor(dst)));
}

void DrawingHelperGL::GetBlendFuncSeparate(int* srcRgb, int* dstRgb, int* srcAlpha, int* dstAlpha)
{
    // Only the colour pair comes from GL; the alpha pair is a fixed answer.
    GetBlendFunc(srcRgb, dstRgb);
    *srcAlpha = GL_ZERO;
    *dstAlpha = GL_ONE;
}

void DrawingHelperGL::SetBlendFuncSeparate(int srcRgb, int dstRgb, int, int)
{
    // glBlendFunc sets colour and alpha alike, so the colour factors govern alpha too and the last
    // two arguments have no effect.
    SetBlendFunc(srcRgb, dstRgb);
}

void DrawingHelperGL::GetColorMask(bool* red, bool* green, bool* blue, bool* alpha)
{
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    // GL writes all four flags at once, in the order red, green, blue, alpha.
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    *red = mask[0] == GL_TRUE;
    *green = mask[1] == GL_TRUE;
    *blue = mask[2] == GL_TRUE;
    *alpha = mask[3] == GL_TRUE;
}

void DrawingHelperGL::SetColorMask(bool red, bool green, bool blue, bool alpha)
{
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}

DrawingHelperGL::CColor DrawingHelperGL::GetColor()
{
    GLfloat rgba[4] = {0, 0, 0, 0};
    // GL keeps the current colour as fractions: a byte of 255 given to SetColor reads back as 1.0,
    // and 128 as about 0.502.
    glGetFloatv(GL_CURRENT_COLOR, rgba);
    return CColor(double(rgba[0]), double(rgba[1]), double(rgba[2]), double(rgba[3]));
}

void DrawingHelperGL::SetColor(CColor color)
{
    glColor4ub(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}

void DrawingHelperGL::SetCurrentNormal(const orlend::geometry::CVector3d& normal)
{
    // The normal stays current for all later vertices until another one is set, here or through
    // Normal.
    glNormal3d(normal.x, normal.y, normal.z);
}

void DrawingHelperGL::SetCurrentNormal3d(double x, double y, double z)
{
    glNormal3d(x, y, z);
}

void DrawingHelperGL::SetPointSize(double size)
{
    glPointSize(static_cast<GLfloat>(size));
}

double DrawingHelperGL::GetPointSize()
{
    GLfloat size = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &size);
    return size;
}

bool DrawingHelperGL::IsTexture2DEnabled()
{
    return IsOn(GL_TEXTURE_2D);
}

void DrawingHelperGL::SetTexture2DEnabled(bool enabled)
{
    Enable(GL_TEXTURE_2D, enabled);
}

uint32_t DrawingHelperGL::CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps,
                                        int linear, int repeat)
{
    // The three integers are flags of which only exactly 1 means on; 2 or -1 counts as off.
    return orlend::scenes::CreateGLTextureFromImage(&image, mipmaps == 1, linear == 1, repeat == 1);
}

void DrawingHelperGL::DeleteTexture(uint32_t name)
{
    const GLuint texture = name;
    // GL ignores the name 0. If the texture is bound, the binding falls back to 0, the default
    // texture.
    glDeleteTextures(1, &texture);
}

void DrawingHelperGL::BindTexture(uint32_t name)
{
    glBindTexture(GL_TEXTURE_2D, name);
}

bool DrawingHelperGL::IsTextureReplaceMode()
{
    GLint mode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    // Every mode but GL_MODULATE answers true, so GL_DECAL set by direct GL calls counts as
    // replacing too. The starting value makes a failed query answer false.
    return mode != GL_MODULATE;
}

void DrawingHelperGL::SetTextureReplaceMode(bool replace)
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, replace ? GL_REPLACE : GL_MODULATE);
}

// Derives s and t from each vertex as the dot product of its object coordinates and the plane.
// With sPlane (0.1, 0, 0, 0.5) a vertex at x = 5 gets s = 0.1 * 5 + 0.5 = 1.
void DrawingHelperGL::EnableTextureGeneration(const double sPlane[4], const double tPlane[4])
{
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    // Only s and t are generated; r and q still come from the current coordinate. A q of 2 left by
    // TexCoord3d would halve the generated s and t, so it is put back to 1.
    glTexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(GL_S, GL_OBJECT_PLANE, sPlane);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(GL_T, GL_OBJECT_PLANE, tPlane);
}

void DrawingHelperGL::DisableTextureGeneration()
{
    // The planes and modes stay in GL; only their use ends.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void DrawingHelperGL::BeginImmediate(int mode)
{
    // There is no separate immediate path here, so both ways to begin are the same.
    Begin(mode);
}

void DrawingHelperGL::Begin(int mode)
{
    // Until End, GL accepts little more than the vertex, colour, normal and texture coordinate
    // calls. State changes and queries in between are errors, and so is a second Begin.
    glBegin(static_cast<GLenum>(mode));
}

void DrawingHelperGL::End()
{
    glEnd();
}

void DrawingHelperGL::Vertex2i(int x, int y)
{
    glVertex2i(x, y);
}

void DrawingHelperGL::Vertex2d(double x, double y)
{
    glVertex2d(x, y);
}

void DrawingHelperGL::Vertex3d(double x, double y, double z)
{
    glVertex3d(x, y, z);
}

void DrawingHelperGL::Vertex(const orlend::geometry::CPoint3d& point)
{
    glVertex3d(point.x, point.y, point.z);
}

void DrawingHelperGL::Color(CColor color)
{
    glColor4ub(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}

void DrawingHelperGL::Normal(const orlend::geometry::CVector3d& normal)
{
    glNormal3d(normal.x, normal.y, normal.z);
}

void DrawingHelperGL::Normal3d(double x, double y, double z)
{
    glNormal3d(x, y, z);
}

void DrawingHelperGL::TexCoord(const double st[2])
{
    glTexCoord2d(st[0], st[1]);
}

void DrawingHelperGL::TexCoord3d(double s, double t, double q)
{
    // The third argument is q, not r. GL divides by it, so (2, 4, 2) samples the texture at (1,
    // 2); q must not be 0.
    glTexCoord4d(s, t, 0.0, q);
}

void DrawingHelperGL::TexCoord2d(double s, double t)
{
    glTexCoord2d(s, t);
}

void DrawingHelperGL::TexCoord1d(double s)
{
    // GL fills in t = 0, r = 0 and q = 1.
    glTexCoord1d(s);
}

void DrawingHelperGL::DrawArrays(int mode, const float* vertices, int components, int count)
{
    // An empty draw leaves before any array state is touched.
    if (vertices == nullptr || count == 0)
    {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    // Stride 0 means tightly packed: 3 components and a count of 4 read 12 floats. With no array
    // buffer bound the pointer is plain memory, read by the draw call, so it needs to live only
    // until this method returns.
    glVertexPointer(components, GL_FLOAT, 0, vertices);
    glDrawArrays(static_cast<GLenum>(mode), 0, count);
    // Left on, the array would also be used by later draws made outside these methods, with a
    // pointer that may be gone by then.
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawingHelperGL::DrawElements(int mode, const float* vertices, int components,
                                   const uint32_t* indices, int count)
{
    if (vertices == nullptr || indices == nullptr || count == 0)
    {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(components, GL_FLOAT, 0, vertices);
    // The count is the number of indices, not of vertices: two triangles sharing an edge take 6
    // indices over 4 vertices. Each index must lie within the vertex array, which GL does not
    // check here.
    glDrawElements(static_cast<GLenum>(mode), count, GL_UNSIGNED_INT, indices);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawingHelperGL::BeginList()
{
    // glGenLists answers 0 when it fails. glNewList then refuses the name 0 with an error and no
    // list is opened, and EndList sees the 0 and returns 0.
    m_openList = static_cast<int32_t>(glGenLists(1));
    // GL_COMPILE records the commands without running them, so nothing is drawn until CallList.
    glNewList(static_cast<GLuint>(m_openList), GL_COMPILE);
}

orlend::render::DisplayListHandle DrawingHelperGL::EndList()
{
    // With no list open there is nothing to end; GL would only record an error.
    if (m_openList == 0)
    {
        return 0;
    }
    glEndList();
    const auto list = static_cast<orlend::render::DisplayListHandle>(m_openList);
    // Marks the list as closed, so a second EndList returns 0. The caller now holds the only copy
    // of the handle and must pass it to DeleteList to free the list.
    m_openList = 0;
    return list;
}

void DrawingHelperGL::CallList(orlend::render::DisplayListHandle list)
{
    glCallList(static_cast<GLuint>(list));
}

void DrawingHelperGL::DeleteList(orlend::render::DisplayListHandle list)
{
    // GL silently ignores the name 0, so the result of a failed EndList can be passed here.
    glDeleteLists(static_cast<GLuint>(list), 1);
}

void DrawingHelperGL::GetMatrix(int mode, double m[16])
{
    // Any mode other than projection or texture answers the modelview matrix. The 16 values come
    // column by column, with the translation in m[12] to m[14]. The query leaves GL's matrix mode
    // alone.
    GLenum which = GL_MODELVIEW_MATRIX;
    if (mode == GL_PROJECTION)
    {
        which = GL_PROJECTION_MATRIX;
    }
    else if (mode == GL_TEXTURE)
    {
        which = GL_TEXTURE_MATRIX;
    }
    glGetDoublev(which, m);
}

void DrawingHelperGL::LoadMatrix(int mode, const double m[16])
{
    // The mode stays selected afterwards. Each method here that changes a matrix selects its own
    // mode first, so none relies on what the last one left; direct GL matrix calls must do the
    // same.
    glMatrixMode(static_cast<GLenum>(mode));
    glLoadMatrixd(m);
}

void DrawingHelperGL::LoadIdentity(int mode)
{
    glMatrixMode(static_cast<GLenum>(mode));
    glLoadIdentity();
}

void DrawingHelperGL::PushMatrix(int mode)
{
    glMatrixMode(static_cast<GLenum>(mode));
    // Duplicates the top matrix. A full stack is left unchanged and GetError reports 1283.
    glPushMatrix();
}

void DrawingHelperGL::PopMatrix(int mode)
{
    glMatrixMode(static_cast<GLenum>(mode));
    // Popping the last matrix of a stack is refused and GetError reports 1284, so pushes and pops
    // must pair up for each mode.
    glPopMatrix();
}

int DrawingHelperGL::GetMatrixStackDepth(int mode)
{
    // A stack with nothing pushed has depth 1, so 0 can only mean an unknown mode or a failed
    // query.
    switch (mode)
    {
    case GL_MODELVIEW:
        return Integer(GL_MODELVIEW_STACK_DEPTH);
    case GL_PROJECTION:
        return Integer(GL_PROJECTION_STACK_DEPTH);
    case GL_TEXTURE:
        return Integer(GL_TEXTURE_STACK_DEPTH);
    default:
        return 0;
    }
}

void DrawingHelperGL::MultMatrix(int mode, const double m[16])
{
    glMatrixMode(static_cast<GLenum>(mode));
    // GL multiplies on the right, so the operation given last acts on the vertices first.
    // Translate by 1 and then Scale by 2 takes x = 3 to 6 and then to 7.
    glMultMatrixd(m);
}

void DrawingHelperGL::Scale(int mode, double x, double y, double z)
{
    glMatrixMode(static_cast<GLenum>(mode));
    glScaled(x, y, z);
}

void DrawingHelperGL::Translate(int mode, double x, double y, double z)
{
    glMatrixMode(static_cast<GLenum>(mode));
    glTranslated(x, y, z);
}

void DrawingHelperGL::Ortho(int mode, double left, double right, double bottom, double top,
                            double nearValue, double farValue)
{
    glMatrixMode(static_cast<GLenum>(mode));
    // Multiplies the current matrix rather than replacing it, so call LoadIdentity first for a
    // plain projection. With left 0 and right 100, x = 50 lands at 0, the middle. GL refuses equal
    // opposite bounds, which would divide by zero.
    glOrtho(left, right, bottom, top, nearValue, farValue);
}

bool DrawingHelperGL::IsPolygonOffsetEnabled()
{
    // This switch covers filled polygons only; outlines drawn in GL_LINE mode are not offset by
    // it.
    return IsOn(GL_POLYGON_OFFSET_FILL);
}

void DrawingHelperGL::SetPolygonOffsetEnabled(bool enabled)
{
    Enable(GL_POLYGON_OFFSET_FILL, enabled);
}

void DrawingHelperGL::GetPolygonOffset(float* factor, float* units)
{
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, units);
}

void DrawingHelperGL::SetPolygonOffset(float factor, float units)
{
    // The depth shift is the factor times the polygon's depth slope plus the units times the
    // smallest resolvable depth step; negative values pull the polygon towards the viewer.
    glPolygonOffset(factor, units);
}

void DrawingHelperGL::SetPolygonMode(int mode)
{
    m_polygonMode = mode;
    // Front and back faces share one mode. Only GL_LINE draws outlines; GL_POINT, like everything
    // else, is filled.
    glPolygonMode(GL_FRONT_AND_BACK, mode == GL_LINE ? GL_LINE : GL_FILL);
}

void DrawingHelperGL::SetCullFace(int face)
{
    // Zero means no culling. From 0 to GL_BACK both the switch and the face are sent; from GL_BACK
    // to GL_FRONT only the face; back to 0 only the switch.
    if (face == m_cullFace)
    {
        return;
    }
    if (face != 0)
    {
        if (m_cullFace == 0)
        {
            glEnable(GL_CULL_FACE);
        }
        glCullFace(static_cast<GLenum>(face));
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
    // Stored last, because the branch above needs the former face to tell whether culling was
    // already on.
    m_cullFace = face;
}

} // namespace tarvio::graphics
