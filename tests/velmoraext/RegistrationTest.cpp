// Registration of the library's 26 classes: lazily and then all at once leaves one
// registration each with valid fields; the dependencies come first; the traversal fields
// before their registration; the initialised flag; the library object found by its plain
// name in the built library.

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlLibrary.h"
#include "tests/velmoraext/VelmoraTestSupport.h"
#include "velmoraext/AutoTransform.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/ConfigureTraversal.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/Ray.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"

#include <dlfcn.h>
#include <set>
#include <string>

using namespace Vor;
using namespace Vor::tarvio;

namespace
{

// Used only for lookups by name, so the order carries no meaning. A class added to the library is
// checked by these tests only once its name is added here.
const char* const kClasses[] = {"SectionPlane",
                                "SectionCut",
                                "RootComponent",
                                "Ray",
                                "PolylineGroup",
                                "MaterialAttr",
                                "LayerAttr",
                                "ImageOverlay",
                                "ImageFace",
                                "GeometryStateAttr",
                                "GeometryShader",
                                "FaceList",
                                "FaceGroup",
                                "EdgeList",
                                "EdgeGroup",
                                "ConstructionPoint",
                                "ConstructionLine",
                                "ConfigureTraversal",
                                "ComponentInstanceGroup",
                                "ComponentInstanceAttr",
                                "ComponentDefinition",
                                "ClipPlane",
                                "BackEdgeRenderPackage",
                                "BackEdgeRenderPackagePool",
                                "BackEdgeSorter",
                                "AutoTransform"};

using Registration = GfxTest;

TEST_F(Registration, TheLibraryRegistersEveryClassOnceWithValidFields)
{
    tarvio_velmoraext_arkRegister();
    for (const char* name : kClasses)
    {
        Core::vlMetaObject* meta = Core::vlArkCore::findClass(name);
        // Has to be an ASSERT: the checks below dereference the result, which is null for an
        // unknown name.
        ASSERT_NE(meta, nullptr) << name;
        EXPECT_TRUE(meta->isRegistered()) << name;
        EXPECT_TRUE(meta->hasValidFields()) << name;
        EXPECT_TRUE(meta->validateFields()) << name;
        EXPECT_FALSE(meta->isAbstract()) << name;
    }
    EXPECT_TRUE(_tarvio_velmoraext_IsLinked());
}

// Registers one class by making an instance and another by an explicit call, then runs the whole
// registration twice. The meta object taken before must still be the current one, since a
// replacement would leave older pointers to it stale.
TEST_F(Registration, LazyThenWholeLeavesOneRegistrationEach)
{
    Core::vlSmartPointer<FaceGroup> lazy = FaceGroup::_instantiateRef();
    BackEdgeSorter::arkRegister();
    Core::vlMetaObject* faceGroup = FaceGroup::getClassMeta();
    ASSERT_NE(faceGroup, nullptr);
    tarvio_velmoraext_arkRegister();
    tarvio_velmoraext_arkRegister();
    EXPECT_EQ(FaceGroup::getClassMeta(), faceGroup);
    // Walks the entire registry, engine classes included. insert reports false in `second` for a
    // name already seen, so a double registration fails with the name printed.
    std::set<std::string> names;
    for (uint32_t i = 0; i < Core::vlArkCore::getClassCount(); ++i)
        EXPECT_TRUE(names.insert(Core::vlArkCore::getClass(i)->getName()).second)
            << Core::vlArkCore::getClass(i)->getName();
    for (const char* name : kClasses)
        EXPECT_EQ(names.count(name), 1u) << name;
}

// Registering one class has to bring in the classes its fields refer to, without the whole library
// being registered. An index of 0 or more means the class is registered, and a lower index means
// it came earlier.
TEST_F(Registration, TheClassesTheirFieldsReferToRegisterFirst)
{
    BackEdgeSorter::arkRegister();
    EXPECT_GE(registrationIndex("BackEdgeRenderPackagePool"), 0);
    EXPECT_GE(registrationIndex("BackEdgeRenderPackage"), 0);
    FaceGroup::arkRegister();
    EXPECT_GE(registrationIndex("FaceList"), 0);
    EXPECT_GE(registrationIndex("vlNonRefCountedAttrList"), 0);
    // MaterialAttr depends on a whole set of engine attributes; the loop names the one that is
    // absent instead of failing for the group.
    MaterialAttr::arkRegister();
    for (const char* part :
         {"vlMaterialAttr", "vlColorAttr", "vlTextureStateAttr", "vlTextureBindAttr",
          "vlTextureMatrixStateAttr", "vlTextureMatrixAttr", "vlBlendStateAttr", "vlAlphaStateAttr",
          "vlAlphaFunctionAttr", "vlDepthWriteStateAttr", "vlStencilStateAttr"})
        EXPECT_GE(registrationIndex(part), 0) << part;
    // Bases before the classes built on them.
    ImageFace::arkRegister();
    // ImageFace builds on FaceGroup, and FaceGroup on vlGroup, so the indices have to rise in that
    // order.
    EXPECT_LT(registrationIndex("FaceGroup"), registrationIndex("ImageFace"));
    EXPECT_LT(registrationIndex("vlGroup"), registrationIndex("FaceGroup"));
}

TEST_F(Registration, ThePolytopesExistAfterRegistrationAndGoWithTheCore)
{
    // The polytopes are static, so they could carry over from an earlier test in the same process.
    // Reading null here requires them to have been dropped together with the core.
    EXPECT_EQ(Ray::side_planes_, nullptr);
    Ray::arkRegister();
    EXPECT_NE(Ray::side_planes_, nullptr);
    EXPECT_NE(Ray::near_far_planes_, nullptr);
}

// Setting a value before registration has no effect, and reading gives the defaults: null for the
// library and 1 for the pixel scale. After registration the same traversal can hold values.
TEST_F(Registration, BeforeTheirRegistrationTheTraversalFieldsReadDefaults)
{
    Core::vlSmartPointer<Sg::vlCommonTraversal> traversal =
        Sg::vlCommonTraversal::_instantiateRef();
    ShaderLibrary library;
    ShaderLibrary::SetShaderLibrary(&library, traversal);
    EXPECT_EQ(ShaderLibrary::GetShaderLibrary(traversal), nullptr);
    PixelSizeScale::SetValue(3.0f, traversal);
    EXPECT_EQ(PixelSizeScale::GetValue(traversal), 1.0f);
    // Registered now, the fields exist on the traversal made before.
    ShaderLibrary::Register();
    PixelSizeScale::Register();
    // The repeated call must change nothing; the count at the end of the test checks that.
    ShaderLibrary::Register();
    // Still null: the value set before registration was dropped, not kept for later.
    EXPECT_EQ(ShaderLibrary::GetShaderLibrary(traversal), nullptr);
    ShaderLibrary::SetShaderLibrary(&library, traversal);
    EXPECT_EQ(ShaderLibrary::GetShaderLibrary(traversal), &library);
    EXPECT_EQ(PixelSizeScale::GetValue(traversal), 1.0f);
    // The field is looked up on vlTraversal, the class that receives it, although the traversal
    // used here is a vlCommonTraversal.
    Core::vlMetaField* field = Sg::vlTraversal::getClassMeta()->getMetaField("_pixelScale");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isPersistent());
    // Counts by name over all of the class's fields, because a lookup by name would find one and
    // hide a duplicate.
    int count = 0;
    for (uint32_t i = 0; i < Sg::vlTraversal::getClassMeta()->getMetaFieldCount(); ++i)
        if (std::string(Sg::vlTraversal::getClassMeta()->getIndexedMetaField(i)->getFieldName()) ==
            "_shaderLibrary")
            ++count;
    EXPECT_EQ(count, 1) << "a second Register appended the field again";
}

// Needs no fixture, as the flag is independent of the core. It is put back to false at the end,
// since the first check relies on no earlier test having left it set.
TEST(RegistrationFlag, TheInitialisedFlagIsTheViewersToSet)
{
    EXPECT_FALSE(tarvio_velmoraext_Get_Initialized());
    tarvio_velmoraext_Set_Initialized(true);
    EXPECT_TRUE(tarvio_velmoraext_Get_Initialized());
    tarvio_velmoraext_Set_Initialized(false);
    EXPECT_FALSE(tarvio_velmoraext_Get_Initialized());
}

TEST_F(Registration, TheLibraryObjectIsFoundByItsPlainNameAndRegistersTheLibrary)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process; otherwise the
    // second call loads it. Either way the handle has to be closed once.
    void* handle = dlopen(VELMORAEXT_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        handle = dlopen(VELMORAEXT_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    // dlsym looks for the exact symbol, so this finds the function only if it is exported without
    // C++ name mangling.
    auto create =
        reinterpret_cast<Core::vlCreateLibraryObjectFunction>(dlsym(handle, "createLibraryObject"));
    ASSERT_NE(create, nullptr) << dlerror();
    {
        // The block makes the library object go away before dlclose; releasing it afterwards could
        // run code that has been unloaded.
        Core::vlSmartPointer<Core::vlLibrary> library;
        create(library);
        ASSERT_NE(library.get(), nullptr);
        EXPECT_EQ(library->getRefCount(), 1u);
        // Compares function addresses, so the object's callback and the function this test links
        // to have to be the same loaded copy.
        EXPECT_EQ(library->getRegistrationCallback(), &tarvio_velmoraext_arkRegister);
        EXPECT_TRUE(library->registerClasses());
        EXPECT_NE(Core::vlArkCore::findClass("AutoTransform"), nullptr);
    }
    dlclose(handle);
}

} // namespace
