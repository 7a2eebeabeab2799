// A read that fails at the bottom of deeply nested objects, at 10^4 and 10^5 levels: each
// level owns a part that no archive entry holds, so the cleanup of every level asks the
// archive whether the part is its to free. Reported: the time per level of the failing read
// (reading down, then unwinding and freeing every level), beside the time per level of a read
// of the same objects that succeeds, in the same process on the same large stack. When the
// cleanup is linear in the depth, both figures stay the same from one depth to the next.

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CException.h"
#include "kernel/CMemFile.h"
#include "kernel/CObject.h"
#include "kernel/LargeStack.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace orlend::mfc;

class BenchPart : public CObject
{
    ORLEND_DECLARE_SERIAL(BenchPart)
};

ORLEND_IMPLEMENT_SERIAL(BenchPart, CObject, 1)

// Reads a flag (negative: the read fails), then one child; owns a part made by its
// constructor.
class BenchOwner : public CObject
{
    ORLEND_DECLARE_SERIAL(BenchOwner)

public:
    BenchOwner() : m_part(new BenchPart) {}
    ~BenchOwner() override
    {
        delete m_child;
        delete m_part;
    }
    void FreeOwnedParts() override
    {
        DeletePartlyRead(m_part);
        m_part = nullptr;
    }
    void Serialize(CArchive& archive) override
    {
        if (ArchiveReadInt32(archive) < 0)
        {
            ThrowArchiveException(CArchiveException::genericException);
        }
        m_child = archive.ReadObject(nullptr);
    }

    BenchPart* m_part;
    CObject* m_child = nullptr;
};

ORLEND_IMPLEMENT_SERIAL(BenchOwner, CObject, 1)

// Owners nested depth levels deep; the innermost one fails when failing is set, else it reads
// a null child.
std::vector<uint8_t> NestedOwners(int64_t depth, bool failing)
{
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00};
    for (const char c : std::string("BenchOwner"))
    {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    for (int64_t level = 0; level < depth; ++level)
    {
        if (level != 0)
        {
            bytes.insert(bytes.end(), {0x01, 0x80});
        }
        const uint8_t flag = failing && level + 1 == depth ? 0xFF : 0x00;
        bytes.insert(bytes.end(), {flag, flag, flag, flag});
    }
    if (!failing)
    {
        bytes.insert(bytes.end(), {0x00, 0x00});
    }
    return bytes;
}

// Seconds of one read of the bytes, the archive made on the large stack.
double TimeRead(std::vector<uint8_t>& bytes)
{
    double seconds = 0;
    RunOnLargeStack(
        [&]
        {
            CMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
            CArchive archive(&file, CArchive::load);
            const auto start = std::chrono::steady_clock::now();
            try
            {
                std::unique_ptr<CObject> root(archive.ReadObject(nullptr));
            }
            catch (CException* exception)
            {
                exception->Delete();
            }
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    return seconds;
}

void BM_DeepFailedRead(benchmark::State& state)
{
    const int64_t depth = state.range(0);
    std::vector<uint8_t> failing = NestedOwners(depth, true);
    std::vector<uint8_t> whole = NestedOwners(depth, false);
    double failed = 0;
    double read = 0;
    for (auto _ : state)
    {
        const double failedPass = TimeRead(failing);
        const double readPass = TimeRead(whole);
        failed += failedPass;
        read += readPass;
        state.SetIterationTime(failedPass + readPass);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["failed us/level"] = failed / passes / static_cast<double>(depth) * 1e6;
    state.counters["read us/level"] = read / passes / static_cast<double>(depth) * 1e6;
}

BENCHMARK(BM_DeepFailedRead)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
