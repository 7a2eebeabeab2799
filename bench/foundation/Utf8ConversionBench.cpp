// UTF-8 to UTF-16 and back over 64 MiB of mixed text (ASCII, accented Latin, CJK, emoji),
// by the text type, by glibc's iconv and by a plain strict one-pass loop in the same run.
// Throughputs are in UTF-8 bytes per second; the ratios of ours to iconv's and to the plain
// loop's are printed after the table.
//
//   build/bench/foundation_bench [--benchmark_repetitions=5]

#include "foundation/CountedConversion.h"
#include "foundation/UnicodeConversion.h"
#include "foundation/orlend_ustring.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iconv.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

using namespace orlend::utils;

namespace
{

constexpr size_t kTextBytes = size_t(64) << 20;

// Pieces of each script, chosen at random so that runs of every kind and their borders
// occur throughout: about half the bytes are ASCII.
const std::string& MixedText()
{
    static const std::string text = []
    {
        const char* const pieces[] = {
            "The quick brown fox jumps over the lazy dog. ",
            "model.tvo saved at 12:45, 3 scenes; ",
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e \xC3\xA0 la fa\xC3\xA7on de Z\xC3\xBCrich, ",
            "\xC3\x85ngstr\xC3\xB6m \xC5\x81\xC3\xB3"
            "d\xC5\xBA \xC3\x98resund ",
            "\xE6\xBC\xA2\xE5\xAD\x97\xE4\xBB\xAE\xE5\x90\x8D\xE4\xBA\xA4\xE3\x81\x98\xE3\x82\x8A"
            "\xE6\x96\x87\xE3\x80\x82",
            "\xE4\xB8\x89\xE7\xBB\xB4\xE6\xA8\xA1\xE5\x9E\x8B ",
            "\xF0\x9F\x98\x80\xF0\x9F\x9A\x80\xF0\x9F\x8E\x89 ",
        };
        std::mt19937 random(2024);
        std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
        std::string mixed;
        mixed.reserve(kTextBytes + 64);
        while (mixed.size() < kTextBytes)
        {
            mixed += pieces[pick(random)];
        }
        return mixed;
    }();
    return text;
}

const orlend_ustring& MixedUnits()
{
    static const orlend_ustring units(MixedText().data(), int32_t(MixedText().size()));
    return units;
}

void SetThroughput(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MixedText().size()));
}

// The text type's own operations, counting pass included. Storage is made and touched
// before the timing and reused, as iconv's output buffer is: first touching 100 MiB of
// fresh pages can cost more than converting into them (the *Fresh runs show it).
void OursUtf8ToUtf16(benchmark::State& state)
{
    const std::string& text = MixedText();
    orlend_ustring units;
    if (!(units.AssignUtf8(text.data(), int32_t(text.size()))))
        throw std::runtime_error("benchmark set-up failed"); // touches the storage's pages
    for (auto _ : state)
    {
        if (!(units.AssignUtf8(text.data(), int32_t(text.size()))))
            throw std::runtime_error("benchmark set-up failed");
        benchmark::DoNotOptimize(units.data());
    }
    SetThroughput(state);
}

// ToUtf8 less its allocation: count, size the reused string, convert.
void OursUtf16ToUtf8(benchmark::State& state)
{
    const orlend_ustring& units = MixedUnits();
    std::string bytes(MixedText().size(), '\0');
    for (auto _ : state)
    {
        const char16_t* first = units.data();
        const char16_t* last = first + units.size();
        const int64_t count = CountUtf8BytesOfUtf16(first, last, kLenientConversion);
        bytes.resize(size_t(count));
        ConvertCountedUtf16ToUtf8(first, last, bytes.data(), bytes.data() + count);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetThroughput(state);
}

void OursUtf8ToUtf16Fresh(benchmark::State& state)
{
    const std::string& text = MixedText();
    for (auto _ : state)
    {
        const orlend_ustring units(text.data(), int32_t(text.size()));
        benchmark::DoNotOptimize(units.data());
    }
    SetThroughput(state);
}

void OursUtf16ToUtf8Fresh(benchmark::State& state)
{
    const orlend_ustring& units = MixedUnits();
    for (auto _ : state)
    {
        const std::string bytes = units.ToUtf8();
        benchmark::DoNotOptimize(bytes.data());
    }
    SetThroughput(state);
}

// The anchor: a plain strict one-pass loop, byte by byte with every check of well-formed
// UTF-8 (as the text type's lenient mode, but refusing encoded surrogates, which the mixed
// text has none of), into storage of the upper bound (one unit per byte). The reused form
// writes into storage touched before the timing, as OursUtf8ToUtf16 does; the fresh form
// into new storage each time, as OursUtf8ToUtf16Fresh does.
size_t PlainStrictUtf8ToUtf16(const std::string& text, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    char16_t* const first = out;
    while (p < end)
    {
        const unsigned lead = *p;
        if (lead < 0x80)
        {
            *out++ = char16_t(lead);
            ++p;
            continue;
        }
        const size_t left = size_t(end - p);
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80)
        {
            *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80)
        {
            const unsigned value = ((lead & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3F);
            if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF))
            {
                *out++ = char16_t(value);
                p += 3;
                continue;
            }
        }
        if (lead >= 0xF0 && lead <= 0xF4 && left >= 4 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80)
        {
            const unsigned value = ((lead & 0x07) << 18) | ((p[1] & 0x3Fu) << 12) |
                                   ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3F);
            if (value >= 0x10000 && value <= 0x10FFFF)
            {
                out[0] = char16_t(0xD800 + ((value - 0x10000) >> 10));
                out[1] = char16_t(0xDC00 + ((value - 0x10000) & 0x3FF));
                out += 2;
                p += 4;
                continue;
            }
        }
        throw std::runtime_error("the mixed text is not well-formed");
    }
    return size_t(out - first);
}

void PlainUtf8ToUtf16(benchmark::State& state)
{
    const std::string& text = MixedText();
    std::u16string units(text.size(), u'\0');
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlainStrictUtf8ToUtf16(text, units.data()));
        benchmark::DoNotOptimize(units.data());
    }
    SetThroughput(state);
}

void PlainUtf8ToUtf16Fresh(benchmark::State& state)
{
    const std::string& text = MixedText();
    for (auto _ : state)
    {
        const std::unique_ptr<char16_t[]> units(new char16_t[text.size()]);
        benchmark::DoNotOptimize(PlainStrictUtf8ToUtf16(text, units.get()));
        benchmark::DoNotOptimize(units.get());
    }
    SetThroughput(state);
}

// iconv into an output buffer sized once, outside the timing: no counting pass and no
// allocation, which favours it.
void RunIconv(benchmark::State& state, const char* to, const char* from, const char* input,
              size_t inputBytes, size_t outputBytes)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
    {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::string output(outputBytes, '\0');
    for (auto _ : state)
    {
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        size_t inLeft = inputBytes;
        char* out = output.data();
        size_t outLeft = output.size();
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1))
        {
            state.SkipWithError("iconv failed");
            break;
        }
        benchmark::DoNotOptimize(output.data());
    }
    iconv_close(converter);
    SetThroughput(state);
}

void IconvUtf8ToUtf16(benchmark::State& state)
{
    RunIconv(state, "UTF-16LE", "UTF-8", MixedText().data(), MixedText().size(),
             MixedUnits().size() * 2);
}

void IconvUtf16ToUtf8(benchmark::State& state)
{
    RunIconv(state, "UTF-8", "UTF-16LE", reinterpret_cast<const char*>(MixedUnits().data()),
             MixedUnits().size() * 2, MixedText().size());
}

BENCHMARK(OursUtf8ToUtf16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IconvUtf8ToUtf16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursUtf16ToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IconvUtf16ToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainUtf8ToUtf16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursUtf8ToUtf16Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainUtf8ToUtf16Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OursUtf16ToUtf8Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console table, then each of our throughputs against iconv's for the same direction.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (run.error_occurred || run.iterations == 0 || !usable)
            {
                continue;
            }
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_bytesPerSecond[run.benchmark_name()] = double(MixedText().size()) / seconds;
        }
    }

    void PrintRatios() const
    {
        std::printf("\nMixed text: %zu UTF-8 bytes, %zu UTF-16 units\n", MixedText().size(),
                    MixedUnits().size());
        PrintPair("UTF-8 to UTF-16", "OursUtf8ToUtf16/real_time", "IconvUtf8ToUtf16/real_time");
        PrintPair("UTF-16 to UTF-8", "OursUtf16ToUtf8/real_time", "IconvUtf16ToUtf8/real_time");
        PrintPair("UTF-8 to UTF-16, plain strict loop, reused storage", "OursUtf8ToUtf16/real_time",
                  "PlainUtf8ToUtf16/real_time", "plain");
        PrintPair("UTF-8 to UTF-16, plain strict loop, fresh storage",
                  "OursUtf8ToUtf16Fresh/real_time", "PlainUtf8ToUtf16Fresh/real_time", "plain");
    }

private:
    void PrintPair(const char* title, const std::string& ours, const std::string& iconv,
                   const char* anchor = "iconv") const
    {
        // With --benchmark_repetitions the medians are compared.
        auto lookUp = [this](const std::string& name)
        {
            const auto median = m_bytesPerSecond.find(name + "_median");
            return median != m_bytesPerSecond.end() ? median : m_bytesPerSecond.find(name);
        };
        const auto mine = lookUp(ours);
        const auto theirs = lookUp(iconv);
        if (mine == m_bytesPerSecond.end() || theirs == m_bytesPerSecond.end())
        {
            return;
        }
        std::printf("%s: ours %.0f MiB/s, %s %.0f MiB/s, ratio %.2f\n", title,
                    mine->second / (1 << 20), anchor, theirs->second / (1 << 20),
                    mine->second / theirs->second);
    }

    std::map<std::string, double> m_bytesPerSecond;
};

} // namespace

// Both converters must give the same UTF-16, else the figures compare different work.
bool OutputsAgree()
{
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    if (converter == iconv_t(-1) || MixedUnits().empty())
    {
        return false;
    }
    std::u16string expected(MixedUnits().size(), u'\0');
    char* in = const_cast<char*>(MixedText().data());
    size_t inLeft = MixedText().size();
    char* out = reinterpret_cast<char*>(expected.data());
    size_t outLeft = expected.size() * 2;
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1);
    iconv_close(converter);
    return converted && inLeft == 0 && outLeft == 0 && expected == MixedUnits() &&
           MixedUnits().ToUtf8() == MixedText();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    if (!OutputsAgree())
    {
        std::fprintf(stderr, "the text type and iconv convert the mixed text differently\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
