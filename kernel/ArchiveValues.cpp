/*
 * Converts colours, times, geometry values and typed values to and from flat runs of archive
 * primitives. Larger forms are built from smaller ones: a ranged line holds a line, which holds a
 * point and a direction, and these end in the same three-double helpers. Nothing in the stream
 * marks where a value starts, so each reader must take exactly what its writer put, in the same
 * order; a changed order or width shifts everything after it. Typed values add a leading type byte
 * that selects the payload, and their arrays recurse through the same pair of functions.
 */
#include "kernel/ArchiveValues.h"

#include "geometry/CArc3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/Tolerance.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CTypedValue.h"

#include <cmath>
#include <vector>

namespace orlend::mfc
{

using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using utils::CTypedValue;

namespace
{
// The count is not stored, so the matching read must ask for the same number of doubles.
void WriteDoubles(CArchive& archive, const double* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        ArchiveWriteDouble(archive, values[i]);
    }
}

// Fills the caller's array as it goes: if the read at index 5 throws, the first five elements are
// already overwritten. Callers here that must not expose a half-read value pass a local array.
void ReadDoubles(CArchive& archive, double* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        values[i] = ArchiveReadDouble(archive);
    }
}

// Points, vectors, unit vectors and the circle's normal share this layout, so a change here alters
// the stored form of them all.
void WriteXyz(CArchive& archive, double x, double y, double z)
{
    ArchiveWriteDouble(archive, x);
    ArchiveWriteDouble(archive, y);
    ArchiveWriteDouble(archive, z);
}

CVector3d ReadXyz(CArchive& archive)
{
    double values[3];
    ReadDoubles(archive, values, 3);
    return {values[0], values[1], values[2]};
}

// Reads one value and, for an array, calls itself for each element with depth one higher. The
// outermost value has depth 0.
void ReadTypedValue(CArchive& archive, CTypedValue& value, int32_t depth)
{
    // Clearing first gives the early returns below an empty value to leave behind. It also means
    // that a payload read that throws leaves the value empty instead of holding its former
    // content.
    value.Clear();
    const int32_t code = ArchiveReadByte(archive);
    switch (code)
    {
    case utils::tvByte:
        value.SetByte(ArchiveReadByte(archive));
        return;
    case utils::tvInt16:
        value.SetInt16(ArchiveReadInt16(archive));
        return;
    case utils::tvInt32:
        value.InitInt(ArchiveReadInt32(archive));
        return;
    case utils::tvFloat:
        value.SetFloat(ArchiveReadFloat(archive));
        return;
    case utils::tvBool:
        // Any nonzero byte counts as true, although the writer puts only 0 or 1.
        value.InitBool(ArchiveReadByte(archive) != 0);
        return;
    case utils::tvColor:
    {
        utils::CColor color;
        ArchiveReadColor(archive, color);
        value.SetColor(color);
        return;
    }
    case utils::tvTime:
    {
        int64_t seconds = 0;
        ArchiveReadTime(archive, seconds);
        value.SetTime(seconds);
        return;
    }
    case utils::tvString:
        value.SetString(ArchiveReadString(archive));
        return;
    case utils::tvArray:
    {
        const int32_t count = ArchiveReadInt32(archive);
        // Tested before the depth, so an empty array is accepted at any level.
        if (count <= 0)
        {
            return;
        }
        // With a limit of 64, arrays with elements may sit at depths 0 to 63; one at depth 64
        // throws. This bounds the recursion, and so the stack that a file's content can use.
        if (depth >= kMaxTypedValueDepth)
        {
            ThrowArchiveException(CArchiveException::genericException);
        }
        // Every element takes at least its type byte, so a count beyond the bytes left is
        // damage: refuse it before reserving anything.
        archive.EnsureRemaining(static_cast<uint64_t>(count));
        // The elements are collected apart from the target, so a failure in the middle of the
        // array discards them and the target stays empty.
        std::vector<CTypedValue> items(static_cast<size_t>(count));
        for (CTypedValue& item : items)
        {
            ReadTypedValue(archive, item, depth + 1);
        }
        value.MakeArray(items);
        return;
    }
    case utils::tvPoint:
    {
        CPoint3d point;
        ArchiveReadPoint3d(archive, point);
        value.SetPoint(point);
        return;
    }
    case utils::tvVector:
    {
        CVector3d vector;
        ArchiveReadVector3d(archive, vector);
        value.SetVector(vector);
        return;
    }
    case utils::tvUnitVector:
    {
        CUnitVector3d vector;
        ArchiveReadUnitVector3d(archive, vector);
        value.SetUnitVector(vector);
        return;
    }
    case utils::tvTransformation:
    {
        geometry::CTransformation transformation;
        ArchiveReadTransformation(archive, transformation);
        value.SetTransformation(transformation);
        return;
    }
    default:
        // The double codes share one payload of a single double. The code is passed on with the
        // number, so that a value read as tvDouble12 does not turn into a plain tvDouble.
        if (code == utils::tvDouble || (code >= utils::tvDouble12 && code <= utils::tvDouble16))
        {
            value.SetDoubleOfType(code, ArchiveReadDouble(archive));
            return;
        }
        // No payload follows such a code, so nothing more is consumed and the next value starts at
        // the next byte.
        value.SetTypeWithoutPayload(code);
        return;
    }
}
} // namespace

void ArchiveWriteColor(CArchive& archive, const utils::CColor& color)
{
    ArchiveWriteByte(archive, color.GetRed());
    ArchiveWriteByte(archive, color.GetGreen());
    ArchiveWriteByte(archive, color.GetBlue());
    ArchiveWriteByte(archive, color.GetAlpha());
}

void ArchiveReadColor(CArchive& archive, utils::CColor& color)
{
    // The bytes go through an array because C++ leaves the evaluation order of constructor
    // arguments in parentheses open; four read calls placed there could swap the channels.
    uint8_t bytes[4];
    for (uint8_t& byte : bytes)
    {
        byte = ArchiveReadByte(archive);
    }
    color = utils::CColor(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void ArchiveWriteTime(CArchive& archive, int64_t seconds)
{
    // The unsigned casts keep the value modulo 2^32. So -1 is stored as 0xFFFFFFFF and reads back
    // as -1, while 2147483648 reads back as -2147483648.
    ArchiveWriteUInt32(archive, static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

void ArchiveReadTime(CArchive& archive, int64_t& seconds)
{
    seconds = ArchiveReadInt32(archive);
}

void ArchiveWritePoint3d(CArchive& archive, const CPoint3d& point)
{
    WriteXyz(archive, point.x, point.y, point.z);
}

void ArchiveReadPoint3d(CArchive& archive, CPoint3d& point)
{
    // The target is assigned only after all three doubles have arrived, so a read that throws
    // leaves the caller's point as it was.
    const CVector3d read = ReadXyz(archive);
    point = CPoint3d(read.x, read.y, read.z);
}

void ArchiveWriteVector3d(CArchive& archive, const CVector3d& vector)
{
    WriteXyz(archive, vector.x, vector.y, vector.z);
}

void ArchiveReadVector3d(CArchive& archive, CVector3d& vector)
{
    vector = ReadXyz(archive);
}

void ArchiveWriteUnitVector3d(CArchive& archive, const CUnitVector3d& vector)
{
    WriteXyz(archive, vector.x, vector.y, vector.z);
}

void ArchiveReadUnitVector3d(CArchive& archive, CUnitVector3d& vector)
{
    // Unlike a plain vector, the result may differ from the stored numbers: (0, 0, 2) comes back
    // as (0, 0, 1).
    vector = CUnitVector3d(ReadXyz(archive));
}

void ArchiveWritePlane(CArchive& archive, const geometry::CPlane3d& plane)
{
    const double values[4] = {plane.a(), plane.b(), plane.c(), plane.d()};
    WriteDoubles(archive, values, 4);
}

void ArchiveReadPlane(CArchive& archive, geometry::CPlane3d& plane)
{
    double v[4];
    ReadDoubles(archive, v, 4);
    // Only a, b and c count towards the length. A NaN among them makes the comparison below false
    // and so leads to the zero-normal branch.
    const double lengthSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (lengthSquared > geometry::kZeroLengthSquared)
    {
        const double length = std::sqrt(lengthSquared);
        // Dividing d as well keeps the plane in the same place: (0, 0, 2, 6) has length 2 and
        // becomes (0, 0, 1, 3).
        plane.SetCoefficients(v[0] / length, v[1] / length, v[2] / length, v[3] / length);
    }
    else
    {
        plane.SetCoefficients(0.0, 0.0, 0.0, v[3]);
    }
}

void ArchiveWriteMatrix3x3(CArchive& archive, const double matrix[9])
{
    WriteDoubles(archive, matrix, 9);
}

// Reads straight into the caller's array, which must have room for nine doubles and may be partly
// overwritten if a read throws.
void ArchiveReadMatrix3x3(CArchive& archive, double matrix[9])
{
    ReadDoubles(archive, matrix, 9);
}

void ArchiveWriteTransformation(CArchive& archive, const geometry::CTransformation& transformation)
{
    WriteDoubles(archive, transformation.GetMatrix(), 9);
    WriteDoubles(archive, transformation.GetTranslation(), 3);
    ArchiveWriteDouble(archive, transformation.GetScaleFactor());
}

void ArchiveReadTransformation(CArchive& archive, geometry::CTransformation& transformation)
{
    // The parts are gathered in locals and handed over in one call, so the transformation is never
    // set from a mixture of old and new numbers.
    double matrix[9];
    double translation[3];
    ReadDoubles(archive, matrix, 9);
    ReadDoubles(archive, translation, 3);
    const double w = ArchiveReadDouble(archive);
    transformation.Set(matrix, translation, w);
}

void ArchiveWriteLine(CArchive& archive, const geometry::CLine3d& line)
{
    ArchiveWritePoint3d(archive, line.GetPoint());
    ArchiveWriteUnitVector3d(archive, line.GetDirection());
}

void ArchiveReadLine(CArchive& archive, geometry::CLine3d& line)
{
    CPoint3d point;
    CUnitVector3d direction;
    ArchiveReadPoint3d(archive, point);
    ArchiveReadUnitVector3d(archive, direction);
    line = geometry::CLine3d(point, direction);
}

void ArchiveWriteLineWithRange(CArchive& archive, const geometry::CLineInterval& line)
{
    ArchiveWriteLine(archive, line.GetLine());
    ArchiveWriteDouble(archive, line.GetStart());
    ArchiveWriteDouble(archive, line.GetEnd());
}

void ArchiveReadLineWithRange(CArchive& archive, geometry::CLineInterval& line)
{
    geometry::CLine3d base;
    ArchiveReadLine(archive, base);
    const double start = ArchiveReadDouble(archive);
    const double end = ArchiveReadDouble(archive);
    line.InitFromLine(base, true, true);
    // Applied after InitFromLine, so that the stored start and end are the ones that remain,
    // whatever range the initialisation gave.
    line.SetRange(start, end);
}

void ArchiveWriteTypedValue(CArchive& archive, const CTypedValue& value)
{
    const int32_t code = value.GetType();
    // The code goes first because the reader picks the payload by it. The cases below must stay in
    // step with those of ReadTypedValue, or the reader loses its place in the stream.
    ArchiveWriteByte(archive, static_cast<uint8_t>(code));
    switch (code)
    {
    case utils::tvByte:
        ArchiveWriteByte(archive, value.AsByte());
        return;
    case utils::tvInt16:
        ArchiveWriteInt16(archive, value.AsInt16());
        return;
    case utils::tvInt32:
        ArchiveWriteInt32(archive, value.AsInt());
        return;
    case utils::tvFloat:
        ArchiveWriteFloat(archive, value.AsFloat());
        return;
    case utils::tvBool:
        ArchiveWriteByte(archive, value.AsBool() ? 1 : 0);
        return;
    case utils::tvColor:
        ArchiveWriteColor(archive, value.AsColor());
        return;
    case utils::tvTime:
    {
        int64_t seconds = 0;
        value.GetTime(seconds);
        ArchiveWriteTime(archive, seconds);
        return;
    }
    case utils::tvString:
        ArchiveWriteString(archive, value.AsString());
        return;
    case utils::tvArray:
    {
        const CTypedValue::Array* array = value.PeekArray();
        // A missing array is written like one without elements, as a count of 0. The reader turns
        // both into the empty value, so the array type does not survive the round trip.
        const size_t count = array == nullptr ? 0 : array->m_items.size();
        ArchiveWriteInt32(archive, static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i)
        {
            // Each element is a complete typed value with its own type byte, so one array may mix
            // types and hold further arrays.
            ArchiveWriteTypedValue(archive, array->m_items[i]);
        }
        return;
    }
    case utils::tvPoint:
    {
        CPoint3d point;
        value.GetPoint(point);
        ArchiveWritePoint3d(archive, point);
        return;
    }
    case utils::tvVector:
    {
        CVector3d vector;
        value.GetVector(vector);
        ArchiveWriteVector3d(archive, vector);
        return;
    }
    case utils::tvUnitVector:
    {
        CUnitVector3d vector;
        value.GetUnitVector(vector);
        ArchiveWriteUnitVector3d(archive, vector);
        return;
    }
    case utils::tvTransformation:
    {
        geometry::CTransformation transformation;
        value.GetTransformation(transformation);
        ArchiveWriteTransformation(archive, transformation);
        return;
    }
    default:
        // This range must match the one in the reader. For any other code reaching this point the
        // type byte already written is the whole record.
        if (code == utils::tvDouble || (code >= utils::tvDouble12 && code <= utils::tvDouble16))
        {
            ArchiveWriteDouble(archive, value.AsDouble());
        }
        return;
    }
}

void ArchiveReadTypedValue(CArchive& archive, CTypedValue& value)
{
    ReadTypedValue(archive, value, 0);
}

// Handles both directions, chosen by the archive's mode. The flag matters only when loading;
// storing ignores it and only queries the arc.
void ArchiveSerializeCircle(CArchive& archive, geometry::CArc3d& arc, bool withYAxis)
{
    if (archive.IsStoring())
    {
        const CVector3d normal = arc.GetNormal();
        ArchiveWritePoint3d(archive, arc.GetCenter());
        // Written as a plain vector but loaded as a unit vector; both are three doubles, so the
        // layouts agree and the normal is normalised on loading.
        WriteXyz(archive, normal.x, normal.y, normal.z);
        ArchiveWriteVector3d(archive, arc.GetXAxis());
        ArchiveWriteDouble(archive, arc.GetStartAngle());
        ArchiveWriteDouble(archive, arc.GetEndAngle());
        ArchiveWriteVector3d(archive, arc.GetYAxis());
        return;
    }
    CPoint3d center;
    CUnitVector3d normal(0.0, 0.0, 1.0);
    CVector3d xAxis;
    ArchiveReadPoint3d(archive, center);
    ArchiveReadUnitVector3d(archive, normal);
    ArchiveReadVector3d(archive, xAxis);
    const double startAngle = ArchiveReadDouble(archive);
    const double endAngle = ArchiveReadDouble(archive);
    // Without the flag the arc's present y axis merely fills the argument of SetCenterAndAxes;
    // UpdateFromAxes replaces it afterwards.
    CVector3d yAxis = arc.GetYAxis();
    if (withYAxis)
    {
        ArchiveReadVector3d(archive, yAxis);
    }
    // The arc is changed only from here on, after the last read, so a read that throws leaves it
    // untouched.
    arc.SetCenterAndAxes(center, xAxis, yAxis);
    arc.SetAngles(startAngle, endAngle);
    arc.SetNormal(normal);
    // Must follow SetNormal and SetCenterAndAxes: when no y axis was read, it is derived from the
    // normal and the x axis set above.
    arc.UpdateFromAxes(!withYAxis);
}

} // namespace orlend::mfc
