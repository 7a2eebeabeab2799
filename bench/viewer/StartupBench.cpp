// Start-up to the first frame, on the X display of the run (run it under xvfb-run): the
// viewer from exec to its view's first swap (TARVIO_BENCH_FIRST_FRAME=1 makes it print the
// time and end) for an empty model and quad grids of 100 x 100 and 708 x 708 written by the
// store side; beside it, in the same run, a minimal wx program swapping one cleared
// wxGLCanvas frame, and f3d (installed on first use) writing the 708 x 708 grid as PLY to a
// PNG of the view's size with --output. Each is a child process started fresh: the median
// of five runs of the printed time and of the wall time from fork to exit, with the load
// average before and after.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/viewer_startup_bench

#include "components/CComponent.h"
#include "foundation/RegistryAccess.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/win32/RegistryTesting.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TopologyBuilders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kRuns = 5;
// The viewer's view in its first frame on a 1280 x 1024 screen.
constexpr int kViewWidth = 1170;
constexpr int kViewHeight = 842;

std::string Beside(const std::string& name)
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self = length > 0 ? std::string(path, static_cast<size_t>(length)) : "";
    return self.substr(0, self.rfind('/') + 1) + name;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

// Writes the model in a child process, so the parent stays small; false when it failed.
bool WriteModel(const std::string& path, int grid)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        orlend::model::InitializeModelKernel();
        orlend::model::CTarvioModel model;
        {
            orlend::model::UndoRecordingSuspender suspender;
            if (grid > 0)
            {
                kerneltest::Topology topology = kerneltest::BuildGrid(grid);
                for (orlend::model::CEdge* edge : topology.edges)
                {
                    model.GetRootComponent()->Add(edge);
                }
                for (orlend::model::CFace* face : topology.faces)
                {
                    model.GetRootComponent()->Add(face);
                }
                topology.edges.clear();
                topology.faces.clear();
                orlend::scenes::CCamera camera(
                    orlend::geometry::CPoint3d(-0.3 * grid, -0.5 * grid, 0.6 * grid),
                    orlend::geometry::CPoint3d(0.5 * grid, 0.5 * grid, 0),
                    orlend::geometry::CVector3d(0, 0, 1));
                camera.SetPerspective(true);
                camera.SetFieldOfView(35.0);
                model.SetCamera(camera);
            }
        }
        std::_Exit(model.SaveToFile(orlend::utils::orlend_ustring(path)) ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

bool WritePly(const std::string& path, int grid)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const int side = grid + 1;
    std::fprintf(file,
                 "ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "element face %d\nproperty list uchar int vertex_indices\nend_header\n",
                 side * side, grid * grid);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const float vertex[3] = {static_cast<float>(x), static_cast<float>(y), 0.0f};
            std::fwrite(vertex, sizeof vertex, 1, file);
        }
    }
    for (int y = 0; y < grid; ++y)
    {
        for (int x = 0; x < grid; ++x)
        {
            const uint8_t four = 4;
            const int32_t quad[4] = {y * side + x, y * side + x + 1, (y + 1) * side + x + 1,
                                     (y + 1) * side + x};
            std::fwrite(&four, 1, 1, file);
            std::fwrite(quad, sizeof quad, 1, file);
        }
    }
    return std::fclose(file) == 0;
}

struct Run
{
    bool ran = false;
    double printedMs = -1.0;
    double wallMs = 0.0;
};

// Runs the command line (no shell) with stdout to the file; the printed "first-frame" time.
Run RunChild(const std::vector<std::string>& arguments, const std::string& outFile)
{
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("first-frame ");
    if (at != std::string::npos)
    {
        run.printedMs = std::strtod(text.c_str() + at + 12, nullptr);
    }
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures
{
    double printed = -1.0;
    double wall = -1.0;
};

Figures Measure(const std::string& name, const std::vector<std::string>& arguments,
                const std::string& outFile)
{
    std::vector<double> printed;
    std::vector<double> wall;
    for (int i = 0; i < kRuns; ++i)
    {
        const Run run = RunChild(arguments, outFile);
        if (!run.ran)
        {
            std::printf("%-28s failed\n", name.c_str());
            return Figures();
        }
        printed.push_back(run.printedMs);
        wall.push_back(run.wallMs);
    }
    Figures figures{Median(printed), Median(wall)};
    if (figures.printed >= 0)
    {
        std::printf("%-28s first frame %8.1f ms   wall %8.1f ms\n", name.c_str(), figures.printed,
                    figures.wall);
    }
    else
    {
        std::printf("%-28s                          wall %8.1f ms\n", name.c_str(), figures.wall);
    }
    return figures;
}

bool EnsureF3d()
{
    if (std::system("command -v f3d >/dev/null 2>&1") == 0)
    {
        return true;
    }
    const char* install =
        ::geteuid() == 0 ? "DEBIAN_FRONTEND=noninteractive apt-get install -y f3d >/dev/null 2>&1"
                         : "sudo DEBIAN_FRONTEND=noninteractive apt-get install -y f3d "
                           ">/dev/null 2>&1";
    return std::system(install) == 0 && std::system("command -v f3d >/dev/null 2>&1") == 0;
}

} // namespace

int main()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        std::fprintf(stderr, "viewer_startup_bench: needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    char folderTemplate[] = "/tmp/tarvio-startup-XXXXXX";
    const char* made = mkdtemp(folderTemplate);
    if (made == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = made;
    // A private home and registry in which the licence is accepted already.
    std::filesystem::create_directories(folder + "/home/.local/share");
    std::filesystem::create_directories(folder + "/registry");
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/home/.config").c_str(), 1);
    setenv("TARVIO_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
    setenv("TARVIO_NO_NETWORK", "1", 1);
    TarvioRegistryForget();
    if (!orlend::prefs::WriteRegistryDword(HKEY_CURRENT_USER, u"Software\\Tarvio\\Tarvio 2016",
                                           u"Common", u"AcceptedEULA", 1))
    {
        std::fprintf(stderr, "viewer_startup_bench: cannot write the registry\n");
        return 1;
    }
    const std::string empty = folder + "/empty.tvo";
    const std::string small = folder + "/grid100.tvo";
    const std::string large = folder + "/grid708.tvo";
    const std::string ply = folder + "/grid708.ply";
    if (!WriteModel(empty, 0) || !WriteModel(small, 100) || !WriteModel(large, 708) ||
        !WritePly(ply, 708))
    {
        std::fprintf(stderr, "viewer_startup_bench: cannot write the models\n");
        return 1;
    }
    std::printf("load average before: %s\n", LoadAverage().c_str());
    const std::string out = folder + "/out.txt";
    const Figures anchor = Measure("wx GL canvas, one swap", {Beside("wx_first_swap")}, out);
    setenv("TARVIO_BENCH_FIRST_FRAME", "1", 1);
    const std::string viewer = Beside("../bin/tarvio-viewer");
    const Figures rows[] = {
        Measure("viewer, empty model", {viewer, empty}, out),
        Measure("viewer, 100 x 100 grid", {viewer, small}, out),
        Measure("viewer, 708 x 708 grid", {viewer, large}, out),
    };
    unsetenv("TARVIO_BENCH_FIRST_FRAME");
    Figures f3d;
    if (EnsureF3d())
    {
        f3d = Measure(
            "f3d --output, 708 x 708 PLY",
            {"f3d", ply, "--output=" + folder + "/f3d.png",
             "--resolution=" + std::to_string(kViewWidth) + "," + std::to_string(kViewHeight)},
            out);
    }
    else
    {
        std::printf("f3d could not be installed\n");
    }
    const char* names[] = {"empty", "100 x 100", "708 x 708"};
    for (int i = 0; i < 3; ++i)
    {
        if (anchor.printed > 0 && rows[i].printed > 0)
        {
            std::printf("ratio viewer %s / wx anchor: %.2f (first frame)\n", names[i],
                        rows[i].printed / anchor.printed);
        }
    }
    if (f3d.wall > 0 && rows[2].wall > 0)
    {
        std::printf("ratio viewer 708 x 708 / f3d: %.2f (wall)\n", rows[2].wall / f3d.wall);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
