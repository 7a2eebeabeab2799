#pragma once

// Marks what the lunatra shared library exports; everything else stays hidden.
#define TARVIO_LUNATRA_API __attribute__((visibility("default")))
