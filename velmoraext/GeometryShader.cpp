/*
 * Draws a geometry node according to the geometry state on top of the traversal's attribute stack.
 * The installed traversal function casts its arguments and hands over to shade, which skips hidden
 * geometry, lets getFadeAttrs put a blended colour into _pushedAttrs for faded geometry, and then
 * pushes that list around the ordinary geometry traversal. The list is scratch space shared by the
 * two methods and has to be empty again when shade returns.
 */
#include "velmoraext/GeometryShader.h"

#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"
#include "velmoraext/detail/FieldRows.h"
#include "velmoraext/detail/NodeSupport.h"

namespace Vor::tarvio
{

namespace
{
const Core::vlArkRegisterCall kListFirst[] = {&Attrs::vlAttrList::arkRegister, nullptr};

Sg::VL_TRAVERSAL_RETURN traverseGeometryShader(Sg::vlTraversal* traversal, Core::vlObject* object)
{
    GeometryShader* node = GeometryShader::dynamicCast(object);
    Sg::vlCommonTraversal* common = Sg::vlCommonTraversal::dynamicCast(traversal);
    // A failed cast means another kind of object or traversal; the visit goes on and this node
    // does nothing.
    if (node == nullptr || common == nullptr)
        return Sg::VL_TRAVERSAL_CONTINUE;
    return node->shade(common);
}
} // namespace

VL_IMPLEMENT_ENGINE_CLASS(GeometryShader, Sg::vlGeometry, ::_tarvio_velmoraext_Init,
                          &GeometryShader::arkRegisterInitialize, &GeometryShader::arkRegisterUser,
                          kListFirst)

Core::vlObjectRefMetaField* GeometryShader::k_pushedAttrs = nullptr;

GeometryShader::GeometryShader() : _pushedAttrs(nullptr) {}

void GeometryShader::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_VELMORAEXT_CONSTRUCTED_FIELD_(GeometryShader, pushedAttrs, Attrs::vlAttrList),
    };
    VL_REGISTER_FIELDS(fields);
}

void GeometryShader::arkRegisterUser()
{
    detail::installTraversalFunction(_Meta, &traverseGeometryShader);
}

void GeometryShader::getFadeAttrs(float weight, const Math::vlVec4f& fadeColor,
                                  Sg::vlCommonTraversal* traversal, Attrs::vlAttrList* list)
{
    Core::vlMetaObject* colorMeta = Attrs::vlColorAttr::getClassMetaSafe();
    auto* current =
        Attrs::vlColorAttr::dynamicCast(traversal->getAttrStackManager()->getTop(colorMeta));
    if (current == nullptr)
        return;
    Math::vlVec4f color;
    current->get(color);
    Math::vlVec4f faded;
    // The blend runs from the fade colour to the current one: with weight 0.25, a fade channel of
    // 1.0 and a current channel of 0.2 give 1.0 + 0.25 * (0.2 - 1.0) = 0.8.
    faded.lerp(weight, fadeColor, color);
    Sg::vlObjectPool* pool = traversal->getAttrPool(colorMeta);
    auto* attr = pool != nullptr ? Attrs::vlColorAttr::dynamicCast(pool->allocate()) : nullptr;
    // With no pooled attribute the list stays as it was, so the geometry keeps its unfaded colour.
    if (attr == nullptr)
        return;
    attr->set(faded);
    list->append(attr);
}

Sg::VL_TRAVERSAL_RETURN GeometryShader::shade(Sg::vlCommonTraversal* traversal)
{
    Sg::vlAttrStackManager* stacks = traversal->getAttrStackManager();
    auto* state =
        GeometryStateAttr::dynamicCast(stacks->getTop(GeometryStateAttr::getClassMetaSafe()));
    const GeometryState geometryState =
        state != nullptr ? state->getState() : GEOMETRY_STATE_NORMAL;
    if (geometryState == GEOMETRY_STATE_HIDDEN)
        return Sg::VL_TRAVERSAL_CONTINUE;
    // FADED can only come from a non-null state, because a missing one counts as NORMAL, so state
    // needs no test here.
    if (geometryState == GEOMETRY_STATE_FADED && _pushedAttrs != nullptr)
        getFadeAttrs(state->getFadeWeight(), state->getFadeColor(), traversal, _pushedAttrs);

    // Counted after the fade step, so that the colour appended there is pushed too.
    const uint32_t count = _pushedAttrs != nullptr ? _pushedAttrs->getCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
        stacks->fastPushAttr(_pushedAttrs->get(i));
    const Sg::VL_TRAVERSAL_RETURN result = Sg::vlCommonTraverseGeometry(traversal, this);
    // Popped in the reverse order of the pushes, as a stack requires.
    for (uint32_t i = count; i > 0; --i)
        stacks->fastPopAttr(_pushedAttrs->get(i - 1));
    // Otherwise the next visit would push this visit's colour again, and the list would grow with
    // each faded visit.
    if (_pushedAttrs != nullptr)
        _pushedAttrs->removeAll();
    return result;
}

} // namespace Vor::tarvio
