/*
 * Builds one-triangle geometry for test scenes: makeTriangle creates a node and passes it to
 * addTriangle, which appends a new attribute, so repeated calls on one node add further triangles.
 */
#include "tests/velmoraext/VelmoraTestSupport.h"

#include "platform/engine/VLAttrs/vlGeometryAttr.h"

using namespace Vor;

Core::vlSmartPointer<Sg::vlGeometry> VelmoraTest::makeTriangle(float z)
{
    Core::vlSmartPointer<Sg::vlGeometry> node = Sg::vlGeometry::_instantiateRef();
    addTriangle(node, z);
    return node;
}

void VelmoraTest::addTriangle(Sg::vlGeometry* node, float z)
{
    Core::vlSmartPointer<Attrs::vlGeometryAttr> attr = Attrs::vlGeometryAttr::_instantiateRef();
    Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    // Sizes the array for three vertices, which the setPosition calls below then fill.
    attr->configureVertexArray(format, 3, Attrs::vlGeometryAttr1_5::kClientMemory, nullptr);
    attr->setPosition(0, {0, 0, z});
    attr->setPosition(1, {1, 0, z});
    attr->setPosition(2, {0, 1, z});
    attr->configurePrimitive(Gfx::VL_GFX_DRAW_TRIANGLES, 1, 0, 0);
    node->addGeometryAttr(attr);
}
