/*
 * Brings the engine up and down behind two flags, one private to this code and one kept by
 * velmoraext. A start works through the pool name, the core, the outside engine's classes and
 * velmoraext's classes in that order, and raises both flags last. When velmoraext already reports
 * itself initialised, a start skips all of that and raises only the private flag.
 */
#include "render/EngineStart.h"

#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLAttrs/vlTextureAttrs.h"
#include "platform/engine/VLAttrs/vlValueAttrs.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLSg/vlTraversal.h"
#include "velmoraext/BackEdgeSorter.h"
#include "velmoraext/Ray.h"
#include "velmoraext/ShaderLibrary.h"
#include "velmoraext/VelmoraExtLibrary.h"
#include "velmoraext/ViewerAttributes.h"

namespace orlend::render
{

namespace
{
// The value the engine core is started with.
constexpr int kEngineVersion = 3710;

bool gEngineStarted = false;
} // namespace

// Has no guard of its own against a second run; StartEngine's two flag tests provide it, and
// StartEngine calls it only once the core has been started.
void RegisterEngineClasses()
{
    using namespace Vor::Attrs;
    vlAlphaFunctionAttr::arkRegister();
    vlAlphaStateAttr::arkRegister();
    vlBlendStateAttr::arkRegister();
    vlClearAttr::arkRegister();
    vlClipPlaneAttr::arkRegister();
    vlClipPlaneStateAttr::arkRegister();
    vlColorMaskAttr::arkRegister();
    vlCullFaceAttr::arkRegister();
    vlDepthFunctionAttr::arkRegister();
    vlDepthStateAttr::arkRegister();
    vlDepthWriteStateAttr::arkRegister();
    vlFrontFaceWindingOrderAttr::arkRegister();
    vlLightingStateAttr::arkRegister();
    vlLineStippleAttr::arkRegister();
    vlLineStippleStateAttr::arkRegister();
    vlLineWidthAttr::arkRegister();
    vlMaterialAttr::arkRegister();
    vlPolygonModeAttr::arkRegister();
    vlPolygonOffsetAttr::arkRegister();
    vlPolygonOffsetStateAttr::arkRegister();
    vlStencilFunctionAttr::arkRegister();
    vlStencilStateAttr::arkRegister();
    vlTextureAttr::arkRegister();
    vlTextureBindAttr::arkRegister();
    vlTextureFunctionAttr::arkRegister();
    vlTextureMatrixStateAttr::arkRegister();
    vlTextureStateAttr::arkRegister();
    Vor::Sg::vlFrustCullTraversal::arkRegister();
}

void StartEngine()
{
    if (gEngineStarted)
    {
        return;
    }
    if (!tarvio_velmoraext_Get_Initialized())
    {
        // The default pool class is named before the core starts, and registration comes after the
        // start; keep new registrations below vlRefVelmora.
        Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
        Vor::Core::vlRefVelmora(kEngineVersion);
        RegisterEngineClasses();
        Vor::tarvio::BackEdgeSorter::arkRegister();
        Vor::tarvio::ComponentInstanceAttr::arkRegister();
        Vor::tarvio::GeometryStateAttr::arkRegister();
        Vor::tarvio::LayerAttr::arkRegister();
        Vor::tarvio::MaterialAttr::arkRegister();
        Vor::tarvio::Ray::arkRegister();
        Vor::tarvio::PixelSizeScale::Register();
        Vor::tarvio::ShaderLibrary::Register();
        tarvio_velmoraext_Set_Initialized(true);
    }
    // Raised on both paths, so a later start returns at the first test and StopEngine does not
    // return early.
    gEngineStarted = true;
}

void StopEngine()
{
    if (!gEngineStarted)
    {
        return;
    }
    // If velmoraext's flag has been cleared in the meantime, the core is not released again; only
    // the private flag drops.
    if (tarvio_velmoraext_Get_Initialized())
    {
        Vor::Core::vlReleaseVelmora();
        tarvio_velmoraext_Set_Initialized(false);
    }
    gEngineStarted = false;
}

} // namespace orlend::render
