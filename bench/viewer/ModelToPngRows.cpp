/*
 * Times two exporters as child processes and prints one row for each, then their ratio. The
 * command lines are built once; every run adds its wall time and peak memory to the samples of its
 * side, and only when all runs have succeeded are the samples reduced to medians. Index 0 is
 * model_to_png and index 1 is f3d throughout, in the samples as in the printed names.
 */
#include "bench/viewer/ModelToPngRows.h"

#include "bench/support/ChildProcess.h"
#include "bench/support/ChildRun.h"

#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <vector>

namespace benchexport
{

namespace
{

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Takes a copy, so sorting leaves the caller's samples in run order. An even count gives the upper
// of the two middle values, not their mean: of 10 samples, the sixth smallest.
double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The processors the children inherit, as "0,1".
std::string UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
    {
        return "?";
    }
    std::string cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (CPU_ISSET(cpu, &set))
        {
            cores += (cores.empty() ? "" : ",") + std::to_string(cpu);
        }
    }
    return cores;
}

} // namespace

// Both images and the captured output stay in the folder, which the caller has to remove.
bool PrintModelToPngBesideF3d(const std::string& model, const std::string& ply,
                              const std::string& folder, int runs)
{
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::vector<std::string> tool = {benchsupport::Beside("model_to_png"), model,
                                           folder + "/model_to_png.png", "--size", size};
    // f3d takes the size with a comma, 800,600, where model_to_png takes 800x600.
    const std::vector<std::string> f3d = {"f3d", ply, "--output=" + folder + "/f3d-800.png",
                                          "--resolution=" + std::to_string(kWidth) + "," +
                                              std::to_string(kHeight)};
    std::vector<double> wall[2];
    std::vector<double> peak[2];
    const std::string out = folder + "/export-out.txt";
    for (int i = 0; i < 2 * runs; ++i)
    {
        for (int which = 0; which < 2; ++which)
        {
            const benchchild::ChildRun run = benchchild::RunChild(which == 0 ? tool : f3d, out);
            // One failed run ends the comparison before any row is printed, and the samples so far
            // are dropped.
            if (!run.ran)
            {
                std::printf("%s failed\n", which == 0 ? "model_to_png" : "f3d --output");
                return false;
            }
            wall[which].push_back(run.wallMs);
            // KiB to MiB: 204800 becomes 200.0.
            peak[which].push_back(static_cast<double>(run.peakKiB) / 1024.0);
        }
    }
    const char* names[] = {"model_to_png 800 x 600, 708", "f3d --output 800 x 600, 708"};
    for (int which = 0; which < 2; ++which)
    {
        std::printf("%-28s                          wall %8.1f ms   peak %7.1f MB   cores %s\n",
                    names[which], Median(wall[which]), Median(peak[which]), UsableCores().c_str());
    }
    // A ratio of the medians, not a median of per-round ratios; 300 ms against 600 ms prints 0.50,
    // so below 1 favours model_to_png.
    std::printf("ratio model_to_png 800 x 600 / f3d --output: %.2f (wall), %.2f (peak)\n",
                Median(wall[0]) / Median(wall[1]), Median(peak[0]) / Median(peak[1]));
    return true;
}

} // namespace benchexport
