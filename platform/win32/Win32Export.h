#pragma once

// Marks what the win32 shared library exports; everything else stays hidden.
#define TARVIO_WIN32_API __attribute__((visibility("default")))
