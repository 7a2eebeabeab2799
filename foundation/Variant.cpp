/*
 * Keeps one value as a type tag plus a union payload and converts it on reading. The setters
 * release the old content, then write tag and payload together; the converting getters switch on
 * the tag, so they read the union member that was written. Text is held through one counted
 * reference to a record, and Release is where that reference is given back.
 */
#include "foundation/Variant.h"

#include "foundation/Truncation.h"

#include <cmath>

namespace orlend::utils
{

Variant::~Variant()
{
    Release();
}

// Clears the whole 64-bit payload, so no bytes of an old double or pointer stay behind a narrower
// value for GetRaw64 to read. Calling it again is harmless, since the kind is then empty.
void Variant::Release()
{
    if (m_type == kString)
    {
        ReleaseSharedString(m_value.text);
    }
    m_type = kEmpty;
    m_value.raw = 0;
}

void Variant::SetBool(bool value)
{
    Release();
    m_type = kBool;
    m_value.byte = value ? 1 : 0;
}

void Variant::SetChar(char value)
{
    // Stored unsigned, so -1 is kept as 255: GetChar gives -1 back, but GetInt gives 255.
    SetUChar(static_cast<unsigned char>(value));
}

void Variant::SetUChar(unsigned char value)
{
    Release();
    m_type = kChar;
    m_value.byte = value;
}

void Variant::SetShort(short value)
{
    Release();
    m_type = kShort;
    m_value.int16 = value;
}

void Variant::SetUShort(unsigned short value)
{
    // The bits are kept, not the unsignedness: 65535 reads back as 65535 through GetUShort and as
    // -1 through GetInt.
    SetShort(static_cast<short>(value));
}

void Variant::SetInt(int value)
{
    Release();
    m_type = kInt;
    m_value.int32 = value;
}

void Variant::SetUInt(unsigned int value)
{
    SetInt(static_cast<int>(value));
}

// Uses the same payload member as an int but another tag, so an int 5 and a long 5 compare
// unequal.
void Variant::SetLong(int32_t value)
{
    Release();
    m_type = kLong;
    m_value.int32 = value;
}

void Variant::SetULong(uint32_t value)
{
    SetLong(static_cast<int32_t>(value));
}

void Variant::SetFloat(float value)
{
    Release();
    m_type = kFloat;
    m_value.real32 = value;
}

void Variant::SetDouble(double value)
{
    Release();
    m_type = kDouble;
    m_value.real64 = value;
}

void Variant::SetBits32(const Bits32& value)
{
    Release();
    m_type = kLong;
    m_value.int32 = static_cast<int32_t>(value.bits);
}

void Variant::SetBits64(const Bits64& value)
{
    Release();
    // The numeric getters have no case for this kind and give 0; GetRaw64 brings the bits back.
    m_type = kRaw64;
    m_value.raw = value.bits;
}

// The returned record stays owned by this value: the caller gets no reference of its own and has
// to add one to keep the record beyond the next change.
SharedString* Variant::SetString(const orlend_ustring& text)
{
    // Made before the old record is released: the text may belong to it.
    SharedString* record = CreateSharedString(text);
    Release();
    m_type = kString;
    m_value.text = record;
    return record;
}

void Variant::SetSharedString(SharedString* record)
{
    if (m_type == kString && m_value.text == record)
    {
        return;
    }
    // This value takes its own reference and leaves the caller's untouched; Release gives it back
    // later.
    if (record != nullptr)
    {
        AddRefSharedString(record);
    }
    Release();
    if (record != nullptr)
    {
        m_type = kString;
        m_value.text = record;
    }
}

void Variant::Set(const Variant& other)
{
    switch (other.m_type)
    {
    case kEmpty:
        Release();
        break;
    case kString:
        SetSharedString(other.m_value.text);
        break;
    default:
    {
        // Copied before Release because other may be this same object, whose tag and payload
        // Release would clear.
        const Type type = other.m_type;
        const Payload value = other.m_value;
        Release();
        m_type = type;
        m_value = value;
        break;
    }
    }
}

bool Variant::GetBool() const
{
    switch (m_type)
    {
    case kBool:
        return m_value.byte != 0;
    case kChar:
        return m_value.byte != 0;
    case kShort:
        return m_value.int16 != 0;
    case kInt:
    case kLong:
        return m_value.int32 != 0;
    // Compared without truncation, so 0.5 counts as true.
    case kFloat:
        return m_value.real32 != 0.0f;
    case kDouble:
        return m_value.real64 != 0.0;
    default:
        return false;
    }
}

char Variant::GetChar() const
{
    return static_cast<char>(GetUChar());
}

// Wider integers keep their low 8 bits, so 300 gives 44.
unsigned char Variant::GetUChar() const
{
    switch (m_type)
    {
    case kChar:
        return m_value.byte;
    case kShort:
        return static_cast<unsigned char>(m_value.int16);
    case kInt:
    case kLong:
        return static_cast<unsigned char>(m_value.int32);
    case kFloat:
        return static_cast<unsigned char>(TruncateTo32(m_value.real32));
    case kDouble:
        return static_cast<unsigned char>(TruncateTo32(m_value.real64));
    default:
        return 0;
    }
}

short Variant::GetShort() const
{
    return static_cast<short>(GetUShort());
}

unsigned short Variant::GetUShort() const
{
    switch (m_type)
    {
    case kChar:
        return m_value.byte;
    case kShort:
        return static_cast<unsigned short>(m_value.int16);
    case kInt:
    case kLong:
        return static_cast<unsigned short>(m_value.int32);
    case kFloat:
        return static_cast<unsigned short>(TruncateTo32(m_value.real32));
    case kDouble:
        return static_cast<unsigned short>(TruncateTo32(m_value.real64));
    default:
        return 0;
    }
}

int32_t Variant::GetInt() const
{
    switch (m_type)
    {
    case kChar:
        return m_value.byte;
    case kShort:
        return m_value.int16;
    case kInt:
    case kLong:
        return m_value.int32;
    case kFloat:
        return TruncateTo32(m_value.real32);
    case kDouble:
        return TruncateTo32(m_value.real64);
    default:
        return 0;
    }
}

uint32_t Variant::GetUInt() const
{
    switch (m_type)
    {
    case kFloat:
        // Truncated in 64 bits so that 3000000000, too large for a signed 32-bit integer, still
        // fits.
        return static_cast<uint32_t>(TruncateTo64(m_value.real32));
    case kDouble:
        return static_cast<uint32_t>(TruncateTo64(m_value.real64));
    default:
        return static_cast<uint32_t>(GetInt());
    }
}

int32_t Variant::GetLong() const
{
    return GetInt();
}

uint32_t Variant::GetULong() const
{
    return GetUInt();
}

float Variant::GetFloat() const
{
    switch (m_type)
    {
    case kFloat:
        return m_value.real32;
    case kDouble:
        return static_cast<float>(m_value.real64);
    default:
        // Kinds without a number give 0 through GetInt. Integers beyond 24 bits can lose their low
        // digits: 16777217 becomes 16777216.
        return static_cast<float>(GetInt());
    }
}

double Variant::GetDouble() const
{
    switch (m_type)
    {
    case kFloat:
        return m_value.real32;
    case kDouble:
        return m_value.real64;
    default:
        return GetInt();
    }
}

const orlend_ustring& Variant::GetString() const
{
    // A static object lets the getter return a reference for the other kinds too. For a text the
    // reference points into the shared record, so it is valid only while that record lives.
    static const orlend_ustring empty;
    return m_type == kString ? m_value.text->text : empty;
}

bool Variant::GetString(orlend_ustring& text) const
{
    if (m_type != kString)
    {
        return false;
    }
    text = m_value.text->text;
    return true;
}

// For a text value these bits come from the record's address, not from its characters.
uint32_t Variant::GetRaw32() const
{
    return static_cast<uint32_t>(m_value.int32);
}

uint64_t Variant::GetRaw64() const
{
    return m_value.raw;
}

bool Variant::operator==(const Variant& other) const
{
    if (m_type != other.m_type)
    {
        return false;
    }
    switch (m_type)
    {
    case kBool:
    case kChar:
        return m_value.byte == other.m_value.byte;
    case kShort:
        return m_value.int16 == other.m_value.int16;
    case kInt:
    case kLong:
        return m_value.int32 == other.m_value.int32;
    case kFloat:
        return m_value.real32 == other.m_value.real32;
    case kDouble:
        return m_value.real64 == other.m_value.real64;
    case kString:
        // Compares the characters, so two separate records with the same text are equal.
        return m_value.text->text == other.m_value.text->text;
    case kRaw64:
        return m_value.raw == other.m_value.raw;
    default:
        // Two empty values are unequal.
        return false;
    }
}

} // namespace orlend::utils
