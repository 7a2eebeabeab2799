/*
 * Takes one byte buffer through a whole cycle of loading, drawing, picking, counting and closing a
 * model. RunViewFuzzInput starts the kernel and the engine once per process, writes the bytes to a
 * scratch file and loads a model from it; DrawModel runs only when loading reports success. Once
 * the model is released, the process-wide undo and archive path state is checked, because the next
 * input runs in the same process and must not inherit anything from this one.
 */
#include "tests/shadows/fuzz/ViewFuzzTarget.h"

#include "appearance/StoredPicturePath.h"
#include "components/CComponent.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"
#include "operations/CComponentStatistics.h"
#include "render/CMorrelView.h"
#include "render/EngineStart.h"
#include "scenes/CCamera.h"
#include "shadows/picking/CPickHelper.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace viewfuzz
{

namespace
{
constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr int kPngCompression = 1;

// Unlike assert, this also works in builds that define NDEBUG; the abort is what the fuzzer or the
// test run sees as a failure.
void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// The reader's and the drawing's own diagnostics of a damaged model would bury the fuzzer's.
class QuietStandardError
{
public:
    // A saved descriptor of -1 means stderr is left alone, because VIEW_FUZZ_VERBOSE is set (even
    // to an empty value) or because dup failed; the destructor then restores nothing.
    QuietStandardError() : m_saved(std::getenv("VIEW_FUZZ_VERBOSE") ? -1 : ::dup(STDERR_FILENO))
    {
        const int null = m_saved >= 0 ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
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

// The files of this process: the model read and the picture written.
struct Scratch
{
    Scratch()
    {
        const char* folder = std::getenv("TMPDIR");
        // The process id keeps parallel runs from overwriting each other's files: with TMPDIR
        // unset or empty, process 42 reads /tmp/tarvio_view_fuzz_42.tvo.
        const std::string base = std::string(folder != nullptr && *folder ? folder : "/tmp") +
                                 "/tarvio_view_fuzz_" + std::to_string(::getpid());
        model = base + ".tvo";
        picture = base + ".png";
    }
    ~Scratch()
    {
        std::remove(model.c_str());
        std::remove(picture.c_str());
    }
    std::string model;
    std::string picture;
};

const Scratch& GetScratch()
{
    // Made on the first call and reused by later inputs, which overwrite the same two files. An
    // abort runs no static destructors, so the model that caused it stays on disk.
    static const Scratch scratch;
    return scratch;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose comes first so that it runs even after a short write; buffered bytes may also fail to
    // reach the disk only at this point.
    return std::fclose(file) == 0 && written;
}

void DrawModel(orlend::model::CTarvioModel* model, const std::string& picture)
{
    const orlend::utils::orlend_ustring path(picture.c_str());
    auto view = std::make_unique<orlend::render::CMorrelView>();
    view->SetModel(model);
    view->SetViewportSize(0, 0, kWidth, kHeight);
    view->SetCamera(model->GetCamera(), 0.0);
    // The export results are dropped because a damaged model may fail to give a picture; only a
    // crash, a hang or a broken guard counts.
    static_cast<void>(view->ExportImage(path, kWidth, kHeight, 0, kPngCompression, false, false));
    view->ZoomExtents(nullptr, nullptr);
    static_cast<void>(view->ExportImage(path, kWidth, kHeight, 0, kPngCompression, false, false));
    if (orlend::model::CComponent* root = model->FindRootComponent())
    {
        orlend::shadows::CPickHelper point(view.get(), kWidth / 2, kHeight / 2, 6);
        static_cast<void>(point.PickComponent(root));
        orlend::shadows::CPickHelper window;
        window.SetupRectanglePick(view.get(), 0, 0, kWidth, kHeight, orlend::shadows::kPickWindow);
        static_cast<void>(window.PickComponent(root));
    }
    // The view goes before its model.
    view.reset();
    if (orlend::model::CComponent* root = model->FindRootComponent())
    {
        orlend::model::CComponentStatistics statistics;
        statistics.Set(root, true);
        statistics.Compute();
    }
}
} // namespace

int RunViewFuzzInput(const uint8_t* data, size_t size)
{
    static const bool started = []
    {
        orlend::model::InitializeModelKernel();
        orlend::render::StartEngine();
        return true;
    }();
    Require(started);
    const Scratch& scratch = GetScratch();
    Require(WriteFile(scratch.model, data, size));
    const QuietStandardError quiet;
    auto* model = new orlend::model::CTarvioModel();
    orlend::model::SetCurrentModel(model);
    const bool loaded = model->LoadFromFile(orlend::utils::orlend_ustring(scratch.model.c_str()));
    if (loaded && model->GetLoadStatus() == orlend::model::CTarvioModel::kLoaded)
    {
        DrawModel(model, scratch.picture);
    }
    // Cleared before the release, so the current model never refers to one that has been given up.
    orlend::model::SetCurrentModel(nullptr);
    model->Release();
    // What the document does when it closes a model.
    orlend::model::SetActiveVersionMap(nullptr);
    Require(orlend::model::IsUndoRecordingOn());
    Require(orlend::appearance::GetCurrentArchivePath().empty());
    return 0;
}

} // namespace viewfuzz
