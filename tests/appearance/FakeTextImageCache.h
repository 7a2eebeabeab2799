#pragma once

// A recording stand-in of the tiled text cache: every call is logged as text in one shared
// log, and every text measures the same width.

#include "appearance/TextImageCacheHook.h"

#include <memory>
#include <string>
#include <vector>

namespace appearancetest
{

inline std::vector<std::string>& GLImageLog()
{
    static std::vector<std::string> log;
    return log;
}

class FakeTextCache : public orlend::appearance::IGLTiledTextImageCache
{
public:
    static inline double measuredWidth = 40.0;

    double MeasureText(const orlend::utils::orlend_ustring& text,
                       const orlend::utils::orlend_ustring& font, int32_t points, bool,
                       bool) override
    {
        GLImageLog().push_back("MeasureText(" + text.ToUtf8() + ", " + font.ToUtf8() + ", " +
                               std::to_string(points) + ")");
        return measuredWidth;
    }
    bool BuildImage(orlend::render::IDrawingHelper*, const orlend::utils::orlend_ustring& text,
                    const orlend::utils::orlend_ustring& font, int32_t height, bool, bool) override
    {
        GLImageLog().push_back("BuildImage(" + text.ToUtf8() + ", " + font.ToUtf8() + ", " +
                               std::to_string(height) + ")");
        return true;
    }
    void DrawImage(orlend::render::IDrawingHelper*) override { GLImageLog().push_back("DrawText"); }
    void Release(orlend::render::IDrawingHelper*) override
    {
        GLImageLog().push_back("ReleaseText");
    }
};

// Installs the fakes for its scope and empties the log.
class FakeTextImages
{
public:
    FakeTextImages()
    {
        GLImageLog().clear();
        orlend::appearance::SetTextImageCacheMaker(
            [] {
                return std::unique_ptr<orlend::appearance::IGLTiledTextImageCache>(
                    new FakeTextCache);
            });
    }
    ~FakeTextImages() { orlend::appearance::SetTextImageCacheMaker(nullptr); }
    FakeTextImages(const FakeTextImages&) = delete;
    FakeTextImages& operator=(const FakeTextImages&) = delete;
};

} // namespace appearancetest
