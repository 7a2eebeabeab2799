// Writing and reading 10^6 small objects (three doubles and a reference each) through the
// archive, over a memory file and over a file on disk, against copying the same bytes with
// memcpy. Bytes per second are the stream's bytes. Each pass also reports its page faults
// (getrusage: a first touch of fresh memory is the main cost of a growing buffer), its own
// MB/s and that rate as a share of memcpy's over the same bytes ("x memcpy"). Writing to a
// memory file fills a block the file takes fresh from the system, so its anchor copies into
// fresh memory (mapped anew for each copy); the others copy into memory touched before.

#include "kernel/CArchive.h"
#include "kernel/CFile.h"
#include "kernel/CMemFile.h"
#include "kernel/CObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace orlend::mfc;

constexpr int kObjectCount = 1000000;

class BenchPoint : public CObject
{
    ORLEND_DECLARE_SERIAL(BenchPoint)

public:
    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring())
        {
            archive.WriteDouble(m_x);
            archive.WriteDouble(m_y);
            archive.WriteDouble(m_z);
            archive.WriteObject(m_reference);
            return;
        }
        m_x = archive.ReadDouble();
        m_y = archive.ReadDouble();
        m_z = archive.ReadDouble();
        m_reference = static_cast<BenchPoint*>(archive.ReadObject(GetThisClass()));
    }

    double m_x = 0;
    double m_y = 0;
    double m_z = 0;
    BenchPoint* m_reference = nullptr;
};

ORLEND_IMPLEMENT_SERIAL(BenchPoint, CObject, kSchemaVersionable | 1)

// Each point refers to the one before it, which is already written: a reference tag.
std::vector<std::unique_ptr<BenchPoint>> MakePoints()
{
    std::vector<std::unique_ptr<BenchPoint>> points;
    points.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        auto point = std::make_unique<BenchPoint>();
        point->m_x = i;
        point->m_y = i * 0.5;
        point->m_z = -i;
        point->m_reference = points.empty() ? nullptr : points.back().get();
        points.push_back(std::move(point));
    }
    return points;
}

void WriteAll(CArchive& archive, const std::vector<std::unique_ptr<BenchPoint>>& points)
{
    for (const auto& point : points)
    {
        archive.WriteObject(point.get());
    }
}

void ReadAll(CArchive& archive)
{
    std::vector<std::unique_ptr<CObject>> read;
    read.reserve(kObjectCount);
    for (int i = 0; i < kObjectCount; ++i)
    {
        read.emplace_back(archive.ReadObject(BenchPoint::GetThisClass()));
    }
    benchmark::DoNotOptimize(read.data());
}

std::vector<uint8_t> StreamBytes()
{
    static std::vector<uint8_t> bytes;
    if (bytes.empty())
    {
        const auto points = MakePoints();
        CMemFile file(1 << 20);
        CArchive archive(&file, CArchive::store);
        WriteAll(archive, points);
        archive.Close();
        bytes.assign(file.GetMemory(), file.GetMemory() + file.GetLength());
    }
    return bytes;
}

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

// The best of a few memcpy passes over the stream's bytes into memory mapped anew for each
// pass, so that the copy takes every page's first touch, as a growing memory file does.
double FreshMemcpyMegabytesPerSecond()
{
    static const double rate = []
    {
        const std::vector<uint8_t> bytes = StreamBytes();
        double best = 0;
        for (int pass = 0; pass < 5; ++pass)
        {
            void* target = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (target == MAP_FAILED)
            {
                throw std::runtime_error("benchmark set-up failed");
            }
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(target, bytes.data(), bytes.size());
            benchmark::DoNotOptimize(target);
            benchmark::ClobberMemory();
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            ::munmap(target, bytes.size());
            best = std::max(best, static_cast<double>(bytes.size()) / 1e6 / seconds.count());
        }
        return best;
    }();
    return rate;
}

// Measures the passes of a benchmark for its counters: page faults per pass, MB/s of the
// stream and the share of memcpy's rate, into touched memory unless fresh is asked for.
class PassMeter
{
public:
    explicit PassMeter(size_t bytesPerPass, bool freshAnchor = false)
        : m_bytes(bytesPerPass), m_freshAnchor(freshAnchor), m_faults(PageFaults()),
          m_start(std::chrono::steady_clock::now())
    {
    }

    void Report(benchmark::State& state) const
    {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - m_start;
        const double passes =
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        const double rate = static_cast<double>(m_bytes) * passes / 1e6 / seconds.count();
        state.counters["faults/pass"] = static_cast<double>(PageFaults() - m_faults) / passes;
        state.counters["MB/s"] = rate;
        state.counters["x memcpy"] =
            rate / (m_freshAnchor ? FreshMemcpyMegabytesPerSecond() : MemcpyMegabytesPerSecond());
    }

private:
    size_t m_bytes;
    bool m_freshAnchor;
    long m_faults;
    std::chrono::steady_clock::time_point m_start;
};

std::string TempPath()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/kernel_bench_" +
           std::to_string(::getpid()) + ".bin";
}

// The argument is the memory file's grow step: the block grows at least geometrically, so a
// small step should cost no more than a step as large as the stream.
void WriteToMemFile(benchmark::State& state)
{
    const auto points = MakePoints();
    const size_t size = StreamBytes().size();
    const PassMeter meter(size, true);
    for (auto _ : state)
    {
        CMemFile file(static_cast<uint32_t>(state.range(0)));
        CArchive archive(&file, CArchive::store);
        WriteAll(archive, points);
        archive.Close();
        benchmark::DoNotOptimize(file.GetMemory());
    }
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void ReadFromMemFile(benchmark::State& state)
{
    std::vector<uint8_t> bytes = StreamBytes();
    const PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        CMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ReadAll(archive);
    }
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void WriteToFile(benchmark::State& state)
{
    const auto points = MakePoints();
    const size_t size = StreamBytes().size();
    const std::string path = TempPath();
    const PassMeter meter(size);
    for (auto _ : state)
    {
        CFile file;
        if (!(file.Open(orlend::utils::orlend_ustring(path.c_str()),
                        CFile::modeCreate | CFile::modeWrite)))
            throw std::runtime_error("benchmark set-up failed");
        CArchive archive(&file, CArchive::store, 4096);
        WriteAll(archive, points);
        archive.Close();
        file.Close();
    }
    ::unlink(path.c_str());
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void ReadFromFile(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StreamBytes();
    const std::string path = TempPath();
    {
        CFile file;
        if (!(file.Open(orlend::utils::orlend_ustring(path.c_str()),
                        CFile::modeCreate | CFile::modeWrite)))
            throw std::runtime_error("benchmark set-up failed");
        file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file.Close();
    }
    const PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        CFile file;
        if (!(file.Open(orlend::utils::orlend_ustring(path.c_str()), CFile::modeRead)))
            throw std::runtime_error("benchmark set-up failed");
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        ReadAll(archive);
    }
    ::unlink(path.c_str());
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The floor: the same bytes copied once with memcpy.
void CopyWithMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StreamBytes();
    std::vector<uint8_t> target(bytes.size());
    const PassMeter meter(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The same copy into memory mapped anew for each pass (the anchor of writing to a memory file).
void CopyIntoFreshMemory(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = StreamBytes();
    const PassMeter meter(bytes.size(), true);
    for (auto _ : state)
    {
        void* target = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (target == MAP_FAILED)
        {
            throw std::runtime_error("benchmark set-up failed");
        }
        std::memcpy(target, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        ::munmap(target, bytes.size());
    }
    meter.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(WriteToMemFile)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromMemFile)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyWithMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyIntoFreshMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
