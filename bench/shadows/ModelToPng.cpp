// model_to_png MODEL OUT.png [--size WxH] [--view top|iso] [--mode 0|2] [--scene-graph on|off]
//              [--tile N] [--scene N] [--shadows YYYY-MM-DDTHH:MM]
//
// A test and benchmark tool, not part of the program: reads a model file, makes a view of
// the size without a window (the model's own camera, or the top or isometric view fitted to
// the model) and exports it as a PNG through the view's image export, off screen; --tile
// caps the tile side as "MaxContextSize" does, --scene-graph overrides
// "GfxUseSceneGraphOffScreen". --scene N shows the model's scene N (the first is 1) with its
// camera and stored settings, shadows included, as selecting it in the program does but
// without a transition; --shadows turns the shadows on at that local time of the model's
// place (after the scene, so it overrides the scene's shadow time). It needs no display. On
// failure it writes one line on standard error and exits with status 1 (status 2 for a
// command line it does not understand).

#include "appearance/CLocalTime.h"
#include "appearance/CShadowInfo.h"
#include "foundation/MallocHugePages.h"
#include "foundation/Preferences.h"
#include "geometry/CVector3d.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "scenes/CPageList.h"
#include "scenes/CViewPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kMaxSide = 16384;
constexpr int kPngCompression = 4;

struct Options
{
    std::string model;
    std::string output;
    int width = 1024;
    int height = 768;
    std::string view;
    int mode = 0;
    int sceneGraph = -1;
    int tile = 0;
    // 1 and up; 0 for none.
    int scene = 0;
    bool shadows = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// Sends standard error to /dev/null for its lifetime.
class QuietStandardError
{
public:
    QuietStandardError() : m_saved(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0)
        {
            std::fflush(stderr);
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStandardError()
    {
        if (m_saved >= 0)
        {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_saved;
};

int Usage(const char* problem)
{
    std::fprintf(stderr,
                 "model_to_png: %s (usage: model_to_png MODEL OUT.png [--size WxH] "
                 "[--view top|iso] [--mode 0|2] [--scene-graph on|off] [--tile N] [--scene N] "
                 "[--shadows YYYY-MM-DDTHH:MM])\n",
                 problem);
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "model_to_png: %s\n", message.c_str());
    return 1;
}

bool ParseSize(const char* text, int& width, int& height)
{
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
    {
        return false;
    }
    const char* second = end + 1;
    const long h = std::strtol(second, &end, 10);
    if (end == second || *end != '\0' || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
    {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// A whole number of exactly the digits given, within the range.
bool ParseField(const std::string& text, size_t at, size_t digits, int low, int high, int& value)
{
    if (at + digits > text.size())
    {
        return false;
    }
    int number = 0;
    for (size_t i = at; i < at + digits; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
        number = number * 10 + (text[i] - '0');
    }
    if (number < low || number > high)
    {
        return false;
    }
    value = number;
    return true;
}

// YYYY-MM-DDTHH:MM, a real calendar date.
bool ParseLocalTime(const std::string& text, Options& options)
{
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
    {
        return false;
    }
    if (!ParseField(text, 0, 4, 1900, 2999, options.year) ||
        !ParseField(text, 5, 2, 1, 12, options.month) ||
        !ParseField(text, 11, 2, 0, 23, options.hour) ||
        !ParseField(text, 14, 2, 0, 59, options.minute))
    {
        return false;
    }
    const bool leap = (options.year % 4 == 0 && options.year % 100 != 0) || options.year % 400 == 0;
    const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return ParseField(text, 8, 2, 1, lengths[options.month - 1], options.day);
}

// 0 when the command line was understood, else the exit status.
int Parse(int argc, char** argv, Options& options)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--size")
        {
            if (!hasValue || !ParseSize(argv[++i], options.width, options.height))
            {
                return Usage("--size wants WxH, each side 1 to 16384");
            }
        }
        else if (argument == "--view")
        {
            options.view = hasValue ? argv[++i] : "";
            if (options.view != "top" && options.view != "iso")
            {
                return Usage("--view wants top or iso");
            }
        }
        else if (argument == "--mode")
        {
            const std::string mode = hasValue ? argv[++i] : "";
            if (mode != "0" && mode != "2")
            {
                return Usage("--mode wants 0 or 2");
            }
            options.mode = mode == "2" ? 2 : 0;
        }
        else if (argument == "--scene-graph")
        {
            const std::string value = hasValue ? argv[++i] : "";
            if (value != "on" && value != "off")
            {
                return Usage("--scene-graph wants on or off");
            }
            options.sceneGraph = value == "on" ? 1 : 0;
        }
        else if (argument == "--tile")
        {
            int unused = 0;
            const std::string value = hasValue ? argv[++i] : "";
            if (!ParseSize((value + "x1").c_str(), options.tile, unused))
            {
                return Usage("--tile wants a side of 1 to 16384");
            }
        }
        else if (argument == "--scene")
        {
            int unused = 0;
            const std::string value = hasValue ? argv[++i] : "";
            if (!ParseSize((value + "x1").c_str(), options.scene, unused))
            {
                return Usage("--scene wants a scene number from 1");
            }
        }
        else if (argument == "--shadows")
        {
            const std::string value = hasValue ? argv[++i] : "";
            if (!ParseLocalTime(value, options))
            {
                return Usage("--shadows wants a local time YYYY-MM-DDTHH:MM");
            }
            options.shadows = true;
        }
        else if (argument.rfind("--", 0) == 0)
        {
            return Usage(("unknown option " + argument).c_str());
        }
        else if (positional == 0)
        {
            options.model = argument;
            ++positional;
        }
        else if (positional == 1)
        {
            options.output = argument;
            ++positional;
        }
        else
        {
            return Usage("too many arguments");
        }
    }
    if (positional != 2)
    {
        return Usage("a model file and an output file are needed");
    }
    return 0;
}

// Selects scene number (from 1) as the program does, then puts its camera on the view at
// once, so no transition is left running; false when the model has no such scene.
bool ShowScene(orlend::model::CTarvioModel& model, orlend::render::CMorrelView& view, int number)
{
    orlend::model::CPageList* pages = model.GetPageList();
    if (pages == nullptr || number > pages->GetCount())
    {
        return false;
    }
    auto* scene = dynamic_cast<orlend::model::CViewPage*>(pages->GetPage(number - 1));
    if (scene == nullptr)
    {
        return false;
    }
    view.SelectPage(scene);
    view.SetAnimation(nullptr);
    view.SetCamera(scene->GetCameraForView(&view), 0.0);
    return true;
}

int Run(const Options& options)
{
    using orlend::utils::orlend_ustring;
    if (options.sceneGraph >= 0)
    {
        orlend::prefs::Preferences::SetGfxUseSceneGraphOffScreen(options.sceneGraph == 1);
    }
    if (options.tile > 0)
    {
        orlend::prefs::Preferences::SetMaxContextSize(options.tile);
    }
    orlend::model::InitializeModelKernel();
    orlend::render::StartEngine();
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    int status = 0;
    bool loaded = false;
    {
        // The reader's own diagnostics of a damaged file would add lines to the one this tool
        // writes: standard error is quiet while it reads.
        const QuietStandardError quiet;
        loaded = model->LoadFromFile(orlend_ustring(options.model));
    }
    if (!loaded)
    {
        status = Fail("cannot read the model file " + options.model);
    }
    else if (model->GetLoadStatus() == orlend::model::CTarvioModel::kNestedTooDeep)
    {
        status = Fail("the model's groups and components are nested too deeply to be shown: " +
                      options.model);
    }
    else if (model->GetLoadStatus() == orlend::model::CTarvioModel::kTooManyInstances)
    {
        status = Fail("the model's groups and components, placed inside one another, make more "
                      "than 1000000 instances, too many to be shown: " +
                      options.model);
    }
    else if (model->GetLoadStatus() != 0)
    {
        status = Fail("not a model file this program can read: " + options.model);
    }
    else
    {
        auto view = std::make_unique<orlend::render::CMorrelView>();
        view->SetModel(model);
        view->SetViewportSize(0, 0, options.width, options.height);
        view->SetCamera(model->GetCamera(), 0.0);
        if (options.view == "top")
        {
            view->SetStandardView(orlend::geometry::CVector3d(0.0, 0.0, -1.0),
                                  orlend::geometry::CVector3d(0.0, 1.0, 0.0));
        }
        else if (options.view == "iso")
        {
            view->SetIsometricView();
        }
        if (!options.view.empty())
        {
            view->ZoomExtents(nullptr, nullptr);
        }
        if (options.scene > 0 && !ShowScene(*model, *view, options.scene))
        {
            status = Fail("the model has no scene " + std::to_string(options.scene));
        }
        if (options.shadows)
        {
            orlend::appearance::CShadowInfo* info = model->GetShadowInfo();
            orlend::appearance::CLocalTime time;
            time.Set(options.year, options.month, options.day, options.hour, options.minute, 0);
            info->SetShadowTime(time);
            info->SetDisplayShadows(true);
        }
        if (status == 0 &&
            !view->ExportImage(orlend_ustring(options.output), options.width, options.height,
                               options.mode, kPngCompression, false, false))
        {
            status = Fail("cannot render or write " + options.output);
        }
        // The view goes before its model.
        view.reset();
    }
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    orlend::render::StopEngine();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Huge pages for the C library's large blocks, as the program asks for them.
    orlend::utils::RestartWithMallocHugePages(argv);
    Options options;
    if (const int status = Parse(argc, argv, options))
    {
        return status;
    }
    try
    {
        return Run(options);
    }
    catch (const std::exception& error)
    {
        return Fail(error.what());
    }
    catch (...)
    {
        return Fail("unexpected failure");
    }
}
