/*
 * A test makes a scene, runs a frame through it, and then reads what the frame did from two
 * places: the visits a ProbeFaceShader recorded while the traversal ran, and the render packages
 * left in the traversal's sorter. Both take their state from the same attribute stacks, TopOf at
 * the moment of a visit and StateOf from what a package kept. Frame lends the probe to the scene's
 * shader library for one traversal and then puts the former face shader back. The scenes are built
 * on the base fixture's model, so they are made after its set-up and destroyed before its
 * tear-down.
 */
#pragma once

// Fixture of the shader tests: a current model (BuilderTest) drawn by a per-view scene whose
// frames run on the scene's own traversal without a render context (nothing draws; the
// traversal's sorter keeps a package per geometry collected, with the state in force), and a
// probe face shader that notes the state in force at every face group it is handed.

#include "appearance/CRenderingOptions.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLSg/vlAttrStackManager.h"
#include "platform/engine/VLSg/vlSgLibrary.h"
#include "platform/engine/VLSg/vlSorter.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "scenegraph/Scene.h"
#include "scenegraph/ShaderTests.h"
#include "tests/scenegraph/BuilderTestSupport.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"

#include <memory>
#include <vector>

namespace scenegraph_tests
{

// The stack is picked by the metadata of T's class, so one helper serves each attribute type. The
// result can be null, and code that reads through it must test it first.
template <class T>
T* TopOf(Vor::Sg::vlCommonTraversal* traversal)
{
    return T::dynamicCast(traversal->getAttrStackManager()->getTop(T::getClassMetaSafe()));
}

// What was in force when a face group was handed to the probe.
struct FaceVisit
{
    // The first face of the group's list, or null when the group has no list or an empty one.
    const orlend::model::CFace* face = nullptr;
    int32_t geometryState = 0;
    const orlend::model::CComponentInstance* instance = nullptr;
    int32_t winding = 1;
    // A plain pointer, like the colour below: the record does not keep the attribute alive, and
    // null means that none was on top.
    const Vor::tarvio::MaterialAttr* material = nullptr;
    const Vor::Attrs::vlColorAttr* color = nullptr;
    bool stencil = false;
    bool polygonStipple = false;
    // Held by value, so the matrices the traversal moves on to later do not change a visit already
    // recorded.
    Vor::Math::vlMatrix44f modelView;
};

class ProbeFaceShader : public Vor::tarvio::FaceShader
{
public:
    Vor::Sg::VL_TRAVERSAL_RETURN shade(Vor::tarvio::FaceGroup* node,
                                       Vor::Sg::vlCommonTraversal* traversal) override
    {
        if (!enabled() || node == nullptr || traversal == nullptr)
        {
            return Vor::Sg::VL_TRAVERSAL_CONTINUE;
        }
        FaceVisit visit;
        Vor::tarvio::FaceList* list = node->getFaceList();
        // One visit stands for the whole group, under its first face only; Find returns null for a
        // face that was only second or later in its group.
        visit.face = list != nullptr && list->getCount() > 0 ? list->get(0) : nullptr;
        visit.geometryState = tarvio::graphics::GetGeometryState(traversal);
        visit.instance = tarvio::graphics::GetInnermostInstance(traversal);
        visit.winding = tarvio::graphics::GetFrontFaceWinding(traversal);
        visit.material = TopOf<Vor::tarvio::MaterialAttr>(traversal);
        visit.color = TopOf<Vor::Attrs::vlColorAttr>(traversal);
        auto* stencil = TopOf<Vor::Attrs::vlStencilStateAttr>(traversal);
        // A missing attribute counts as switched off, so false does not tell "none on the stack"
        // from "present but disabled". The stipple below follows the same rule.
        visit.stencil = stencil != nullptr && stencil->isEnabled();
        auto* stipple = TopOf<Vor::Attrs::vlPolygonStippleStateAttr>(traversal);
        visit.polygonStipple = stipple != nullptr && stipple->isEnabled();
        visit.modelView = traversal->getTopMatrix();
        visits.push_back(visit);
        return Vor::Sg::VL_TRAVERSAL_CONTINUE;
    }
    // Gives the earliest matching visit; a null instance matches any, so a face drawn under two
    // instances gives the one visited first. The pointer leads into the visits vector, and a
    // further frame with the same probe can make it dangle.
    const FaceVisit* Find(const orlend::model::CFace* face,
                          const orlend::model::CComponentInstance* instance = nullptr) const
    {
        for (const FaceVisit& visit : visits)
        {
            if (visit.face == face && (instance == nullptr || visit.instance == instance))
            {
                return &visit;
            }
        }
        return nullptr;
    }

    // Frame does not clear this, so a probe used for two frames holds the visits of both, the
    // older ones first. Use a new probe, or clear it, to look at one frame alone.
    std::vector<FaceVisit> visits;
};

class ShaderSceneTest : public BuilderTest
{
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        Vor::libVLSg_arkRegister();
        tarvio_velmoraext_arkRegister();
        Vor::tarvio::ShaderLibrary::Register();
        Vor::tarvio::PixelSizeScale::Register();
        // Looking down -z from z = 50 at a window 80 by 60 model units wide, 800 by 600
        // pixels.
        m_view.makeTranslation(0.0f, 0.0f, -50.0f);
        // 800 pixels over 80 units and 600 over 60 both give 10 pixels per model unit. The depth
        // range of 1 to 200 from the eye at z = 50 takes in z from 49 down to -150.
        m_projection.makeOrthographicProjection(-40.0f, 40.0f, -30.0f, 30.0f, 1.0f, 200.0f);
    }
    void TearDown() override
    {
        // The scenes were given a bare pointer to the model, so they must go while the base
        // fixture still holds it.
        m_scenes.clear();
        BuilderTest::TearDown();
    }
    tarvio::graphics::Scene& MakeScene()
    {
        m_scenes.push_back(std::make_unique<tarvio::graphics::Scene>(m_model.get()));
        // The vector owns the scenes through unique_ptr, so this reference stays good when later
        // calls make the vector grow.
        return *m_scenes.back();
    }
    // The first scene made; MakeScene must have run before this, Context or the shorter Frame is
    // called. The method's name hides the class inside this fixture, which is why the type is
    // written out in full.
    tarvio::graphics::Scene& Scene() { return *m_scenes.front(); }
    tarvio::graphics::SceneContext& Context() { return Scene().GetContext(); }
    orlend::appearance::CRenderingOptions& Options() { return *m_model->GetRenderingOptions(); }

    // One frame of the scene's traversal, without a render context; the probe (when given)
    // takes the face slot for the frame. The packages stay until the next frame.
    void Frame(tarvio::graphics::Scene& scene, ProbeFaceShader* probe, int flags = 511,
               float size = 0.0f)
    {
        Vor::tarvio::ShaderLibrary& library = scene.GetContext().GetShaderLibrary();
        Vor::tarvio::FaceShader* kept = library.face_shader();
        // Without a probe the scene's own face shader stays in its slot and handles the frame.
        if (probe != nullptr)
        {
            library.set_face_shader(probe);
        }
        scene.SetFrameFlags(flags, size);
        Vor::Sg::vlFrustCullTraversal* traversal = scene.GetTraversal();
        // With culling off, geometry outside the window is collected too, so package counts do not
        // depend on where a test puts its faces.
        traversal->setCullingEnabled(false);
        traversal->reset();
        traversal->setViewMatrix(m_view);
        traversal->setProjectionMatrix(m_projection);
        traversal->start(800, 600);
        scene.GetContext().Traverse(traversal);
        // Puts the former shader back, so a later frame without a probe does not reach a probe
        // that may have been local to a test.
        library.set_face_shader(kept);
    }
    void Frame(ProbeFaceShader* probe, int flags = 511, float size = 0.0f)
    {
        Frame(Scene(), probe, flags, size);
    }

    // The packages of the last frame whose geometry is the node.
    std::vector<Vor::Sg::vlRenderPackage*> PackagesOf(tarvio::graphics::Scene& scene,
                                                      const Vor::Sg::vlNode* geometry)
    {
        std::vector<Vor::Sg::vlRenderPackage*> out;
        Vor::Sg::vlRenderPackageList* list =
            scene.GetTraversal()->getSorter()->getRenderPackageList();
        // The null test sits in the loop condition, so a sorter without a list gives an empty
        // result. Geometry is matched by identity, and a node collected more than once gives
        // several packages.
        for (uint32_t i = 0; list != nullptr && i < list->getCount(); ++i)
        {
            if (list->get(i)->getGeometry() == geometry)
            {
                out.push_back(list->get(i));
            }
        }
        return out;
    }
    uint32_t PackageCount(tarvio::graphics::Scene& scene)
    {
        Vor::Sg::vlRenderPackageList* list =
            scene.GetTraversal()->getSorter()->getRenderPackageList();
        return list != nullptr ? list->getCount() : 0;
    }
    // The package's attribute of a class in force when it was collected.
    template <class T>
    T* StateOf(tarvio::graphics::Scene& scene, Vor::Sg::vlRenderPackage* package)
    {
        Vor::Sg::vlAttrStackManager* stacks = scene.GetTraversal()->getAttrStackManager();
        // Packages keep their attributes by stack number, so the class is first turned into its
        // number. A negative number means there is no such stack, and the answer is null. The
        // package must come from this scene, whose stacks do the numbering.
        const int number = stacks->findStackNumber(T::getClassMetaSafe());
        return number < 0 ? nullptr
                          : T::dynamicCast(package->getStateAttr(static_cast<uint32_t>(number)));
    }

    orlend::geometry::CTransformation Moved(double x, double y, double z)
    {
        return orlend::geometry::CTransformation(orlend::geometry::CVector3d(x, y, z));
    }
    orlend::model::CFace* Square(orlend::model::CComponent& component, double size = 1.0)
    {
        // Counter-clockwise seen from +z, so the face looks at the viewer of SetUp. At size 1 it
        // covers 10 by 10 pixels when unscaled.
        return AddFace(component, {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}});
    }
    orlend::model::CComponentInstance* Place(orlend::model::CComponentDefinition* definition,
                                             orlend::model::CComponent& into,
                                             const orlend::geometry::CTransformation& placement)
    {
        orlend::model::CComponentInstance* instance = definition->NewInstance();
        instance->SetTransformation(placement);
        into.Add(instance);
        // The instance is returned so that a test can pass it to Find and tell this placement from
        // others of the same definition.
        return instance;
    }

    Vor::Math::vlMatrix44f m_view;
    Vor::Math::vlMatrix44f m_projection;
    std::vector<std::unique_ptr<tarvio::graphics::Scene>> m_scenes;
};

} // namespace scenegraph_tests
