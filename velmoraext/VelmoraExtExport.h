#pragma once

// Marks what the velmoraext shared library exports; everything else stays hidden.
#define VL_VELMORAEXT_API __attribute__((visibility("default")))
