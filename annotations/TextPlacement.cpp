/*
 * Draws a text at a model point as a block that keeps its size on screen, and finds the bounds of
 * such a block without drawing it. For drawing, the text cache is filled first, because its pixel
 * width and height fix the anchor offset; then a frame whose unit is one pixel is pushed, the
 * picture drawn, and the frame popped. A block either lies in the current frame, with its axes
 * negated where needed to stay readable, or faces the viewer and may be pulled in front of a
 * plane. Bounds come from the GDI measurement and leave the transform stack alone.
 */
#include "annotations/TextPlacement.h"

#include "annotations/CTvFont.h"
#include "annotations/GLTextCache.h"
#include "annotations/TextToImage.h"
#include "foundation/SystemQueries.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>
#include <memory>

namespace orlend::annotations
{

using geometry::CLine3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CVector3d;

// Line breaks are first unified in a copy, then the copy is cut. A carriage return before a
// newline stays at the end of its line; JoinLines puts the newline back behind it, and the drawing
// code folds the pair into one break.
int32_t SplitTextLines(const utils::orlend_ustring& text, std::vector<utils::orlend_ustring>& lines)
{
    // A backslash followed by "n" stands for a line break.
    std::u16string copy;
    copy.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at)
    {
        // A lone backslash at the very end stays text. The pair has no escape: of two backslashes
        // followed by n, the first is copied and the second makes the break.
        if (text[at] == u'\\' && at + 1 < text.size() && text[at + 1] == u'n')
        {
            copy.push_back(u'\n');
            ++at;
        }
        else
        {
            copy.push_back(text[at]);
        }
    }
    int32_t count = 0;
    size_t start = 0;
    for (size_t end = copy.find(u'\n'); end != std::u16string::npos; end = copy.find(u'\n', start))
    {
        lines.emplace_back(copy.substr(start, end - start));
        start = end + 1;
        ++count;
    }
    // What follows the last break is a line even when empty, hence one more line than breaks.
    lines.emplace_back(copy.substr(start));
    return count + 1;
}

// Gives the vector from the anchor to the block's bottom left corner, in the unit of width and
// height: PushTextTransform passes pixels, GetTextBounds model vectors. Code 0 and unlisted codes
// give no offset.
CVector3d CTvFont::GetAnchorOffset(const CVector3d& width, const CVector3d& height, int32_t code,
                                   int32_t lineCount) const
{
    CVector3d offset(0.0, 0.0, 0.0);
    if (code == 1 || code == 4 || code == 7)
    {
        offset = offset - width * 0.5;
    }
    else if (code == 2 || code == 5 || code == 8 || code == 10)
    {
        offset = offset - width;
    }
    if (code == 3 || code == 4 || code == 5)
    {
        offset = offset - height * 0.5;
    }
    else if (code == 6 || code == 7 || code == 8)
    {
        offset = offset - height;
    }
    else if (code == 9 || code == 10)
    {
        if (lineCount <= 1)
        {
            offset = offset - height * 0.5;
        }
        else
        {
            // Puts the anchor at mid-height of the first line. With 4 lines the offset is 1 - 0.5
            // / 4 = 0.875 of the height, the middle of the top quarter. With a point size of 0, k
            // is 0 and the anchor falls on the top edge.
            const double k = static_cast<int32_t>(m_pointSize * 1.3333) == 0 ? 0.0 : 0.5;
            offset = offset - height * (1.0 - k / lineCount);
        }
    }
    return offset;
}

// The result is in points despite the name, since MakeLogFont multiplies it by the resolution over
// 72.
int32_t CTvFont::GetPixelHeight(render::IModelView* view, const CPoint3d& at) const
{
    double size = m_pointSize;
    if (m_useModelHeight && view != nullptr)
    {
        const double pixel = view->PixelsToModel(1.0, at);
        // A model height of 10 at 0.5 units per pixel is 20 pixels, which at 96 dpi makes 15
        // points. A pixel size of zero or less gives size 0, which GetScreenTextBounds answers
        // with an empty box.
        size = pixel > 0.0 ? m_modelHeight / pixel * 72.0 / utils::GetScreenDpi() : 0.0;
    }
    const double scale = view != nullptr ? view->GetPixelSizeScale() : 1.0;
    const double height = size * scale + 0.5;
    // Clamped before the cast: a vanishing pixel gives no size, not an undefined one.
    if (!(height > 0.0))
    {
        return 0;
    }
    return height >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(height);
}

// A model height needs no view. A point size is first cut to whole pixels, so 10 points at 96 dpi
// count as 13 pixels, and then converted at the given point.
double CTvFont::GetHeightInModel(render::IModelView* view, const CPoint3d& at) const
{
    if (m_useModelHeight)
    {
        return m_modelHeight;
    }
    if (view == nullptr)
    {
        return 0.0;
    }
    const int32_t pixels = m_pointSize * utils::GetScreenDpi() / 72;
    return view->PixelsToModel(pixels, at);
}

void CTvFont::BuildTextCache(const utils::orlend_ustring& text, int32_t justification,
                             render::IModelView* view, render::IDrawingHelper* helper,
                             const CPoint3d& at, IGLTextCache* cache) const
{
    if (cache == nullptr)
    {
        return;
    }
    // The description's own size is replaced, because a model height gives a different size at
    // each distance from the eye.
    FontDescription description = GetFontDescription();
    description.size = GetPixelHeight(view, at);
    cache->SetText(helper, text, justification, description);
}

// On true, two transforms are left on the target and the caller must pop both; on false the stack
// is as before. The view is needed even when base is given, as it supplies the pixel sizes.
bool CTvFont::PushTextTransform(render::IModelView* view, const CPoint3d& anchor,
                                const utils::orlend_ustring& text, int32_t code, bool facing,
                                const CPlane3d* plane, bool orient, double widthPixels,
                                double heightPixels, CVector3d& width, CVector3d& height,
                                render::IDrawingBase* base) const
{
    render::IDrawingBase& target = base != nullptr ? *base : *view;
    using geometry::CTransformation;
    std::vector<utils::orlend_ustring> lines;
    const int32_t count = SplitTextLines(text, lines);
    width = CVector3d(widthPixels, 0.0, 0.0);
    height = CVector3d(0.0, heightPixels, 0.0);
    const CVector3d offset = GetAnchorOffset(width, height, code, count);
    const double pixelScale = view->GetPixelSizeScale();
    // GetPixelHeight enlarged the font by this factor, so the frame shrinks the picture by it
    // again: more pixels, same size on screen.
    double xScale = pixelScale != 0.0 ? 1.0 / pixelScale : 1.0;
    double yScale = xScale;
    if (orient && !facing)
    {
        OrientTextScales(view, anchor, xScale, yScale);
    }
    const CTransformation current = target.GetTransform();
    CPoint3d origin = current * anchor;
    // The block frame is built from coordinates already taken through the current transform; its
    // inverse goes on the stack first so that they are not transformed twice.
    target.PushTransform(current.Inverse(), true);

    CVector3d xAxis = current.XAxis();
    CVector3d yAxis = current.YAxis();
    CVector3d zAxis = current.ZAxis();
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    // Without a view definition a facing block falls back to the axes of the current frame.
    if (facing && definition != nullptr)
    {
        xAxis = definition->GetRightAxis();
        yAxis = definition->GetUpAxis();
        zAxis = xAxis.Cross(yAxis);
    }
    // The size of a pixel is taken at the point itself, because in perspective it changes with
    // depth.
    const auto frameAt = [&](const CPoint3d& at)
    {
        const double pixel = view->PixelsToModel(1.0, at);
        return CTransformation(xAxis, yAxis, zAxis, at) *
               CTransformation::Scaling(pixel * xScale, pixel * yScale, 1.0);
    };
    // The offset is in pixels, so it is applied inside the scaled frame; negated scales turn it
    // along with the text.
    CTransformation block = frameAt(origin) * CTransformation(offset);
    if (plane != nullptr && facing)
    {
        CPlane3d worldPlane = *plane;
        current.TransformPlane(worldPlane);
        // From here on origin is the block's bottom left corner, no longer the anchor.
        origin = block * CPoint3d();
        if (!FitTextToPlane(view, worldPlane, block * width, block * height, origin))
        {
            target.PopTransform(true);
            return false;
        }
        // The frame is rebuilt because the pixel size differs at the new depth. The anchor offset
        // is already contained in origin and must not be applied again.
        block = frameAt(origin);
    }
    // A pixel size of 0, for example, makes the scaling singular.
    if (!block.IsValid() || block.IsSingular())
    {
        target.PopTransform(true);
        return false;
    }
    target.PushTransform(block, true);
    return true;
}

void CTvFont::DrawText(render::IModelView* view, const CPoint3d& anchor,
                       const utils::orlend_ustring& text, int32_t code, int32_t justification,
                       const utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                       const CPlane3d* plane, bool orient, IGLTextCache* cache) const
{
    render::IDrawingHelper* helper = view->GetDrawingHelper();
    std::unique_ptr<IGLTextCache> temporary;
    // Without a cache from the caller the picture is made for this one call and released at the
    // end.
    if (cache == nullptr)
    {
        temporary = std::make_unique<CGLTextImageCache>();
        cache = temporary.get();
    }
    // Must come before PushTextTransform, which takes the cache's width and height.
    BuildTextCache(text, justification, view, helper, anchor, cache);
    CVector3d width;
    CVector3d height;
    if (PushTextTransform(view, anchor, text, code, facing, plane, orient, cache->GetWidth(),
                          cache->GetHeight(), width, height))
    {
        // The frame's unit is a pixel, so the corners are the plain pixel vectors. The outline
        // comes before SetColor and so keeps the colour that was current.
        if (drawOutline && helper != nullptr)
        {
            helper->Begin(2);
            helper->Vertex(CPoint3d());
            helper->Vertex(CPoint3d() + width);
            helper->Vertex(CPoint3d() + width + height);
            helper->Vertex(CPoint3d() + height);
            helper->End();
        }
        if (drawText)
        {
            if (color != nullptr)
            {
                view->SetColor(*color);
            }
            // The negative offset pulls the text forward in depth, so that a surface it lies on
            // does not cover it.
            view->PushPolygonOffset(true, -2.5, -2.5);
            cache->Draw(helper);
            view->PopPolygonOffset();
        }
        view->PopTransform(true);
        view->PopTransform(true);
    }
    // Outside the branch above, so the temporary cache is also released when no frame could be
    // pushed.
    if (temporary != nullptr)
    {
        temporary->Release(helper);
    }
}

void CTvFont::DrawTextInPlane(render::IModelView* view, const CPoint3d& anchor,
                              const utils::orlend_ustring& text, int32_t code,
                              int32_t justification, const utils::CColor* color, bool drawOutline,
                              bool drawText, bool orient) const
{
    DrawText(view, anchor, text, code, justification, color, drawOutline, drawText, false, nullptr,
             orient, nullptr);
}

void CTvFont::DrawTextFacing(render::IModelView* view, const CPoint3d& anchor,
                             const utils::orlend_ustring& text, int32_t code, int32_t justification,
                             const utils::CColor* color, bool drawOutline, bool drawText,
                             const CPlane3d* plane) const
{
    DrawText(view, anchor, text, code, justification, color, drawOutline, drawText, true, plane,
             false, nullptr);
}

geometry::CBoundingBox2d CTvFont::GetScreenTextBounds(render::IModelView* view,
                                                      const utils::orlend_ustring& text,
                                                      const CPoint3d& position) const
{
    geometry::CBoundingBox2d box;
    const int32_t size = GetPixelHeight(view, position);
    // The box stays empty here, and GetTextBounds reads that as a width and height of 0.
    if (size <= 0)
    {
        return box;
    }
    FontDescription description = GetFontDescription();
    description.size = size;
    gdi::RECT rect{};
    // Alignment 0 keeps the rectangle as measured; right-aligned italics would have it widened.
    MeasureTextWithFont(text, 0, description, &rect);
    box.Add(geometry::CPoint2d(0.0, 0.0));
    box.Add(geometry::CPoint2d(rect.right - rect.left, rect.bottom - rect.top));
    return box;
}

geometry::CBoundingBox2d
CTvFont::GetScreenTextBoundsOfLines(render::IModelView* view,
                                    const std::vector<utils::orlend_ustring>& lines,
                                    const CPoint3d& position) const
{
    return GetScreenTextBounds(view, JoinLines(lines), position);
}

// The box encloses the four corners of a block facing the viewer, before any shift towards a
// plane. It needs a view.
geometry::CBoundingBox3d CTvFont::GetTextBounds(render::IModelView* view,
                                                const utils::orlend_ustring& text,
                                                const CPoint3d& anchor, int32_t code) const
{
    std::vector<utils::orlend_ustring> lines;
    const int32_t count = SplitTextLines(text, lines);
    // The lines are joined again for measuring; the split was needed for their number, which the
    // first-line anchor codes use.
    const geometry::CBoundingBox2d pixels = GetScreenTextBoundsOfLines(view, lines, anchor);
    const double width = pixels.x.IsEmpty() ? 0.0 : pixels.x.Length();
    const double height = pixels.y.IsEmpty() ? 0.0 : pixels.y.Length();
    const double pixel = view->PixelsToModel(1.0, anchor);
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    CVector3d right(1.0, 0.0, 0.0);
    CVector3d up(0.0, 1.0, 0.0);
    if (definition != nullptr)
    {
        right = definition->GetRightAxis();
        up = definition->GetUpAxis();
    }
    const CVector3d x = right * (pixel * width);
    const CVector3d y = up * (pixel * height);
    const CPoint3d origin = anchor + GetAnchorOffset(x, y, code, count);
    geometry::CBoundingBox3d box;
    box.Add(origin);
    box.Add(origin + x);
    box.Add(origin + x + y);
    box.Add(origin + y);
    return box;
}

// Compares the screen directions of one model unit along x and along y from the anchor.
void OrientTextScales(render::IModelView* view, const CPoint3d& anchor, double& xScale,
                      double& yScale)
{
    CPoint3d origin;
    CPoint3d xEnd;
    CPoint3d yEnd;
    view->ModelToScreen(anchor, origin);
    view->ModelToScreen(anchor + CVector3d(1.0, 0.0, 0.0), xEnd);
    view->ModelToScreen(anchor + CVector3d(0.0, 1.0, 0.0), yEnd);
    const CVector3d sx(xEnd.x - origin.x, xEnd.y - origin.y, 0.0);
    const CVector3d sy(yEnd.x - origin.x, yEnd.y - origin.y, 0.0);
    // Screen y counts down, so an unmirrored frame has a negative z in its cross product.
    if (sx.Cross(sy).z > 0.0)
    {
        yScale = -yScale;
    }
    // An x axis within 0.1 pixel of vertical is judged by whether it runs down the screen, any
    // other by whether it runs to the left. With x going (-5, 0) and y going (0, 5), the cross
    // product is -25, so nothing is mirrored, but both scales are negated: a half turn.
    const bool upsideDown = std::fabs(sx.x) < 0.1 ? sx.y > 0.0 : sx.x < 0.0;
    if (upsideDown)
    {
        xScale = -xScale;
        yScale = -yScale;
    }
}

bool FitTextToPlane(render::IModelView* view, const CPlane3d& plane, const CVector3d& width,
                    const CVector3d& height, CPoint3d& origin)
{
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return false;
    }
    const scenes::CCamera& camera = definition->GetCamera();
    const CPoint3d& eye = camera.GetEye();
    const CVector3d blockNormal = width.Cross(height);
    CVector3d normal = plane.GetNormal();
    // The normal is made to point to the eye's side, so that "deepest" means farthest behind the
    // plane as seen from there.
    if (plane.Evaluate(eye) < 0.0)
    {
        normal = normal * -1.0;
    }
    // This is the reversed part of the normal that lies within the block. For a block normal (0,
    // 0, 1) and a plane normal (0, 1, 1) it is (0, -1, 0), so the lower edge is the deepest.
    const CVector3d down = normal.Cross(blockNormal).Cross(blockNormal);
    CPoint3d corner = origin;
    if (width.Dot(down) >= 0.0)
    {
        corner = corner + width;
    }
    if (height.Dot(down) >= 0.0)
    {
        corner = corner + height;
    }
    const bool perspective = camera.IsPerspective();
    // In perspective the parameter runs from 0 at the point to 1 at the eye; in a parallel view it
    // counts lengths of the block normal.
    const auto lineFrom = [&](const CPoint3d& point)
    { return perspective ? CLine3d(point, eye) : CLine3d(point, blockNormal); };
    const CLine3d cornerLine = lineFrom(corner);
    double t = 0.0;
    if (!cornerLine.PlaneIntersectionParameter(plane, t))
    {
        return false;
    }
    // The deepest corner is already on the plane or in front of it, so the block stays where it
    // is.
    if (t <= 0.0)
    {
        return true;
    }
    // No nearer the eye than the plane facing the camera just past the near distance.
    const double nearest = definition->GetNearDistance() +
                           (definition->GetFarDistance() - definition->GetNearDistance()) / 100.0;
    const CVector3d direction = camera.GetDirection();
    const CPlane3d limit(eye + direction * nearest, direction);
    double limitT = 0.0;
    // Both parameters belong to the same line, so the smaller one is the stop reached first on the
    // way to the eye.
    if (cornerLine.PlaneIntersectionParameter(limit, limitT) && limitT < t)
    {
        t = limitT;
    }
    // The corner's parameter is applied to the origin's own line. In perspective this shrinks the
    // block towards the eye: at t = 0.25 a width of 8 becomes 6, matching the smaller pixel size
    // there, so the corner still meets the plane.
    origin = lineFrom(origin).PointAt(t);
    return true;
}

} // namespace orlend::annotations
