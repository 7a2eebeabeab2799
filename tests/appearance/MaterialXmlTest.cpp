// The attribute dictionaries of a material's XML element, written and read back, read from
// damaged documents, and copied by CopyFrom.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CMaterial.h"
#include "foundation/NamespaceUris.h"
#include "geometry/CPoint3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CArchive.h"
#include "kernel/CTypedValue.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "tests/kernel/TestObjects.h"
#include "xml/IXMLInput.h"
#include "xml/IXMLOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace appearancetest
{
namespace
{

using namespace orlend::model;
using orlend::utils::CTypedValue;
using orlend::utils::orlend_ustring;

// "name(key:type,...)" per named dictionary of the entity, joined by ";".
std::string Dictionaries(const CEntity& entity)
{
    // A missing container gives the same empty text as a container without named dictionaries, so
    // a test that must tell the two apart has to look at GetAttributeContainer itself.
    std::string text;
    const CAttributeContainer* container = entity.GetAttributeContainer();
    for (int32_t index = 0; container != nullptr && index < container->GetCount(); ++index)
    {
        const auto* named = dynamic_cast<const CAttributeNamed*>(container->GetDictionary(index));
        if (named == nullptr)
        {
            continue;
        }
        // The separator depends on the text so far, so a skipped attribute in front leaves no
        // stray semicolon. A dictionary without entries still shows, as in "a(x:4);b()".
        text += (text.empty() ? "" : ";") + named->GetName().ToUtf8() + "(";
        bool first = true;
        for (const auto& [key, value] : named->GetDictionary())
        {
            text += (first ? "" : ",") + key.ToUtf8() + ":" + std::to_string(value.GetType());
            first = false;
        }
        text += ")";
    }
    return text;
}

// The archive form of a dictionary: equal bytes mean equal names, keys and values.
kerneltest::Bytes StoredForm(const CAttributeNamed& dictionary)
{
    // The cast is there only so that Serialize can be called; the archive that Store passes in is
    // for writing, so the dictionary is saved and not filled.
    return kerneltest::Store([&](orlend::mfc::CArchive& archive)
                             { const_cast<CAttributeNamed&>(dictionary).Serialize(archive); });
}

// The text comes from the output object, not from the stream. The stream is declared first so that
// it outlives the output created on it. A failed write is reported by EXPECT and the text is still
// returned, because ASSERT cannot be used in a function that returns a value.
std::string WriteMaterial(CMaterial& material)
{
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    EXPECT_TRUE(output->WriteObject(&material));
    return output->GetDocumentText().ToUtf8();
}

// Returns the verdict of ReadObject instead of checking it, since many damaged documents are meant
// to give false. The input has to be inside the root element before the material below it can be
// read.
bool ReadMaterial(const std::string& text, CMaterial& material)
{
    std::unique_ptr<orlend::IXMLInput> input(orlend::CreateXMLInputFromText(text.c_str()));
    EXPECT_TRUE(input->EnterElement(u"root")) << text;
    return input->ReadObject(static_cast<orlend::IXMLSerializableObject*>(&material));
}

void AddDictionary(CEntity& entity, const char* name,
                   std::initializer_list<std::pair<const char*, CTypedValue>> entries)
{
    auto* dictionary = new CAttributeNamed(orlend_ustring(name));
    for (const auto& [key, value] : entries)
    {
        dictionary->SetValue(orlend_ustring(key), value);
    }
    // The raw pointer is handed over and not released here: the entity's container ends up with
    // the one reference, as the count of 1 in the CopyFrom test confirms.
    entity.AddAttribute(dictionary);
}

// A material on the stack gives its dictionaries back when it goes: entities free what they
// hold only when erased.
class ScopedMaterial : public CMaterial
{
public:
    // This runs before the destructor of CMaterial, while the object is still a complete material
    // that can be told to drop what it holds.
    ~ScopedMaterial() override { DropTexture(true); }
};

class MaterialXml : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so the call may be repeated within one process.
    void SetUp() override { orlend::appearance::InitializeAppearance(); }
};

// Writes one material, reads the text into another that already holds a dictionary, and compares
// the result with a copy of the source dictionary adjusted for the values that XML changes.
TEST_F(MaterialXml, DictionariesOfEveryValueTypeReadBack)
{
    CTypedValue byte;
    // 200 is above 127 and would come back negative if it passed through a signed byte.
    byte.SetByte(200);
    CTypedValue int16;
    int16.SetInt16(-300);
    CTypedValue single;
    single.SetFloat(0.25f);
    CTypedValue double14;
    // One third has no finite decimal form, so it returns to the same bits only if enough digits
    // are written.
    double14.SetDoubleOfType(14, 1.0 / 3.0);
    CTypedValue time;
    time.SetTime(1700000000);
    CTypedValue oldTime;
    // A negative time, so the sign has to survive as well.
    oldTime.SetTime(-86400);
    orlend::geometry::CTransformation moved;
    moved.SetTranslation(orlend::geometry::CPoint3d(1.5, -2, 40));

    ScopedMaterial material;
    material.SetName(u"Tagged");
    // The text value holds markup characters and a two-byte UTF-8 letter, so escaping and encoding
    // both have to work. The list has 18 entries, the number searched for in the written count
    // below; change both together.
    AddDictionary(material, "Props",
                  {{"byte", byte},
                   {"int16", int16},
                   {"int32", CTypedValue(int32_t{-7})},
                   {"float", single},
                   {"double", CTypedValue(0.1)},
                   {"double14", double14},
                   {"bool", CTypedValue(true)},
                   {"color", CTypedValue(orlend::utils::CColor(1, 2, 3, 4))},
                   {"time", time},
                   {"oldTime", oldTime},
                   {"text", CTypedValue("a <b> & \xC3\xA9")},
                   {"emptyText", CTypedValue("")},
                   {"point", CTypedValue(orlend::geometry::CPoint3d(1, 2, 3))},
                   {"vector", CTypedValue(orlend::geometry::CVector3d(0, -1, 4))},
                   {"unit", CTypedValue(orlend::geometry::CUnitVector3d(0, 0.6, 0.8))},
                   {"transform", CTypedValue(moved)},
                   {"array", CTypedValue(std::vector<CTypedValue>{CTypedValue(int32_t{1})})},
                   {"empty", CTypedValue()}});
    AddDictionary(material, "Second", {{"k", CTypedValue(int32_t{1})}});
    // A plain attribute is no dictionary: it is not written, and the count says so.
    material.AddAttribute(new CAttribute);

    const std::string text = WriteMaterial(material);
    const std::string types = orlend_ustring(orlend::xmlns::kTypes).ToUtf8();
    // The searches leave out the namespace prefix, so they hold whatever prefix the writer picks.
    EXPECT_NE(text.find("=\"" + types + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(":AttributeDictionaries count=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find(":AttributeDictionary name=\"Props\" count=\"18\""), std::string::npos);

    ScopedMaterial read;
    // This dictionary has to vanish: if reading added to the old ones, the count below would be 3
    // and not 2.
    AddDictionary(read, "Old", {{"gone", CTypedValue(true)}});
    ASSERT_TRUE(ReadMaterial(text, read)) << text;
    ASSERT_NE(read.GetAttributeContainer(), nullptr);
    EXPECT_NE(read.GetAttributeContainer(), material.GetAttributeContainer());
    EXPECT_EQ(read.GetAttributeContainer()->GetCount(), 2);

    // What the XML form keeps: the double kinds become 6, arrays and empty values keep only
    // their key, and everything else reads back to the same bits.
    CAttributeNamed expected(orlend_ustring("Props"));
    // Props was added first and so sits at index 0; the unchecked cast relies on that order.
    const auto* written =
        static_cast<const CAttributeNamed*>(material.GetAttributeContainer()->GetDictionary(0));
    for (const auto& [key, value] : written->GetDictionary())
    {
        expected.SetValue(key, value);
    }
    // Setting an existing key replaces the copied value. The entry named "empty" needs no such
    // line because it had no value to lose.
    expected.SetValue(orlend_ustring("double14"), CTypedValue(1.0 / 3.0));
    expected.SetValue(orlend_ustring("array"), CTypedValue());
    const auto* props =
        static_cast<const CAttributeNamed*>(read.GetAttributeContainer()->GetDictionary(0));
    EXPECT_EQ(StoredForm(*props), StoredForm(expected));
    // Cuts the text at the first semicolon, which leaves out Props, already compared byte for
    // byte. With a single dictionary find would give npos and substr would throw.
    EXPECT_EQ(Dictionaries(read).substr(Dictionaries(read).find(";")), ";Second(k:4)");
    EXPECT_EQ(props->GetParent(), read.GetAttributeContainer());
    // A count of 1 means that the container is the sole holder and the reader kept no reference of
    // its own.
    EXPECT_EQ(props->GetReferenceCount(), 1);
}

TEST_F(MaterialXml, NoDictionariesWriteNoElementAndReadingDropsTheOldOnes)
{
    ScopedMaterial plain;
    const std::string text = WriteMaterial(plain);
    // The shortened word matches both the list element and the element of a single dictionary.
    EXPECT_EQ(text.find("AttributeDictionar"), std::string::npos) << text;
    ScopedMaterial read;
    AddDictionary(read, "Old", {{"gone", CTypedValue(true)}});
    ASSERT_TRUE(ReadMaterial(text, read));
    // Without the element the container itself is gone; no empty one stays behind.
    EXPECT_EQ(read.GetAttributeContainer(), nullptr);
}

// One document and its expected outcome. The name becomes part of the test name, where gtest
// accepts only letters, digits and underscores.
struct DamagedRow
{
    const char* name;
    const char* dictionaries;
    // The expected result of the read. False does not mean that nothing was kept.
    bool complete;
    const char* kept;
};

class MaterialXmlDamaged : public ::testing::TestWithParam<DamagedRow>
{
};

TEST_P(MaterialXmlDamaged, KeepsWhatReads)
{
    // This fixture does not derive from MaterialXml, so the test has to initialize the library
    // itself.
    orlend::appearance::InitializeAppearance();
    const DamagedRow& row = GetParam();
    // The prefixes m and t are bound on the root, so the rows can use t without declaring it.
    const std::string document =
        "<root xmlns:m=\"" + orlend_ustring(orlend::xmlns::kMaterial).ToUtf8() + "\" xmlns:t=\"" +
        orlend_ustring(orlend::xmlns::kTypes).ToUtf8() +
        "\"><m:material name=\"A\" type=\"0\" colorRed=\"1\" colorGreen=\"2\" colorBlue=\"3\" "
        "colorizeType=\"0\" trans=\"0.5\" useTrans=\"0\" hasTexture=\"0\">" +
        row.dictionaries + "</m:material></root>";
    ScopedMaterial material;
    EXPECT_EQ(ReadMaterial(document, material), row.complete);
    EXPECT_EQ(Dictionaries(material), row.kept);
    // The material's own attributes must survive damage in its dictionaries.
    EXPECT_EQ(material.GetName().ToUtf8(), "A");
}

// The count is separate from the body so that a row can state a wrong one. The macros join
// neighbouring string literals, so their arguments must be literals.
#define DICTS(count, body)                                                                         \
    "<t:AttributeDictionaries count=\"" count "\">" body "</t:AttributeDictionaries>"
#define DICT(name, count, body)                                                                    \
    "<t:AttributeDictionary name=\"" name "\" count=\"" count "\">" body "</"                      \
    "t:AttributeDictionary>"
#define ENTRY(key, type, body)                                                                     \
    "<t:Attribute key=\"" key "\" type=\"" type "\">" body "</t:Attribute>"

// The count is an upper limit: with count 1, a second dictionary is left unread and the result is
// still true. Too few children give false but keep what was read, and a count of 2000000000 ends
// with the children. An unknown type code keeps its key with type 0 and is no failure, while a
// value that does not fit a known type, such as "abc" for type 4, drops the entry and gives false.
// A point with only x is kept, but one without its child element is not.
INSTANTIATE_TEST_SUITE_P(
    Rows, MaterialXmlDamaged,
    ::testing::Values(
        DamagedRow{"NoElement", "", true, ""},
        DamagedRow{"TwoDictionaries",
                   DICTS("2", DICT("a", "1", ENTRY("x", "4", "5")) DICT("b", "0", "")), true,
                   "a(x:4);b()"},
        DamagedRow{"FewerDictionariesThanCounted", DICTS("2", DICT("a", "0", "")), false, "a()"},
        DamagedRow{"CountFarBeyondTheChildren", DICTS("2000000000", DICT("a", "0", "")), false,
                   "a()"},
        DamagedRow{"ChildrenBeyondTheCountAreLeft",
                   DICTS("1", DICT("a", "1", ENTRY("x", "4", "5") ENTRY("y", "4", "6"))
                                  DICT("b", "0", "")),
                   true, "a(x:4)"},
        DamagedRow{"FewerEntriesThanCounted", DICTS("1", DICT("a", "3", ENTRY("x", "7", "1"))),
                   false, "a(x:7)"},
        DamagedRow{"MissingCount",
                   "<t:AttributeDictionaries>" DICT("a", "0", "") "</t:AttributeDictionaries>",
                   false, ""},
        DamagedRow{"UnknownCodeKeepsTheKey",
                   DICTS("1", DICT("a", "2", ENTRY("u", "99", "junk") ENTRY("v", "11", "1"))), true,
                   "a(u:0,v:0)"},
        DamagedRow{"DoubleKindsReadAsDouble", DICTS("1", DICT("a", "1", ENTRY("d", "13", "2.5"))),
                   true, "a(d:6)"},
        DamagedRow{"UnreadableValueIsLeftOut",
                   DICTS("1", DICT("a", "2", ENTRY("x", "4", "abc") ENTRY("y", "2", "300"))), false,
                   "a()"},
        DamagedRow{"MissingKey",
                   DICTS("1", DICT("a", "2",
                                   "<t:Attribute type=\"4\">1</t:Attribute>" ENTRY("y", "4", "2"))),
                   false, "a(y:4)"},
        DamagedRow{
            "MissingGeometryChild",
            DICTS("1", DICT("a", "2", ENTRY("p", "17", "") ENTRY("q", "17", "<point x=\"1\"/>"))),
            false, "a(q:17)"},
        DamagedRow{"BadTransform",
                   DICTS("1", DICT("a", "1", ENTRY("m", "20", "<transform m0=\"1\"/>"))), false,
                   "a()"}),
    [](const ::testing::TestParamInfo<DamagedRow>& row) { return row.param.name; });

#undef DICTS
#undef DICT
#undef ENTRY

TEST_F(MaterialXml, CopyFromDuplicatesTheDictionaries)
{
    ScopedMaterial source;
    AddDictionary(source, "Props", {{"x", CTypedValue(int32_t{5})}});
    // Kept for comparing addresses: a copy that shared the dictionary would return this same
    // pointer.
    const CAttribute* original = source.GetAttributeContainer()->GetDictionary(0);

    ScopedMaterial copy;
    copy.CopyFrom(source);
    ASSERT_NE(copy.GetAttributeContainer(), nullptr);
    const auto* duplicate =
        static_cast<const CAttributeNamed*>(copy.GetAttributeContainer()->GetDictionary(0));
    EXPECT_NE(duplicate, original);
    EXPECT_EQ(Dictionaries(copy), "Props(x:4)");
    EXPECT_EQ(duplicate->GetValue(orlend_ustring("x")).AsInt(), 5);
    EXPECT_EQ(duplicate->GetParent(), copy.GetAttributeContainer());
    // The source keeps its dictionary to itself.
    EXPECT_EQ(original->GetReferenceCount(), 1);
    EXPECT_EQ(duplicate->GetReferenceCount(), 1);
}

} // namespace
} // namespace appearancetest
