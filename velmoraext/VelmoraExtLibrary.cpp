/*
 * Connects the library to the engine core: it keeps two process-wide flags, registers the classes
 * and creates the library object that carries the registration callback. The flags are
 * independent, and registering the classes does not itself set the initialised one; the caller
 * does that through the setter.
 */
#include "velmoraext/VelmoraExtLibrary.h"

#include "velmoraext/AutoTransform.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/ComponentNodes.h"
#include "velmoraext/ConfigureTraversal.h"
#include "velmoraext/FaceNodes.h"
#include "velmoraext/GeometryShader.h"
#include "velmoraext/LineNodes.h"
#include "velmoraext/ModelLists.h"
#include "velmoraext/PlaneNodes.h"
#include "velmoraext/Ray.h"
#include "velmoraext/ViewerAttributes.h"

namespace
{
// Process-wide: false when the library is loaded.
bool initialized = false;
// Goes from false to true in _tarvio_velmoraext_Init and is not set back here.
bool linked = false;
} // namespace

bool tarvio_velmoraext_Get_Initialized()
{
    return initialized;
}

void tarvio_velmoraext_Set_Initialized(bool value)
{
    initialized = value;
}

void _tarvio_velmoraext_Init()
{
    linked = true;
}

bool _tarvio_velmoraext_IsLinked()
{
    return linked;
}

// A new engine class of the library needs a line here, or it is left out when the core runs the
// registration callback.
void tarvio_velmoraext_arkRegister()
{
    using namespace Vor::tarvio;
    SectionPlane::arkRegister();
    SectionCut::arkRegister();
    RootComponent::arkRegister();
    Ray::arkRegister();
    PolylineGroup::arkRegister();
    MaterialAttr::arkRegister();
    LayerAttr::arkRegister();
    ImageOverlay::arkRegister();
    ImageFace::arkRegister();
    GeometryStateAttr::arkRegister();
    GeometryShader::arkRegister();
    FaceList::arkRegister();
    FaceGroup::arkRegister();
    EdgeList::arkRegister();
    EdgeGroup::arkRegister();
    ConstructionPoint::arkRegister();
    ConstructionLine::arkRegister();
    ConfigureTraversal::arkRegister();
    ComponentInstanceGroup::arkRegister();
    ComponentInstanceAttr::arkRegister();
    ComponentDefinition::arkRegister();
    ClipPlane::arkRegister();
    BackEdgeRenderPackage::arkRegister();
    BackEdgeRenderPackagePool::arkRegister();
    BackEdgeSorter::arkRegister();
    AutoTransform::arkRegister();
}

void createLibraryObject(Vor::Core::vlSmartPointer<Vor::Core::vlLibrary>& library)
{
    Vor::Core::vlLibrary* object = Vor::Core::vlLibrary::_instantiateFromPool(nullptr);
    // Writing null tells the caller of the failure and drops whatever the pointer held before.
    if (object == nullptr)
    {
        library = nullptr;
        return;
    }
    object->setRegistrationCallback(&tarvio_velmoraext_arkRegister);
    // The smart pointer takes its own reference before the creating one is released; in the
    // opposite order the object could be gone before the assignment.
    library = object;
    Vor::Core::vlObject::release(object);
}
