/*
 * Stores the faces of a group with prepared geometry for front and back, and routes the group to a
 * shader. Bulk and clustered geometry sit in two independent arrays indexed by side, so setting
 * one does not clear the other. ImageFace inherits all this storage, adds a normal and installs
 * its own traversal function to reach a different shader.
 */
#include "velmoraext/FaceNodes.h"

#include "platform/engine/VLCore/vlArrayMetaFields.h"
#include "platform/engine/VLMath/vlMathMetaFields.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
// Names each engine class that the FaceGroup fields refer to, ended by nullptr. ImageFace passes
// no such list, as its one added field is a vector.
const Core::vlArkRegisterCall kFaceGroupFirst[] = {
    &FaceList::arkRegister, &Attrs::vlNonRefCountedAttrList::arkRegister,
    &Sg::vlGeometry::arkRegister, &Sg::vlGroup::arkRegister, nullptr};

// Keeps the side within the two-element arrays. An enum parameter can still carry a cast value
// such as 2, which would index past the end.
bool validSide(FaceSide side)
{
    return side == FACE_SIDE_FRONT || side == FACE_SIDE_BACK;
}
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(FaceGroup, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &FaceGroup::arkRegisterInitialize, &FaceGroup::arkRegisterUser,
                          kFaceGroupFirst)
VL_IMPLEMENT_ENGINE_CLASS(ImageFace, FaceGroup, ::_tarvio_velmoraext_Init,
                          &ImageFace::arkRegisterInitialize, &ImageFace::arkRegisterUser, nullptr)

Core::vlStructMetaField* FaceGroup::k_parentComponent = nullptr;
Core::vlStructMetaField* FaceGroup::k_faceProperty = nullptr;
Core::vlObjectRefMetaField* FaceGroup::k_faceList = nullptr;
Core::vlObjectRefMetaField* FaceGroup::k_attrList = nullptr;
Core::vlObjectRefArrayMetaField* FaceGroup::k_bulkGeometry = nullptr;
Core::vlObjectRefArrayMetaField* FaceGroup::k_clusteredGeometry = nullptr;

FaceGroup::FaceGroup()
    : _parentComponent(nullptr), _faceList(nullptr),
      _attrList(nullptr), _bulkGeometry{nullptr, nullptr}, _clusteredGeometry{nullptr, nullptr}
{
}

void FaceGroup::arkRegisterInitialize()
{
    // Both element counts of 2 must match the sizes of the member arrays and the FaceSide values.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(FaceGroup, parentComponent),
        VL_VELMORAEXT_RECORD_FIELD_(FaceGroup, faceProperty, FaceProperty),
        VL_VELMORAEXT_REF_FIELD_(FaceGroup, faceList, FaceList),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(FaceGroup, attrList),
        VL_FIELD_SET(FaceGroup, bulkGeometry, Core::vlObjectRefArrayMetaField,
                     f->setElementCount(2);
                     f->setReferencedClass(Sg::vlGeometry::getClassTypeLazy())),
        VL_FIELD_SET(FaceGroup, clusteredGeometry, Core::vlObjectRefArrayMetaField,
                     f->setElementCount(2);
                     f->setReferencedClass(Sg::vlGroup::getClassTypeLazy())),
    };
    VL_REGISTER_FIELDS(fields);
}

void FaceGroup::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<FaceGroup, FaceShader, &ShaderLibrary::face_shader>);
}

void FaceGroup::setFaceList(FaceList* list)
{
    detail::replaceReference(_faceList, list);
}

// For an invalid side nothing is stored and no reference is taken, so the caller's object is left
// as it was.
void FaceGroup::setBulkGeometry(FaceSide side, Sg::vlGeometry* geometry)
{
    if (validSide(side))
        detail::replaceReference(_bulkGeometry[side], geometry);
}

// Null has two meanings here: the side is invalid, or nothing has been set for it.
Sg::vlGeometry* FaceGroup::getBulkGeometry(FaceSide side) const
{
    return validSide(side) ? _bulkGeometry[side] : nullptr;
}

// With only the front set this is false, although getBulkGeometry still returns the front node.
bool FaceGroup::hasBulkGeometry() const
{
    return _bulkGeometry[FACE_SIDE_FRONT] != nullptr && _bulkGeometry[FACE_SIDE_BACK] != nullptr;
}

void FaceGroup::setClusteredGeometry(FaceSide side, Sg::vlGroup* group)
{
    if (validSide(side))
        detail::replaceReference(_clusteredGeometry[side], group);
}

Sg::vlGroup* FaceGroup::getClusteredGeometry(FaceSide side) const
{
    return validSide(side) ? _clusteredGeometry[side] : nullptr;
}

// Looks at the group pointers only; a group without children still counts as present.
bool FaceGroup::hasClusteredGeometry() const
{
    return _clusteredGeometry[FACE_SIDE_FRONT] != nullptr &&
           _clusteredGeometry[FACE_SIDE_BACK] != nullptr;
}

Math::vlVec3fMetaField* ImageFace::k_faceNormal = nullptr;

void ImageFace::arkRegisterInitialize()
{
    // Only the normal is listed; the remaining fields come from the parent class FaceGroup.
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(ImageFace, faceNormal, Math::vlVec3fMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

// Installed on ImageFace's own _Meta, so these nodes go to image_face_shader and not to the
// face_shader used for a plain FaceGroup.
void ImageFace::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta,
        &detail::dispatchToShader<ImageFace, ImageFaceShader, &ShaderLibrary::image_face_shader>);
}

} // namespace Vor::tarvio
