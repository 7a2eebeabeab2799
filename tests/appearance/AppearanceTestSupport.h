#pragma once

// Shared pieces of the appearance tests: small encoded pictures made through the image
// library, little-endian byte builders, and scopes for the class versions of the file being
// read and the save format being written.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageFileType.h"
#include "imageutils/ImageRep.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace appearancetest
{

using kerneltest::Bytes;

// A width x height picture of the pixel type whose pixels differ from each other.
inline std::unique_ptr<orlend::imageutils::ImageRep>
MakeImage(int width, int height, orlend::imageutils::ImageRep::PixelType type, uint8_t alpha = 255)
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    if (!image->Create(width, height, type))
    {
        return nullptr;
    }
    const int bytes = image->GetBytesPerPixel();
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image->GetRowPointer(y);
        for (int x = 0; x < width; ++x)
        {
            for (int c = 0; c < bytes; ++c)
            {
                row[x * bytes + c] = static_cast<uint8_t>(40 * x + 70 * y + 30 * c);
            }
            if (bytes == 4)
            {
                row[x * bytes + 3] = alpha;
            }
        }
    }
    return image;
}

// The file bytes of a small picture of the type: RGB for JPEG, Targa, BMP; RGBA for PNG;
// grey (a palette image) for GIF.
inline Bytes EncodedPicture(orlend::imageutils::ImageFileType type, int width = 8, int height = 6)
{
    using orlend::imageutils::ImageRep;
    const ImageRep::PixelType pixels =
        type == orlend::imageutils::kImageTypePNG   ? ImageRep::kPixelRGBA
        : type == orlend::imageutils::kImageTypeGIF ? ImageRep::kPixelGray
                                                    : ImageRep::kPixelRGB;
    auto image = MakeImage(width, height, pixels);
    orlend::imageutils::CompressedImage encoded;
    if (image == nullptr || !encoded.Encode(*image, type, type == 1 ? 90 : 4))
    {
        return {};
    }
    return Bytes(encoded.GetBytes(), encoded.GetBytes() + encoded.GetLength());
}

inline Bytes Int32(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

inline Bytes Double(double value)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    return Bytes(bytes, bytes + 8);
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Makes the file being read record the given class versions (and no others) for its scope.
class LoadedVersions
{
public:
    LoadedVersions(std::initializer_list<std::pair<const char*, uint32_t>> versions)
    {
        auto* map = new orlend::model::CVersionMap;
        for (const auto& [name, version] : versions)
        {
            map->SetVersion(name, version);
        }
        orlend::model::SetActiveVersionMap(map);
    }
    // The versions of a file written in the save format.
    explicit LoadedVersions(int32_t saveVersion)
    {
        auto* map = new orlend::model::CVersionMap;
        for (const auto& [name, version] :
             orlend::model::SaveVersionTable(saveVersion)->GetEntries())
        {
            map->SetVersion(name, version);
        }
        orlend::model::SetActiveVersionMap(map);
    }
    ~LoadedVersions() { orlend::model::SetActiveVersionMap(nullptr); }
    LoadedVersions(const LoadedVersions&) = delete;
    LoadedVersions& operator=(const LoadedVersions&) = delete;
};

class SaveFormat
{
public:
    explicit SaveFormat(int32_t saveVersion) { orlend::model::SetSaveVersion(saveVersion); }
    ~SaveFormat() { orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion); }
    SaveFormat(const SaveFormat&) = delete;
    SaveFormat& operator=(const SaveFormat&) = delete;
};

} // namespace appearancetest
