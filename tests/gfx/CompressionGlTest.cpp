// The block decoders against Mesa's: blocks uploaded with glCompressedTexImage2D and read
// back with glGetTexImage on a GLX pbuffer context of the test display. ETC1 data goes up
// as GL_COMPRESSED_RGB8_ETC2, which decodes ETC1 blocks alike.

#include "gfx/compression/DxtcCompressor.h"
#include "gfx/compression/EtcCompressor.h"
#include "tests/gfx/CompressionPictures.h"
#include "tests/support/GlTestSuite.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace image_codec_compression;

namespace
{

bool HasExtension(const char* name)
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

// ETC2 is core from OpenGL 4.3 on and comes with ARB_ES3_compatibility before that.
bool HasEtc2()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const double number = version != nullptr ? std::atof(version) : 0.0;
    return number >= 4.3 || HasExtension("GL_ARB_ES3_compatibility");
}

// The pixels Mesa decodes from the blocks of a height x width picture, rows packed. The
// texture is drawn texel for texel (nearest filtering, a viewport of its size) into a frame
// buffer object and read back: Mesa cannot read ETC2 textures back with glGetTexImage.
std::vector<uint8_t> MesaDecode(GLenum internal_format, GLenum format, uint32_t pixel_bytes,
                                const CompressedBlockImage& image)
{
    const BlockImageMetadata& m = image.GetMetadata();
    const auto width = static_cast<GLsizei>(m.width);
    const auto height = static_cast<GLsizei>(m.height);
    GLuint framebuffer = 0;
    GLuint colour = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0,
                           static_cast<GLsizei>(image.GetDataSize()), image.GetData());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();

    // Texture row 0 lies at the bottom of the viewport, which glReadPixels returns first.
    std::vector<uint8_t> pixels(size_t{m.width} * m.height * pixel_bytes, 0x5A);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels.data());
    const GLenum error = glGetError();
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &texture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &framebuffer);
    if (error != GL_NO_ERROR)
        return {};
    return pixels;
}

struct MesaCase
{
    const char* name;
    bool etc;
    int format;
    GLenum internal_format;
    GLenum read_format;
    uint32_t pixel_bytes;
    // Largest difference allowed per channel. DXT: Mesa expands 5-6-5 by replicating the top
    // bits (white is 255) where this decoder shifts (248, 252, 248), and its thirds round;
    // both stay under 8. ETC1 decodes the same integers in both.
    int tolerance;
};

const MesaCase kMesaCases[] = {
    {"Dxt1", false, FORMAT_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB, 3, 8},
    {"Dxt5", false, FORMAT_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, 4, 8},
    {"Etc1", true, FORMAT_RGB, GL_COMPRESSED_RGB8_ETC2, GL_RGB, 3, 0},
};

class DecoderAgainstMesa : public GlTestSuite, public ::testing::WithParamInterface<MesaCase>
{
protected:
    void SetUp() override
    {
        GlTestSuite::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const MesaCase& c = GetParam();
        if (c.etc && !HasEtc2())
            GTEST_SKIP() << "the GL implementation has no ETC2 textures";
        if (!c.etc && !HasExtension("GL_EXT_texture_compression_s3tc"))
            GTEST_SKIP() << "the GL implementation has no S3TC textures";
    }

    std::unique_ptr<BlockCompressor> codec() const
    {
        if (GetParam().etc)
            return std::make_unique<EtcCompressor>();
        return std::make_unique<DxtcCompressor>();
    }

    void expectSameAsMesa(const CompressedBlockImage& image, const std::string& what)
    {
        const MesaCase& c = GetParam();
        std::vector<uint8_t> ours;
        ASSERT_TRUE(codec()->Decompress(image, &ours)) << what;
        const std::vector<uint8_t> mesa =
            MesaDecode(c.internal_format, c.read_format, c.pixel_bytes, image);
        ASSERT_EQ(mesa.size(), ours.size()) << what << ": the upload failed";
        int worst = 0;
        size_t worst_at = 0;
        for (size_t i = 0; i < ours.size(); ++i)
        {
            const int d = std::abs(int(ours[i]) - int(mesa[i]));
            if (d > worst)
                worst = d, worst_at = i;
        }
        EXPECT_LE(worst, c.tolerance) << what << ": byte " << worst_at << " ours "
                                      << int(ours[worst_at]) << ", Mesa's " << int(mesa[worst_at]);
    }
};

INSTANTIATE_TEST_SUITE_P(Formats, DecoderAgainstMesa, ::testing::ValuesIn(kMesaCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_P(DecoderAgainstMesa, EncodedPicturesDecodeAlike)
{
    const MesaCase& c = GetParam();
    // Whole blocks, and partial blocks in both directions.
    const uint32_t sizes[][2] = {{16, 16}, {12, 20}, {5, 6}, {1, 3}};
    for (const auto& size : sizes)
    {
        const auto pixels = gfxtest::GradientWithNoise(size[1], size[0], c.pixel_bytes);
        CompressedBlockImage image;
        ASSERT_TRUE(
            codec()->Compress(c.format, size[0], size[1], 0, pixels.data(), pixels.size(), &image));
        expectSameAsMesa(image, std::to_string(size[0]) + "x" + std::to_string(size[1]));
    }
}

TEST_P(DecoderAgainstMesa, ArbitraryBlocksDecodeAlike)
{
    // Random blocks reach what the encoders never write: DXT1's three-colour mode, DXT5's
    // six-value alphas, ETC1's individual mode with every table. ETC1 blocks keep the
    // differential bit clear: differential sums outside 5 bits are not ETC1 (ETC2 reads
    // them as its other modes).
    const MesaCase& c = GetParam();
    const size_t block_bytes = c.pixel_bytes == 4 ? 16 : 8;
    std::vector<uint8_t> data(64 * block_bytes);
    uint32_t state = 12345;
    for (uint8_t& byte : data)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    if (c.etc)
        for (size_t b = 0; b < data.size(); b += 8)
            data[b + 3] &= static_cast<uint8_t>(~0x02);
    BlockImageMetadata m;
    m.format = c.format;
    m.compressor_name = c.etc ? "etc" : "dxtc";
    m.height = m.width = m.padded_height = m.padded_width = 32;
    expectSameAsMesa(CompressedBlockImage(m, data.data(), data.size()), "random blocks");
}

} // namespace
