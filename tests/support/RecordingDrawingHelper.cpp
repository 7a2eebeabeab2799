#include "tests/support/RecordingDrawingHelper.h"

#include "imageutils/ImageRep.h"

#include <cstring>
#include <utility>

namespace tarvio::testing
{
namespace
{
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

uint32_t RecordingDrawingHelper::CreateTexture(const orlend::imageutils::ImageRep& image,
                                               bool mipmaps, bool /*linearFiltering*/,
                                               bool /*repeat*/)
{
    int alpha = 255;
    if (image.GetBytesPerPixel() == 4 && image.GetPixels() != nullptr)
    {
        alpha = image.GetPixels()[3];
    }
    m_calls.push_back("create " + std::to_string(image.GetWidth()) + "x" +
                      std::to_string(image.GetHeight()) + " alpha " + std::to_string(alpha) +
                      " mipmaps " + std::to_string(mipmaps ? 1 : 0));
    return m_failCreate ? 0 : m_nextName++;
}

void RecordingDrawingHelper::DeleteTexture(uint32_t name)
{
    m_calls.push_back("delete " + std::to_string(name));
}

void RecordingDrawingHelper::BindTexture(uint32_t name)
{
    m_calls.push_back("bind " + std::to_string(name));
}

void RecordingDrawingHelper::SetTexturingEnabled(bool enabled)
{
    m_calls.push_back(enabled ? "texturing on" : "texturing off");
}

void RecordingDrawingHelper::SetTextureGen(const double planeS[4], const double planeT[4])
{
    m_calls.push_back("texgen " + Number(planeS[0]) + "," + Number(planeS[1]) + "," +
                      Number(planeS[2]) + "," + Number(planeS[3]) + " " + Number(planeT[0]) + "," +
                      Number(planeT[1]) + "," + Number(planeT[2]) + "," + Number(planeT[3]));
}

void RecordingDrawingHelper::DisableTextureGen()
{
    m_calls.push_back("texgen off");
}

void RecordingDrawingHelper::PushMatrix(int32_t mode)
{
    m_calls.push_back("push " + std::to_string(mode));
}

void RecordingDrawingHelper::PopMatrix(int32_t mode)
{
    m_calls.push_back("pop " + std::to_string(mode));
}

void RecordingDrawingHelper::LoadIdentity(int32_t mode)
{
    m_calls.push_back("identity " + std::to_string(mode));
}

void RecordingDrawingHelper::MultMatrix(int32_t mode, const double /*matrix*/[16])
{
    m_calls.push_back("mult " + std::to_string(mode));
}

void RecordingDrawingHelper::Translate(int32_t mode, double x, double y, double z)
{
    m_calls.push_back("translate " + std::to_string(mode) + " " + Number(x) + "," + Number(y) +
                      "," + Number(z));
}

void RecordingDrawingHelper::Scale(int32_t mode, double x, double y, double z)
{
    m_calls.push_back("scale " + std::to_string(mode) + " " + Number(x) + "," + Number(y) + "," +
                      Number(z));
}

void RecordingDrawingHelper::GetViewport(int32_t viewport[4])
{
    std::memcpy(viewport, m_viewport, sizeof(m_viewport));
}

void RecordingDrawingHelper::ReadPixels(int32_t /*readBuffer*/, int32_t /*x*/, int32_t /*y*/,
                                        int32_t width, int32_t height, int32_t /*format*/,
                                        int32_t /*type*/, void* destination)
{
    const size_t size = ((static_cast<size_t>(width) + 3) & ~size_t(3)) * height;
    auto* bytes = static_cast<uint8_t*>(destination);
    for (size_t i = 0; i < size; ++i)
    {
        bytes[i] = i < m_pixels.size() ? m_pixels[i] : 0;
    }
    m_calls.push_back("read " + std::to_string(width) + "x" + std::to_string(height));
}

std::vector<std::string> RecordingDrawingHelper::Take()
{
    return std::exchange(m_calls, {});
}

void RecordingModelView::SetColor(const orlend::utils::CColor& color)
{
    if (color.GetPacked() == 0)
    {
        return;
    }
    m_helper.m_calls.push_back(
        "color " + std::to_string(color.GetRed()) + "," + std::to_string(color.GetGreen()) + "," +
        std::to_string(color.GetBlue()) + "," + std::to_string(color.GetAlpha()));
}

} // namespace tarvio::testing
