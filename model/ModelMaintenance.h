#pragma once

// Model maintenance that works on a component rather than the model itself.

namespace orlend::annotations
{
class CFontManager;
}

namespace orlend::model
{

class CComponent;

// Adds the font of every text and dimension of the component to the font table (which
// ignores null and records the addition while undo recording is on).
void CollectTextFonts(CComponent* component, annotations::CFontManager* fonts);

} // namespace orlend::model
