#pragma once

// One loaded classification schema: the types, enumerations and schema-level attributes of
// one XML Schema document and the documents it includes, the links to the schemas it
// imports, and the paths, names and flags the program asks for.
//
// The schemas loaded for one applied schema form a tree under a root: the root owns every
// other schema of the tree (its loaded schemas) and each schema owns what its own files
// define. Only a root holds the package bytes. A schema is also an XML object (the body of
// its package's main part) and a document package that packs its schema files into the
// folder "Schemas" and unpacks them again (SchemaLoading.cpp).
//
// A schema that came from a package reads only files inside the package's working folder:
// its main file, includes and imports are relative paths without "..", backslashes, drives
// or a leading "/", and never "http" locations. Interface thread only.

#include "kernel/CEntity.h"
#include "xml/DocumentPersister.h"
#include "xml/XMLSerializableObjectBase.h"

#include <list>
#include <memory>
#include <vector>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::model
{

class CSchemaAttribute;
class CSchemaEnum;
class CSchemaFilter;
class CSchemaType;
class CSchemaZipFile;
class IImportProgress;

// Statuses of loading a schema.
enum SchemaLoadStatus : int32_t
{
    kSchemaLoaded = 0,
    kSchemaFailed = 1,
    kSchemaCancelled = 2,
    kSchemaImportMissing = 3,
    // Only between CheckImport and FinishLoading: the import would close a cycle.
    kSchemaImportCycle = 4,
    kSchemaNameTaken = 5,
};

class CSchema : public CEntity, public XMLSerializableObjectBase, public DocumentPersister
{
public:
    using Types = std::list<CSchemaType*>;
    using Enums = std::list<CSchemaEnum*>;
    using Attributes = std::list<CSchemaAttribute*>;
    using Schemas = std::list<CSchema*>;
    using Texts = std::vector<utils::orlend_ustring>;

    // Empty lists, flags 3, active false, saved with the model, its own root.
    CSchema();
    // Takes over the package.
    explicit CSchema(CSchemaZipFile* package);
    // The copy of Clone, under the given root (null: the copy is its own root).
    CSchema(const CSchema& other, CSchema* newRoot);
    ~CSchema() override;

    // Erases its types, enumerations, attributes, loaded schemas, package and filter.
    void Erase() override;
    // A copy that is its own root, with copies of the imported schemas.
    CEntity* Clone() const override;
    // Exchanges the contents with the other schema; posts "Schema Changed" 4 when the
    // selected types then differ.
    void Swap(CEntity* other) override;

    // Creation and loading (SchemaLoading.cpp). Each returns a loaded schema or null, with
    // the status stored when an output is given.
    static CSchema* FromPackage(CSchemaZipFile* package, IImportProgress* progress,
                                int32_t* status);
    static CSchema* FromXsdFile(const utils::orlend_ustring& path, CSchema* parentRoot,
                                IImportProgress* progress, int32_t* status);
    static CSchema* CloneWithProgress(const CSchema* schema, IImportProgress* progress,
                                      int32_t* status);
    // 5 (and this schema erased) when the tree has the name already, else FinishLoading.
    int32_t FinishLoad(IImportProgress* progress);
    // Loads and links the imports, sorts the lists, resolves the types and gives a root
    // read from a file its package.
    int32_t FinishLoading(IImportProgress* progress);
    // 4 when the other schema imports a file of this schema's file title, 2 on cancel, else 0.
    int32_t CheckImport(const CSchema* other, IImportProgress* progress) const;
    // Copies the main file and every loaded schema's file (with their filters) below the
    // folder; false when a copy fails or a file lies outside this schema's folder.
    bool CopyFilesTo(const utils::orlend_ustring& folder) const;

    // XML object and package hooks.
    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(IXMLOutput* output) override;
    bool ReadXML(IXMLInput* input) override;
    bool WriteDocumentProperties(const utils::orlend_ustring& path) override;
    bool WriteThumbnail(const utils::orlend_ustring& path) override;
    bool WriteExtraParts(const utils::orlend_ustring& folder) override;
    void WriteDocumentContent(IXMLOutput* output) override;
    bool ReadThumbnail(const utils::orlend_ustring& path) override;
    // Confines the files that the package's schema reads to its working folder.
    void BeginRead() override;
    bool ReadExtraParts(const utils::orlend_ustring& folder) override;
    bool ReadDocumentContent(IXMLInput* input) override;

    // Names.
    // The name, else the file title.
    utils::orlend_ustring GetName() const;
    // The key, else GetName.
    utils::orlend_ustring GetKey() const;
    const utils::orlend_ustring& GetDescription() const { return m_description; }
    const utils::orlend_ustring& GetVersion() const { return m_version; }
    void SetVersion(const utils::orlend_ustring& version) { m_version = version; }
    const utils::orlend_ustring& GetTargetPrefix() const { return m_targetPrefix; }
    void SetTargetPrefix(const utils::orlend_ustring& prefix) { m_targetPrefix = prefix; }
    const utils::orlend_ustring& GetTargetNamespace() const { return m_targetNamespace; }
    void SetTargetNamespace(const utils::orlend_ustring& uri) { m_targetNamespace = uri; }
    // Without a colon: the target namespace, a colon and the name; else the name.
    utils::orlend_ustring QualifyName(const utils::orlend_ustring& name) const;
    // The expanded form of a name written in a document, through the input's namespace
    // declarations when given.
    utils::orlend_ustring ResolveQName(const utils::orlend_ustring& name, IXMLInput* input) const;

    // Tree and flags.
    CSchema* GetRoot() const { return m_root; }
    void SetRoot(CSchema* root) { m_root = root; }
    bool IsRoot() const { return m_root == this; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool GetSaveWithModel() const { return m_saveWithModel; }
    void SetSaveWithModel(bool save) { m_saveWithModel = save; }
    bool HasFlags(int32_t mask) const { return (m_flags & mask) == mask; }
    // In this schema and recursively in its imports.
    void SetFlags(int32_t mask);
    void ClearFlags(int32_t mask);

    // Files.
    bool HasFilter() const { return m_filter != nullptr; }
    CSchemaFilter* GetFilter() const { return m_filter; }
    // Takes over the filter (null allowed), deleting an earlier one.
    void SetFilter(CSchemaFilter* filter);
    const utils::orlend_ustring& GetFilterPath() const { return m_filterPath; }
    void SetFilterPath(const utils::orlend_ustring& path) { m_filterPath = path; }
    CSchemaZipFile* GetPackage() const { return m_package; }
    imageutils::ImageRep* GetThumbnail() const { return m_thumbnail.get(); }
    void ClearThumbnail();
    const utils::orlend_ustring& GetFilePath() const { return m_filePath; }
    // Also the file title and the folder.
    void SetFilePath(const utils::orlend_ustring& path);
    const utils::orlend_ustring& GetFolder() const { return m_folder; }
    const utils::orlend_ustring& GetFileTitle() const { return m_fileTitle; }
    // The folder that every file of the tree must lie in; empty when files are not
    // confined (a schema read from a file the user chose).
    const utils::orlend_ustring& GetConfinedFolder() const { return m_root->m_confinedFolder; }
    // Whether the location may be read: always without confinement, else only a relative
    // location without "..", backslashes, drives or "http" that stays in the folder.
    bool IsLocationAllowed(const utils::orlend_ustring& location) const;
    IImportProgress* GetProgress() const { return m_progress; }

    // Lists.
    const Types& GetTypes() const { return m_types; }
    const Enums& GetEnums() const { return m_enums; }
    const Attributes& GetAttributes() const { return m_attributes; }
    const Schemas& GetImports() const { return m_imports; }
    const Schemas& GetLoadedSchemas() const { return m_loaded; }
    const Texts& GetIncludeLocations() const { return m_includeLocations; }
    const Texts& GetImportLocations() const { return m_importLocations; }

    // Lookups by expanded name, in this schema and its imports.
    CSchemaType* FindType(const utils::orlend_ustring& name) const;
    CSchemaEnum* FindEnum(const utils::orlend_ustring& name) const;
    CSchemaAttribute* FindAttribute(const utils::orlend_ustring& name) const;
    // The root or a loaded schema of the name (of the target namespace); null when none.
    CSchema* FindSchemaByName(const utils::orlend_ustring& name) const;
    CSchema* FindSchemaByNamespace(const utils::orlend_ustring& uri) const;
    CSchema* FindImportByName(const utils::orlend_ustring& name) const;

    // False, adding nothing, when a lookup finds the name; the caller disposes of it.
    bool AddType(CSchemaType* type);
    bool AddEnum(CSchemaEnum* enumeration);
    bool AddAttribute(CSchemaAttribute* attribute);
    // False when the text is in the list already.
    bool AddIncludeLocation(const utils::orlend_ustring& location);
    bool AddImportLocation(const utils::orlend_ustring& location);
    void RegisterLoaded();
    void RemoveFromRoot();

    // Selection.
    bool HasSelectableType(bool respectFilter) const;
    CSchemaType* GetSelectedType() const;
    // Selects a type of the tree (null clears); false when the type is in none of the
    // tree's schemas.
    bool SelectType(CSchemaType* type);

private:
    friend class CSchemaManager;
    void InitPersister();
    // The name rebuilt for the own lists, or empty when it is another namespace's.
    utils::orlend_ustring OwnName(const utils::orlend_ustring& name) const;

    CSchema* m_root = nullptr;
    Types m_types;
    Enums m_enums;
    Attributes m_attributes;
    Schemas m_imports;
    Schemas m_loaded;
    utils::orlend_ustring m_key;
    utils::orlend_ustring m_version;
    bool m_active = false;
    bool m_saveWithModel = true;
    int32_t m_flags = 3;
    CSchemaType* m_selectedType = nullptr;
    utils::orlend_ustring m_targetPrefix;
    utils::orlend_ustring m_targetNamespace;
    CSchemaFilter* m_filter = nullptr;
    IImportProgress* m_progress = nullptr;
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_description;
    std::unique_ptr<imageutils::ImageRep> m_thumbnail;
    utils::orlend_ustring m_filePath;
    utils::orlend_ustring m_folder;
    utils::orlend_ustring m_fileTitle;
    utils::orlend_ustring m_filterPath;
    CSchemaZipFile* m_package = nullptr;
    Texts m_includeLocations;
    Texts m_importLocations;
    utils::orlend_ustring m_confinedFolder;
};

// Posts "Schema Changed" with the code and the schema.
void PostSchemaChanged(int32_t code, CSchema* schema);

// The data record of "Schema Changed".
struct SchemaChangedData
{
    int32_t code;
    CSchema* schema;
};

// Copies the file and its ".filter" companion, making the destination's folder; false when
// the source is missing or a copy fails.
bool CopySchemaFile(const utils::orlend_ustring& source, const utils::orlend_ustring& destination);

// The XML registry's create function: a new default schema.
IXMLSerializableObject* CreateSchemaForXml();

} // namespace orlend::model
