#pragma once

// "Page Notification": every change of a model's page list is announced to the interface
// with a code and the page concerned. A process-wide flag suppresses the announcements
// while pages are changed in bulk.

#include <cstdint>

namespace orlend::model
{

class CTarvioPage;
class CViewPage;

// The codes of "Page Notification". The page list posts the list's changes; the model view
// posts the two selecting codes around going to a scene and the update from the view. Code 4
// and 8 are not posted.
enum PageNotificationCode : int32_t
{
    kPageAdded = 0,
    kPageRemoved = 1,
    kPageMoved = 2,
    kPageSelected = 3,
    kPagesCleared = 5,
    // After the view went to a scene, before the scene becomes the list's selected page.
    kPageAfterSelecting = 6,
    // Before the view goes to a scene.
    kPageBeforeSelecting = 7,
    kPageUpdatedFromView = 9,
};

// The data of "Page Notification".
struct PageNotificationData
{
    int32_t code;
    CTarvioPage* page;
    int32_t reserved;
};

// Posts "Page Notification" (code, page, 0) unless page notifications are suppressed.
void PostPageNotification(CTarvioPage* page, int32_t code);
// Posts the record whatever the suppress flag says.
void PostPageNotificationAlways(CTarvioPage* page, int32_t code);
// Sets the suppress flag (initially off) and answers its previous value, which the caller
// restores when done.
bool SetPageNotificationsSuppressed(bool suppressed);
bool ArePageNotificationsSuppressed();

// The data of "PageFrameNotification": a scene transition's progress, 0 at its start and 1
// at its end.
struct PageFrameNotificationData
{
    CViewPage* fromScene;
    CViewPage* toScene;
    double fraction;
};

// Posts "PageFrameNotification" (fromScene, toScene, fraction); fromScene may be null.
void PostPageFrameNotification(CViewPage* fromScene, CViewPage* toScene, double fraction);

} // namespace orlend::model
