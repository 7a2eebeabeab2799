#pragma once

// Shared pieces of the component tests: a drawing element with a fixed box, stand-in
// managers with a marker file form, and a fixture with a current model whose root holds the
// definition list.

#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "geometry/CPlane3d.h"
#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/CUndoOperation.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace componenttest
{

// A drawing element of any type code that occupies a fixed box and counts its live objects.
class CTestElement : public orlend::model::CDrawingElement
{
public:
    explicit CTestElement(int32_t type = orlend::model::etEdge,
                          orlend::geometry::CBoundingBox3d box = {});
    CTestElement(const CTestElement& other);
    ~CTestElement() override;
    orlend::model::CEntity* Clone() const override { return new CTestElement(*this); }
    int32_t GetEntityType() const override { return m_type; }
    void GetTransformedBounds(const orlend::geometry::CTransformation& transformation,
                              orlend::geometry::CBoundingBox3d& box) const override;
    // A section plane sizes itself from the box it is given.
    void GetBounds(orlend::geometry::CBoundingBox3d& box) const override;

    static int s_live;
    int32_t m_type;
    orlend::geometry::CBoundingBox3d m_box;
    mutable orlend::geometry::CBoundingBox3d m_given;
};

// A manager whose inline form is one int32 marker; reading another value fails the load.
class CTestManager : public orlend::model::CEntity
{
public:
    explicit CTestManager(int32_t marker) : m_marker(marker) {}
    void Serialize(orlend::mfc::CArchive& archive) override;
    int32_t m_marker;
};

orlend::geometry::CBoundingBox3d Box(double x0, double y0, double z0, double x1, double y1,
                                     double z1);

// Makes the version map of a file of that save format active, with one class's version
// replaced when a name is given.
void ActivateMapOf(int32_t saveVersion, const std::string& className = {},
                   uint32_t classVersion = 0);

// The component services of the kernel's start-up for a test: installed with a current
// model, and taken out again (every hook cleared) when the scope ends.
class KernelServicesScope
{
public:
    KernelServicesScope();
    ~KernelServicesScope();
    KernelServicesScope(const KernelServicesScope&) = delete;
    KernelServicesScope& operator=(const KernelServicesScope&) = delete;

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
};

class ComponentFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    orlend::model::CComponent& Root() { return *m_model->GetRootComponent(); }
    orlend::model::CDefinitionList& List() { return *Root().GetDefinitionList(); }
    // A new definition in the model's list.
    orlend::model::CComponentDefinition* Definition(const char16_t* name);
    // A new instance of the definition, placed in the component under the transformation.
    orlend::model::CComponentInstance*
    Place(orlend::model::CComponentDefinition* definition, orlend::model::CComponent& into,
          const orlend::geometry::CTransformation& transformation = {});
    // A new instance of the definition put into the component as a damaged file can, past
    // the component's refusal of an instance that closes a cycle of definitions.
    orlend::model::CComponentInstance*
    PlaceUnchecked(orlend::model::CComponentDefinition* definition,
                   orlend::model::CComponent& into);
    orlend::model::CUndoManager& Manager() { return *m_model->GetUndoManager(); }

    std::unique_ptr<orlend::model::CTarvioModel> m_model;
};

// A face through the corners (edges and face added to the component) on the plane.
orlend::model::CFace* AddPolygonFace(orlend::model::CComponent& component,
                                     const std::vector<orlend::geometry::CPoint3d>& corners,
                                     const orlend::geometry::CPlane3d& plane);

// The numbers of every line of the fixture file (under tests/fixtures) that starts with the
// kind; empty when the source folder is not known (TARVIO_SOURCE_DIR).
std::vector<std::vector<double>> ReadFixtureRows(const std::string& file, const std::string& kind);

// A chain of edges along the points in the component, joined into one curve.
std::vector<orlend::model::CEdge*>
AddCurveChain(orlend::model::CComponent& component,
              const std::vector<orlend::geometry::CPoint3d>& points);

} // namespace componenttest
