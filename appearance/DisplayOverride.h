#pragma once

// Changes the rendering options and two shadow switches of a view's model for the length of
// one scoped operation (a printed page, an off-screen image) and puts everything back at the
// end, announcing it with "DisplayOverrideRestoreNotification" {view}.

#include <cstdint>
#include <memory>

namespace orlend::render
{
class IModelView;
}

namespace orlend::appearance
{

class CRenderingOptions;

// Bits given to DisplayOverride::Apply.
enum DisplayOverrideFlags : uint32_t
{
    PlainStyle = 0x01, // plain edges, no horizon or ground, white on black, no watermarks
    NoShadows = 0x02,
    NoAnnotations = 0x04, // no text and dimensions
    WhiteBackground = 0x08,
    NoWatermarks = 0x10,
    ShowAxes = 0x20,
    KeepAxes = 0x40,
    MarkOverride = 0x80,
    KeepViewDecorations = 0x100, // view name, instance axes, edit context, selection display
};

class DisplayOverride
{
public:
    // Applies the flags at once when a view is given.
    explicit DisplayOverride(render::IModelView* view = nullptr, uint32_t flags = 0);
    ~DisplayOverride();
    DisplayOverride(const DisplayOverride&) = delete;
    DisplayOverride& operator=(const DisplayOverride&) = delete;

    // Saves the model's options and applies the flags; observers hear nothing. A null view
    // does nothing; an override already active is restored first.
    void Apply(render::IModelView* view, uint32_t flags);
    // Assigns the saved options back (posting their codes) and posts the restore
    // notification; nothing while inactive.
    void Restore();

    bool IsActive() const { return m_view != nullptr; }

private:
    render::IModelView* m_view = nullptr;
    std::unique_ptr<CRenderingOptions> m_savedOptions;
    bool m_savedDisplayShadows = true;
    bool m_savedDisplayNorth = false;
};

} // namespace orlend::appearance
