// Model files written by a writer of their own (tests/generators/tvo_model_writer.py), built
// from the file layout alone: an empty model, a square face with a material and a layer, a
// component definition with an instance, each in every save version. Each loads by path with
// what its writer put in, and saving and loading it again gives the same model.

#include "annotations/CDimensionStyle.h"
#include "annotations/CFontManager.h"
#include "annotations/CText.h"
#include "annotations/CTextStyle.h"
#include "annotations/CTvFont.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTexture.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionLine.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/CAttributeContainer.h"
#include "model/CAttributeNamed.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/model/fuzz/ModelFuzzTarget.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace modeltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::utils::orlend_ustring;

// The loops below build their file names from this list, so a new version needs a file of each
// kind (empty, square, component, circle, nested), and the expectations that switch at 4000, 5000
// and 7000 must fit it.
constexpr int32_t kSaveVersions[] = {3000, 4000,  5000,  6000,  7000,
                                     8000, 13000, 14000, 15000, 16000};

std::string FixtureFolder()
{
    // Without the variable the path is relative to the working directory, so the tests then have
    // to run from the source root. The result ends in a slash, and callers append the file name
    // directly.
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/fixtures/model/indep/";
}

// The file of a model in a save version, for example square_3000.
std::string Name(const std::string& kind, int32_t saveVersion)
{
    return kind + "_" + std::to_string(saveVersion);
}

std::string Text(const orlend_ustring& text)
{
    return text.ToUtf8();
}

// Streams print six significant digits by default, so 8.660254 comes out as 8.66025. The expected
// texts rely on this, and smaller differences do not show up in the comparison.
std::string At(const CPoint3d& point)
{
    std::ostringstream out;
    out << "(" << point.x << " " << point.y << " " << point.z << ")";
    return out.str();
}

std::string Rgba(const orlend::utils::CColor& color)
{
    std::ostringstream out;
    // The casts make the components print as numbers; a byte-sized type would be streamed as a
    // character.
    out << int(color.GetRed()) << "," << int(color.GetGreen()) << "," << int(color.GetBlue()) << ","
        << int(color.GetAlpha());
    return out.str();
}

// Each dictionary as name{key=value ...}, with the values as text; "ModelProperties" is left
// out, since every save writes it (the description is compared on its own).
std::string Dictionaries(const CAttributeContainer* container)
{
    std::ostringstream out;
    // The null test stands in the loop condition, ahead of GetCount, so an object without a
    // container gives an empty text.
    for (int32_t index = 0; container != nullptr && index < container->GetCount(); ++index)
    {
        // A dictionary of another type gives a null cast and is passed over.
        const auto* dictionary =
            dynamic_cast<const CAttributeNamed*>(container->GetDictionary(index));
        if (dictionary != nullptr && dictionary->GetName() != orlend_ustring("ModelProperties"))
        {
            out << " " << Text(dictionary->GetName()) << "{";
            for (const auto& [key, value] : dictionary->GetDictionary())
            {
                out << " " << Text(key) << "=" << Text(value.AsString());
            }
            out << " }";
        }
    }
    return out.str();
}

// A dash stands for no layer, so a lost layer still shows up as a difference.
std::string LayerName(const CDrawingElement* element)
{
    return element->GetLayer() != nullptr ? Text(element->GetLayer()->GetName()) : "-";
}

// Faces with their loops (each use as its start vertex, r for a reversed use), then edges
// with their ends and layers.
void DescribeEntities(const CComponent& component, const orlend::annotations::CTvFont* modelFont,
                      std::ostringstream& out)
{
    // Entities are written in the order they are stored, so a changed order makes the text differ.
    // Tests that allow another order sort the lines first.
    for (int32_t index = 0; index < component.GetCount(); ++index)
    {
        const CEntity* entity = component.GetAt(index);
        if (const auto* face = dynamic_cast<const CFace*>(entity))
        {
            // A dash stands for a missing material. The face's dictionaries are added without a
            // separator, because each one starts with its own space.
            out << " face layer " << LayerName(face) << " material "
                << (face->GetMaterial() != nullptr ? Text(face->GetMaterial()->GetName()) : "-")
                << " back "
                << (face->GetBackMaterial() != nullptr ? Text(face->GetBackMaterial()->GetName())
                                                       : "-")
                << " normal z " << face->GetNormal().z << " loops " << face->GetLoopCount()
                << " area " << face->GetArea() << Dictionaries(face->GetAttributeContainer())
                << ":";
            for (int32_t loop = 0; loop < face->GetLoopCount(); ++loop)
            {
                out << (face->GetLoopAt(loop)->IsOuter() ? " outer" : " inner");
                const CEdgeUse* first = face->GetLoopAt(loop)->GetFirstEdgeUse();
                const CEdgeUse* use = first;
                // The uses form a ring, so the end is reached on coming back to the first one. The
                // test stands after the step because at the start both pointers are equal. Each
                // loop must have at least one use, since the first is dereferenced unchecked.
                do
                {
                    // The number right after the position is the count of edges at that vertex. So
                    // "(40 30 0)r2" is a reversed use starting at a vertex where two edges meet.
                    out << " " << At(use->GetStartVertex()->GetPosition())
                        << (use->IsReversed() ? "r" : "") << use->GetStartVertex()->GetEdgeCount();
                    use = use->GetNext();
                } while (use != first);
            }
            out << "\n";
        }
        else if (const auto* edge = dynamic_cast<const CEdge*>(entity))
        {
            // "faces" prints the edge's use count: 1 on the border of a single face, 0 for a free
            // edge.
            out << " edge " << At(edge->GetStartPosition()) << " " << At(edge->GetEndPosition())
                << " faces " << edge->GetUseCount() << " layer " << LayerName(edge);
            // Each edge of a curve repeats the curve's data, so an edge that lost its curve, or a
            // curve split in two, changes the text.
            if (const CArcCurve* arc = edge->GetArcCurve())
            {
                out << " arc of " << arc->GetEdgeCount() << " radius " << arc->GetArc().GetRadius()
                    << " full " << arc->GetArc().IsFullCircle(true);
            }
            out << "\n";
        }
        else if (const auto* instance = dynamic_cast<const CComponentInstance*>(entity))
        {
            // Groups come through this branch as well, and the class name tells them from plain
            // instances. One mapped point stands for the transformation; as it lies off the
            // origin, a turn can show in it as well as a shift.
            out << " " << Text(instance->GetClassName()) << " of "
                << Text(instance->GetDefinition()->GetName()) << " named "
                << Text(instance->GetName()) << " (1 0 0) to "
                << At(instance->GetTransformation().TransformPoint(CPoint3d(1, 0, 0))) << "\n";
        }
        else if (const auto* point = dynamic_cast<const CConstructionPoint*>(entity))
        {
            // The last value prints as 1 or 0 and tells whether the second position is really set.
            out << " guide point " << At(point->GetPosition()) << " from "
                << At(point->GetFromPosition()) << " " << point->HasFromPosition() << "\n";
        }
        else if (const auto* line = dynamic_cast<const CConstructionLine*>(entity))
        {
            // The infinite ends are tested before the cast, since turning an infinite double into
            // an int is undefined. For finite ends the cast drops any fraction.
            const auto& interval = line->GetLineInterval();
            out << " guide line " << At(interval.GetLine().GetPoint()) << " along "
                << At(CPoint3d(interval.GetLine().GetDirection().x,
                               interval.GetLine().GetDirection().y,
                               interval.GetLine().GetDirection().z))
                << " from "
                << (interval.IsStartInfinite() ? "-inf" : std::to_string(int(interval.GetStart())))
                << " to "
                << (interval.IsEndInfinite() ? "inf" : std::to_string(int(interval.GetEnd())))
                << " stipple " << line->GetStipple() << "\n";
        }
        else if (const auto* text = dynamic_cast<const orlend::annotations::CText*>(entity))
        {
            // Compares pointers, not font properties: "shared" means that the text uses the very
            // font object of the dimension style.
            out << " text " << Text(text->GetText()) << " at " << At(text->GetAttachedPoint())
                << " offset " << text->GetXOffset() << " " << text->GetYOffset() << " font "
                << (text->GetOwnFont() == modelFont ? "shared" : "other") << "\n";
        }
        else
        {
            // An entity of another kind still leaves a line, so it cannot vanish from the
            // comparison unnoticed.
            out << " entity of type " << entity->GetEntityType() << "\n";
        }
    }
}

// What the generated files hold, as text: equal texts are equal models for these files.
std::string Describe(CTarvioModel& model)
{
    std::ostringstream out;
    CComponent& root = *model.GetRootComponent();
    const auto& layers = *dynamic_cast<CLayerManager*>(root.GetLayerManager());
    out << "layers";
    for (int32_t index = 0; index < layers.GetCount(); ++index)
    {
        const CLayer* layer = layers.GetLayerAt(index);
        // A layer's colour is read from the material that the layer owns or refers to; " hidden"
        // appears only for hidden layers.
        out << " " << Text(layer->GetName()) << " " << Rgba(layer->GetMaterial()->GetColor())
            << " behaviour " << layer->GetBehavior() << (layer->IsHidden() ? " hidden" : "");
    }
    out << " current " << Text(layers.GetCurrentLayer()->GetName()) << "\nmaterials";
    const auto& materials = *dynamic_cast<CMaterialManager*>(root.GetMaterialManager());
    for (int32_t index = 0; index < materials.GetCount(); ++index)
    {
        const auto* material = dynamic_cast<const CMaterial*>(materials.GetAt(index));
        // The use count is part of the text, so a reference lost or counted twice while reading is
        // noticed even when the names and colours are right.
        out << " " << Text(material->GetName()) << " " << Rgba(material->GetColor()) << " used "
            << material->GetUseCount() << " type " << material->GetType();
        if (const CTexture* texture = material->GetTexture())
        {
            out << " texture " << Text(texture->GetFileName()) << " " << texture->GetXScale() << "x"
                << texture->GetYScale() << " picture " << texture->GetImageWidth() << "x"
                << texture->GetImageHeight();
        }
    }
    out << "\nroot\n";
    // The dimension style's font is passed along as the one that texts are expected to share.
    DescribeEntities(root, model.GetDimensionStyle()->GetFont(), out);
    // By name: a save writes the definitions in the order they depend on each other.
    const CDefinitionList& list = *root.GetDefinitionList();
    std::vector<const CComponentDefinition*> definitions;
    for (int32_t index = 0; index < list.GetCount(); ++index)
    {
        definitions.push_back(list.GetDefinitionAt(index));
    }
    // Names are compared as UTF-8 bytes. std::sort does not keep the order of equal elements, so
    // the text is only dependable while the definition names in a file differ.
    std::sort(definitions.begin(), definitions.end(),
              [](const auto* left, const auto* right)
              { return left->GetName().ToUtf8() < right->GetName().ToUtf8(); });
    for (const CComponentDefinition* each : definitions)
    {
        const CComponentDefinition& definition = *each;
        // The GUID and the instance count are included, so a definition read twice, or an instance
        // not registered with its definition, changes the text.
        out << "definition " << Text(definition.GetName()) << " "
            << definition.GetGuid().ToString().ToUtf8() << " glued "
            << definition.GetBehavior()->IsGlued() << " snap "
            << definition.GetBehavior()->GetSnapTo() << " kind " << definition.GetKind()
            << " instances " << definition.GetInstanceCount() << "\n";
        DescribeEntities(definition, model.GetDimensionStyle()->GetFont(), out);
    }
    const auto& camera = model.GetCamera();
    // From here on come the members that CommonPart spells out for the expected texts; a change to
    // the wording or order here has to be made there too.
    out << "model" << Dictionaries(model.GetAttributeContainer()) << "\n";
    out << "description " << Text(model.GetDescription()) << "\ncamera " << At(camera.GetEye())
        << " up z " << camera.GetUp().z << " fov " << camera.GetFieldOfView() << "\nbackground "
        << Rgba(model.GetRenderingOptions()->GetBackgroundColor()) << " cut width "
        << model.GetRenderingOptions()->GetSectionCutWidth() << "\nsun "
        << Text(model.GetShadowInfo()->GetCity()) << " " << model.GetShadowInfo()->GetLatitude()
        << "\naxes " << At(model.GetAxes().GetOrigin()) << "\nunits "
        << CTarvioModel::GetUnitsOptions(&model)->GetLengthUnit() << " precision "
        << CTarvioModel::GetUnitsOptions(&model)->GetLengthPrecision() << "\nfont "
        << Text(model.GetDimensionStyle()->GetFont()->GetFaceName()) << " "
        << model.GetDimensionStyle()->GetFont()->GetPointSize() << " bold "
        << model.GetDimensionStyle()->GetFont()->IsBold() << " references "
        << model.GetDimensionStyle()->GetFont()->GetRefCount() << " shared "
        << (model.GetTextStyle()->GetFont() == model.GetDimensionStyle()->GetFont()) << " listed "
        << model.GetFontManager()->GetCount() << "\nscenes " << model.GetPageList()->GetCount();
    for (int32_t index = 0; index < model.GetPageList()->GetCount(); ++index)
    {
        const auto* scene = dynamic_cast<const CViewPage*>(model.GetPageList()->GetPage(index));
        // A scene is written with its camera, its layers and its own times, which is where the
        // save versions differ.
        out << " " << Text(scene->GetName()) << " (" << Text(scene->GetPageDescription())
            << ") flags " << scene->GetFlags() << " eye " << At(scene->GetCamera().GetEye())
            << " layers";
        for (const CLayer* layer : scene->GetLayers())
        {
            out << " " << Text(layer->GetName());
        }
        out << " animation " << scene->IsIncludedInAnimation() << " times "
            << scene->GetOwnTransitionTime() << " " << scene->GetDelayTime();
    }
    out << "\nthumbnail ";
    // Just the picture's size is compared, not its pixels. Without a thumbnail the line ends after
    // "thumbnail ", which matches CommonPart with an empty argument.
    if (const CDib* thumbnail = model.GetThumbnail())
    {
        out << thumbnail->GetWidth() << "x" << thumbnail->GetHeight();
    }
    out << "\n";
    return out.str();
}

class IndependentFilesTest : public ::testing::Test
{
protected:
    // Runs before the test body, so the kernel is set up before a model is created.
    void SetUp() override { InitializeModelKernel(); }
    // Loading and saving use process-wide state. After each test there must be no active version
    // map left and undo recording must be on again, or the next test would start from the wrong
    // state.
    void TearDown() override
    {
        EXPECT_EQ(GetActiveVersionMap(), nullptr);
        EXPECT_TRUE(IsUndoRecordingOn());
    }

    // Loads the file, checks the parts that do not depend on the format, and returns the
    // model's text after checking that a save and a load give the same text.
    std::string LoadAndRoundTrip(const std::string& name)
    {
        // The files do not claim a clean check, so the read checks them too.
        SkipValidityChecksScope checks(true);
        // Emptied first, so that the report printed with a failed check below speaks of this file
        // alone.
        ClearValidityReport();
        CTarvioModel model;
        // EXPECT is used because gtest's fatal assertions return without a value and do not
        // compile in a function that returns a string. After a failed load the function therefore
        // carries on with the model as it is.
        EXPECT_TRUE(model.LoadFromFile(orlend_ustring((FixtureFolder() + name + ".tvo").c_str())));
        EXPECT_EQ(model.GetLoadStatus(), 0);
        EXPECT_EQ(model.CheckValidity(0, true), 0) << GetValidityReport().ToUtf8();
        // The same GUID is expected from each file that goes through here, whatever its kind or
        // version.
        EXPECT_EQ(model.GetGuid().ToString().ToUtf8(), "12345678-9abc-def0-0102-030405060708");
        // Taken before the save, so the reloaded copy is compared with what the fixture itself
        // gave.
        const std::string text = Describe(model);

        const std::string copy = m_folder.File(name + ".tvo");
        EXPECT_TRUE(model.SaveToFile(orlend_ustring(copy.c_str())));
        CTarvioModel reloaded;
        EXPECT_TRUE(reloaded.LoadFromFile(orlend_ustring(copy.c_str())));
        // Catches what is lost or changed in either direction. Callers then compare the returned
        // text with literal values, which catches an error that saving and loading would make
        // alike.
        EXPECT_EQ(Describe(reloaded), text);
        return text;
    }

    // Holds the saved copies, so the fixtures themselves are not written to. gtest makes a new
    // fixture object for each test; within one test, loading the same name again overwrites its
    // copy.
    tarvio::testing::TempFolder m_folder;
};

// The members every file holds, as the writer set them.
std::string CommonPart(int32_t saveVersion, const std::string& description,
                       const std::string& thumbnail = "", const std::string& scenes = "0",
                       int fontReferences = 3)
{
    // The defaults fit a file without scenes, thumbnail or text entity. The square's file expects
    // four font references instead of three, having a text that shares the font.
    std::ostringstream out;
    // The "Survey" dictionary on the model is expected from 7000 on; for older versions the line
    // is just "model".
    out << "model" << (saveVersion >= 7000 ? " Survey{ Author=indep Rev=7 }" : "") << "\n";
    out << "description " << description << "\ncamera (20 -100 15) up z 1 fov 35\n"
        << "background 240,240,230,255 cut width 7\nsun Oslo 59.91\naxes (5 6 0)\n"
        << "units 2 precision 1\nfont Arial 12 bold 1 references " << fontReferences
        << " shared 1 listed 1\nscenes " << scenes << "\nthumbnail " << thumbnail << "\n";
    return out.str();
}

// Has no trailing space or newline, so a test can go on with further layers or directly with "
// current".
const char* const kDefaultLayer = "layers Layer0 255,255,255,255 behaviour 0";

TEST_F(IndependentFilesTest, EmptyModelsLoadInEverySaveVersion)
{
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        // Even the empty file carries the camera, font, units and other common members, so this is
        // the check of those alone.
        EXPECT_EQ(LoadAndRoundTrip(Name("empty", saveVersion)),
                  std::string(kDefaultLayer) + " current Layer0\nmaterials\nroot\n" +
                      CommonPart(saveVersion, ""));
    }
}

TEST_F(IndependentFilesTest, SquareFaceLoadsWithItsMaterialLayersAndDictionary)
{
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        // Layers have no behaviour, entities no dictionaries and scenes no times before 4000;
        // scenes of 3000 list only the layers hidden in scenes by default.
        const bool since4000 = saveVersion >= 4000;
        // The leading 1 is the scene count. In files older than 4000 the two times are expected as
        // -1.
        const std::string scene =
            std::string("1 Front (Looking north) flags 33 eye (20 -80 15) ") +
            (since4000 ? "layers Walls animation 1 times 2 1" : "layers animation 1 times -1 -1");
        // The area is 40 * 30 = 1200. The third edge is stored from (0 30 0) to (40 30 0), against
        // the direction of the loop, so its use starts at (40 30 0) and carries the r. Both
        // materials are used once, one on the front and the other on the back.
        EXPECT_EQ(
            LoadAndRoundTrip(Name("square", saveVersion)),
            std::string(kDefaultLayer) + " Walls 0,102,153,255 behaviour " +
                (since4000 ? "16" : "0") +
                " Hidden 10,20,30,255 behaviour 0 hidden current Walls\n"
                "materials Brick 178,34,34,255 used 1 type 0 Grass 120,130,90,255 used 1 type 1 "
                "texture grass.png 12x12 picture 2x2\nroot\n"
                " edge (0 0 0) (40 0 0) faces 1 layer Walls\n"
                " edge (40 0 0) (40 30 0) faces 1 layer Walls\n"
                " edge (0 30 0) (40 30 0) faces 1 layer Walls\n"
                " edge (0 30 0) (0 0 0) faces 1 layer Walls\n"
                " face layer Layer0 material Brick back Grass normal z 1 loops 1 area 1200" +
                (since4000 ? " Tags{ Colour=red Ratio=0.5 }" : "") +
                ": outer (0 0 0)2 (40 0 0)2 (40 30 0)r2 (0 30 0)2\n"
                " text Note at (10 10 0) offset 0 0 font shared\n" +
                CommonPart(saveVersion, "One square", "2x2", scene, 4));
    }
}

TEST_F(IndependentFilesTest, ComponentInstanceLoadsWithItsDefinitionAndTransformation)
{
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        // Instances have a name from 5000 on.
        const std::string name = saveVersion >= 5000 ? "Chair#1" : "";
        // The area is 10 * 10 less the 2 * 2 hole, 96. The inner loop runs the opposite way round
        // to the outer one. The point (1 0 0) landing on (100 51 0) fits a quarter turn about z
        // followed by a shift of (100 50 0); the shift alone would give (101 50 0).
        EXPECT_EQ(
            LoadAndRoundTrip(Name("component", saveVersion)),
            std::string(kDefaultLayer) + " current Layer0\nmaterials\nroot\n" +
                " CComponentInstance of Chair named " + name + " (1 0 0) to (100 51 0)\n" +
                "definition Chair cafe0001-0002-0003-6368-616972646566 glued 1 snap 1 kind 0 "
                "instances 1\n"
                " face layer Layer0 material - back - normal z 1 loops 2 area 96: outer (0 0 0)2 "
                "(10 0 0)2 (10 10 0)r2 (0 10 0)2 inner (4 6 0)2 (6 6 0)2 (6 4 0)r2 (4 4 0)2\n"
                " edge (0 0 0) (10 0 0) faces 1 layer Layer0\n"
                " edge (10 0 0) (10 10 0) faces 1 layer Layer0\n"
                " edge (0 10 0) (10 10 0) faces 1 layer Layer0\n"
                " edge (0 10 0) (0 0 0) faces 1 layer Layer0\n"
                " edge (4 6 0) (6 6 0) faces 1 layer Layer0\n"
                " edge (6 6 0) (6 4 0) faces 1 layer Layer0\n"
                " edge (4 4 0) (6 4 0) faces 1 layer Layer0\n"
                " edge (4 4 0) (4 6 0) faces 1 layer Layer0\n" +
                CommonPart(saveVersion, "One chair"));
    }
}

TEST_F(IndependentFilesTest, CircleLoadsAsOneArcCurve)
{
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        // The common tail of the six edge lines: all belong to one curve of six edges, with radius
        // 10 and closed to a full circle.
        const char* const arc = " faces 0 layer Layer0 arc of 6 radius 10 full 1\n";
        // The corners lie 60 degrees apart, so the second is (10 cos 60, 10 sin 60) = (5,
        // 8.66025). The guide line's ends are expected from 4000 on, 0 to 40 measured from (-20 0
        // 0); in older files it is infinite both ways.
        EXPECT_EQ(
            LoadAndRoundTrip(Name("circle", saveVersion)),
            std::string(kDefaultLayer) + " current Layer0\nmaterials\nroot\n" +
                " edge (10 0 0) (5 8.66025 0)" + arc + " edge (5 8.66025 0) (-5 8.66025 0)" + arc +
                " edge (-5 8.66025 0) (-10 0 0)" + arc + " edge (-10 0 0) (-5 -8.66025 0)" + arc +
                " edge (-5 -8.66025 0) (5 -8.66025 0)" + arc + " edge (5 -8.66025 0) (10 0 0)" +
                arc + " guide point (0 0 0) from (0 0 10) 1\n guide line (-20 0 0) along (1 0 0) " +
                (saveVersion >= 4000 ? "from 0 to 40" : "from -inf to inf") + " stipple 0\n" +
                CommonPart(saveVersion, "One circle"));
    }
}

TEST_F(IndependentFilesTest, DefinitionsMetFirstInsideOthersAndGroupsLoad)
{
    for (const int32_t saveVersion : kSaveVersions)
    {
        SCOPED_TRACE(saveVersion);
        // Instances have a name from 5000 on.
        const auto named = [&](const std::string& name)
        { return saveVersion >= 5000 ? name : std::string(); };
        // The part that all three definitions have in common; the digit added after it is the
        // kind, 1 for the group and 0 for the others.
        const std::string definition = " glued 1 snap 1 kind ";
        // Describe sorts by name, so the chair comes before the table that contains it. The
        // group's instance has an empty name in all versions, which leaves two spaces after
        // "named".
        EXPECT_EQ(LoadAndRoundTrip(Name("nested", saveVersion)),
                  std::string(kDefaultLayer) + " current Layer0\nmaterials\nroot\n" +
                      " CComponentInstance of Table named " + named("Table#1") +
                      " (1 0 0) to (1 0 10)\n CGroup of Group#1 named  (1 0 0) to (1 20 0)\n" +
                      "definition Chair cafe0011-0001-0001-6368-6169722e2e2e" + definition +
                      "0 instances 1\n edge (0 0 0) (1 0 0) faces 0 layer Layer0\n" +
                      "definition Group#1 cafe0014-0001-0001-6772-6f75702e2e2e" + definition +
                      "1 instances 1\n edge (0 0 0) (0 1 0) faces 0 layer Layer0\n" +
                      "definition Table cafe0012-0001-0001-7461-626c652e2e2e" + definition +
                      "0 instances 1\n CComponentInstance of Chair named " +
                      named("Chair in table") + " (1 0 0) to (6 0 0)\n" +
                      CommonPart(saveVersion, "Nested"));
        // The list keeps the file's order, the chair at its own place after the table.
        CTarvioModel model;
        // Loaded once more because LoadAndRoundTrip returns only text, in which the definitions
        // are sorted and the order in the list can no longer be seen.
        ASSERT_TRUE(model.LoadFromFile(
            orlend_ustring((FixtureFolder() + Name("nested", saveVersion) + ".tvo").c_str())));
        const CDefinitionList& list = *model.GetRootComponent()->GetDefinitionList();
        // Must hold before the entries are fetched by index, so it stops the test on failure.
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(Text(list.GetDefinitionAt(0)->GetName()), "Table");
        EXPECT_EQ(Text(list.GetDefinitionAt(1)->GetName()), "Chair");
    }
}

// The lines of a model's text in sorted order, for contents written in another order.
std::vector<std::string> SortedLines(const std::string& text)
{
    // Repeated lines are kept, so two texts compare equal only if each line occurs equally often
    // in both.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Strings in the 1-byte form of older files, and vertices first met in the model's vertex list
// of old files (one named twice, one used by no edge; the face written before its edges in
// one file), read as the plain files do.
TEST_F(IndependentFilesTest, OlderFormsOfTheContentLoadAsThePlainFiles)
{
    // Each pair names a variant file and the plain file whose content it must match.
    const std::pair<const char*, std::string> cases[] = {
        {"square_bytestrings_3000", Name("square", 3000)},
        {"component_bytestrings_5000", Name("component", 5000)},
        {"square_vertexlist_3000", Name("square", 3000)},
        {"square_facefirst_vertexlist_16000", Name("square", 16000)},
    };
    for (const auto& [variant, plain] : cases)
    {
        SCOPED_TRACE(variant);
        // Both files also go through the full save and reload check on their own. Sorting the
        // lines is needed here because the face may stand before its edges in one file and after
        // them in the other.
        EXPECT_EQ(SortedLines(LoadAndRoundTrip(variant)), SortedLines(LoadAndRoundTrip(plain)));
    }
}

std::string ReadFixture(const std::string& name)
{
    // Takes the name with its extension, as the folder listing gives it, unlike LoadAndRoundTrip,
    // which adds ".tvo" itself.
    return tarvio::testing::ReadWholeFile(FixtureFolder() + name);
}

// Reads the file cut at each length from first to last (inclusive, by step); each read must
// end cleanly, with status 1 or a kernel exception and the read's process-wide state restored.
// Called inside ReplayOnLargeStack.
void ReadCuts(const std::string& data, size_t first, size_t last, size_t step)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    // A last length beyond the end is cut down to the file's size, so callers may add a margin.
    // The step must be at least 1, or the loop would not end. The whole file is read only if a
    // step lands exactly on its size.
    for (size_t length = first; length <= std::min(last, data.size()); length += step)
    {
        // The cut length is part of the message, so a failure can be repeated with that one input.
        EXPECT_EQ(RunModelFuzzInput(bytes, length), 0) << "cut at " << length;
    }
}

TEST_F(IndependentFilesTest, CutFilesFailCleanly)
{
    // Takes whatever lies in the fixture folder, so a new file is covered without a change here.
    // An empty listing is a failure, because the loop would otherwise pass without reading
    // anything.
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(FixtureFolder());
    ASSERT_FALSE(names.empty());
    ReplayOnLargeStack(
        [&]
        {
            for (const std::string& name : names)
            {
                SCOPED_TRACE(name);
                const std::string data = ReadFixture(name);
                // About 128 cuts per file whatever its size: 12800 bytes give a step of 100 and
                // 129 reads, from 0 to the full length. Below 128 bytes the division gives 0,
                // which the maximum raises to 1.
                ReadCuts(data, 0, data.size(), std::max<size_t>(1, data.size() / 128));
            }
        });
}

// A face read after its edges and cut inside its loop: the uses read so far are in their
// edges' rings when the failed read frees them. Edges read inside a face cut later are in the
// lists of vertices read before them, and a vertex named twice in the old vertex list is
// erased once.
TEST_F(IndependentFilesTest, CutsInsideFacesAndVertexListsFailCleanly)
{
    ReplayOnLargeStack(
        []
        {
            for (const char* name :
                 {"square_13000.tvo", "square_3000.tvo", "square_facefirst_vertexlist_16000.tvo",
                  "square_vertexlist_3000.tvo"})
            {
                SCOPED_TRACE(name);
                const std::string data = ReadFixture(name);
                // Finds the first place where each class name stands in the bytes, which marks the
                // start of the stretch to cut.
                const size_t vertices = data.find("CVertex");
                const size_t face = data.find("CFace");
                // Both names must be found, since npos would make the bounds below meaningless.
                // The assertion leaves just the lambda, but that also skips the remaining files.
                ASSERT_NE(vertices, std::string::npos);
                ASSERT_NE(face, std::string::npos);
                // Starts at whichever name comes first, as the order differs between the files,
                // and goes on to 600 bytes past the later one, a byte at a time. With the names at
                // 900 and 1500, that means the lengths 900 to 2100, or 1201 reads, if the file is
                // that long.
                ReadCuts(data, std::min(vertices, face), std::max(vertices, face) + 600, 1);
            }
        });
}

} // namespace
} // namespace modeltest
