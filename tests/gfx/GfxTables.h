#pragma once

// Tables of the rendering library's registered classes and enumerations, shared by the
// tests.

#include "gfx/vlGfxClasses.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>

struct DefaultRow
{
    const char* className; // the class created (abstract classes: the class they create)
    const char* field;
    const char* text;
};

struct FieldOrderRow
{
    const char* className;
    const char* fields; // the class's own fields, in registration order, space-separated
};

struct EnumRow
{
    const char* label;
    Vor::Core::vlMetaEnum* (*getter)();
    const char* name;
    unsigned count;
};

// One named value of a run-time enumeration; the rows of an enumeration follow each other in
// the enumeration's order.
struct EnumValueRow
{
    const char* label; // as in EnumRow
    const char* name;
    int32_t value;
};

inline void PrintTo(const DefaultRow& row, std::ostream* os)
{
    *os << row.className << "." << row.field;
}

inline void PrintTo(const EnumRow& row, std::ostream* os)
{
    *os << row.label;
}

extern const DefaultRow kDefaultRows[];
extern const size_t kDefaultRowCount;
extern const FieldOrderRow kFieldOrderRows[];
extern const size_t kFieldOrderRowCount;
extern const EnumRow kEnumRows[];
extern const size_t kEnumRowCount;
extern const EnumValueRow kEnumValueRows[];
extern const size_t kEnumValueRowCount;

// The 82 classes of the library in the order the library registers them.
extern const char* const kLibraryClasses[82];
