#pragma once

// The one value type of the XML documents: a tagged union of a number, a text, a geometry
// value, a time or a serialisable object. It writes itself into an XML element as a "type"
// attribute plus content and reads itself back; registered as "XmlVariant", element
// "variant" in the types namespace, it can also stand as an element of its own.
//
// Type codes and what the variant holds:
//   0 empty            4 32-bit integer (int, unsigned int, a CColor's packed bytes)
//   1 bool             5 32-bit long (SetLong, SetULong: int32_t and uint32_t)
//   2 8-bit integer    6 float    7 double    8 text (a shared SharedString record)
//   3 16-bit integer   9 CPoint3d   10 CVector3d   11 CUnitVector3d   12 CTransformation
//   13 serialisable object (one reference held)   14 time (DateTime seconds)
//   15 64-bit integer: every 64-bit C++ integer (long and long long, signed or not, so
//      int64_t, uint64_t, size_t), never cut to a 32-bit type
// Geometry values are owned copies; a text is shared by copies of the variant.
//
// Numeric getters convert between the numeric types (a float or double is truncated toward
// zero, saturating at the 64-bit limits, before it is narrowed to the low bits) and give 0
// for the other types; the value getters of the other types are meant for their own type.
//
// XML form: attribute "type" with the code, then the content: a number or the text as the
// element's text (a time as its decimal seconds), a geometry value as a child element
// "point3d", "vector3d", "unitVector3d" or "transform" (xml/XMLValueFormat.h), an object as
// an element of its own. Reading fails, leaving the variant empty, on a missing "type", a
// code outside 0 to 15, content that does not read, a missing geometry child or an object
// element that yields no object.

#include "foundation/CColor.h"
#include "foundation/DateTime.h"
#include "foundation/SharedString.h"
#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "xml/XMLSerializableObjectBase.h"

#include <cstdint>

namespace orlend
{

class XmlVariant : public XMLSerializableObjectBase
{
public:
    enum Type : int32_t
    {
        kEmpty = 0,
        kBool = 1,
        kChar = 2,
        kShort = 3,
        kInt = 4,
        kLong = 5,
        kFloat = 6,
        kDouble = 7,
        kString = 8,
        kPoint = 9,
        kVector = 10,
        kUnitVector = 11,
        kTransformation = 12,
        kObject = 13,
        kTime = 14,
        kInt64 = 15,
    };
    static constexpr int32_t kLastType = kInt64;

    XmlVariant() = default;
    XmlVariant(bool value) { SetBool(value); }
    XmlVariant(char value) { SetChar(value); }
    XmlVariant(unsigned char value) { SetUChar(value); }
    XmlVariant(short value) { SetShort(value); }
    XmlVariant(unsigned short value) { SetUShort(value); }
    XmlVariant(int value) { SetInt(value); }
    XmlVariant(unsigned int value) { SetUInt(value); }
    XmlVariant(const utils::CColor& value) { SetColor(value); }
    // A C++ long is 64 bits here: it is the 64-bit type as long long is.
    XmlVariant(long value) { SetInt64(value); }
    XmlVariant(unsigned long value) { SetUInt64(value); }
    XmlVariant(float value) { SetFloat(value); }
    XmlVariant(double value) { SetDouble(value); }
    XmlVariant(const utils::orlend_ustring& text) { SetString(text); }
    XmlVariant(const geometry::CPoint3d& value) { SetPoint(value); }
    XmlVariant(const geometry::CVector3d& value) { SetVector(value); }
    XmlVariant(const geometry::CUnitVector3d& value) { SetUnitVector(value); }
    XmlVariant(const geometry::CTransformation& value) { SetTransformation(value); }
    XmlVariant(XMLSerializableObjectBase* object) { SetObject(object); }
    XmlVariant(const utils::DateTime& time) { SetTime(time); }
    XmlVariant(long long value) { SetInt64(value); }
    XmlVariant(unsigned long long value) { SetUInt64(value); }
    // Pointers would otherwise turn into bool: build text values from orlend_ustring.
    XmlVariant(const char*) = delete;
    XmlVariant(const char16_t*) = delete;
    XmlVariant(const XmlVariant& other) : XMLSerializableObjectBase() { Assign(other); }
    XmlVariant& operator=(const XmlVariant& other)
    {
        Assign(other);
        return *this;
    }
    template <typename T>
    XmlVariant& operator=(const T& value)
    {
        Assign(XmlVariant(value));
        return *this;
    }
    ~XmlVariant() override;

    static const XMLClassRegistration& ClassRegistration();

    int32_t GetType() const { return m_type; }

    void SetBool(bool value);
    void SetChar(char value);
    void SetUChar(unsigned char value);
    void SetShort(short value);
    void SetUShort(unsigned short value);
    void SetInt(int value);
    void SetUInt(unsigned int value);
    void SetColor(const utils::CColor& value);
    void SetLong(int32_t value);
    void SetULong(uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    // A new record holding a copy of the text.
    void SetString(const utils::orlend_ustring& text);
    // Shares the record (one more reference); the record already held changes nothing, a
    // null record empties the variant.
    void SetSharedString(utils::SharedString* record);
    void SetPoint(const geometry::CPoint3d& value);
    void SetVector(const geometry::CVector3d& value);
    // Normalised again when stored.
    void SetUnitVector(const geometry::CUnitVector3d& value);
    void SetTransformation(const geometry::CTransformation& value);
    // Holds one reference; the object already held changes nothing, null empties.
    void SetObject(XMLSerializableObjectBase* object);
    void SetTime(const utils::DateTime& time);
    void SetInt64(long long value);
    void SetUInt64(unsigned long long value);
    // Takes the other's type and value (a text or an object is shared).
    void Assign(const XmlVariant& other);
    // Releases the value: the variant is empty.
    void Clear();

    bool GetBool() const;
    char GetChar() const { return static_cast<char>(GetInt64Bits()); }
    unsigned char GetUChar() const { return static_cast<unsigned char>(GetInt64Bits()); }
    short GetShort() const { return static_cast<short>(GetInt64Bits()); }
    unsigned short GetUShort() const { return static_cast<unsigned short>(GetInt64Bits()); }
    int32_t GetInt() const { return static_cast<int32_t>(GetInt64Bits()); }
    uint32_t GetUInt() const { return static_cast<uint32_t>(GetInt64Bits()); }
    // A 64-bit value gives 0 here (it has no 32-bit long form); GetInt gives its low bits.
    int32_t GetLong() const { return m_type == kInt64 ? 0 : GetInt(); }
    uint32_t GetULong() const { return m_type == kInt64 ? 0 : GetUInt(); }
    int64_t GetInt64() const { return GetInt64Bits(); }
    uint64_t GetUInt64() const { return static_cast<uint64_t>(GetInt64Bits()); }
    float GetFloat() const;
    double GetDouble() const;
    // The owned value of types 9 to 12, null for any other type.
    const geometry::CPoint3d* GetPoint() const;
    const geometry::CVector3d* GetVector() const;
    const geometry::CUnitVector3d* GetUnitVector() const;
    const geometry::CTransformation* GetTransformation() const;
    // The held object, without a new reference; null for any other type.
    XMLSerializableObjectBase* GetObject() const;
    utils::CColor GetColor() const;
    utils::DateTime GetTime() const;
    // The text of type 8; the empty text for every other type.
    const utils::orlend_ustring& GetString() const;
    bool GetString(utils::orlend_ustring& text) const;

    // Same type (1 to 15) and equal value: bits for integers, times and objects, exact for
    // floats, doubles and texts, kLengthTolerance for geometry. Two empty values differ.
    bool operator==(const XmlVariant& other) const;
    bool operator!=(const XmlVariant& other) const { return !(*this == other); }

    const XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(IXMLOutput* output) override;
    bool ReadXML(IXMLInput* input) override;

private:
    // Every numeric type as a 64-bit integer (floating types truncated); 0 otherwise.
    int64_t GetInt64Bits() const;
    void ReleaseValue();
    bool ReadContent(IXMLInput* input, int32_t type);

    int32_t m_type = kEmpty;
    union Payload
    {
        bool b;
        uint8_t u8;
        int16_t i16;
        int32_t i32;
        float f;
        double d;
        int64_t i64;
        utils::SharedString* text;
        geometry::CPoint3d* point;
        geometry::CVector3d* vector;
        geometry::CUnitVector3d* unitVector;
        geometry::CTransformation* transformation;
        XMLSerializableObjectBase* object;
    } m_payload{.i64 = 0};
};

} // namespace orlend
