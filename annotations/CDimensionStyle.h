#pragma once

// The model's one dimension style: the defaults that CDimension::ApplyStyle copies into a
// dimension (colour, font, alignment, arrow type, text position) and the rules dimensions
// read at every draw (line width, hiding when seen edge-on or too small, flagging inexact
// values, keeping text upright, radius and diameter prefixes). The style is an entity of the
// model file that the model makes with itself and owns; its parent stays empty and it knows
// its model directly. It holds one counted reference on its font; copies made for undo share
// the pointer without a reference of their own.
//
// File form after the entity part (class version 4; all nineteen rows are always written):
// int32 font type (read and dropped), font reference (version 1 on), byte text aligned, byte
// keep upright, int32 value A, int32 value B (version 3 on), int32 line width, int32 arrow
// type, int32 value C (version 3 on), byte flag inexact, colour flag colour, byte show
// prefix, byte hide out of plane, double out-of-plane value, byte hide when small, double
// small size (pixels), colour dimension colour and colour second colour (version 2 on),
// int32 text position (version 4 on). Files below version 3 read with line width 1.

#include "foundation/CColor.h"
#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::annotations
{

class CTvFont;

class CDimensionStyle : public model::CEntity
{
    ORLEND_DECLARE_SERIAL(CDimensionStyle)

public:
    // The class factory's style: no model.
    CDimensionStyle() : CDimensionStyle(nullptr) {}
    // Every field at its default, with the default font of the model's table.
    explicit CDimensionStyle(model::CTarvioModel* model);
    // Every field but the model; the font is shared without a reference.
    CDimensionStyle(const CDimensionStyle& other);
    CDimensionStyle& operator=(const CDimensionStyle&) = delete;
    ~CDimensionStyle() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Marks the style changed and erases it; the font reference stays (the model gives it
    // back with SetFont before).
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges every field but the model.
    void Swap(CEntity* other) override;
    model::CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etDimensionStyle; }

    // Every field to its default, then CreateDefaultFont.
    void SetDefaults();
    // Font type 0, then the table's regular 12-point "Arial" of the style's model (else the
    // current model's) becomes the font, referenced; nothing without a model.
    void CreateDefaultFont();
    // The font; the default font is made first when there is none.
    CTvFont* GetFont();
    // The font as it is, possibly null.
    CTvFont* GetStoredFont() const { return m_font; }
    // Releases the old font and references the new one (nothing for the same font), marking
    // the style changed when asked; the current model's root component then drops the GL
    // objects of its entities, so dimensions draw their text anew.
    void SetFont(CTvFont* font, bool markChanged);

    // Each setter marks the style changed and assigns only when the value differs.
    void SetTextAligned(bool aligned);
    void SetKeepUpright(bool upright);
    void SetFlagInexact(bool flag);
    void SetShowPrefix(bool show);
    void SetHideOutOfPlane(bool hide);
    void SetHideWhenSmall(bool hide);
    void SetLineWidth(int32_t width);
    void SetArrowType(int32_t arrowType);
    void SetTextPosition(int32_t position);
    void SetValueB(int32_t value);
    void SetValueC(int32_t value);
    void SetSmallSize(double pixels);
    // The colour setters mark the style changed always.
    void SetFlagColor(const utils::CColor& color);
    void SetDimensionColor(const utils::CColor& color);
    void SetSecondColor(const utils::CColor& color);
    // A negative value becomes the minimum, one above the maximum the maximum; others stay.
    // Marks nothing.
    void SetOutOfPlaneValue(double value);

    double GetOutOfPlaneValue() const { return m_values.outOfPlaneValue; }
    static double GetMinOutOfPlaneValue();
    static double GetMaxOutOfPlaneValue();
    int32_t GetFontType() const { return m_values.fontType; }
    bool GetTextAligned() const { return m_values.textAligned; }
    bool GetKeepUpright() const { return m_values.keepUpright; }
    int32_t GetValueA() const { return m_values.valueA; }
    int32_t GetValueB() const { return m_values.valueB; }
    int32_t GetLineWidth() const { return m_values.lineWidth; }
    int32_t GetArrowType() const { return m_values.arrowType; }
    int32_t GetValueC() const { return m_values.valueC; }
    bool GetFlagInexact() const { return m_values.flagInexact; }
    const utils::CColor& GetFlagColor() const { return m_values.flagColor; }
    bool GetShowPrefix() const { return m_values.showPrefix; }
    bool GetHideOutOfPlane() const { return m_values.hideOutOfPlane; }
    bool GetHideWhenSmall() const { return m_values.hideWhenSmall; }
    double GetSmallSize() const { return m_values.smallSize; }
    const utils::CColor& GetDimensionColor() const { return m_values.dimensionColor; }
    const utils::CColor& GetSecondColor() const { return m_values.secondColor; }
    int32_t GetTextPosition() const { return m_values.textPosition; }

private:
    // The fields besides the model and the font, at their defaults.
    struct Values
    {
        int32_t fontType = 0;
        bool textAligned = false;
        bool keepUpright = true;
        int32_t valueA = 5;
        int32_t valueB = 10;
        int32_t lineWidth = 1;
        int32_t arrowType = 3;
        int32_t valueC = 10;
        bool flagInexact = false;
        utils::CColor flagColor{255, 0, 0, 255};
        bool showPrefix = true;
        bool hideOutOfPlane = false;
        double outOfPlaneValue = 0.6;
        bool hideWhenSmall = false;
        double smallSize = 10.0;
        utils::CColor dimensionColor{64, 64, 64, 255};
        utils::CColor secondColor;
        int32_t textPosition = 1;
    };

    model::CTarvioModel* m_model = nullptr;
    CTvFont* m_font = nullptr;
    Values m_values;
};

// The dimension style of the current model, null without a current model.
CDimensionStyle* GetCurrentDimensionStyle();

} // namespace orlend::annotations
