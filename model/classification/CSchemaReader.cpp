/*
 * Walks an XSD document through an XML input and turns its declarations into the types, attributes
 * and enumerations of one schema. ReadSchemaFile opens a document, records its imports and lets
 * ReadTopLevel pass each child to ReadContentElement, which picks a reader by element name; those
 * readers call it again for their own children. The owner argument is the type being filled, null
 * at the top level. ReadInclude re-enters ReadSchemaFile, so m_input, m_depth and m_refused are
 * shared by all nested files, and each reader must leave the input on the element where it found
 * it.
 */
#include "model/classification/CSchemaReader.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaEnum.h"
#include "model/classification/CSchemaFilter.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/IImportProgress.h"
#include "model/classification/SchemaNames.h"
#include "xml/IXMLInput.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

// Gives the namespace, a colon and the local name, the form in which CurrentName returns element
// names, so the two can be compared directly.
orlend_ustring Xsd(const char16_t* local)
{
    return orlend_ustring(kXsdNamespace) + u":" + local;
}

// Settles ownership after an Add call: true means the schema or type has taken the item, false
// means it is still the reader's and has to be erased here.
template <class Item>
void EraseUnless(bool kept, Item* item)
{
    if (!kept)
    {
        item->Erase();
    }
}

// Exclusive bounds are computed in 64 bits and clamped: minExclusive 2147483647 gives 2147483648,
// which is stored as 2147483647 instead of overflowing.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

bool CSchemaReader::Attribute(const char16_t* name, ustring& text) const
{
    // Cleared first so that a missing attribute leaves empty text; ReadBounds tests for that after
    // a failed read.
    text.clear();
    return m_input->ReadAttribute(ustring(name), &text);
}

orlend_ustring CSchemaReader::AttributeOr(const char16_t* name, const char16_t* fallback) const
{
    ustring text;
    return Attribute(name, text) ? text : ustring(fallback);
}

// Both bounds default to 1, and -1 stands for no upper limit. An element with neither attribute
// gets 1 and 1; minOccurs "0" with maxOccurs "unbounded" gets 0 and -1.
void CSchemaReader::ReadBounds(CSchemaAttribute& attribute) const
{
    int minimum = 1;
    if (!m_input->ReadAttribute(u"minOccurs", &minimum))
    {
        minimum = 1;
    }
    attribute.SetMinimum(minimum);
    ustring maximum;
    if (Attribute(u"maxOccurs", maximum) && maximum == u"unbounded")
    {
        attribute.SetMaximum(-1);
    }
    else if (!maximum.empty())
    {
        attribute.SetMaximum(maximum.ToInt());
    }
    else
    {
        attribute.SetMaximum(1);
    }
}

orlend_ustring CSchemaReader::CurrentName() const
{
    ustring name;
    m_input->GetElementName(&name, true);
    return name;
}

orlend_ustring CSchemaReader::Resolve(const ustring& name) const
{
    return m_schema.ResolveQName(name, m_input);
}

// Calls the function once per child element, with the input standing on that child. The function
// must bring the input back to the same child, since the step to the next one starts there. A
// return inside it ends only that child's turn, so the input is still left properly at the end.
template <class Function>
void CSchemaReader::ForEachChild(Function function)
{
    if (!m_input->EnterFirstElement())
    {
        return;
    }
    do
    {
        function();
    } while (m_input->EnterNextElement());
    m_input->LeaveElement(ustring());
}

bool CSchemaReader::IsTypeHiddenByFilter(const CSchemaType& type) const
{
    const CSchemaFilter* filter = m_schema.GetFilter();
    return filter != nullptr && filter->IsTypeHidden(&type);
}

bool CSchemaReader::PrepareLocation(ustring& location)
{
    // A location written as the target namespace, a separator and a file name keeps the
    // file name; any other location, and every location of a schema without a target
    // namespace, stays whole.
    const ustring& uri = m_schema.GetTargetNamespace();
    // The size test comes first so that the character after the namespace exists. For target
    // namespace "urn:a", "urn:a/b.xsd" becomes "b.xsd", while "urn:ab.xsd" stays whole because "b"
    // is no separator.
    if (!uri.empty() && location.size() > uri.size() && location.compare(0, uri.size(), uri) == 0 &&
        ustring(u"/\\:#").find(location[uri.size()]) != ustring::npos)
    {
        location = location.Mid(static_cast<int32_t>(uri.size()) + 1);
    }
    if (!m_schema.IsLocationAllowed(location))
    {
        // The flag is not cleared in these readers, so one refused include or import makes each
        // enclosing ReadSchemaFile return false, although reading goes on.
        m_refused = true;
        return false;
    }
    return true;
}

bool CSchemaReader::ReadSchemaFile(const ustring& path, IImportProgress* progress)
{
    // m_depth counts the files now being read, so this bounds a chain of includes, not their total
    // number.
    if (m_depth >= kMaxIncludeDepth)
    {
        m_refused = true;
        return false;
    }
    const ustring filterPath = path + u".filter";
    if (utils::FileExists(filterPath))
    {
        m_schema.SetFilterPath(filterPath);
        // The filter is set before any element is read, because types ask it as they are made. A
        // filter that does not read gives null, and with no filter IsTypeHiddenByFilter hides
        // nothing.
        m_schema.SetFilter(LoadSchemaFilter(filterPath));
    }
    std::unique_ptr<IXMLInput> input(CreateXMLInputFromFile(path));
    if (input == nullptr)
    {
        return false;
    }
    // The failing returns stand before m_input and m_depth are changed, so they have nothing to
    // restore.
    if (!input->EnterElement(Xsd(u"schema")))
    {
        return false;
    }
    // An include arrives here in the middle of the outer file's walk. The outer input is put back
    // at the end, since this one is destroyed on return and the outer loop goes on with its own.
    IXMLInput* outer = std::exchange(m_input, input.get());
    ++m_depth;
    bool result = false;
    if (CurrentName() == Xsd(u"schema"))
    {
        ustring text;
        if (Attribute(u"version", text))
        {
            m_schema.SetVersion(text);
        }
        // An included file without a target namespace keeps the one set by the file that includes
        // it, so its names are qualified the same way.
        if (Attribute(u"targetNamespace", text))
        {
            m_schema.SetTargetNamespace(text);
        }
        if (!m_schema.GetTargetNamespace().empty())
        {
            m_schema.SetTargetPrefix(m_input->LookupPrefix(m_schema.GetTargetNamespace()));
        }
        result = true;
        if (progress != nullptr)
        {
            if (progress->IsCancelled())
            {
                result = false;
            }
            else
            {
                // A first walk only counts the children: four of them give steps of 25, none gives
                // a single step of 100. ForEachChild leaves the element again, so the later walks
                // start from the first child.
                int count = 0;
                ForEachChild([&count] { ++count; });
                progress->SetPosition(0);
                // A document without definitions has no steps to take.
                progress->SetStep(100.0 / std::max(count, 1));
            }
        }
        if (result)
        {
            // Imports get a pass of their own, since ReadContentElement has no case for them.
            ReadImports();
            result = ReadTopLevel(progress);
        }
    }
    --m_depth;
    m_input = outer;
    return result && !m_refused;
}

// Only records where the imported schemas are; none of them is opened here. Locations starting
// with "http" are kept as they stand, the others are joined to the schema's folder.
void CSchemaReader::ReadImports()
{
    const ustring import = Xsd(u"import");
    if (!m_input->EnterElement(import))
    {
        return;
    }
    do
    {
        ustring location;
        if (Attribute(u"schemaLocation", location) && PrepareLocation(location))
        {
            if (location.compare(0, 4, u"http") != 0)
            {
                location = utils::AppendPathComponent(m_schema.GetFolder(), location);
            }
            m_schema.AddImportLocation(location);
        }
    } while (m_input->EnterNextElement(import));
    m_input->LeaveElement(import);
}

bool CSchemaReader::ReadTopLevel(IImportProgress* progress)
{
    bool cancelled = false;
    ForEachChild(
        [&]
        {
            // ForEachChild cannot be stopped early, so after a cancel the remaining children are
            // passed over without being read.
            if (cancelled)
            {
                return;
            }
            ReadContentElement(nullptr);
            if (progress != nullptr)
            {
                if (progress->IsCancelled())
                {
                    cancelled = true;
                }
                else
                {
                    progress->Step();
                }
            }
        });
    return !cancelled;
}

// Chooses the reader by the local name of the current element. Elements of other namespaces and
// names without a case, such as annotation, are skipped together with their children.
void CSchemaReader::ReadContentElement(CSchemaType* owner)
{
    const ustring name = CurrentName();
    const ustring prefix = ustring(kXsdNamespace) + u":";
    if (name.compare(0, prefix.size(), prefix) != 0)
    {
        return;
    }
    const ustring local = name.Mid(static_cast<int32_t>(prefix.size()));
    if (local == u"element")
    {
        ReadElement(owner);
    }
    else if (local == u"attribute")
    {
        ReadAttribute(owner);
    }
    else if (local == u"attributeGroup")
    {
        ReadAttributeGroup(owner);
    }
    else if (local == u"sequence")
    {
        ReadSequence(owner);
    }
    else if (local == u"complexContent" || local == u"simpleContent")
    {
        ReadContent(owner);
    }
    else if (local == u"simpleType")
    {
        ReadSimpleType(owner, nullptr);
    }
    else if (local == u"complexType")
    {
        ReadComplexType(owner);
    }
    else if (local == u"choice")
    {
        ReadChoice(owner);
    }
    else if (local == u"group")
    {
        ReadGroup(owner);
    }
    else if (local == u"include")
    {
        ReadInclude();
    }
}

// A sequence makes no level of its own: its children become members of the type that holds it.
void CSchemaReader::ReadSequence(CSchemaType* owner)
{
    ForEachChild([&] { ReadContentElement(owner); });
}

// A named element ends in one of three ways. Childless inside an owner, it becomes a plain
// attribute; at the top level it becomes a type; with children inside an owner it becomes a nested
// type plus an attribute that refers to it. Which one applies is known only after the children are
// read, so a type is made first to receive them.
void CSchemaReader::ReadElement(CSchemaType* owner)
{
    ustring name;
    ustring typeText;
    const bool hasType = Attribute(u"type", typeText);
    if (Attribute(u"name", name))
    {
        auto* type = new CSchemaType(m_schema.QualifyName(name));
        type->SetNested(owner != nullptr);
        type->SetAbstract(AttributeOr(u"abstract", u"false") == u"true");
        type->SetHidden(IsTypeHiddenByFilter(*type));
        bool hasChildren = false;
        ForEachChild(
            [&]
            {
                // Any child counts, even one that ReadContentElement passes over.
                hasChildren = true;
                ReadContentElement(type);
            });
        if (!hasChildren && owner != nullptr)
        {
            // The provisional type was not added to the schema yet, so it can simply be erased.
            type->Erase();
            auto* attribute = new CSchemaAttribute(Resolve(name));
            ReadBounds(*attribute);
            if (hasType)
            {
                attribute->SetTypeFromXsd(Resolve(typeText));
            }
            EraseUnless(owner->AddAttribute(attribute), attribute);
            return;
        }
        if (hasType)
        {
            // For an element that stays a type, the declared type becomes its base: Wall with type
            // WallType is a type Wall derived from WallType.
            type->SetBase(Resolve(typeText));
        }
        if (owner == nullptr)
        {
            EraseUnless(m_schema.AddType(type), type);
            return;
        }
        // The owner's name keeps equal element names under different owners apart: Layer inside
        // Wall becomes the type Wall_Layer, while the attribute on Wall is still Layer. Children
        // were read before this renaming, so Part inside Layer is named Layer_Part.
        type->SetName(m_schema.QualifyName(owner->GetLocalName() + u"_" + name));
        type->SetNested(true);
        // Asked again because the name has changed: the filter now has to list Wall_Layer, not
        // Layer.
        type->SetHidden(IsTypeHiddenByFilter(*type));
        if (!m_schema.AddType(type))
        {
            type->Erase();
            return;
        }
        auto* attribute = new CSchemaAttribute(Resolve(name));
        attribute->SetTypeName(type->GetName());
        ReadBounds(*attribute);
        EraseUnless(owner->AddAttribute(attribute), attribute);
        return;
    }
    ustring reference;
    if (Attribute(u"ref", reference))
    {
        // A reference becomes an attribute without a name that carries only the name of its
        // target. Nothing is looked up, so the target may be declared later in the document.
        auto* attribute = new CSchemaAttribute(ustring());
        attribute->SetTypeName(Resolve(reference));
        ReadBounds(*attribute);
        EraseUnless(owner != nullptr ? owner->AddAttribute(attribute)
                                     : m_schema.AddAttribute(attribute),
                    attribute);
    }
}

// A named complex type at the top level is found or made in the schema. Inside an owner no type is
// made: the content goes straight into the owner, which is how an element with an inline complex
// type gets its members.
void CSchemaReader::ReadComplexType(CSchemaType* owner)
{
    const ustring name = AttributeOr(u"name", u"");
    if (owner == nullptr && !name.empty())
    {
        const ustring qualified = m_schema.QualifyName(name);
        // An element read earlier may have made a type of this name already; its content is then
        // added to that type.
        CSchemaType* type = m_schema.FindType(qualified);
        if (type == nullptr)
        {
            type = new CSchemaType(qualified);
            type->SetHidden(IsTypeHiddenByFilter(*type));
            if (!m_schema.AddType(type))
            {
                type->Erase();
                return;
            }
        }
        else if (type->GetBase() == qualified)
        {
            // An element declared with a "type" of its own name gets this content without
            // referring to itself.
            type->SetBase(ustring());
        }
        owner = type;
    }
    const bool isAbstract = AttributeOr(u"abstract", u"false") == u"true";
    if (owner != nullptr)
    {
        owner->SetAbstract(isAbstract);
    }
    ForEachChild([&] { ReadContentElement(owner); });
}

void CSchemaReader::ReadContent(CSchemaType* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    ForEachChild(
        [&]
        {
            const ustring name = CurrentName();
            if (name == Xsd(u"extension"))
            {
                ustring base;
                if (Attribute(u"base", base))
                {
                    owner->SetBase(Resolve(base));
                }
            }
            else if (name == Xsd(u"restriction"))
            {
                // The restricted value is kept as an attribute named like the type itself, which
                // carries the base type and the facets.
                auto* attribute = new CSchemaAttribute(owner->GetName());
                ReadRestriction(owner, attribute);
                EraseUnless(owner->AddAttribute(attribute), attribute);
            }
            // Runs for extension and restriction alike and collects the attributes and elements
            // declared inside them. Facets have no case in ReadContentElement, so this second walk
            // over a restriction passes them by.
            ForEachChild([&] { ReadContentElement(owner); });
        });
}

// The whole choice becomes one attribute whose options are the resolved names of its direct
// element children. The bounds are those of the choice itself.
void CSchemaReader::ReadChoice(CSchemaType* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    auto* attribute = new CSchemaAttribute(owner->GetName());
    ReadBounds(*attribute);
    const ustring element = Xsd(u"element");
    if (m_input->EnterElement(element))
    {
        do
        {
            ustring text;
            if (Attribute(u"ref", text))
            {
                attribute->AddOption(Resolve(text));
            }
            else if (Attribute(u"name", text))
            {
                // Read with a null owner so that the element becomes a type of the schema even
                // when it has no children; inside an owner a childless one would turn into an
                // attribute, and the option would have no type to name.
                ReadElement(nullptr);
                attribute->AddOption(Resolve(text));
            }
        } while (m_input->EnterNextElement(element));
        m_input->LeaveElement(element);
    }
    EraseUnless(owner->AddAttribute(attribute), attribute);
}

// A group definition becomes a nested type, and a reference to it becomes a nameless attribute of
// that type on the owner. The definition may also fill a type that exists already under the name.
void CSchemaReader::ReadGroup(CSchemaType* owner)
{
    ustring text;
    if (Attribute(u"name", text))
    {
        const ustring qualified = m_schema.QualifyName(text);
        CSchemaType* type = m_schema.FindType(qualified);
        if (type == nullptr)
        {
            type = new CSchemaType(qualified);
            if (!m_schema.AddType(type))
            {
                type->Erase();
                return;
            }
        }
        type->SetNested(true);
        ForEachChild([&] { ReadContentElement(type); });
        return;
    }
    if (owner != nullptr && Attribute(u"ref", text))
    {
        const ustring name = Resolve(text);
        // A group that refers directly to itself would become a member of its own type, so that
        // reference is dropped.
        if (name != owner->GetName())
        {
            auto* attribute = new CSchemaAttribute(ustring());
            attribute->SetTypeName(name);
            EraseUnless(owner->AddAttribute(attribute), attribute);
        }
    }
}

void CSchemaReader::ReadAttributeGroup(CSchemaType* owner)
{
    ustring text;
    if (Attribute(u"name", text))
    {
        auto* group = new CSchemaType(m_schema.QualifyName(text));
        group->SetNested(true);
        // Children go to ReadAttribute whatever their element name. A reference to another
        // attribute group has a "ref" and is stored like any other reference, while children with
        // neither "name" nor "ref", such as annotation, are ignored there.
        ForEachChild([&] { ReadAttribute(group); });
        EraseUnless(m_schema.AddType(group), group);
        return;
    }
    if (owner != nullptr && Attribute(u"ref", text))
    {
        auto* attribute = new CSchemaAttribute(ustring());
        attribute->SetTypeName(Resolve(text));
        EraseUnless(owner->AddAttribute(attribute), attribute);
    }
}

void CSchemaReader::ReadAttribute(CSchemaType* owner)
{
    ustring text;
    CSchemaAttribute* attribute = nullptr;
    if (Attribute(u"name", text))
    {
        attribute = new CSchemaAttribute(m_schema.QualifyName(text));
        if (Attribute(u"type", text))
        {
            attribute->SetTypeFromXsd(Resolve(text));
        }
        else if (m_input->EnterElement(Xsd(u"simpleType")))
        {
            // Handing over the attribute makes ReadSimpleType fill this one instead of making and
            // adding its own.
            ReadSimpleType(owner, attribute);
            m_input->LeaveElement(ustring());
        }
    }
    else if (Attribute(u"ref", text))
    {
        attribute = new CSchemaAttribute(ustring());
        attribute->SetTypeName(Resolve(text));
        if (Attribute(u"fixed", text))
        {
            // A fixed value takes the place of the reference: the text goes through
            // GetQNameLocalName into the value, and the type name set just before is cleared.
            attribute->SetValue(utils::CTypedValue(GetQNameLocalName(text)));
            attribute->SetTypeName(ustring());
        }
    }
    else
    {
        return;
    }
    if (attribute->IsUntyped())
    {
        attribute->SetTypeFromXsd(Xsd(u"string"));
    }
    // A missing "use" counts as optional and allows zero occurrences; prohibited sets both bounds
    // to 0. Any other text, "required" among them, leaves the bounds alone.
    const ustring use = AttributeOr(u"use", u"optional");
    if (use == u"optional")
    {
        attribute->SetMinimum(0);
    }
    else if (use == u"prohibited")
    {
        attribute->SetMinimum(0);
        attribute->SetMaximum(0);
    }
    bool added = false;
    if (owner != nullptr)
    {
        added = owner->AddAttribute(attribute);
    }
    else if (CSchemaType* type = m_schema.FindType(attribute->GetName()))
    {
        added = type->AddAttribute(attribute);
    }
    else
    {
        added = m_schema.AddAttribute(attribute);
    }
    EraseUnless(added, attribute);
}

// Fills the given attribute, or makes one when there is none: under its own name if it has one,
// else under the owner's. With neither a name nor an owner there is nothing to attach the content
// to, and it is skipped.
void CSchemaReader::ReadSimpleType(CSchemaType* owner, CSchemaAttribute* attribute)
{
    bool made = false;
    if (attribute == nullptr)
    {
        ustring name;
        if (Attribute(u"name", name))
        {
            attribute = new CSchemaAttribute(m_schema.QualifyName(name));
        }
        else if (owner != nullptr)
        {
            attribute = new CSchemaAttribute(owner->GetName());
        }
        else
        {
            return;
        }
        made = true;
    }
    ForEachChild(
        [&]
        {
            const ustring name = CurrentName();
            if (name == Xsd(u"restriction"))
            {
                ReadRestriction(owner, attribute);
            }
            else if (name == Xsd(u"list"))
            {
                ustring item;
                // A list is stored as one option naming its item type; without an itemType the
                // option is empty.
                attribute->AddOption(Attribute(u"itemType", item) ? Resolve(item) : ustring());
            }
            else if (name == Xsd(u"union"))
            {
                ReadUnion(owner, attribute);
            }
        });
    // Only an attribute made here is added or erased here; one passed in stays the caller's to
    // place.
    if (made)
    {
        EraseUnless(owner != nullptr ? owner->AddAttribute(attribute)
                                     : m_schema.AddAttribute(attribute),
                    attribute);
    }
}

// Copies the base type and the facets onto the attribute. The bounds are inclusive integers, so
// exclusive facets move by one: minExclusive 0 and maxExclusive 10 become 1 and 9.
void CSchemaReader::ReadRestriction(CSchemaType* owner, CSchemaAttribute* attribute)
{
    ustring base;
    if (Attribute(u"base", base) && !base.empty())
    {
        attribute->SetTypeFromXsd(Resolve(base));
    }
    ForEachChild(
        [&]
        {
            const ustring name = CurrentName();
            if (name == Xsd(u"simpleType"))
            {
                // An inline simple type continues on the same attribute, so its base and facets
                // add to what is already set.
                ReadSimpleType(owner, attribute);
                return;
            }
            int value = 0;
            if (!m_input->ReadAttribute(u"value", &value))
            {
                value = 0;
            }
            if (name == Xsd(u"maxExclusive"))
            {
                attribute->SetMaximum(Saturate(int64_t{value} - 1));
            }
            else if (name == Xsd(u"maxInclusive"))
            {
                attribute->SetMaximum(value);
            }
            else if (name == Xsd(u"minExclusive"))
            {
                attribute->SetMinimum(Saturate(int64_t{value} + 1));
            }
            else if (name == Xsd(u"minInclusive"))
            {
                attribute->SetMinimum(value);
            }
            else if (name == Xsd(u"enumeration"))
            {
                ustring text;
                if (!Attribute(u"value", text))
                {
                    return;
                }
                // The first value creates the enumeration and later values join it. Its name is
                // the owner's local name followed by the attribute's: Door and Swing give
                // DoorSwing.
                if (!attribute->HasEnumeration())
                {
                    const ustring local = owner != nullptr
                                              ? owner->GetLocalName() + attribute->GetLocalName()
                                              : attribute->GetLocalName();
                    auto* enumeration = new CSchemaEnum(m_schema.QualifyName(local));
                    if (!m_schema.AddEnum(enumeration))
                    {
                        // The enumeration of that name is shared rather than left unowned.
                        CSchemaEnum* existing = m_schema.FindEnum(enumeration->GetName());
                        // Erased only after the lookup, which still needs its name.
                        enumeration->Erase();
                        enumeration = existing;
                    }
                    attribute->SetEnumeration(enumeration);
                }
                if (CSchemaEnum* enumeration = attribute->GetEnumeration())
                {
                    enumeration->AddValue(text);
                }
            }
        });
}

// A union becomes a nested type named after the attribute with "_union" added, holding one
// attribute per member type. The memberTypes list "xs:int xs:string" gives two members, and inline
// simple types follow after them.
void CSchemaReader::ReadUnion(CSchemaType* owner, CSchemaAttribute* attribute)
{
    (void)owner;
    auto* unionType = new CSchemaType(attribute->GetName() + u"_union");
    unionType->SetNested(true);
    ustring members;
    if (Attribute(u"memberTypes", members))
    {
        for (const ustring& piece : members.Tokenize(u" \t"))
        {
            auto* member = new CSchemaAttribute(GetQNameLocalName(piece));
            member->SetTypeFromXsd(Resolve(piece));
            EraseUnless(unionType->AddAttribute(member), member);
        }
    }
    int counter = 1;
    ForEachChild(
        [&]
        {
            ustring name;
            if (!Attribute(u"name", name))
            {
                // Only unnamed members use up a number: for the attribute Size they become
                // SizeValue1, SizeValue2 and so on.
                name.Format(u"%sValue%i", attribute->GetLocalName().c_str(), counter++);
            }
            auto* member = new CSchemaAttribute(Resolve(name));
            // The member is added before it is read, because ReadSimpleType does not add an
            // attribute it was given. A member the type does not take is dropped unread.
            if (!unionType->AddAttribute(member))
            {
                member->Erase();
                return;
            }
            ReadSimpleType(unionType, member);
        });
    if (m_schema.AddType(unionType))
    {
        // Linked only once the schema holds the type, so the attribute does not point to an erased
        // one.
        attribute->SetComplexType(unionType);
    }
    else
    {
        unionType->Erase();
    }
}

void CSchemaReader::ReadInclude()
{
    ustring location;
    if (!Attribute(u"schemaLocation", location) || !PrepareLocation(location))
    {
        return;
    }
    location = utils::AppendPathComponent(m_schema.GetFolder(), location);
    // A location that the schema does not take is not read. The result of the nested read is not
    // used: a refusal reaches the outer file through m_refused, and a cancel is noticed when
    // ReadTopLevel next asks the progress object.
    if (m_schema.AddIncludeLocation(location))
    {
        ReadSchemaFile(location, m_schema.GetProgress());
    }
}

} // namespace orlend::model
