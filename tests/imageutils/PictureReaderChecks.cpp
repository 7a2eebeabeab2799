/*
 * Decodes the same bytes through the image code and through FreeImage directly and compares the
 * results, and feeds cut or patched files to the image code to see how it answers. Bitmaps are
 * handled as raw pointers, and the helper that obtained one unloads it before it returns normally.
 * A failed ASSERT leaves the helper and not the test that called it, so that test goes on with its
 * next statement.
 */
#include "tests/imageutils/PictureReaderChecks.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"

#include <gtest/gtest.h>

#include <FreeImage.h>
#include <cstdlib>
#include <cstring>

namespace orlend::imageutils::testing
{

Bytes ImageFixture(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return ReadFile(std::string(root != nullptr ? root : ".") + "/tests/fixtures/gfx/imagefiles/" +
                    name);
}

void ExpectSameAsLibrary(const Bytes& file, int type, int flags)
{
    ImageFileType found = kImageTypeUnknown;
    FIBITMAP* ours = LoadImageMemory(file.size(), file.data(), found);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(found, type);
    // The stream reads from the caller's buffer, so file has to stay alive until the stream is
    // closed. FreeImage takes a non-const pointer, hence the cast.
    FIMEMORY* stream =
        FreeImage_OpenMemory(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()));
    FIBITMAP* loaded = FreeImage_LoadFromMemory(
        static_cast<FREE_IMAGE_FORMAT>(FormatFromImageFileType(static_cast<ImageFileType>(type))),
        stream, flags);
    FreeImage_CloseMemory(stream);
    ASSERT_NE(loaded, nullptr);
    FIBITMAP* theirs = NormaliseLoadedBitmap(loaded);
    // Normalising may hand back the same bitmap or a new one. Comparing the pointers keeps one
    // bitmap from being unloaded twice and still frees the first when the result is new or null.
    if (theirs != loaded)
    {
        FreeImage_Unload(loaded);
    }
    ASSERT_NE(theirs, nullptr);
    const unsigned width = FreeImage_GetWidth(ours);
    const unsigned height = FreeImage_GetHeight(ours);
    const unsigned bits = FreeImage_GetBPP(ours);
    EXPECT_EQ(width, FreeImage_GetWidth(theirs));
    EXPECT_EQ(height, FreeImage_GetHeight(theirs));
    EXPECT_EQ(bits, FreeImage_GetBPP(theirs));
    // Without equal sides and depth the loop would read past the end of the smaller bitmap.
    if (width == FreeImage_GetWidth(theirs) && height == FreeImage_GetHeight(theirs) &&
        bits == FreeImage_GetBPP(theirs))
    {
        int differing = 0;
        for (unsigned y = 0; y < height; ++y)
        {
            const BYTE* a = FreeImage_GetScanLine(ours, static_cast<int>(y));
            const BYTE* b = FreeImage_GetScanLine(theirs, static_cast<int>(y));
            // Counts pixel bytes, leaving out row padding: 7 pixels of 24 bits are 21 bytes in a
            // 24-byte scan line.
            for (unsigned i = 0; i < width * bits / 8; ++i)
            {
                // The counter rises for each differing byte, but a message is written just for the
                // first eight.
                if (a[i] != b[i] && differing++ < 8)
                {
                    ADD_FAILURE() << "row " << y << " byte " << i << ": " << int(a[i])
                                  << " where the library gave " << int(b[i]);
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
    FreeImage_Unload(ours);
    FreeImage_Unload(theirs);
}

void ExpectEveryCutRefusedOrDecoded(const Bytes& file)
{
    // Runs from an empty buffer to one byte short of the whole file.
    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        ImageRep part;
        const bool loaded = part.LoadFromMemory(file.data(), static_cast<int>(cut));
        EXPECT_EQ(loaded, part.IsValid()) << cut;
    }
}

void ExpectPatchesRefused(const Bytes& good, const std::vector<Patch>& patches,
                          FIBITMAP* (*decode)(const uint8_t*, size_t))
{
    FIBITMAP* sound = decode(good.data(), good.size());
    // Shows that a later refusal comes from the patch and not from a file the decoder would refuse
    // anyway.
    EXPECT_NE(sound, nullptr) << "the file unpatched";
    UnloadBitmap(sound);
    for (const Patch& patch : patches)
    {
        // Keeps the memcpy below inside the copy.
        ASSERT_LE(patch.offset + patch.bytes.size(), good.size()) << patch.name;
        Bytes patched = good;
        std::memcpy(patched.data() + patch.offset, patch.bytes.data(), patch.bytes.size());
        FIBITMAP* decoded = decode(patched.data(), patched.size());
        EXPECT_EQ(decoded, nullptr) << patch.name;
        UnloadBitmap(decoded);
        ImageRep image;
        EXPECT_FALSE(image.LoadFromMemory(patched.data(), static_cast<int>(patched.size())))
            << patch.name;
    }
}

} // namespace orlend::imageutils::testing
