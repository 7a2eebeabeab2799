// The definition's perimeter cache, read by the cut-opening code of its instances.

#include "components/CComponentDefinition.h"
#include "model/UndoRecording.h"
#include "operations/CPerimeterFinder.h"

namespace orlend::model
{

CComponentDefinition::~CComponentDefinition()
{
    // Another definition may take its address in a list's name table.
    static_cast<void>(NextDefinitionNameSerial());
    delete m_perimeters;
}

CPerimeterFinder* CComponentDefinition::GetPerimeterFinder()
{
    if (m_perimeters == nullptr)
    {
        UndoRecordingSuspender suspender;
        m_perimeters = new CPerimeterFinder;
        m_perimeters->Build(*this, GetEditTransformation());
    }
    return m_perimeters;
}

void CComponentDefinition::DiscardCache()
{
    delete m_perimeters;
    m_perimeters = nullptr;
    InvalidateDependents();
}

} // namespace orlend::model
