// Style documents: the default items, fast modelling, comparison, the XML form, the package
// form with its thumbnail (checked by unzip and xmllint, hostile packages refused) and the
// model-file form with its older formats. Watermark lists with their model marker, sharing and
// reading against the model's watermarks.

#include "appearance/Style.h"

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkList.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/NPREdge.h"
#include "appearance/StyleOptionTable.h"
#include "foundation/NamespaceUris.h"
#include "kernel/CArchive.h"
#include "model/CTarvioModel.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::model;
using orlend::NPREdge;
using orlend::Style;
using orlend::XmlVariant;
using orlend::imageutils::ImageRep;
using orlend::utils::orlend_ustring;
using tarvio::testing::RunCommand;
using tarvio::testing::ShellQuote;
using tarvio::testing::TempFolder;

// Writes the text through the archive's own string writer, so a byte stream put together by hand,
// as in the OlderFormats test, holds strings in the form the reader expects. An empty text still
// yields whatever bytes the writer uses for an empty string.
Bytes Text(const char16_t* text)
{
    return kerneltest::Store([&](orlend::mfc::CArchive& archive)
                             { orlend::mfc::ArchiveWriteString(archive, orlend_ustring(text)); });
}

// Returns a bare pointer to a 4x4 RGBA picture, which the caller has to hand to an owner such as
// the stroke set. release() gives the image up to the dib, so it must not also stay in a smart
// pointer.
CDib* Picture(uint8_t alpha = 255)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetImageRep(MakeImage(4, 4, ImageRep::kPixelRGBA, alpha).release()));
    return dib;
}

CWatermark* Watermark(const char16_t* name, uint8_t alpha = 255)
{
    // Loaded from a file as a user's watermark is, so that stored copies compare equal.
    static TempFolder folder;
    // The alpha argument does not make the picture transparent; it only varies the height. 255
    // gives 4 + 3 = 7 rows and 120 gives 4 + 1 = 5, but 80 and 10 also give 7, so those watermarks
    // differ from the default one by name and not by picture size.
    const Bytes png = EncodedPicture(orlend::imageutils::kImageTypePNG, 4, 4 + alpha % 7);
    const std::string path = folder.File("picture.png");
    // Every call overwrites the same picture.png in the shared static folder, so the picture has
    // to be loaded before the next call replaces the file.
    tarvio::testing::WriteWholeFile(path, std::string(png.begin(), png.end()));
    auto* picture = new CDib;
    EXPECT_TRUE(picture->LoadFile(orlend_ustring(path)));
    auto* watermark = new CWatermark(name);
    watermark->SetImage(picture);
    watermark->SetSourceFileName(orlend_ustring(name) + u".png");
    return watermark;
}

// Builds strokes for two lengths with two prototypes each, which takes 2 x 2 = 4 pictures. They
// are ordered by length first and prototype second: index 0 is (100, 0), 1 is (100, 1), 2 is (300,
// 0) and 3 is (300, 1).
NPREdge* Strokes()
{
    auto* edge = new NPREdge;
    edge->SetLengths({100, 300});
    edge->SetNumProtos(2);
    std::vector<CDib*> pictures;
    for (int i = 0; i < 4; ++i)
    {
        // The alphas come out as 30, 80, 130 and 180. They are all different, so a later check of
        // one alpha byte tells which stroke ended up at which index.
        pictures.push_back(Picture(static_cast<uint8_t>(30 + 50 * i)));
    }
    edge->SetStrokeImages(pictures);
    edge->SetFadeFactor(3.0);
    return edge;
}

// A current model with a watermark manager, as list reading needs.
class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orlend::appearance::InitializeAppearance();
        m_model.SetWatermarkManager(new CWatermarkManager(&m_model));
    }
    CWatermarkManager& Manager() { return *m_model.GetWatermarkManager(); }

    CTarvioModel m_model;
    // Declared after m_model on purpose of order: members are destroyed in reverse, so the scope
    // ends while the model it points to still exists.
    CurrentModelScope m_current{&m_model};
};

TEST(StyleDocument, NewDocumentHoldsTheDefaults)
{
    Style style;
    // The tests for added items build on this count: with the strokes (1013) and the watermark
    // list (5001) set as well, a style holds 46 + 2 = 48 items.
    EXPECT_EQ(style.GetItems().size(), 46u);
    EXPECT_EQ(orlend::GetStyleOptionTable().size(), 46u);
    for (const auto& entry : orlend::GetStyleOptionTable())
    {
        EXPECT_TRUE(style.HasOption(entry.id)) << entry.id;
    }
    // The two items that hold objects, strokes and a watermark list, are absent from a new style,
    // so their getters below return null and callers have to check for it.
    EXPECT_FALSE(style.HasOption(1013));
    EXPECT_FALSE(style.HasOption(5001));
    EXPECT_EQ(style.GetNPREdge(), nullptr);
    EXPECT_EQ(style.GetWatermarkList(), nullptr);
    const orlend::appearance::CRenderingOptions defaults;
    EXPECT_EQ(style.GetOption(4000).GetType(), XmlVariant::kInt);
    // The colour is held as a plain integer item, so it is read unsigned here to compare with the
    // packed value.
    EXPECT_EQ(style.GetOption(4000).GetUInt(), defaults.GetBackgroundColor().GetPacked());
    EXPECT_EQ(style.GetOption(2008).GetType(), XmlVariant::kDouble);
    EXPECT_EQ(style.GetOption(1004).GetType(), XmlVariant::kBool);
    EXPECT_EQ(style.GetOption(7013).GetInt(), defaults.GetSectionDisplayBits());
    EXPECT_TRUE(orlend::IsStyleOptionInGroup(7013, 7));
    // The group is the thousands part of the id: 7013 belongs to 7 and 8003 to 8.
    EXPECT_EQ(orlend::StyleOptionGroup(8003), 8);
}

TEST(StyleDocument, SetOptionIgnoresEmptyValuesAndDropsThePreview)
{
    Style style;
    style.SetPreview(MakeImage(2, 2, ImageRep::kPixelRGB).release());
    // An empty value is no way to remove an item. The call leaves both the item and the preview
    // alone, and removal needs RemoveOption.
    style.SetOption(1000, XmlVariant());
    EXPECT_TRUE(style.HasOption(1000));
    EXPECT_NE(style.GetPreview(false), nullptr);
    // A real value replaces the old one together with its type, and it drops the preview, which
    // would otherwise show the style as it was before the change.
    style.SetOption(1000, XmlVariant(2.5));
    EXPECT_EQ(style.GetOption(1000).GetType(), XmlVariant::kDouble);
    EXPECT_EQ(style.GetPreview(false), nullptr);
    EXPECT_TRUE(style.RemoveOption(1000));
    // The result tells whether there was an item to remove, so the second call on the same id
    // returns false.
    EXPECT_FALSE(style.RemoveOption(1000));
}

// Runs IsFastModeling on styles holding nothing but the items of one row, so that each row shows
// which combination of values rules fast modelling out.
TEST(StyleDocument, FastModellingRules)
{
    struct Case
    {
        std::vector<std::pair<int, XmlVariant>> items;
        bool fast;
    };
    // Several rows come in pairs that differ in one governing item. With 1001 at 1, the style is
    // slow when 1000 is 1 and fast when 1000 is 0. With 2001 at 2 and 2005 on, it is slow when
    // 2006 is 1 and fast when it is 0; the last row sets 2001 to 0 and is fast although 2006 is 2.
    // The empty row shows that missing items do not count against a style.
    const std::vector<Case> cases = {
        {{}, true},
        {{{1006, XmlVariant(true)}}, false},
        {{{1000, XmlVariant(1)}, {1001, XmlVariant(1)}}, false},
        {{{1000, XmlVariant(0)}, {1001, XmlVariant(1)}}, true},
        {{{1000, XmlVariant(1)}, {1012, XmlVariant(true)}}, false},
        {{{1000, XmlVariant(1)}, {1004, XmlVariant(false)}}, true},
        {{{2001, XmlVariant(2)}, {2005, XmlVariant(true)}, {2006, XmlVariant(1)}}, false},
        {{{2001, XmlVariant(2)}, {2005, XmlVariant(true)}, {2006, XmlVariant(0)}}, true},
        {{{2001, XmlVariant(0)}, {2005, XmlVariant(true)}, {2006, XmlVariant(2)}}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        Style style;
        // A new style starts with the default items, and these could decide the answer instead of
        // the row. Removing each table entry first leaves an empty style.
        for (const auto& entry : orlend::GetStyleOptionTable())
        {
            style.RemoveOption(entry.id);
        }
        for (const auto& [id, value] : cases[i].items)
        {
            style.SetOption(id, value);
        }
        // The rows carry no names, so the index in the message is what identifies a failing one.
        EXPECT_EQ(style.IsFastModeling(), cases[i].fast) << "case " << i;
    }
}

TEST(StyleDocument, ComparisonOfItemsNamesAndObjects)
{
    Style a;
    Style b;
    EXPECT_TRUE(a.IsEqual(b));
    a.SetName(u"Pencil");
    b.SetName(u"pencil");
    EXPECT_FALSE(a.IsEqual(b)) << "names compare with case";
    // IsEqual takes the name into account while HasSameOptions looks at the items alone, so
    // renaming a style changes the first answer and not the second.
    EXPECT_TRUE(a.HasSameOptions(b));

    a.SetOption(1013, XmlVariant(Strokes()));
    EXPECT_FALSE(a.HasSameOptions(b));
    b.CopyOptions(a);
    EXPECT_NE(a.GetNPREdge(), b.GetNPREdge()) << "strokes are copied";
    EXPECT_TRUE(a.HasSameOptions(b));
    // Changing the strokes of b through its own pointer must leave a untouched. If CopyOptions
    // shared the object, both styles would change together and the next check would still find
    // them equal.
    b.GetNPREdge()->SetHaloLength(9);
    EXPECT_FALSE(a.HasSameOptions(b));

    Style c;
    // 1003 is not among the default items, so this adds one and c holds 47 items against the 46 of
    // a new style.
    c.SetOption(1003, XmlVariant(1));
    EXPECT_FALSE(c.HasSameOptions(Style())) << "item counts differ";
}

TEST_F(ModelFixture, WatermarkListsShareTheirWatermarks)
{
    CWatermark* logo = Watermark(u"Logo");
    CWatermark* paper = Watermark(u"Paper", 120);
    // The null entry is the model marker, which separates the watermarks before it from those
    // after it. The list takes a reference to each real watermark, which is why the count of logo
    // is 1 afterwards and the test does not release it.
    CWatermarkList list({paper, nullptr, logo});
    EXPECT_EQ(logo->GetRefCount(), 1);
    {
        // Copying a list adds a reference to the same watermarks instead of copying them. The
        // inner block ends the copy's life, and the count has to fall from 2 back to 1.
        CWatermarkList copy(list);
        EXPECT_EQ(logo->GetRefCount(), 2);
        EXPECT_TRUE(copy.IsEqual(list));
    }
    EXPECT_EQ(logo->GetRefCount(), 1);
    // The same entries in another order make a different list, since the order decides what lies
    // on which side of the marker.
    CWatermarkList reversed({logo, nullptr, paper});
    EXPECT_FALSE(reversed.IsEqual(list));
    // GetAt answers null for an index outside the list and also for the marker at index 1. A
    // caller that must tell them apart has to compare the index with GetCount.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(2), logo);
    EXPECT_TRUE(list.Contains(logo));
    // The marker does not count as a contained watermark, although this list has one.
    EXPECT_FALSE(list.Contains(nullptr));

    Style style;
    EXPECT_FALSE(style.ShowsWatermarks());
    // The style gets a list of its own here. An empty list shows nothing even with the switch 5000
    // on.
    style.SetOption(5001, XmlVariant(new CWatermarkList));
    style.SetOption(5000, XmlVariant(true));
    EXPECT_FALSE(style.ShowsWatermarks()) << "an empty list shows nothing";
    style.SetOption(5001, XmlVariant(new CWatermarkList(list)));
    // Without the item 5000 the watermarks are shown as long as the list holds some; it takes an
    // explicit false, as set below, to hide them.
    style.RemoveOption(5000);
    EXPECT_TRUE(style.ShowsWatermarks());
    style.SetOption(5000, XmlVariant(false));
    EXPECT_FALSE(style.ShowsWatermarks());

    Style copy(style);
    // Copying a style makes a new list object, so entries can be changed in one style without the
    // other, while the watermarks in both lists stay the same objects.
    EXPECT_NE(copy.GetWatermarkList(), style.GetWatermarkList());
    EXPECT_EQ(copy.GetWatermarkList()->GetAt(2), logo) << "watermarks are shared";
}

TEST_F(ModelFixture, MergePlacesWatermarksAroundTheMarker)
{
    CWatermark* behind = Watermark(u"Paper", 80);
    CWatermark* front = Watermark(u"Logo");
    CWatermarkList other({behind, nullptr, front});
    CWatermarkList empty;
    // Merging into an empty list takes over the entries in order, the marker included: Paper at 0,
    // the marker at 1, Logo at 2.
    empty.Merge(other);
    ASSERT_EQ(empty.GetCount(), 3);
    EXPECT_EQ(empty.GetAt(0), behind);
    EXPECT_EQ(empty.GetAt(1), nullptr);
    EXPECT_EQ(empty.GetAt(2), front);
    // The second merge finds both watermarks and the marker already present. A second marker would
    // make the sides ambiguous, so the count has to stay 3.
    empty.Merge(other);
    EXPECT_EQ(empty.GetCount(), 3) << "equal watermarks are not added again";

    // Here the target is a lone marker and the source has none. The source's watermark goes in at
    // index 0, before the marker, which moves to index 1.
    CWatermarkList onlyFront({nullptr});
    CWatermarkList withClash({Watermark(u"logo", 10)});
    onlyFront.Merge(withClash);
    ASSERT_EQ(onlyFront.GetCount(), 2);
    EXPECT_EQ(onlyFront.GetAt(0), withClash.GetAt(0));
    EXPECT_EQ(onlyFront.GetAt(1), nullptr);
}

// Writes the object below an element named root and returns the whole document as UTF-8 text.
// ReadXml expects exactly this shape, so the element name has to match in both.
std::string WriteXml(orlend::IXMLSerializableObject* object)
{
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    EXPECT_TRUE(output->WriteObject(object));
    return output->GetDocumentText().ToUtf8();
}

// Enters root and returns the result of ReadObject unchecked, because some tests expect a failed
// read. False does not mean the object is untouched: it may hold whatever was read up to or around
// the fault.
bool ReadXml(const std::string& text, orlend::IXMLSerializableObject* object)
{
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
    EXPECT_TRUE(input->EnterElement(u"root")) << text;
    return input->ReadObject(object);
}

TEST_F(ModelFixture, WatermarkListXmlForms)
{
    CWatermarkList empty;
    const std::string emptyText = WriteXml(&empty);
    EXPECT_NE(emptyText.find("count=\"0\""), std::string::npos) << emptyText;
    // An empty list writes its count of 0 and leaves out the element for the images altogether;
    // reading has to accept that.
    EXPECT_EQ(emptyText.find("screenimages"), std::string::npos) << emptyText;
    CWatermarkList readEmpty;
    EXPECT_TRUE(ReadXml(emptyText, &readEmpty));
    EXPECT_EQ(readEmpty.GetCount(), 0);

    CWatermarkList marker({nullptr});
    const std::string markerText = WriteXml(&marker);
    // The marker has no watermark to name, so it is stored under the reserved name <MODEL SPACE>,
    // whose angle brackets have to be escaped inside the attribute.
    EXPECT_NE(markerText.find("name=\"&lt;MODEL SPACE&gt;\""), std::string::npos) << markerText;
    CWatermarkList readMarker;
    EXPECT_TRUE(ReadXml(markerText, &readMarker));
    ASSERT_EQ(readMarker.GetCount(), 1);
    EXPECT_EQ(readMarker.GetAt(0), nullptr);

    // Hides the fixture's model until the end of the test. Reading a list needs a current model,
    // so the same text that was read above now fails and the list stays empty.
    CurrentModelScope none(nullptr);
    CWatermarkList withoutModel;
    EXPECT_FALSE(ReadXml(markerText, &withoutModel));
    EXPECT_EQ(withoutModel.GetCount(), 0);
}

TEST_F(ModelFixture, StyleXmlReadsWhatItCanAndSkipsItemsWithoutAnId)
{
    Style style;
    style.SetName(u"Ink");
    style.SetDescription(u"Black & white");
    style.SetOption(1013, XmlVariant(Strokes()));
    style.SetOption(1006, XmlVariant(true));
    const std::string text = WriteXml(&style);
    EXPECT_NE(text.find("nprEdge"), std::string::npos) << text;
    Style read;
    EXPECT_TRUE(ReadXml(text, &read)) << text;
    EXPECT_EQ(read.GetName().ToUtf8(), "Ink");
    ASSERT_NE(read.GetNPREdge(), nullptr);
    EXPECT_TRUE(read.GetNPREdge()->IsEqual(*style.GetNPREdge()));
    EXPECT_TRUE(read.GetOption(1006).GetBool());

    // The text is built from the library's own namespace constants, so the read can fail only over
    // the faults put in below and not over an unknown namespace.
    const std::string styleUri = orlend::xmlns::kStyle;
    const std::string types = orlend::xmlns::kTypes;
    const std::string damaged =
        "<root xmlns:s=\"" + styleUri + "\" xmlns:t=\"" + types + "\"><s:style name=\"D\">" +
        "<s:item><t:variant type=\"4\">5</t:variant></s:item>" +
        "<s:item id=\"1005\"><t:variant type=\"4\">9</t:variant></s:item>" +
        "<s:item id=\"1007\"><t:variant>3</t:variant></s:item></s:style></root>";
    Style partial;
    // The read reports failure but goes on past each fault. The name and the good item 1005
    // between the two bad ones are still taken over.
    EXPECT_FALSE(ReadXml(damaged, &partial)) << "no desc, an item without id, a value without type";
    EXPECT_EQ(partial.GetName().ToUtf8(), "D");
    EXPECT_EQ(partial.GetOption(1005).GetInt(), 9);
    // The style began with its defaults, and an item that cannot be read leaves the default in
    // place instead of removing it.
    EXPECT_EQ(partial.GetOption(1007), Style().GetOption(1007)) << "the untyped value is skipped";
}

class StylePackage : public ModelFixture
{
protected:
    // Extracts one entry with the unzip tool, so the package is checked by something other than
    // the code that wrote it. It returns the path of the extracted file, not its contents.
    std::string Unzip(const std::string& package, const std::string& entry)
    {
        int status = 0;
        // The entry name may contain a folder, as ref/Logo does. Turning the slash into an
        // underscore gives ref_Logo.extracted, which needs no subfolder in the test folder.
        std::string flat = entry;
        std::replace(flat.begin(), flat.end(), '/', '_');
        const std::string part = m_folder.File(flat + ".extracted");
        RunCommand("unzip -p " + ShellQuote(package) + " " + entry + " > " + ShellQuote(part),
                   status);
        // An ASSERT would not compile here, since it returns without a value and this method
        // returns a string. After a failure the path is still returned and the caller goes on.
        EXPECT_EQ(status, 0) << entry;
        return part;
    }
    TempFolder m_folder;
};

TEST_F(StylePackage, StrokesAndWatermarksRoundTrip)
{
    const std::string package = m_folder.File("Pencil.style");
    CWatermark* logo = Watermark(u"Logo");
    // The model has to know an equal watermark before the package is read, since the check further
    // down expects the list to resolve to this very object.
    Manager().ReplaceAll({nullptr, logo});
    {
        // The block destroys the written style before the package is read, so nothing read back
        // can come from it.
        Style style;
        style.SetName(u"Pencil");
        style.SetDescription(u"Soft & grey");
        style.SetOption(1013, XmlVariant(Strokes()));
        style.SetOption(5001, XmlVariant(new CWatermarkList({nullptr, logo})));
        style.SetOption(1006, XmlVariant(true));
        ASSERT_TRUE(style.WritePackage(orlend_ustring(package)));
    }
    int status = 0;
    const std::string listing = RunCommand("unzip -l " + ShellQuote(package), status);
    ASSERT_EQ(status, 0) << listing;
    // Strokes are stored under their length and prototype number. The names are searched without
    // their extension, so a prefix is enough to match.
    for (const char* entry : {"documentProperties.xml", "references.xml", "document.xml",
                              "ref/Stroke_100_0", "ref/Stroke_300_1", "ref/Logo"})
    {
        EXPECT_NE(listing.find(entry), std::string::npos) << entry << " in " << listing;
    }
    EXPECT_EQ(listing.find("doc_thumbnail.png"), std::string::npos) << "no preview, no thumbnail";
    for (const char* part : {"document.xml", "documentProperties.xml"})
    {
        // xmllint prints nothing for a well-formed document, so any message at all fails the
        // check.
        EXPECT_EQ(tarvio::testing::XmllintMessages(Unzip(package, part)), "") << part;
    }
    const std::string properties =
        tarvio::testing::ReadWholeFile(Unzip(package, "documentProperties.xml"));
    // The value is 0 because item 1006 is on, which rules out fast modelling by itself, as the
    // second row of the FastModellingRules cases shows.
    EXPECT_NE(properties.find("dp_style:fastModeling>0<"), std::string::npos) << properties;
    EXPECT_NE(properties.find("Pencil"), std::string::npos);
    // The stored strokes are opaque grey: stroke (100, 0) had alpha 30.
    ImageRep stored;
    // Cuts the full entry name out of the listing. The text starts at Stroke_100_0 and ends with
    // the next .png, the 4 being the length of that extension, so whatever stands between the two
    // is kept.
    ASSERT_TRUE(stored.Load(orlend_ustring(
        Unzip(package, "ref/" + listing.substr(listing.find("Stroke_100_0"),
                                               listing.find(".png", listing.find("Stroke_100_0")) +
                                                   4 - listing.find("Stroke_100_0"))))));
    // Alpha is stored inverted as grey: a pixel of alpha 30 becomes 225, so a more opaque stroke
    // is darker.
    EXPECT_EQ(stored.GetPixels()[0], 255 - 30);

    Style read;
    ASSERT_TRUE(read.ReadPackage(orlend_ustring(package)));
    EXPECT_EQ(read.GetName().ToUtf8(), "Pencil");
    EXPECT_EQ(read.GetDescription().ToUtf8(), "Soft & grey");
    EXPECT_EQ(read.GetPreview(false), nullptr);
    ASSERT_NE(read.GetNPREdge(), nullptr);
    const NPREdge& edge = *read.GetNPREdge();
    ASSERT_EQ(edge.GetStrokeImages().size(), 4u);
    EXPECT_DOUBLE_EQ(edge.GetFadeFactor(), 3.0);
    ImageRep* mask = edge.GetStrokeImage(2)->GetImageRep();
    ASSERT_NE(mask, nullptr);
    // Byte 3 is the alpha of the first RGBA pixel. Index 2 is length 300, prototype 0, made with
    // alpha 30 + 50 x 2 = 130, so writing and reading have inverted it twice.
    EXPECT_EQ(mask->GetPixels()[3], 130) << "stroke (300, 0) reads back as its alpha mask";
    ASSERT_NE(read.GetWatermarkList(), nullptr);
    ASSERT_EQ(read.GetWatermarkList()->GetCount(), 2);
    EXPECT_EQ(read.GetWatermarkList()->GetAt(1), logo) << "the model's equal watermark";
    EXPECT_TRUE(read.GetOption(1006).GetBool());
    // The 46 defaults plus strokes and watermark list. Item 1006 was a default already, so setting
    // it did not raise the count.
    EXPECT_EQ(read.GetItems().size(), 48u);
    EXPECT_EQ(orlend::LoadPackageThumbnail(orlend_ustring(package)), nullptr);
    Manager().ReleaseAll();
}

TEST_F(StylePackage, PreviewTravelsAsTheThumbnail)
{
    const std::string package = m_folder.File("Shaded.style");
    {
        Style style;
        style.SetPreview(MakeImage(8, 6, ImageRep::kPixelRGB).release());
        ASSERT_TRUE(style.WritePackage(orlend_ustring(package)));
    }
    std::unique_ptr<ImageRep> thumbnail(orlend::LoadPackageThumbnail(orlend_ustring(package)));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), 8);
    Style read;
    // 1003 is no default item, so it can be present after the read only if the old items were
    // kept.
    read.SetOption(1003, XmlVariant(4));
    ASSERT_TRUE(read.ReadPackage(orlend_ustring(package)));
    ASSERT_NE(read.GetPreview(false), nullptr);
    EXPECT_EQ(read.GetPreview(false)->GetHeight(), 6);
    EXPECT_FALSE(read.HasOption(1003)) << "reading resets the items first";
    // A package that does not exist gives null, the same answer as one without a thumbnail.
    EXPECT_EQ(orlend::LoadPackageThumbnail(orlend_ustring(m_folder.File("missing.style"))),
              nullptr);
}

TEST_F(StylePackage, HostilePackagesAreRefused)
{
    const std::string package = m_folder.File("hostile.style");
    // The place where the entry ../escaped.txt would land if the package were unpacked in a folder
    // directly below the test folder.
    const std::string outside = m_folder.File("escaped.txt");
    int status = 0;
    // The package is made with Python's zipfile, which stores the entry name with its parent step
    // as given. The picture entry holds plain text, so it can be found but not decoded.
    const std::string script = "import zipfile,sys\n"
                               "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                               "z.writestr('documentProperties.xml','<x/>')\n"
                               "z.writestr('../escaped.txt','owned')\n"
                               "z.writestr('doc_thumbnail.png','not a picture')\n"
                               "z.close()\n";
    const std::string scriptPath = m_folder.File("make.py");
    tarvio::testing::WriteWholeFile(scriptPath, script);
    RunCommand("python3 " + ShellQuote(scriptPath) + " " + ShellQuote(package), status);
    // The test has to stop here if the package was not made; a missing file would also be refused,
    // and the checks below would then prove nothing.
    ASSERT_EQ(status, 0);
    Style read;
    read.SetName(u"kept");
    EXPECT_FALSE(read.ReadPackage(orlend_ustring(package)));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(orlend::LoadPackageThumbnail(orlend_ustring(package)), nullptr)
        << "a thumbnail that does not decode";
}

// The stored document at save version 16000 read back into a fresh document.
Style RoundTrip(Style& written)
{
    // The same function writes and reads: the direction of the archive decides which, so a field
    // added to one side has to be added to the other in the same place.
    const Bytes bytes =
        kerneltest::Store([&](orlend::mfc::CArchive& archive)
                          { orlend::ArchiveSerializeStyleDocument(archive, written); });
    Style read;
    read.ResetToDefaults();
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { orlend::ArchiveSerializeStyleDocument(archive, read); });
    return read;
}

TEST_F(ModelFixture, ModelFileFormRoundTrips)
{
    Style style;
    style.SetName(u"Blueprint");
    style.SetDescription(u"Blue");
    style.SetOption(1013, XmlVariant(Strokes()));
    style.SetOption(5001, XmlVariant(new CWatermarkList({Watermark(u"Logo"), nullptr})));
    // The items that follow cover value types beyond the defaults' usual ones: a negative short,
    // whose sign has to survive, a point of three doubles and a 64-bit integer.
    style.SetOption(1003, XmlVariant(static_cast<short>(-3)));
    style.SetOption(7006, XmlVariant(orlend::geometry::CPoint3d(1, 2, 3)));
    // The cast comes before the shift, so it is done in 64 bits. The value is 1099511627776, which
    // 32 bits cannot hold, so a narrowed store would show.
    style.SetOption(7007, XmlVariant(static_cast<long long>(1) << 40));
    Style read = RoundTrip(style);
    ASSERT_NE(read.GetWatermarkList(), nullptr);
    ASSERT_EQ(read.GetWatermarkList()->GetCount(), 2);
    ASSERT_NE(read.GetWatermarkList()->GetAt(0), nullptr);
    EXPECT_EQ(read.GetWatermarkList()->GetAt(0)->GetName().ToUtf8(), "Logo");
    EXPECT_EQ(read.GetWatermarkList()->GetAt(1), nullptr);
    // The watermark's own stored form is its class's; the rest compares whole.
    read.RemoveOption(5001);
    // The list has to go from both styles, since differing item counts alone make two styles
    // unequal.
    style.RemoveOption(5001);
    EXPECT_TRUE(read.IsEqual(style));
    ASSERT_NE(read.GetNPREdge(), nullptr);
    ASSERT_EQ(read.GetNPREdge()->GetStrokeImages().size(), 4u);
    // Index 1 is the stroke (100, 1) with alpha 30 + 50 = 80. In this form the alpha is kept as it
    // was and needs no inversion.
    EXPECT_EQ(read.GetNPREdge()->GetStrokeImage(1)->GetImageRep()->GetPixels()[3], 80);
    EXPECT_EQ(read.GetOption(7007).GetInt64(), static_cast<long long>(1) << 40);
}

TEST(StyleArchive, TypesWithoutFormsAndOldSaveVersions)
{
    Style style;
    style.SetOption(1003, XmlVariant(orlend_ustring(u"text")));
    // Puts a watermark list under 7006 instead of its own id 5001.
    style.SetOption(7006, XmlVariant(new CWatermarkList));
    style.SetOption(7009, XmlVariant(static_cast<int32_t>(5)));
    // Replaces the 5 set just before with a long of -7. The long reads back as type kInt, so a
    // caller cannot rely on the two types staying apart after a save.
    style.SetOption(7009,
                    []
                    {
                        XmlVariant value;
                        value.SetLong(-7);
                        return value;
                    }());
    Style read = RoundTrip(style);
    EXPECT_FALSE(read.HasOption(1003)) << "texts keep only their type and are dropped";
    EXPECT_FALSE(read.HasOption(7006)) << "an object without a form is not written";
    EXPECT_EQ(read.GetOption(7009).GetType(), XmlVariant::kInt);
    EXPECT_EQ(read.GetOption(7009).GetInt(), -7);

    // From here to the end of the test the save version is 5000, at which a style document writes
    // no bytes at all. A reader of that version must therefore not expect any.
    SaveFormat old(5000);
    const Bytes nothing =
        kerneltest::Store([&](orlend::mfc::CArchive& archive)
                          { orlend::ArchiveSerializeStyleDocument(archive, style); });
    EXPECT_TRUE(nothing.empty());
}

TEST(StyleArchive, OlderFormats)
{
    // Format 1 with its old preview flag set, then one 5001 item (format 2 and below carry
    // no list) and an edge-stroke item of form 1 with a zero dropout length.
    const Bytes picture = kerneltest::Store(
        [](orlend::mfc::CArchive& archive)
        {
            // Serialize writes the bare fields of the picture without the object header
            // WriteObject would put first, which is how the old format holds its preview.
            CDib dib;
            dib.SetImageRep(MakeImage(2, 2, ImageRep::kPixelRGB).release());
            dib.Serialize(archive);
        });
    // After the two texts come the flag byte 1 and the picture it announces, then the item count
    // 2. Id 5001 is followed directly by id 1013, as it has no data in this format. In the
    // strokes, the 5 reads back as the width, the single zero byte as the halo switch and the last
    // zero as the dropout length.
    const Bytes bytes = kerneltest::Concat({Int32(1),
                                            Text(u"Old"),
                                            Text(u""),
                                            {1},
                                            picture,
                                            Int32(2),
                                            Int32(5001),
                                            Int32(1013),
                                            Int32(1),
                                            Int32(0),
                                            Int32(440),
                                            Int32(5),
                                            {0},
                                            Int32(4),
                                            Int32(1),
                                            Int32(1),
                                            Int32(50),
                                            Int32(0)});
    Style read;
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive)
                     { orlend::ArchiveSerializeStyleDocument(archive, read); });
    EXPECT_EQ(read.GetName().ToUtf8(), "Old");
    // The 5001 entry is accepted but creates no list. Had the reader expected data for it, it
    // would have taken the bytes of the strokes and failed on the next item.
    EXPECT_EQ(read.GetWatermarkList(), nullptr);
    ASSERT_NE(read.GetNPREdge(), nullptr);
    EXPECT_DOUBLE_EQ(read.GetNPREdge()->GetDropoutLength(), 0.0);
    EXPECT_DOUBLE_EQ(read.GetNPREdge()->GetFadeFactor(), 1.5) << "the fade needs a dropout length";
    EXPECT_EQ(read.GetNPREdge()->GetWidth(), 5);
    EXPECT_FALSE(read.GetNPREdge()->GetUseHalo());
    EXPECT_TRUE(read.GetNPREdge()->GetStrokeImages().empty());

    // A count the rest of the file cannot hold fails the read before anything is made.
    const Bytes huge = kerneltest::Concat({Int32(3), Text(u"x"), Text(u""), Int32(1 << 28)});
    Style damaged;
    // The stream claims 268435456 items and ends right after the count. The check needs the
    // archive's own exception, so running out of memory on a huge allocation would not pass.
    const auto thrown = kerneltest::Catch(
        [&]
        {
            kerneltest::Load(huge, [&](orlend::mfc::CArchive& archive)
                             { orlend::ArchiveSerializeStyleDocument(archive, damaged); });
        });
    EXPECT_EQ(thrown.kind, kerneltest::Thrown::archive);
}

} // namespace
} // namespace appearancetest
