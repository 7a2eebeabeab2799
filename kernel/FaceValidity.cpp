// The validity check of faces: the outer and inner loops with the removal of bad inner
// loops, the back material, and the plane with its refit.

#include "appearance/CMaterial.h"
#include "components/CComponent.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/ValidityProtocol.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orlend::model
{

// Checks a face in stages that share one result code: the common entity checks, then the loops,
// the back material and the plane. A stage returning false ends the check at once, with the code
// it left in result; true lets the next stage run, even when result already says kProblemsLeft.
// The loops come first because the plane test and refit rest on them. With kCheckSkipSome the
// check stops after the loop stage. In fixing modes the stages also change the face, and the plane
// stage may replace it by several planar faces.
int32_t CFace::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means the check is already decided, so it is returned as it is and the
            // face's own stages are skipped.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CFace", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t result = kValid;
            if (!CheckLoops(mode, results, result))
            {
                return result;
            }
            if (mode != kCheckSkipSome)
            {
                if (!CheckBackMaterial(mode, results, result) || !CheckPlane(mode, results, result))
                {
                    return result;
                }
            }
            return FinishValidityCheck(*this, result, results);
        });
}

bool CFace::CheckLoops(int32_t mode, ValidityResultMap* results, int32_t& result)
{
    const utils::orlend_ustring self = GetDescription(this);
    // Stores a code for an entity other than the face; a missing map or a null entity is skipped,
    // so callers need not test for either.
    auto record = [results](const CEntity* entity, int32_t code)
    {
        if (results != nullptr && entity != nullptr)
        {
            (*results)[entity] = code;
        }
    };
    CLoop* outer = GetOuterLoop();
    // The three failures get different codes: a missing outer loop and a loop not flagged as outer
    // give kMustErase, while an object of another class gives kNotFixable. Whatever object was
    // found is recorded along with the face.
    if (outer == nullptr || !outer->IsKindOf(CLoop::GetThisClass()) || !outer->IsOuter())
    {
        AppendLocalizedValidityMessage("The outer loop for %s is not valid\n", self.c_str());
        if (outer == nullptr)
        {
            result = RecordValidityResult(kMustErase, results);
        }
        else if (!outer->IsKindOf(CLoop::GetThisClass()))
        {
            record(outer, kNotFixable);
            result = RecordValidityResult(kNotFixable, results);
        }
        else
        {
            record(outer, kMustErase);
            result = RecordValidityResult(kMustErase, results);
        }
        return false;
    }
    // Bad inner loops are collected here and removed after the scans, so that the index walk over
    // m_loops is not disturbed.
    std::vector<CLoop*> removals;
    for (int32_t i = 0; i < m_loops.GetCount(); ++i)
    {
        CLoop* loop = m_loops.GetAt(i);
        if (loop == nullptr || !loop->IsKindOf(CLoop::GetThisClass()))
        {
            AppendLocalizedValidityMessage("Loop %d for %s is not a CLoop\n", i, self.c_str());
            record(loop, kNotFixable);
            result = RecordValidityResult(kNotFixable, results);
            return false;
        }
        // Without a result map the loops get just the class test above; their own validity and
        // their link back to this face are not looked at.
        if (results == nullptr)
        {
            continue;
        }
        if (loop->CheckValidity(mode, results) != kValid)
        {
            // Index 0 is taken as the outer loop. A face cannot do without it, so its failure
            // condemns the face, whereas a bad inner loop can be dropped.
            if (i == 0)
            {
                AppendLocalizedValidityMessage("Loop %d of %s is an invalid outer loop\n", i,
                                               self.c_str());
                result = RecordValidityResult(kMustErase, results);
                return false;
            }
            if (mode != kCheckSkipSome)
            {
                AppendLocalizedValidityMessage("Loop %d of %s is an invalid inner loop", i,
                                               self.c_str());
                // When the loop is to be dropped, result stays as it was; otherwise the problem is
                // noted and the scan goes on to find further ones.
                if (ReportFixed(mode))
                {
                    removals.push_back(loop);
                }
                else
                {
                    result = kProblemsLeft;
                }
            }
        }
        if (mode != kCheckSkipSome && loop->GetFace() != this)
        {
            AppendLocalizedValidityMessage("%s does not reference %s", GetDescription(loop).c_str(),
                                           self.c_str());
            if (ReportFixed(mode))
            {
                result = RecordValidityResult(kMustErase, results);
                return false;
            }
            result = kProblemsLeft;
        }
    }
    // In this mode result is still the value passed in, since a bad inner loop was passed over
    // above.
    if (mode == kCheckSkipSome)
    {
        return true;
    }
    // Inner loops inside another hole, then inner loops that coincide with another.
    auto removed = [&](const CLoop* loop)
    { return std::find(removals.begin(), removals.end(), loop) != removals.end(); };
    InnerLoopLists lists;
    ClassifyInnerLoops(lists, false);
    for (const bool coincident : {false, true})
    {
        for (CLoop* loop : coincident ? lists.coincident : lists.insideHole)
        {
            // A loop may already be due for removal, from its own check or from the inside-hole
            // pass; skipping it avoids a second message and a second removal.
            if (removed(loop))
            {
                continue;
            }
            AppendLocalizedValidityMessage(coincident ? "%s coincident with inner loop of %s"
                                                      : "%s inside hole of %s",
                                           GetDescription(loop).c_str(), self.c_str());
            if (ReportFixed(mode))
            {
                removals.push_back(loop);
            }
            else
            {
                result = kProblemsLeft;
            }
        }
    }
    for (CLoop* loop : removals)
    {
        loop->MarkChanged(true);
        RemoveLoop(loop, true);
    }
    if (mode == kCheckAndFix)
    {
        CleanUpLoops();
    }
    return true;
}

bool CFace::CheckBackMaterial(int32_t mode, ValidityResultMap* results, int32_t& result)
{
    // Having no back material is valid; just an object of the wrong class is a problem, and the
    // fix is to drop the link rather than the face.
    if (GetBackMaterial() != nullptr && !GetBackMaterial()->IsKindOf(CMaterial::GetThisClass()))
    {
        AppendLocalizedValidityMessage("The back material for %s is not valid",
                                       GetDescription(this).c_str());
        if (ReportFixed(mode))
        {
            MarkChanged(true);
            StoreBackMaterialLink(nullptr);
        }
        else
        {
            result = kProblemsLeft;
        }
    }
    // The link is read again because the repair above may have cleared it.
    if (results != nullptr && GetBackMaterial() != nullptr)
    {
        const int32_t material = GetBackMaterial()->CheckValidity(mode, results);
        // These two codes of the material become the face's own and end the check. For
        // kProblemsLeft the check goes on to the plane, and kValid leaves an earlier kProblemsLeft
        // in place.
        if (material == kMustErase || material == kNotFixable)
        {
            (*results)[GetBackMaterial()] = material;
            result = RecordValidityResult(material, results);
            return false;
        }
        if (material == kProblemsLeft)
        {
            result = kProblemsLeft;
        }
    }
    return true;
}

bool CFace::CheckPlane(int32_t mode, ValidityResultMap* results, int32_t& result)
{
    const utils::orlend_ustring self = GetDescription(this);
    if (m_loops.IsEmpty())
    {
        AppendLocalizedValidityMessage("%s has no Loops\n", self.c_str());
        result = RecordValidityResult(kMustErase, results);
        return false;
    }
    if (!m_plane.IsValid())
    {
        AppendLocalizedValidityMessage("The plane for %s is not valid\n", self.c_str());
        result = RecordValidityResult(kMustErase, results);
        return false;
    }
    if (IsPlanar())
    {
        return true;
    }
    AppendLocalizedValidityMessage("The plane equation for %s is not valid", self.c_str());
    geometry::CPlane3d fitted(0.0, 0.0, 1.0, 0.0);
    // A plane refitted to the loops is the mildest repair, so it is tried before splitting. The
    // flag is true just for kCheckAndFix, and the refit counts when the face really lies on the
    // fitted plane.
    if (RecomputePlane(&fitted, mode == kCheckAndFix) && LiesOnPlane(&fitted))
    {
        if (!ReportFixed(mode))
        {
            result = kProblemsLeft;
        }
        return true;
    }
    // Splitting would replace the face, so without leave to fix, the face is kept and reported as
    // kProblemsLeft.
    if (!ReportFixed(mode))
    {
        result = kProblemsLeft;
        return true;
    }
    // Null when the parent is not a component; the split is still tried, and the removal of tiny
    // pieces below allows for it.
    auto* component = dynamic_cast<CComponent*>(GetParent());
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    if (!SplitNonPlanar(component, nullptr, faces, edges, true))
    {
        AppendLocalizedValidityMessage("\n");
        result = RecordValidityResult(kMustErase, results);
        return false;
    }
    // The face is gone: the pieces below the area tolerance go too, the others fit their
    // planes.
    for (CFace* face : faces)
    {
        // The absolute value is compared, so a piece of negative area is judged by its size alone.
        if (std::fabs(face->GetArea()) < geometry::kLengthTolerance)
        {
            if (component != nullptr)
            {
                component->RemoveEntity(face);
            }
            face->Erase();
        }
        else
        {
            face->RecomputePlane(nullptr, true);
        }
    }
    // False even though the split worked: the caller must not go on to FinishValidityCheck with a
    // face that no longer exists.
    return false;
}

} // namespace orlend::model
