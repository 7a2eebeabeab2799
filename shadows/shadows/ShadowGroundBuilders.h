#pragma once

// The occluder builders. The z-pass-plus builder collects every shadow-casting face as
// triangles and every line-casting edge as a segment, in world coordinates; drawn through
// the z-pass-plus projection they seed the stencil buffer when the camera may stand inside a
// shadow. The ground builder clips that same collection to the part above the ground plane,
// and the view draws it flattened onto the ground along the sun. Pass 1 holds what does not
// depend on the sun, pass 2 the components whose shadows face the sun (and the profile flags
// of soft edges), pass 3 the components that turn with the camera.

#include "foundation/orlend_ustring.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "shadows/shadows/ShadowBaseBuilder.h"
#include "shadows/shadows/ShadowDrawContext.h"
#include "shadows/shadows/ShadowVertexArrays.h"

#include <utility>
#include <vector>

namespace orlend::model
{
class CEntity;
class CComponent;
class CComponentInstance;
class CEdge;
class CFace;
} // namespace orlend::model

namespace orlend::render
{
class IDrawingHelper;
}

namespace orlend::shadows
{

class ShadowVolumesBuilder;

// A soft edge that casts only where it is a profile toward the light. A side vector is
// unit(face normal x unit edge direction), negated when the face's use runs against the edge.
struct ShadowProfileEdge
{
    geometry::CPoint3d start;
    geometry::CPoint3d end;
    geometry::CVector3d firstSide;
    geometry::CVector3d secondSide;
    bool casts = false;
};

// An edge along one-sided casting faces; it casts while both casting sides face the sun.
struct ShadowOneSidedEdge
{
    geometry::CPoint3d start;
    geometry::CPoint3d end;
    double n1[3] = {0.0, 0.0, 0.0};
    double n2[3] = {0.0, 0.0, 0.0};
};

// Face shadow codes kept in a face's work field by these builders.
inline constexpr int32_t kFaceCastsNothing = 0;
inline constexpr int32_t kFaceCasts = 1;
inline constexpr int32_t kFaceFrontCasts = 2;
inline constexpr int32_t kFaceBackCasts = 3;

class ShadowGroundBuilderData : public ShadowBaseBuilder
{
public:
    ShadowGroundBuilderData(utils::orlend_ustring label, bool clipToGround);

    void ResetPass1() override;
    void ResetPass2() override;
    void ResetPass3() override;
    bool WantsPass1() override { return true; }
    bool WantsPass2() override { return true; }
    bool WantsPass3() override { return true; }
    void FinishPass1() override;
    void FinishPass2() override;
    void FinishPass3() override;
    void Release() override;

    const utils::orlend_ustring& GetLabel() const { return m_label; }
    bool ClipsToGround() const { return m_clipToGround; }
    // The triangles and lines of pass 1 to 3.
    ShadowVertexArrayTriangles& PassTriangles(int pass);
    ShadowVertexArrayLines& PassLines(int pass);
    const ShadowVertexArrayTriangles& PassTriangles(int pass) const;
    const ShadowVertexArrayLines& PassLines(int pass) const;
    ShadowVertexArrayTriangles& OneSidedTriangles() { return m_oneSidedTriangles; }
    const ShadowVertexArrayTriangles& OneSidedTriangles() const { return m_oneSidedTriangles; }
    std::vector<ShadowProfileEdge>& ProfileEdges() { return m_profileEdges; }
    const std::vector<ShadowProfileEdge>& ProfileEdges() const { return m_profileEdges; }
    std::vector<ShadowOneSidedEdge>& OneSidedEdges() { return m_oneSidedEdges; }
    const std::vector<ShadowOneSidedEdge>& OneSidedEdges() const { return m_oneSidedEdges; }

protected:
    utils::orlend_ustring m_label;
    bool m_clipToGround;
    ShadowVertexArrayTriangles m_pass1Triangles;
    ShadowVertexArrayLines m_pass1Lines;
    ShadowVertexArrayTriangles m_pass2Triangles;
    ShadowVertexArrayLines m_pass2Lines;
    ShadowVertexArrayTriangles m_pass3Triangles;
    ShadowVertexArrayLines m_pass3Lines;
    ShadowVertexArrayTriangles m_oneSidedTriangles;
    std::vector<ShadowProfileEdge> m_profileEdges;
    std::vector<ShadowOneSidedEdge> m_oneSidedEdges;
};

// The builder that walks the model itself. Build runs the entry of each pass: pass 1 collects
// what does not turn with the camera or the sun, pass 2 what lies inside camera-facing
// components whose shadows face the sun (and then re-evaluates the profile records for the
// sun), pass 3 what lies inside the other camera-facing components.
class ShadowGroundBuilder : public ShadowGroundBuilderData
{
public:
    ShadowGroundBuilder(utils::orlend_ustring label, bool clipToGround = true);

    void Build(render::IModelView* view, const ShadowDrawContext& context, int pass,
               bool markDone) override;
    bool WantsPass2() override;
    bool WantsPass3() override { return m_dynamicComponents; }

    // Pass 1: finds the camera-facing definitions in use, then walks the model.
    void CollectStaticShadowGeometry(render::IModelView* view, const ShadowDrawContext& light);
    // Pass 2: walks the model when some definition in use faces the camera and the sun.
    void CollectSunFacingShadowGeometry(render::IModelView* view, const ShadowDrawContext& light);
    // Pass 3: walks the model when some definition in use faces the camera but not the sun.
    void CollectCameraFacingShadowGeometry(render::IModelView* view,
                                           const ShadowDrawContext& light);
    // Every profile record's casts flag for the light record's sun direction (in model
    // coordinates, never moved into an instance's).
    void UpdateProfileEdgeFlags(const ShadowDrawContext& light);

    // Finds the camera-facing components of the model's definitions.
    void ScanComponents(render::IModelView* view);
    // Sets every profile record's casts flag for the light direction.
    void MarkProfileEdges(const geometry::CVector3d& lightDirection);
    // The triangles and lines of the pass being collected; any pass other than 1 and 2 is
    // taken as pass 3.
    ShadowVertexArrayTriangles& GetPassTriangles();
    ShadowVertexArrayLines& GetPassLines();
    ShadowVertexArrayTriangles& GetTrianglesForPass() { return GetPassTriangles(); }
    ShadowVertexArrayLines& GetLinesForPass() { return GetPassLines(); }

    bool HasDynamicComponents() const { return m_dynamicComponents; }
    bool HasSunFacingComponents() const { return m_sunFacingComponents; }

    // A record for a soft edge between two shown faces that cast nothing (their codes are
    // already stored); false when there is none.
    static bool MakeProfileEdge(model::CEdge* edge, render::IModelView* view,
                                ShadowProfileEdge& record);
    // A record for an edge along one or two faces of the same one-sided code.
    static bool MakeOneSidedEdge(model::CEdge* edge, ShadowOneSidedEdge& record);
    // Both faces lie on one side of the plane through the edge and the light.
    static bool IsProfileTowardLight(const ShadowProfileEdge& record,
                                     const geometry::CVector3d& lightDirection);
    // 0 casts nothing, 1 casts, 2 only the front casts, 3 only the back casts.
    static int32_t GetFaceShadowCode(model::CFace* face, bool firstPass, render::IModelView* view,
                                     const ShadowDrawContext& context);

protected:
    bool m_dynamicComponents = false;
    bool m_sunFacingComponents = false;

private:
    // The model's root from the camera's eye, with no camera-facing component around it.
    void CollectShadowGeometry(render::IModelView* view, const ShadowDrawContext& light);
    // One owner's entities (when the pass takes them) and the instances it holds. insideCamera:
    // the owner lies inside a component facing the camera without sun-facing shadows;
    // insideSun: inside one whose shadows face the sun (and in none of the first kind).
    void CollectEntityShadows(render::IModelView* view, const ShadowDrawContext& light,
                              model::CComponent* owner, bool insideCamera, bool insideSun);
    void CollectInstanceShadows(render::IModelView* view, const ShadowDrawContext& light,
                                model::CComponentInstance* instance, bool insideCamera,
                                bool insideSun);
    void AddEdgeShadow(render::IModelView* view, const ShadowDrawContext& light,
                       model::CEdge* edge);
    void AddFaceShadow(render::IModelView* view, const ShadowDrawContext& light,
                       model::CFace* face);

    // The faces, edges and instances of the owners being walked with their type codes, each
    // owner's after those of the owners around it: one scan of an owner's entities serves
    // all its steps.
    std::vector<std::pair<model::CEntity*, int32_t>> m_walkEntities;
};

// The z-pass-plus occluders: the whole collection, nothing clipped to the ground.
class ShadowZpassPlusBuilder : public ShadowGroundBuilder
{
public:
    ShadowZpassPlusBuilder() : ShadowGroundBuilder(u"ZPP", false) {}
};

// The ground shadows: the source's collection clipped to the part above the ground plane.
class ShadowGroundSharedBuilder : public ShadowGroundBuilderData
{
public:
    ShadowGroundSharedBuilder() : ShadowGroundBuilderData(u"Ground Shared", true) {}

    void Build(render::IModelView* view, const ShadowDrawContext& context, int pass,
               bool markDone) override;
    bool WantsPass2() override { return m_source != nullptr && m_source->WantsPass2(); }
    bool WantsPass3() override { return m_source != nullptr && m_source->WantsPass3(); }

    void SetSource(ShadowZpassPlusBuilder* source) { m_source = source; }
    ShadowZpassPlusBuilder* GetSource() const { return m_source; }

    // Appends the parts of the source's triangles on the plane's kept side; the plane's
    // normal must be the positive x, y or z axis, else nothing is copied.
    static void ClipTriangles(const ShadowVertexArrayTriangles& source,
                              const geometry::CPlane3d& plane, ShadowVertexArrayTriangles& target);
    // Appends the parts of the source's lines on the plane's positive side.
    static void ClipLines(const ShadowVertexArrayLines& source, const geometry::CPlane3d& plane,
                          ShadowVertexArrayLines& target);
    // Replace the builder's records by the source's that survive the plane, clipped.
    void ClipProfileEdges(const std::vector<ShadowProfileEdge>& source,
                          const geometry::CPlane3d& plane);
    void ClipOneSidedEdges(const std::vector<ShadowOneSidedEdge>& source,
                           const geometry::CPlane3d& plane);

private:
    ShadowZpassPlusBuilder* m_source = nullptr;
};

// What the view's z-pass-plus cap drawing works on, written by the view every frame from the
// z-pass-plus set-up.
struct ShadowZpassPlusDrawHandle
{
    ShadowZpassPlusBuilder* zpassPlus = nullptr;
    ShadowVolumesBuilder* volumes = nullptr;
    bool m_useZpassPlus = false;
    // Column-major, as GL loads it.
    double m_zpassPlusProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double m_zpassPlusLight[3] = {0.0, 0.0, 1.0};
};

// The ground shadows: the shared builder's geometry flattened onto the context's ground plane
// along the sun, one-sided faces and edge records only where their casting side is lit.
void DrawGroundShadowGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowGroundSharedBuilder& ground);
// The z-pass-plus caps; nothing unless the handle says z-pass-plus is in use.
void DrawZpassPlusCapGeometry(render::IDrawingHelper& drawing, const ShadowDrawContext& context,
                              ShadowZpassPlusDrawHandle& handle);

} // namespace orlend::shadows
