/*
 * Wraps page and transition progress data in records and posts them through the notification
 * centre. One process-wide flag gates only PostPageNotification; the other two posting functions
 * ignore it.
 */
#include "scenes/PageNotification.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"

namespace orlend::model
{

namespace
{
bool s_suppressed = false;
} // namespace

void PostPageNotificationAlways(CTarvioPage* page, int32_t code)
{
    // The record is a local, so an observer must not keep its address beyond this call.
    PageNotificationData data{code, page, 0};
    ::GetNotificationCenter().PostNotification(notifications::kPageNotification, &data);
}

void PostPageNotification(CTarvioPage* page, int32_t code)
{
    if (!s_suppressed)
    {
        PostPageNotificationAlways(page, code);
    }
}

bool SetPageNotificationsSuppressed(bool suppressed)
{
    const bool previous = s_suppressed;
    s_suppressed = suppressed;
    // Restoring this value, rather than false, keeps an outer suppression in force when callers
    // nest.
    return previous;
}

void PostPageFrameNotification(CViewPage* fromScene, CViewPage* toScene, double fraction)
{
    PageFrameNotificationData data{fromScene, toScene, fraction};
    ::GetNotificationCenter().PostNotification(notifications::kPageFrameNotification, &data);
}

bool ArePageNotificationsSuppressed()
{
    return s_suppressed;
}

} // namespace orlend::model
