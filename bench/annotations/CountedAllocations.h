#pragma once

// The number of allocations made through operator new since the program started (the
// benchmark replaces the global operator new to count them).
long AllocationCount();
