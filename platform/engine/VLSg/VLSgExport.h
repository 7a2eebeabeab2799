#pragma once

// Marks what the VLSg shared library exports; everything else stays hidden.
#define VL_SG_API __attribute__((visibility("default")))
