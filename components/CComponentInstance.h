#pragma once

// One placement of a component definition inside a component (the model's root or another
// definition) under a transformation. The instance holds no geometry: its bounds, drawing
// and picking go to its definition. The definition's instance list and the instance's
// definition pointer stay in step through the definition's instance operations.
//
// File form (class version 5) after the drawing-element part: the definition as an object
// reference, the transformation (13 doubles), the name (save formats 5000 on) and the GUID
// (14000 on). Older class versions: 0 adds an ignored int32 after the transformation, 1 that
// int32 and a material flag with reference, 2 the material only, 3 neither, 4 the name.

#include "components/CComponent.h"
#include "foundation/GuidValue.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"

#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{

class CComponentDefinition;
class CEntitySet;
class CRelationship;

class CComponentInstance : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CComponentInstance)

public:
    // No definition, the identity, an empty name and a new GUID.
    CComponentInstance();
    // The definition pointer, transformation, name and GUID; the copy is not listed by the
    // definition until whoever places it adds it.
    CComponentInstance(const CComponentInstance& other);
    CComponentInstance& operator=(const CComponentInstance&) = delete;
    ~CComponentInstance() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Leaves the definition's instance list first.
    void Erase() override;
    // The new transformation applies x after the current one.
    void Transform(const geometry::CTransformation& x) override;
    CEntity* Clone() const override { return new CComponentInstance(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etComponentInstance; }

    // Nothing without a definition; otherwise the definition's geometry under x * T.
    void GetTransformedBounds(const geometry::CTransformation& x,
                              geometry::CBoundingBox3d& box) const override;
    // The definition's box (widened for camera-facing ones) mapped by T.
    void GetBounds(geometry::CBoundingBox3d& box) const override;
    // True without a filter and for definitions holding guides or texts; else the filter's
    // box test of the placed box (grown by a tenth of its diagonal around section planes).
    bool PassesFilter(const geometry::IGeomFilter* filter) override;
    bool CanExplode() const override { return true; }
    // ExplodeInto with copies and the instance's layer passed on; the context is the view.
    void Explode(void* context, CEntitySet& entities) override;
    // Puts the definition's entities (copies, or with move the entities themselves) into
    // the instance's parent under its transformation, cutting openings into the face it is
    // glued to; the instance stays (callers erase it). The set receives the new entities.
    void ExplodeInto(render::IModelView* view, CEntitySet* out, bool move, bool inheritLayer);
    // The volume of a closed-solid definition placed by x * T (T without x); false for a
    // definition that is no closed solid.
    bool ComputeVolume(const geometry::CTransformation* x, double& volume);
    bool GetVolume(double& volume) { return ComputeVolume(nullptr, volume); }

    // Orthonormalizes the stored transformation after every change.
    virtual void NormalizeTransformation();
    virtual bool IsOnlyInstance() const;
    // Lets the entities glued to the instance know that their display changed.
    virtual void InvalidateDependents();

    CComponentDefinition* GetDefinition() const { return m_definition; }
    // For the definition's instance-list operations only.
    void SetDefinition(CComponentDefinition* definition);
    const geometry::CTransformation& GetTransformation() const { return m_transformation; }
    void SetTransformation(const geometry::CTransformation& transformation);
    // The transformation to draw and pick with: the stored one, turned about its own z axis
    // toward the view direction for a camera-facing definition that is not open for editing.
    geometry::CTransformation GetDrawTransform(const render::IModelView* view) const;
    // R = T turned about T's z axis through T's origin until T's y axis, seen through the
    // parent, points along the direction; T unchanged when looked at along z or already there.
    static void RotateToFace(geometry::CTransformation& transform,
                             const geometry::CVector3d& direction,
                             const geometry::CTransformation& parent);
    // The draw transformation turned toward the light for definitions whose shadows face the
    // sun (by at most a quarter turn either way).
    geometry::CTransformation GetViewTransform(const render::IModelView* view,
                                               const geometry::CVector3d& lightDirection) const;

    // Draws the instance's definition for one pass (made on the stack by the pass).
    class Drawer
    {
    public:
        virtual ~Drawer() = default;
        virtual void DrawDefinition(CComponentInstance* instance, render::IModelView* view) = 0;
    };
    // The common frame of the passes: edit context, material, layer and transformation
    // pushed around the drawer, all popped on every exit. Instances nested deeper than
    // kMaxDrawDepth draw nothing.
    void DrawWith(Drawer& drawer, render::IModelView* view, bool toGL);
    void DrawFacesRecursively(render::IModelView* view);
    void DrawEdgesRecursively(render::IModelView* view);
    void DrawBackEdges(render::IModelView* view);
    void DrawEdgesItemBuffer(render::IModelView* view);
    void DrawEdgesNPR(render::IModelView* view);
    void DrawAnnotations(render::IModelView* view);
    static constexpr int kMaxDrawDepth = 64;

    // Pushes the instance's own material as the view's draw object; false when it has none.
    bool PushDrawMaterial(render::IModelView* view);
    void PopDrawMaterial(render::IModelView* view);

    // Immediate drawing: a box for an instance too small to see at reduced detail, else the
    // definition with mirrored front faces kept, hidden stipples, the selection box and the
    // instance axes.
    void Draw(render::IModelView* view) override;
    // The 32 x 32 grid stipple of hidden instances (128 bytes).
    static const unsigned char* HiddenPolygonStipple();
    static constexpr uint16_t kHiddenLineStipple = 0x3333;

    // The box, axes and hit test of the component being edited.
    geometry::CBoundingBox3d GetEditBox(render::IModelView* view) const;
    void DrawEditBox(render::IModelView* view);
    bool IsScreenPointInEditBox(render::IModelView* view, int x, int y);
    void DrawEditAxes(render::IModelView* view);

    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    // 1 hit bits of the definition, 0 when the edit context hides it; nothing is picked
    // without the helper's view.
    int32_t Pick(shadows::IPickHelper* helper) override;
    // The definition's hit under T; the instance then the definition's path join the path.
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& point,
                      CInstancePath* path, bool skipHidden) override;
    void MakeAxesPerpendicular();
    void RemoveScaling();
    void SetScales(const geometry::CVector3d& scales);
    void SetUniformScale(double factor) { SetScales(geometry::CVector3d(factor, factor, factor)); }
    // Projects the instance along the direction from the reference plane onto the target;
    // false when the line through the origin misses the target.
    bool ProjectOntoPlane(const geometry::CVector3d& direction, const geometry::CPlane3d& reference,
                          const geometry::CPlane3d& target);

    const utils::orlend_ustring& GetName() const { return m_name; }
    // Trimmed of white space at both ends; marks changed only on a change.
    void SetName(const utils::orlend_ustring& name);
    const utils::GuidValue& GetGuid() const { return m_guid; }
    void SetGuid(const utils::GuidValue& guid) { m_guid = guid; }

    bool IsGlued() const;
    // The plane through the origin normal to the z axis and the entity glued to; false and
    // the plane z = 0 without glue.
    bool GetGluePlane(geometry::CPlane3d& plane, CEntity*& entity) const;
    bool IsSolid(bool ignoreLock) const;

    // The definition's box widened for every turn about its z axis when it faces the camera.
    static geometry::CBoundingBox3d WidenForCamera(const geometry::CBoundingBox3d& box);

protected:
    // The four steps that end every change of the transformation.
    void StoreTransformation(const geometry::CTransformation& transformation);
    bool FacesCamera() const;

    CComponentDefinition* m_definition = nullptr;
    geometry::CTransformation m_transformation;
    utils::orlend_ustring m_name;
    utils::GuidValue m_guid;
};

// Unless the element is on the default layer, pushes its layer as the view's inherited
// drawing layer (answering true), or pops it.
bool PushDrawLayer(const CDrawingElement* element, render::IModelView* view);
void PopDrawLayer(const CDrawingElement* element, render::IModelView* view);

} // namespace orlend::model
