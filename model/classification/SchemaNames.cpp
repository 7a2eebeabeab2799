/*
 * Splits expanded schema names at their last colon and turns the names of built-in XML Schema
 * types into typed default values. DefaultValueForXsdType checks the namespace part first, then
 * looks the local part up in a fixed table that maps it to a storage kind, and the kind selects
 * the setter. A name that fails either step gives the untyped empty value, so callers get no error
 * for an unknown type.
 */
#include "model/classification/SchemaNames.h"

#include <ctime>
#include <map>
#include <string>

namespace orlend::model
{

using utils::CTypedValue;
using utils::orlend_ustring;

orlend_ustring GetQNamePrefix(const orlend_ustring& name)
{
    // Searching from the end keeps colons inside the namespace: "urn:a:b" splits into "urn:a" and
    // "b".
    const size_t colon = name.rfind(u':');
    return colon == orlend_ustring::npos ? orlend_ustring() : orlend_ustring(name.substr(0, colon));
}

orlend_ustring GetQNameLocalName(const orlend_ustring& name)
{
    const size_t colon = name.rfind(u':');
    return colon == orlend_ustring::npos ? name : orlend_ustring(name.substr(colon + 1));
}

namespace
{

// The kinds of value storage that the type names are reduced to. A new kind needs a case in the
// switch of DefaultValueForXsdType, or its types come out as the empty value.
enum class XsdKind
{
    kText,
    kDouble,
    kInt32,
    kFloat,
    kByte,
    kInt16,
    kBool,
    kTime,
};

// Built once on first use. Lookup is case-sensitive, so "ID" is found and "id" is not.
const std::map<std::u16string, XsdKind>& XsdKinds()
{
    static const std::map<std::u16string, XsdKind> kinds = {
        {u"anyURI", XsdKind::kText},
        {u"duration", XsdKind::kText},
        {u"ID", XsdKind::kText},
        {u"IDREF", XsdKind::kText},
        {u"IDREFS", XsdKind::kText},
        {u"language", XsdKind::kText},
        {u"Name", XsdKind::kText},
        {u"NCName", XsdKind::kText},
        {u"NMTOKEN", XsdKind::kText},
        {u"NMTOKENS", XsdKind::kText},
        {u"normalizedString", XsdKind::kText},
        {u"QName", XsdKind::kText},
        {u"string", XsdKind::kText},
        {u"token", XsdKind::kText},
        {u"anyType", XsdKind::kText},
        {u"anySimpleType", XsdKind::kText},
        {u"double", XsdKind::kDouble},
        {u"decimal", XsdKind::kDouble},
        {u"long", XsdKind::kInt32},
        {u"unsignedLong", XsdKind::kInt32},
        {u"int", XsdKind::kInt32},
        {u"integer", XsdKind::kInt32},
        {u"unsignedInt", XsdKind::kInt32},
        {u"negativeInteger", XsdKind::kInt32},
        {u"nonNegativeInteger", XsdKind::kInt32},
        {u"nonPositiveInteger", XsdKind::kInt32},
        {u"positiveInteger", XsdKind::kInt32},
        {u"base64Binary", XsdKind::kInt32},
        {u"hexBinary", XsdKind::kInt32},
        {u"float", XsdKind::kFloat},
        {u"byte", XsdKind::kByte},
        {u"unsignedByte", XsdKind::kByte},
        {u"short", XsdKind::kInt16},
        {u"unsignedShort", XsdKind::kInt16},
        {u"boolean", XsdKind::kBool},
        {u"dateTime", XsdKind::kTime},
        {u"date", XsdKind::kTime},
        {u"gDay", XsdKind::kTime},
        {u"gMonth", XsdKind::kTime},
        {u"gMonthDay", XsdKind::kTime},
        {u"gYear", XsdKind::kTime},
        {u"gYearMonth", XsdKind::kTime},
        {u"time", XsdKind::kTime},
    };
    return kinds;
}

} // namespace

CTypedValue DefaultValueForXsdType(const orlend_ustring& expandedName)
{
    CTypedValue value;
    // A name without a colon has an empty prefix and so ends here: a bare "int" gives the empty
    // value.
    if (GetQNamePrefix(expandedName) != orlend_ustring(kXsdNamespace))
    {
        return value;
    }
    const auto found = XsdKinds().find(GetQNameLocalName(expandedName));
    if (found == XsdKinds().end())
    {
        return value;
    }
    switch (found->second)
    {
    case XsdKind::kText:
        // Gives the value the string type; without this call it would be the same untyped value as
        // for an unknown name.
        value.SetString(orlend_ustring());
        break;
    case XsdKind::kDouble:
        value = CTypedValue(0.0);
        break;
    case XsdKind::kInt32:
        value = CTypedValue(int32_t{0});
        break;
    case XsdKind::kFloat:
        value.SetFloat(0.0f);
        break;
    case XsdKind::kByte:
        value.SetByte(0);
        break;
    case XsdKind::kInt16:
        value.SetInt16(0);
        break;
    case XsdKind::kBool:
        value = CTypedValue(false);
        break;
    case XsdKind::kTime:
        value.SetTime(static_cast<int64_t>(std::time(nullptr)));
        break;
    }
    return value;
}

} // namespace orlend::model
