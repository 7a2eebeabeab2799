/*
 * Reads arbitrary bytes as a model file, replays many such reads, and writes the seeds they start
 * from. A read loads a fresh model through an in-memory archive, then checks process-wide state
 * that the next input would inherit. Each of the three entry points sets up the kernel first, so
 * they can be called in whatever order.
 */
#include "tests/model/fuzz/ModelFuzzTarget.h"

#include "appearance/StoredPicturePath.h"
#include "kernel/CArchive.h"
#include "kernel/CException.h"
#include "kernel/CMemFile.h"
#include "kernel/LargeStack.h"
#include "model/CTarvioModel.h"
#include "model/CVersionMap.h"
#include "model/SaveVersion.h"
#include "model/UndoRecording.h"
#include "tests/model/ModelFileContents.h"

#include <cstdlib>
#include <cstring>

namespace modeltest
{

namespace
{
// A broken guard is a fault the fuzzer must see.
void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}
} // namespace

int RunModelFuzzInput(const uint8_t* data, size_t size)
{
    orlend::model::InitializeModelKernel();
    // A copy of the input, declared outside the block so that it outlives the file reading from
    // it.
    std::vector<uint8_t> bytes(data, data + size);
    {
        orlend::model::CTarvioModel model;
        orlend::mfc::CMemFile file(bytes.data(), static_cast<uint32_t>(bytes.size()));
        try
        {
            // Declared inside the try, so the archive is already destroyed when the handler runs,
            // while the file and the model still exist.
            orlend::mfc::CArchive archive(&file, orlend::mfc::CArchive::load |
                                                     orlend::mfc::CArchive::bNoFlushOnDelete);
            model.Serialize(archive);
        }
        catch (orlend::mfc::CException* exception)
        {
            exception->Delete();
        }
        // Checked after a good read as well as a failed one, and while the model is still alive.
        Require(orlend::model::GetCurrentModel() == nullptr);
        Require(orlend::model::IsUndoRecordingOn());
        Require(orlend::appearance::GetCurrentArchivePath().empty());
        // What the document does after a failed read.
        orlend::model::SetActiveVersionMap(nullptr);
    }
    return 0;
}

void ReplayOnLargeStack(const std::function<void()>& replay)
{
    orlend::model::InitializeModelKernel();
    // Its entities hold blocks in the chunks of every entity pool a read takes blocks from,
    // so no chunk is ever all free when a read's model closes.
    orlend::model::CTarvioModel open;
    FillModel(open);
    orlend::mfc::RunOnLargeStack(replay);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ModelFuzzSeeds()
{
    orlend::model::InitializeModelKernel();
    orlend::model::CTarvioModel model;
    FillModel(model);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (const int32_t saveVersion : orlend::model::kSaveVersions)
    {
        orlend::model::SetSaveVersion(saveVersion);
        orlend::mfc::CMemFile file;
        {
            orlend::mfc::CArchive archive(&file, orlend::mfc::CArchive::store);
            model.Serialize(archive);
            archive.Close();
        }
        const uint8_t* memory = file.GetMemory();
        // Copied out because the file, and its memory with it, ends with this turn of the loop.
        std::vector<uint8_t> bytes(memory, memory + file.GetLength());
        seeds.emplace_back("filled_" + std::to_string(saveVersion) + ".tvo", std::move(bytes));
    }
    // The save version outlives this function; without the reset, later saves would use the last
    // one of the list.
    orlend::model::SetSaveVersion(orlend::model::kCurrentSaveVersion);
    return seeds;
}

} // namespace modeltest
