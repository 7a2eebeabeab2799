#pragma once

// Writing and reading whole models through memory archives, for the model file's tests.

#include "kernel/CArchive.h"
#include "model/ArchiveGuid.h"
#include "model/CTarvioModel.h"
#include "model/CVersionInfo.h"
#include "model/SaveVersion.h"
#include "tests/kernel/TestObjects.h"
#include "tests/model/ModelTestBytes.h"

#include <algorithm>

namespace modeltest
{

// The model's file in the save version.
inline Bytes SaveModel(orlend::model::CTarvioModel& model,
                       int32_t saveVersion = orlend::model::kCurrentSaveVersion)
{
    orlend::model::SetSaveVersion(saveVersion);
    return kerneltest::Store([&](orlend::mfc::CArchive& archive) { model.Serialize(archive); });
}

inline void LoadModel(orlend::model::CTarvioModel& model, const Bytes& bytes)
{
    kerneltest::Load(bytes, [&](orlend::mfc::CArchive& archive) { model.Serialize(archive); });
}

// The offset of the save time in a file of the save version written by the model: after the
// header, the version record, the GUID and the empty string.
inline size_t SaveTimeOffset(int32_t saveVersion)
{
    SaveVersionScope scope(saveVersion);
    orlend::utils::GuidValue guid;
    return kerneltest::Store(
               [&](orlend::mfc::CArchive& archive)
               {
                   orlend::mfc::ArchiveWriteString(archive, u"Tarvio Model");
                   orlend::model::CVersionInfo().Serialize(archive);
                   orlend::model::ArchiveSerializeGuid(guid, archive);
                   orlend::mfc::ArchiveWriteString(archive, u"");
               })
        .size();
}

// The file with its save time zeroed, for comparing two writes.
inline Bytes WithoutSaveTime(Bytes bytes, int32_t saveVersion)
{
    const size_t offset = SaveTimeOffset(saveVersion);
    for (size_t i = offset; i < offset + 4 && i < bytes.size(); ++i)
    {
        bytes[i] = 0;
    }
    return bytes;
}

// The first offset at which the two files differ, their common length when one is a prefix
// of the other, or -1 for equal files.
inline int64_t FirstDifference(const Bytes& left, const Bytes& right)
{
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i)
    {
        if (left[i] != right[i])
        {
            return static_cast<int64_t>(i);
        }
    }
    return left.size() == right.size() ? -1 : static_cast<int64_t>(common);
}

} // namespace modeltest
