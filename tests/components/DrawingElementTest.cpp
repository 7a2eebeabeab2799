// The drawing-element base: visibility and draw colour in a view (flags, DrawHidden, hidden
// layers, the view's layer and material, the edit context, the highlight switch, locks), the
// material use count, layers kept as null for the default layer, copies and swaps, the read
// ladder of class versions 0 to 9 from hand-built bytes, the writer per save format and the
// validity check in its three modes.

#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "components/CDrawingElement.h"
#include "kernel/CArchive.h"
#include "kernel/ValidityReport.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TestObjects.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{

using namespace orlend::mfc;
using namespace orlend::model;
using kerneltest::Bytes;
using kerneltest::Concat;
using kerneltest::Load;
using kerneltest::Store;
using orlend::appearance::CRenderingOptions;
using orlend::utils::CColor;
using tarvio::testing::FakeModelView;

// Every source of a draw colour has its own value, so an expected colour in a test names the
// source that won. All are opaque, which is why the expected SetColor text can end in a fixed 255.
const CColor kRed(255, 0, 0, 255);
const CColor kGreen(0, 255, 0, 255);
const CColor kBlue(0, 0, 255, 255);
const CColor kHighlight(1, 2, 3, 255);
const CColor kLocked(4, 5, 6, 255);
const CColor kForeground(7, 8, 9, 255);
const CColor kWallsColor(10, 20, 30, 255);
const CColor kRoofColor(40, 50, 60, 255);

// The entity part as files from format 4000 on hold it: a null attribute container.
const Bytes kEntityPart = {0x00, 0x00};

// The model's answers, as the model's containers give them: one layer manager with the
// default layer, "Walls" (hidden) and "Roof" (hidden), and the materials of colours.
class DrawingElementTest : public ::testing::Test
{
public:
    // The lookups are lambdas without captures, so they reach the layers and materials through
    // s_fixture, which therefore has to be set before anything calls them. Elements made in a test
    // body find the lookups in place, while the member m_materialManager is constructed before
    // SetUp runs.
    void SetUp() override
    {
        m_model = std::make_unique<CTarvioModel>();
        SetCurrentModel(m_model.get());
        s_fixture = this;
        m_layers = new CLayerManager;
        m_layers->CreateDefaultLayer();
        m_walls = m_layers->AddLayer(u"Walls");
        m_roof = m_layers->AddLayer(u"Roof");
        m_walls->SetColor(kWallsColor);
        m_roof->SetColor(kRoofColor);
        // Both named layers start hidden for the visibility rows. A test that needs a visible
        // layer adds another one or clears the flag itself.
        m_walls->SetHiddenFlag(true);
        m_roof->SetHiddenFlag(true);
        CDrawingElement::SetModelLookups(
            [](CColor color) { return s_fixture->ColorMaterial(color); },
            [](const CDrawingElement*) { return s_fixture->m_layers->GetDefaultLayer(); },
            [](const CDrawingElement*) { return s_fixture->m_layers->GetCurrentLayer(); });
        m_options.SetHighlightColor(kHighlight);
        m_options.SetLockedColor(kLocked);
        m_options.SetForegroundColor(kForeground);
        // The view gets the address of m_options, so a test can still change the options after
        // SetUp and the view sees the change.
        m_view.answers.renderingOptions = &m_options;
        ClearValidityReport();
    }
    // Puts back the process-wide state that a test may have changed: lookups, highlight switch,
    // version map, save version and current model. The lookups go first because they lead to the
    // layers and materials that are released below.
    void TearDown() override
    {
        CDrawingElement::SetModelLookups(nullptr, nullptr, nullptr);
        // Only DrawingElementValidity installs manager lookups, but clearing them here saves it a
        // TearDown of its own.
        CDrawingElement::SetManagerLookups(nullptr, nullptr);
        orlend::appearance::SetUseNewComponentHighlight(false);
        SetActiveVersionMap(nullptr);
        SetSaveVersion(kCurrentSaveVersion);
        m_layers->Erase();
        for (auto& [packed, material] : m_colorMaterials)
        {
            delete material;
        }
        s_fixture = nullptr;
        // The current model is unset before the model is destroyed, so the global reference never
        // points to a dead object.
        SetCurrentModel(nullptr);
        m_model.reset();
    }

    // Returns one material per packed colour, made on the first request and kept until TearDown.
    // The same colour gives the same pointer each time, so tests can compare pointers: the
    // material that SetMaterialByColor(kRed, true) finds through the lookup is the one
    // ColorMaterial(kRed) returns.
    CMaterial* ColorMaterial(CColor color)
    {
        // The subscript inserts a null entry for a new colour, and the reference lets the
        // assignment below fill that entry directly.
        CMaterial*& material = m_colorMaterials[color.GetPacked()];
        if (material == nullptr)
        {
            material = new CMaterial;
            material->SetColor(color);
        }
        return material;
    }

    // Reads the bytes as a file that stores drawing elements with that class version.
    static void Read(CDrawingElement& element, const Bytes& bytes, uint32_t classVersion)
    {
        auto* map = new CVersionMap;
        // The entity version is the same for each read, so the two bytes of kEntityPart fit
        // whatever drawing-element version is under test.
        map->SetVersion("CEntity", 3);
        map->SetVersion("CDrawingElement", classVersion);
        // Materials and layers get their present class versions because Reference writes them with
        // the current archive. CEntity is skipped so that the 3 set above stays.
        for (const CRuntimeClass* record :
             {CMaterial::GetThisClass(), CLayer::GetThisClass(), CEntity::GetThisClass()})
        {
            if (record != CEntity::GetThisClass())
            {
                map->SetVersion(record->m_className, record->GetVersion());
            }
        }
        SetActiveVersionMap(map);
        Load(bytes,
             [&](CArchive& archive)
             {
                 element.Serialize(archive);
                 // Leftover bytes mean that the reader took fewer fields than the version stores,
                 // which the flag checks alone might not show.
                 EXPECT_EQ(archive.GetBytesRemaining(), 0u);
             });
        // The map applies to this one load, so later reads and writes in the same test do not see
        // the old versions.
        SetActiveVersionMap(nullptr);
    }

    static inline DrawingElementTest* s_fixture = nullptr;
    // As the first non-static member it is constructed before the model and the other members and
    // destroyed after them, so it covers their whole lifetime.
    UndoRecordingSuspender m_noUndo;
    std::unique_ptr<CTarvioModel> m_model;
    CLayerManager* m_layers = nullptr;
    CLayer* m_walls = nullptr;
    CLayer* m_roof = nullptr;
    // Owns the materials that ColorMaterial makes, keyed by packed colour.
    std::map<uint32_t, CMaterial*> m_colorMaterials;
    CRenderingOptions m_options;
    FakeModelView m_view;
    // What the material lookup of the validity check answers.
    CDrawingElement m_materialManager;
    // The material lookup reads this on each call, so a test may set it after SetUp.
    bool m_wrongManager = false;
};

// One case of the visibility table. The fields are filled by position and nearly all are bools, so
// a new field in the middle shifts the meaning of every row.
struct VisibilityRow
{
    const char* name;
    bool hidden;
    bool selected;
    bool drawHidden;
    bool onHiddenLayer;     // the element's own layer is hidden
    bool insideHiddenLayer; // an enclosing instance pushed a hidden layer
    bool suppressed;        // the edit context hides the element
    bool shown;
};

class Visibility : public DrawingElementTest, public ::testing::WithParamInterface<VisibilityRow>
{
};

// Builds the element and the view from the row. The element's own layer is Walls and the pushed
// one is Roof, so the two sources of a hidden layer can be switched independently.
TEST_P(Visibility, ShownInTheView)
{
    const VisibilityRow& row = GetParam();
    CDrawingElement element;
    element.SetHidden(row.hidden);
    element.SetSelected(row.selected);
    m_options.SetDrawHidden(row.drawHidden);
    if (row.onHiddenLayer)
    {
        element.SetLayer(m_walls);
    }
    if (row.insideHiddenLayer)
    {
        m_view.PushLayer(m_roof);
    }
    if (row.suppressed)
    {
        m_view.answers.suppressed.insert(&element);
    }
    // The two answers need not be opposites. In the row SelectedHidden the selection makes the
    // element shown in the view, yet IsHidden(nullptr) is still true because the hidden flag is
    // set.
    EXPECT_EQ(element.IsShownInView(&m_view), row.shown);
    // Without a view only the flags and the element's own layer count.
    EXPECT_EQ(element.IsHidden(nullptr), row.hidden || row.onHiddenLayer);
}

// The rows fix the precedence. Suppression by the edit context beats selection, and selection
// beats both the hidden flag and a hidden layer of the element's own. DrawHidden lifts only the
// element's own flag: with a hidden layer as well, the element stays out of view. An element on
// the default layer takes over the hidden layer of the enclosing instance.
INSTANTIATE_TEST_SUITE_P(
    Rows, Visibility,
    ::testing::Values(
        VisibilityRow{"Plain", false, false, false, false, false, false, true},
        VisibilityRow{"Hidden", true, false, false, false, false, false, false},
        VisibilityRow{"HiddenWithDrawHidden", true, false, true, false, false, false, true},
        VisibilityRow{"HiddenWithDrawHiddenOnAHiddenLayer", true, false, true, true, false, false,
                      false},
        VisibilityRow{"OnAHiddenLayer", false, false, false, true, false, false, false},
        VisibilityRow{"SelectedHidden", true, true, false, false, false, false, true},
        VisibilityRow{"SelectedOnAHiddenLayer", false, true, false, true, false, false, true},
        VisibilityRow{"SuppressedEvenWhenSelected", false, true, false, false, false, true, false},
        VisibilityRow{"DefaultLayerInsideAHiddenInstance", false, false, false, false, true, false,
                      false},
        VisibilityRow{"OwnHiddenLayerInsideAHiddenInstance", false, false, false, true, true, false,
                      false}),
    [](const ::testing::TestParamInfo<VisibilityRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// An element on a visible layer of its own is not hidden by the instance's hidden layer.
TEST_F(DrawingElementTest, OwnVisibleLayerWinsOverTheInstanceLayer)
{
    // A newly added layer is visible and the pushed Roof is hidden, so the result depends on which
    // of the two the element uses. On the default layer the same push would hide it, as the row
    // DefaultLayerInsideAHiddenInstance shows.
    CLayer* visible = m_layers->AddLayer(u"Visible");
    CDrawingElement element;
    element.SetLayer(visible);
    m_view.PushLayer(m_roof);
    EXPECT_TRUE(element.IsShownInView(&m_view));
    EXPECT_FALSE(element.IsLayerHidden(&m_view));
}

// Where the row's material comes from: none, red on the element itself, or green pushed on the
// view as the draw object of an enclosing instance.
enum class Material
{
    None,
    Own,
    Instance,
};

// One case of the draw colour table. The path fields set flags on an instance in the view's edit
// context, not on the element, and insideRoof pushes the Roof layer on the view.
struct ColorRow
{
    const char* name;
    bool selected;
    bool locked;
    bool pathSelected;
    bool pathLocked;
    bool newHighlight;
    bool colorByLayer;
    bool onWalls;
    bool insideRoof;
    Material material;
    CColor expected;
};

class DrawColor : public DrawingElementTest, public ::testing::WithParamInterface<ColorRow>
{
};

// A selected element gets the highlight colour, or the locked colour when it or an instance on the
// path is locked. Selection of the instance alone counts only with the new highlight switch on.
// Colour by layer beats the element's own material, using its own layer first and the instance's
// layer when the element is on the default one. With none of these and no material, the foreground
// colour remains.
TEST_P(DrawColor, OfTheElementInTheView)
{
    const ColorRow& row = GetParam();
    CDrawingElement instance;
    instance.SetSelected(row.pathSelected);
    instance.SetLocked(row.pathLocked);
    // The instance is on the path in every row, so the rows without path flags also prove that a
    // plain entry changes nothing.
    m_view.PushEditContext(&instance);
    orlend::appearance::SetUseNewComponentHighlight(row.newHighlight);
    m_options.SetDisplayColorByLayer(row.colorByLayer);

    CDrawingElement element;
    element.SetSelected(row.selected);
    element.SetLocked(row.locked);
    if (row.onWalls)
    {
        element.SetLayer(m_walls);
    }
    if (row.insideRoof)
    {
        m_view.PushLayer(m_roof);
    }
    CMaterial* red = ColorMaterial(kRed);
    if (row.material == Material::Own)
    {
        element.SetMaterial(red);
    }
    // Green is pushed in every row and popped again unless the row wants it, so the other rows
    // also check that a popped draw object leaves no colour behind.
    m_view.PushDrawObject(ColorMaterial(kGreen));
    if (row.material != Material::Instance)
    {
        m_view.PopDrawObject();
    }

    CColor color;
    element.GetDrawColor(color, &m_view);
    EXPECT_EQ(color, row.expected);
    // The recorded calls are cleared so that the comparison covers ApplyDrawColor alone. It must
    // make exactly one call; for kRed that is "SetColor(255 0 0 255)".
    m_view.ClearCalls();
    element.ApplyDrawColor(&m_view);
    EXPECT_EQ(m_view.Calls(),
              (std::vector<std::string>{"SetColor(" + std::to_string(row.expected.GetRed()) + " " +
                                        std::to_string(row.expected.GetGreen()) + " " +
                                        std::to_string(row.expected.GetBlue()) + " 255)"}));
    // Gives back the use that SetMaterial took in the rows with an own material.
    element.SetMaterial(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawColor,
    ::testing::Values(ColorRow{"Nothing", false, false, false, false, false, false, false, false,
                               Material::None, kForeground},
                      ColorRow{"OwnMaterial", false, false, false, false, false, false, false,
                               false, Material::Own, kRed},
                      ColorRow{"InstanceMaterial", false, false, false, false, false, false, false,
                               false, Material::Instance, kGreen},
                      ColorRow{"OwnMaterialBeforeTheInstance", false, false, false, false, false,
                               false, false, false, Material::Own, kRed},
                      ColorRow{"Selected", true, false, false, false, false, false, false, false,
                               Material::Own, kHighlight},
                      ColorRow{"SelectedLocked", true, true, false, false, false, false, false,
                               false, Material::Own, kLocked},
                      ColorRow{"SelectedInsideALockedInstance", true, false, false, true, false,
                               false, false, false, Material::None, kLocked},
                      ColorRow{"SelectedInstanceWithoutTheSwitch", false, false, true, false, false,
                               false, false, false, Material::Own, kRed},
                      ColorRow{"SelectedInstanceWithTheSwitch", false, false, true, false, true,
                               false, false, false, Material::Own, kHighlight},
                      ColorRow{"ColorByLayer", false, false, false, false, false, true, true, false,
                               Material::Own, kWallsColor},
                      ColorRow{"ColorByLayerOfTheInstance", false, false, false, false, false, true,
                               false, true, Material::Own, kRoofColor},
                      ColorRow{"ColorByOwnLayerInsideAnInstance", false, false, false, false, false,
                               true, true, true, Material::None, kWallsColor}),
    [](const ::testing::TestParamInfo<ColorRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// The tested flags are on the path entries and not on the element that is asked. The hidden one is
// the first entry and the locked one the last, so a walk that looked at only one end would miss
// one of them.
TEST_F(DrawingElementTest, ViewPathTestsWalkEveryEntry)
{
    CDrawingElement outer;
    CDrawingElement inner;
    outer.SetHidden(true);
    inner.SetLocked(true);
    CDrawingElement element;
    EXPECT_FALSE(element.ViewPathHasFlagBit0(&m_view));
    // A null view counts as an empty path.
    EXPECT_FALSE(element.ViewPathHasFlagBit0(nullptr));
    m_view.PushEditContext(&outer);
    m_view.PushEditContext(&inner);
    EXPECT_TRUE(element.ViewPathHasFlagBit0(&m_view));
    EXPECT_TRUE(element.ViewPathHasFlagBit5(&m_view));
    EXPECT_FALSE(element.ViewPathHasFlagBit6(&m_view));
    // The flag is set after the push and still found, so the path refers to the instance itself
    // and not to a snapshot of its flags.
    outer.SetSelected(true);
    EXPECT_TRUE(element.ViewPathHasFlagBit6(&m_view));
    m_view.PopEditContext();
    m_view.PopEditContext();
}

// The constructor takes its layer from the current-layer lookup. A default layer is kept as a null
// reference, and GetLayer turns that null back into the default layer through the other lookup.
TEST_F(DrawingElementTest, NewElementsTakeTheCurrentLayerUnlessItIsTheDefault)
{
    CDrawingElement onDefault;
    EXPECT_TRUE(onDefault.IsOnDefaultLayer());
    EXPECT_EQ(onDefault.GetLayer(), m_layers->GetDefaultLayer());
    // Layer0 given explicitly stays a null reference.
    onDefault.SetLayer(m_layers->GetDefaultLayer());
    EXPECT_TRUE(onDefault.IsOnDefaultLayer());

    m_walls->SetHiddenFlag(false);
    // Asserted because the checks below mean nothing unless Walls really became the current layer.
    ASSERT_TRUE(m_layers->SetCurrentLayer(m_walls));
    CDrawingElement onWalls;
    EXPECT_EQ(onWalls.GetLayer(), m_walls);
    EXPECT_FALSE(onWalls.IsOnDefaultLayer());
    EXPECT_TRUE(onWalls.CastsShadows());
    EXPECT_TRUE(onWalls.ReceivesShadows());
    // The exact comparison shows that a new element has the two shadow flags and no other bit,
    // even with a layer taken over.
    EXPECT_EQ(onWalls.GetFlags(),
              CDrawingElement::kFlagCastsShadows | CDrawingElement::kFlagReceivesShadows);
    m_layers->SetCurrentLayer(m_layers->GetDefaultLayer());
}

// Follows the use counts of two materials through set, repeat, replace, clone, set by colour and
// erase.
TEST_F(DrawingElementTest, TheMaterialReferenceHoldsOneUse)
{
    CMaterial* red = ColorMaterial(kRed);
    CMaterial* green = ColorMaterial(kGreen);
    auto* element = new CDrawingElement;
    element->SetMaterial(red);
    // Setting the same material again must not add a use, so the count stays at 1.
    element->SetMaterial(red);
    EXPECT_EQ(red->GetUseCount(), 1);
    element->SetMaterial(green);
    EXPECT_EQ(red->GetUseCount(), 0);
    EXPECT_EQ(green->GetUseCount(), 1);

    // A copy shares the reference without a use of its own.
    std::unique_ptr<CEntity> copy(element->Clone());
    EXPECT_EQ(static_cast<CDrawingElement*>(copy.get())->GetMaterial(), green);
    EXPECT_EQ(green->GetUseCount(), 1);

    // The plain-colour material of a colour, nothing for the colour it has or for zero.
    element->SetMaterialByColor(kRed, true);
    EXPECT_EQ(element->GetMaterial(), red);
    EXPECT_EQ(red->GetUseCount(), 1);
    // Green falls to 0 although the copy still points at it, because the copy never counted a use.
    // A use count of 0 therefore does not prove that nothing refers to the material.
    EXPECT_EQ(green->GetUseCount(), 0);
    element->SetMaterialByColor(kRed, true);
    element->SetMaterialByColor(CColor(), true);
    EXPECT_EQ(red->GetUseCount(), 1);

    // Erase gives back the element's last use, taking red from 1 to 0. No delete follows for the
    // element made with new above.
    element->Erase();
    EXPECT_EQ(red->GetUseCount(), 0);
}

// The source gets a value in every property, including the ones that must not be copied, so an
// extra copied bit shows up as clearly as a missing one.
TEST_F(DrawingElementTest, CopyPropertiesAndSwap)
{
    CMaterial* red = ColorMaterial(kRed);
    CDrawingElement source;
    source.SetHidden(true);
    source.SetCastsShadows(false);
    source.SetFlagBit3(true);
    source.SetSmooth(true);
    source.SetLocked(true);
    source.SetMaterial(red);
    source.SetLayer(m_walls);
    source.SetExtraFlag(true);
    source.SetWorkField7(5);
    source.SetWorkField10(3);
    source.SetSelected(true);

    CDrawingElement target;
    target.CopyPropertiesFrom(&source);
    // A null source leaves the target as the first copy made it, which the checks below confirm.
    target.CopyPropertiesFrom(nullptr);
    // Bits 0-4, the material (with a use), the layer, the extra flag and working field 7;
    // not the lock, the selection or working field 10.
    EXPECT_EQ(target.GetFlags(),
              CDrawingElement::kFlagHidden | CDrawingElement::kFlagReceivesShadows |
                  CDrawingElement::kFlagSoft | CDrawingElement::kFlagSmooth | (5u << 7));
    EXPECT_EQ(target.GetMaterial(), red);
    // One use belongs to the source and one to the target. Unlike Clone, CopyPropertiesFrom takes
    // a use of its own.
    EXPECT_EQ(red->GetUseCount(), 2);
    EXPECT_EQ(target.GetLayer(), m_walls);
    EXPECT_TRUE(target.GetExtraFlag());

    CDrawingElement other;
    other.SetWorkFlag13(true);
    // Gives the target working bits in a second field, next to the 5 it copied into working field
    // 7, so that the loss of both in the swap can be seen.
    target.SetWorkField10(7);
    target.Swap(&other);
    EXPECT_EQ(other.GetMaterial(), red);
    EXPECT_EQ(other.GetLayer(), m_walls);
    EXPECT_TRUE(other.HasHiddenFlag());
    // The other element keeps its own working bits; this one loses all of them.
    EXPECT_TRUE(other.HasWorkFlag13());
    EXPECT_EQ(other.GetWorkField7(), 0);
    EXPECT_EQ(target.GetMaterial(), nullptr);
    EXPECT_TRUE(target.IsOnDefaultLayer());
    EXPECT_EQ(target.GetFlags(),
              CDrawingElement::kFlagCastsShadows | CDrawingElement::kFlagReceivesShadows);
    // The swap moves the reference without counting: the two uses are now those of source and
    // other, where they were those of source and target.
    EXPECT_EQ(red->GetUseCount(), 2);
    source.SetMaterial(nullptr);
    other.SetMaterial(nullptr);
}

// The bytes of an object reference written by the current archive.
Bytes Reference(const CObject* object)
{
    return Store([&](CArchive& archive) { archive.WriteObject(object); });
}

// Short names that keep the expected flags of the ladder rows readable.
enum : uint32_t
{
    kHidden = CDrawingElement::kFlagHidden,
    kCasts = CDrawingElement::kFlagCastsShadows,
    kReceives = CDrawingElement::kFlagReceivesShadows,
    kSoft = CDrawingElement::kFlagSoft,
    kSmooth = CDrawingElement::kFlagSmooth,
    kLock = CDrawingElement::kFlagLocked,
};

// One class version with the bytes that follow the entity part in such a file and the state
// expected after the read.
struct LadderRow
{
    const char* name;
    uint32_t classVersion;
    Bytes fields;
    uint32_t flags; // bits 0-5 after the read
    bool redMaterial;
    bool keepsLayer; // the element's layer stays as constructed (no layer read)
};

class ReadLadder : public DrawingElementTest, public ::testing::WithParamInterface<LadderRow>
{
};

// The element starts with values that a read must either overwrite or leave alone. The two 7s fill
// bits 7 to 12 and the selection is bit 6, so any bit that the read fails to clear remains
// visible.
TEST_P(ReadLadder, ReadsTheFieldsOfItsVersion)
{
    const LadderRow& row = GetParam();
    CDrawingElement element;
    // A layer other than the default separates versions that read no layer, which leave Walls in
    // place, from versions that read a null reference, which put the element on the default layer.
    element.SetLayer(m_walls);
    element.SetSelected(true);
    element.SetWorkField7(7);
    element.SetWorkField10(7);
    element.SetWorkFlag13(true);
    Read(element, Concat({kEntityPart, row.fields}), row.classVersion);
    EXPECT_EQ(element.GetFlags() & CDrawingElement::kPropertyBits, row.flags);
    // Bits 6-12 are cleared by every read, bit 13 is left.
    EXPECT_EQ(element.GetFlags() & ~CDrawingElement::kPropertyBits,
              CDrawingElement::kFlagWorkMark13);
    EXPECT_EQ(element.GetMaterial(), row.redMaterial ? ColorMaterial(kRed) : nullptr);
    if (row.keepsLayer)
    {
        EXPECT_EQ(element.GetLayer(), m_walls);
    }
    else
    {
        EXPECT_TRUE(element.IsOnDefaultLayer());
    }
    element.SetMaterial(nullptr);
}

// Versions that store a colour turn it into a material through the model's lookup, so these bytes
// end as ColorMaterial(kRed). Four zero bytes give no material.
const Bytes kRedBytes = {0xFF, 0x00, 0x00, 0xFF};
const Bytes kNoColor = {0x00, 0x00, 0x00, 0x00};

// Version 1 adds the hidden byte, 4 the layer reference, 5 a material reference in place of the
// colour, 6 the two shadow bytes, 7 soft, 8 smooth and 9 the lock. Below version 6 both shadow
// flags are on. Traced for V7: 00 is not hidden, 01 casts, 00 does not receive, and the nonzero 07
// sets soft and therefore smooth.
INSTANTIATE_TEST_SUITE_P(
    Versions, ReadLadder,
    ::testing::Values(
        LadderRow{"V0", 0, kRedBytes, kCasts | kReceives, true, true},
        LadderRow{"V1", 1, Concat({kRedBytes, {0x01}}), kHidden | kCasts | kReceives, true, true},
        LadderRow{"V1NoColor", 1, Concat({kNoColor, {0x00}}), kCasts | kReceives, false, true},
        // Version 2 stored no colour, and a material it reads is not kept.
        LadderRow{"V2WithoutMaterial", 2, {0x01, 0x00}, kHidden | kCasts | kReceives, false, true},
        LadderRow{"V3", 3, Concat({kRedBytes, {0x00}}), kCasts | kReceives, true, true},
        LadderRow{"V4", 4, Concat({kRedBytes, {0x00}, Reference(nullptr)}), kCasts | kReceives,
                  true, false},
        LadderRow{"V5", 5, Concat({Reference(nullptr), {0x01}, Reference(nullptr)}),
                  kHidden | kCasts | kReceives, false, false},
        LadderRow{"V6", 6, Concat({Reference(nullptr), {0x00, 0x00, 0x01}, Reference(nullptr)}),
                  kReceives, false, false},
        // Below version 8 smooth is the soft bit.
        LadderRow{"V7SmoothFromSoft", 7,
                  Concat({Reference(nullptr), {0x00, 0x01, 0x00, 0x07}, Reference(nullptr)}),
                  kCasts | kSoft | kSmooth, false, false},
        LadderRow{"V8", 8,
                  Concat({Reference(nullptr), {0x00, 0x01, 0x01, 0x01, 0x00}, Reference(nullptr)}),
                  kCasts | kReceives | kSoft, false, false},
        LadderRow{
            "V9", 9,
            Concat({Reference(nullptr), {0x00, 0x01, 0x01, 0x00, 0x01, 0x01}, Reference(nullptr)}),
            kCasts | kReceives | kSmooth | kLock, false, false}),
    [](const ::testing::TestParamInfo<LadderRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

// A version 2 element's stored material is read and handed to the archive, which deletes it
// after the load; the element keeps none.
TEST_F(DrawingElementTest, VersionTwoKeepsNoMaterial)
{
    // Serves only as the source of the bytes; the read creates an object of its own.
    CMaterial stored;
    stored.SetColor(kBlue);
    CDrawingElement element;
    // After the hidden byte 00, the 01 says that a material follows. In the row V2WithoutMaterial
    // that second byte is 00 and nothing comes after it.
    Read(element, Concat({kEntityPart, {0x00, 0x01}, Reference(&stored)}), 2);
    EXPECT_EQ(element.GetMaterial(), nullptr);
    EXPECT_EQ(stored.GetUseCount(), 0);
}

TEST_F(DrawingElementTest, LayerAndMaterialReferencesRead)
{
    CMaterial stored;
    stored.SetColor(kBlue);
    CLayer* layer = new CLayer;
    layer->SetName(u"Read");
    CDrawingElement element;
    // The six bytes are hidden, casts, receives, soft, smooth and locked, so only the two shadow
    // flags are on.
    Read(element,
         Concat({kEntityPart,
                 Reference(&stored),
                 {0x00, 0x01, 0x01, 0x00, 0x00, 0x00},
                 Reference(layer)}),
         9);
    ASSERT_NE(element.GetMaterial(), nullptr);
    EXPECT_EQ(element.GetMaterial()->GetColor(), kBlue);
    // A material read gets the use of its reference, without a notification.
    EXPECT_EQ(element.GetMaterial()->GetUseCount(), 1);
    ASSERT_NE(element.GetLayer(), nullptr);
    EXPECT_EQ(element.GetLayer()->GetName(), u"Read");
    // The material and the layer that the read created belong to no manager here, so the test
    // disposes of them itself, together with the layer it wrote.
    std::unique_ptr<CMaterial> readMaterial(element.GetMaterial());
    element.GetLayer()->Erase();
    layer->Erase();
}

struct WriterRow
{
    const char* name;
    int32_t saveVersion;
    bool lockedByte;
};

class Writer : public DrawingElementTest, public ::testing::WithParamInterface<WriterRow>
{
};

// The format 4000 row writes a locked element without any lock byte, so the lock is lost there.
// The selection is set as well and has no byte in any of the formats.
TEST_P(Writer, WritesTheLockedByteFrom5000)
{
    const WriterRow& row = GetParam();
    SetSaveVersion(row.saveVersion);
    CDrawingElement element;
    element.SetHidden(true);
    element.SetFlagBit3(true);
    element.SetLocked(true);
    element.SetSelected(true);
    const Bytes written = Store([&](CArchive& archive) { element.Serialize(archive); });
    // The qualified call writes the base part alone. Taking it from the code keeps the test
    // independent of what the entity part looks like in each format.
    const Bytes entity = Store([&](CArchive& archive) { element.CEntity::Serialize(archive); });
    // Hidden, casts, receives, soft and smooth in this order. Smooth is 0 because only bit 3 was
    // set.
    Bytes flags = {0x01, 0x01, 0x01, 0x01, 0x00};
    if (row.lockedByte)
    {
        flags.push_back(0x01);
    }
    EXPECT_EQ(written, Concat({entity, Reference(nullptr), flags, Reference(nullptr)}));
}

INSTANTIATE_TEST_SUITE_P(Formats, Writer,
                         ::testing::Values(WriterRow{"Format4000", 4000, false},
                                           WriterRow{"Format5000", 5000, true},
                                           WriterRow{"Format8000", 8000, true}),
                         [](const ::testing::TestParamInfo<WriterRow>& rowInfo)
                         { return std::string(rowInfo.param.name); });

// The model's managers as the validity check asks them: the material manager holds green,
// not red; the layer manager lists its layers.
class DrawingElementValidity : public DrawingElementTest
{
public:
    void SetUp() override
    {
        // The base must run first: it sets s_fixture and creates the layers that the lookups below
        // use.
        DrawingElementTest::SetUp();
        CDrawingElement::SetManagerLookups(
            [](const CDrawingElement*, const CEntity* held)
            {
                CDrawingElement::ManagerAnswer answer;
                answer.manager = &s_fixture->m_materialManager;
                answer.isManager = !s_fixture->m_wrongManager;
                // Green is the only material the manager holds, so an element with red always has
                // a reference to complain about.
                answer.holds = held == s_fixture->ColorMaterial(kGreen);
                return answer;
            },
            [](const CDrawingElement*, const CEntity* held)
            {
                CDrawingElement::ManagerAnswer answer;
                answer.manager = s_fixture->m_layers;
                answer.holds = s_fixture->m_layers->Contains(held);
                return answer;
            });
    }
    // Validity checks run only while a check asks for them.
    SkipValidityChecksScope m_checking{true};

    // An element with the red material.
    std::unique_ptr<CDrawingElement> RedElement()
    {
        auto element = std::make_unique<CDrawingElement>();
        element->SetMaterial(ColorMaterial(kRed));
        return element;
    }
};

// One check mode with its result code, the end of its report and whether the unheld material stays
// on the element.
struct ValidityRow
{
    const char* name;
    int32_t mode;
    int32_t result;
    const char* message; // the end of the report
    bool materialKept;
};

class MaterialNotHeld : public DrawingElementValidity,
                        public ::testing::WithParamInterface<ValidityRow>
{
};

TEST_P(MaterialNotHeld, ByMode)
{
    const ValidityRow& row = GetParam();
    std::unique_ptr<CDrawingElement> element = RedElement();
    CMaterial* red = ColorMaterial(kRed);
    ValidityResultMap results;
    EXPECT_EQ(element->CheckValidity(row.mode, &results), row.result);
    const std::string report = GetValidityReport().ToUtf8();
    EXPECT_NE(report.find("The material for "), std::string::npos) << report;
    // The end is compared because " not valid" also occurs in the fixed message; the newline in
    // the expected text tells the two apart.
    EXPECT_EQ(report.substr(report.size() - std::string(row.message).size()), row.message)
        << report;
    EXPECT_EQ(element->GetMaterial() != nullptr, row.materialKept);
    // Fixing gives the reference's use back.
    EXPECT_EQ(red->GetUseCount(), row.materialKept ? 1 : 0);
    // Only results other than valid are recorded, so an element that was repaired leaves no entry.
    EXPECT_EQ(results.count(element.get()), row.result == kValid ? 0u : 1u);
    element->SetMaterial(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MaterialNotHeld,
    ::testing::Values(ValidityRow{"Check", kCheckOnly, kProblemsLeft, " not valid\n", true},
                      ValidityRow{"Fix", kCheckAndFix, kValid, " not valid - fixed\n", false},
                      ValidityRow{"CheckSkippingSome", kCheckSkipSome, kProblemsLeft,
                                  " not valid\n", true}),
    [](const ::testing::TestParamInfo<ValidityRow>& rowInfo)
    { return std::string(rowInfo.param.name); });

TEST_F(DrawingElementValidity, ManagersAreAskedOnlyWithAResultsMap)
{
    std::unique_ptr<CDrawingElement> element = RedElement();
    // Even the fixing mode leaves the unheld red material alone here: without a map the managers
    // are not asked, so no problem is found.
    EXPECT_EQ(element->CheckValidity(kCheckAndFix, nullptr), kValid);
    EXPECT_EQ(element->GetMaterial(), ColorMaterial(kRed));
    EXPECT_TRUE(GetValidityReport().empty());

    // A held material and a listed layer are valid and not recorded.
    element->SetMaterial(ColorMaterial(kGreen));
    element->SetLayer(m_walls);
    ValidityResultMap results;
    EXPECT_EQ(element->CheckValidity(kCheckOnly, &results), kValid);
    EXPECT_TRUE(results.empty());
    element->SetMaterial(nullptr);
}

// The fault lies with the manager and not with the element's reference, so dropping the material
// would not help. Both the element and the manager are recorded as not fixable.
TEST_F(DrawingElementValidity, AManagerOfTheWrongClassIsNotFixable)
{
    m_wrongManager = true;
    std::unique_ptr<CDrawingElement> element = RedElement();
    ValidityResultMap results;
    EXPECT_EQ(element->CheckValidity(kCheckAndFix, &results), kNotFixable);
    EXPECT_EQ(results[element.get()], kNotFixable);
    EXPECT_EQ(results[&m_materialManager], kNotFixable);
    EXPECT_NE(GetValidityReport().ToUtf8().find("is not a CMaterialManager\n"), std::string::npos);
    // A recorded element answers its code at once.
    ClearValidityReport();
    // The empty report proves that the code came from the map and that the check did not run
    // again.
    EXPECT_EQ(element->CheckValidity(kCheckAndFix, &results), kNotFixable);
    EXPECT_TRUE(GetValidityReport().empty());
    element->SetMaterial(nullptr);
}

TEST_F(DrawingElementValidity, ALayerTheManagerDoesNotListIsDropped)
{
    // The layer is never added to the layer manager, so Contains answers false for it.
    auto stray = std::make_unique<CLayer>();
    stray->SetName(u"Stray");
    std::unique_ptr<CDrawingElement> element = RedElement();
    // Without the red material the layer is the only thing that can fail.
    element->SetMaterial(nullptr);
    element->SetLayer(stray.get());
    ValidityResultMap results;
    EXPECT_EQ(element->CheckValidity(kCheckOnly, &results), kProblemsLeft);
    EXPECT_EQ(element->GetLayer(), stray.get());
    ClearValidityReport();
    // The first check recorded the element. With that entry left in the map, the second call would
    // answer the old code at once and fix nothing.
    results.clear();
    EXPECT_EQ(element->CheckValidity(kCheckAndFix, &results), kValid);
    EXPECT_TRUE(element->IsOnDefaultLayer());
    EXPECT_NE(GetValidityReport().ToUtf8().find("The layer for "), std::string::npos);
    // Erase disposes of the layer, and the release that follows keeps the unique_ptr from deleting
    // it a second time.
    stray->Erase();
    stray.release();
}

// The same element with red gives kProblemsLeft in this mode while checks are on, so the valid
// answer here comes from the suspension alone.
TEST_F(DrawingElementValidity, SuspendedChecksAnswerValid)
{
    std::unique_ptr<CDrawingElement> element = RedElement();
    {
        // Overrides the fixture's m_checking until the inner block ends.
        SkipValidityChecksScope suspended(false);
        ValidityResultMap results;
        EXPECT_EQ(element->CheckValidity(kCheckOnly, &results), kValid);
    }
    EXPECT_TRUE(GetValidityReport().empty());
    element->SetMaterial(nullptr);
}

} // namespace
