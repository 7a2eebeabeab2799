// Start-up to the first frame, on the X display of the run (run it under xvfb-run): the
// viewer from exec to its view's first swap (TARVIO_BENCH_FIRST_FRAME=1 makes it print the
// time and end) for an empty model and quad grids of 100 x 100 and 708 x 708 written by the
// store side; beside it, in the same run, a minimal wx program swapping one cleared
// wxGLCanvas frame, and f3d (installed on first use) writing the 100 x 100 and 708 x 708
// grids as PLY to a PNG of the view's size with --output, and the 708 x 708 grid once more
// with its edges (-e). Each is a child process started fresh: the median of five runs of the
// printed time, of the wall time from fork to exit and of the peak resident memory (wait4),
// with the load average before and after.
//
// The scene graph's share of the memory per face: in a fresh child of its own, the memory held
// by the face and edge nodes of the 708 x 708 grid with every face group's geometry built and
// every edge group's kept lines classified, over the grid's faces: the C heap in use (arenas
// and its mapped blocks) and the engine's large arrays, which have mappings of their own.
// "--scene-graph-memory" prints that line alone.
//
// Two parts of the start-up on their own: the share of the toolbar images (26 SVG files
// rasterised into the four image lists, a phase the viewer prints) beside rsvg-convert
// started once per image at the large toolbar size; and a product data file that names a
// usage-report server on a closed loopback port, which must add no time. For that the
// viewer runs from a folder of its own (the program hard-linked, its support files linked)
// whose support/Tarvio.dat names the port, beside the same folder with the shipped file.
//
// The viewer's phases to the first frame of each grid (the start, the load, the scene build
// and the first draw, with the cores busy in each) follow; with --phases only they are
// measured, which takes a few seconds. Then model_to_png at 800 x 600 beside f3d --output at
// that size on the 708 x 708 grid, in turns; with --export only they are measured.
//
//     xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/bench/viewer_startup_bench

#include "bench/support/ChildProcess.h"
#include "bench/support/ChildRun.h"
#include "bench/support/GridModels.h"
#include "bench/viewer/ModelToPngRows.h"
#include "bench/viewer/PhaseTable.h"
#include "components/CComponent.h"
#include "foundation/RegistryAccess.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLSg/vlNode.h"
#include "platform/win32/RegistryTesting.h"
#include "scenegraph/EdgeBuilder.h"
#include "scenegraph/FaceBuilder.h"
#include "scenegraph/KeptEdgeLines.h"
#include "scenes/CCamera.h"
#include "tests/kernel/TopologyBuilders.h"
#include "velmoraext/FaceNodes.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <netinet/in.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kRuns = 5;
// The viewer's view in its first frame on a 1280 x 1024 screen.
constexpr int kViewWidth = 1170;
constexpr int kViewHeight = 842;

// Writes the model in a child process, so the parent stays small; false when it failed.
bool WriteModel(const std::string& path, int grid)
{
    if (grid == 0)
    {
        return benchsupport::SaveGridModelInChild(path, 0);
    }
    orlend::scenes::CCamera camera(orlend::geometry::CPoint3d(-0.3 * grid, -0.5 * grid, 0.6 * grid),
                                   orlend::geometry::CPoint3d(0.5 * grid, 0.5 * grid, 0),
                                   orlend::geometry::CVector3d(0, 0, 1));
    camera.SetPerspective(true);
    camera.SetFieldOfView(35.0);
    return benchsupport::SaveGridModelInChild(path, grid, &camera);
}

struct Run
{
    bool ran = false;
    double printedMs = -1.0;
    double svgMs = -1.0;
    double wallMs = 0.0;
    double peakMB = 0.0;
};

// The number after the first "key " in the text; -1 when there is none.
double PrintedValue(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key + " ");
    return at == std::string::npos ? -1.0
                                   : std::strtod(text.c_str() + at + key.size() + 1, nullptr);
}

// Runs the command line (no shell) with stdout to the file; the printed "first-frame" time.
Run RunChild(const std::vector<std::string>& arguments, const std::string& outFile)
{
    const benchchild::ChildRun child = benchchild::RunChild(arguments, outFile);
    Run run;
    run.ran = child.ran;
    run.wallMs = child.wallMs;
    run.printedMs = PrintedValue(child.output, "first-frame");
    run.svgMs = PrintedValue(child.output, "phase svg-images");
    run.peakMB = static_cast<double>(child.peakKiB) / 1024.0;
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
    double svg = -1.0;
    double peakMB = -1.0;
};

Figures Measure(const std::string& name, const std::vector<std::string>& arguments,
                const std::string& outFile)
{
    std::vector<double> printed;
    std::vector<double> wall;
    std::vector<double> svg;
    std::vector<double> peak;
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
        svg.push_back(run.svgMs);
        peak.push_back(run.peakMB);
    }
    Figures figures{Median(printed), Median(wall), Median(svg), Median(peak)};
    if (figures.printed >= 0)
    {
        std::printf("%-28s first frame %8.1f ms   wall %8.1f ms   peak %7.1f MB\n", name.c_str(),
                    figures.printed, figures.wall, figures.peakMB);
    }
    else
    {
        std::printf("%-28s                          wall %8.1f ms   peak %7.1f MB\n", name.c_str(),
                    figures.wall, figures.peakMB);
    }
    return figures;
}

// The toolbar images the viewer rasterises: every "tb_" SVG file of its image folder but
// the stand-in for a missing one.
std::vector<std::string> ToolbarImages(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tb_", 0) == 0 && entry.path().extension() == ".svg" &&
            name != "tb_unknown.svg")
        {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// rsvg-convert started once per image, writing a PNG of the size: the median over the runs
// of the wall time for all of them; -1 when one fails.
double MeasureRsvgConvert(const std::vector<std::string>& images, int side,
                          const std::string& folder)
{
    std::vector<double> totals;
    for (int i = 0; i < kRuns; ++i)
    {
        double total = 0.0;
        for (const std::string& image : images)
        {
            const Run run = RunChild({"rsvg-convert", "-w", std::to_string(side), "-h",
                                      std::to_string(side), "-o", folder + "/rsvg.png", image},
                                     folder + "/rsvg-out.txt");
            if (!run.ran)
            {
                return -1.0;
            }
            total += run.wallMs;
        }
        totals.push_back(total);
    }
    return Median(totals);
}

// A port of the loopback address that nothing listens on: bound, read and closed again.
int ClosedLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
    {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    close(socket);
    return port;
}

// A folder from which the viewer runs as from its own: the program and its libraries
// hard-linked (copied where linking fails), every other support file and folder linked,
// and support/Tarvio.dat the given text. The program's folder is where it looks for its
// support files first. False when it cannot be made.
bool MakeProgramFolder(const std::string& from, const std::string& to, const std::string& dat)
{
    std::error_code error;
    std::filesystem::create_directories(to + "/support", error);
    if (error)
    {
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(from, error))
    {
        const std::string name = entry.path().filename().string();
        const std::filesystem::path target = std::filesystem::path(to) / name;
        if (name == "support")
        {
            continue;
        }
        if (name == "tarvio-viewer" || entry.path().extension() == ".so")
        {
            std::filesystem::create_hard_link(entry.path(), target, error);
            if (error)
            {
                error.clear();
                std::filesystem::copy_file(entry.path(), target, error);
            }
        }
        else if (name.find("_tests") == std::string::npos)
        {
            std::filesystem::create_symlink(entry.path(), target, error);
        }
        if (error)
        {
            return false;
        }
    }
    std::ofstream out(to + "/support/Tarvio.dat", std::ios::binary);
    out << dat;
    return static_cast<bool>(out.flush());
}

// The shipped data file with the usage-report server at the loopback port.
std::string DataFileNamingPort(const std::string& shipped, int port)
{
    std::ifstream in(shipped);
    std::string text;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("{DASHBOARD_SERVER}=", 0) == 0)
        {
            line = "{DASHBOARD_SERVER}=127.0.0.1:" + std::to_string(port);
        }
        text += line + "\n";
    }
    return text + "DASHBOARD_PING=http://{DASHBOARD_SERVER}/ping\n";
}

// Whether the viewer, started normally from the folder, connects to a listener on the
// loopback port that its data file names within the time: the check that the data file is
// read and the report sent at all.
bool ReportReachesListener(const std::string& folder, const std::string& model,
                           const std::string& shipped)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (listener < 0)
    {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bool reached = false;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        listen(listener, 4) == 0 &&
        MakeProgramFolder(benchsupport::Beside("../bin"), folder,
                          DataFileNamingPort(shipped, ntohs(address.sin_port))))
    {
        const pid_t pid = fork();
        if (pid == 0)
        {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string program = folder + "/tarvio-viewer";
            execl(program.c_str(), program.c_str(), model.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid > 0 && !reached && std::chrono::steady_clock::now() < end)
        {
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0)
            {
                reached = true;
                close(connection);
            }
            else
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    close(listener);
    return reached;
}

// Two command lines run in turns, so that a change of the machine's load meets both alike:
// the medians of the printed and the wall times of each, from twice the usual runs.
struct Pair
{
    Figures first;
    Figures second;
};

Pair MeasurePair(const std::vector<std::string>& first, const std::vector<std::string>& second,
                 const std::string& outFile)
{
    std::vector<double> printed[2];
    std::vector<double> wall[2];
    for (int i = 0; i < 2 * kRuns; ++i)
    {
        for (int which = 0; which < 2; ++which)
        {
            const Run run = RunChild(which == 0 ? first : second, outFile);
            if (!run.ran)
            {
                return Pair();
            }
            printed[which].push_back(run.printedMs);
            wall[which].push_back(run.wallMs);
        }
    }
    Pair pair;
    pair.first = Figures{Median(printed[0]), Median(wall[0])};
    pair.second = Figures{Median(printed[1]), Median(wall[1])};
    return pair;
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

// The phase tables of the viewer's first frame of the two grids.
void PrintViewerPhases(const std::string& folder, const std::string& out)
{
    setenv("TARVIO_BENCH_FIRST_FRAME", "1", 1);
    const std::string viewer = benchsupport::Beside("../bin/tarvio-viewer");
    benchphases::PrintPhaseTable("viewer, 100 x 100 grid", {viewer, folder + "/grid100.tvo"}, out,
                                 kRuns);
    benchphases::PrintPhaseTable("viewer, 708 x 708 grid", {viewer, folder + "/grid708.tvo"}, out,
                                 kRuns);
    unsetenv("TARVIO_BENCH_FIRST_FRAME");
}

} // namespace

// Bytes held in the heap's arenas, in the heap's blocks of their own mappings and in the
// engine's mapped blocks.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + Vor::Core::vlGetMappedBlockBytes();
}

// In a fresh child: the heap the face and edge nodes of the grid take with all face geometry
// built, per face; -1 on failure.
double SceneGraphBytesPerFace(int grid)
{
    const auto measure = [grid]
    {
        Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
        Vor::Core::vlRefVelmora(3710);
        orlend::model::InitializeModelKernel();
        auto* model = new orlend::model::CTarvioModel;
        double perFace = -1.0;
        {
            orlend::model::UndoRecordingSuspender suspender;
            kerneltest::Topology topology = kerneltest::BuildGrid(grid);
            orlend::model::CComponent* root = model->GetRootComponent();
            const size_t faces = topology.faces.size();
            const std::vector<orlend::model::CEdge*> edges = topology.edges;
            const std::vector<orlend::model::CFace*> faceList = topology.faces;
            kerneltest::MoveInto(*root, topology);
            const size_t before = HeapInUse();
            Vor::Core::vlSmartPointer<Vor::Sg::vlNode> faceRoot;
            Vor::Core::vlSmartPointer<Vor::Sg::vlGroup> edgeRoot;
            {
                tarvio::graphics::FaceBuilder faceBuilder(root);
                for (orlend::model::CFace* face : faceList)
                {
                    faceBuilder.AddFace(face);
                }
                faceRoot.adopt(faceBuilder.Build());
                tarvio::graphics::EdgeBuilder edgeBuilder(root);
                for (orlend::model::CEdge* edge : edges)
                {
                    edgeBuilder.AddEdge(edge);
                }
                edgeRoot.adopt(edgeBuilder.Build());
            }
            if (auto* groups = Vor::Sg::vlGroup::dynamicCast(faceRoot.get()))
            {
                for (uint32_t i = 0; i < groups->getChildCount(); ++i)
                {
                    tarvio::graphics::BuildFaceGroupBulkGeometry(
                        Vor::tarvio::FaceGroup::dynamicCast(groups->getChild(i)));
                }
            }
            for (uint32_t i = 0; i < edgeRoot->getChildCount(); ++i)
            {
                auto* group = Vor::tarvio::EdgeGroup::dynamicCast(edgeRoot->getChild(i));
                if (group != nullptr && group->getEdgeList() != nullptr)
                {
                    group->setKept(
                        tarvio::graphics::KeptEdgeLines::Classified(*group->getEdgeList()));
                }
            }
            const size_t after = HeapInUse();
            if (faces > 0 && after > before)
            {
                perFace = static_cast<double>(after - before) / static_cast<double>(faces);
            }
        }
        return perFace;
    };
    double perFace = -1.0;
    return benchsupport::RunInNewProcess(measure, perFace) ? perFace : -1.0;
}

void PrintSceneGraphBytesPerFace()
{
    const double perFace = SceneGraphBytesPerFace(708);
    if (perFace > 0)
    {
        std::printf("scene graph, 708 x 708 grid, faces and edges with face geometry and kept-edge "
                    "records: %.0f bytes "
                    "per face\n",
                    perFace);
    }
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--scene-graph-memory")
    {
        PrintSceneGraphBytesPerFace();
        return 0;
    }
    // --write-models FOLDER: only the models (empty.tvo, grid100.tvo, grid708.tvo), for timing
    // two builds of the viewer against each other from outside.
    if (argc == 3 && std::string(argv[1]) == "--write-models")
    {
        const std::string into = argv[2];
        const bool written = WriteModel(into + "/empty.tvo", 0) &&
                             WriteModel(into + "/grid100.tvo", 100) &&
                             WriteModel(into + "/grid708.tvo", 708);
        return written ? 0 : 1;
    }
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
    const std::string smallPly = folder + "/grid100.ply";
    if (!WriteModel(empty, 0) || !WriteModel(small, 100) || !WriteModel(large, 708) ||
        !benchsupport::WriteGridPly(ply, 708, benchsupport::PlyFaces::kQuads) ||
        !benchsupport::WriteGridPly(smallPly, 100, benchsupport::PlyFaces::kQuads))
    {
        std::fprintf(stderr, "viewer_startup_bench: cannot write the models\n");
        return 1;
    }
    std::printf("load average before: %s\n", benchsupport::LoadAverage().c_str());
    const std::string out = folder + "/out.txt";
    const std::string only = argc == 2 ? argv[1] : "";
    if (only == "--phases" || only == "--export")
    {
        if (only == "--phases")
        {
            PrintViewerPhases(folder, out);
        }
        else if (EnsureF3d())
        {
            benchexport::PrintModelToPngBesideF3d(large, ply, folder, kRuns);
        }
        std::printf("load average after: %s\n", benchsupport::LoadAverage().c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return 0;
    }
    const Figures anchor =
        Measure("wx GL canvas, one swap", {benchsupport::Beside("wx_first_swap")}, out);
    setenv("TARVIO_BENCH_FIRST_FRAME", "1", 1);
    const std::string viewer = benchsupport::Beside("../bin/tarvio-viewer");
    const Figures rows[] = {
        Measure("viewer, empty model", {viewer, empty}, out),
        Measure("viewer, 100 x 100 grid", {viewer, small}, out),
        Measure("viewer, 708 x 708 grid", {viewer, large}, out),
    };

    // The toolbar images' share of the start-up, beside rsvg-convert per image at the large
    // toolbar size of a 96 DPI screen (24 pixels times 1.34).
    const std::vector<std::string> images = ToolbarImages(benchsupport::Beside("../bin/images"));
    const double rsvg = MeasureRsvgConvert(images, 32, folder);

    // The data file naming a closed port, against the shipped one, both from a program
    // folder of their own.
    const std::string shipped = benchsupport::Beside("../bin/support/Tarvio.dat");
    std::ifstream shippedIn(shipped, std::ios::binary);
    const std::string shippedText((std::istreambuf_iterator<char>(shippedIn)),
                                  std::istreambuf_iterator<char>());
    const int closedPort = ClosedLoopbackPort();
    Figures shippedDat;
    Figures closedDat;
    if (closedPort > 0 &&
        MakeProgramFolder(benchsupport::Beside("../bin"), folder + "/shipped", shippedText) &&
        MakeProgramFolder(benchsupport::Beside("../bin"), folder + "/closed",
                          DataFileNamingPort(shipped, closedPort)))
    {
        const Pair pair = MeasurePair({folder + "/shipped/tarvio-viewer", empty},
                                      {folder + "/closed/tarvio-viewer", empty}, out);
        shippedDat = pair.first;
        closedDat = pair.second;
    }
    else
    {
        std::printf("the program folders for the data-file rows could not be made\n");
    }
    unsetenv("TARVIO_BENCH_FIRST_FRAME");
    const bool reached = ReportReachesListener(folder + "/listening", empty, shipped);
    Figures f3d;
    Figures f3dSmall;
    Figures f3dEdges;
    if (EnsureF3d())
    {
        const std::string resolution =
            "--resolution=" + std::to_string(kViewWidth) + "," + std::to_string(kViewHeight);
        f3dSmall = Measure("f3d --output, 100 x 100 PLY",
                           {"f3d", smallPly, "--output=" + folder + "/f3d.png", resolution}, out);
        f3d = Measure("f3d --output, 708 x 708 PLY",
                      {"f3d", ply, "--output=" + folder + "/f3d.png", resolution}, out);
        f3dEdges = Measure("f3d -e --output, 708 x 708",
                           {"f3d", ply, "-e", "--output=" + folder + "/f3d.png", resolution}, out);
        benchexport::PrintModelToPngBesideF3d(large, ply, folder, kRuns);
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
    if (f3d.wall > 0 && rows[2].printed > 0)
    {
        std::printf("ratio viewer 708 x 708 first frame / f3d --output: %.2f\n",
                    rows[2].printed / f3d.wall);
    }
    if (f3dSmall.wall > 0 && rows[1].printed > 0)
    {
        std::printf("ratio viewer 100 x 100 first frame / f3d --output: %.2f\n",
                    rows[1].printed / f3dSmall.wall);
    }
    if (f3dEdges.peakMB > 0 && rows[2].peakMB > 0)
    {
        std::printf("ratio viewer 708 x 708 peak / f3d -e peak: %.2f\n",
                    rows[2].peakMB / f3dEdges.peakMB);
    }
    PrintViewerPhases(folder, out);
    PrintSceneGraphBytesPerFace();
    if (rows[0].svg >= 0 && rows[0].printed > 0)
    {
        std::printf("svg images in the viewer (%zu files, four lists): %.1f ms, %.1f %% of the "
                    "first frame (empty model)\n",
                    images.size(), rows[0].svg, 100.0 * rows[0].svg / rows[0].printed);
    }
    if (rsvg > 0)
    {
        std::printf("rsvg-convert once per image (%zu processes, 32 x 32): %.1f ms, %.1f ms per "
                    "image\n",
                    images.size(), rsvg, rsvg / static_cast<double>(images.size()));
        if (rows[0].svg >= 0)
        {
            std::printf("ratio viewer svg images / rsvg-convert: %.2f\n", rows[0].svg / rsvg);
        }
    }
    if (shippedDat.printed > 0 && closedDat.printed > 0)
    {
        std::printf("viewer, empty, shipped data  first frame %8.1f ms   wall %8.1f ms\n",
                    shippedDat.printed, shippedDat.wall);
        std::printf("viewer, empty, closed port   first frame %8.1f ms   wall %8.1f ms\n",
                    closedDat.printed, closedDat.wall);
        std::printf("closed-port data file - shipped one: %+.1f ms first frame, %+.1f ms wall "
                    "(ratio %.3f)\n",
                    closedDat.printed - shippedDat.printed, closedDat.wall - shippedDat.wall,
                    closedDat.printed / shippedDat.printed);
    }
    std::printf("usage report reaches a loopback listener named by the data file: %s\n",
                reached ? "yes" : "no");
    std::printf("load average after: %s\n", benchsupport::LoadAverage().c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
