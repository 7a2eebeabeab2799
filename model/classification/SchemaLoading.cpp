// Creating schemas from packages and XSD files, finishing a schema tree, and the schema as
// a package (its document-package hooks and the packing of its files).

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/LocalizedString.h"
#include "foundation/NamespaceUris.h"
#include "foundation/PathUtils.h"
#include "imageutils/ImageRep.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaReader.h"
#include "model/classification/CSchemaType.h"
#include "model/classification/CSchemaZipFile.h"
#include "model/classification/IImportProgress.h"
#include "model/classification/SchemaDownloadHelper.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/XMLClassRegistration.h"

#include <algorithm>
#include <iterator>
#include <stdlib.h>
#include <string>

namespace orlend::model
{

using utils::orlend_ustring;

namespace
{

// How deeply imported schemas may import further schemas.
constexpr int kMaxImportDepth = 16;
// Counts the FromXsdFile calls open on this thread. Imports recurse through FinishCreated,
// FinishLoad and FinishLoading back into FromXsdFile, and being thread-local the count isn't
// raised by loads on other threads.
thread_local int g_importDepth = 0;

// Holds one level of the import depth for as long as it lives, so each return path of FromXsdFile
// gives its level back. Copying is deleted because a copy would lower the count without having
// raised it.
class ImportDepthScope
{
public:
    ImportDepthScope() { ++g_importDepth; }
    ImportDepthScope(const ImportDepthScope&) = delete;
    ImportDepthScope& operator=(const ImportDepthScope&) = delete;
    ~ImportDepthScope() { --g_importDepth; }
    // The scope has already counted itself: the outermost call sees 1, the sixteenth nested call
    // still passes with 16, and the seventeenth is refused.
    bool TooDeep() const { return g_importDepth > kMaxImportDepth; }
};

// A private folder (mkdtemp) in the user's temporary folder, removed with its contents.
class PrivateFolder
{
public:
    // mkdtemp writes the chosen name over the X's in its argument, hence the writable std::string.
    // When it fails, m_path stays empty; callers must test Path() before building a file name on
    // it.
    PrivateFolder()
    {
        orlend_ustring parent;
        utils::GetTempFolderPath(parent);
        std::string pattern = utils::AppendPathComponent(parent, u"cls-XXXXXX").ToUtf8();
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            m_path = orlend_ustring(pattern);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        if (!m_path.empty())
        {
            static_cast<void>(utils::DeleteFolder(m_path, true));
        }
    }
    const orlend_ustring& Path() const { return m_path; }

private:
    orlend_ustring m_path;
};

// Deletes the file when the scope ends, whatever the outcome.
class FileRemover
{
public:
    // Takes the path before the file exists, so that a file only partly written is removed as
    // well. An empty path deletes nothing.
    explicit FileRemover(orlend_ustring path) : m_path(std::move(path)) {}
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;
    ~FileRemover()
    {
        if (!m_path.empty())
        {
            utils::DeleteFileAt(m_path);
        }
    }

private:
    orlend_ustring m_path;
};

void SetStatus(int32_t* status, int32_t value)
{
    if (status != nullptr)
    {
        *status = value;
    }
}

void ShowImporting(IImportProgress* progress, const orlend_ustring& name)
{
    if (progress != nullptr)
    {
        orlend_ustring text;
        text.Format(utils::GetLocalizedString("Importing %s...").c_str(), name.c_str());
        progress->SetText(text);
    }
}

bool IsCancelled(IImportProgress* progress)
{
    return progress != nullptr && progress->IsCancelled();
}

// A text shorter than the start compares unequal, so no length test is needed first.
bool BeginsWith(const orlend_ustring& text, const char16_t* start)
{
    return text.compare(0, std::char_traits<char16_t>::length(start), start) == 0;
}

// Whether the normal form of the path lies below the folder, with no ".." on the way.
bool IsInsideFolder(const orlend_ustring& path, const orlend_ustring& folder)
{
    const orlend_ustring normal = utils::NormalizePath(path);
    // The slash at the end keeps out sibling folders that merely start with the same letters: for
    // the folder "/t/a" the base is "/t/a/", which "/t/ab/x.xsd" does not match. The size test
    // below also refuses the folder itself.
    const orlend_ustring base = utils::NormalizePath(folder) + u"/";
    if (folder.empty() || normal.size() <= base.size() || normal.compare(0, base.size(), base) != 0)
    {
        return false;
    }
    // A ".." still present in the normal form could lead out of the folder again although the text
    // starts with the base, so the rest is checked piece by piece.
    for (const orlend_ustring& piece : normal.Mid(static_cast<int32_t>(base.size())).Tokenize(u"/"))
    {
        if (piece == u"..")
        {
            return false;
        }
    }
    return true;
}

// A name usable as a file name: separators, colons and leading dots become '_'.
orlend_ustring FileNameFrom(orlend_ustring name)
{
    for (char16_t& unit : name)
    {
        if (unit == u'/' || unit == u'\\' || unit == u':')
        {
            unit = u'_';
        }
    }
    // The dot is kept behind an inserted underscore: ".x" becomes "_.x", and an empty name becomes
    // "_". With the loop above, "a/b:c" becomes "a_b_c".
    if (name.empty() || name[0] == u'.')
    {
        name.insert(name.begin(), u'_');
    }
    return name;
}

// FinishLoad of a new schema: the schema when it loaded, else null with the schema gone (an
// import taken off its root first; a duplicate name has been erased already).
CSchema* FinishCreated(CSchema* schema, CSchema* parentRoot, IImportProgress* progress,
                       int32_t* status)
{
    const int32_t result = schema->FinishLoad(progress);
    SetStatus(status, result);
    if (result == kSchemaLoaded)
    {
        return schema;
    }
    // After kSchemaNameTaken the schema has already been erased by FinishLoad, so the pointer must
    // not be used here; erasing it again would touch a dead object.
    if (result != kSchemaNameTaken)
    {
        if (parentRoot != nullptr)
        {
            schema->RemoveFromRoot();
        }
        schema->Erase();
    }
    return nullptr;
}

} // namespace

// Copies a schema file together with its companion, the file of the same name plus ".filter",
// creating the destination folder when needed. A missing source fails; a missing companion does
// not.
bool CopySchemaFile(const orlend_ustring& source, const orlend_ustring& destination)
{
    if (!utils::FileExists(source))
    {
        return false;
    }
    const orlend_ustring folder = utils::GetFolderFromPath(destination);
    if (!folder.empty() && !utils::IsDirectory(folder) && !utils::CreateDirectoryPath(folder))
    {
        return false;
    }
    bool copied = utils::CopyFileCreatingFolder(source, destination, false);
    const orlend_ustring filter = source + u".filter";
    if (utils::FileExists(filter))
    {
        // The copy stands before "&& copied" so that the companion is attempted even when the main
        // file failed. Either failure makes the result false.
        copied = utils::CopyFileCreatingFolder(filter, destination + u".filter", false) && copied;
    }
    return copied;
}

// Judges a location by its text alone, before it is joined to a folder. A schema without a
// confined folder may use any location; one that is confined may use only plain relative paths.
bool CSchema::IsLocationAllowed(const orlend_ustring& location) const
{
    if (GetConfinedFolder().empty())
    {
        return true;
    }
    // Refusing backslashes and colons rules out drive letters and URL schemes other than http as
    // well.
    if (location.empty() || location[0] == u'/' || BeginsWith(location, u"http") ||
        location.find_first_of(u"\\:") != orlend_ustring::npos)
    {
        return false;
    }
    // Any ".." piece is refused, even where the path would end up inside again, as in
    // "a/../b.xsd".
    for (const orlend_ustring& piece : location.Tokenize(u"/"))
    {
        if (piece == u"..")
        {
            return false;
        }
    }
    return true;
}

// Builds a root schema from the bytes of a package: they are written to a temporary file, opened
// through the document-package hooks below, and the result goes through FinishCreated. On failure
// the schema is erased, null is returned and the status tells a cancel from an error.
CSchema* CSchema::FromPackage(CSchemaZipFile* package, IImportProgress* progress, int32_t* status)
{
    if (package == nullptr)
    {
        SetStatus(status, kSchemaFailed);
        return nullptr;
    }
    auto* schema = new CSchema(package);
    ShowImporting(progress, package->GetName());
    // ReadExtraParts has no progress parameter and takes it from this member. It is lent only
    // while the package is being opened and cleared right after, so that the schema keeps no
    // pointer to an object of the caller.
    schema->m_progress = progress;
    bool opened = false;
    {
        const orlend_ustring path = utils::MakeTempFilePath(u"temp", u"tvc");
        // The remover lives in this inner block, so the temporary file is gone before the schema
        // is finished, whether or not opening worked.
        FileRemover remover(path);
        opened =
            !path.empty() && package->WriteToFile(path, false) && schema->OpenPackage(path, true);
    }
    schema->m_progress = nullptr;
    if (!opened)
    {
        SetStatus(status, IsCancelled(progress) ? kSchemaCancelled : kSchemaFailed);
        schema->Erase();
        return nullptr;
    }
    return FinishCreated(schema, nullptr, progress, status);
}

// Loads one XSD file, either as a root of its own (parentRoot null) or as an import below
// parentRoot's root. FinishLoading calls it for each import that is not found by name, so it is
// part of a recursion.
CSchema* CSchema::FromXsdFile(const orlend_ustring& path, CSchema* parentRoot,
                              IImportProgress* progress, int32_t* status)
{
    ImportDepthScope depth;
    const orlend_ustring confined =
        parentRoot != nullptr ? parentRoot->GetConfinedFolder() : orlend_ustring();
    // Both limits are tested before the path is looked up or downloaded. The confined folder comes
    // from the parent root, so the imports of a packaged schema are held to the same folder as its
    // main file.
    if (depth.TooDeep() || (!confined.empty() && !IsInsideFolder(path, confined)))
    {
        SetStatus(status, kSchemaFailed);
        return nullptr;
    }
    // "local" is the file that gets read, while the schema keeps "path" as its file path. A
    // downloaded schema thus remembers its URL, which CopyFilesTo later uses to skip it.
    orlend_ustring local = path;
    // Declared at function level because the downloaded file must outlast the reader; the folder
    // goes when the function returns.
    PrivateFolder download;
    if (!utils::FileExists(path))
    {
        // Files of a package come from the package alone.
        if (!confined.empty() || download.Path().empty())
        {
            SetStatus(status, kSchemaImportMissing);
            return nullptr;
        }
        local = utils::AppendPathComponent(download.Path(), utils::GetFileNameFromPath(path, true));
        if (!DownloadSchemaFile(path, local))
        {
            SetStatus(status, kSchemaImportMissing);
            return nullptr;
        }
    }
    auto* schema = new CSchema();
    // The root has to be set before FinishCreated, since FinishLoading decides by IsRoot() whether
    // to register the schema and whether to pack it.
    schema->m_root = parentRoot != nullptr ? parentRoot->GetRoot() : schema;
    schema->SetFilePath(path);
    ShowImporting(progress, schema->GetFileTitle());
    CSchemaReader reader(*schema);
    if (!reader.ReadSchemaFile(local, progress))
    {
        // The schema has not been registered with its root yet, as FinishLoading does that, so
        // erasing it is enough here.
        SetStatus(status, IsCancelled(progress) ? kSchemaCancelled : kSchemaFailed);
        schema->Erase();
        return nullptr;
    }
    return FinishCreated(schema, parentRoot, progress, status);
}

// Copies a schema already in memory. FinishLoad is not run on the copy, so neither the
// duplicate-name test nor the import loading takes place here, and the progress object only shows
// the text and is not asked about cancelling.
CSchema* CSchema::CloneWithProgress(const CSchema* schema, IImportProgress* progress,
                                    int32_t* status)
{
    if (schema == nullptr)
    {
        SetStatus(status, kSchemaFailed);
        return nullptr;
    }
    auto* copy = static_cast<CSchema*>(schema->Clone());
    ShowImporting(progress, schema->GetFileTitle());
    SetStatus(status, kSchemaLoaded);
    return copy;
}

// Refuses a schema whose name another one already holds. In that case this object erases itself,
// so after kSchemaNameTaken the caller must not touch it. Finding the schema itself under its name
// is no conflict.
int32_t CSchema::FinishLoad(IImportProgress* progress)
{
    CSchema* found = FindSchemaByName(GetName());
    if (found != nullptr && found != this)
    {
        Erase();
        return kSchemaNameTaken;
    }
    return FinishLoading(progress);
}

// Completes a schema that has been read, in a fixed order: registration, imports, sorting,
// resolving of types, and for a root the packing. A result other than kSchemaLoaded leaves the
// schema half finished, and FinishCreated then disposes of it.
int32_t CSchema::FinishLoading(IImportProgress* progress)
{
    // An import is registered before its own imports load, which is why FinishCreated has to take
    // it off the root when a later step fails.
    if (!IsRoot())
    {
        RegisterLoaded();
    }
    // The loop runs over a copy of the list, so changes to the member while nested schemas load
    // cannot disturb it. The loop over the types below does the same while they resolve.
    for (const orlend_ustring& text : Texts(m_importLocations))
    {
        orlend_ustring location = text;
        // A location starting with "http" is left as it stands; other relative ones are taken
        // relative to this schema's folder.
        if (utils::IsRelativePath(location) && !BeginsWith(location, u"http"))
        {
            location = utils::AppendPathComponent(m_folder, location);
        }
        // Imports are matched by file title alone: "types/common.xsd" gives "common", and a schema
        // found under that name is reused instead of loading the file.
        const orlend_ustring title = utils::GetFileNameFromPath(location, false);
        CSchema* imported = FindSchemaByName(title);
        if (imported == nullptr)
        {
            int32_t status = kSchemaFailed;
            imported = FromXsdFile(location, m_root, progress, &status);
            if (imported == nullptr)
            {
                return status;
            }
        }
        // An import that leads straight back to this schema is left out of m_imports, but loading
        // goes on; a cycle is not reported as a failure.
        if (CheckImport(imported, progress) == kSchemaLoaded)
        {
            m_imports.push_back(imported);
        }
        if (IsCancelled(progress))
        {
            return kSchemaCancelled;
        }
    }
    m_imports.sort([](const CSchema* left, const CSchema* right)
                   { return left->GetKey().CompareNoCase(right->GetKey()) < 0; });
    m_types.sort(&CompareTypesByLocalName);
    // Types are resolved only after the import list is complete and sorted, because Resolve is
    // given this schema to work with.
    for (CSchemaType* type : Types(m_types))
    {
        type->Resolve(*this);
        if (IsCancelled(progress))
        {
            return kSchemaCancelled;
        }
    }
    if (m_active)
    {
        Reset();
    }
    // Only a root is packed, since its package also carries the files of its imports. A schema
    // that already has a package keeps it.
    if (IsRoot() && m_package == nullptr)
    {
        // The package is written under the schema's own name, so that it carries that name,
        // in a private folder removed right after its bytes are read.
        PrivateFolder folder;
        if (folder.Path().empty())
        {
            return kSchemaFailed;
        }
        const orlend_ustring path =
            utils::AppendPathComponent(folder.Path(), FileNameFrom(GetName()) + u".tvc");
        if (!SavePackage(path))
        {
            return kSchemaFailed;
        }
        auto* package = new CSchemaZipFile(path);
        // A length of 0 means no content was taken in from the file. m_package is set only after
        // this test, so a failed packing leaves it null.
        if (package->GetLength() == 0)
        {
            package->Erase();
            return kSchemaFailed;
        }
        m_package = package;
    }
    return kSchemaLoaded;
}

// Compares file titles without regard to case, and looks only at the direct imports of the other
// schema. When "A" imports "b" and b's imports hold "a", the result is kSchemaImportCycle.
int32_t CSchema::CheckImport(const CSchema* other, IImportProgress* progress) const
{
    orlend_ustring title = m_fileTitle;
    title.MakeLower();
    for (const CSchema* import : other->m_imports)
    {
        orlend_ustring importTitle = import->m_fileTitle;
        if (importTitle.MakeLower() == title)
        {
            return kSchemaImportCycle;
        }
        if (IsCancelled(progress))
        {
            return kSchemaCancelled;
        }
    }
    return kSchemaLoaded;
}

bool CSchema::CopyFilesTo(const orlend_ustring& folder) const
{
    if (!CopySchemaFile(m_filePath, utils::AppendPathComponent(
                                        folder, utils::GetFileNameFromPath(m_filePath, true))))
    {
        return false;
    }
    // The other files of the tree keep their place relative to the main file's folder: the
    // imported schemas' files and every included document, without which the package would
    // not read back whole. A file outside that folder has no place in the package and fails
    // the packing. An include that was never there has nothing to pack.
    Texts paths;
    auto addIncludes = [&paths](const Texts& includes)
    {
        // Includes are filtered by existence, but the paths of imported schemas below are not, so
        // a local import file that has disappeared fails the packing in CopySchemaFile.
        std::copy_if(includes.begin(), includes.end(), std::back_inserter(paths),
                     [](const orlend_ustring& path) { return utils::FileExists(path); });
    };
    addIncludes(m_includeLocations);
    for (const CSchema* schema : m_loaded)
    {
        paths.push_back(schema->m_filePath);
        addIncludes(schema->m_includeLocations);
    }
    const orlend_ustring base = utils::NormalizePath(m_folder);
    for (const orlend_ustring& path : paths)
    {
        // A schema loaded from a URL has no local file to pack, so it is passed over before the
        // folder test, which would fail it.
        if (BeginsWith(path, u"http"))
        {
            continue;
        }
        if (!IsInsideFolder(path, m_folder))
        {
            return false;
        }
        // The extra 1 skips the slash after the base: with the base "/s" and the path
        // "/s/t/b.xsd", Mid(3) gives "t/b.xsd".
        const orlend_ustring relative =
            utils::NormalizePath(path).Mid(static_cast<int32_t>(base.size()) + 1);
        if (!CopySchemaFile(path, utils::AppendPathComponent(folder, relative)))
        {
            return false;
        }
    }
    return true;
}

const XMLClassRegistration& CSchema::ClassRegistration()
{
    // Built on the first call and kept until the program ends, so the address that
    // GetXMLClassRegistration hands out stays valid.
    static const XMLClassRegistration registration(
        "CSchema", "Classification", xmlns::kClassificationNamespace, 0, 0, &CreateSchemaForXml);
    return registration;
}

const XMLClassRegistration* CSchema::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

// Writes only the place of the main file, relative to the package; the file itself is put into
// "Schemas" by WriteExtraParts.
bool CSchema::WriteXML(IXMLOutput* output)
{
    return output->WriteTextAttribute(
        u"xsdFile", utils::AppendPathComponent(u"Schemas", m_fileTitle + u".xsd"));
}

// Name and description are taken from the document properties, where WriteDocumentProperties put
// them, so those must have been read before. The location check depends on the confined folder
// that BeginRead sets.
bool CSchema::ReadXML(IXMLInput* input)
{
    m_name = GetDocumentProperties().GetTitle();
    m_description = GetDocumentProperties().GetDescription();
    const orlend_ustring folder = GetTemporaryFolder();
    orlend_ustring xsdFile;
    if (!input->ReadAttribute(u"xsdFile", &xsdFile) || xsdFile.empty() ||
        !IsLocationAllowed(xsdFile))
    {
        // A missing or refused location leaves the path at the working folder and not at the
        // location given, and the read fails.
        SetFilePath(folder);
        return false;
    }
    SetFilePath(utils::AppendPathComponent(folder, xsdFile));
    return true;
}

// The properties are brought up to date before the base class writes them, as ReadXML gets the
// name and description back from there.
bool CSchema::WriteDocumentProperties(const orlend_ustring& path)
{
    GetDocumentProperties().SetTitle(GetName());
    GetDocumentProperties().SetDescription(m_description);
    return DocumentPersister::WriteDocumentProperties(path);
}

// Having no thumbnail counts as success; only a failed save is an error.
bool CSchema::WriteThumbnail(const orlend_ustring& path)
{
    return m_thumbnail == nullptr || m_thumbnail->SaveWithDefaultQuality(path);
}

bool CSchema::WriteExtraParts(const orlend_ustring& folder)
{
    return CopyFilesTo(utils::AppendPathComponent(folder, u"Schemas"));
}

void CSchema::WriteDocumentContent(IXMLOutput* output)
{
    output->WriteObject(static_cast<IXMLSerializableObject*>(this));
}

bool CSchema::ReadThumbnail(const orlend_ustring& path)
{
    // A package without a readable thumbnail leaves the schema without one, so that writing
    // the schema again does not fail on an empty image.
    m_thumbnail.reset();
    if (utils::IsFile(path))
    {
        // Loaded into a local first, so that m_thumbnail receives only an image that was read. A
        // failed load is not an error either.
        auto thumbnail = std::make_unique<imageutils::ImageRep>();
        if (thumbnail->Load(path))
        {
            m_thumbnail = std::move(thumbnail);
        }
    }
    return true;
}

void CSchema::BeginRead()
{
    // Every file of a schema from a package must come from the package's working folder.
    m_confinedFolder = GetTemporaryFolder();
}

bool CSchema::ReadDocumentContent(IXMLInput* input)
{
    return input->ReadObject(static_cast<IXMLSerializableObject*>(this));
}

// Reads m_filePath, so ReadXML must have set it first; that is already a full path, which is why
// the folder is not needed.
bool CSchema::ReadExtraParts(const orlend_ustring& /*folder*/)
{
    CSchemaReader reader(*this);
    return reader.ReadSchemaFile(m_filePath, m_progress);
}

} // namespace orlend::model
