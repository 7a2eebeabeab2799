// Print memory: the peak resident set (getrusage of the child, through wait4) of printing one
// Letter page of a model written by the store side (boxes, a textured wall, an instance, a
// section cut) to PostScript at 300 and 600 DPI, fitted to the page at Standard quality,
// beside the rendered page image's width x height x 4 and, in the same run, ghostscript
// rasterising that PostScript file at the same DPI (its peak as the anchor). Both are child
// processes started fresh, so each peak is its own, on fresh memory alike. Needs an X
// display for wx (run it under xvfb-run):
//
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/viewer_print_memory_bench

#include "bench/support/ChildProcess.h"
#include "bench/support/ChildRun.h"
#include "model/CPrintOptions.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "tests/shadows/ExportModels.h"
#include "viewer/CRenderPrintView.h"
#include "viewer/CViewPrintout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/image.h>

namespace
{

// The on-screen view the print is made from, as the viewer's first frame on 1280 x 1024.
constexpr int kViewWidth = 1170;
constexpr int kViewHeight = 842;

// The child's side: prints the model's page into the file and writes the image sizes and
// the time to standard output.
int PrintChild(int dpi, const std::string& model, const std::string& output)
{
    int argc = 1;
    char name[] = "viewer_print_memory_bench";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "wx cannot start\n");
        return 1;
    }
    orlend::model::InitializeModelKernel();
    orlend::render::StartEngine();
    int status = 1;
    {
        auto* document = new orlend::model::CTarvioModel();
        orlend::model::SetCurrentModel(document);
        if (document->LoadFromFile(orlend::utils::orlend_ustring(model)))
        {
            orlend::render::CMorrelView source;
            source.SetModel(document);
            source.SetViewportSize(0, 0, kViewWidth, kViewHeight);
            source.SetCamera(document->GetCamera(), 0.0);
            orlend::model::CPrintOptions options;
            options.Activate();
            orlend::model::SetPrintFitToPage(true);
            orlend::model::SetPrintModelExtents(false);
            orlend::model::SetPrintQuality(1);
            const auto start = std::chrono::steady_clock::now();
            orlend::viewer::CRenderPrintView view(true, &source);
            if (view.Prepare(0, 0, kViewWidth, kViewHeight))
            {
                orlend::viewer::CViewPrintout printout(&view, false, 1, 1, false);
                if (orlend::viewer::PrintToPostScript(printout, output, dpi) &&
                    printout.Succeeded())
                {
                    const double ms = std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count();
                    const wxRect picture = view.GetLastImageRect();
                    std::printf("image %d %d picture %d %d ms %.1f\n", view.GetImageWidth(),
                                view.GetImageHeight(), picture.GetWidth(), picture.GetHeight(), ms);
                    status = 0;
                }
            }
        }
        orlend::model::SetCurrentModel(nullptr);
        document->Release();
    }
    orlend::render::StopEngine();
    std::fflush(stdout);
    // Ending here skips wx's and the engine's teardown, which the figures do not need.
    std::_Exit(status);
}

using benchchild::RunChild;
using Child = benchchild::ChildRun;

double MiB(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--print") == 0)
    {
        return PrintChild(std::atoi(argv[2]), argv[3], argv[4]);
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        std::fprintf(stderr,
                     "viewer_print_memory_bench: needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    if (std::system("command -v gs >/dev/null 2>&1") != 0)
    {
        std::fprintf(stderr, "viewer_print_memory_bench: ghostscript is not installed\n");
        return 1;
    }
    char folderTemplate[] = "/tmp/tarvio-printmem-XXXXXX";
    const char* made = mkdtemp(folderTemplate);
    if (made == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = made;
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    setenv("TARVIO_REGISTRY_DIR", folder.c_str(), 1);
    const std::string model = folder + "/scene.tvo";
    // In a child, so that this process stays small.
    const bool written = benchsupport::RunInChild(
        [&]
        {
            orlend::model::InitializeModelKernel();
            return exporttest::WriteSceneModel(model);
        });
    if (!written)
    {
        std::fprintf(stderr, "viewer_print_memory_bench: cannot write the model\n");
        return 1;
    }

    std::printf("load average before: %s\n", benchsupport::LoadAverage().c_str());
    std::printf("%-5s %-24s %12s %12s %12s %12s %8s\n", "DPI", "", "peak MiB", "image MiB",
                "wall ms", "gs peak MiB", "ratio");
    const std::string out = folder + "/out.txt";
    int failures = 0;
    for (int dpi : {300, 600})
    {
        const std::string ps = folder + "/page" + std::to_string(dpi) + ".ps";
        const Child print =
            RunChild({benchsupport::SelfPath(), "--print", std::to_string(dpi), model, ps}, out);
        int imageWidth = 0;
        int imageHeight = 0;
        int pictureWidth = 0;
        int pictureHeight = 0;
        double ms = 0.0;
        if (!print.ran ||
            std::sscanf(print.output.c_str(), "image %d %d picture %d %d ms %lf", &imageWidth,
                        &imageHeight, &pictureWidth, &pictureHeight, &ms) != 5)
        {
            std::printf("%-5d print failed\n", dpi);
            ++failures;
            continue;
        }
        const Child gs = RunChild({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                                   "-r" + std::to_string(dpi), "-sOutputFile=/dev/null", ps},
                                  out);
        const double imageBytes = 4.0 * imageWidth * imageHeight;
        const double pictureBytes = 4.0 * pictureWidth * pictureHeight;
        std::printf("%-5d %-24s %12.1f %12.1f %12.1f %12s %8s\n", dpi, "print to PostScript",
                    print.peakKiB / 1024.0, MiB(imageBytes), print.wallMs, "", "");
        std::printf("%-5s   rendered %5d x %-5d picture %5d x %-5d (%.1f MiB at 4 bytes)\n", "",
                    imageWidth, imageHeight, pictureWidth, pictureHeight, MiB(pictureBytes));
        if (gs.ran)
        {
            std::printf("%-5d %-24s %12s %12s %12.1f %12.1f %8.2f\n", dpi, "gs rasterising it", "",
                        "", gs.wallMs, gs.peakKiB / 1024.0,
                        gs.peakKiB > 0 ? static_cast<double>(print.peakKiB) / gs.peakKiB : 0.0);
        }
        else
        {
            std::printf("%-5d gs failed\n", dpi);
            ++failures;
        }
        std::remove(ps.c_str());
    }
    std::printf("load average after: %s\n", benchsupport::LoadAverage().c_str());
    std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
