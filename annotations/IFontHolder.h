#pragma once

// What the model's reference walk asks of an annotation entity that holds a font: texts
// answer their own font (null when they have none), dimensions their own font or else the
// dimension style's. The walk tells the two apart by their entity type codes.

namespace orlend::annotations
{

class CTvFont;

class IFontHolder
{
public:
    virtual ~IFontHolder() = default;
    virtual CTvFont* GetFont() = 0;
};

} // namespace orlend::annotations
