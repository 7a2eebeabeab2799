// Materials: the stored form of the class versions, the state after reading, setters and
// their notifications, use counts, transparency predicates, drawing, equivalence, the
// validity check and the XML element.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "appearance/MaterialNotification.h"
#include "components/CAttribute.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/IObserver.h"
#include "foundation/NotificationNames.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "tests/appearance/AppearanceTestSupport.h"
#include "tests/model/ModelTestBytes.h"
#include "tests/support/FakeModelView.h"
#include "xml/IXMLOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace appearancetest
{
namespace
{

using namespace orlend::imageutils;
using namespace orlend::model;
using kerneltest::Catch;
using kerneltest::Load;
using kerneltest::Store;
using kerneltest::Thrown;
using orlend::mfc::CArchive;
using orlend::utils::CColor;
using Lines = std::vector<std::string>;

// The codes of every "Material Notification" posted while it lives.
class MaterialCodes : public orlend::IObserver
{
public:
    MaterialCodes()
    {
        ::GetNotificationCenter().AddObserver(orlend::notifications::kMaterialNotification, this);
    }
    ~MaterialCodes() override { ::GetNotificationCenter().RemoveObserver(this); }
    void OnNotification(const char* /*name*/, void* data) override
    {
        m_codes.push_back(static_cast<MaterialNotificationData*>(data)->code);
    }
    std::vector<int32_t> m_codes;
};

CTexture* TextureWith(Bytes bytes)
{
    auto* dib = new CDib;
    EXPECT_TRUE(dib->SetEncodedBytes(static_cast<int32_t>(bytes.size()), bytes.data(), false));
    return new CTexture(u"t.png", dib, 1, 1);
}

// A material of a class version from its parts (the texture omitted).
Bytes MaterialBytes(uint32_t version, double transparency)
{
    Bytes bytes = Join({Bytes{0x00, 0x00}, modeltest::ArchiveText("Brick")});
    if (version < 3)
    {
        bytes = Join({bytes, Bytes{0}});
    }
    bytes = Join({bytes, Bytes{0}});
    if (version >= 2 && version <= 4)
    {
        bytes = Join({bytes, Int32(3)});
    }
    if (version >= 6)
    {
        bytes = Join({bytes, Bytes{1}});
    }
    if (version >= 7)
    {
        bytes = Join({bytes, Bytes{0, 0, 0, 0}});
    }
    if (version >= 8)
    {
        bytes = Join({bytes, modeltest::ArchiveText("")});
    }
    if (version >= 9)
    {
        bytes = Join({bytes, Int32(0)});
    }
    if (version >= 10)
    {
        bytes = Join({bytes, Int32(1)});
    }
    if (version >= 11)
    {
        bytes = Join({bytes, Double(transparency)});
    }
    if (version >= 12)
    {
        bytes = Join({bytes, Bytes{0}});
    }
    return bytes;
}

struct LadderRow
{
    const char* name;
    uint32_t version;
    double transparency;
    bool useTransparency;
    int32_t useCount;
};

class MaterialVersion : public ::testing::TestWithParam<LadderRow>
{
};

TEST_P(MaterialVersion, ReadsItsForm)
{
    const LadderRow& row = GetParam();
    LoadedVersions versions{{"CMaterial", row.version}, {"CEntity", 3}};
    CMaterial material;
    Load(MaterialBytes(row.version, row.transparency),
         [&](CArchive& archive)
         {
             material.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(material.GetName().ToUtf8(), "Brick");
    // No texture: a colour material; a colour of 0 becomes dark grey.
    EXPECT_EQ(material.GetType(), CMaterial::kColor);
    EXPECT_EQ(material.GetOwnColor(), CColor(64, 64, 64, 255));
    EXPECT_EQ(material.GetUseAlpha(), row.useTransparency);
    EXPECT_EQ(material.GetUseCount(), row.useCount);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, MaterialVersion,
    ::testing::Values(LadderRow{"v1", 1, 0, false, 0}, LadderRow{"v3", 3, 0, false, 3},
                      LadderRow{"v8", 8, 0, false, 0}, LadderRow{"v10", 10, 0, false, 0},
                      LadderRow{"v11Clear", 11, 0.0005, false, 0},
                      LadderRow{"v11Set", 11, 0.3, true, 0}, LadderRow{"v12", 12, 0.3, false, 0}),
    [](const ::testing::TestParamInfo<LadderRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

class MaterialRoundTrip : public ::testing::TestWithParam<int32_t>
{
};

TEST_P(MaterialRoundTrip, TexturedMaterialReadsBack)
{
    CMaterial written;
    written.SetTexture(TextureWith(EncodedPicture(kImageTypePNG)));
    written.SetType(CMaterial::kTexture);
    written.SetAlpha(0.25);
    written.SetUseAlpha(true);
    Bytes bytes;
    {
        SaveFormat format(GetParam());
        bytes = Store([&](CArchive& a) { written.Serialize(a); });
    }
    LoadedVersions versions(GetParam());
    CMaterial read;
    Load(bytes,
         [&](CArchive& archive)
         {
             read.Serialize(archive);
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    ASSERT_NE(read.GetTexture(), nullptr);
    EXPECT_EQ(read.GetTexture()->GetParent(), &read);
    EXPECT_EQ(read.GetType(), CMaterial::kTexture);
    // A textured material takes its texture's stored average colour.
    EXPECT_EQ(read.GetOwnColor(), written.GetTexture()->GetAverageColor());
    EXPECT_NE(read.GetOwnColor().GetPacked(), 0u);
    EXPECT_EQ(read.GetTexture()->GetAlphaByte(), 191);
    EXPECT_TRUE(read.GetTexture()->IsEquivalent(*written.GetTexture()));
    EXPECT_EQ(read.GetAlpha(), 0.25);
    EXPECT_TRUE(read.GetUseAlpha());
    read.DropTexture(false);
    written.DropTexture(false);
}

INSTANTIATE_TEST_SUITE_P(Formats, MaterialRoundTrip,
                         ::testing::ValuesIn(orlend::model::kSaveVersions));

// A version 3 material holds its texture as an object; a second material that refers back
// to the first one's texture would give it two owners.
TEST(Material, TextureReachedTwiceFailsTheLoad)
{
    CTexture texture;
    const Bytes once = Store([&](CArchive& a) { orlend::mfc::WriteObject(a, &texture); });
    const Bytes twice = Store(
        [&](CArchive& a)
        {
            orlend::mfc::WriteObject(a, &texture);
            orlend::mfc::WriteObject(a, &texture);
        });
    const Bytes backReference(twice.begin() + static_cast<std::ptrdiff_t>(once.size()),
                              twice.end());
    const Bytes head = Join({Bytes{0x00, 0x00}, modeltest::ArchiveText("A"), Bytes{1}});
    const Bytes bytes = Join({head, once, Int32(0), head, backReference, Int32(0)});
    LoadedVersions versions{{"CMaterial", 3}, {"CEntity", 3}, {"CTexture", 6}};
    CMaterial first;
    CMaterial second;
    const Thrown thrown = Catch(
        [&]
        {
            Load(bytes,
                 [&](CArchive& archive)
                 {
                     first.Serialize(archive);
                     second.Serialize(archive);
                 });
        });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_NE(first.GetTexture(), nullptr);
    EXPECT_EQ(second.GetTexture(), nullptr);
    first.DropTexture(false);
}

TEST(Material, SettersAndUseCounts)
{
    CMaterial material;
    MaterialCodes codes;
    material.SetAlpha(0.5005);
    EXPECT_TRUE(codes.m_codes.empty());
    material.SetAlpha(0.6);
    material.SetColor(CColor(1, 2, 3, 255));
    material.SetColor(CColor(1, 2, 3, 255));
    material.RemoveUse(true);
    EXPECT_EQ(material.GetUseCount(), 0);
    material.AddUse(false);
    EXPECT_EQ(material.GetUseCount(), 1);
    EXPECT_EQ(codes.m_codes, (std::vector<int32_t>{2, 2, 6}));
}

TEST(Material, DroppingTheAttributesReleasesEachAttribute)
{
    CMaterial material;
    auto* attribute = new CAttribute;
    material.AddAttribute(attribute);
    attribute->AddReference();
    ASSERT_EQ(attribute->GetReferenceCount(), 2);
    material.DropTexture(true);
    EXPECT_EQ(material.GetAttributeContainer(), nullptr);
    // The container's use is given back: only the test's own is left.
    EXPECT_EQ(attribute->GetReferenceCount(), 1);
    attribute->ReleaseReference();
}

TEST(Material, Equivalence)
{
    CMaterial first;
    CMaterial second;
    first.SetName(u"Brick1");
    second.SetName(u"Brick2");
    EXPECT_TRUE(first.IsEquivalent(second));
    first.SetName(u"*a1");
    second.SetName(u"*b");
    EXPECT_TRUE(first.IsEquivalent(second));
    second.SetName(u"Stone");
    EXPECT_FALSE(first.IsEquivalent(second));
    EXPECT_EQ(GetNameWithoutTrailingDigits(u"Wood123").ToUtf8(), "Wood");
}

struct TransparencyRow
{
    const char* name;
    bool flag;
    double transparency;
    int texture; // 0 none, 1 opaque RGB, 2 RGBA with alpha 0
    int colorAlpha;
    bool opaque;
    bool fullyTransparent;
    bool hasTransparency;
};

class MaterialTransparency : public ::testing::TestWithParam<TransparencyRow>
{
};

TEST_P(MaterialTransparency, Predicates)
{
    const TransparencyRow& row = GetParam();
    CMaterial material;
    material.SetColor(CColor(10, 10, 10, row.colorAlpha));
    material.SetAlpha(row.transparency);
    material.SetUseAlpha(row.flag);
    if (row.texture != 0)
    {
        auto* dib = new CDib;
        ASSERT_TRUE(dib->SetImageRep(
            MakeImage(2, 2, row.texture == 1 ? ImageRep::kPixelRGB : ImageRep::kPixelRGBA, 0)
                .release()));
        material.SetTexture(new CTexture(u"t", dib, 1, 1));
        material.SetType(CMaterial::kTexture);
    }
    EXPECT_EQ(material.IsOpaque(), row.opaque);
    EXPECT_EQ(material.IsFullyTransparent(), row.fullyTransparent);
    EXPECT_EQ(material.HasTransparency(), row.hasTransparency);
    material.DropTexture(false);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MaterialTransparency,
    ::testing::Values(TransparencyRow{"ColourOpaque", false, 0.5, 0, 255, true, false, false},
                      TransparencyRow{"ColourClear", false, 0.5, 0, 0, false, true, false},
                      TransparencyRow{"FlagFull", true, 1.0, 1, 255, false, true, true},
                      TransparencyRow{"FlagPartOpaqueTexture", true, 0.2, 1, 255, false, false,
                                      true},
                      TransparencyRow{"ClearTexture", false, 0, 2, 255, false, true, true},
                      TransparencyRow{"OpaqueTexture", false, 0, 1, 0, true, false, false}),
    [](const ::testing::TestParamInfo<TransparencyRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

TEST(Material, ApplyToView)
{
    tarvio::testing::FakeModelView view;
    CMaterial material;
    material.ApplyToView(view);
    EXPECT_TRUE(view.Helper().Take().empty());
    material.SetColor(CColor(100, 110, 120, 255));
    material.SetAlpha(0.25);
    material.SetUseAlpha(true);
    material.ApplyToView(view);
    EXPECT_EQ(view.Helper().Take(), (Lines{"SetColor(100 110 120 191)"}));

    auto* dib = new CDib;
    ASSERT_TRUE(dib->SetImageRep(MakeImage(2, 2, ImageRep::kPixelRGBA).release()));
    material.SetTexture(new CTexture(u"t", dib, 1, 1));
    material.SetType(CMaterial::kTexture);
    EXPECT_EQ(material.GetTexture()->GetAlphaByte(), 191);
    material.ApplyToView(view);
    EXPECT_EQ(view.Helper().Take(), (Lines{"CreateTexture(2x2 alpha 191, 1, 1, 1)",
                                           "SetTexture2DEnabled(on)", "BindTexture(1)"}));
    // Outside the edited component the texture is not bound.
    view.PushEditMode(3);
    material.ApplyToView(view);
    EXPECT_EQ(view.Helper().Take(), (Lines{"SetColor(100 110 120 191)"}));
    material.DropTexture(false);
}

TEST(Material, ValidityOfTheTransparency)
{
    SkipValidityChecksScope checksOn(true);
    ClearValidityReport();
    CMaterial material;
    material.SetAlpha(1.5);
    EXPECT_EQ(material.CheckValidity(kCheckOnly, nullptr), kProblemsLeft);
    EXPECT_EQ(GetValidityReport().ToUtf8().back(), '\n');
    ClearValidityReport();
    ValidityResultMap results;
    EXPECT_EQ(material.CheckValidity(kCheckAndFix, &results), kValid);
    EXPECT_NE(GetValidityReport().ToUtf8().find(" - fixed\n"), std::string::npos);
    EXPECT_EQ(material.GetAlpha(), 0.0);
    EXPECT_TRUE(results.empty());
    material.SetName(u"");
    EXPECT_EQ(material.CheckValidity(kCheckOnly, nullptr), kMustErase);
}

TEST(Material, XmlOfAPlainMaterial)
{
    orlend::appearance::InitializeAppearance();
    std::ostringstream stream;
    std::unique_ptr<orlend::IXMLOutput> output(
        orlend::CreateXMLOutputForStream(stream, u"root", u"", u""));
    ASSERT_NE(output, nullptr);
    CMaterial material;
    material.SetName(u"Red");
    material.SetColor(CColor(200, 0, 0, 255));
    ASSERT_TRUE(output->WriteObject(&material));
    const std::string text = output->GetDocumentText().ToUtf8();
    for (const char* attribute :
         {"name=\"Red\"", "type=\"0\"", "colorRed=\"200\"", "colorGreen=\"0\"", "colorBlue=\"0\"",
          "colorizeType=\"0\"", "trans=\"0.5\"", "useTrans=\"0\"", "hasTexture=\"0\""})
    {
        EXPECT_NE(text.find(attribute), std::string::npos) << attribute << " in " << text;
    }
    EXPECT_NE(text.find("/>"), std::string::npos) << text;
}

} // namespace
} // namespace appearancetest
