// Slideshow timing over the scenes of a page list that take part in animations.

#include "geometry/Tolerance.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

namespace orlend::model
{

namespace
{
// Pages of another type, scenes left out of animation and a null pointer all give null, so callers
// need only one test to skip them.
const CViewPage* AnimatedScene(const CTarvioPage* page)
{
    const auto* scene = dynamic_cast<const CViewPage*>(page);
    return scene != nullptr && scene->IsIncludedInAnimation() ? scene : nullptr;
}
} // namespace

double CPageList::GetAnimationDuration() const
{
    double total = 0.0;
    bool first = true;
    for (const CTarvioPage* page : m_pages)
    {
        const CViewPage* scene = AnimatedScene(page);
        if (scene == nullptr)
        {
            continue;
        }
        total += CViewPage::GetSlideTime(scene);
        // A transition leads into its scene, so the first animated scene adds only its slide time.
        // Two scenes of 2 s, the second with a 1 s transition, total 5 s.
        if (!first && scene->HasTransition())
        {
            total += scene->GetTransitionTime();
        }
        first = false;
    }
    return total;
}

CTarvioPage* CPageList::GetNextAnimatedPage(const CTarvioPage* page) const
{
    // With no page given, the search starts at the front of the list.
    bool past = page == nullptr;
    for (CTarvioPage* candidate : m_pages)
    {
        if (past && AnimatedScene(candidate) != nullptr)
        {
            return candidate;
        }
        // This test follows the return above, so the page itself is never the answer for its first
        // place in the list. For the last animated page the result is null.
        if (candidate == page)
        {
            past = true;
        }
    }
    return nullptr;
}

CTarvioPage* CPageList::GetPageAtTime(double time, double& fraction) const
{
    const double tolerance = geometry::kLengthTolerance;
    fraction = 0.0;
    double elapsed = 0.0;
    CTarvioPage* previous = nullptr;
    for (CTarvioPage* page : m_pages)
    {
        const CViewPage* scene = AnimatedScene(page);
        if (scene == nullptr)
        {
            continue;
        }
        const double transition = scene->GetTransitionTime();
        // A transition shorter than the tolerance takes no time, so it has no fraction.
        if (previous != nullptr && transition >= tolerance)
        {
            // With elapsed at 2 and a transition of 4, time 3 gives a share of 0.25, and the scene
            // being left is returned with that fraction.
            if (time - (elapsed + transition) < tolerance)
            {
                const double share = (time - elapsed) / transition;
                // A share this close to 1 counts as arrived: the new scene is returned and
                // fraction stays 0.
                if (share > 1.0 - tolerance)
                {
                    return page;
                }
                fraction = share;
                return previous;
            }
            elapsed += transition;
        }
        const double delay = CViewPage::GetSlideTime(scene);
        if (time - (elapsed + delay) < tolerance)
        {
            return page;
        }
        elapsed += delay;
        previous = page;
    }
    // Past the end the last animated scene is held; with no animated scene this is null.
    return previous;
}

} // namespace orlend::model
