#include "operations/CMergeController.h"

namespace orlend::model
{

void CMergeController::Merge(bool, int, bool, CComponentInstance*)
{
    static_cast<void>(m_component);
    static_cast<void>(m_added);
}

} // namespace orlend::model
