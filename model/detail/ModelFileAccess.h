#pragma once

// What the readers and writers of model files by path share: the header test, the name of
// the model's property dictionary, and running a read over a loading archive on a file so
// that nothing thrown gets out.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <functional>

namespace orlend::mfc
{
class CArchive;
class CException;
class CFile;
} // namespace orlend::mfc

namespace orlend::model
{

inline constexpr char kModelPropertiesName[] = "ModelProperties";

// "Tarvio Model", or "eMorrel page" of older files; compared exactly.
bool IsModelFileHeader(const utils::orlend_ustring& header);

// Opens the file for reading, others may read too; false when it does not open.
bool OpenModelFileForReading(mfc::CFile& file, const utils::orlend_ustring& path);

// The archive buffer of a whole file's read or write: large enough that a model of many
// megabytes takes few system calls (a 50 MB file, 200), small beside the model a read makes.
inline constexpr int32_t kWholeFileBufferBytes = int32_t{1} << 18;

// How RunOnModelArchive sets up its archive: the direction, the buffer size (small for the
// readers of a file's head, which need its first bytes only), and when not 0 the growth step
// of its object tables and the hash size of the storing side's map.
struct ModelArchiveSettings
{
    bool storing = false;
    int32_t bufferBytes = 4096;
    int32_t growthStep = 0;
    uint32_t storeMapHashSize = 0;
};

// Runs the body over an archive (the settings' buffer, not flushed on deletion) on the open file,
// on a thread with a large stack so that deep object graphs read and write, then closes the
// archive and the file. When anything is thrown, the archive and the file are aborted, a
// kernel exception is handed to onKernelException (when given) and deleted, and the result
// is false.
bool RunOnModelArchive(mfc::CFile& file, const ModelArchiveSettings& settings,
                       const std::function<void(mfc::CArchive&)>& body,
                       const std::function<void(mfc::CException&)>& onKernelException = {});

} // namespace orlend::model
