#pragma once

// The boundary and window pick tests of a face cut by the active section planes: they test
// the face's loops as the planes leave them rather than the face's own loops.

#include <cstdint>

namespace orlend::shadows
{
class IPickHelper;
}

namespace orlend::model
{

class CFace;

// The answer of both tests when no section plane cuts the face: the unclipped tests apply.
constexpr int32_t kFaceNotCut = -1;

// 2 for a face lying in a section plane or cut away entirely. A cut face is hit as its element
// nearest the first kept vertex that passes the point test, else nearest the pick ray on the
// first kept edge piece (not one running along a section plane) that passes the segment test
// (1); 0 when none does.
int32_t PickClippedBoundary(CFace& face, shadows::IPickHelper& helper);
// 2 as above. A cut face is hit when every kept vertex passes the point test; the answer is
// the last test's.
int32_t PickClippedWindowInside(CFace& face, shadows::IPickHelper& helper);

} // namespace orlend::model
