#pragma once

// The openings that component instances glued to a face cut into it: for one face, every
// outer loop of the cutting faces of each glued instance's definition (and of the instances
// nested in it), with the transformation that places it on the face and whether it runs
// reversed there.

#include "geometry/CTransformation.h"
#include "geometry/CVector3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CPolygon2d;
}

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CComponentDefinition;
class CComponentInstance;
class CFace;
class CLoop;
class CPerimeterFinder;
class CRelationship;

// The glue between a face (the relationship's first entity) and an instance (its second).
class COpening
{
public:
    COpening() = default;
    virtual ~COpening() = default;

    // True, and the relationship stored, when it glues a face and an instance shown in the
    // view whose definition cuts openings.
    bool Init(CRelationship* relationship, render::IModelView* view);
    CRelationship* GetRelationship() const { return m_relationship; }
    CFace* GetFace() const;
    CComponentInstance* GetInstance() const;
    CComponentDefinition* GetDefinition() const;
    CPerimeterFinder* GetPerimeterFinder() const;
    geometry::CTransformation GetInstanceTransformation() const;
    // Every loop of the opening lies strictly inside the polygon (in the host face's
    // plane frame); true without loops.
    virtual bool IsInside(const geometry::CPolygon2d& polygon) const;

protected:
    CRelationship* m_relationship = nullptr;
};

// One loop of an opening.
class COpeningLoop : public COpening
{
public:
    COpeningLoop() = default;
    COpeningLoop(CRelationship* relationship, CLoop* cuttingLoop,
                 const geometry::CTransformation& placement, bool isReversed);

    bool IsInside(const geometry::CPolygon2d& polygon) const override;
    // x, y, z per vertex in loop order, mapped by the transformation, each followed by the
    // host face's normal with normals; the array is sized to fit.
    void GetPoints(std::vector<double>& points, bool withNormals) const;
    // Minus the absolute area of the placed loop about the host face's normal; the given
    // transformation applied after the loop's own.
    double GetArea(const geometry::CTransformation* transformation = nullptr) const;
    int32_t GetEdgeUseCount() const;

    // Maps the cutting face's coordinates into the host face's.
    geometry::CTransformation transformation;
    // Fed backwards to tessellation, so that the loop runs as a hole.
    bool reversed = false;
    // The outer loop of a cutting face (not owned).
    CLoop* loop = nullptr;
};

class CEnumOpeningLoop
{
public:
    virtual ~CEnumOpeningLoop() = default;
    virtual void Reset() = 0;
    // The next loop (owned by the enumerator); false at the end.
    virtual bool Next(const COpeningLoop*& loop) = 0;
    virtual int32_t GetCount() const = 0;
    // The points that all loops give.
    virtual int32_t GetEdgeUseCount() const = 0;
    virtual const COpeningLoop* GetAt(int32_t index) const = 0;
};

class CEnumOpeningLoopFace : public CEnumOpeningLoop
{
public:
    // The most nested instances an opening follows.
    static constexpr int kMaxDepth = 64;

    // Over every opening of the face.
    CEnumOpeningLoopFace(CFace* face, render::IModelView* view);
    // Over the openings of one relationship.
    CEnumOpeningLoopFace(CRelationship* relationship, render::IModelView* view);

    void Reset() override { m_position = 0; }
    bool Next(const COpeningLoop*& loop) override;
    int32_t GetCount() const override { return static_cast<int32_t>(m_loops.size()); }
    int32_t GetEdgeUseCount() const override;
    const COpeningLoop* GetAt(int32_t index) const override
    {
        return &m_loops[static_cast<std::size_t>(index)];
    }
    CFace* GetFace() const { return m_face; }

private:
    void AddInstance(render::IModelView* view, CRelationship* relationship,
                     CComponentInstance* instance, const geometry::CTransformation& parent,
                     const geometry::CVector3d& hostNormal);

    CFace* m_face = nullptr;
    std::vector<COpeningLoop> m_loops;
    int32_t m_position = 0;
    // The definitions being followed, outermost first: one met inside itself is not
    // entered again.
    std::vector<const CComponentDefinition*> m_path;
};

// New enumerators that the caller deletes.
CEnumOpeningLoopFace* NewOpeningLoopFaceEnumerator(CFace* face, render::IModelView* view);
CEnumOpeningLoopFace* NewRelationshipOpeningLoopEnumerator(CRelationship* relationship,
                                                           render::IModelView* view);

// Whether a cutting face of normal a placed by the transformation on a host of normal b
// runs reversed: a . b > 0, inverted for a mirroring transformation.
bool IsLoopReversed(const geometry::CVector3d& a, const geometry::CVector3d& b,
                    const geometry::CTransformation& transformation);

} // namespace orlend::model
