// What each abstract class creates, and which classes' dynamicCast accept the result.

#include "gfx/vlGfxClasses.h"
#include "tests/support/GfxTestSupport.h"

#include <functional>
#include <map>
#include <set>
#include <string>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace
{

using Cast = std::function<const vlObject*(vlObject*)>;

// Checks the class tree by creating objects and casting them. Each row creates an object through
// one class's _instantiate(), names the concrete class expected back and lists the classes whose
// dynamicCast must accept it. The test then tries every column of the cast table, so a wrong
// acceptance shows up as well as a wrong refusal. Wrapping each static dynamicCast in one function
// type lets a single map hold them all. Two further tests cover abstract classes that create
// nothing and the links between abstract and platform classes.
template <class T>
Cast castTo()
{
    return [](vlObject* o) -> const vlObject* { return T::dynamicCast(o); };
}

// The columns of the matrix.
const std::map<std::string, Cast>& columns()
{
    // Built once on first use and shared by the rows. A class without an entry here is never cast
    // to: vlOglImageConvert and vlCapabilityCache have none, so their rows are checked through the
    // created class name and the other columns.
    static const std::map<std::string, Cast> c = {
        {"vlObject", castTo<vlObject>()},
        {"vlContext", castTo<vlContext>()},
        {"vlContextExt", castTo<vlContextExt>()},
        {"vlDataList", castTo<vlDataList>()},
        {"vlObjectList", castTo<vlObjectList>()},
        {"vlVisualContext", castTo<vlVisualContext>()},
        {"vlOglVisualContext", castTo<vlOglVisualContext>()},
        {"vlImage", castTo<vlImage>()},
        {"vlMemoryImage", castTo<vlMemoryImage>()},
        {"vlFileImage", castTo<vlFileImage>()},
        {"vlOglImage", castTo<vlOglImage>()},
        {"vlVertexArray", castTo<vlVertexArray>()},
        {"vlVertexArray1_1", castTo<vlVertexArray1_1>()},
        {"vlOglVertexArray1_1", castTo<vlOglVertexArray1_1>()},
        {"vlPingPongVertexArray", castTo<vlPingPongVertexArray>()},
        {"vlIndexArray", castTo<vlIndexArray>()},
        {"vlOglIndexArray", castTo<vlOglIndexArray>()},
        {"vlPingPongIndexArray", castTo<vlPingPongIndexArray>()},
        {"vlPrimLengthArray", castTo<vlPrimLengthArray>()},
        {"vlPrimLengthArray1_1", castTo<vlPrimLengthArray1_1>()},
        {"vlScissorExt", castTo<vlScissorExt>()},
        {"vlOglScissorExt", castTo<vlOglScissorExt>()},
        {"vlMultiTextureExt", castTo<vlMultiTextureExt>()},
        {"vlOglMultiTextureExt", castTo<vlOglMultiTextureExt>()},
        {"vlLineWidthExt", castTo<vlLineWidthExt>()},
        {"vlOglLineWidthExt", castTo<vlOglLineWidthExt>()},
        {"vlBlendEquationExt", castTo<vlBlendEquationExt>()},
        {"vlOglBlendEquationExt", castTo<vlOglBlendEquationExt>()},
        {"vlPointSpriteExt", castTo<vlPointSpriteExt>()},
        {"vlImageUtils", castTo<vlImageUtils>()},
        {"vlImageConvert", castTo<vlImageConvert>()},
        {"vlCapabilityManager", castTo<vlCapabilityManager>()},
        {"vlXboxCapabilityManager", castTo<vlXboxCapabilityManager>()},
        {"vlClut", castTo<vlClut>()},
    };
    return c;
}

struct CastRow
{
    // Becomes the suffix of the test name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<vlObject*()> create;
    // Name that the object's own meta record reports, which differs from the class asked when a
    // platform class takes its place: vlImage yields vlOglImage.
    const char* createdClass;
    // Keys of columns(), spelled alike; a name with no column there is never looked up and so
    // tests nothing.
    std::set<std::string> accepted;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const CastRow& row, std::ostream* os)
{
    *os << row.name;
}

// Creation through an abstract class can skip levels: vlVertexArray creates vlOglVertexArray1_1,
// just as vlVertexArray1_1 does. The ping-pong arrays create their own class, and the ping-pong
// vertex array must be refused by vlVertexArray1_1 although both derive from vlVertexArray.
const CastRow kRows[] = {
    {"VisualContext",
     [] { return vlVisualContext::_instantiate(); },
     "vlOglVisualContext",
     {"vlObject", "vlContext", "vlVisualContext", "vlOglVisualContext"}},
    {"Image",
     [] { return vlImage::_instantiate(); },
     "vlOglImage",
     {"vlObject", "vlImage", "vlMemoryImage", "vlOglImage"}},
    {"VertexArray",
     [] { return vlVertexArray::_instantiate(); },
     "vlOglVertexArray1_1",
     {"vlObject", "vlVertexArray", "vlVertexArray1_1", "vlOglVertexArray1_1"}},
    {"VertexArray1_1",
     [] { return vlVertexArray1_1::_instantiate(); },
     "vlOglVertexArray1_1",
     {"vlObject", "vlVertexArray", "vlVertexArray1_1", "vlOglVertexArray1_1"}},
    {"PingPongVertexArray",
     [] { return vlPingPongVertexArray::_instantiate(); },
     "vlPingPongVertexArray",
     {"vlObject", "vlVertexArray", "vlPingPongVertexArray"}},
    {"IndexArray",
     [] { return vlIndexArray::_instantiate(); },
     "vlOglIndexArray",
     {"vlObject", "vlIndexArray", "vlOglIndexArray"}},
    {"PingPongIndexArray",
     [] { return vlPingPongIndexArray::_instantiate(); },
     "vlPingPongIndexArray",
     {"vlObject", "vlIndexArray", "vlPingPongIndexArray"}},
    {"PrimLengthArray",
     [] { return vlPrimLengthArray::_instantiate(); },
     "vlPrimLengthArray1_1",
     {"vlObject", "vlPrimLengthArray", "vlPrimLengthArray1_1"}},
    {"ScissorExt",
     [] { return vlScissorExt::_instantiate(); },
     "vlOglScissorExt",
     {"vlObject", "vlContext", "vlContextExt", "vlScissorExt", "vlOglScissorExt"}},
    {"MultiTextureExt",
     [] { return vlMultiTextureExt::_instantiate(); },
     "vlOglMultiTextureExt",
     {"vlObject", "vlContext", "vlContextExt", "vlMultiTextureExt", "vlOglMultiTextureExt"}},
    {"LineWidthExt",
     [] { return vlLineWidthExt::_instantiate(); },
     "vlOglLineWidthExt",
     {"vlObject", "vlContext", "vlContextExt", "vlLineWidthExt", "vlOglLineWidthExt"}},
    {"BlendEquationExt",
     [] { return vlBlendEquationExt::_instantiate(); },
     "vlOglBlendEquationExt",
     {"vlObject", "vlContext", "vlContextExt", "vlBlendEquationExt", "vlOglBlendEquationExt"}},
    {"PointSpriteExt",
     [] { return vlPointSpriteExt::_instantiate(); },
     "vlPointSpriteExt",
     {"vlObject", "vlContext", "vlContextExt", "vlPointSpriteExt"}},
    {"ImageConvert",
     [] { return vlImageConvert::_instantiate(); },
     "vlOglImageConvert",
     {"vlObject", "vlImageUtils", "vlImageConvert"}},
    {"XboxCapabilityManager",
     [] { return vlXboxCapabilityManager::_instantiate(); },
     "vlXboxCapabilityManager",
     {"vlObject", "vlXboxCapabilityManager"}},
    {"CapabilityCache",
     [] { return vlCapabilityCache::_instantiate(); },
     "vlCapabilityCache",
     {"vlObject", "vlCapabilityManager"}},
    {"ImageList",
     [] { return vlImageList::_instantiate(); },
     "vlImageList",
     {"vlObject", "vlDataList", "vlObjectList"}},
    {"VisualContextList",
     [] { return vlVisualContextList::_instantiate(); },
     "vlVisualContextList",
     {"vlObject", "vlDataList"}},
};

class DynamicCast : public GfxTest, public ::testing::WithParamInterface<CastRow>
{
};

TEST_P(DynamicCast, AcceptsExactlyTheClassAndItsBases)
{
    const CastRow& row = GetParam();
    // The test owns the reference that _instantiate() returns and gives it back with release() at
    // the end.
    vlObject* object = row.create();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->getMeta(), nullptr);
    EXPECT_STREQ(object->getMeta()->getName(), row.createdClass);
    for (const auto& [name, cast] : columns())
    {
        const bool accepted = row.accepted.count(name) == 1;
        // An accepted cast must return the same object and a refused one null, so in the Image row
        // vlMemoryImage gives the object and vlFileImage gives null.
        EXPECT_EQ(cast(object), accepted ? object : nullptr) << "dynamicCast of " << name;
        EXPECT_EQ(cast(nullptr), nullptr);
    }
    object->release();
}

INSTANTIATE_TEST_SUITE_P(Objects, DynamicCast, ::testing::ValuesIn(kRows),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

using Platform = GfxTest;

// Null is the expected result here, so code that creates through these classes must test for it.
// vlMemoryImage is among them although vlOglImage derives from it: asking vlImage gives a
// vlOglImage, while asking vlMemoryImage gives nothing.
TEST_F(Platform, AbstractClassesWithoutPlatformClassCreateNothing)
{
    EXPECT_EQ(vlUserUCodeExt::_instantiate(), nullptr);
    EXPECT_EQ(vlDisableExt::_instantiate(), nullptr);
    EXPECT_EQ(vlDecalExt::_instantiate(), nullptr);
    EXPECT_EQ(vlCapabilityManager::_instantiate(), nullptr);
    EXPECT_EQ(vlCustomState::_instantiate(), nullptr);
    EXPECT_EQ(vlImageUtils::_instantiate(), nullptr);
    EXPECT_EQ(vlImageLoader::_instantiate(), nullptr);
    EXPECT_EQ(vlMemoryImage::_instantiate(), nullptr);
    EXPECT_EQ(vlFileImage::_instantiate(), nullptr);
}

TEST_F(Platform, PlatformClassesRecordTheirAbstractBase)
{
    const std::pair<vlClassMetaGetter, vlClassMetaGetter> pairs[] = {
        {&vlOglVisualContext::getClassMetaSafe, &vlVisualContext::getClassMetaSafe},
        {&vlOglIndexArray::getClassMetaSafe, &vlIndexArray::getClassMetaSafe},
        {&vlOglImage::getClassMetaSafe, &vlImage::getClassMetaSafe},
        {&vlOglVertexArray1_1::getClassMetaSafe, &vlVertexArray1_1::getClassMetaSafe},
    };
    for (const auto& [platform, abstract] : pairs)
    {
        vlMetaObject* meta = platform();
        // The getter is called on the next line, so a null one has to end the test here.
        ASSERT_NE(meta->getAbstractBaseGetter(), nullptr) << meta->getName();
        // The link from platform class to abstract class must end at the very same record, not
        // merely at one with an equal name.
        EXPECT_EQ(meta->getAbstractBaseGetter()(), abstract()) << meta->getName();
        EXPECT_NE(abstract()->getPlatformClassGetter(), nullptr);
    }
    // The converter is internal: reach its record through the abstract class.
    vlMetaObject* convert = vlImageConvert::getClassMetaSafe()->getPlatformClassGetter()();
    ASSERT_NE(convert, nullptr);
    EXPECT_STREQ(convert->getName(), "vlOglImageConvert");
    // Following the link back closes the circle from vlImageConvert to vlOglImageConvert and home
    // again.
    EXPECT_EQ(convert->getAbstractBaseGetter()(), vlImageConvert::getClassMeta());
}

} // namespace
