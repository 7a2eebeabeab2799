// The model view's drawing operations that entities, tools, shadows and stages draw with:
// conversions between pixels and model units, clipped lines, boxes, the polygon-offset
// stack, axis colours, the model-drawing bracket, the selection and the autopan.

#include "appearance/CRenderingOptions.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "components/CSectionClipPlanes.h"
#include "components/CSectionPlane.h"
#include "foundation/CNotificationSuspender.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CLayerManager.h"
#include "model/CMorrelCS.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/IGLContext.h"
#include "render/ViewAnimations.h"
#include "render/api/IDrawingHelper.h"

#include <vector>

namespace orlend::render
{

using geometry::CPoint3d;
using geometry::CVector3d;
using utils::CColor;

namespace
{
// Within this many pixels of the viewport's border a drag pans the view.
constexpr int kAutopanMargin = 2;
// The back-edge stipple of selected edges drawn through faces.
constexpr uint16_t kHiddenEdgeStipple = 0x0F0F;

// The section plane that clips a component is its active one as the section cuts show it.
bool SectionCutsShown(const appearance::CRenderingOptions* options)
{
    // Missing options count as cuts shown.
    return options == nullptr || options->GetDisplaySectionCuts();
}
} // namespace

// Maps 1, 2, 3 to the positive x, y and z directions, their negatives to the opposite ones and 0
// to the zero vector. The axis must lie from -3 to 3, because axis + 3 indexes the table directly:
// -2 reads entry 1, which is (0, -1, 0).
geometry::CUnitVector3d SignedAxisDirection(int axis)
{
    struct Table
    {
        geometry::CUnitVector3d entries[7];
        Table()
        {
            // Index axis + 3; the normalising constructor leaves the zero entry zero.
            entries[3] = geometry::CUnitVector3d(CVector3d(0.0, 0.0, 0.0));
            entries[4] = geometry::CUnitVector3d(CVector3d(1.0, 0.0, 0.0));
            entries[5] = geometry::CUnitVector3d(CVector3d(0.0, 1.0, 0.0));
            entries[6] = geometry::CUnitVector3d(CVector3d(0.0, 0.0, 1.0));
            // Mirrors the upper half into the lower one, so entries 4 to 6 must be filled before
            // this loop.
            for (int i = 1; i <= 3; ++i)
            {
                const geometry::CUnitVector3d& positive = entries[3 + i];
                entries[3 - i] =
                    geometry::CUnitVector3d(CVector3d(-positive.x, -positive.y, -positive.z));
            }
        }
    };
    // Built once, on the first call, and shared by all later ones.
    static const Table table;
    return table.entries[axis + 3];
}

double CMorrelView::PixelsToModel(double pixels, const CPoint3d& at)
{
    // The height is a divisor below; a view without a size, or a pixel count that is not positive,
    // gives length 0.
    const int height = m_viewDefinition.GetViewportHeight();
    if (pixels <= 0.0 || height <= 0)
    {
        return 0.0;
    }
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    double visibleHeight = 0.0;
    if (camera.IsPerspective())
    {
        // The point is given in the coordinates of the current transform, while the camera works
        // outside it, so it has to be transformed before the depth is taken.
        const CPoint3d point = HasTransform() ? GetTransform() * at : at;
        // Depth is measured along the viewing direction and not as the distance to the eye, so
        // points in one plane parallel to the image get the same length.
        const double depth = (point - camera.GetEye()).Dot(CVector3d(camera.GetDirection()));
        visibleHeight = m_viewDefinition.GetViewHeightAtDepth(depth);
    }
    else
    {
        // A parallel view shows the same height at any depth, so the point plays no part.
        visibleHeight = m_viewDefinition.GetViewHeight();
    }
    // The share of the viewport height times the visible height: 10 pixels of 500, with 200 units
    // visible and a pixel scale of 1, give 10 * 200 / 500 = 4 units.
    double length = pixels * visibleHeight / height * m_pixelSizeScale;
    if (camera.HasImageShift())
    {
        length *= camera.GetImageShiftScale();
    }
    return length;
}

bool CMorrelView::ModelToScreen(const CPoint3d& model, CPoint3d& screen)
{
    // Same rule as in PixelsToModel: the current transform comes first, because the view
    // definition knows nothing of it.
    const CPoint3d point = HasTransform() ? GetTransform() * model : model;
    return m_viewDefinition.ModelToScreen(point, screen);
}

void CMorrelView::DrawLine(const CPoint3d& start, const CPoint3d& end)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // Working copies, since ClipSegment may move the ends it gets; the original ends are still
    // needed for the test and the fallback below.
    CPoint3d a = start;
    CPoint3d b = end;
    const model::CSectionClipPlanes* clips = GetClipSet();
    if (clips != nullptr && !clips->IsEmpty() && !clips->ClipSegment(a, b))
    {
        // The clipper refuses very short segments as well as cut ones: a short segment that
        // the planes keep is drawn as it is.
        if (!clips->IsPointKept(start) || !clips->IsPointKept(end))
        {
            return;
        }
        a = start;
        b = end;
    }
    m_drawingHelper->Begin(gl::kLines);
    m_drawingHelper->Vertex(a);
    m_drawingHelper->Vertex(b);
    m_drawingHelper->End();
}

void CMorrelView::DrawBox(const geometry::CBoundingBox3d& box, double width)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // The width stays set after the box is drawn.
    SetLineWidth(width);
    CPoint3d corners[8];
    for (int i = 0; i < 8; ++i)
    {
        corners[i] = box.GetCorner(i);
    }
    IDrawingHelper* helper = m_drawingHelper;
    // Two opposite faces as closed loops. The order 0, 1, 3, 2 changes one bit of the corner index
    // at a time and so walks round the face; 0, 1, 2, 3 would cross it diagonally.
    for (const int face : {0, 4})
    {
        helper->Begin(gl::kLineLoop);
        for (const int corner : {0, 1, 3, 2})
        {
            helper->Vertex(corners[face + corner]);
        }
        helper->End();
    }
    helper->Begin(gl::kLines);
    // The four edges that join the faces, each from a corner to the one four places on; with the
    // two loops they make the twelve edges of the box.
    for (const int corner : {0, 1, 3, 2})
    {
        helper->Vertex(corners[corner]);
        helper->Vertex(corners[corner + 4]);
    }
    helper->End();
}

void CMorrelView::PushPolygonOffset(bool enabled, double factor, double units)
{
    // Only the units follow the context's scale: with a scale of 2, units of 1 are stored as 2
    // while the factor stays as given.
    const double scale = m_glContext != nullptr ? m_glContext->GetScale() : 1.0;
    const PolygonOffsetRecord record{enabled, static_cast<float>(factor),
                                     static_cast<float>(units * scale)};
    // Recorded even without a drawing helper, so that each push still has its matching pop.
    m_polygonOffsetStack.push_back(record);
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetPolygonOffsetEnabled(record.enabled);
        m_drawingHelper->SetPolygonOffset(record.factor, record.units);
    }
}

void CMorrelView::PopPolygonOffset()
{
    if (m_polygonOffsetStack.empty())
    {
        return;
    }
    m_polygonOffsetStack.pop_back();
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // The records hold scaled units already, so the one below is applied as it is. Once the stack
    // is empty, the default record takes its place.
    const PolygonOffsetRecord top =
        m_polygonOffsetStack.empty() ? PolygonOffsetRecord{} : m_polygonOffsetStack.back();
    m_drawingHelper->SetPolygonOffsetEnabled(top.enabled);
    m_drawingHelper->SetPolygonOffset(top.factor, top.units);
}

CColor CMorrelView::GetAxisAlignedColor(const CPoint3d& start, const CPoint3d& end)
{
    const CPoint3d a = HasTransform() ? GetTransform() * start : start;
    const CPoint3d b = HasTransform() ? GetTransform() * end : end;
    const CVector3d v = b - a;
    // The cross product with a unit axis is as long as the end's distance from the axis line
    // through the start, so the tolerance is a distance and not an angle. For v = (5, 0.1, 0) and
    // the x axis that distance is 0.1. Comparing squares saves the root. Either direction along an
    // axis matches, and a segment shorter than the tolerance matches the first axis tried.
    for (int axis = 0; axis < 3; ++axis)
    {
        // The model's own axes count when there is a model. The fallback table starts its positive
        // axes at 1, hence axis + 1.
        const CVector3d direction = m_model != nullptr ? CVector3d(m_model->GetAxes().GetAxis(axis))
                                                       : CVector3d(SignedAxisDirection(axis + 1));
        const CVector3d cross = v.Cross(direction);
        if (cross.Dot(cross) < geometry::kLengthTolerance * geometry::kLengthTolerance)
        {
            // Relies on the three axis colour constants following one another in x, y, z order.
            return GetAxisColor(appearance::kAxisX + axis);
        }
    }
    return GetForegroundColor();
}

void CMorrelView::BeginModelDrawing(bool topOnly)
{
    // There is a single saved mode, so this bracket must not be nested: an inner call would
    // overwrite the mode that EndModelDrawing has to restore.
    m_savedDrawMode = GetDrawMode();
    SetDrawMode(3);
    m_modelDrawingTopOnly = topOnly;
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    auto* layers =
        root != nullptr ? dynamic_cast<model::CLayerManager*>(root->GetLayerManager()) : nullptr;
    // A layer is pushed even when it is null, because EndModelDrawing pops one without asking.
    PushLayer(layers != nullptr ? layers->GetDefaultLayer() : nullptr);
    BeginEditContext(m_model);
    if (topOnly || m_model == nullptr)
    {
        return;
    }
    if (const model::CInstancePath* path = m_model->FindEditPath())
    {
        for (model::CEntity* element : path->GetElements())
        {
            // Path elements that are not instances are passed over; EndModelDrawing applies the
            // same test, which keeps pushes and pops equal in number.
            if (auto* instance = dynamic_cast<model::CComponentInstance*>(element))
            {
                PushTransform(instance->GetTransformation(), true);
                PushEditContext(instance);
            }
        }
    }
}

void CMorrelView::EndModelDrawing()
{
    // The edit path is read again here instead of being remembered, so neither it nor the model
    // may change between the two calls, or the pops would not match the pushes.
    if (!m_modelDrawingTopOnly && m_model != nullptr)
    {
        if (const model::CInstancePath* path = m_model->FindEditPath())
        {
            const std::vector<model::CEntity*>& elements = path->GetElements();
            // Backwards, to undo the pushes in the opposite order.
            for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            {
                if (dynamic_cast<model::CComponentInstance*>(*it) != nullptr)
                {
                    PopTransform(true);
                    PopEditContext();
                }
            }
        }
    }
    EndEditContext();
    PopLayer();
    SetDrawMode(m_savedDrawMode);
}

namespace
{
// The selection inside an open component, once for every placement of that component:
// the path grows outward, instance by instance, up to the top level.
void DrawSelectionInAllInstances(CMorrelView& view, model::CComponentDefinition* definition,
                                 model::CInstancePath& path, model::CSelectionSet& selection,
                                 int depth)
{
    // Definitions nest as deep as the model does; a cycle in bad data must not recurse
    // forever.
    constexpr int kMaximumDepth = 256;
    if (definition == nullptr || depth > kMaximumDepth)
    {
        return;
    }
    // Follows each placement outward. A definition placed twice inside another that is itself
    // placed three times at the top level is drawn 2 * 3 = 6 times.
    for (int32_t i = 0; i < definition->GetInstanceCount(); ++i)
    {
        model::CComponentInstance* instance = definition->GetInstanceAt(i);
        if (instance == nullptr)
        {
            continue;
        }
        // One path serves the whole recursion as a stack, with the innermost instance first; the
        // pop at the end of each round hands it back as it was.
        path.Push(instance);
        // A parent that is a definition has placements of its own, so the path is not complete
        // yet. With any other parent the top level is reached and the items can be drawn.
        if (auto* owner = dynamic_cast<model::CComponentDefinition*>(instance->GetParent()))
        {
            DrawSelectionInAllInstances(view, owner, path, selection, depth + 1);
        }
        else
        {
            view.DrawSelectionItems(path, selection);
        }
        path.Pop();
    }
}
} // namespace

void CMorrelView::DrawSelection()
{
    // The entity id pass must not receive highlight drawing. Leaving here, before any state is
    // set, means there is nothing to restore.
    if (m_drawPurpose == kDrawEntityIds || m_model == nullptr || m_drawingHelper == nullptr ||
        m_model->GetSelection().IsEmpty())
    {
        return;
    }
    // The highlight lies at the same depth as geometry already drawn, which a strict less test
    // would reject.
    m_drawingHelper->SetDepthFunc(gl::kLessEqual);
    model::CComponent* active = model::CTarvioModel::GetActiveComponent(m_model);
    auto* plane = active != nullptr
                      ? dynamic_cast<model::CSectionPlane*>(
                            active->GetActiveSectionPlane(SectionCutsShown(GetRenderingOptions())))
                      : nullptr;
    if (plane != nullptr)
    {
        AddClipPlane(plane);
    }
    model::CInstancePath path;
    auto* definition = dynamic_cast<model::CComponentDefinition*>(active);
    // Outside an open component the path stays empty and the selection is drawn once, in the
    // coordinates already in force.
    if (definition != nullptr && model::CTarvioModel::GetActiveInstance(m_model) != nullptr)
    {
        DrawSelectionInAllInstances(*this, definition, path, m_model->GetSelection(), 0);
    }
    else
    {
        DrawSelectionItems(path, m_model->GetSelection());
    }
    if (plane != nullptr)
    {
        RemoveClipPlane();
    }
    m_drawingHelper->SetDepthFunc(gl::kLess);
}

void CMorrelView::DrawSelectionItems(const model::CInstancePath& path,
                                     model::CSelectionSet& selection)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    IDrawingHelper* helper = m_drawingHelper;
    if (options == nullptr || helper == nullptr)
    {
        return;
    }
    const std::vector<model::CEntity*>& elements = path.GetElements();
    // Remembers which elements added a clip plane, so that the unwinding below removes no more
    // planes than were added.
    std::vector<bool> planes(elements.size(), false);
    // From the last element, the outermost instance, to the first, so that outer transforms go on
    // before inner ones. Testing before the decrement lets the unsigned index end cleanly: three
    // elements are visited as 2, 1, 0.
    for (size_t k = elements.size(); k-- > 0;)
    {
        auto* instance = dynamic_cast<model::CComponentInstance*>(elements[k]);
        model::CComponentDefinition* definition =
            instance != nullptr ? instance->GetDefinition() : nullptr;
        auto* plane = definition != nullptr
                          ? dynamic_cast<model::CSectionPlane*>(
                                definition->GetActiveSectionPlane(SectionCutsShown(options)))
                          : nullptr;
        if (plane != nullptr)
        {
            AddClipPlane(plane);
            planes[k] = true;
        }
        PushEditContext(elements[k]);
        // An element that is not an instance gets the identity, so the unwinding can pop one
        // transform for each element.
        PushTransform(instance != nullptr ? instance->GetTransformation()
                                          : geometry::CTransformation(),
                      true);
    }
    std::vector<model::CEntity*> entities;
    // The loop runs over a separate list of the entities and not over the selection set itself.
    selection.CopyToVector(entities);
    const CColor highlight = options->GetHighlightColor();
    for (model::CEntity* entity : entities)
    {
        auto* element = dynamic_cast<model::CDrawingElement*>(entity);
        if (element == nullptr || !element->IsSelected())
        {
            continue;
        }
        const int32_t type = element->GetEntityType();
        if (type == model::etComponentInstance || type == model::etGroup || type == model::etImage)
        {
            const int32_t renderMode = options->GetRenderMode();
            const int32_t edgeMode = options->GetEdgeDisplayMode();
            // Must stand before the first option change. It lasts to the end of the block and so
            // covers the restoring calls too.
            const CNotificationSuspender quiet;
            options->SetRenderMode(appearance::kRenderWireframe);
            element->Draw(this);
            // Wireframe is borrowed from the shared options for this one element; both modes saved
            // above go back, so the next element and later drawing find the user's settings.
            options->SetRenderMode(renderMode);
            options->SetEdgeDisplayMode(edgeMode);
        }
        else if (type == model::etEdge)
        {
            auto* edge = dynamic_cast<model::CEdge*>(element);
            SetColor(highlight);
            if (edge != nullptr && options->GetDrawBackEdges() && options->DrawsEdgesWithFaces())
            {
                // First pass for the parts behind faces: without the depth test they show through,
                // and with depth writes off they cannot hide anything drawn later. The stipple
                // gives them dashes, four bits set and four clear in turn.
                helper->SetDepthTestEnabled(false);
                helper->SetDepthMask(false);
                SetLineWidth(1.0);
                helper->SetLineStipple(kHiddenEdgeStipple);
                edge->DrawSegment(this, 1);
                helper->SetLineStipple(0);
                helper->SetDepthMask(true);
                helper->SetDepthTestEnabled(true);
            }
            // The normal pass runs with the depth test back on and puts the solid line over the
            // dashes where the edge is in plain view.
            element->Draw(this);
        }
        else if (type == model::etFace)
        {
            auto* face = dynamic_cast<model::CFace*>(element);
            if (face->HasHiddenFlag())
            {
                face->Draw(this);
            }
            face->DrawHighlighted(this);
        }
        else
        {
            SetColor(highlight);
            element->Draw(this);
        }
    }
    // Runs forwards because the pushes ran backwards. Within an element the order is reversed too:
    // transform, edit context, then the clip plane if there was one.
    for (size_t k = 0; k < elements.size(); ++k)
    {
        PopTransform(true);
        PopEditContext();
        if (planes[k])
        {
            RemoveClipPlane();
        }
    }
    // Leaves plain opaque black and width 1, so that the highlight colour does not leak into later
    // drawing.
    SetColor(CColor(0, 0, 0, 255));
    SetLineWidth(1.0);
}

bool CMorrelView::UpdateAutopan(int x, int y)
{
    // Another animation may have taken the place of the pan. The stored pointer is therefore just
    // compared, and dropped when it no longer matches.
    const bool running = m_autopan != nullptr && m_animation == m_autopan;
    if (!running)
    {
        m_autopan = nullptr;
    }
    auto stop = [this]()
    {
        // Clears the view's animation only if it is the pan, so that another running animation is
        // not cut off.
        if (m_autopan != nullptr && m_animation == m_autopan)
        {
            SetAnimation(nullptr);
        }
        m_autopan = nullptr;
    };
    if (!m_autopanEnabled)
    {
        stop();
        return false;
    }
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    m_viewDefinition.GetViewport(x0, y0, width, height);
    int dx = 0;
    int dy = 0;
    // With a viewport from 0 to 800, x below 2 gives -1 and x above 798 gives 1. A pointer dragged
    // outside the viewport counts as well.
    if (x < x0 + kAutopanMargin)
    {
        dx = -1;
    }
    else if (x > x0 + width - kAutopanMargin)
    {
        dx = 1;
    }
    // The sign is the reverse of the horizontal case: the border at y0 gives 1, the far one -1.
    if (y < y0 + kAutopanMargin)
    {
        dy = 1;
    }
    else if (y > y0 + height - kAutopanMargin)
    {
        dy = -1;
    }
    if (dx == 0 && dy == 0)
    {
        stop();
        return false;
    }
    // A running pan is kept; dx and dy reach the factory only when a new one is made.
    if (m_autopan == nullptr)
    {
        if (AutopanFactory factory = GetAutopanFactory())
        {
            if (scenes::IAnimation* autopan = factory(this, dx, dy))
            {
                SetAnimation(autopan);
                m_autopan = autopan;
                StartTimer();
            }
        }
    }
    // True means that the pointer is at the border, even if no factory is installed or it made no
    // animation.
    return true;
}

} // namespace orlend::render
