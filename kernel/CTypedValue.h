#pragma once

// The value type of attribute dictionaries and named options: a type code and a payload.
// Numbers, bools, colours and times are held inline; strings, arrays, points, vectors, unit
// vectors and transformations live in shared reference-counted payloads, so copying a value
// never copies text or doubles. A shared payload is never changed in place: setters and
// Transform make new payloads.
//
// Conversions come in two families: the getters return whether the conversion was possible
// (numeric outputs are 0 on failure); the As* family throws CConversionError by value with
// the code of the type asked for. A failed conversion never changes the value.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"
#include "kernel/CRefCountBase.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CPoint3d;
class CVector3d;
class CUnitVector3d;
class CTransformation;
} // namespace orlend::geometry

namespace orlend::utils
{

// Type codes. 12 to 16 are further double kinds that behave exactly like 6. Codes above 20
// can come from a file; such values have no payload.
enum TypedValueType : int32_t
{
    tvEmpty = 0,
    tvUnused = 1,
    tvByte = 2,
    tvInt16 = 3,
    tvInt32 = 4,
    tvFloat = 5,
    tvDouble = 6,
    tvBool = 7,
    tvColor = 8,
    tvTime = 9,
    tvString = 10,
    tvArray = 11,
    tvDouble12 = 12,
    tvDouble16 = 16,
    tvPoint = 17,
    tvVector = 18,
    tvUnitVector = 19,
    tvTransformation = 20,
};

// A strict conversion that was not possible; holds the requested type code.
class CConversionError
{
public:
    explicit CConversionError(int32_t code) : m_code(code) {}
    int32_t GetCode() const { return m_code; }

private:
    int32_t m_code;
};

class CTypedValue
{
public:
    using Array = CRefCountedArrayData<CTypedValue>;
    using Doubles = CRefCountedArrayData<double>;

    CTypedValue() = default;
    CTypedValue(const CTypedValue& other);
    CTypedValue(CTypedValue&& other) noexcept;
    CTypedValue& operator=(const CTypedValue& other);
    CTypedValue& operator=(CTypedValue&& other) noexcept;
    ~CTypedValue() { Clear(); }

    explicit CTypedValue(int32_t value) { m_type = tvInt32, m_value.int32 = value; }
    explicit CTypedValue(double value) { m_type = tvDouble, m_value.real64 = value; }
    explicit CTypedValue(bool value) { m_type = tvBool, m_value.boolean = value; }
    explicit CTypedValue(const CColor& color);
    explicit CTypedValue(const orlend_ustring& text);
    explicit CTypedValue(const char16_t* text);
    explicit CTypedValue(const char* utf8);
    explicit CTypedValue(const geometry::CPoint3d& point);
    explicit CTypedValue(const geometry::CVector3d& vector);
    explicit CTypedValue(const geometry::CUnitVector3d& vector);
    explicit CTypedValue(const geometry::CTransformation& transformation);
    explicit CTypedValue(const std::vector<CTypedValue>& items);

    int32_t GetType() const { return m_type; }
    bool IsEmpty() const { return m_type == tvEmpty; }

    // Releases a shared payload and leaves the value empty.
    void Clear();

    void InitInt(int32_t value);
    void InitDouble(double value);
    void InitBool(bool value);
    void SetColor(const CColor& color);
    void SetTime(int64_t seconds);
    void SetString(const orlend_ustring& text);
    void SetString(const char16_t* text);
    void SetString(const char* utf8);
    // The components as given: a unit vector is not normalised when set.
    void SetPoint(const geometry::CPoint3d& point);
    void SetVector(const geometry::CVector3d& vector);
    void SetUnitVector(const geometry::CUnitVector3d& vector);
    // Sixteen doubles, the 4x4 matrix column by column.
    void SetTransformation(const geometry::CTransformation& transformation);
    // A new array payload holding copies of the values (their own payloads shared).
    void MakeArray(const std::vector<CTypedValue>& items);
    void SetArray(const std::vector<CTypedValue>& items) { MakeArray(items); }

    // The kinds that only the archive form produces: a byte, a 16-bit integer, a float, a
    // double of one of the codes 6 and 12 to 16, and a code without payload (0, 1, above 20).
    void SetByte(uint8_t value);
    void SetInt16(int16_t value);
    void SetFloat(float value);
    void SetDoubleOfType(int32_t code, double value);
    void SetTypeWithoutPayload(int32_t code);

    bool GetBool(bool& value) const;
    bool GetInt16(int16_t& value) const;
    bool GetInt(int32_t& value) const;
    bool GetFloat(float& value) const;
    bool GetDouble(double& value) const;
    bool GetColor(CColor& color) const;
    bool GetTime(int64_t& seconds) const;
    bool GetPoint(geometry::CPoint3d& point) const;
    bool GetVector(geometry::CVector3d& vector) const;
    // Normalised on the way out.
    bool GetUnitVector(geometry::CUnitVector3d& vector) const;
    bool GetTransformation(geometry::CTransformation& transformation) const;
    // "%d", "%g", "true"/"false", the local ctime text of a time (with its line feed), the
    // text of a string ("NULL" without payload). Other types give false and empty text.
    bool ToString(orlend_ustring& text) const;

    uint8_t AsByte() const;
    int16_t AsInt16() const;
    int32_t AsInt() const;
    float AsFloat() const;
    double AsDouble() const;
    bool AsBool() const;
    CColor AsColor() const;
    orlend_ustring AsString() const;
    // The shared array with a reference added for the caller, who releases it.
    Array* AsArray() const;

    // The elements of an array value without adding a reference; null for other values.
    const Array* PeekArray() const;

    // False for a code above 20 and for a double kind that is not finite.
    bool IsValid() const;
    // Points, vectors, unit vectors, transformations, and arrays holding any of them.
    bool ContainsGeometry() const;
    // Moves geometry by the transformation into new payloads (an array gets a private copy
    // first); true when anything was transformed.
    bool Transform(const geometry::CTransformation& transformation);

    // The shared payload, for observing reference counts; null for inline kinds.
    const CRefCountBase* GetPayload() const;

private:
    bool IsDoubleKind() const;
    bool HasShared() const;
    void SetShared(int32_t code, CRefCountBase* payload);
    const Doubles* DoublesOf(int32_t code) const;

    int32_t m_type = tvEmpty;
    union Payload
    {
        uint8_t byte;
        int16_t int16;
        int32_t int32;
        float real32;
        double real64;
        bool boolean;
        uint32_t color;
        int64_t time;
        CRefCountBase* shared;
    } m_value{.time = 0};
};

} // namespace orlend::utils
