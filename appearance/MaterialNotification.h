#pragma once

// The record of "Material Notification" and its codes. The record lives only during the post.

#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::model
{

class CMaterial;

enum MaterialNotificationCode : int32_t
{
    kMaterialPropertyChanged = 2,
    // The material or its texture was swapped by undo or redo.
    kMaterialSwapped = 4,
    kMaterialUseCountChanged = 6,
};

struct MaterialNotificationData
{
    int32_t code;
    CMaterial* material;
    utils::orlend_ustring text;
};

// Posts "Material Notification" with the code and the material; nothing for null.
void PostMaterialNotification(CMaterial* material, int32_t code);

} // namespace orlend::model
