#pragma once

// Marks what the wgl shared library exports; everything else stays hidden.
#define TARVIO_WGL_API __attribute__((visibility("default")))
