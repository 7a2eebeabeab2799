/*
 * Holds one value of a changing kind and saves it to XML or restores it. m_type names the kind and
 * decides which member of m_payload is valid, so the two must change together. Setters drop the
 * old value through Clear before storing the new one; strings and objects are held by reference
 * count, geometry as heap copies owned by the variant, and the rest directly in the payload.
 * Getters convert between number kinds and otherwise return an empty result for a kind that does
 * not match. WriteXML records the kind as a number beside the content, and ReadXML uses that
 * number to choose how ReadContent reads it.
 */
#include "xml/XmlVariant.h"

#include "foundation/NamespaceUris.h"
#include "geometry/Tolerance.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"
#include "xml/XMLValueFormat.h"
#include "xml/XMLValueText.h"

#include <cmath>

namespace orlend
{
namespace
{

using utils::orlend_ustring;

// Shared by WriteXML and ReadContent. Renaming one makes variants of that kind in existing
// documents unreadable, since the reader looks for the element by name.
const char16_t kPointElement[] = u"point3d";
const char16_t kVectorElement[] = u"vector3d";
const char16_t kUnitVectorElement[] = u"unitVector3d";
const char16_t kTransformElement[] = u"transform";

IXMLSerializableObject* MakeVariant()
{
    return new XmlVariant;
}

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
int64_t Truncate(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // Converting an out-of-range double to an integer is undefined, so the limits are tested
    // first. The literal rounds to 2^63, the first value that does not fit; the next lower double
    // is 2^63 - 1024 and converts normally. Within the range 2.9 gives 2 and -2.9 gives -2.
    if (value >= 9223372036854775807.0)
    {
        return INT64_MAX;
    }
    if (value <= -9223372036854775808.0)
    {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

// Each axis is compared on its own and must differ by less than the tolerance; a NaN component
// makes the result false.
bool ComponentsNear(const geometry::CVector3d& a, const geometry::CVector3d& b)
{
    return std::fabs(a.x - b.x) < geometry::kLengthTolerance &&
           std::fabs(a.y - b.y) < geometry::kLengthTolerance &&
           std::fabs(a.z - b.z) < geometry::kLengthTolerance;
}

} // namespace

const XMLClassRegistration& XmlVariant::ClassRegistration()
{
    // Built on the first call, so every variant returns the same registration object.
    static const XMLClassRegistration registration("XmlVariant", "variant", xmlns::kTypes, 0, 0,
                                                   &MakeVariant);
    return registration;
}

const XMLClassRegistration* XmlVariant::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

XmlVariant::~XmlVariant()
{
    ReleaseValue();
}

// Gives up what the payload owns, as m_type says, but leaves m_type as it was. A caller that goes
// on using the variant must reset the type, as Clear does; otherwise the next release of an object
// would go through a pointer that is already dropped.
void XmlVariant::ReleaseValue()
{
    switch (m_type)
    {
    case kString:
        utils::ReleaseSharedString(m_payload.text);
        break;
    case kPoint:
        delete m_payload.point;
        break;
    case kVector:
        delete m_payload.vector;
        break;
    case kUnitVector:
        delete m_payload.unitVector;
        break;
    case kTransformation:
        delete m_payload.transformation;
        break;
    case kObject:
        m_payload.object->Release();
        break;
    default:
        break;
    }
    m_payload.i64 = 0;
}

void XmlVariant::Clear()
{
    ReleaseValue();
    m_type = kEmpty;
}

void XmlVariant::SetBool(bool value)
{
    Clear();
    m_type = kBool;
    m_payload.b = value;
}

void XmlVariant::SetChar(char value)
{
    // Stored as an unsigned byte, so a char of -1 is held, compared and written as 255.
    SetUChar(static_cast<unsigned char>(value));
}

void XmlVariant::SetUChar(unsigned char value)
{
    Clear();
    m_type = kChar;
    m_payload.u8 = value;
}

void XmlVariant::SetShort(short value)
{
    Clear();
    m_type = kShort;
    m_payload.i16 = value;
}

void XmlVariant::SetUShort(unsigned short value)
{
    // Only the 16 bits are kept, without a mark that they were unsigned: 65535 is held as -1, and
    // GetInt64Bits returns -1. SetUInt, SetULong and SetUInt64 do the same at their widths.
    SetShort(static_cast<short>(value));
}

void XmlVariant::SetInt(int value)
{
    Clear();
    m_type = kInt;
    m_payload.i32 = value;
}

void XmlVariant::SetUInt(unsigned int value)
{
    SetInt(static_cast<int>(value));
}

void XmlVariant::SetColor(const utils::CColor& value)
{
    // A colour has no kind of its own. It becomes a kInt, so it is written as a plain integer, and
    // GetColor accepts whatever a kInt holds.
    SetUInt(value.GetPacked());
}

void XmlVariant::SetLong(int32_t value)
{
    Clear();
    m_type = kLong;
    m_payload.i32 = value;
}

void XmlVariant::SetULong(uint32_t value)
{
    SetLong(static_cast<int32_t>(value));
}

void XmlVariant::SetFloat(float value)
{
    Clear();
    m_type = kFloat;
    m_payload.f = value;
}

void XmlVariant::SetDouble(double value)
{
    Clear();
    m_type = kDouble;
    m_payload.d = value;
}

void XmlVariant::SetString(const orlend_ustring& text)
{
    // Created before Clear because text may be the reference that GetString returned from this
    // very variant; clearing first could free it. The variant keeps the new record's reference
    // without adding another.
    utils::SharedString* record = utils::CreateSharedString(text);
    Clear();
    m_type = kString;
    m_payload.text = record;
}

void XmlVariant::SetSharedString(utils::SharedString* record)
{
    // Setting the record already held must do nothing: Clear could release its last reference
    // before the new one is added.
    if (m_type == kString && m_payload.text == record)
    {
        return;
    }
    Clear();
    if (record != nullptr)
    {
        utils::AddRefSharedString(record);
        m_type = kString;
        m_payload.text = record;
    }
}

void XmlVariant::SetPoint(const geometry::CPoint3d& value)
{
    // Copied before Clear, since value may be the point this variant owns, reached through
    // GetPoint. If the allocation throws, the old value is still in place. The other geometry
    // setters keep the same order.
    auto* copy = new geometry::CPoint3d(value);
    Clear();
    m_type = kPoint;
    m_payload.point = copy;
}

void XmlVariant::SetVector(const geometry::CVector3d& value)
{
    auto* copy = new geometry::CVector3d(value);
    Clear();
    m_type = kVector;
    m_payload.vector = copy;
}

void XmlVariant::SetUnitVector(const geometry::CUnitVector3d& value)
{
    auto* copy = new geometry::CUnitVector3d(value.x, value.y, value.z);
    Clear();
    m_type = kUnitVector;
    m_payload.unitVector = copy;
}

void XmlVariant::SetTransformation(const geometry::CTransformation& value)
{
    double values[16];
    value.ToMatrix4d(values);
    auto* copy = new geometry::CTransformation;
    copy->SetFromMatrix4d(values);
    Clear();
    m_type = kTransformation;
    m_payload.transformation = copy;
}

void XmlVariant::SetObject(XMLSerializableObjectBase* object)
{
    if (m_type == kObject && m_payload.object == object)
    {
        return;
    }
    // The new reference first, so that releasing the old value can never free the new one.
    if (object != nullptr)
    {
        object->AddRef();
    }
    Clear();
    // A null object leaves the variant empty. So kObject always comes with a non-null pointer, and
    // ReleaseValue relies on that.
    if (object != nullptr)
    {
        m_type = kObject;
        m_payload.object = object;
    }
}

void XmlVariant::SetTime(const utils::DateTime& time)
{
    Clear();
    m_type = kTime;
    m_payload.i64 = time.GetTime();
}

void XmlVariant::SetInt64(long long value)
{
    Clear();
    m_type = kInt64;
    m_payload.i64 = value;
}

void XmlVariant::SetUInt64(unsigned long long value)
{
    SetInt64(static_cast<long long>(value));
}

void XmlVariant::Assign(const XmlVariant& other)
{
    // Needed for the plain kinds below, where Clear would wipe the source before it is copied.
    if (&other == this)
    {
        return;
    }
    // Strings and objects are shared with the other variant by taking a further reference, while
    // geometry is duplicated so that each variant deletes its own copy. The default case may copy
    // the payload as it stands because the remaining kinds own nothing.
    switch (other.m_type)
    {
    case kString:
        SetSharedString(other.m_payload.text);
        break;
    case kPoint:
        SetPoint(*other.m_payload.point);
        break;
    case kVector:
        SetVector(*other.m_payload.vector);
        break;
    case kUnitVector:
        SetUnitVector(*other.m_payload.unitVector);
        break;
    case kTransformation:
        SetTransformation(*other.m_payload.transformation);
        break;
    case kObject:
        SetObject(other.m_payload.object);
        break;
    default:
        Clear();
        m_type = other.m_type;
        m_payload = other.m_payload;
        break;
    }
}

bool XmlVariant::GetBool() const
{
    switch (m_type)
    {
    case kBool:
        return m_payload.b;
    // Floating values are tested directly, not through GetInt64Bits, whose truncation would turn
    // 0.5 into 0 and so into false.
    case kFloat:
        return m_payload.f != 0.0f;
    case kDouble:
        return m_payload.d != 0.0;
    case kChar:
    case kShort:
    case kInt:
    case kLong:
    case kInt64:
        return GetInt64Bits() != 0;
    default:
        return false;
    }
}

// The common integer view behind the number getters. A char widens without a sign, the other
// integers with theirs, and floating values are truncated with saturation. A bool, a time and the
// non-number kinds give 0.
int64_t XmlVariant::GetInt64Bits() const
{
    switch (m_type)
    {
    case kChar:
        return m_payload.u8;
    case kShort:
        return m_payload.i16;
    case kInt:
    case kLong:
        return m_payload.i32;
    case kFloat:
        return Truncate(m_payload.f);
    case kDouble:
        return Truncate(m_payload.d);
    case kInt64:
        return m_payload.i64;
    default:
        return 0;
    }
}

float XmlVariant::GetFloat() const
{
    switch (m_type)
    {
    case kFloat:
        return m_payload.f;
    case kDouble:
        return static_cast<float>(m_payload.d);
    case kChar:
    case kShort:
    case kInt:
    case kLong:
    case kInt64:
        // A float holds integers exactly only up to 2^24, so 16777217 comes back as 16777216.
        return static_cast<float>(GetInt64Bits());
    default:
        return 0.0f;
    }
}

double XmlVariant::GetDouble() const
{
    switch (m_type)
    {
    case kFloat:
        return m_payload.f;
    case kDouble:
        return m_payload.d;
    case kChar:
    case kShort:
    case kInt:
    case kLong:
    case kInt64:
        return static_cast<double>(GetInt64Bits());
    default:
        return 0.0;
    }
}

// The variant keeps ownership: the pointer is valid only until the value is next changed or the
// variant is destroyed. The same holds for the other geometry getters.
const geometry::CPoint3d* XmlVariant::GetPoint() const
{
    return m_type == kPoint ? m_payload.point : nullptr;
}

const geometry::CVector3d* XmlVariant::GetVector() const
{
    return m_type == kVector ? m_payload.vector : nullptr;
}

const geometry::CUnitVector3d* XmlVariant::GetUnitVector() const
{
    return m_type == kUnitVector ? m_payload.unitVector : nullptr;
}

const geometry::CTransformation* XmlVariant::GetTransformation() const
{
    return m_type == kTransformation ? m_payload.transformation : nullptr;
}

XMLSerializableObjectBase* XmlVariant::GetObject() const
{
    // No reference is added, so a caller that keeps the object longer than the variant does must
    // call AddRef itself.
    return m_type == kObject ? m_payload.object : nullptr;
}

utils::CColor XmlVariant::GetColor() const
{
    return utils::CColor(m_type == kInt ? static_cast<uint32_t>(m_payload.i32) : 0u);
}

utils::DateTime XmlVariant::GetTime() const
{
    return utils::DateTime(m_type == kTime ? m_payload.i64 : 0);
}

const orlend_ustring& XmlVariant::GetString() const
{
    static const orlend_ustring empty;
    return m_type == kString ? utils::SharedStringText(m_payload.text) : empty;
}

// Unlike the overload above, this tells an empty string from no string: for another kind it
// returns false and leaves text unchanged.
bool XmlVariant::GetString(orlend_ustring& text) const
{
    if (m_type != kString)
    {
        return false;
    }
    text = utils::SharedStringText(m_payload.text);
    return true;
}

bool XmlVariant::operator==(const XmlVariant& other) const
{
    // Kinds must match exactly, so a kInt of 5 differs from a kLong of 5. The lower bound shuts
    // out kEmpty, so an empty variant equals nothing, not even another empty one.
    if (m_type != other.m_type || m_type < kBool || m_type > kLastType)
    {
        return false;
    }
    switch (m_type)
    {
    case kBool:
        return m_payload.b == other.m_payload.b;
    case kChar:
        return m_payload.u8 == other.m_payload.u8;
    case kShort:
        return m_payload.i16 == other.m_payload.i16;
    case kInt:
    case kLong:
        return m_payload.i32 == other.m_payload.i32;
    case kFloat:
        return m_payload.f == other.m_payload.f;
    case kDouble:
        return m_payload.d == other.m_payload.d;
    case kString:
        return GetString() == other.GetString();
    case kPoint:
        return *m_payload.point == *other.m_payload.point;
    case kVector:
        return ComponentsNear(*m_payload.vector, *other.m_payload.vector);
    case kUnitVector:
        return ComponentsNear(*m_payload.unitVector, *other.m_payload.unitVector);
    case kTransformation:
        return *m_payload.transformation == *other.m_payload.transformation;
    case kObject:
        return m_payload.object == other.m_payload.object;
    // Reached by kTime and kInt64, which both live in i64.
    default:
        return m_payload.i64 == other.m_payload.i64;
    }
}

bool XmlVariant::WriteXML(IXMLOutput* output)
{
    // The attribute goes out before any content, as it belongs in the start tag. The kind's number
    // becomes part of the document format, so renumbering the kinds would make existing documents
    // read as something else.
    output->WriteAttribute(u"type", int(m_type));
    switch (m_type)
    {
    case kBool:
        output->WriteValue(int(m_payload.b ? 1 : 0));
        break;
    case kChar:
        output->WriteValue(int(m_payload.u8));
        break;
    case kShort:
        output->WriteValue(short(m_payload.i16));
        break;
    case kInt:
    case kLong:
        output->WriteValue(int(m_payload.i32));
        break;
    case kFloat:
        output->WriteValue(m_payload.f);
        break;
    case kDouble:
        output->WriteValue(m_payload.d);
        break;
    case kString:
        output->WriteText(GetString());
        break;
    case kPoint:
        WritePoint3dElement(output, kPointElement, *m_payload.point);
        break;
    case kVector:
        WriteVector3dElement(output, kVectorElement, *m_payload.vector);
        break;
    case kUnitVector:
        WriteUnitVector3dElement(output, kUnitVectorElement, *m_payload.unitVector);
        break;
    case kTransformation:
        WriteTransformElement(output, kTransformElement, *m_payload.transformation);
        break;
    case kObject:
        output->WriteObject(m_payload.object);
        break;
    // A time is written as its raw 64-bit count, not as the date text of the XML date functions.
    case kTime:
    case kInt64:
        output->WriteValue(static_cast<long long>(m_payload.i64));
        break;
    default:
        break;
    }
    return true;
}

bool XmlVariant::ReadContent(IXMLInput* input, int32_t type)
{
    switch (type)
    {
    case kEmpty:
        return true;
    case kBool:
    {
        bool value = false;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetBool(value);
        return true;
    }
    case kChar:
    {
        char value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetChar(value);
        return true;
    }
    case kShort:
    {
        short value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetShort(value);
        return true;
    }
    case kInt:
    case kLong:
    {
        int value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetInt(value);
        // SetInt has marked the value as kInt; the kind from the document is put back afterwards.
        // This works because kInt and kLong share the i32 member.
        m_type = type;
        return true;
    }
    case kFloat:
    {
        float value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetFloat(value);
        return true;
    }
    case kDouble:
    {
        double value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetDouble(value);
        return true;
    }
    case kString:
    {
        orlend_ustring text;
        if (!input->ReadText(&text))
        {
            return false;
        }
        SetString(text);
        return true;
    }
    case kPoint:
    {
        // Starts at zero because a coordinate whose attribute is missing keeps its value: an
        // element with only x="5" gives (5, 0, 0).
        geometry::CPoint3d value(0.0, 0.0, 0.0);
        if (!ReadPoint3dElement(input, kPointElement, &value))
        {
            return false;
        }
        SetPoint(value);
        return true;
    }
    case kVector:
    {
        geometry::CVector3d value(0.0, 0.0, 0.0);
        if (!ReadVector3dElement(input, kVectorElement, &value))
        {
            return false;
        }
        SetVector(value);
        return true;
    }
    case kUnitVector:
    {
        geometry::CUnitVector3d value;
        if (!ReadUnitVector3dElement(input, kUnitVectorElement, &value))
        {
            return false;
        }
        SetUnitVector(value);
        return true;
    }
    case kTransformation:
    {
        geometry::CTransformation value;
        if (!ReadTransformElement(input, kTransformElement, &value))
        {
            return false;
        }
        SetTransformation(value);
        return true;
    }
    case kObject:
    {
        IXMLSerializableObject* read = nullptr;
        bool ok = input->ReadAnyObject(&read);
        // Only objects with the counted base can be held. A null read also gives null here and
        // takes the failure path, where deleting null does nothing.
        auto* object = dynamic_cast<XMLSerializableObjectBase*>(read);
        if (!ok || object == nullptr)
        {
            // An object that is no counted object cannot be held; it is not kept.
            delete read;
            return false;
        }
        SetObject(object);
        return true;
    }
    case kTime:
    case kInt64:
    {
        long long value = 0;
        if (!input->ReadValue(&value))
        {
            return false;
        }
        SetInt64(value);
        // As with kInt and kLong, the stored number is the same for both kinds and only the label
        // has to be corrected.
        m_type = type;
        return true;
    }
    default:
        return false;
    }
}

bool XmlVariant::ReadXML(IXMLInput* input)
{
    // The old value goes first, so a failed read leaves the variant empty and never holding what
    // it had before. A missing type or one outside the known range fails before any content is
    // read.
    Clear();
    int type = 0;
    if (!input->ReadAttribute(u"type", &type) || type < kEmpty || type > kLastType)
    {
        return false;
    }
    if (!ReadContent(input, type))
    {
        Clear();
        return false;
    }
    return true;
}

} // namespace orlend
