/*
 * Builds the node tree for three coloured axis lines. BuildAxes puts the line width on the root,
 * hangs an auto-scaling frame below it and fills that frame with one AxisLine result per axis, so
 * the width applies to all three lines while each brings its own colour. Smart pointers hold the
 * nodes during the build, so an exception releases what was made so far.
 */
#include "scenegraph/CoordinateSystemBuilder.h"

#include "platform/engine/VLAttrs/vlGeometryAttr.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLMath/vlVolume.h"
#include "platform/engine/VLSg/vlNode.h"
#include "scenegraph/EngineConversions.h"
#include "scenegraph/detail/EngineNodes.h"
#include "velmoraext/AutoTransform.h"
#include "velmoraext/GeometryShader.h"

#include <new>

namespace tarvio::graphics
{

using orlend::geometry::CPoint3d;
using Vor::Core::vlSmartPointer;

// The single-precision 0.7 widened to double, as the colours have always been made.
const orlend::utils::CColor CoordinateSystemBuilder::kXAxisColor(static_cast<double>(0.7f), 0.0,
                                                                 0.0, 1.0);
// The widened value is slightly below 0.7, so scaled by 255 it comes to just under 178.5 and lands
// on 178 whether it is truncated or rounded to nearest.
const orlend::utils::CColor CoordinateSystemBuilder::kYAxisColor(0.0, static_cast<double>(0.7f),
                                                                 0.0, 1.0);
const orlend::utils::CColor CoordinateSystemBuilder::kZAxisColor(0.0, 0.0,
                                                                 static_cast<double>(0.7f), 1.0);

CoordinateSystemBuilder::~CoordinateSystemBuilder() = default;

Vor::Sg::vlAttrSet* CoordinateSystemBuilder::BuildAxes() const
{
    vlSmartPointer<Vor::Sg::vlAttrSet> root = detail::MakeNode<Vor::Sg::vlAttrSet>();
    vlSmartPointer<Vor::Attrs::vlLineWidthAttr> width =
        detail::MakeNode<Vor::Attrs::vlLineWidthAttr>();
    width->setWidth(3.0f);
    root->appendAttr(width);

    // Auto-scale only: the frame stays at the origin and keeps the definition's axes.
    vlSmartPointer<Vor::tarvio::AutoTransform> frame =
        detail::MakeNode<Vor::tarvio::AutoTransform>();
    frame->setAutoScale(true);
    const double length = kAxisLength;
    const CPoint3d origin(0.0, 0.0, 0.0);
    const CPoint3d ends[3] = {{length, 0.0, 0.0}, {0.0, length, 0.0}, {0.0, 0.0, length}};
    // The order must match that of ends, because one index picks both the end point and the colour
    // of an axis.
    const orlend::utils::CColor* colors[3] = {&kXAxisColor, &kYAxisColor, &kZAxisColor};
    for (int axis = 0; axis < 3; ++axis)
    {
        vlSmartPointer<Vor::Sg::vlAttrSet> line;
        // AxisLine hands over a reference of its own, so it is adopted rather than counted again;
        // a plain assignment would leave one reference too many.
        line.adopt(AxisLine(origin, ends[axis], *colors[axis]));
        frame->appendChild(line);
    }
    root->appendChild(frame);
    return root.detach();
}

Vor::Sg::vlAttrSet* CoordinateSystemBuilder::AxisLine(const CPoint3d& start, const CPoint3d& end,
                                                      const orlend::utils::CColor& color)
{
    vlSmartPointer<Vor::Sg::vlAttrSet> set = detail::MakeNode<Vor::Sg::vlAttrSet>();
    vlSmartPointer<Vor::Attrs::vlColorAttr> colorAttr = detail::MakeNode<Vor::Attrs::vlColorAttr>();
    colorAttr->set(Vor::Math::vlVec4f(color.GetRedF(), color.GetGreenF(), color.GetBlueF(),
                                      color.GetAlphaF()));
    set->appendAttr(colorAttr);

    vlSmartPointer<Vor::tarvio::GeometryShader> node =
        detail::MakeNode<Vor::tarvio::GeometryShader>();
    vlSmartPointer<Vor::Math::vlAABox> bound = detail::MakeNode<Vor::Math::vlAABox>();
    // The box must start without any point, so that extending it by the two ends gives exactly the
    // extent of the line.
    bound->empty();
    vlSmartPointer<Vor::Attrs::vlGeometryAttr> attr =
        detail::MakeNode<Vor::Attrs::vlGeometryAttr>();
    Vor::Gfx::vlVertexFormat format;
    format.setHasPositions(true);
    // The call answers the number of vertices it set up; anything but the two asked for is treated
    // as a failed allocation.
    if (attr->configureVertexArray(format, 2, 1, nullptr) != 2)
    {
        throw std::bad_alloc();
    }
    const Vor::Math::vlVec3f points[2] = {PointToVec3f(start), PointToVec3f(end)};
    for (unsigned i = 0; i < 2; ++i)
    {
        attr->setPosition(i, points[i]);
        bound->extendBy(points[i]);
    }
    attr->configurePrimitive(Vor::Gfx::VL_GFX_DRAW_LINES, 1, 0, 0);
    node->addGeometryAttr(attr);
    node->setBound(bound);
    set->appendChild(node);
    // Detaching gives the local reference to the caller instead of releasing it when the pointer
    // goes out of scope.
    return set.detach();
}

} // namespace tarvio::graphics
