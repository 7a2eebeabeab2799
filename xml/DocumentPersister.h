#pragma once

// The base of documents saved as packages: one zip file holding "documentProperties.xml",
// "references.xml", the main XML part, an optional thumbnail, image parts in the folder
// "ref" and whatever extra parts a subclass adds. The base owns the arrangement, the two
// standard parts, the private temporary folder in which a package is assembled or unpacked,
// the naming of image parts and the order of the steps; a subclass supplies the main part's
// content and, through hooks, the thumbnail, extra parts, extra properties and references.
//
// Saving writes the parts into a new temporary folder (made with mkdtemp), zips it into a
// temporary file beside the package, flushes it and renames it over the package, so a failed
// save leaves the old package as it was. Opening unpacks into a new temporary folder with
// the zip extractor's confinement and caps, reads the parts and removes the folder again
// unless asked to keep it. While a save or open runs, the persister is the process-wide
// current persister (restored on every exit, so nested saves work); the image-reference
// functions reach the temporary folder and the part tables through it.
//
// Package contents come from outside: names read from them (the thumbnail, image paths)
// are confined to the package's folder ("ref" for images); anything else fails the open.
//
// Interface thread only.

#include "foundation/orlend_ustring.h"
#include "xml/DocumentProperties.h"

#include <cstdint>
#include <map>

class CDib;

namespace orlend
{

class IXMLInput;
class IXMLOutput;
class XMLClassRegistration;

class DocumentPersister
{
public:
    using NamespaceConversions = std::map<utils::orlend_ustring, utils::orlend_ustring>;

    explicit DocumentPersister(DocumentPartDescription mainPart);
    DocumentPersister(const DocumentPersister&) = delete;
    DocumentPersister& operator=(const DocumentPersister&) = delete;
    // Deletes the temporary folder with its contents.
    virtual ~DocumentPersister();

    [[nodiscard]] bool SavePackage(const utils::orlend_ustring& path);
    [[nodiscard]] bool OpenPackage(const utils::orlend_ustring& path, bool keepTemporaryFolder);

    // The temporary folder, made on first use: a new private folder in the user's temporary
    // folder, named from the main part's prefix and the local date and time; empty when it
    // cannot be made.
    utils::orlend_ustring GetTemporaryFolder();
    // The "ref" folder in it, made when missing.
    utils::orlend_ustring GetReferenceFolder();
    // Part counter 0, image tables emptied, temporary folder deleted and forgotten. Part
    // names stay; later numbers overwrite them.
    void Reset();

    // The image's part number: one it has already, else the next one (isNew true), named
    // from the source file: "bricks.jpg" as the third image gives "bricks_3.jpg".
    int32_t RegisterImagePart(CDib* image, bool* isNew, const utils::orlend_ustring& sourcePath);
    utils::orlend_ustring GetPartName(int32_t number) const;
    CDib* FindLoadedImage(int32_t number) const;
    void StoreLoadedImage(int32_t number, CDib* image);

    DocumentProperties& GetDocumentProperties() { return m_properties; }
    const DocumentProperties& GetDocumentProperties() const { return m_properties; }
    // The last package opened successfully.
    const utils::orlend_ustring& GetPackagePath() const { return m_packagePath; }
    const DocumentPartDescription& GetMainPart() const { return m_mainPart; }
    // A subclass that adds its own elements to the document properties describes them here
    // (prefix, namespace URI and schema location are used).
    void SetExtensionPart(const DocumentPartDescription& part) { m_extensionPart = part; }
    // Given to every reader the persister makes.
    NamespaceConversions& GetNamespaceConversions() { return m_namespaceConversions; }

    // The steps of saving and opening, each on a path in the temporary folder.
    virtual bool WriteDocumentProperties(const utils::orlend_ustring& path);
    bool ReadDocumentProperties(const utils::orlend_ustring& path);
    bool WriteReferences(const utils::orlend_ustring& path);
    bool ReadReferences(const utils::orlend_ustring& path);
    bool WriteDocument(const utils::orlend_ustring& path);
    bool ReadDocument(const utils::orlend_ustring& path);
    bool WriteParts();
    bool ReadParts(const utils::orlend_ustring& folder);

    // The hooks of subclasses.
    virtual bool WriteThumbnail(const utils::orlend_ustring& /*path*/) { return true; }
    virtual bool WriteExtraParts(const utils::orlend_ustring& /*folder*/) { return true; }
    // Called while the properties are written, only when the extension part has a URI.
    virtual void WriteDocumentPropertiesExtension(IXMLOutput* /*output*/) {}
    // The content of the "references" root.
    virtual void WriteReferencesContent(IXMLOutput* /*output*/) {}
    // The content of the main part's root.
    virtual void WriteDocumentContent(IXMLOutput* output) = 0;
    virtual bool ReadThumbnail(const utils::orlend_ustring& /*path*/) { return true; }
    virtual bool ReadExtraParts(const utils::orlend_ustring& /*folder*/) { return true; }
    virtual void BeginRead() {}
    // Not called after a failed read.
    virtual void EndRead() {}
    virtual bool ReadReferencesContent(IXMLInput* /*input*/) { return true; }
    virtual bool ReadDocumentPropertiesExtension(IXMLInput* /*input*/) { return true; }
    virtual bool ReadDocumentContent(IXMLInput* input) = 0;

private:
    // A reader on the file with the conversions, entered into its root; null when the file
    // is missing, does not parse or has another root.
    IXMLInput* OpenPart(const utils::orlend_ustring& path, const utils::orlend_ustring& root);
    // Writes one XML part: its root with the part's namespace as default and under its
    // prefix, the xsi namespace and the schema location, then the content of the given kind.
    enum class PartContent
    {
        kReferences,
        kDocument,
    };
    bool WritePart(const utils::orlend_ustring& path, const DocumentPartDescription& part,
                   PartContent content);

    int32_t m_partCounter = 0;
    std::map<const CDib*, int32_t> m_imageNumbers;
    std::map<int32_t, CDib*> m_loadedImages;
    std::map<int32_t, utils::orlend_ustring> m_partNames;
    DocumentProperties m_properties;
    utils::orlend_ustring m_temporaryFolder;
    utils::orlend_ustring m_packagePath;
    DocumentPartDescription m_mainPart;
    DocumentPartDescription m_extensionPart;
    DocumentPartDescription m_propertiesPart;
    DocumentPartDescription m_referencesPart;
    NamespaceConversions m_namespaceConversions;
};

// Stores the process-wide current persister and returns the previous one.
DocumentPersister* SetCurrentDocumentPersister(DocumentPersister* persister);
DocumentPersister* GetCurrentDocumentPersister();

// Image references, over the current persister; element and attribute names are given to
// the writer and reader as the callers pass them.
//
// The element with attributes "id" (the part number) and "path" (the part name); an image
// that is new to the package is saved once into the "ref" folder. False without a current
// persister or when the element cannot be written.
bool WriteImageReference(IXMLOutput* output, const utils::orlend_ustring& elementName, CDib* image,
                         const utils::orlend_ustring& sourcePath);
// The image of the current element's reference: loaded once per part number from the "ref"
// folder (a path that would leave it gives no image), replaced by an equal image the current
// model owns. Null when it cannot be had.
CDib* ReadImageReference(IXMLInput* input);
CDib* ReadImageReferenceElement(IXMLInput* input, const utils::orlend_ustring& elementName);
// The list element (registration's namespace + ":images") holding one reference element
// (":image").
bool WriteImageList(IXMLOutput* output, const XMLClassRegistration* registration, CDib* image,
                    const utils::orlend_ustring& sourcePath);
// Null, with the reader where it was, when either element is missing.
CDib* ReadImageList(IXMLInput* input, const XMLClassRegistration* registration);

} // namespace orlend
