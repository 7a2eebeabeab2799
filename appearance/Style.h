#pragma once

// A style document: the portable form of a model's display settings. A name, a description
// and items, each an option id with one typed value; most items mirror a rendering option
// (StyleOptionTable.h), item 1013 holds the edge strokes and item 5001 the watermarks. Three
// external forms: XML ("style" in the style namespace), a document package (".style" files,
// whose main part holds the XML form and whose thumbnail is the optional preview) and the
// model-file form (ArchiveSerializeStyleDocument).
//
// Items are kept in ascending id, at most one value per id. Object values hold one reference
// on their object; a copied document gets its own edge strokes but shares the watermarks.

#include "foundation/orlend_ustring.h"
#include "xml/DocumentPersister.h"
#include "xml/XMLSerializableObjectBase.h"
#include "xml/XmlVariant.h"

#include <cstdint>
#include <map>
#include <memory>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{
class CWatermarkList;
}

namespace orlend
{

class NPREdge;

using StyleOptionId = int32_t;

class Style : public XMLSerializableObjectBase, public DocumentPersister
{
public:
    using Items = std::map<StyleOptionId, XmlVariant>;
    using ImageRep = imageutils::ImageRep;

    // Every default item, empty name and description, no preview.
    Style();
    Style(const Style& other);
    // ResetToDefaults, then CopyFrom.
    Style& operator=(const Style& other);
    ~Style() override;

    static const XMLClassRegistration& ClassRegistration();
    const XMLClassRegistration* GetXMLClassRegistration() const override;
    bool WriteXML(IXMLOutput* output) override { return Write(*output); }
    bool ReadXML(IXMLInput* input) override { return Read(*input); }
    // Into the open element: "name", "desc" and one "item" per item. Always true.
    bool Write(IXMLOutput& output);
    // Adds the items read to those held; false when an attribute or value did not read.
    bool Read(IXMLInput& input);

    // Name, description, preview and items of the other document.
    void CopyFrom(const Style& other);

    const utils::orlend_ustring& GetName() const { return m_name; }
    void SetName(const utils::orlend_ustring& name) { m_name = name; }
    const utils::orlend_ustring& GetDescription() const { return m_description; }
    void SetDescription(const utils::orlend_ustring& text) { m_description = text; }

    // A copy of the value, empty when the id is absent.
    XmlVariant GetOption(StyleOptionId id) const;
    bool HasOption(StyleOptionId id) const { return m_items.count(id) != 0; }
    // An empty value changes nothing; otherwise the preview is dropped and the value stored.
    void SetOption(StyleOptionId id, const XmlVariant& value);
    bool RemoveOption(StyleOptionId id);
    const Items& GetItems() const { return m_items; }

    // The objects of items 1013 and 5001 when they are of their class; not owned.
    NPREdge* GetNPREdge() const;
    model::CWatermarkList* GetWatermarkList() const;
    // A non-empty watermark list, shown unless item 5000 says otherwise.
    bool ShowsWatermarks() const;
    // Whether nothing in the items needs the slower drawing paths.
    bool IsFastModeling() const;
    // The same items (edge strokes and watermark lists compared by value).
    bool HasSameOptions(const Style& other) const;
    // The same name, description and items.
    bool IsEqual(const Style& other) const;

    void SetDefaults();
    // No items but the defaults, no preview; name and description kept.
    void ResetToDefaults();
    // Copies each item of the other (own edge strokes, shared watermarks).
    void CopyOptions(const Style& other);
    void ReplaceOptions(const Style& other);

    // The cached preview; made by the installed factory when asked and there is none.
    ImageRep* GetPreview(bool create);
    void ReleasePreview();
    // Takes ownership.
    void SetPreview(ImageRep* preview);

    // Package form: title and description from the document, then the package is saved.
    [[nodiscard]] bool WritePackage(const utils::orlend_ustring& path);
    // The document as read from the package (reset to its defaults first).
    [[nodiscard]] bool ReadPackage(const utils::orlend_ustring& path);

    // Hooks of the package.
    bool WriteThumbnail(const utils::orlend_ustring& path) override;
    void WriteDocumentPropertiesExtension(IXMLOutput* output) override;
    void WriteDocumentContent(IXMLOutput* output) override;
    bool ReadThumbnail(const utils::orlend_ustring& path) override;
    void BeginRead() override { ResetForRead(); }
    bool ReadDocumentContent(IXMLInput* input) override;
    void ResetForRead() { ResetToDefaults(); }

private:
    void CopyItem(StyleOptionId id, const XmlVariant& value);

    Items m_items;
    std::unique_ptr<ImageRep> m_preview;
    utils::orlend_ustring m_name;
    utils::orlend_ustring m_description;
};

// Builds a preview for a document; null when it cannot. Nothing installs one by default.
using StylePreviewFactory = imageutils::ImageRep* (*)(const Style& style);
StylePreviewFactory SetStylePreviewFactory(StylePreviewFactory factory);

// The XML factory: a new default document.
IXMLSerializableObject* CreateStyle();

// The thumbnail of the package at the path; null when the package does not open, has no
// "doc_thumbnail.png" or it does not decode. The caller owns the result.
imageutils::ImageRep* LoadPackageThumbnail(const utils::orlend_ustring& path);

// The model-file forms; each reads or writes as the archive's direction says, writing only
// at save version 6000 or later.
void ArchiveSerializeStyleDocument(mfc::CArchive& archive, Style& style);
void ArchiveSerializeXmlVariant(mfc::CArchive& archive, XmlVariant& value);
void ArchiveSerializeNPREdge(mfc::CArchive& archive, NPREdge& edge);

} // namespace orlend
