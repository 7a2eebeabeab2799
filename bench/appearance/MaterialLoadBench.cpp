// 200 textured materials, each with a picture of its own held as a 1 MB JPEG, written to
// and read from a memory archive, beside memcpy of the same bytes. Loading keeps the encoded
// bytes and decodes nothing, so a load should cost little more than one copy of the bytes.
//
// Counters of each pass: decodes (CDib's process-wide decode counter; 0 expected),
// copies/picture (bytes of the large allocations, 256 KiB and up, divided by the picture
// bytes: the reader's one buffer per picture gives 1), page faults (getrusage), MB/s, and
// "x memcpy": how many memcpy passes over the same bytes one pass costs.

#include "appearance/AppearanceLibrary.h"
#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "bench/appearance/LargeAllocations.h"
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "kernel/CArchive.h"
#include "kernel/CMemFile.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <vector>

namespace
{

using orlend::model::CMaterial;
using orlend::model::CTexture;
using namespace orlend::mfc;

constexpr int kMaterialCount = 200;
// The picture's width and height: this noise at quality 90 encodes to about 1 MB.
constexpr int kSide = 820;

// A photo-like JPEG of about 1 MB: smooth gradients with fine noise, quality 90.
const std::vector<uint8_t>& Jpeg()
{
    static const std::vector<uint8_t> bytes = []
    {
        orlend::imageutils::InitImageLibrary();
        orlend::imageutils::ImageRep image;
        if (!image.Create(kSide, kSide, orlend::imageutils::ImageRep::kPixelRGB))
            throw std::runtime_error("benchmark set-up failed");
        uint32_t noise = 12345;
        for (int y = 0; y < kSide; ++y)
        {
            uint8_t* row = image.GetRowPointer(y);
            for (int x = 0; x < kSide * 3; ++x)
            {
                noise = noise * 1103515245u + 12345u;
                row[x] = static_cast<uint8_t>((x / 9 + y / 5) + ((noise >> 16) & 63));
            }
        }
        orlend::imageutils::CompressedImage encoded;
        if (!encoded.Encode(image, orlend::imageutils::kImageTypeJPEG, 90))
            throw std::runtime_error("benchmark set-up failed");
        return std::vector<uint8_t>(encoded.GetBytes(), encoded.GetBytes() + encoded.GetLength());
    }();
    return bytes;
}

size_t PictureBytes()
{
    return Jpeg().size() * kMaterialCount;
}

// The materials, each with a texture and a picture (a copy of the JPEG) of its own.
std::vector<CMaterial*> MakeMaterials()
{
    orlend::appearance::InitializeAppearance();
    std::vector<CMaterial*> materials;
    std::vector<uint8_t> bytes = Jpeg();
    for (int i = 0; i < kMaterialCount; ++i)
    {
        auto* picture = new CDib;
        if (!picture->SetEncodedBytes(static_cast<int32_t>(bytes.size()), bytes.data(), false))
            throw std::runtime_error("benchmark set-up failed");
        auto* material = new CMaterial;
        material->SetName(u"Photo");
        material->SetTexture(new CTexture(u"photo.jpg", picture, 12, 12));
        material->SetType(CMaterial::kTexture);
        materials.push_back(material);
    }
    return materials;
}

void DeleteMaterials(std::vector<CMaterial*>& materials)
{
    for (CMaterial* material : materials)
    {
        material->DropTexture(true);
        delete material;
    }
    materials.clear();
}

void WriteAll(CArchive& archive, const std::vector<CMaterial*>& materials)
{
    for (CMaterial* material : materials)
    {
        archive.WriteObject(material);
    }
}

std::vector<uint8_t> StreamBytes()
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty())
    {
        std::vector<CMaterial*> materials = MakeMaterials();
        CMemFile file(1 << 20);
        CArchive archive(&file, CArchive::store);
        WriteAll(archive, materials);
        archive.Close();
        bytes.assign(file.GetMemory(), file.GetMemory() + file.GetLength());
        DeleteMaterials(materials);
    }
    return bytes;
}

// The class versions of a file of the current save format, for its reader.
class CurrentFileVersions
{
public:
    CurrentFileVersions()
    {
        auto* map = new orlend::model::CVersionMap;
        for (const auto& [name, version] :
             orlend::model::SaveVersionTable(orlend::model::kCurrentSaveVersion)->GetEntries())
        {
            map->SetVersion(name, version);
        }
        orlend::model::SetActiveVersionMap(map);
    }
    ~CurrentFileVersions() { orlend::model::SetActiveVersionMap(nullptr); }
};

long PageFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The best of a few memcpy passes over the stream's bytes into memory already touched.
double MemcpyMegabytesPerSecond()
{
    static const double rate = []
    {
        const std::vector<uint8_t> bytes = StreamBytes();
        std::vector<uint8_t> target(bytes.size(), 1);
        double best = 0;
        for (int pass = 0; pass < 5; ++pass)
        {
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(target.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            best = std::max(best, static_cast<double>(bytes.size()) / 1e6 / seconds.count());
        }
        return best;
    }();
    return rate;
}

// The counters of a benchmark's passes; only the time between Begin and End counts.
class PassMeter
{
public:
    explicit PassMeter(size_t bytesPerPass)
        : m_bytes(bytesPerPass), m_faults(PageFaults()), m_large(LargeAllocationBytes()),
          m_decodes(CDib::GetDecodeCount())
    {
    }

    void Begin() { m_start = std::chrono::steady_clock::now(); }
    void End() { m_active += std::chrono::steady_clock::now() - m_start; }

    // The memory file of a save grows by realloc, which the allocation count does not see:
    // saves report no copies.
    void Report(benchmark::State& state, bool countCopies = true) const
    {
        const double passes =
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        const double large = static_cast<double>(LargeAllocationBytes() - m_large) / passes;
        const double rate = static_cast<double>(m_bytes) * passes / 1e6 / m_active.count();
        state.counters["decodes"] = static_cast<double>(CDib::GetDecodeCount() - m_decodes);
        if (countCopies)
        {
            state.counters["copies/picture"] = large / static_cast<double>(PictureBytes());
        }
        state.counters["picture KB"] = static_cast<double>(Jpeg().size()) / 1024.0;
        state.counters["faults/pass"] = static_cast<double>(PageFaults() - m_faults) / passes;
        state.counters["MB/s"] = rate;
        // How many memcpy passes of the same bytes one pass takes.
        state.counters["x memcpy"] = MemcpyMegabytesPerSecond() / rate;
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(m_bytes));
    }

private:
    size_t m_bytes;
    long m_faults;
    uint64_t m_large;
    int64_t m_decodes;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::duration<double> m_active{0};
};

void LoadMaterials(benchmark::State& state)
{
    std::vector<uint8_t> bytes = StreamBytes();
    orlend::model::UndoRecordingSuspender noUndo;
    const CurrentFileVersions versions;
    std::vector<CMaterial*> read;
    read.reserve(kMaterialCount);
    PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        meter.Begin();
        CMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        for (int i = 0; i < kMaterialCount; ++i)
        {
            CMaterial* material = nullptr;
            orlend::model::ArchiveReadMaterial(archive, material);
            read.push_back(material);
        }
        meter.End();
        state.PauseTiming();
        const CDib* picture = read.back() != nullptr ? read.back()->GetTextureImage() : nullptr;
        if (picture == nullptr ||
            picture->GetEncodedLength() != static_cast<int32_t>(Jpeg().size()))
            throw std::runtime_error("the materials did not read back");
        DeleteMaterials(read);
        state.ResumeTiming();
    }
    meter.Report(state);
}

// Argument 0: into a memory file that grows (its fresh pages are most of the cost);
// 1: into a buffer that was touched before and is large enough for the stream.
void SaveMaterials(benchmark::State& state)
{
    std::vector<CMaterial*> materials = MakeMaterials();
    const size_t size = StreamBytes().size();
    // Room to spare, so that the file never has to move into a block of its own.
    std::vector<uint8_t> touched(state.range(0) == 1 ? size + (1 << 20) : 0, 1);
    PassMeter meter(size);
    for (auto _ : state)
    {
        meter.Begin();
        std::unique_ptr<CMemFile> file =
            touched.empty() ? std::make_unique<CMemFile>(1 << 20)
                            : std::make_unique<CMemFile>(
                                  touched.data(), static_cast<uint32_t>(touched.size()), 1 << 20);
        CArchive archive(file.get(), CArchive::store);
        WriteAll(archive, materials);
        archive.Close();
        benchmark::DoNotOptimize(file->GetMemory());
        meter.End();
    }
    meter.Report(state, false);
    DeleteMaterials(materials);
}

// The floor: the stream's bytes copied once into memory already touched.
void CopyWithMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StreamBytes();
    std::vector<uint8_t> target(bytes.size(), 1);
    PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        meter.Begin();
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        meter.End();
    }
    meter.Report(state);
}

// The floor of a load: each picture's bytes copied once into a new buffer of its own, so
// that the first touch of fresh memory is paid as the reader pays it.
void CopyIntoFreshBuffers(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StreamBytes();
    const size_t size = Jpeg().size();
    std::vector<uint8_t*> buffers;
    buffers.reserve(kMaterialCount);
    PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        meter.Begin();
        for (int i = 0; i < kMaterialCount; ++i)
        {
            auto* buffer = new uint8_t[size];
            std::memcpy(buffer, bytes.data() + static_cast<size_t>(i) * size, size);
            buffers.push_back(buffer);
        }
        benchmark::ClobberMemory();
        meter.End();
        state.PauseTiming();
        for (uint8_t* buffer : buffers)
        {
            delete[] buffer;
        }
        buffers.clear();
        state.ResumeTiming();
    }
    meter.Report(state);
}

BENCHMARK(LoadMaterials)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveMaterials)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyWithMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyIntoFreshBuffers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
