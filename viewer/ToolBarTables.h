#pragma once

// The static tables the toolbars are built from: the 26 toolbar images by key, the five
// button tables (command 0 is a separator; an image key of 0 or less means no image) and the
// status-bar prompt and tooltip of every toolbar command.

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

// The prompt and tooltip texts of the toolbar commands (translated), for the toolbars to show.
void RegisterToolbarCommandTexts();
