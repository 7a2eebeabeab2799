#pragma once

// A small tagged value: one of ten kinds, with conversions to every numeric kind. The
// preferences cache keeps its values in it.
//
// Only the text kind owns anything: one reference to a SharedString, so copies of a text
// value share one record. A text never converts to a number and a number never to a
// text; a bool converts to 0 by every numeric getter. Two empty values compare unequal.
//
// "long" is the 32-bit long of the platform the stored values come from: SetLong and
// SetULong take int32_t and uint32_t. An int or unsigned int (int32_t, uint32_t) makes an
// int value; there is no 64-bit integer kind, so constructing or assigning from a C++ long,
// unsigned long or long long (int64_t, size_t...) does not compile instead of dropping the
// high bits.

#include "foundation/SharedString.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::utils
{

class Variant
{
public:
    enum Type : uint32_t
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
        kRaw64 = 9,
    };

    // A 4-byte value stored as a long and an 8-byte value without numeric meaning, both
    // copied as they are.
    struct Bits32
    {
        uint32_t bits;
    };
    struct Bits64
    {
        uint64_t bits;
    };

    Variant() = default;
    Variant(bool value) { SetBool(value); }
    Variant(char value) { SetChar(value); }
    Variant(unsigned char value) { SetUChar(value); }
    Variant(short value) { SetShort(value); }
    Variant(unsigned short value) { SetUShort(value); }
    Variant(int value) { SetInt(value); }
    Variant(unsigned int value) { SetUInt(value); }
    Variant(long) = delete;
    Variant(unsigned long) = delete;
    Variant(long long) = delete;
    Variant(unsigned long long) = delete;
    Variant(float value) { SetFloat(value); }
    Variant(double value) { SetDouble(value); }
    explicit Variant(const Bits32& value) { SetBits32(value); }
    explicit Variant(const Bits64& value) { SetBits64(value); }
    Variant(const orlend_ustring& text) { SetString(text); }
    explicit Variant(SharedString* record) { SetSharedString(record); }
    // Pointers would otherwise turn into bool: build text values from orlend_ustring.
    Variant(const char*) = delete;
    Variant(const char16_t*) = delete;
    Variant(const Variant& other) { Set(other); }
    virtual ~Variant();

    Variant& operator=(const Variant& other)
    {
        Set(other);
        return *this;
    }

    Type GetType() const { return m_type; }

    void SetBool(bool value);
    void SetChar(char value);
    void SetUChar(unsigned char value);
    void SetShort(short value);
    void SetUShort(unsigned short value);
    void SetInt(int value);
    void SetUInt(unsigned int value);
    void SetLong(int32_t value);
    void SetULong(uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetBits32(const Bits32& value);
    void SetBits64(const Bits64& value);
    // Makes a new record (count 1) holding a copy of the text and returns it.
    SharedString* SetString(const orlend_ustring& text);
    // Holds the given record and adds a reference to it; nothing happens when this value
    // holds that very record already. A null record empties the value.
    void SetSharedString(SharedString* record);
    // Copies another value; a text is shared, not copied.
    void Set(const Variant& other);

    Variant& operator=(bool value)
    {
        SetBool(value);
        return *this;
    }
    Variant& operator=(char value)
    {
        SetChar(value);
        return *this;
    }
    Variant& operator=(unsigned char value)
    {
        SetUChar(value);
        return *this;
    }
    Variant& operator=(short value)
    {
        SetShort(value);
        return *this;
    }
    Variant& operator=(unsigned short value)
    {
        SetUShort(value);
        return *this;
    }
    Variant& operator=(int value)
    {
        SetInt(value);
        return *this;
    }
    Variant& operator=(unsigned int value)
    {
        SetUInt(value);
        return *this;
    }
    Variant& operator=(long) = delete;
    Variant& operator=(unsigned long) = delete;
    Variant& operator=(long long) = delete;
    Variant& operator=(unsigned long long) = delete;
    Variant& operator=(float value)
    {
        SetFloat(value);
        return *this;
    }
    Variant& operator=(double value)
    {
        SetDouble(value);
        return *this;
    }
    Variant& operator=(const Bits32& value)
    {
        SetBits32(value);
        return *this;
    }
    Variant& operator=(const Bits64& value)
    {
        SetBits64(value);
        return *this;
    }
    Variant& operator=(const orlend_ustring& text)
    {
        SetString(text);
        return *this;
    }
    Variant& operator=(SharedString* record)
    {
        SetSharedString(record);
        return *this;
    }
    Variant& operator=(const char*) = delete;
    Variant& operator=(const char16_t*) = delete;

    bool GetBool() const;
    char GetChar() const;
    unsigned char GetUChar() const;
    short GetShort() const;
    unsigned short GetUShort() const;
    int32_t GetInt() const;
    uint32_t GetUInt() const;
    int32_t GetLong() const;
    uint32_t GetULong() const;
    float GetFloat() const;
    double GetDouble() const;

    // The text of a text value; one process-wide empty text for every other kind.
    const orlend_ustring& GetString() const;
    // Copies the text of a text value; false, with the text unchanged, for other kinds.
    bool GetString(orlend_ustring& text) const;
    // The record of a text value, null for other kinds.
    SharedString* GetSharedString() const { return m_type == kString ? m_value.text : nullptr; }

    // The payload's first 32 bits or all 64, whatever the kind.
    uint32_t GetRaw32() const;
    uint64_t GetRaw64() const;

    bool operator==(const Variant& other) const;

private:
    void Release();

    union Payload
    {
        uint8_t byte;
        int16_t int16;
        int32_t int32;
        float real32;
        double real64;
        SharedString* text;
        uint64_t raw;
    };

    Type m_type = kEmpty;
    Payload m_value{.raw = 0};
};

} // namespace orlend::utils
