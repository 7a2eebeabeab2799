/*
 * Takes the place of the text drawing interface and keeps two records: a log of call texts and a
 * list of drawn texts with their arguments. DrawText adds one entry to each, so the nth "DrawText"
 * in Calls belongs to the nth element of Texts. The fog switch is the only setting that can be
 * read back.
 */
#pragma once

// A text drawer that records what texts and dimensions ask of it: "SetLineStipple(0x3333)",
// "PrepareTextCache(smooth)", and "DrawText(x y z, code, justification, outline, text,
// facing, upright)" with the text kept beside the call. It draws nothing.

#include "foundation/orlend_ustring.h"
#include "geometry/CPoint3d.h"
#include "render/api/ITextDrawingHelper.h"
#include "tests/support/CallText.h"

#include <string>
#include <vector>

namespace tarvio::testing
{

class RecordingTextDrawer : public orlend::render::ITextDrawingHelper
{
public:
    // DrawText fills this by position, so the field order must follow its braces. The last five
    // fields are all bool, and swapping two would still compile.
    struct DrawnText
    {
        orlend::geometry::CPoint3d anchor;
        orlend::utils::orlend_ustring text;
        int32_t code = 0;
        int32_t justification = 0;
        bool hasColor = false;
        bool outline = false;
        bool drawsText = false;
        bool facing = false;
        bool upright = false;
    };

    void SetDepthFunc(int function) override
    {
        m_calls.push_back(CallText("SetDepthFunc", function));
    }
    void SetLineStipple(uint16_t pattern) override
    {
        // Logged in hexadecimal, so a test compares with 0x3333 and not 13107.
        m_calls.push_back(CallText("SetLineStipple", HexText(pattern)));
    }
    bool IsFogEnabled() override { return m_fog; }
    void SetFogEnabled(bool enabled) override
    {
        // Kept so that code which saves, changes and restores the fog gets its own value back. The
        // call is logged even when the value stays the same.
        m_fog = enabled;
        m_calls.push_back(CallText("SetFogEnabled", enabled));
    }
    void PrepareTextCache(orlend::annotations::IGLTextCache**, const orlend::annotations::CTvFont*,
                          bool smooth) override
    {
        // The cache pointer is not written, so the caller's pointer keeps the value it had, null
        // included.
        m_calls.push_back(CallText("PrepareTextCache", smooth));
    }
    void DrawText(const orlend::annotations::CTvFont*, const orlend::geometry::CPoint3d& anchor,
                  const orlend::utils::orlend_ustring& text, int32_t code, int32_t justification,
                  const orlend::utils::CColor* color, bool drawOutline, bool drawText, bool facing,
                  const orlend::geometry::CPlane3d*, bool orient,
                  orlend::annotations::IGLTextCache*) override
    {
        m_calls.push_back("DrawText");
        // Anchor and text are stored by value and outlive the caller's objects. Of the color,
        // which may be null, only its presence is kept.
        m_texts.push_back({anchor, text, code, justification, color != nullptr, drawOutline,
                           drawText, facing, orient});
    }

    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<DrawnText>& Texts() const { return m_texts; }

private:
    std::vector<std::string> m_calls;
    std::vector<DrawnText> m_texts;
    bool m_fog = false;
};

} // namespace tarvio::testing
