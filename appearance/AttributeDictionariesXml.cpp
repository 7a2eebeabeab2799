/*
 * Writes and reads the named dictionaries of an entity as nested XML elements, with one writer and
 * one reader per level: all dictionaries, one dictionary, one value. The type code written with
 * each entry decides how its content is read back, so WriteValueContent and ReadValueContent have
 * to agree case by case. Failures are gathered in a bool while the work goes on, so one bad entry
 * does not lose its neighbours. The reader enters and leaves elements in pairs, which keeps the
 * input at the right level for the caller.
 */
#include "appearance/AttributeDictionariesXml.h"

#include "foundation/NamespaceUris.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEntity.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLValueFormat.h"

#include <vector>

namespace orlend::model
{
namespace
{

using utils::CTypedValue;
using utils::orlend_ustring;

const char16_t kPointElement[] = u"point";
const char16_t kVectorElement[] = u"vector";
const char16_t kUnitVectorElement[] = u"unitVector";
const char16_t kTransformElement[] = u"transform";

// Joins the types namespace, a colon and the local name, so "Attribute" becomes the kTypes text
// followed by ":Attribute".
orlend_ustring InTypes(const char16_t* local)
{
    return orlend_ustring(xmlns::kTypes) + u":" + local;
}

// The range test relies on the codes from tvDouble12 to tvDouble16 lying next to each other.
// Writer and reader both ask this before their switch, which is why neither has a case for
// doubles.
bool IsDoubleCode(int32_t type)
{
    return type == utils::tvDouble || (type >= utils::tvDouble12 && type <= utils::tvDouble16);
}

// Filtering comes before writing so that the "count" attribute equals the number of dictionaries
// that follow. The pointers are borrowed from the container and are valid only while it keeps its
// attributes.
std::vector<const CAttributeNamed*> NamedDictionaries(const CAttributeContainer& container)
{
    std::vector<const CAttributeNamed*> named;
    for (int32_t index = 0; index < container.GetCount(); ++index)
    {
        const CAttribute* attribute = container.GetDictionary(index);
        if (attribute != nullptr && attribute->IsKindOf(CAttributeNamed::GetThisClass()))
        {
            named.push_back(static_cast<const CAttributeNamed*>(attribute));
        }
    }
    return named;
}

// The "type" attribute is already written; this adds the value's content.
bool WriteValueContent(IXMLOutput* output, const CTypedValue& value)
{
    const int32_t type = value.GetType();
    if (IsDoubleCode(type))
    {
        double real = 0;
        value.GetDouble(real);
        return output->WriteValue(real);
    }
    switch (type)
    {
    case utils::tvByte:
        // The casts in these cases give each number the same type that ReadValueContent reads for
        // the code, so a new code needs a matching pair.
        return output->WriteValue(static_cast<unsigned char>(value.AsByte()));
    case utils::tvInt16:
        return output->WriteValue(static_cast<short>(value.AsInt16()));
    case utils::tvInt32:
        return output->WriteValue(static_cast<int>(value.AsInt()));
    case utils::tvFloat:
        return output->WriteValue(value.AsFloat());
    case utils::tvBool:
        return output->WriteValue(value.AsBool() ? 1 : 0);
    case utils::tvColor:
        return output->WriteValue(static_cast<unsigned int>(value.AsColor().GetPacked()));
    case utils::tvTime:
    {
        int64_t seconds = 0;
        value.GetTime(seconds);
        // The document form is 32-bit seconds.
        return output->WriteValue(static_cast<int>(static_cast<int32_t>(seconds)));
    }
    case utils::tvString:
        return output->WriteText(value.AsString());
    case utils::tvPoint:
    {
        geometry::CPoint3d point;
        value.GetPoint(point);
        return WritePoint3dElement(output, kPointElement, point);
    }
    case utils::tvVector:
    {
        geometry::CVector3d vector;
        value.GetVector(vector);
        return WriteVector3dElement(output, kVectorElement, vector);
    }
    case utils::tvUnitVector:
    {
        geometry::CUnitVector3d vector;
        value.GetUnitVector(vector);
        return WriteUnitVector3dElement(output, kUnitVectorElement, vector);
    }
    case utils::tvTransformation:
    {
        geometry::CTransformation transformation;
        value.GetTransformation(transformation);
        return WriteTransformElement(output, kTransformElement, transformation);
    }
    default:
        // A code without a text form is no failure: the entry keeps its key and type and simply
        // has no content.
        return true;
    }
}

bool WriteDictionary(IXMLOutput* output, const CAttributeNamed& dictionary)
{
    const orlend_ustring element = InTypes(u"AttributeDictionary");
    if (!output->BeginElement(element))
    {
        return false;
    }
    bool written = output->WriteTextAttribute(u"name", dictionary.GetName());
    // The call stands to the left of && so that it still runs after an earlier failure; the other
    // way round, one failed write would suppress the rest.
    written =
        output->WriteAttribute(u"count", static_cast<int>(dictionary.GetDictionary().size())) &&
        written;
    const orlend_ustring entryElement = InTypes(u"Attribute");
    for (const auto& [key, value] : dictionary.GetDictionary())
    {
        if (!output->BeginElement(entryElement))
        {
            // Nothing was opened here, so there is no element to end; the loop goes on with the
            // next entry.
            written = false;
            continue;
        }
        written = output->WriteTextAttribute(u"key", key) && written;
        written = output->WriteAttribute(u"type", static_cast<int>(value.GetType())) && written;
        written = WriteValueContent(output, value) && written;
        written = output->EndElement(entryElement) && written;
    }
    // Ends the element first and only then looks at the collected result, so the element is closed
    // even after a failed entry.
    return output->EndElement(element) && written;
}

// The value of the current ":Attribute" element for the code; false when its content does
// not read.
bool ReadValueContent(IXMLInput* input, int32_t type, CTypedValue& value)
{
    // Each branch reads into a local and sets the value only after the read succeeded, so on
    // failure the value stays as the caller passed it.
    if (IsDoubleCode(type))
    {
        double real = 0;
        if (!input->ReadValue(&real))
        {
            return false;
        }
        value.InitDouble(real);
        return true;
    }
    switch (type)
    {
    case utils::tvByte:
    {
        unsigned char byte = 0;
        if (!input->ReadValue(&byte))
        {
            return false;
        }
        value.SetByte(byte);
        return true;
    }
    case utils::tvInt16:
    {
        short number = 0;
        if (!input->ReadValue(&number))
        {
            return false;
        }
        value.SetInt16(number);
        return true;
    }
    case utils::tvInt32:
    {
        int number = 0;
        if (!input->ReadValue(&number))
        {
            return false;
        }
        value.InitInt(number);
        return true;
    }
    case utils::tvFloat:
    {
        float number = 0;
        if (!input->ReadValue(&number))
        {
            return false;
        }
        value.SetFloat(number);
        return true;
    }
    case utils::tvBool:
    {
        int number = 0;
        if (!input->ReadValue(&number))
        {
            return false;
        }
        // Any nonzero number counts as true, though the writer produces only 1 and 0.
        value.InitBool(number != 0);
        return true;
    }
    case utils::tvColor:
    {
        unsigned int packed = 0;
        if (!input->ReadValue(&packed))
        {
            return false;
        }
        value.SetColor(utils::CColor(packed));
        return true;
    }
    case utils::tvTime:
    {
        int seconds = 0;
        if (!input->ReadValue(&seconds))
        {
            return false;
        }
        value.SetTime(seconds);
        return true;
    }
    case utils::tvString:
    {
        orlend_ustring text;
        if (!input->ReadText(&text))
        {
            return false;
        }
        value.SetString(text);
        return true;
    }
    case utils::tvPoint:
    {
        geometry::CPoint3d point;
        if (!ReadPoint3dElement(input, kPointElement, &point))
        {
            return false;
        }
        value.SetPoint(point);
        return true;
    }
    case utils::tvVector:
    {
        geometry::CVector3d vector;
        if (!ReadVector3dElement(input, kVectorElement, &vector))
        {
            return false;
        }
        value.SetVector(vector);
        return true;
    }
    case utils::tvUnitVector:
    {
        geometry::CUnitVector3d vector;
        if (!ReadUnitVector3dElement(input, kUnitVectorElement, &vector))
        {
            return false;
        }
        value.SetUnitVector(vector);
        return true;
    }
    case utils::tvTransformation:
    {
        geometry::CTransformation transformation;
        if (!ReadTransformElement(input, kTransformElement, &transformation))
        {
            return false;
        }
        value.SetTransformation(transformation);
        return true;
    }
    default:
        // No value form: the key is kept with the empty value.
        return true;
    }
}

// Runs the reader on each of the first count children of the name, entering the first by
// name and the rest as next siblings; false when fewer are there or a reader failed.
template <typename ReadChild>
bool ReadChildren(IXMLInput* input, const orlend_ustring& name, int count, ReadChild readChild)
{
    // A zero or negative count asks for nothing and succeeds. A "count" attribute that was not
    // read arrives here as 0, and the caller has already noted that failure.
    if (count <= 0)
    {
        return true;
    }
    if (!input->EnterElement(name))
    {
        return false;
    }
    bool complete = readChild();
    for (int taken = 1; taken < count; ++taken)
    {
        // With a count of 3 and two children present, the third step fails here: both children
        // have been read, the loop stops and the result is false.
        if (!input->EnterNextElement(name))
        {
            complete = false;
            break;
        }
        complete = readChild() && complete;
    }
    // One leave matches the single EnterElement, because the later steps move from sibling to
    // sibling at the same depth.
    input->LeaveElement(name);
    return complete;
}

// The type has to be known before the content can be read. The key enters the dictionary only
// after its value was read, so a failed entry leaves no trace there.
bool ReadEntry(IXMLInput* input, CAttributeNamed& dictionary)
{
    orlend_ustring key;
    int type = 0;
    if (!input->ReadAttribute(u"key", &key) || !input->ReadAttribute(u"type", &type))
    {
        return false;
    }
    CTypedValue value;
    if (!ReadValueContent(input, type, value))
    {
        return false;
    }
    dictionary.SetValue(key, value);
    return true;
}

bool ReadDictionary(IXMLInput* input, CEntity& entity)
{
    orlend_ustring name;
    int count = 0;
    bool complete = input->ReadAttribute(u"name", &name);
    complete = input->ReadAttribute(u"count", &count) && complete;
    // Created even when the name could not be read, in which case it carries an empty name and the
    // result is already false.
    auto* dictionary = new CAttributeNamed(name);
    complete = ReadChildren(input, InTypes(u"Attribute"), count,
                            [&] { return ReadEntry(input, *dictionary); }) &&
               complete;
    // An incomplete dictionary is added too, which keeps the entries that did read. A zero answer
    // means that the entity did not take the object, so it must be disposed of here.
    if (entity.AddAttribute(dictionary) == 0)
    {
        // A full container refuses it; the dictionary never had a use.
        dictionary->Erase();
        return false;
    }
    return complete;
}

} // namespace

bool WriteAttributeDictionariesXml(IXMLOutput* output, const CEntity& entity)
{
    const CAttributeContainer* container = entity.GetAttributeContainer();
    // GetCount covers unnamed attributes as well, so a container holding only those still gets the
    // element, with a count of 0.
    if (container == nullptr || container->GetCount() == 0)
    {
        return true;
    }
    const std::vector<const CAttributeNamed*> named = NamedDictionaries(*container);
    const orlend_ustring element = InTypes(u"AttributeDictionaries");
    if (!output->BeginElement(element))
    {
        return false;
    }
    bool written = output->WriteAttribute(u"count", static_cast<int>(named.size()));
    for (const CAttributeNamed* dictionary : named)
    {
        written = WriteDictionary(output, *dictionary) && written;
    }
    return output->EndElement(element) && written;
}

bool ReadAttributeDictionariesXml(IXMLInput* input, CEntity& entity)
{
    const orlend_ustring element = InTypes(u"AttributeDictionaries");
    // An entity without dictionaries has no such element, so its absence is a success and nothing
    // needs leaving.
    if (!input->EnterElement(element))
    {
        return true;
    }
    int count = 0;
    bool complete = input->ReadAttribute(u"count", &count);
    complete = ReadChildren(input, InTypes(u"AttributeDictionary"), count,
                            [&] { return ReadDictionary(input, entity); }) &&
               complete;
    // Undoes the EnterElement above whatever the children gave, so the caller can go on reading
    // the enclosing element.
    input->LeaveElement(element);
    return complete;
}

} // namespace orlend::model
