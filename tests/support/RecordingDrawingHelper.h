#pragma once

// Recording fakes of the drawing interfaces the model kernel draws through: every call as a
// line of text ("bind 3", "create 4x2 alpha 100 mipmaps 1"), texture names handed out from 1
// on, and a model view around the helper that records the colours set on it.

#include "render/api/IDrawingHelper.h"
#include "render/api/IModelView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvio::testing
{

class RecordingDrawingHelper : public orlend::render::IDrawingHelper
{
public:
    // Records the image's size, the alpha of its first pixel (255 for pixels without alpha)
    // and the flags; answers the next name, or 0 while failCreate is set.
    uint32_t CreateTexture(const orlend::imageutils::ImageRep& image, bool mipmaps,
                           bool linearFiltering, bool repeat) override;
    void DeleteTexture(uint32_t name) override;
    void BindTexture(uint32_t name) override;
    void SetTexturingEnabled(bool enabled) override;
    void SetTextureGen(const double planeS[4], const double planeT[4]) override;
    void DisableTextureGen() override;
    void PushMatrix(int32_t mode) override;
    void PopMatrix(int32_t mode) override;
    void LoadIdentity(int32_t mode) override;
    void MultMatrix(int32_t mode, const double matrix[16]) override;
    void Translate(int32_t mode, double x, double y, double z) override;
    void Scale(int32_t mode, double x, double y, double z) override;
    // Answers the viewport member.
    void GetViewport(int32_t viewport[4]) override;
    // Fills the destination from the pixels member (rows of the requested width padded to 4
    // bytes, bottom row first); zero bytes where it has none.
    void ReadPixels(int32_t readBuffer, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t format, int32_t type, void* destination) override;

    // The lines recorded since the last call, which empties the record.
    std::vector<std::string> Take();

    std::vector<std::string> m_calls;
    uint32_t m_nextName = 1;
    bool m_failCreate = false;
    int32_t m_viewport[4] = {0, 0, 0, 0};
    std::vector<uint8_t> m_pixels;
};

class RecordingModelView : public orlend::render::IModelView
{
public:
    orlend::model::CTarvioModel* GetModel() override { return m_model; }
    orlend::render::IDrawingHelper* GetDrawingHelper() override { return &m_helper; }
    int32_t GetDrawMode() override { return m_drawMode; }
    // Recorded in the helper's list as "color r,g,b,a"; the unset colour records nothing.
    void SetColor(const orlend::utils::CColor& color) override;

    orlend::model::CTarvioModel* m_model = nullptr;
    int32_t m_drawMode = 0;
    RecordingDrawingHelper m_helper;
};

} // namespace tarvio::testing
