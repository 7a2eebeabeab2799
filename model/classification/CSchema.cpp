/*
 * Implements a schema document with its own types, enumerations and attributes and its links to
 * imported schemas. Loaded schemas are owned by the root through m_loaded, while m_imports only
 * points at them, so erasing and deleting go through m_loaded. Name lookups try the schema's own
 * list and then descend into the imports, and the Add methods use those lookups to refuse a name
 * that is already taken. Selecting a type also works across the import tree, and the root
 * announces it with a notification.
 */
#include "model/classification/CSchema.h"

#include "foundation/CNotificationCenter.h"
#include "foundation/FileUtils.h"
#include "foundation/NamespaceUris.h"
#include "foundation/NotificationNames.h"
#include "foundation/TarvioNamespaceConversionMap.h"
#include "imageutils/ImageRep.h"
#include "model/classification/CSchemaAttribute.h"
#include "model/classification/CSchemaEnum.h"
#include "model/classification/CSchemaFilter.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/CSchemaZipFile.h"
#include "model/classification/SchemaNames.h"
#include "xml/IXMLInput.h"

#include <algorithm>
#include <map>

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

DocumentPartDescription ClassificationPart()
{
    const orlend_ustring uri(xmlns::kClassificationNamespace);
    return {u"classificationDocument", u"document.xml", u"cls", uri, uri + u".xsd"};
}

// The items move to a local list first, so anything an item's Erase does to the schema finds the
// member list already empty and cannot disturb this loop.
template <class List>
void EraseAll(List& list)
{
    List items;
    items.swap(list);
    for (auto* item : items)
    {
        item->Erase();
    }
}

// Frees the items directly, without calling their Erase.
template <class List>
void DeleteAll(List& list)
{
    for (auto* item : list)
    {
        delete item;
    }
    list.clear();
}

// The element of the list whose name equals the name exactly.
template <class List>
auto FindNamed(const List& list, const orlend_ustring& name) -> typename List::value_type
{
    for (auto* item : list)
    {
        if (item->GetName() == name)
        {
            return item;
        }
    }
    return nullptr;
}

} // namespace

void PostSchemaChanged(int32_t code, CSchema* schema)
{
    // The data is a local variable, so its address is valid only until this function returns; an
    // observer must copy what it wants to keep.
    SchemaChangedData data{code, schema};
    ::GetNotificationCenter().PostNotification(notifications::kSchemaChanged, &data);
}

CSchema::CSchema() : DocumentPersister(ClassificationPart()), m_root(this)
{
    InitPersister();
}

CSchema::CSchema(CSchemaZipFile* package) : CSchema()
{
    // The schema takes ownership of the package: Erase erases it and the destructor deletes it.
    m_package = package;
}

// With a null newRoot, as Clone passes, the copy becomes its own root. Copies of imports are given
// the copy's root instead and are entered in that root's list. Types, enumerations, attributes and
// the filter are duplicated, because each schema deletes its own.
CSchema::CSchema(const CSchema& other, CSchema* newRoot)
    : CEntity(other), XMLSerializableObjectBase(other), DocumentPersister(ClassificationPart()),
      m_root(newRoot != nullptr ? newRoot : this), m_key(other.m_key), m_version(other.m_version),
      m_active(other.m_active), m_saveWithModel(other.m_saveWithModel), m_flags(other.m_flags),
      m_targetPrefix(other.m_targetPrefix), m_targetNamespace(other.m_targetNamespace),
      m_progress(other.m_progress), m_name(other.m_name), m_description(other.m_description),
      m_filePath(other.m_filePath), m_folder(other.m_folder), m_fileTitle(other.m_fileTitle),
      m_filterPath(other.m_filterPath), m_includeLocations(other.m_includeLocations),
      m_importLocations(other.m_importLocations), m_confinedFolder(other.m_confinedFolder)
{
    InitPersister();
    if (other.m_filter != nullptr)
    {
        m_filter = new CSchemaFilter(*other.m_filter);
    }
    if (other.m_thumbnail != nullptr)
    {
        auto thumbnail = std::make_unique<imageutils::ImageRep>();
        // If the image cannot be copied, the new schema simply has no thumbnail.
        if (thumbnail->CopyFrom(*other.m_thumbnail))
        {
            m_thumbnail = std::move(thumbnail);
        }
    }
    // The copies' links are pointed at the copied enumerations and types below, so that a
    // copy never refers into the schema it was made from.
    std::map<const CEntity*, CEntity*> copies;
    // The map from original to copy is filled for types and enumerations here and serves both the
    // selection and the relinking further down.
    for (const CSchemaType* type : other.m_types)
    {
        auto* copy = new CSchemaType(*type);
        copies[type] = copy;
        m_types.push_back(copy);
    }
    for (const CSchemaEnum* enumeration : other.m_enums)
    {
        auto* copy = new CSchemaEnum(*enumeration);
        copies[enumeration] = copy;
        m_enums.push_back(copy);
    }
    for (const CSchemaAttribute* attribute : other.m_attributes)
    {
        m_attributes.push_back(new CSchemaAttribute(*attribute));
    }
    if (other.m_selectedType != nullptr)
    {
        auto found = copies.find(other.m_selectedType);
        // A selection that is not among the copied types becomes null, so the copy does not point
        // at a type it does not hold.
        m_selectedType = found != copies.end() ? static_cast<CSchemaType*>(found->second) : nullptr;
    }
    for (CSchema* import : other.m_imports)
    {
        // Looking by name first makes a shared import one copy. If A imports B and C, and B also
        // imports C, then C is copied while B is being built, and A finds that copy afterwards.
        CSchema* copy = m_root->FindSchemaByName(import->GetName());
        if (copy == nullptr)
        {
            copy = new CSchema(*import, m_root);
            m_root->m_loaded.push_back(copy);
        }
        m_imports.push_back(copy);
    }
    // Runs only after all types and enumerations are copied, since an attribute may refer to a
    // type that stands later in the list. A null link is not in the map and stays null.
    auto relink = [&copies](CSchemaAttribute* attribute)
    {
        if (auto found = copies.find(attribute->GetEnumeration()); found != copies.end())
        {
            attribute->SetEnumeration(static_cast<CSchemaEnum*>(found->second));
        }
        if (auto found = copies.find(attribute->GetComplexType()); found != copies.end())
        {
            attribute->SetComplexType(static_cast<CSchemaType*>(found->second));
        }
    };
    for (CSchemaType* type : m_types)
    {
        std::for_each(type->GetAttributes().begin(), type->GetAttributes().end(), relink);
    }
    std::for_each(m_attributes.begin(), m_attributes.end(), relink);
    // Only a root copy gets a package, and it needs one of its own because the destructor deletes
    // it.
    if (IsRoot() && other.m_package != nullptr)
    {
        m_package = new CSchemaZipFile(*other.m_package);
    }
}

CSchema::~CSchema()
{
    // An erased schema has emptied its lists; one deleted directly frees what it owns.
    DeleteAll(m_types);
    DeleteAll(m_enums);
    DeleteAll(m_attributes);
    // The imports are not deleted separately: the root's list owns those schemas, and freeing them
    // through both lists would free them twice.
    DeleteAll(m_loaded);
    delete m_package;
    delete m_filter;
}

void CSchema::InitPersister()
{
    static_cast<void>(ClassRegistration());
    GetDocumentProperties().SetGeneratorName(u"Classification");
    GetDocumentProperties().SetGeneratorVersion(1.0f);
    GetNamespaceConversions() = tarvio::TarvioNamespaceConversionMap::Instance();
}

void CSchema::Erase()
{
    // Cleared first, so that during the rest of the erasure the schema lookups on this object
    // return null and RemoveFromRoot does nothing.
    m_root = nullptr;
    m_selectedType = nullptr;
    EraseAll(m_types);
    EraseAll(m_enums);
    EraseAll(m_attributes);
    // Dropped before the loaded schemas are erased, because these pointers lead to the same
    // objects.
    m_imports.clear();
    m_includeLocations.clear();
    m_importLocations.clear();
    EraseAll(m_loaded);
    // The member is null before the package is erased, so neither a second Erase nor the
    // destructor can reach the package again. The filter is handled the same way.
    if (CSchemaZipFile* package = std::exchange(m_package, nullptr))
    {
        package->Erase();
    }
    if (CSchemaFilter* filter = std::exchange(m_filter, nullptr))
    {
        filter->Erase();
    }
    m_thumbnail.reset();
    CEntity::Erase();
}

CEntity* CSchema::Clone() const
{
    return new CSchema(*this, nullptr);
}

void CSchema::Swap(CEntity* other)
{
    // Null, an object of another class and the schema itself are ignored.
    auto* schema = dynamic_cast<CSchema*>(other);
    if (schema == nullptr || schema == this)
    {
        return;
    }
    // The content lists, locations and selection are exchanged here; the names, paths, flags,
    // filter and package are not.
    m_types.swap(schema->m_types);
    m_enums.swap(schema->m_enums);
    m_attributes.swap(schema->m_attributes);
    m_imports.swap(schema->m_imports);
    m_loaded.swap(schema->m_loaded);
    std::swap(m_selectedType, schema->m_selectedType);
    m_includeLocations.swap(schema->m_includeLocations);
    m_importLocations.swap(schema->m_importLocations);
    CEntity::Swap(other);
    // Whether the two selections differ is the same before and after the exchange, so it can be
    // tested here; equal selections post nothing.
    if (m_selectedType != schema->m_selectedType)
    {
        PostSchemaChanged(4, this);
    }
}

orlend_ustring CSchema::GetName() const
{
    // The schema lookups compare this result, so an unnamed schema is found under its file title.
    // GetKey falls back to it in turn.
    return m_name.empty() ? m_fileTitle : m_name;
}

orlend_ustring CSchema::GetKey() const
{
    return m_key.empty() ? GetName() : m_key;
}

// Any colon counts as a sign that the name is already qualified. With the target namespace "ns",
// "Wall" becomes "ns:Wall", while "cls:Wall" is returned as it is.
orlend_ustring CSchema::QualifyName(const orlend_ustring& name) const
{
    if (name.find(u':') == orlend_ustring::npos)
    {
        return m_targetNamespace + u":" + name;
    }
    return name;
}

orlend_ustring CSchema::ResolveQName(const orlend_ustring& name, IXMLInput* input) const
{
    if (input != nullptr)
    {
        orlend_ustring expanded = input->ToExpandedName(name);
        // A change in length is taken as the sign that the input expanded the name; a result of
        // equal length falls through to QualifyName.
        if (expanded.size() != name.size())
        {
            return expanded;
        }
    }
    return QualifyName(name);
}

// Adds the bits to those already set, here and down through the imports: flags 1 with mask 4
// become 5. ClearFlags takes the same route and turns 5 with mask 4 back into 1.
void CSchema::SetFlags(int32_t mask)
{
    m_flags |= mask;
    for (CSchema* import : m_imports)
    {
        import->SetFlags(mask);
    }
}

void CSchema::ClearFlags(int32_t mask)
{
    m_flags &= ~mask;
    for (CSchema* import : m_imports)
    {
        import->ClearFlags(mask);
    }
}

// Takes ownership of the filter and deletes the previous one, except when the same pointer is set
// again. Null removes the filter.
void CSchema::SetFilter(CSchemaFilter* filter)
{
    if (m_filter != nullptr && m_filter != filter)
    {
        delete m_filter;
    }
    m_filter = filter;
}

void CSchema::ClearThumbnail()
{
    m_thumbnail.reset();
}

// Title and folder are derived from the path and must change with it; for a schema without a name
// this also changes what GetName returns.
void CSchema::SetFilePath(const orlend_ustring& path)
{
    m_filePath = path;
    m_fileTitle = utils::GetFileNameFromPath(path, false);
    m_folder = utils::GetFolderFromPath(path);
}

// Brings a name into the form in which this schema stores its own, or returns an empty string when
// the prefix belongs elsewhere. With prefix "cls" and namespace "ns", both "Wall" and "cls:Wall"
// give "ns:Wall"; a name whose prefix is the namespace itself is returned unchanged.
orlend_ustring CSchema::OwnName(const orlend_ustring& name) const
{
    orlend_ustring prefix = GetQNamePrefix(name);
    orlend_ustring own = name;
    if (prefix.empty() || prefix == m_targetPrefix)
    {
        own = m_targetNamespace + u":" + GetQNameLocalName(name);
        prefix = m_targetNamespace;
    }
    return prefix == m_targetNamespace ? own : orlend_ustring();
}

// A match in the schema's own list wins over the imports, which are searched depth first in their
// order. FindEnum and FindAttribute work the same way on their lists.
CSchemaType* CSchema::FindType(const orlend_ustring& name) const
{
    const orlend_ustring own = OwnName(name);
    if (!own.empty())
    {
        if (CSchemaType* type = FindNamed(m_types, own))
        {
            return type;
        }
    }
    for (const CSchema* import : m_imports)
    {
        // The import gets the name as it was passed, not the form made above, because it applies
        // its own prefix and namespace. An unprefixed name is therefore tried in each schema's own
        // namespace in turn.
        if (CSchemaType* type = import->FindType(name))
        {
            return type;
        }
    }
    return nullptr;
}

CSchemaEnum* CSchema::FindEnum(const orlend_ustring& name) const
{
    const orlend_ustring own = OwnName(name);
    if (!own.empty())
    {
        if (CSchemaEnum* enumeration = FindNamed(m_enums, own))
        {
            return enumeration;
        }
    }
    for (const CSchema* import : m_imports)
    {
        if (CSchemaEnum* enumeration = import->FindEnum(name))
        {
            return enumeration;
        }
    }
    return nullptr;
}

CSchemaAttribute* CSchema::FindAttribute(const orlend_ustring& name) const
{
    const orlend_ustring own = OwnName(name);
    if (!own.empty())
    {
        if (CSchemaAttribute* attribute = FindNamed(m_attributes, own))
        {
            return attribute;
        }
    }
    for (const CSchema* import : m_imports)
    {
        if (CSchemaAttribute* attribute = import->FindAttribute(name))
        {
            return attribute;
        }
    }
    return nullptr;
}

// Searches the root and everything loaded under it, so schemas with the same root give the same
// answer, whether or not they import the one found. After Erase there is no root and the answer is
// null.
CSchema* CSchema::FindSchemaByName(const orlend_ustring& name) const
{
    if (m_root == nullptr)
    {
        return nullptr;
    }
    if (m_root->GetName() == name)
    {
        return m_root;
    }
    for (CSchema* schema : m_root->m_loaded)
    {
        if (schema->GetName() == name)
        {
            return schema;
        }
    }
    return nullptr;
}

CSchema* CSchema::FindSchemaByNamespace(const orlend_ustring& uri) const
{
    if (m_root == nullptr)
    {
        return nullptr;
    }
    if (m_root->m_targetNamespace == uri)
    {
        return m_root;
    }
    // If several loaded schemas share the namespace, the one loaded first is returned.
    for (CSchema* schema : m_root->m_loaded)
    {
        if (schema->m_targetNamespace == uri)
        {
            return schema;
        }
    }
    return nullptr;
}

// Looks only at direct imports, unlike FindSchemaByName.
CSchema* CSchema::FindImportByName(const orlend_ustring& name) const
{
    for (CSchema* import : m_imports)
    {
        if (import->GetName() == name)
        {
            return import;
        }
    }
    return nullptr;
}

// On true the schema owns the type; on false, for null or a name already found here or in an
// import, it stays with the caller. The type's name must already be qualified with the namespace,
// since lookups compare the stored name exactly. AddEnum and AddAttribute follow the same rules.
bool CSchema::AddType(CSchemaType* type)
{
    if (type == nullptr || FindType(type->GetName()) != nullptr)
    {
        return false;
    }
    m_types.push_back(type);
    return true;
}

bool CSchema::AddEnum(CSchemaEnum* enumeration)
{
    if (enumeration == nullptr || FindEnum(enumeration->GetName()) != nullptr)
    {
        return false;
    }
    m_enums.push_back(enumeration);
    return true;
}

bool CSchema::AddAttribute(CSchemaAttribute* attribute)
{
    if (attribute == nullptr || FindAttribute(attribute->GetName()) != nullptr)
    {
        return false;
    }
    m_attributes.push_back(attribute);
    return true;
}

// Locations are compared as exact text, and a repeated one is refused, so each is kept once in the
// order of arrival.
bool CSchema::AddIncludeLocation(const orlend_ustring& location)
{
    if (std::find(m_includeLocations.begin(), m_includeLocations.end(), location) !=
        m_includeLocations.end())
    {
        return false;
    }
    m_includeLocations.push_back(location);
    return true;
}

bool CSchema::AddImportLocation(const orlend_ustring& location)
{
    if (std::find(m_importLocations.begin(), m_importLocations.end(), location) !=
        m_importLocations.end())
    {
        return false;
    }
    m_importLocations.push_back(location);
    return true;
}

void CSchema::RegisterLoaded()
{
    // The root must not enter its own list, because its destructor deletes everything in it.
    // Registering hands ownership to the root and is not checked for repeats, so it must happen
    // once per schema.
    if (m_root != nullptr && m_root != this)
    {
        m_root->m_loaded.push_back(this);
    }
}

void CSchema::RemoveFromRoot()
{
    if (m_root != nullptr && m_root != this)
    {
        // From here on the root no longer deletes this schema. Import lists that point to it are
        // left alone.
        m_root->m_loaded.remove(this);
    }
}

bool CSchema::HasSelectableType(bool respectFilter) const
{
    for (const CSchemaType* type : m_types)
    {
        if (type->IsSelectable(respectFilter))
        {
            return true;
        }
    }
    return std::any_of(m_imports.begin(), m_imports.end(),
                       [respectFilter](const CSchema* import)
                       { return import->HasSelectableType(respectFilter); });
}

// The schema's own selection comes before any in the imports, which are searched depth first.
CSchemaType* CSchema::GetSelectedType() const
{
    if (m_selectedType != nullptr)
    {
        return m_selectedType;
    }
    for (const CSchema* import : m_imports)
    {
        if (CSchemaType* type = import->GetSelectedType())
        {
            return type;
        }
    }
    return nullptr;
}

// Selects a type of this schema or of one below it; null clears the selection in the whole import
// tree. A type found in none of them changes nothing and gives false.
bool CSchema::SelectType(CSchemaType* type)
{
    if (type != nullptr && std::find(m_types.begin(), m_types.end(), type) != m_types.end())
    {
        if (!IsRoot() && m_root != nullptr)
        {
            // The old selection is cleared through the root before the new one is stored. In the
            // opposite order the clearing would come back down through the imports and remove the
            // new selection too.
            m_root->SelectType(nullptr);
        }
        MarkChanged(true);
        m_selectedType = type;
        if (IsRoot())
        {
            PostSchemaChanged(4, this);
        }
        return true;
    }
    bool result = false;
    if (type == nullptr)
    {
        if (m_selectedType != nullptr)
        {
            MarkChanged(true);
            m_selectedType = nullptr;
        }
        result = true;
    }
    for (CSchema* import : m_imports)
    {
        result = import->SelectType(type);
        // A type has one owner, so the search stops at the schema that accepts it; clearing must
        // visit all imports and does not stop.
        if (type != nullptr && result)
        {
            break;
        }
    }
    // When the root is asked for a type that lies in an import, two notifications go out: one from
    // the clearing, while nothing is selected, and this one once the type is set.
    if (result && IsRoot())
    {
        PostSchemaChanged(4, this);
    }
    return result;
}

// Each call makes a new, empty schema that is its own root.
IXMLSerializableObject* CreateSchemaForXml()
{
    return static_cast<IXMLSerializableObject*>(new CSchema());
}

} // namespace orlend::model
