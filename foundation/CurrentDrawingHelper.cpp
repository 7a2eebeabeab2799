/*
 * Stores one global pointer, null at the start; the setter overwrites it without deleting the
 * previous helper.
 */
#include "foundation/CurrentDrawingHelper.h"

namespace orlend::render
{

namespace
{

IDrawingHelper* g_currentHelper = nullptr;

} // namespace

IDrawingHelper* GetCurrentDrawingHelper()
{
    return g_currentHelper;
}

void SetCurrentDrawingHelper(IDrawingHelper* helper)
{
    g_currentHelper = helper;
}

} // namespace orlend::render
