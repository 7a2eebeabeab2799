#pragma once

// The immediate mode of the engine drawing helper: the vertices of a primitive given between
// Begin and End, each with the colour, normal and texture coordinate current when it was
// given, buffered and built at End into engine geometry of the primitive's mode, drawn at
// once on the engine render context or kept in the display list being recorded.
//
// The builds that are drawn at once reuse one geometry per vertex format and engine primitive
// type, its vertex array grown geometrically, so a warm frame takes no memory; a recorded
// build has a geometry of its own, as long-lived as its list. A geometry the context refuses
// is skipped: nothing is drawn or recorded for that build.
//
// It touches no OpenGL itself: a primitive the helper sends straight to GL is opened here
// unbuffered, only so that its vertices know whether they carry normals. It does not own the
// context; it owns the display list being recorded (a list handed out by EndList is the
// caller's, freed with DeleteList). Interface thread only.

#include "platform/engine/VLAttrs/vlAttr.h"
#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlVec2f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vor::Gfx
{
class vlVisualContext;
}

namespace tarvio::graphics
{

class ImmediateModeRecorder
{
public:
    using vlVec2f = Vor::Math::vlVec2f;
    using vlVec3f = Vor::Math::vlVec3f;
    using vlVec4f = Vor::Math::vlVec4f;

    // A recorded display list: the geometry built while it was recorded, each referenced.
    struct DisplayList
    {
        std::vector<Vor::Core::vlSmartPointer<Vor::Attrs::vlAttr>> attributes;
    };

    explicit ImmediateModeRecorder(Vor::Gfx::vlVisualContext* context);
    ~ImmediateModeRecorder();
    ImmediateModeRecorder(const ImmediateModeRecorder&) = delete;
    ImmediateModeRecorder& operator=(const ImmediateModeRecorder&) = delete;

    // Opens a primitive of an OpenGL mode (0 points to 9 polygon) with empty buffers:
    // buffered until End when `buffered`, else drawn by the caller straight in GL.
    void Begin(int mode, bool buffered);
    // Whether a buffered primitive is open.
    bool IsBuffering() const { return m_inBegin; }
    // Whether the vertices of the open primitive carry normals: those of faces (modes 4 to 9).
    bool HasNormals() const { return m_hasNormals; }
    const vlVec3f& CurrentNormal() const { return m_currentNormal; }
    // Buffers a vertex with the current values the primitive carries; with texture generation
    // on, its two-value coordinate comes from the planes. Nothing outside a buffered primitive.
    void AddVertex(float x, float y, float z);

    // Whether a colour given now is the first of a buffered primitive: the vertices before it
    // then take the colour current before, which the caller passes to SetColor.
    bool TakesFirstColor() const { return m_inBegin && !m_hasColors; }
    // The current colour; inside a buffered primitive its vertices carry colours from then on.
    void SetColor(const vlVec4f& color, const vlVec4f& before);
    void SetNormal(const vlVec3f& normal) { m_currentNormal = normal; }
    // The current texture coordinate of one, two or four values; inside a buffered primitive
    // its vertices carry that kind from then on, the earlier ones the value current before.
    void SetTexCoord1(float s);
    void SetTexCoord2(const vlVec2f& st);
    void SetTexCoord4(const vlVec4f& stq);
    // Object-linear s and t from the two planes (a, b, c, d: a x + b y + c z + d); turning it
    // on resets the current texture coordinates.
    void EnableTextureGeneration(const double sPlane[4], const double tPlane[4]);
    void DisableTextureGeneration() { m_texGenEnabled = false; }

    // Closes the open primitive: a buffered one is built (quads, quad strips and polygons as
    // their outlines when `outline`) and drawn, or recorded while a list is; the buffers are
    // emptied either way.
    void End(bool outline);

    // Starts recording a new list (a list left open is freed); null when memory runs out.
    void BeginList();
    // The list recorded since BeginList, now the caller's; null when none is open.
    DisplayList* EndList();
    // Draws a list's geometry in the order it was recorded; null draws nothing.
    void CallList(const DisplayList* list);
    static void DeleteList(DisplayList* list);

    // How many geometries the builds drawn at once keep for reuse, and how many vertices the
    // open primitive holds.
    size_t CachedGeometryCount() const { return m_cache.size(); }
    size_t BufferedVertexCount() const { return m_positions.size(); }

private:
    // A geometry kept for the immediate builds of one vertex format and primitive type, its
    // vertex array grown as needed.
    struct CachedGeometry
    {
        uint32_t format = 0;
        int type = 0;
        unsigned strips = 0;
        unsigned capacity = 0;
        Vor::Core::vlSmartPointer<Vor::Attrs::vlGeometryAttr> geometry;
    };
    // Which texture coordinate a build carries.
    enum class TexCoordKind
    {
        kNone,
        kOne,
        kTwo,
        kFour
    };

    // Fills the per-vertex array of a component first given after some vertices with the
    // value that was current before.
    template <class T>
    void Backfill(std::vector<T>& values, const T& before);
    void BuildPrimitive(bool outline);
    // Builds one primitive from the buffered vertices listed by `order` (all of them, in
    // turn, when null), as `strips` runs of `length` vertices, or `count` primitives of
    // `type` when it is no strip type.
    void Build(int type, unsigned count, unsigned strips, unsigned length, const unsigned* order,
               unsigned vertices, TexCoordKind kind, bool colors, bool normals);
    // One line strip through all n buffered vertices and back to the first.
    void BuildClosedOutline(unsigned n, TexCoordKind kind, bool colors, bool normals);
    Vor::Attrs::vlGeometryAttr* GeometryFor(uint32_t format, int type, unsigned count,
                                            unsigned strips, unsigned vertices);
    void Clear();

    Vor::Gfx::vlVisualContext* m_context;
    bool m_inBegin = false;
    int m_primitiveMode = 0;
    DisplayList* m_recordingList = nullptr;
    std::vector<vlVec3f> m_positions;
    std::vector<vlVec4f> m_colors;
    std::vector<vlVec3f> m_normals;
    std::vector<float> m_texCoords1;
    std::vector<vlVec2f> m_texCoords2;
    std::vector<vlVec4f> m_texCoords4;
    bool m_hasColors = false;
    bool m_hasNormals = false;
    bool m_hasTexCoords1 = false;
    bool m_hasTexCoords2 = false;
    bool m_hasTexCoords4 = false;
    vlVec4f m_currentColor{0, 0, 0, 0};
    vlVec3f m_currentNormal{0, 0, 0};
    float m_currentTexCoord1 = 0;
    vlVec2f m_currentTexCoord2{0, 0};
    // As OpenGL's current coordinate, q starts at 1.
    vlVec4f m_currentTexCoord4{0, 0, 0, 1};
    bool m_texGenEnabled = false;
    std::array<double, 4> m_sPlane{1, 0, 0, 1};
    std::array<double, 4> m_tPlane{0, 1, 0, 1};

    // The geometry the immediate builds reuse, and the scratch order of an outline.
    std::vector<CachedGeometry> m_cache;
    std::vector<unsigned> m_order;
};

} // namespace tarvio::graphics
