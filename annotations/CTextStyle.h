#pragma once

// The model's one text style: the default appearance of its texts. It holds two fonts and
// two colours, one pair for leader text (attached to a point of the model) and one for
// screen text, and the defaults of a text's arrow type, leader line width, hide-when-the-
// view-changes flag and leader type. Both fonts hold a counted reference; copies made for
// undo share the pointers without references of their own. The model makes the style with
// itself and reads and writes it in place.
//
// File form after the entity part (class version 5): the leader-text font, as a reference
// (every version but 3) or, in version 3, as a description (archive string face name, int32
// point size, byte bold, byte italic, one more archive string that is dropped); int32
// leader type, int32 leader line width, byte hide when view changes, int32 arrow type, byte
// option flag; colour leader-text colour (version 2 on); colour screen-text colour and the
// screen-text font reference (version 5 on, written only for save versions 6000 and later).

#include "foundation/CColor.h"
#include "kernel/CEntity.h"

#include <cstdint>

namespace orlend::annotations
{

class CTvFont;

class CTextStyle : public model::CEntity
{
    ORLEND_DECLARE_SERIAL(CTextStyle)

public:
    // The class factory's style: no model and, until it is read or attached, no fonts.
    CTextStyle();
    // The defaults, with both fonts the default font of the model's table.
    explicit CTextStyle(model::CTarvioModel* model);
    // Both font pointers (no references taken), every option and both colours; no model.
    CTextStyle(const CTextStyle& other);
    CTextStyle& operator=(const CTextStyle&) = delete;
    ~CTextStyle() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Marks the style changed and erases it; its font references stay.
    void Erase() override;
    CEntity* Clone() const override;
    // Exchanges both font pointers, every option and both colours.
    void Swap(CEntity* other) override;
    model::CTarvioModel* GetModel() const override { return m_model; }
    int32_t CheckValidity(int32_t mode, model::ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return model::etTextStyle; }

    // The option setters mark the style changed and assign only when the value differs.
    virtual void SetArrowType(int32_t arrowType);
    virtual int32_t GetArrowType() const { return m_values.arrowType; }
    virtual void SetLineWidth(int32_t width);
    virtual int32_t GetLineWidth() const { return m_values.lineWidth; }
    virtual void SetHideWhenViewChanges(bool hide);
    virtual bool GetHideWhenViewChanges() const { return m_values.hideWhenViewChanges; }
    // 0 none (screen text), 1 view based, 2 pushpin.
    virtual void SetLeaderType(int32_t leaderType);
    virtual int32_t GetLeaderType() const { return m_values.leaderType; }
    virtual void SetOptionFlag(bool flag);
    virtual bool GetOptionFlag() const { return m_values.optionFlag; }
    virtual void SetLeaderTextColor(const utils::CColor& color);
    virtual void GetLeaderTextColor(utils::CColor& color) const
    {
        color = m_values.leaderTextColor;
    }
    virtual void SetScreenTextColor(const utils::CColor& color);
    virtual void GetScreenTextColor(utils::CColor& color) const
    {
        color = m_values.screenTextColor;
    }

    // The regular 12-point "Tahoma" of the table of the style's model (else the current
    // model's) becomes both fonts, with reference counting; nothing without a model.
    void CreateDefaultFonts();
    // CreateDefaultFonts when the style has no leader-text font.
    void EnsureFont();
    // The leader-text font, after EnsureFont.
    CTvFont* GetFont();
    // The screen-text font, after EnsureFont.
    CTvFont* GetSecondFont();
    // The fonts as they are, possibly null.
    CTvFont* GetStoredFont() const { return m_leaderFont; }
    CTvFont* GetStoredSecondFont() const { return m_screenFont; }
    // Nothing for the font already held; else marks the style changed when asked, releases
    // the old font, stores the new one (may be null) and references it.
    void SetFont(CTvFont* font, bool markChanged);
    void SetSecondFont(CTvFont* font, bool markChanged);

private:
    // The options and colours, at the defaults of a style made for a model.
    struct Values
    {
        int32_t arrowType = 3;
        int32_t lineWidth = 1;
        bool hideWhenViewChanges = false;
        int32_t leaderType = 2;
        bool optionFlag = true;
        utils::CColor leaderTextColor{0, 0, 0, 255};
        utils::CColor screenTextColor{0, 0, 0, 255};
    };

    void ReadLeaderFontDescription(mfc::CArchive& archive);

    model::CTarvioModel* m_model = nullptr;
    CTvFont* m_leaderFont = nullptr;
    CTvFont* m_screenFont = nullptr;
    Values m_values;
};

// The text style of the current model, null without a current model.
CTextStyle* GetCurrentTextStyle();

} // namespace orlend::annotations
