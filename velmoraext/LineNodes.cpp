/*
 * Registers the edge, polyline, construction line and construction point nodes with the engine and
 * connects each to its shader. For each class the implementation macro is given two callbacks:
 * arkRegisterInitialize describes the fields, and arkRegisterUser installs a traversal function on
 * the class's meta object. A traversal that reaches such a node then goes through dispatchToShader
 * to the shader slot named there. The nodes only store data; setters for counted engine objects go
 * through replaceReference.
 */
#include "velmoraext/LineNodes.h"

#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
// Classes to register ahead of the node class, because its fields refer to them; the null entry
// ends the array.
const Core::vlArkRegisterCall kListFirst[] = {&Attrs::vlNonRefCountedAttrList::arkRegister,
                                              nullptr};
// EdgeGroup also has a field of type EdgeList, so that class joins the list.
const Core::vlArkRegisterCall kEdgeGroupFirst[] = {
    &EdgeList::arkRegister, &Attrs::vlNonRefCountedAttrList::arkRegister, nullptr};
// The two geometry fields of ConstructionPoint are typed as vlNode, hence the extra entry.
const Core::vlArkRegisterCall kPointFirst[] = {&Attrs::vlNonRefCountedAttrList::arkRegister,
                                               &Sg::vlNode::arkRegister, nullptr};
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(EdgeGroup, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &EdgeGroup::arkRegisterInitialize, &EdgeGroup::arkRegisterUser,
                          kEdgeGroupFirst)
VL_IMPLEMENT_ENGINE_CLASS(PolylineGroup, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &PolylineGroup::arkRegisterInitialize, &PolylineGroup::arkRegisterUser,
                          kListFirst)
VL_IMPLEMENT_ENGINE_CLASS(ConstructionLine, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ConstructionLine::arkRegisterInitialize,
                          &ConstructionLine::arkRegisterUser, kListFirst)
VL_IMPLEMENT_ENGINE_CLASS(ConstructionPoint, Sg::vlGroup, ::_tarvio_velmoraext_Init,
                          &ConstructionPoint::arkRegisterInitialize,
                          &ConstructionPoint::arkRegisterUser, kPointFirst)

Core::vlStructMetaField* EdgeGroup::k_edgeProperty = nullptr;
Core::vlObjectRefMetaField* EdgeGroup::k_edgeList = nullptr;
// The class body does not spell out this member; its declaration comes from
// VL_VELMORAEXT_SHADED_NODE_, and each node class using that macro needs its own definition like
// this one.
Core::vlObjectRefMetaField* EdgeGroup::k_attrList = nullptr;

// Only the raw pointers need a start value here: the property record has default member values and
// _kept starts empty by itself.
EdgeGroup::EdgeGroup() : _edgeList(nullptr), _attrList(nullptr) {}

void EdgeGroup::arkRegisterInitialize()
{
    // _kept has no row, so the engine's field descriptions do not cover it; the unique_ptr alone
    // frees it with the group.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_RECORD_FIELD_(EdgeGroup, edgeProperty, EdgeProperty),
        VL_VELMORAEXT_REF_FIELD_(EdgeGroup, edgeList, EdgeList),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(EdgeGroup, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void EdgeGroup::arkRegisterUser()
{
    // The template arguments name the node class, the shader class and the ShaderLibrary member
    // that supplies the shader. All three must belong together, and the pairing is fixed at
    // compile time for the whole class.
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<EdgeGroup, EdgeShader, &ShaderLibrary::edge_shader>);
}

void EdgeGroup::setEdgeList(EdgeList* list)
{
    // The member is passed along with the new list so that the old reference can be given up and
    // the new one taken in one step. A plain assignment would upset the reference counts.
    detail::replaceReference(_edgeList, list);
}

Core::vlStructMetaField* PolylineGroup::k_polylineProperty = nullptr;
Core::vlObjectRefMetaField* PolylineGroup::k_attrList = nullptr;

PolylineGroup::PolylineGroup() : _attrList(nullptr) {}

void PolylineGroup::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_RECORD_FIELD_(PolylineGroup, polylineProperty, PolylineProperty),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(PolylineGroup, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void PolylineGroup::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta,
        &detail::dispatchToShader<PolylineGroup, PolylineShader, &ShaderLibrary::polyline_shader>);
}

// The model pointer is described by a struct field, like the property record, and not by an object
// reference field as the attribute list is. That keeps it outside the engine's reference counting.
Core::vlStructMetaField* ConstructionLine::k_constructionLine = nullptr;
Core::vlStructMetaField* ConstructionLine::k_constructionLineProperty = nullptr;
Core::vlObjectRefMetaField* ConstructionLine::k_attrList = nullptr;

ConstructionLine::ConstructionLine() : _constructionLine(nullptr), _attrList(nullptr) {}

void ConstructionLine::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(ConstructionLine, constructionLine),
        VL_VELMORAEXT_RECORD_FIELD_(ConstructionLine, constructionLineProperty,
                                    ConstructionLineProperty),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ConstructionLine, attrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void ConstructionLine::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<ConstructionLine, ConstructionLineShader,
                                         &ShaderLibrary::construction_line_shader>);
}

Core::vlStructMetaField* ConstructionPoint::k_constructionPoint = nullptr;
Core::vlStructMetaField* ConstructionPoint::k_constructionPointProperty = nullptr;
Core::vlObjectRefMetaField* ConstructionPoint::k_attrList = nullptr;
Core::vlObjectRefMetaField* ConstructionPoint::k_pointGeometry = nullptr;
Core::vlObjectRefMetaField* ConstructionPoint::k_lineGeometry = nullptr;

// The pointers must start as null, because the first call of a geometry setter hands the member's
// old value to replaceReference.
ConstructionPoint::ConstructionPoint()
    : _constructionPoint(nullptr), _attrList(nullptr), _pointGeometry(nullptr),
      _lineGeometry(nullptr)
{
}

void ConstructionPoint::arkRegisterInitialize()
{
    // The point and line geometry are fields of their own; setting them does not add them to the
    // group's children.
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_MODEL_POINTER_FIELD_(ConstructionPoint, constructionPoint),
        VL_VELMORAEXT_RECORD_FIELD_(ConstructionPoint, constructionPointProperty,
                                    ConstructionPointProperty),
        VL_VELMORAEXT_ATTR_LIST_FIELD_(ConstructionPoint, attrList),
        VL_VELMORAEXT_REF_FIELD_(ConstructionPoint, pointGeometry, Sg::vlNode),
        VL_VELMORAEXT_REF_FIELD_(ConstructionPoint, lineGeometry, Sg::vlNode),
    };
    VL_REGISTER_FIELDS(fields);
}

void ConstructionPoint::arkRegisterUser()
{
    detail::installTraversalFunction(
        _Meta, &detail::dispatchToShader<ConstructionPoint, ConstructionPointShader,
                                         &ShaderLibrary::construction_point_shader>);
}

// Independent of setLineGeometry: either node can be replaced while the other stays.
void ConstructionPoint::setPointGeometry(Sg::vlNode* node)
{
    detail::replaceReference(_pointGeometry, node);
}

void ConstructionPoint::setLineGeometry(Sg::vlNode* node)
{
    detail::replaceReference(_lineGeometry, node);
}

} // namespace Vor::tarvio
