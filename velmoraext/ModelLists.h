#pragma once

// EdgeList and FaceList: engine data lists of pointers to the viewer's model edges and faces
// (not owned, not reference-counted; null entries are skipped by their users). The viewer
// fills them with append. Their "_data" field describes its elements as plain pointers.

#include "platform/engine/VLCore/vlDataList.h"
#include "velmoraext/ModelForward.h"
#include "velmoraext/VelmoraExtExport.h"

namespace Vor::tarvio
{

class VL_VELMORAEXT_API EdgeList : public Core::vlTDataList<const orlend::model::CEdge*>
{
    VL_ENGINE_CLASS(EdgeList)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_data;
};

class VL_VELMORAEXT_API FaceList : public Core::vlTDataList<const orlend::model::CFace*>
{
    VL_ENGINE_CLASS(FaceList)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_data;
};

} // namespace Vor::tarvio
