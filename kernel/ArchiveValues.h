#pragma once

// The one archive form of each geometry value, colour, time and typed value in the model
// file: plain sequences of the archive's little-endian primitives, no tags or padding.
// Reading validates nothing beyond the archive's end-of-file check (cause 3), except that
// typed values, whose arrays nest, are read with a nesting limit and element counts checked
// against the bytes left (cause 1 and cause 3). The geometry types normalise what they must
// (unit vectors, plane normals, transformation flags) as they are rebuilt.

#include "foundation/CColor.h"

#include <cstdint>

namespace orlend::geometry
{
class CArc3d;
class CLine3d;
class CLineInterval;
class CPlane3d;
class CPoint3d;
class CTransformation;
class CUnitVector3d;
class CVector3d;
} // namespace orlend::geometry

namespace orlend::utils
{
class CTypedValue;
}

namespace orlend::mfc
{

class CArchive;

// Nesting depth of typed-value arrays a file may hold; deeper data is damaged or hostile.
inline constexpr int32_t kMaxTypedValueDepth = 64;

// Four bytes red, green, blue, alpha.
void ArchiveWriteColor(CArchive& archive, const utils::CColor& color);
void ArchiveReadColor(CArchive& archive, utils::CColor& color);

// An int32 of the low 32 bits; read back sign-extended, so times past 2038 wrap.
void ArchiveWriteTime(CArchive& archive, int64_t seconds);
void ArchiveReadTime(CArchive& archive, int64_t& seconds);

void ArchiveWritePoint3d(CArchive& archive, const geometry::CPoint3d& point);
void ArchiveReadPoint3d(CArchive& archive, geometry::CPoint3d& point);
void ArchiveWriteVector3d(CArchive& archive, const geometry::CVector3d& vector);
void ArchiveReadVector3d(CArchive& archive, geometry::CVector3d& vector);
// Normalised when read.
void ArchiveWriteUnitVector3d(CArchive& archive, const geometry::CUnitVector3d& vector);
void ArchiveReadUnitVector3d(CArchive& archive, geometry::CUnitVector3d& vector);

// a, b, c, d; when read all four are divided by |(a, b, c)|, and a normal too short to
// normalise becomes (0, 0, 0) with d kept.
void ArchiveWritePlane(CArchive& archive, const geometry::CPlane3d& plane);
void ArchiveReadPlane(CArchive& archive, geometry::CPlane3d& plane);

// Nine doubles, row by row.
void ArchiveWriteMatrix3x3(CArchive& archive, const double matrix[9]);
void ArchiveReadMatrix3x3(CArchive& archive, double matrix[9]);

// The 3x3 part, the translation and the uniform factor (13 doubles); read back through
// CTransformation::Set, which snaps near-identities and recomputes the flags.
void ArchiveWriteTransformation(CArchive& archive, const geometry::CTransformation& transformation);
void ArchiveReadTransformation(CArchive& archive, geometry::CTransformation& transformation);

// The point, then the unit direction.
void ArchiveWriteLine(CArchive& archive, const geometry::CLine3d& line);
void ArchiveReadLine(CArchive& archive, geometry::CLine3d& line);
// The line, then the start and end parameters as stored (+-1e30 unbounded).
void ArchiveWriteLineWithRange(CArchive& archive, const geometry::CLineInterval& line);
void ArchiveReadLineWithRange(CArchive& archive, geometry::CLineInterval& line);

// The type code's low byte, then its payload. Codes without payload (0, 1, 21 to 255) read
// as a value of that code with none; an array of count 0 or below reads as the empty value.
void ArchiveWriteTypedValue(CArchive& archive, const utils::CTypedValue& value);
void ArchiveReadTypedValue(CArchive& archive, utils::CTypedValue& value);

// Storing writes 14 doubles: centre, normal, x axis, start and end angle, y axis. Loading
// reads the y axis only with the flag; without it the y axis becomes normal x x axis.
void ArchiveSerializeCircle(CArchive& archive, geometry::CArc3d& arc, bool withYAxis);

} // namespace orlend::mfc
