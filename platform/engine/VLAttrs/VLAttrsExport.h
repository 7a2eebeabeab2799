#pragma once

// Marks what the VLAttrs shared library exports; everything else stays hidden.
#define VL_ATTRS_API __attribute__((visibility("default")))
