#pragma once

// The face nodes of the viewer's scene graph: FaceGroup holds the faces of one component that
// share one FaceProperty, with prepared geometry per side; ImageFace is the FaceGroup of a
// picture placed in the model, with the normal of its plane. FaceGroup is dispatched to the
// face shader, ImageFace to the image-face shader.
//
// The geometry entries and the face list are referenced by their setters and released by the
// node; getters return them without a reference.

#include "platform/engine/VLCore/vlArrayMetaFields.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLSg/vlNode.h"
#include "velmoraext/GroupingKeys.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/detail/ShadedNode.h"

namespace Vor::tarvio
{

// The two sides of the faces: the index of the per-side geometry entries.
enum FaceSide
{
    FACE_SIDE_FRONT = 0,
    FACE_SIDE_BACK = 1
};

class VL_VELMORAEXT_API FaceGroup : public Sg::vlGroup
{
    VL_VELMORAEXT_SHADED_NODE_(FaceGroup)

    static Core::vlStructMetaField* k_parentComponent;
    static Core::vlStructMetaField* k_faceProperty;
    static Core::vlObjectRefMetaField* k_faceList;
    static Core::vlObjectRefArrayMetaField* k_bulkGeometry;
    static Core::vlObjectRefArrayMetaField* k_clusteredGeometry;

    FaceGroup();

    void setParentComponent(const orlend::model::CComponent* component)
    {
        _parentComponent = component;
    }
    const orlend::model::CComponent* getParentComponent() const { return _parentComponent; }
    void setFaceProperty(const FaceProperty& property) { _faceProperty = property; }
    const FaceProperty& getFaceProperty() const { return _faceProperty; }
    void setFaceList(FaceList* list);
    FaceList* getFaceList() const { return _faceList; }

    // One geometry node per side; a side outside 0 and 1 is ignored (null).
    void setBulkGeometry(FaceSide side, Sg::vlGeometry* geometry);
    Sg::vlGeometry* getBulkGeometry(FaceSide side) const;
    // True only when both sides have their geometry.
    bool hasBulkGeometry() const;
    // One group of geometry nodes per side.
    void setClusteredGeometry(FaceSide side, Sg::vlGroup* group);
    Sg::vlGroup* getClusteredGeometry(FaceSide side) const;
    bool hasClusteredGeometry() const;

protected:
    const orlend::model::CComponent* _parentComponent;
    FaceProperty _faceProperty;
    FaceList* _faceList;
    Attrs::vlNonRefCountedAttrList* _attrList;
    Sg::vlGeometry* _bulkGeometry[2];
    Sg::vlGroup* _clusteredGeometry[2];
};

class VL_VELMORAEXT_API ImageFace : public FaceGroup
{
    VL_ENGINE_CLASS(ImageFace)
    VL_ENGINE_CLASS_FIELDS
    VL_ENGINE_CLASS_USER_HOOK

    static Math::vlVec3fMetaField* k_faceNormal;

    void setFaceNormal(const Math::vlVec3f& normal) { _faceNormal = normal; }
    const Math::vlVec3f& getFaceNormal() const { return _faceNormal; }

protected:
    Math::vlVec3f _faceNormal;
};

} // namespace Vor::tarvio
