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

// Runs the read over a loading archive on the open file, on a thread with a large stack so
// that deep object graphs read, then closes the archive and the file. When anything is
// thrown, the archive and the file are aborted, a kernel exception is handed to
// onKernelException (when given) and deleted, and the result is false.
bool RunOnModelArchive(mfc::CFile& file, const std::function<void(mfc::CArchive&)>& read,
                       int32_t growthStep = 0,
                       const std::function<void(mfc::CException&)>& onKernelException = {});

} // namespace orlend::model
