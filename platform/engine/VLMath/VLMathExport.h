#pragma once

// Marks what the VLMath shared library exports; everything else stays hidden.
#define VL_MATH_API __attribute__((visibility("default")))
