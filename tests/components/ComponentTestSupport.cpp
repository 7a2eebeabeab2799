/*
 * Sets up what the component tests run in: a current model with marker managers, definitions and
 * instances placed in it, small faces and curves, and rows of numbers read from fixture files.
 * SetUp installs the manager makers, then creates the model and makes it current; TearDown undoes
 * this and checks that no test element is left alive. The current model, makers, version map and
 * save version are set through free functions and outlast a single test, so each scope has to put
 * them back.
 */
#include "tests/components/ComponentTestSupport.h"

#include "annotations/ModelComponentHooks.h"
#include "kernel/CArchiveException.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "kernel/ValidityReport.h"

#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

namespace componenttest
{

using namespace orlend::model;
using orlend::geometry::CBoundingBox3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CTransformation;

int CTestElement::s_live = 0;

CTestElement::CTestElement(int32_t type, CBoundingBox3d box) : m_type(type), m_box(box)
{
    ++s_live;
}

CTestElement::CTestElement(const CTestElement& other)
    : CDrawingElement(other), m_type(other.m_type), m_box(other.m_box)
{
    // Clone comes through here, so copies are counted as well; otherwise destroying a clone would
    // take the count below zero. The recorded m_given is not carried over.
    ++s_live;
}

CTestElement::~CTestElement()
{
    --s_live;
}

void CTestElement::GetTransformedBounds(const CTransformation& transformation,
                                        CBoundingBox3d& box) const
{
    // The caller's box accumulates over many elements, so an empty box must leave it untouched.
    if (!m_box.IsEmpty())
    {
        box.Union(transformation * m_box);
    }
}

void CTestElement::GetBounds(CBoundingBox3d& box) const
{
    if (m_type == etSectionPlane)
    {
        // Recorded before the point is added, so a test sees exactly the box that was passed in.
        m_given = box;
        box.Add(CPoint3d(0.0, 0.0, 5.0));
        return;
    }
    CDrawingElement::GetBounds(box);
}

void CTestManager::Serialize(orlend::mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        orlend::mfc::ArchiveWriteInt32(archive, m_marker);
        return;
    }
    // The marker read must be this manager's own, so a stream that is out of step by one manager
    // fails here instead of being misread further on.
    if (orlend::mfc::ArchiveReadInt32(archive) != m_marker)
    {
        orlend::mfc::ThrowArchiveException(orlend::mfc::CArchiveException::badSchema);
    }
}

CBoundingBox3d Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return CBoundingBox3d(CPoint3d(x0, y0, z0), CPoint3d(x1, y1, z1));
}

void ActivateMapOf(int32_t saveVersion, const std::string& className, uint32_t classVersion)
{
    auto* map = new CVersionMap;
    for (const auto& [name, version] : SaveVersionTable(saveVersion)->GetEntries())
    {
        map->SetVersion(name, version);
    }
    if (!className.empty())
    {
        // Set after the table's entries so that it wins: ActivateMapOf(16000, "CComponent", 10)
        // gives the versions of 16000 with CComponent at 10.
        map->SetVersion(className, classVersion);
    }
    SetActiveVersionMap(map);
}

KernelServicesScope::KernelServicesScope()
{
    InitializeModelKernel();
    m_model = std::make_unique<CTarvioModel>();
    SetCurrentModel(m_model.get());
}

KernelServicesScope::~KernelServicesScope()
{
    // The model goes while it is still current and the hooks are still installed, so its
    // destructor runs with them in place.
    m_model.reset();
    SetCurrentModel(nullptr);
    SetComponentManagerMakers({});
    orlend::annotations::SetModelContainersLister(nullptr);
    orlend::annotations::SetRootComponentGLReleaser(nullptr);
    CDrawingElement::SetModelLookups(nullptr, nullptr, nullptr);
    CDrawingElement::SetManagerLookups(nullptr, nullptr);
}

void ComponentFixture::SetUp()
{
    ComponentManagerMakers makers;
    // HandWrittenRoot and HandWrittenList write these two markers by hand, material first, so a
    // change here must be made there too.
    makers.makeMaterialManager = [] { return static_cast<CEntity*>(new CTestManager(0x4d41)); };
    makers.makeLayerManager = [] { return static_cast<CEntity*>(new CTestManager(0x4c41)); };
    SetComponentManagerMakers(makers);
    m_model = std::make_unique<CTarvioModel>();
    SetCurrentModel(m_model.get());
    SetSkipValidityChecks(false);
    // Tests search the report for text, so nothing from an earlier test may remain in it.
    ClearValidityReport();
}

void ComponentFixture::TearDown()
{
    // A failed ASSERT leaves the test body early and skips its own resets, so the map and the save
    // version are put back here.
    SetActiveVersionMap(nullptr);
    SetSaveVersion(kCurrentSaveVersion);
    SetSkipValidityChecks(true);
    // Manager() reaches through m_model, so this has to come before the model is freed.
    Manager().Reset();
    m_model.reset();
    SetCurrentModel(nullptr);
    SetComponentManagerMakers({});
    // Checked last, once the undo manager and the model have let go of what they held.
    EXPECT_EQ(CTestElement::s_live, 0);
}

CComponentDefinition* ComponentFixture::Definition(const char16_t* name)
{
    CComponentDefinition* definition = CComponentDefinition::Create(name, kDefinitionComponent);
    // With false the name stays as given even if the list already has it; the duplicate-name tests
    // rely on that.
    List().AddDefinition(definition, false);
    return definition;
}

CComponentInstance* ComponentFixture::Place(CComponentDefinition* definition, CComponent& into,
                                            const CTransformation& transformation)
{
    CComponentInstance* instance = definition->NewInstance();
    instance->SetTransformation(transformation);
    into.Add(instance);
    return instance;
}

CComponentInstance* ComponentFixture::PlaceUnchecked(CComponentDefinition* definition,
                                                     CComponent& into)
{
    CComponentInstance* instance = definition->NewInstance();
    // Without Add, the parent and the stale bounds have to be dealt with by hand here.
    into.GetEntitySet().Insert(instance);
    SetEntityParent(instance, &into);
    into.InvalidateBounds();
    return instance;
}

orlend::model::CFace* AddPolygonFace(orlend::model::CComponent& component,
                                     const std::vector<orlend::geometry::CPoint3d>& corners,
                                     const orlend::geometry::CPlane3d& plane)
{
    std::vector<orlend::model::CVertex*> vertices;
    for (const orlend::geometry::CPoint3d& corner : corners)
    {
        vertices.push_back(new orlend::model::CVertex(corner));
    }
    std::vector<orlend::model::CEdge*> edges;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // The remainder closes the loop: three corners give the edges 0-1, 1-2 and 2-0, with
        // neighbours sharing a vertex.
        edges.push_back(
            new orlend::model::CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false));
        component.Add(edges.back());
    }
    auto* face = new orlend::model::CFace(static_cast<int32_t>(edges.size()), edges.data(), plane);
    component.Add(face);
    return face;
}

std::vector<orlend::model::CEdge*>
AddCurveChain(orlend::model::CComponent& component,
              const std::vector<orlend::geometry::CPoint3d>& points)
{
    using namespace orlend::model;
    std::vector<CEdge*> edges;
    // At least two points are needed, as front() and back() below require an edge. The chain stays
    // open: four points give three edges.
    CVertex* previous = new CVertex(points.front());
    for (size_t index = 1; index < points.size(); ++index)
    {
        auto* next = new CVertex(points[index]);
        edges.push_back(new CEdge(previous, next, false));
        component.Add(edges.back());
        previous = next;
    }
    auto* curve = new CCurve;
    for (CEdge* edge : edges)
    {
        edge->SetCurve(curve);
        CurveLoadList::Add(curve, edge);
    }
    curve->SetFirstEdge(edges.front());
    curve->SetLastEdge(edges.back());
    return edges;
}

std::vector<std::vector<double>> ReadFixtureRows(const std::string& file, const std::string& kind)
{
    std::vector<std::vector<double>> rows;
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    if (root == nullptr)
    {
        return rows;
    }
    // A file that cannot be opened gives no rows, just like an unset folder or a kind without
    // lines, so callers should check that rows came back.
    std::ifstream in(std::string(root) + "/tests/fixtures/" + file);
    std::string text;
    while (std::getline(in, text))
    {
        std::istringstream line(text);
        // Keeps the dot as decimal separator whatever the global locale is.
        line.imbue(std::locale::classic());
        std::string word;
        line >> word;
        if (word != kind)
        {
            continue;
        }
        rows.emplace_back();
        double value = 0;
        // Stops at the end of the line or at the first word that is not a number. A line with the
        // kind alone still gives an empty row.
        while (line >> value)
        {
            rows.back().push_back(value);
        }
    }
    return rows;
}

} // namespace componenttest
