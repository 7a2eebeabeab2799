/*
 * Registers the clip plane, section cut, section plane and image overlay nodes with the engine and
 * routes their traversal to the matching shaders. Registration describes the fields first-hand in
 * arkRegisterInitialize, while arkRegisterUser puts a dispatchToShader instance on the class's
 * meta object. From then on a traversal visiting one of these nodes ends up in the shader held by
 * the named ShaderLibrary member. What the shader needs is kept in the node's fields.
 */
#include "velmoraext/PlaneNodes.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
// Enough for the nodes whose only field of an engine object type is the attribute list.
const Core::vlArkRegisterCall kListFirst[] = {&Attrs::vlNonRefCountedAttrList::arkRegister,
                                              nullptr};
// SectionPlane alone also refers to vlNode, through its quad and outline fields, so it needs this
// longer array.
const Core::vlArkRegisterCall kListAndNodeFirst[] = {&Attrs::vlNonRefCountedAttrList::arkRegister,
                                                     &Sg::vlNode::arkRegister, nullptr};
} // namespace

// The array passed last has to cover the engine classes the node's fields refer to. A node that
// gains a field of another engine class needs an array with that class's arkRegister before the
// closing null.
VL_IMPLEMENT_ENGINE_CLASS(ClipPlane, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ClipPlane::arkRegisterInitialize, &ClipPlane::arkRegisterUser,
                          kListFirst)
VL_IMPLEMENT_ENGINE_CLASS(SectionCut, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &SectionCut::arkRegisterInitialize, &SectionCut::arkRegisterUser,
                          kListFirst)
VL_IMPLEMENT_ENGINE_CLASS(SectionPlane, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &SectionPlane::arkRegisterInitialize, &SectionPlane::arkRegisterUser,
                          kListAndNodeFirst)
VL_IMPLEMENT_ENGINE_CLASS(ImageOverlay, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ImageOverlay::arkRegisterInitialize, &ImageOverlay::arkRegisterUser,
                          kListFirst)

Math::vlVec4fMetaField* ClipPlane::k_plane = nullptr;
Core::vlObjectRefMetaField* ClipPlane::k_attrList = nullptr;

ClipPlane::ClipPlane() : _attrList(nullptr) {}

void ClipPlane::arkRegisterInitialize()
{
    // The plane is an engine vector held by value, so it uses the engine's own vector field type,
    // with no model pointer or record row.
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD(ClipPlane, plane, Math::vlVec4fMetaField),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ClipPlane, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void ClipPlane::arkRegisterUser()
{
    // Node class, shader class and library member must match; a new node type needs its own
    // instance of this template.
    detail::installTraversalFunction(
        _Meta,
        &detail::dispatchToShader<ClipPlane, ClipPlaneShader, &ShaderLibrary::clip_plane_shader>);
}

// SectionCut and SectionPlane both have a sectionPlane field for the same model class, but each
// has its own key, and setting one node's pointer leaves the other node untouched.
Core::vlStructMetaField* SectionCut::k_sectionPlane = nullptr;
Core::vlObjectRefMetaField* SectionCut::k_attrList = nullptr;

SectionCut::SectionCut() : _sectionPlane(nullptr), _attrList(nullptr) {}

void SectionCut::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(SectionCut, sectionPlane),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(SectionCut, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void SectionCut::arkRegisterUser()
{
    detail::installTraversalFunction(_Meta,
                                     &detail::dispatchToShader<SectionCut, SectionCutShader,
                                                               &ShaderLibrary::section_cut_shader>);
}

bool SectionCut::hasGeometry() const
{
    // Only the number of direct children counts: 0 gives false and 1 gives true, even if that
    // child itself holds nothing to draw.
    return getChildCount() > 0;
}

Core::vlStructMetaField* SectionPlane::k_sectionPlane = nullptr;
Core::vlStructMetaField* SectionPlane::k_sectionPlaneProperty = nullptr;
Core::vlObjectRefMetaField* SectionPlane::k_attrList = nullptr;
Core::vlObjectRefMetaField* SectionPlane::k_quadGeometry = nullptr;
Core::vlObjectRefMetaField* SectionPlane::k_outlineGeometry = nullptr;

// Null stands for "not set yet" in all four pointers. The two geometry members also have to be
// null because their setters pass the old value to replaceReference.
SectionPlane::SectionPlane()
    : _sectionPlane(nullptr), _attrList(nullptr), _quadGeometry(nullptr), _outlineGeometry(nullptr)
{
}

void SectionPlane::arkRegisterInitialize()
{
    // Three kinds of storage meet here: the model pointer is not counted, the property record is
    // copied by value, and the quad and outline are counted references. A new field needs the row
    // macro that fits its ownership.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(SectionPlane, sectionPlane),
        VL_VELMORAEXT_RECORD_FIELD_(SectionPlane, sectionPlaneProperty, SectionPlaneProperty),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(SectionPlane, attrList),
        VL_VELMORAEXT_REF_FIELD_(SectionPlane, quadGeometry, Sg::vlNode),
        VL_VELMORAEXT_REF_FIELD_(SectionPlane, outlineGeometry, Sg::vlNode),
    };
    VL_REGISTER_FIELDS(fields);
}

void SectionPlane::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<SectionPlane, SectionPlaneShader,
                                         &ShaderLibrary::section_plane_shader>);
}

void SectionPlane::setQuadGeometry(Sg::vlNode* node)
{
    // Neither this setter nor the one for the outline touches the group's child list, so the nodes
    // are reached through their getters.
    detail::replaceReference(_quadGeometry, node);
}

void SectionPlane::setOutlineGeometry(Sg::vlNode* node)
{
    detail::replaceReference(_outlineGeometry, node);
}

Core::vlObjectRefMetaField* ImageOverlay::k_attrList = nullptr;

ImageOverlay::ImageOverlay() : _attrList(nullptr) {}

void ImageOverlay::arkRegisterInitialize()
{
    // The overlay has no model pointer and no property record; beyond what it inherits from the
    // group, the attribute list is the one field described.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ImageOverlay, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void ImageOverlay::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<ImageOverlay, ImageOverlayShader,
                                         &ShaderLibrary::image_overlay_shader>);
}

} // namespace Vor::tarvio
