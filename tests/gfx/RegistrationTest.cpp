// Registration of the library's classes: all 82 of them, once each, bases first, the
// extension classes before the rest, and the library object.

#include "gfx/vlGfxLibrary.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMetaField.h"
#include "tests/gfx/GfxTables.h"
#include "tests/support/GfxTestSupport.h"

#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

using namespace Vor::Core;
using namespace Vor::Gfx;

namespace
{

// The classes expected to be abstract. Any other name in the library's table is expected to be
// concrete, so a class that changes kind must be added or removed here.
const std::set<std::string> kAbstract = {
    "vlVisualContext",     "vlImage",           "vlMemoryImage",    "vlFileImage",
    "vlIndexArray",        "vlVertexArray",     "vlVertexArray1_1", "vlPrimLengthArray",
    "vlScissorExt",        "vlMultiTextureExt", "vlLineWidthExt",   "vlBlendEquationExt",
    "vlDisableExt",        "vlDecalExt",        "vlUserUCodeExt",   "vlCustomState",
    "vlCapabilityManager", "vlImageUtils",      "vlImageLoader",    "vlImageConvert"};

// The order matters: it is the order in which these classes must register, and a test below walks
// it with rising indices.
const char* const kExtensions[] = {"vlUserUCodeExt",    "vlScissorExt",      "vlPointSpriteExt",
                                   "vlMultiTextureExt", "vlLineWidthExt",    "vlDisableExt",
                                   "vlDecalExt",        "vlBlendEquationExt"};

using Registration = GfxTest;

TEST_F(Registration, LibraryRegistersEveryClassWithValidFields)
{
    Vor::libVLGfx_arkRegister();
    for (const char* name : kLibraryClasses)
    {
        vlMetaObject* meta = vlArkCore::findClass(name);
        ASSERT_NE(meta, nullptr) << name;
        EXPECT_TRUE(meta->isRegistered()) << name;
        EXPECT_TRUE(meta->hasValidFields()) << name;
        EXPECT_TRUE(meta->validateFields()) << name;
        EXPECT_EQ(meta->isAbstract(), kAbstract.count(name) == 1) << name;
        // The two must agree in both directions: an abstract class has no virtual table pointer on
        // record, and a concrete one must have it.
        EXPECT_EQ(meta->getVTablePointer() == nullptr, meta->isAbstract()) << name;
    }
}

TEST_F(Registration, BasesComeFirstAndNothingRegistersTwice)
{
    Vor::libVLGfx_arkRegister();
    const uint32_t count = vlArkCore::getClassCount();
    // Keeps the pointers and not just the count, so that a replaced or reordered entry is noticed
    // even when the number of classes stays the same.
    std::vector<vlMetaObject*> before;
    for (uint32_t i = 0; i < count; ++i)
        before.push_back(vlArkCore::getClass(i));
    for (uint32_t i = 0; i < count; ++i)
    {
        vlMetaObject* meta = vlArkCore::getClass(i);
        if (meta->getBase() != nullptr)
        {
            EXPECT_LT(registrationIndex(meta->getBase()->getName()), static_cast<int>(i))
                << meta->getName();
        }
    }
    // Registers again by three routes: the whole library, a single class, and the accessor that
    // registers on demand. None may add an entry.
    Vor::libVLGfx_arkRegister();
    vlImage::arkRegister();
    vlOglVisualContext::getClassMetaSafe();
    ASSERT_EQ(vlArkCore::getClassCount(), count);
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(vlArkCore::getClass(i), before[i]);
    std::set<std::string> names;
    // The insert reports false for a name already in the set, which catches two different meta
    // objects under one name.
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(names.insert(vlArkCore::getClass(i)->getName()).second)
            << vlArkCore::getClass(i)->getName();
}

TEST_F(Registration, OnDemandFirstThenTheLibraryKeepsWhatWasRegistered)
{
    vlImage* image = vlImage::_instantiate();
    ASSERT_NE(image, nullptr);
    vlMetaObject* imageMeta = vlImage::getClassMeta();
    vlMetaObject* clutMeta = vlClut::getClassMeta();
    ASSERT_NE(clutMeta, nullptr) << "a dependency of the image";
    // Holds only if the library has not been registered before this point, so no full registration
    // may be added above it.
    EXPECT_EQ(vlArkCore::findClass("vlTgaLoader"), nullptr) << "not touched yet";
    image->release();
    Vor::libVLGfx_arkRegister();
    EXPECT_EQ(vlImage::getClassMeta(), imageMeta);
    EXPECT_EQ(vlClut::getClassMeta(), clutMeta);
    EXPECT_NE(vlArkCore::findClass("vlTgaLoader"), nullptr);
}

TEST_F(Registration, ExtensionClassesRegisterBeforeTheFirstClassTouched)
{
    vlClut::arkRegister();
    if (vlArkCore::findClass("vlUserUCodeExt") == nullptr)
        GTEST_SKIP() << "an earlier engine start in this process registered the extension "
                        "classes already (their registration runs once per process)";
    // Starts below every valid index, so the first extension passes. After the loop it holds the
    // index of the last one, and comparing that with vlClut covers them all.
    int previous = -1;
    for (const char* name : kExtensions)
    {
        const int index = registrationIndex(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_GT(index, previous) << name << " out of order";
        previous = index;
    }
    EXPECT_LT(previous, registrationIndex("vlClut"));
}

TEST_F(Registration, FirstTouchOfAnExtensionRegistersItOnce)
{
    vlScissorExt::arkRegister();
    vlMetaObject* meta = vlScissorExt::getClassMeta();
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->isRegistered());
    // Counts entries by address. Each match adds one, so a second registration of the same meta
    // object would give 2.
    int seen = 0;
    for (uint32_t i = 0; i < vlArkCore::getClassCount(); ++i)
        seen += vlArkCore::getClass(i) == meta;
    EXPECT_EQ(seen, 1);
}

TEST_F(Registration, LazyMetaIsTheOneRegistrationFills)
{
    // The lazy accessor returns the meta object without registering it. The safe accessor then
    // registers that same object, so a pointer taken early stays valid.
    vlMetaObject* lazy = vlParticleFormat::getClassTypeLazy();
    EXPECT_FALSE(lazy->isRegistered());
    EXPECT_EQ(vlParticleFormat::getClassTypeSafe(), lazy);
    EXPECT_TRUE(lazy->isRegistered());
    EXPECT_STREQ(lazy->getName(), "vlParticleFormat");
}

TEST_F(Registration, TwoContextsAreTwoObjectsOfOneClass)
{
    // The class asked for is abstract. The object that comes back is a vlOglVisualContext, as its
    // meta object shows below.
    vlVisualContext* first = vlVisualContext::_instantiate();
    // Taken after the first creation, which may itself register classes. The second one must add
    // none.
    const uint32_t count = vlArkCore::getClassCount();
    vlVisualContext* second = vlVisualContext::_instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getMeta(), vlOglVisualContext::getClassMeta());
    EXPECT_EQ(second->getMeta(), first->getMeta());
    EXPECT_EQ(vlArkCore::getClassCount(), count);
    first->release();
    second->release();
}

TEST_F(Registration, FieldsFollowTheirOrder)
{
    Vor::libVLGfx_arkRegister();
    for (size_t i = 0; i < kFieldOrderRowCount; ++i)
    {
        const FieldOrderRow& row = kFieldOrderRows[i];
        vlMetaObject* meta = vlArkCore::findClass(row.className);
        ASSERT_NE(meta, nullptr) << row.className;
        // Inherited fields come first in the index, so a class's own fields start at the base's
        // field count, or at 0 without a base.
        const uint32_t inherited = meta->getBase() ? meta->getBase()->getMetaFieldCount() : 0;
        // The own fields are joined with single spaces in index order, the form in which the table
        // states them, so a missing, extra or moved field changes the string.
        std::string own;
        for (uint32_t f = inherited; f < meta->getMetaFieldCount(); ++f)
            own += (own.empty() ? "" : " ") +
                   std::string(meta->getIndexedMetaField(f)->getFieldName());
        EXPECT_EQ(own, row.fields) << row.className;
    }
}

TEST_F(Registration, LibraryObjectThroughItsPlainName)
{
    // The loader of engine libraries finds the entry point by its undecorated name.
    void* handle = dlopen(VLGFX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process. Null therefore
    // means that the path does not match the loaded one, and no second copy is ever loaded.
    ASSERT_NE(handle, nullptr) << dlerror();
    auto entry =
        reinterpret_cast<vlCreateLibraryObjectFunction>(dlsym(handle, "createLibraryObject"));
    ASSERT_NE(entry, nullptr);
    {
        // The inner scope releases the library object before the handle is closed at the end of
        // the test.
        vlSmartPointer<vlLibrary> library;
        entry(library);
        ASSERT_FALSE(library.isNull());
        EXPECT_EQ(library->getRefCount(), 1u) << "the creation reference was given up";
        // A function pointer kept whole, not in a 32-bit word.
        EXPECT_EQ(library->getRegistrationCallback(), &Vor::libVLGfx_arkRegister);
        EXPECT_TRUE(library->registerClasses());
    }
    for (const char* name : kLibraryClasses)
        EXPECT_NE(vlArkCore::findClass(name), nullptr) << name;
    // Gives back the reference that dlopen took, which it does even with RTLD_NOLOAD.
    dlclose(handle);
}

TEST_F(Registration, FilesRegistrationIncludesCoreAndMath)
{
    // The test makes no other registration call, so this one must bring in the core and math
    // classes as well as the graphics ones.
    Vor::Gfx::vlArkRegisterForVLBFiles();
    EXPECT_NE(vlArkCore::findClass("vlMatrix44fList"), nullptr);
    EXPECT_NE(vlArkCore::findClass("vlStringObj"), nullptr);
    EXPECT_NE(vlArkCore::findClass("vlOglImage"), nullptr);
}

} // namespace
