#include "tests/gfx/fuzz/ImageFileFuzzCheck.h"

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlFile.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace gfx_tests
{
namespace
{

using namespace Vor::Core;
using namespace Vor::Gfx;

// A private folder for the input's copies, removed when the process ends.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/image_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        if (path_.empty())
            return;
        for (const char* name : kNames)
            std::remove(file(name).c_str());
        rmdir(path_.c_str());
    }
    bool ready() const { return !path_.empty(); }
    std::string file(const char* name) const { return path_ + "/" + name; }

    // Without an extension the content picks the reader; .tga picks the TGA reader.
    static constexpr const char* kNames[] = {"input", "input.tga"};

private:
    std::string path_;
};

bool writeInput(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// The image's state after a load that returned loaded.
bool consistent(vlImage& image, bool loaded, const char* step)
{
    // The step that broke an invariant, for whoever looks at the failing input.
    struct Report
    {
        const char* step;
        ~Report()
        {
            if (step != nullptr)
                std::fprintf(stderr, "image file check failed: %s\n", step);
        }
    } report{step};
    if (!loaded)
    {
        if (image.getData() == nullptr)
            report.step = nullptr;
        return report.step == nullptr;
    }
    if (image.getData() == nullptr || image.getWidth() < 1 || image.getHeight() < 1 ||
        image.getWidth() > vlImage::kMaxSide || image.getHeight() > vlImage::kMaxSide ||
        image.getImageSize() <= 0)
        return false;
    // Every byte of the stated size must be there (the address sanitizer checks the reads).
    unsigned sum = 0;
    const unsigned char* bytes = image.getData();
    for (int i = 0; i < image.getImageSize(); ++i)
        sum += bytes[i];
    volatile unsigned sink = sum;
    (void)sink;
    image.validateIndicesForClut();
    report.step = nullptr;
    return true;
}

} // namespace

bool CheckImageFileInput(const uint8_t* data, size_t size)
{
    static ScratchFolder folder;
    if (!folder.ready())
        return false;
    for (const char* name : ScratchFolder::kNames)
    {
        const std::string path = folder.file(name);
        if (!writeInput(path, data, size))
            return false;
        vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
        if (image == nullptr ||
            !consistent(*image, image->loadFile(path.c_str()), "loadFile(path)"))
            return false;

        // The same bytes with a metadata request, as the viewer asks for a GPS tag.
        vlSmartPointer<vlImageMetaDataList> requests(vlImageMetaDataList::_instantiateRef());
        vlSmartPointer<vlImageMetaData> request(vlImageMetaData::_instantiateRef());
        request->setModel(3);
        request->setFieldName("GPSLatitude");
        requests->append(request.get());
        vlSmartPointer<vlFile> file(vlFile::_instantiateRef());
        file->setName(path.c_str());
        if (!consistent(*image, image->loadFile(file.get(), requests.get()),
                        "loadFile(file, requests)"))
            return false;
        if (request->getDataBuffer() == nullptr && request->getDataBufferLength() != 0)
            return false;

        const int levels = vlImage::getNumberOfLevelsInFile(path.c_str());
        if (levels < 0)
            return false;
        vlSmartPointer<vlImage> level(vlImage::_instantiateRef());
        if (level == nullptr ||
            !consistent(*level, level->loadLevelFromFile(path.c_str(), 1), "loadLevelFromFile(1)"))
            return false;
    }
    return true;
}

} // namespace gfx_tests
