#pragma once

// A planar face bounded by one outer loop and any number of inner loops (holes): the plane
// (its normal points to the front side), the loop array (entry 0 the outer loop; the face
// owns the loops), the back material (holding one use while set; the front material is the
// drawing element's) and the reversed marker. The bounding box of the outer loop is worked out
// when asked; only faces of many uses keep it, outside the face.
// Flag bits the face gives a meaning: 0 hidden, 6 highlighted, 13 smooth-shaded.

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "kernel/BlockPool.h"
#include "kernel/CFaceTextureCoords.h"
#include "kernel/CTopologyArray.h"

#include <atomic>
#include <deque>
#include <set>
#include <vector>

namespace orlend::geometry
{
class CLine3d;
class CPoint2d;
} // namespace orlend::geometry

namespace orlend::model
{

class CComponent;
class CEdgeUse;
class CEntitySet;
class CFaceTextureCoords;
class CVertex;
struct TextureSide;
class CEdge;
class CEnumEdgeFace;
class CEnumEdgeUseFace;
class CEnumLoopArray;
class CEnumVertexFace;
class CLoop;
class CMaterial;
class CSectionClipPlanes;

class CFace : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CFace)
    ORLEND_DECLARE_POOLED(CFace)

public:
    // Plane (0, 0, 1, 0), no loops.
    CFace();
    // The loop becomes the outer loop; the plane is reversed when the loop does not run
    // counter-clockwise about it.
    CFace(const geometry::CPlane3d& plane, CLoop* outer);
    // One outer loop built from an ordered edge array.
    CFace(int32_t count, CEdge* const* edges, const geometry::CPlane3d& plane);
    // The same loop pointers (not copies) and back material (no use added); empty bounds.
    CFace(const CFace& other);
    CFace& operator=(const CFace&) = delete;
    // Forgets the box kept for the face.
    ~CFace() override;

    // The drawing-element part, the plane, the loop count and the loops, the back material.
    // Reading refuses more than 99999 loops and a null loop (cause 1) and follows the class
    // version for the back material; files written before 7.1 share a transparent material
    // with the empty side.
    void Serialize(mfc::CArchive& archive) override;
    // Releases the back material's use, erases the loops (and so their rings), then the
    // drawing-element part.
    void Erase() override;
    bool CollectDependents(CEntitySet& set) override;
    // The plane follows; a mirroring transformation reverses every loop.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CFace(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etFace; }
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;
    // The drawing-element properties and, from another face, its back material.
    void CopyPropertiesFrom(const CDrawingElement* other) override;

    int32_t GetLoopCount() const { return m_loops.GetCount(); }
    // Null out of range.
    CLoop* GetLoopAt(int32_t index) const
    {
        return index >= 0 && index < m_loops.GetCount() ? m_loops.GetAt(index) : nullptr;
    }
    CLoop* GetOuterLoop() const { return GetLoopAt(0); }
    bool HasLoop(const CLoop* loop) const { return m_loops.Find(loop) >= 0; }
    const CLoopArray& GetLoops() const { return m_loops; }
    void SetOuterLoop(CLoop* loop);
    // Appends an inner loop, clockwise about the normal. A loop of another face stays there:
    // this face takes a copy of its ring, and the other face (turned to this face's normal)
    // takes this face's properties. False when the array is full.
    bool AddLoop(CLoop* loop);
    void RemoveLoop(CLoop* loop, bool erase);
    // Erases every loop but the outer one, the last first.
    void EraseInnerLoops();
    // Removes the degenerate uses of every loop; the last loop, null without loops.
    CLoop* CleanUpLoops();
    int32_t GetEdgeUseCount() const;
    // The start of the outer loop's first use; the origin without one.
    geometry::CPoint3d GetFirstVertexPosition() const;

    const geometry::CPlane3d& GetPlane() const { return m_plane; }
    geometry::CVector3d GetNormal() const { return m_plane.GetNormal(); }

    // Filled drawing in a view (FaceDrawing.cpp): a single convex loop with nothing glued to
    // the face goes straight to the drawing helper as one primitive, any other face through
    // the tessellator, and a face cut by the section planes through its clipped loop record.
    void DrawFill(render::IModelView* view, int side);
    void DrawSimple(render::IModelView* view, int side);
    void DrawComplex(render::IModelView* view, int side);
    // False when the planes keep the whole face (the caller draws it normally).
    bool DrawClipped(render::IModelView* view, const CSectionClipPlanes& clip);
    // Smooth shading applies: the face is smooth-shaded and the view does not draw flat.
    bool DrawsSmooth(render::IModelView* view) const;
    // The face's normal at the use's start vertex, from the owner's smooth-normal cache.
    geometry::CVector3d GetVertexNormal(const CEdgeUse* use) const;
    void SetPlane(const geometry::CPlane3d& plane);
    void ReversePlane();
    // Negates the plane, toggles the reversed marker, reverses every loop and tells the
    // back references (event 7).
    void Reverse();
    // The reversed marker (the side flag of the solid operations): whether the face counts
    // turned against its stored plane and loops. An edge use's direction on its face is its
    // own reversed flag exclusive-or this marker. Kept while the program runs, never stored
    // in files; setting it alone leaves plane and loops as they are and records no change.
    bool IsReversedSide() const { return m_reversedSide; }
    void SetReversedSide(bool reversed) { m_reversedSide = reversed; }
    // Marks of the solid operations while they run (never stored, not copied): bits 7 to 9
    // the operand, bits 10 to 12 the traversal.
    uint32_t GetSolidMarks() const { return m_solidMarks; }
    void SetSolidMarks(uint32_t marks) { m_solidMarks = marks; }
    // Fits a plane through the outer loop's positions; with apply the face takes it (and
    // faces the way the outer loop winds). The fitted plane, or the current one when the fit
    // fails, goes to out.
    bool RecomputePlane(geometry::CPlane3d* out, bool apply);
    // 1 when |a| is the largest normal component, else 2 when |b| >= |c|, else 0.
    int32_t GetProjectionAxis() const;
    // Every vertex of every loop lies on the face's plane.
    bool IsPlanar() const;
    // The same against the plane (the face's own for null); a lone triangle must also have
    // the plane's normal within 1e-10.
    bool LiesOnPlane(const geometry::CPlane3d* plane) const;

    // Outer loops add their area, inner loops subtract theirs.
    double GetArea(const geometry::CTransformation* transformation = nullptr) const;
    // The largest distance of an outer-loop vertex from the edge's line.
    double GetMaxDistanceFromLine(const CEdge* edge) const;
    // The face's vertex at the point, else an edge passing there (foot strictly inside),
    // else the face.
    CEntity* FindElementAt(const geometry::CPoint3d& point) const;

    // The point classification of the face's loops: outside the outer loop or inside a
    // hole is outside.
    int32_t ClassifyPoint(const geometry::CPoint3d& point, double tolerance,
                          bool ignoreOpenings = false) const;
    // Where a loop lies against the face: 1 inside, 16 outside, 64 across the boundary, 32
    // off the plane, 0 for a loop without uses.
    int32_t ClassifyLoop(const CLoop* loop, bool againstOuterOnly,
                         const geometry::CTransformation* transformation = nullptr) const;
    CEdge* FindSharedEdge(const CFace* other) const;

    // Editing. Splits the loop along a chain of edges through the face; the new face (not
    // in any component), or null.
    CFace* SplitByEdges(int32_t count, CEdge* const* edges, CLoop* loop);
    // Splits the edge's loop on this face where it runs along the edge twice; a split-off
    // outer loop makes a new face (given out through newFace), an inner one becomes a hole.
    // The split-off loop, or null.
    CLoop* SplitAtEdge(CEdge* edge, CFace** newFace = nullptr);
    // Moves the inner loops that reach outside the outer loop to the other face.
    void MoveOutsideInnerLoops(CFace* other);
    // Hands the glued entities (and the openings of glued instances) that now lie on the
    // other face's outline over to it.
    void ReattachGluedRelationships(CFace* other);
    // Absorbs the other face across the shared edge: materials and layer by area, the loops
    // merged along the edge, the other face's remaining holes. The caller erases the other.
    void MergeWith(CFace* other, CEdge* shared);
    void InheritMaterials(const CFace* other);
    void InheritLayer(const CFace* other);
    // Merges the loops of the two uses of one edge (an inner loop into an outer one); the
    // survivor.
    CLoop* MergeLoopsAtEdge(CEdgeUse* use, CEdgeUse* other);
    // Joins two loops through a bridge chain; the absorbed loop is removed and erased.
    bool JoinLoops(CVertex* vertex, CEdge* bridge, CLoop* loop, CVertex* otherVertex,
                   CEdge* otherBridge, CLoop* otherLoop);
    // Replaces a face that is not planar by planar triangles over its vertices (the new
    // faces and edges listed, handed to the component with the face's properties); the face
    // is removed from the component and erased. With glue, two convex loops of as many
    // vertices become a band of triangles, and one convex loop a fan from the hint vertex (a
    // quad from its vertex nearest to the hint). False, with nothing changed, for a face of
    // three uses or fewer, or one whose outline cannot be cut over its own vertices.
    bool SplitNonPlanar(CComponent* component, CVertex* hint, std::vector<CFace*>& faces,
                        std::vector<CEdge*>& edges, bool glue);
    // Merges loops of the face that share an edge until none do.
    void MergeTouchingLoops();
    struct InnerLoopLists
    {
        std::vector<CLoop*> outside;
        std::vector<CLoop*> insideHole;
        std::vector<CLoop*> coincident;
    };
    // Inner loops outside the outer loop (with the outside test), inside another hole, or
    // with the outline of another hole.
    void ClassifyInnerLoops(InnerLoopLists& lists, bool withOutside) const;
    // Erases the inner loops outside the outer loop or inside another hole.
    void RemoveStrayInnerLoops();
    // The inner loop of another face in this plane that this face exactly fills, or null.
    CLoop* FindHoleFilledBy() const;
    bool HasSelfTouchingLoop() const;
    // Marks the face visited and turns every unvisited neighbour whose use runs the same way
    // along a shared edge; the neighbours are queued.
    void OrientNeighbours(std::deque<CFace*>& queue);
    // Walks the faces connected to this one, breadth first, and turns each neighbour whose use
    // runs the same way along a shared edge. At an edge of three or more faces the walk goes
    // on only into the face whose normal, turned to agree, is nearest to this face's. Edges
    // of the set (about to be erased) are not crossed.
    void OrientConnectedFaces(const CEntitySet& erasedEdges);
    // The parameters along the line (in the face's plane) where it enters and leaves the
    // face, in pairs; false when the line misses the face.
    bool GetLinePieces(const geometry::CLine3d& line, std::set<double>& result) const;

    // Texture placement per side (true the front).
    CFaceTextureCoords* GetTextureCoords() const;
    // Stores the side record, making the attribute when the face has none; the stored side.
    const TextureSide* SetSideTextureCoords(bool front, const TextureSide& side);
    // Resets the side; an attribute left empty on both sides is removed.
    void ResetSideTextureCoords(bool front);
    // The source's side, when the source has a placement.
    void CopyTextureCoordsFrom(const CFace* source, bool front);
    // Pins the texture points (in texture sizes) to the model points (one to four, on the
    // face's plane) and gives the side the material with the fitted placement. False, with
    // nothing changed, without a textured material, for another count or when the fit fails.
    bool PositionTexture(CMaterial* material, bool front, int32_t count,
                         const geometry::CPoint3d* modelPoints,
                         const geometry::CPoint2d* texturePoints);
    // The mapping of the side: the flat rows along the plane (or the projection direction)
    // and, for a placed side, its plane-to-texture transformation.
    TextureMapping GetTextureProjection(bool front) const;

    CMaterial* GetBackMaterial() const
    {
        return m_backMaterialAside ? FindAsideBackMaterial() : nullptr;
    }
    // Moves the back material's use (with notification) to the new material.
    void SetBackMaterial(CMaterial* material);

    // Display and picking in a view (FaceDisplay.cpp). Faces are not shown in wireframe
    // unless highlighted.
    void Draw(render::IModelView* view) override;
    bool IsShownInView(render::IModelView* view) override;
    int32_t Pick(shadows::IPickHelper* helper) override;
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& hit,
                      CInstancePath* path, bool skipHidden) override;
    bool PassesFilter(const geometry::IGeomFilter* filter) override;
    // The depths along the view direction of the face within the pick aperture (its corner
    // rays, vertices and edge crossings; FaceDepthRange.cpp); false when a corner ray misses
    // the face's plane or meets it behind the eye.
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // The side the camera sees; a face seen exactly edge-on counts as back-facing.
    bool IsFrontFacing(render::IModelView* view) const;
    // The side's material and its kind: 0 none (monochrome), 1 the face's own, 3 the layer's,
    // 4 the view's default; the view may substitute it.
    CMaterial* GetDisplayMaterial(render::IModelView* view, bool front, int& kind);
    // The display material and the colour of the side that faces the view.
    CMaterial* GetDisplayMaterial(render::IModelView* view) override;
    void GetVisibleColor(utils::CColor& color, render::IModelView* view);
    // The side's displayed material has a texture image that is not opaque.
    bool HasTranslucentDisplayMaterial(render::IModelView* view, bool front);
    // Fills when the face is shown, has loops and lies in none of the section planes.
    void DrawFillIfShown(render::IModelView* view, int side);
    bool IsSmoothShaded(render::IModelView* view) const { return DrawsSmooth(view); }
    // Unless the model's options draw hidden geometry: one of the face's edges is soft and
    // has more than one use.
    bool HasSharedSoftEdge() const;
    // The side's colour; its alpha is clamped to 0..255.
    void GetSideColor(utils::CColor& color, render::IModelView* view, bool front);
    CMaterial* GetSideMaterialAndColor(render::IModelView* view, bool front, utils::CColor& color,
                                       int& kind);
    // What ApplyFaceState changed, for RestoreFaceState.
    enum FaceStateFlags : uint32_t
    {
        kStateTexture = 0x1,
        kStateDepthWritesOff = 0x2,
        kStateAlphaTest = 0x4,
        kStateStipple = 0x8,
        kStateTextureMatrix = 0x10,
    };
    uint32_t ApplyFaceState(render::IModelView* view, bool front, CMaterial* material,
                            utils::CColor color, int kind);
    void RestoreFaceState(render::IDrawingHelper* helper, uint32_t flags, CMaterial* material);
    // The face is drawn with the material's texture: the view allows textures and is not in
    // its plain-colour mode or drawing entity ids, the material has a texture and the render
    // mode is a shaded one with "Texture" on (FaceTextureState.cpp).
    bool DrawsTextured(render::IModelView* view, const CMaterial* material) const;
    // Sets up the texture of a textured side (white material colours, the texture mapping,
    // the alpha test and depth writes of the material); what to undo.
    uint32_t ApplyTextureState(render::IModelView* view, bool front, CMaterial* material);
    // Binds the material's texture mapping for the side; true when it pushed the texture
    // matrix for the side's placement.
    bool ApplyTextureMatrix(render::IDrawingHelper* helper, bool front, CMaterial* material);
    void DrawHighlighted(render::IModelView* view);
    bool HasTransparentMaterial(render::IModelView* view, bool front);
    int32_t PickAtPoint(shadows::IPickHelper* helper);
    int32_t PickBoundary(shadows::IPickHelper* helper);
    int32_t PickWindowInside(shadows::IPickHelper* helper);

    // The box of the outer loop's positions (empty without loops). A face whose outer loop
    // has few uses works it out on each call; a larger one keeps it (in a table outside the
    // face: most faces have few uses) until InvalidateBounds, which every change of plane,
    // loops or positions calls.
    geometry::CBoundingBox3d GetCachedBoundingBox() const;
    void InvalidateBounds()
    {
        if (m_boundsKept.load(std::memory_order_relaxed))
        {
            ForgetKeptBounds();
        }
    }
    // An outer loop of more uses than this has its box kept.
    static constexpr int32_t kKeptBoundsUses = 16;

    CEnumLoopArray* NewLoopEnumerator() const;
    CEnumEdgeUseFace* NewEdgeUseEnumerator() const;
    CEnumEdgeFace* NewEdgeEnumerator() const;
    CEnumVertexFace* NewVertexEnumerator() const;

private:
    // Hands the pieces of a split to the component, lists them, passes glued entities on to
    // them (with glue), tells the back references of the replacement when notify is set, and
    // erases this face.
    void FinishSplit(CComponent* component, const std::vector<CFace*>& made,
                     const std::vector<CEdge*>& madeEdges, std::vector<CFace*>& faces,
                     std::vector<CEdge*>& edges, bool notify, bool glue);
    // The alpha test of a fully transparent material and, when asked, depth writes off.
    uint32_t ApplyTransparencyState(render::IDrawingHelper* helper, const CMaterial* material,
                                    bool depthWritesOff);
    // The check of the loops (steps up to the repairs of the removal list); false when the
    // check ends with result.
    bool CheckLoops(int32_t mode, ValidityResultMap* results, int32_t& result);
    bool CheckBackMaterial(int32_t mode, ValidityResultMap* results, int32_t& result);
    bool CheckPlane(int32_t mode, ValidityResultMap* results, int32_t& result);
    void ForgetKeptBounds() const;
    CMaterial* FindAsideBackMaterial() const;
    // Stores the back material link (null: none), without uses or marking the face changed.
    void StoreBackMaterialLink(CMaterial* material);

    // The small fields first, packed before the plane. m_boundsKept tells whether the table
    // of kept boxes has one for the face (any thread that asks for the box may set it).
    bool m_reversedSide = false;
    mutable std::atomic<bool> m_boundsKept{false};
    // The back material: most faces of a model have none, so it is kept outside the face, in
    // a table keyed by it, and this bit tells whether the face has an entry.
    bool m_backMaterialAside = false;
    uint32_t m_solidMarks = 0;
    geometry::CPlane3d m_plane{0.0, 0.0, 1.0, 0.0};
    CLoopArray m_loops;
};

// The edge between the vertices, or a new one with the marks (listed when a list is given);
// null for one vertex twice.
CEdge* FindOrCreateEdge(CVertex* from, CVertex* to, bool& created, bool soft, bool smooth,
                        std::vector<CEdge*>* newEdges);
// A triangle face over found or new edges, appended to the faces.
bool MakeTriangleFace(std::vector<CEdge*>& newEdges, CVertex* a, CVertex* b, CVertex* c, bool soft,
                      bool smooth, std::vector<CFace*>& newFaces, const geometry::CPlane3d& plane);
// New faces take the old face's properties, new edges too (keeping their marks, hidden, no
// material); both join the component.
// Each entity glued to the old face (a relationship from it to a drawing element) goes to
// the first new face that the centre of its bounds, projected into the old face's plane,
// is not outside of; a relationship that no new face takes is erased.
void ReattachGluedToFaces(const std::vector<CFace*>& faces, CFace* oldFace);
void AddSplitResults(CComponent* component, CFace* oldFace, const std::vector<CFace*>& faces,
                     const std::vector<CEdge*>& edges);

// Lays one repeat of the material's texture over the four corner points (seen along +z) on
// the front of every face, with the material; false when the material has no texture or
// the corners give no mapping.
bool ApplyTextureCorners(const std::vector<CFace*>& faces, CMaterial* material,
                         const geometry::CPoint3d corners[4]);
// The same for every face of the component.
bool ApplyTextureCornersToComponent(CComponent* component, CMaterial* material,
                                    const geometry::CPoint3d corners[4]);

// The face and the faces reached from it across soft edges with exactly two faces, added to
// the set; the set's count.
int32_t CollectFacesAcrossSoftEdges(CFace* face, CEntitySet& set);

// ReadObject with the CFace record.
CFace* ArchiveReadFace(mfc::CArchive& archive);

// Faces hide what lies behind them: not wireframe, not X-ray and back edges not drawn.
bool FacesOccludeInView(render::IModelView* view);

} // namespace orlend::model
