/*
 * Fills a model with fixed sample content and compares two models by sampling that content.
 * FillModel puts entities, a definition, a layer and a material in through the root component and
 * sets the rest on the model itself. CompareModels reads counts and single values from both models
 * and passes each pair to Line, which adds text to one shared stream only on a mismatch. A new
 * kind of content therefore needs a step in both functions to be covered by the round trip.
 */
#include "tests/model/ModelFileContents.h"

#include "annotations/CText.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CConstructionPoint.h"
#include "components/CDefinitionList.h"
#include "foundation/CColor.h"
#include "kernel/CFace.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"
#include "tests/kernel/TopologyBuilders.h"

#include <sstream>

namespace modeltest
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CUnitVector3d;
using orlend::geometry::CVector3d;

namespace
{
// The picture is not freed here; FillModel hands the pointer straight to the model's setters.
CDib* Picture(uint8_t shade)
{
    // Two by two pixels of three bytes make 12 bytes, with no row padding. The shade fills the
    // first and last byte, so Picture(1) and Picture(2) differ in their data.
    const uint8_t pixels[2 * 2 * 3] = {shade, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, shade};
    auto* picture = new CDib();
    picture->CreateFromPixels(2, 2, 24, pixels, 1.0);
    picture->EnsureEncoded();
    return picture;
}

// Both values must have the same type T, or the call does not compile. Doubles are compared
// exactly, without tolerance.
template <typename T>
void Line(std::ostringstream& out, const char* what, const T& expected, const T& actual)
{
    if (!(expected == actual))
    {
        out << what << ": " << expected << " against " << actual << "\n";
    }
}

// A null pointer also fails the cast and gives -1, so a missing manager differs from an empty one,
// which gives 0.
int32_t CountOf(const CEntity* container)
{
    const auto* list = dynamic_cast<const IEntityContainer*>(container);
    return list != nullptr ? list->GetCount() : -1;
}
} // namespace

void FillModel(CTarvioModel& model)
{
    CComponent& root = *model.GetRootComponent();
    kerneltest::Topology topology;
    kerneltest::BuildPolygonFaceIn(root, topology,
                                   {CPoint3d(0, 0, 0), CPoint3d(4, 0, 0), CPoint3d(4, 3, 0)});
    // The component owns them now.
    topology.faces.clear();
    topology.edges.clear();
    root.Add(new CConstructionPoint(CPoint3d(1, 2, 3)));
    root.Add(new orlend::annotations::CText(u"Note", 10, 20));

    CComponentDefinition* chair = CComponentDefinition::Create(u"Chair", kDefinitionComponent);
    root.GetDefinitionList()->AddDefinition(chair, false);
    root.Add(chair->NewInstance());

    dynamic_cast<CLayerManager*>(root.GetLayerManager())->AddLayer(u"Walls");
    // The list adds a copy.
    CMaterial brick;
    brick.SetName(u"Brick");
    brick.SetColor(orlend::utils::CColor(200, 80, 40, 255));
    dynamic_cast<CMaterialManager*>(root.GetMaterialManager())->AddMaterial(&brick, false);

    model.GetPageList()->InsertPage(new CViewPage(u"Scene 1", u"First", 0), -1);
    model.SetDescription(u"A small house");
    model.SetThumbnail(Picture(1));
    model.SetSecondPicture(Picture(2));
    // A quarter turn about z, still right-handed. The first axis has y = 1, where unturned axes
    // would have 0, so CompareModels can tell from that one coordinate that the turn survived.
    model.GetAxes().SetAxes(CPoint3d(1, 2, 3), CUnitVector3d(0, 1, 0), CUnitVector3d(-1, 0, 0),
                            CUnitVector3d(0, 0, 1));
    model.GetCamera().Set(CPoint3d(10, 20, 30), CPoint3d(0, 0, 0), CVector3d(0, 0, 1), 1.0, 1000.0,
                          true, 35.0, 100.0);
    CTarvioModel::GetUnitsOptions(&model)->SetLengthPrecision(2);
    // CompareModels leaves out the settings and mipmapping: a file of save version 6000 reads the
    // settings back as 0.
    model.SetModelSettings(3);
    model.SetMipmapping(false);
}

std::string CompareModels(CTarvioModel& expected, CTarvioModel& actual)
{
    std::ostringstream out;
    const CComponent* a = expected.GetRootComponent();
    const CComponent* b = actual.GetRootComponent();
    Line(out, "entities", a->GetCount(), b->GetCount());
    // The shorter count bounds the loop, as the line above has already reported unequal counts.
    // Entities are paired by position, so a changed order can show up as differing types.
    for (int32_t index = 0; index < std::min(a->GetCount(), b->GetCount()); ++index)
    {
        Line(out, "entity type", a->GetAt(index)->GetEntityType(),
             b->GetAt(index)->GetEntityType());
    }
    Line(out, "layers", CountOf(a->GetLayerManager()), CountOf(b->GetLayerManager()));
    Line(out, "materials", CountOf(a->GetMaterialManager()), CountOf(b->GetMaterialManager()));
    Line(out, "definitions", CountOf(a->GetDefinitionList()), CountOf(b->GetDefinitionList()));
    Line(out, "scenes", expected.GetPageList()->GetCount(), actual.GetPageList()->GetCount());
    Line(out, "description", expected.GetDescription().ToUtf8(), actual.GetDescription().ToUtf8());
    Line(out, "thumbnail", expected.GetThumbnail() != nullptr, actual.GetThumbnail() != nullptr);
    Line(out, "axes origin", expected.GetAxes().GetOrigin().x, actual.GetAxes().GetOrigin().x);
    Line(out, "axes x", expected.GetAxes().GetAxis(0).y, actual.GetAxes().GetAxis(0).y);
    Line(out, "camera eye", expected.GetCamera().GetEye().z, actual.GetCamera().GetEye().z);
    Line(out, "camera field of view", expected.GetCamera().GetFieldOfView(),
         actual.GetCamera().GetFieldOfView());
    Line(out, "length precision", CTarvioModel::GetUnitsOptions(&expected)->GetLengthPrecision(),
         CTarvioModel::GetUnitsOptions(&actual)->GetLengthPrecision());
    // FillModel sets no GUID; the round-trip test compares only after saving, when it has checked
    // that the written model has one.
    Line(out, "guid", expected.GetGuid().ToString().ToUtf8(), actual.GetGuid().ToString().ToUtf8());
    return out.str();
}

} // namespace modeltest
