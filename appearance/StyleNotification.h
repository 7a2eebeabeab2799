#pragma once

// The record of "Style Notification" and its codes, and the process-wide switch that
// silences every style notification. The record lives only during the post.

#include <cstdint>

namespace orlend::model
{

class CTvoStyle;

enum StyleNotificationCode : int32_t
{
    kStyleAdded = 0,
    kStyleRemoved = 1,
    kStyleChanged = 2,
    kStyleActivated = 3,
    kStyleSwapped = 4,
    kStyleUseCountChanged = 6,
    // The list of the current model was cleared; the style is null.
    kStylesCleared = 7,
};

struct StyleNotificationData
{
    int32_t code;
    CTvoStyle* style;
};

// Nothing while the notifications are suppressed.
void PostStyleNotification(int32_t code, CTvoStyle* style);
// The previous state.
bool SetStyleNotificationsSuppressed(bool suppressed);

} // namespace orlend::model
