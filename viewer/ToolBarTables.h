#pragma once

// The static tables the toolbars are built from: the 26 toolbar images by key and the five
// button tables (command 0 is a separator; an image key of 0 or less means no image). A
// button's image, prompt and tooltip are its command's, from the command table.

#include "platform/win32/WinTypes.h"

#include <cstddef>

struct ToolbarButtonEntry
{
    int command;
    int imageKey;
};

struct ToolbarImageEntry
{
    int key;
    // Relative to the image folder.
    const char* file;
};

// The image of a missing file, in the same folder.
inline constexpr const char* kUnknownToolbarImage = "tb_unknown.svg";

inline constexpr size_t kToolbarImageCount = 26;
extern const ToolbarImageEntry kToolbarImages[kToolbarImageCount];

// A toolbar: its name (translated when shown), control id and buttons.
struct ToolbarTable
{
    const char* name;
    UINT id;
    const ToolbarButtonEntry* entries;
    int count;
};

extern const ToolbarTable kStandardToolbarTable;
extern const ToolbarTable kCameraToolbarTable;
extern const ToolbarTable kViewsToolbarTable;
extern const ToolbarTable kStylesToolbarTable;
extern const ToolbarTable kShadowsToolbarTable;
