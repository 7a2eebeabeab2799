#pragma once

// Marks what the VLGfx shared library exports; everything else stays hidden.
#define VL_GFX_API __attribute__((visibility("default")))
