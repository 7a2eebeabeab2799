/*
 * Turns the ordinary pick tests into a select-all pass and runs it for a view's command. SelectAll
 * batches the selection's changes, builds a helper on the view and lets PickEntities walk the
 * active component. The point, line and segment tests call the base test and pass its answer
 * through AsHit.
 */
#include "shadows/picking/CSelAllPickHelper.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/IGeomFilter.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/api/IMorrelView.h"

namespace orlend::shadows
{

namespace
{
// Everything but "cut away by the section planes" is a hit.
int AsHit(int result)
{
    // A miss of 0 becomes 1, while 2 stays 2.
    return result == 2 ? 2 : 1;
}
} // namespace

CSelAllPickHelper::CSelAllPickHelper(render::IMorrelView* view)
{
    // Without a view nothing is attached or pushed. Attaching comes first because it clears the
    // view's filters, which would take the select-all volume along.
    if (view != nullptr)
    {
        AttachView(view);
        view->PushSelectAllFilter();
    }
}

CSelAllPickHelper::~CSelAllPickHelper() = default;

int CSelAllPickHelper::TestLine(const geometry::CLineInterval& line)
{
    return AsHit(CPickHelper::TestLine(line));
}

int CSelAllPickHelper::TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end)
{
    return AsHit(CPickHelper::TestSegment(start, end));
}

bool CSelAllPickHelper::TestBox(const geometry::CBoundingBox3d& box)
{
    if (const geometry::IGeomFilter* filter = GetGeometryFilter())
    {
        bool whollyInside = false;
        filter->TestBox(box, whollyInside);
    }
    return true;
}

int CSelAllPickHelper::TestPoint(const geometry::CPoint3d& point)
{
    return AsHit(CPickHelper::TestPoint(point));
}

void CSelAllPickHelper::SelectAll(render::IMorrelView* view)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    if (model == nullptr)
    {
        return;
    }
    model::CSelectionSet& selection = model->GetSelection();
    selection.Clear(true);
    selection.DisableNotifications();
    {
        // The inner block ends the helper before the batch closes and the view is redrawn.
        CSelAllPickHelper helper(view);
        helper.PickEntities(selection, 1, model::CTarvioModel::GetActiveComponent(model), {}, true);
    }
    selection.EndBatch(true);
    view->Invalidate(false);
}

} // namespace orlend::shadows
