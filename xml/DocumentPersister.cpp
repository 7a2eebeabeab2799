/*
 * Saves and opens a document as a zip package by way of a private temporary folder. SavePackage
 * has WriteParts fill the folder, zips it and swaps the zip in for the target; OpenPackage unzips
 * into the folder and has ReadParts read it in the same order. Both make the persister current and
 * call Reset first, so part numbers, image tables and folder start afresh. The properties part
 * goes first because it holds the thumbnail's name. The first step that fails ends the run with
 * false.
 */
#include "xml/DocumentPersister.h"

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/NamespaceUris.h"
#include "foundation/PathUtils.h"
#include "platform/win32/AtomicReplace.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/Unzipper.h"
#include "xml/XMLValueFormat.h"
#include "xml/Zipper.h"
#include "xml/detail/PackagePaths.h"
#include "xml/detail/ReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orlend
{
namespace
{

using utils::orlend_ustring;

// Not owned. A persister set here must outlive its time as the current one.
DocumentPersister* g_currentPersister = nullptr;

const char16_t kReferencesFile[] = u"references.xml";

// Makes the persister current for a scope and puts the previous one back on every exit.
class CurrentPersisterScope
{
public:
    // Installing and remembering happen in one step, so scopes nest: when an inner save ends, the
    // outer persister is current again.
    explicit CurrentPersisterScope(DocumentPersister* persister)
        : m_previous(SetCurrentDocumentPersister(persister))
    {
    }
    ~CurrentPersisterScope() { SetCurrentDocumentPersister(m_previous); }
    CurrentPersisterScope(const CurrentPersisterScope&) = delete;
    CurrentPersisterScope& operator=(const CurrentPersisterScope&) = delete;

private:
    DocumentPersister* m_previous;
};

// Builds a qualified name from the URI and the local name: "urn:x" and "title" give "urn:x:title".
orlend_ustring In(const orlend_ustring& uri, const char16_t* local)
{
    return uri + u":" + local;
}

// The initializers are positional and must follow the order of the description's fields. The
// schema location is derived from the URI, so "urn:x" gives "urn:x.xsd".
DocumentPartDescription StandardPart(const char16_t* root, const char16_t* file,
                                     const char16_t* prefix, const char* uri)
{
    orlend_ustring namespaceUri(uri);
    return {root, file, prefix, namespaceUri, namespaceUri + u".xsd"};
}

// The writer for one part on a file stream; the stream is checked after the writer saved.
class PartWriter
{
public:
    // Opening empties an existing file. When it cannot be opened, no XML output is made and
    // Output() stays null, which callers must check before they write.
    PartWriter(const orlend_ustring& path, const orlend_ustring& root,
               const orlend_ustring& namespaceUri)
        : m_file(path.ToUtf8(), std::ios::binary | std::ios::trunc)
    {
        if (m_file.is_open())
        {
            m_output.reset(CreateXMLOutputForStream(m_file, root, namespaceUri, u""));
        }
    }
    IXMLOutput* Output() const { return m_output.get(); }
    bool Finish()
    {
        if (m_output == nullptr)
        {
            return false;
        }
        // The order matters: the XML output is saved and destroyed while its stream is still open,
        // and only then is the stream closed. Closing flushes what is buffered, so a write error
        // that shows up only there, such as a full disk, still turns the result false.
        bool saved = m_output->Save();
        m_output.reset();
        m_file.close();
        return saved && !m_file.fail();
    }

private:
    // Declared before the output that writes to it, so it is destroyed after it when Finish was
    // never called.
    std::ofstream m_file;
    std::unique_ptr<IXMLOutput> m_output;
};

void WriteSchemaLocation(IXMLOutput* output, const orlend_ustring& uri,
                         const orlend_ustring& location)
{
    // The attribute's value is a pair, the namespace and then where its schema is, parted by a
    // space: "urn:x urn:x.xsd".
    output->WriteTextAttribute(In(orlend_ustring(xmlns::kXmlSchemaInstance), u"schemaLocation"),
                               uri + u" " + location);
}

// The local date and time digits of the temporary folder's name.
std::string TimeDigits()
{
    time_t now = std::time(nullptr);
    struct tm fields = {};
    ::localtime_r(&now, &fields);
    char digits[64];
    // The fields are not padded: 31 January 2024, 09:05:07 gives "2024131957". Different times can
    // give the same digits (1 November and 11 January both start "2024111"), so uniqueness rests
    // on mkdtemp's characters, not on this text.
    std::snprintf(digits, sizeof digits, "%d%d%d%d%d%d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return digits;
}

// Part folders are named prefix, date and time digits, "-", the owner's process id, "-" and
// mkdtemp's six characters. Those whose owner has gone (a killed save or open) are deleted
// with their contents; nothing else in the temporary folder is touched.
void RemoveStalePartFolders(const std::string& parent, const std::string& prefix)
{
    DIR* folder = ::opendir(parent.c_str());
    // An empty prefix would match the start of every name in the folder, so nothing is cleaned up
    // then.
    if (folder == nullptr || prefix.empty())
    {
        if (folder != nullptr)
        {
            ::closedir(folder);
        }
        return;
    }
    // Paths are collected first and deleted after the folder is closed, so its entries do not
    // change under readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
        {
            continue;
        }
        size_t position = prefix.size();
        while (position < name.size() && std::isdigit(static_cast<unsigned char>(name[position])))
        {
            ++position;
        }
        long processId = 0;
        size_t afterId = 0;
        // At least one digit, the process id and exactly six letters or digits must follow the
        // prefix. With prefix "ab", the name "ab2024131-77-a1B2c3" has its second "-" at index 12,
        // so its size must be 12 + 7 = 19. The process check comes last, once the id is known to
        // be well formed.
        if (position == prefix.size() || position >= name.size() || name[position] != '-' ||
            !tarvio::win32::ParseProcessId(name, position + 1, '-', processId, afterId) ||
            name.size() != afterId + 7 ||
            !std::all_of(name.begin() + static_cast<ptrdiff_t>(afterId) + 1, name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) ||
            !tarvio::win32::ProcessIsGone(processId))
        {
            continue;
        }
        struct stat status;
        // The entry itself is examined, not what a link points to, so a symbolic link to a folder
        // does not pass as one. Folders of other users are left alone.
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode) && status.st_uid == ::geteuid())
        {
            stale.push_back(parent + "/" + name);
        }
    }
    ::closedir(folder);
    // Cleaning up after dead processes is best effort: a folder that cannot be removed now
    // is tried again at the next save.
    for (const std::string& path : stale)
    {
        static_cast<void>(utils::DeleteFolder(orlend_ustring(path), true));
    }
}

} // namespace

DocumentPersister* SetCurrentDocumentPersister(DocumentPersister* persister)
{
    DocumentPersister* previous = g_currentPersister;
    g_currentPersister = persister;
    return previous;
}

DocumentPersister* GetCurrentDocumentPersister()
{
    return g_currentPersister;
}

// The extension part is left as constructed; WriteDocumentProperties takes an empty namespace URI
// there to mean that no subclass extends the properties.
DocumentPersister::DocumentPersister(DocumentPartDescription mainPart)
    : m_mainPart(std::move(mainPart)),
      m_propertiesPart(StandardPart(u"documentProperties", u"documentProperties.xml", u"dp",
                                    xmlns::kDocumentProperties)),
      m_referencesPart(StandardPart(u"references", kReferencesFile, u"r", xmlns::kReferences))
{
}

DocumentPersister::~DocumentPersister()
{
    if (!m_temporaryFolder.empty())
    {
        static_cast<void>(utils::DeleteFolder(m_temporaryFolder, true));
    }
}

orlend_ustring DocumentPersister::GetTemporaryFolder()
{
    // The folder is checked on disk too: one that was removed in the meantime is replaced by a new
    // one instead of handing out a dead path.
    if (!m_temporaryFolder.empty() && utils::IsDirectory(m_temporaryFolder))
    {
        return m_temporaryFolder;
    }
    orlend_ustring parent;
    utils::GetTempFolderPath(parent);
    RemoveStalePartFolders(parent.ToUtf8(), m_mainPart.prefix.ToUtf8());
    // A private folder with a name nobody can guess, so nothing can be planted in it; the
    // process id in it lets a later save tell the folder of a killed process.
    std::string pattern = utils::AppendPathComponent(parent, m_mainPart.prefix).ToUtf8() +
                          TimeDigits() + "-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so the pattern must be writable, and
    // afterwards it holds the real path that is stored below.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        m_temporaryFolder.clear();
        return orlend_ustring();
    }
    m_temporaryFolder = orlend_ustring(pattern);
    return m_temporaryFolder;
}

orlend_ustring DocumentPersister::GetReferenceFolder()
{
    orlend_ustring temporary = GetTemporaryFolder();
    if (temporary.empty())
    {
        return orlend_ustring();
    }
    orlend_ustring folder = utils::AppendPathComponent(temporary, u"ref");
    if (!utils::IsDirectory(folder))
    {
        // The result is dropped: when the folder cannot be made, its path is returned all the
        // same, and only a later use of it fails.
        static_cast<void>(utils::CreateDirectoryPath(folder));
    }
    return folder;
}

void DocumentPersister::Reset()
{
    // RegisterImagePart increments before use, so the first image of each package gets number 1.
    m_partCounter = 0;
    m_imageNumbers.clear();
    // Only the pointers are forgotten; the images themselves are not deleted here.
    m_loadedImages.clear();
    if (!m_temporaryFolder.empty())
    {
        static_cast<void>(utils::DeleteFolder(m_temporaryFolder, true));
        // Forgotten even when the deletion failed, so the next GetTemporaryFolder makes a new
        // folder and never reuses old contents.
        m_temporaryFolder.clear();
    }
}

int32_t DocumentPersister::RegisterImagePart(CDib* image, bool* isNew,
                                             const orlend_ustring& sourcePath)
{
    // Images are told apart by address, not by content: two equal bitmaps at different addresses
    // get two numbers.
    auto found = m_imageNumbers.find(image);
    if (found != m_imageNumbers.end())
    {
        if (isNew != nullptr)
        {
            *isNew = false;
        }
        return found->second;
    }
    if (isNew != nullptr)
    {
        *isNew = true;
    }
    int32_t number = ++m_partCounter;
    m_imageNumbers[image] = number;
    if (!sourcePath.empty())
    {
        // The number keeps sources of the same name apart: "a/bricks.jpg" and "b/bricks.jpg" as
        // parts 1 and 2 become "bricks_1.jpg" and "bricks_2.jpg".
        orlend_ustring number16(std::to_string(number));
        m_partNames[number] = utils::GetFileNameFromPath(sourcePath, false) + u"_" + number16 +
                              u"." + utils::GetFileExtension(sourcePath);
    }
    return number;
}

orlend_ustring DocumentPersister::GetPartName(int32_t number) const
{
    auto found = m_partNames.find(number);
    return found == m_partNames.end() ? orlend_ustring() : found->second;
}

CDib* DocumentPersister::FindLoadedImage(int32_t number) const
{
    auto found = m_loadedImages.find(number);
    // Null can also mean that null was stored for the number, since StoreLoadedImage takes any
    // pointer.
    return found == m_loadedImages.end() ? nullptr : found->second;
}

void DocumentPersister::StoreLoadedImage(int32_t number, CDib* image)
{
    // An earlier pointer under the same number is overwritten, not deleted.
    m_loadedImages[number] = image;
}

bool DocumentPersister::WriteDocumentProperties(const orlend_ustring& path)
{
    const orlend_ustring& uri = m_propertiesPart.namespaceUri;
    PartWriter writer(path, m_propertiesPart.rootElement, uri);
    IXMLOutput* output = writer.Output();
    if (output == nullptr)
    {
        return false;
    }
    output->DeclareNamespace(uri, m_propertiesPart.prefix);
    output->DeclareNamespace(orlend_ustring(xmlns::kXmlSchemaInstance), u"xsi");
    // The root gets one schemaLocation: the extension's schema when there is one, else that of the
    // standard properties. The extension's namespace is declared before the hook runs, so the hook
    // can use its prefix.
    if (m_extensionPart.namespaceUri.empty())
    {
        WriteSchemaLocation(output, uri, m_propertiesPart.schemaLocation);
    }
    else
    {
        output->DeclareNamespace(m_extensionPart.namespaceUri, m_extensionPart.prefix);
        WriteSchemaLocation(output, m_extensionPart.namespaceUri, m_extensionPart.schemaLocation);
        WriteDocumentPropertiesExtension(output);
    }
    output->WriteTextElement(In(uri, u"title"), m_properties.GetTitle());
    output->WriteTextElement(In(uri, u"description"), m_properties.GetDescription());
    output->WriteTextElement(In(uri, u"creator"), m_properties.GetCreator());
    output->WriteTextElement(In(uri, u"keywords"), m_properties.GetKeywords());
    output->WriteTextElement(In(uri, u"lastModifiedBy"), m_properties.GetLastModifiedBy());
    output->WriteElement(In(uri, u"revision"),
                         static_cast<unsigned int>(m_properties.GetRevision()));
    m_properties.IncrementRevision();
    WriteXMLDateTimeElement(output, In(uri, u"created"), m_properties.GetCreated(), true);
    // Called before the element is written, so the file carries the time as this call leaves it.
    m_properties.TouchModified();
    WriteXMLDateTimeElement(output, In(uri, u"modified"), m_properties.GetModified(), true);
    output->WriteTextElement(In(uri, u"thumbnail"), m_properties.GetThumbnail());
    output->BeginElement(In(uri, u"generator"));
    output->WriteTextAttribute(In(uri, u"name"), m_properties.GetGeneratorName());
    output->WriteAttribute(In(uri, u"version"), m_properties.GetGeneratorVersion());
    output->EndElement(In(uri, u"generator"));
    // The calls above are not checked one by one; the outcome is decided here by saving the output
    // and closing the stream.
    return writer.Finish();
}

IXMLInput* DocumentPersister::OpenPart(const orlend_ustring& path, const orlend_ustring& root)
{
    if (!utils::IsFile(path))
    {
        return nullptr;
    }
    // Held by a smart pointer so that the failing returns below free the reader. On success it is
    // released, and the caller owns it.
    std::unique_ptr<IXMLInput> input(CreateXMLInputFromFile(path));
    if (input == nullptr)
    {
        return nullptr;
    }
    // Added before the root is entered, so the conversions are already in place when its name is
    // matched.
    input->AddNamespaceConversions(m_namespaceConversions);
    if (!input->EnterElement(root))
    {
        return nullptr;
    }
    return input.release();
}

bool DocumentPersister::ReadDocumentProperties(const orlend_ustring& path)
{
    const utils::DateTime readingBegan;
    const orlend_ustring& uri = m_propertiesPart.namespaceUri;
    std::unique_ptr<IXMLInput> input(OpenPart(path, In(uri, u"documentProperties")));
    if (input == nullptr)
    {
        return false;
    }
    bool ok = true;
    orlend_ustring text;
    // The read stands to the left of "&& ok" so that it runs even after an earlier failure. One
    // missing element makes the result false, yet the remaining properties are still read.
    ok = input->ReadElement(In(uri, u"title"), &text) && ok;
    m_properties.SetTitle(text);
    ok = input->ReadElement(In(uri, u"description"), &text) && ok;
    m_properties.SetDescription(text);
    ok = input->ReadElement(In(uri, u"creator"), &text) && ok;
    m_properties.SetCreator(text);
    ok = input->ReadElement(In(uri, u"keywords"), &text) && ok;
    m_properties.SetKeywords(text);
    ok = input->ReadElement(In(uri, u"lastModifiedBy"), &text) && ok;
    m_properties.SetLastModifiedBy(text);
    unsigned int revision = 0;
    // The value is read unsigned but kept in an int32_t, so 3000000000, which exceeds 2147483647,
    // is refused and the property keeps its previous value.
    if (input->ReadElement(In(uri, u"revision"), &revision) && revision <= INT32_MAX)
    {
        m_properties.SetRevision(int32_t(revision));
    }
    else
    {
        ok = false;
    }
    // Both dates are optional, so their results do not touch ok. The creation date starts from the
    // value taken on entry, and the modification date starts from the creation date.
    utils::DateTime created = readingBegan;
    static_cast<void>(ReadXMLDateTimeElement(input.get(), In(uri, u"created"), &created));
    m_properties.SetCreated(created);
    utils::DateTime modified = created;
    static_cast<void>(ReadXMLDateTimeElement(input.get(), In(uri, u"modified"), &modified));
    m_properties.SetModified(modified);
    // The thumbnail names a part of this package; a name that leads elsewhere is refused.
    ok = input->ReadElement(In(uri, u"thumbnail"), &text) && ok;
    // An empty name is accepted and means no thumbnail. A refused name is never stored, so it
    // cannot reach the path ReadParts builds for ReadThumbnail.
    if (!text.empty() && !xmldetail::IsConfinedPartName(text))
    {
        ok = false;
    }
    else
    {
        m_properties.SetThumbnail(text);
    }
    if (input->EnterElement(In(uri, u"generator")))
    {
        ok = input->ReadAttribute(In(uri, u"name"), &text) && ok;
        m_properties.SetGeneratorName(text);
        float version = 0;
        if (input->ReadAttribute(In(uri, u"version"), &version))
        {
            m_properties.SetGeneratorVersion(version);
        }
        else
        {
            ok = false;
        }
        // Left even when an attribute was missing, so the extension hook below finds the reader
        // back in the root element.
        input->LeaveElement(In(uri, u"generator"));
    }
    else
    {
        ok = false;
    }
    if (!ReadDocumentPropertiesExtension(input.get()))
    {
        ok = false;
    }
    return ok;
}

bool DocumentPersister::WritePart(const orlend_ustring& path, const DocumentPartDescription& part,
                                  PartContent content)
{
    PartWriter writer(path, part.rootElement, part.namespaceUri);
    IXMLOutput* output = writer.Output();
    if (output == nullptr)
    {
        return false;
    }
    output->DeclareNamespace(part.namespaceUri, part.prefix);
    // Only the document part needs this second namespace; for the references part it is the part's
    // own, declared just above.
    if (content == PartContent::kDocument)
    {
        output->DeclareNamespace(m_referencesPart.namespaceUri, m_referencesPart.prefix);
    }
    output->DeclareNamespace(orlend_ustring(xmlns::kXmlSchemaInstance), u"xsi");
    WriteSchemaLocation(output, part.namespaceUri, part.schemaLocation);
    if (content == PartContent::kDocument)
    {
        WriteDocumentContent(output);
    }
    else
    {
        WriteReferencesContent(output);
    }
    return writer.Finish();
}

bool DocumentPersister::WriteReferences(const orlend_ustring& path)
{
    return WritePart(path, m_referencesPart, PartContent::kReferences);
}

bool DocumentPersister::WriteDocument(const orlend_ustring& path)
{
    return WritePart(path, m_mainPart, PartContent::kDocument);
}

bool DocumentPersister::ReadReferences(const orlend_ustring& path)
{
    std::unique_ptr<IXMLInput> input(
        OpenPart(path, In(m_referencesPart.namespaceUri, u"references")));
    return input != nullptr && ReadReferencesContent(input.get());
}

bool DocumentPersister::ReadDocument(const orlend_ustring& path)
{
    // The reader belongs to this function and is freed on return, so ReadDocumentContent must not
    // keep the pointer.
    std::unique_ptr<IXMLInput> input(
        OpenPart(path, In(m_mainPart.namespaceUri, m_mainPart.rootElement.c_str())));
    return input != nullptr && ReadDocumentContent(input.get());
}

bool DocumentPersister::WriteParts()
{
    orlend_ustring folder = GetTemporaryFolder();
    if (folder.empty())
    {
        return false;
    }
    // The chain stops at the first failure, and SavePackage then discards the folder.
    // WriteThumbnail is called even when the thumbnail name is empty, so an override has to allow
    // for that.
    return WriteDocumentProperties(utils::AppendPathComponent(folder, m_propertiesPart.fileName)) &&
           WriteThumbnail(utils::AppendPathComponent(folder, m_properties.GetThumbnail())) &&
           WriteReferences(utils::AppendPathComponent(folder, kReferencesFile)) &&
           WriteDocument(utils::AppendPathComponent(folder, m_mainPart.fileName)) &&
           WriteExtraParts(folder);
}

bool DocumentPersister::ReadParts(const orlend_ustring& folder)
{
    // After a failed read BeginRead can run again with no EndRead in between, so an override must
    // cope with what the earlier attempt left behind.
    BeginRead();
    // The properties must be read first, as the thumbnail path in the next condition uses the name
    // they have just set.
    if (!ReadDocumentProperties(utils::AppendPathComponent(folder, m_propertiesPart.fileName)) ||
        !ReadThumbnail(utils::AppendPathComponent(folder, m_properties.GetThumbnail())) ||
        !ReadReferences(utils::AppendPathComponent(folder, kReferencesFile)) ||
        !ReadDocument(utils::AppendPathComponent(folder, m_mainPart.fileName)) ||
        !ReadExtraParts(folder))
    {
        return false;
    }
    EndRead();
    return true;
}

bool DocumentPersister::SavePackage(const orlend_ustring& path)
{
    CurrentPersisterScope current(this);
    // Starts from an empty folder so that no old part ends up in the zip. This also deletes a
    // folder that an earlier OpenPackage was asked to keep.
    Reset();
    if (!WriteParts())
    {
        Reset();
        return false;
    }
    std::string target = utils::NormalizePath(path).ToUtf8();
    std::string temporary;
    // The new file lies in the target's own folder, so the final rename stays within one file
    // system. From here on the descriptor must end in either AbandonTempFile or CommitTempFile.
    int fd = tarvio::win32::OpenTempBeside(target, temporary);
    if (fd < 0)
    {
        Reset();
        return false;
    }
    bool zipped = false;
    {
        // The zip goes to the new file beside the package; the package is replaced only once
        // the zip is whole and on the disk.
        zip::Zipper zipper(orlend_ustring(temporary), m_temporaryFolder, false,
                           {orlend_ustring(temporary), orlend_ustring(target)});
        zipped = zipper.IsOpen() && zipper.AddPath(m_temporaryFolder, true);
        // Close stands first so that it runs even when adding failed, and its own failure counts
        // as well.
        zipped = zipper.Close() && zipped;
    }
    // The parts are no longer needed once the zip is closed, so the folder goes here for both
    // outcomes below.
    Reset();
    if (!zipped)
    {
        tarvio::win32::AbandonTempFile(fd, temporary);
        return false;
    }
    // The rename is the last step, so until then the target still holds the old package. A save
    // does not change m_packagePath.
    return tarvio::win32::CommitTempFile(fd, temporary, target, xmldetail::ModeForReplacing(target),
                                         false);
}

bool DocumentPersister::OpenPackage(const orlend_ustring& path, bool keepTemporaryFolder)
{
    // Checked before Reset, so asking for a missing file leaves the tables and the folder as they
    // were.
    if (!utils::IsFile(path))
    {
        return false;
    }
    CurrentPersisterScope current(this);
    Reset();
    orlend_ustring folder = GetTemporaryFolder();
    if (folder.empty())
    {
        return false;
    }
    // An unzip result of 0 or less counts as failure, and then no part is read.
    bool opened = zip::UnzipToFolder(path, folder) > 0 && ReadParts(folder);
    // Reset also empties the image tables, so FindLoadedImage finds nothing after an open that did
    // not keep the folder. When it is to be kept, it stays even if the open failed.
    if (!keepTemporaryFolder)
    {
        Reset();
    }
    // A failed open leaves the path of the last package that was opened successfully.
    if (opened)
    {
        m_packagePath = path;
    }
    return opened;
}

} // namespace orlend
