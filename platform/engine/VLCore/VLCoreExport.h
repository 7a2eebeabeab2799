#pragma once

// Marks what the VLCore shared library exports; everything else stays hidden.
#define VL_CORE_API __attribute__((visibility("default")))
