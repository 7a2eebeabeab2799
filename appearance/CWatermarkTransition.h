#pragma once

// Fades the watermarks of one scene into those of the next while a scene transition runs.
// Watermark lists hold the watermarks drawn behind the model, a model marker (a null entry),
// then those drawn in front. Watermarks the same for the transition in the same group of
// both lists stay unchanged; the others of the first list fade out and those of the second
// fade in. Every watermark held is referenced.

#include <memory>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CWatermark;

class CWatermarkTransition
{
public:
    using List = std::vector<CWatermark*>;

    // Null when both lists are empty.
    static std::unique_ptr<CWatermarkTransition> Create(const List& from, const List& to);

    CWatermarkTransition() = default;
    CWatermarkTransition(const CWatermarkTransition&) = delete;
    CWatermarkTransition& operator=(const CWatermarkTransition&) = delete;
    // Releases every watermark still held, textures untouched.
    ~CWatermarkTransition();

    // Remakes the fading textures for the progress t (0 to 1).
    void Draw(double t, render::IModelView& view);
    // Behind: fading out, unchanged, fading in; in front the same for the front group.
    void DrawLayer(render::IModelView& view, bool backgroundPass);
    // Deletes every texture through the current drawing helper and releases every watermark.
    void ReleaseAll();

    enum Group
    {
        kFadingOutBehind,
        kFadingInBehind,
        kUnchangedBehind,
        kFadingOutInFront,
        kFadingInInFront,
        kUnchangedInFront,
        kGroupCount,
    };
    const List& GetList(Group group) const { return m_lists[group]; }

private:
    void Hold(Group group, CWatermark* watermark);

    List m_lists[kGroupCount];
};

} // namespace orlend::model
