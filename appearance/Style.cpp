/*
 * Holds display settings as a map from option id to typed value and moves them between documents,
 * XML and zipped packages. Defaults come from a freshly built set of rendering options, read
 * through the option table; copies and reads are then laid over them. Changes to the map go
 * through SetOption, RemoveOption or a reset, and these drop the cached preview, so code that
 * keeps a preview while storing items must set it aside and put it back afterwards. The package
 * hooks lead to the same Read and Write as the plain XML form.
 */
#include "appearance/Style.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/NPREdge.h"
#include "appearance/StyleOptionTable.h"
#include "foundation/FileUtils.h"
#include "foundation/NamespaceUris.h"
#include "foundation/TarvioNamespaceConversionMap.h"
#include "imageutils/ImageRep.h"
#include "model/UndoRecording.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"
#include "xml/Unzipper.h"
#include "xml/XMLClassRegistration.h"

#include <sstream>
#include <string>

namespace orlend
{
namespace
{

using utils::orlend_ustring;

// While this is null, GetPreview(true) makes nothing and packages are written without a thumbnail
// unless a preview was set or loaded.
StylePreviewFactory g_previewFactory = nullptr;

orlend_ustring InStyle(const char16_t* local)
{
    return orlend_ustring(xmlns::kStyle) + u":" + local;
}

DocumentPartDescription StylePart()
{
    const orlend_ustring uri(xmlns::kStyle);
    return {u"styleDocument", u"document.xml", u"sty", uri, uri + u".xsd"};
}

// Null both for an absent id and for an object of another class, so callers need one test. The
// item keeps its reference; the caller gets none.
template <typename T>
T* ObjectOf(const Style::Items& items, StyleOptionId id)
{
    auto found = items.find(id);
    if (found == items.end())
    {
        return nullptr;
    }
    return dynamic_cast<T*>(found->second.GetObject());
}

} // namespace

IXMLSerializableObject* CreateStyle()
{
    return new Style;
}

StylePreviewFactory SetStylePreviewFactory(StylePreviewFactory factory)
{
    // The former factory is handed back so that a caller can install its own for a while and then
    // restore it.
    StylePreviewFactory previous = g_previewFactory;
    g_previewFactory = factory;
    return previous;
}

Style::Style() : DocumentPersister(StylePart())
{
    GetDocumentProperties().SetGeneratorName(u"Style");
    GetDocumentProperties().SetGeneratorVersion(1.0f);
    GetNamespaceConversions() = tarvio::TarvioNamespaceConversionMap::Instance();
    SetDefaults();
}

// Delegating sets up the document part, the generator properties and the defaults, none of which
// CopyFrom brings over.
Style::Style(const Style& other) : Style()
{
    CopyFrom(other);
}

Style& Style::operator=(const Style& other)
{
    if (&other != this)
    {
        // CopyFrom only adds and overwrites, so without the reset, items that the other document
        // lacks would survive the assignment.
        ResetToDefaults();
        CopyFrom(other);
    }
    return *this;
}

Style::~Style() = default;

const XMLClassRegistration& Style::ClassRegistration()
{
    static const XMLClassRegistration registration("Style", "style", xmlns::kStyle, 0, 0,
                                                   &CreateStyle);
    return registration;
}

const XMLClassRegistration* Style::GetXMLClassRegistration() const
{
    return &ClassRegistration();
}

void Style::CopyFrom(const Style& other)
{
    if (&other == this)
    {
        return;
    }
    m_name = other.m_name;
    m_description = other.m_description;
    // The picture is cloned into a local and stored last, because CopyOptions goes through
    // SetOption, which drops m_preview. If the clone fails, the copy simply has no preview.
    std::unique_ptr<ImageRep> preview;
    if (other.m_preview != nullptr)
    {
        preview = std::make_unique<ImageRep>();
        if (!preview->CopyFrom(*other.m_preview))
        {
            preview.reset();
        }
    }
    CopyOptions(other);
    m_preview = std::move(preview);
}

XmlVariant Style::GetOption(StyleOptionId id) const
{
    auto found = m_items.find(id);
    return found == m_items.end() ? XmlVariant() : found->second;
}

void Style::SetOption(StyleOptionId id, const XmlVariant& value)
{
    // Stored values are therefore never empty, which HasSameOptions and Read rely on. To take an
    // item out, call RemoveOption.
    if (value.GetType() == XmlVariant::kEmpty)
    {
        return;
    }
    ReleasePreview();
    m_items[id] = value;
}

bool Style::RemoveOption(StyleOptionId id)
{
    // An absent id changes nothing, so the preview is kept in that case.
    auto found = m_items.find(id);
    if (found == m_items.end())
    {
        return false;
    }
    m_items.erase(found);
    ReleasePreview();
    return true;
}

NPREdge* Style::GetNPREdge() const
{
    return ObjectOf<NPREdge>(m_items, kStyleNPREdge);
}

model::CWatermarkList* Style::GetWatermarkList() const
{
    return ObjectOf<model::CWatermarkList>(m_items, kStyleWatermarkList);
}

bool Style::ShowsWatermarks() const
{
    const model::CWatermarkList* list = GetWatermarkList();
    if (list == nullptr || list->GetCount() == 0)
    {
        return false;
    }
    // GetOption gives an empty value for an absent item, which is not a choice to hide, so
    // presence is tested first.
    return !HasOption(kStyleDisplayWatermarks) || GetOption(kStyleDisplayWatermarks).GetBool();
}

// Two groups of items can rule it out besides item 1006, and each group counts only when its
// leading number is not 0. With 1000 at 1 and 1001 at 1 the answer is false; with 1000 at 0, items
// 1001, 1004, 1008, 1010 and 1012 have no say. Likewise 2001 must be non-zero before 2005 and 2006
// matter.
bool Style::IsFastModeling() const
{
    auto flag = [this](StyleOptionId id) { return GetOption(id).GetBool(); };
    auto number = [this](StyleOptionId id) { return GetOption(id).GetInt(); };
    if (flag(1006))
    {
        return false;
    }
    if (number(1000) != 0 &&
        (number(1001) == 1 || flag(1008) || flag(1010) || flag(1004) || flag(1012)))
    {
        return false;
    }
    if (number(2001) != 0 && flag(2005) && number(2006) >= 1)
    {
        return false;
    }
    return true;
}

bool Style::HasSameOptions(const Style& other) const
{
    // With equal counts, matching the other document's ids one by one is enough: an id missing
    // here yields an empty value, which no stored item equals.
    if (m_items.size() != other.m_items.size())
    {
        return false;
    }
    for (const auto& [id, theirs] : other.m_items)
    {
        const XmlVariant mine = GetOption(id);
        if (mine == theirs)
        {
            continue;
        }
        // CopyItem makes new objects for these two ids, so a copied document holds different
        // objects with equal content. They are compared by content before the items count as
        // different.
        if (id == kStyleNPREdge)
        {
            const NPREdge* a = GetNPREdge();
            const NPREdge* b = other.GetNPREdge();
            if (a != nullptr && b != nullptr && a->IsEqual(*b))
            {
                continue;
            }
        }
        else if (id == kStyleWatermarkList)
        {
            const model::CWatermarkList* a = GetWatermarkList();
            const model::CWatermarkList* b = other.GetWatermarkList();
            if (a != nullptr && b != nullptr && a->IsEqual(*b))
            {
                continue;
            }
        }
        return false;
    }
    return true;
}

bool Style::IsEqual(const Style& other) const
{
    return m_name == other.m_name && m_description == other.m_description && HasSameOptions(other);
}

void Style::SetDefaults()
{
    {
        // Declared before the temporary options and so destroyed after them: the suspension covers
        // their construction, the reads and their destruction, and ends with this block.
        model::UndoRecordingSuspender suspender;
        const appearance::CRenderingOptions defaults;
        // This overwrites the ids in the table and leaves others alone, which is why
        // ResetToDefaults clears the map first.
        for (const StyleOptionEntry& entry : GetStyleOptionTable())
        {
            SetOption(entry.id, entry.read(defaults));
        }
    }
    const orlend_ustring properties(xmlns::kDocumentProperties);
    SetExtensionPart({u"documentProperties", u"documentProperties.xml", u"dp_style",
                      orlend_ustring(xmlns::kStyleDocumentProperties), properties + u".xsd"});
}

void Style::ResetToDefaults()
{
    ReleasePreview();
    m_items.clear();
    SetDefaults();
}

// Copying a variant would leave both documents holding the same object, so an edit of one would
// show in the other. The two known classes are therefore cloned; an object of another class under
// these ids falls through to the plain copy.
void Style::CopyItem(StyleOptionId id, const XmlVariant& value)
{
    if (id == kStyleNPREdge)
    {
        if (const auto* edge = dynamic_cast<const NPREdge*>(value.GetObject()))
        {
            SetOption(id, XmlVariant(new NPREdge(*edge)));
            return;
        }
    }
    else if (id == kStyleWatermarkList)
    {
        if (const auto* list = dynamic_cast<const model::CWatermarkList*>(value.GetObject()))
        {
            SetOption(id, XmlVariant(new model::CWatermarkList(*list)));
            return;
        }
    }
    SetOption(id, value);
}

void Style::CopyOptions(const Style& other)
{
    if (&other == this)
    {
        return;
    }
    // Nothing is removed here: an id that the other document lacks keeps the value it has.
    for (const auto& [id, value] : other.m_items)
    {
        CopyItem(id, value);
    }
}

void Style::ReplaceOptions(const Style& other)
{
    // Without this test the reset below would wipe the source before it is copied.
    if (&other == this)
    {
        return;
    }
    ResetToDefaults();
    CopyOptions(other);
}

imageutils::ImageRep* Style::GetPreview(bool create)
{
    if (m_preview == nullptr && create && g_previewFactory != nullptr)
    {
        // The document takes ownership of the result. A null result is not remembered, so the next
        // request asks the factory again.
        m_preview.reset(g_previewFactory(*this));
    }
    return m_preview.get();
}

void Style::ReleasePreview()
{
    m_preview.reset();
}

void Style::SetPreview(ImageRep* preview)
{
    m_preview.reset(preview);
}

bool Style::Write(IXMLOutput& output)
{
    output.DeclareNamespace(orlend_ustring(xmlns::kTypes), u"t");
    output.WriteTextAttribute(u"name", m_name);
    output.WriteTextAttribute(u"desc", m_description);
    // The map's order makes the items come out in ascending id, whatever order they were set in.
    for (auto& [id, value] : m_items)
    {
        output.BeginElement(InStyle(u"item"));
        output.WriteAttribute(u"id", static_cast<int>(id));
        output.WriteObject(&value);
        output.EndElement(InStyle(u"item"));
    }
    return true;
}

bool Style::Read(IXMLInput& input)
{
    // A failed attribute or value is noted here and reading goes on, so a false result can still
    // leave a partly filled document.
    bool result = true;
    if (!input.ReadAttribute(u"name", &m_name))
    {
        result = false;
    }
    if (!input.ReadAttribute(u"desc", &m_description))
    {
        result = false;
    }
    if (!input.EnterElement(InStyle(u"item")))
    {
        return result;
    }
    do
    {
        int id = 0;
        if (!input.ReadAttribute(u"id", &id))
        {
            // Without its id the value has no place: the item is skipped.
            result = false;
            // In a do-while loop this jumps to the condition, so the next item is still entered.
            continue;
        }
        XmlVariant value;
        if (!input.ReadObject(static_cast<IXMLSerializableObject*>(&value)))
        {
            result = false;
        }
        // A value that reported an error but has a type is still stored. When an id occurs twice,
        // the later item replaces the earlier one.
        if (value.GetType() != XmlVariant::kEmpty)
        {
            SetOption(id, value);
        }
    } while (input.EnterNextElement(InStyle(u"item")));
    input.LeaveElement(InStyle(u"item"));
    return result;
}

bool Style::WritePackage(const orlend_ustring& path)
{
    // The properties are filled before SavePackage so that the package carries the current texts.
    // Asking for the preview here also caches it for WriteThumbnail.
    GetDocumentProperties().SetTitle(m_name);
    GetDocumentProperties().SetDescription(m_description);
    // Without a preview the package names no thumbnail.
    GetDocumentProperties().SetThumbnail(GetPreview(true) != nullptr ? u"doc_thumbnail.png" : u"");
    return SavePackage(path);
}

bool Style::ReadPackage(const orlend_ustring& path)
{
    return OpenPackage(path, false);
}

bool Style::WriteThumbnail(const orlend_ustring& path)
{
    ImageRep* preview = GetPreview(true);
    // Having no preview is not a failure; only a picture that does not save makes this false.
    return preview == nullptr || preview->SaveWithDefaultQuality(path);
}

void Style::WriteDocumentPropertiesExtension(IXMLOutput* output)
{
    // Worked out from the items at the moment of writing; the document keeps no such flag of its
    // own.
    output->WriteTextElement(orlend_ustring(xmlns::kStyleDocumentProperties) + u":fastModeling",
                             IsFastModeling() ? u"1" : u"0");
}

void Style::WriteDocumentContent(IXMLOutput* output)
{
    output->WriteObject(static_cast<IXMLSerializableObject*>(this));
}

bool Style::ReadThumbnail(const orlend_ustring& path)
{
    // A missing or damaged thumbnail leaves the document without a preview; it reads all the
    // same.
    ReleasePreview();
    if (utils::IsFile(path))
    {
        // Loaded into a local first, so a picture that does not decode never becomes the preview.
        auto preview = std::make_unique<ImageRep>();
        if (preview->Load(path))
        {
            m_preview = std::move(preview);
        }
    }
    return true;
}

bool Style::ReadDocumentContent(IXMLInput* input)
{
    // The thumbnail is read before the items, whose storing would drop it.
    std::unique_ptr<ImageRep> preview = std::move(m_preview);
    const bool read = input->ReadObject(static_cast<IXMLSerializableObject*>(this));
    // Put back whether or not the items read well.
    m_preview = std::move(preview);
    return read;
}

// Decodes the picture from memory without building a Style. The entry name must stay the one that
// WritePackage gives as the thumbnail.
imageutils::ImageRep* LoadPackageThumbnail(const orlend_ustring& path)
{
    zip::Unzipper unzipper(path);
    if (!unzipper.IsOpen())
    {
        return nullptr;
    }
    std::ostringstream bytes;
    if (!unzipper.ExtractEntryToStream(u"doc_thumbnail.png", bytes))
    {
        return nullptr;
    }
    const std::string data = bytes.str();
    auto image = std::make_unique<imageutils::ImageRep>();
    if (data.empty() || !image->LoadFromMemory(reinterpret_cast<const uint8_t*>(data.data()),
                                               static_cast<int>(data.size())))
    {
        return nullptr;
    }
    return image.release();
}

} // namespace orlend
