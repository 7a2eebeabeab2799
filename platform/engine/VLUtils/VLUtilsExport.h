#pragma once

// Marks what the VLUtils shared library exports; everything else stays hidden.
#define VL_UTILS_API __attribute__((visibility("default")))
