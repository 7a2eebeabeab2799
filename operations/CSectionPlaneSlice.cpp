#include "operations/CSectionPlaneSlice.h"

namespace orlend::model
{

void CSectionPlaneSlice::Compute(const geometry::CPlane3d&, render::IModelView*) {}

void CSectionPlaneSlice::Draw(render::IModelView*) {}

} // namespace orlend::model
