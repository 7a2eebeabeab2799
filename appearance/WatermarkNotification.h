#pragma once

// The record of "Watermark Notification" and its codes. The record lives only during the
// post.

#include <cstdint>

namespace orlend::model
{

class CWatermark;

enum WatermarkNotificationCode : int32_t
{
    kWatermarkErased = 1,
    kWatermarkAddedOrRemoved = 2,
    kWatermarkNameChanged = 3,
    kWatermarkImageChanged = 4,
    kWatermarkBackgroundChanged = 5,
    kWatermarkChangedByUndo = 6,
    // The manager was cleared or erased; the watermark is its first entry (possibly null).
    kWatermarksCleared = 7,
};

struct WatermarkNotificationData
{
    int32_t code;
    CWatermark* watermark;
};

void PostWatermarkNotification(int32_t code, CWatermark* watermark);

} // namespace orlend::model
