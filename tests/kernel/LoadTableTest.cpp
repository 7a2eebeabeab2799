// The loading archive's entry table: entries and their kinds across segment borders, a
// replaced entry keeping its kind, and a cleared table filling again.

#include "kernel/LoadTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace kerneltest
{
namespace
{

using orlend::mfc::LoadTable;

TEST(LoadTable, EntriesAndKindsHoldAcrossSegments)
{
    constexpr uint32_t kEntries = 3 * LoadTable::kSegmentEntries + 5;
    std::vector<double> targets(kEntries);
    LoadTable table;
    EXPECT_TRUE(table.IsEmpty());
    for (int round = 0; round < 2; ++round)
    {
        table.Append(nullptr, 0);
        for (uint32_t i = 1; i < kEntries; ++i)
        {
            table.Append(&targets[i], static_cast<uint8_t>(i % 3));
        }
        ASSERT_EQ(table.GetSize(), kEntries);
        for (uint32_t i : {1u, LoadTable::kSegmentEntries - 1, LoadTable::kSegmentEntries,
                           2 * LoadTable::kSegmentEntries + 1, kEntries - 1})
        {
            EXPECT_EQ(table.GetEntry(i), &targets[i]) << i;
            EXPECT_EQ(table.GetKind(i), i % 3) << i;
        }
        EXPECT_EQ(table.GetEntry(0), nullptr);
        // A cleared entry keeps its kind.
        const uint32_t cleared = LoadTable::kSegmentEntries + 2;
        table.SetEntry(cleared, nullptr);
        EXPECT_EQ(table.GetEntry(cleared), nullptr);
        EXPECT_EQ(table.GetKind(cleared), cleared % 3);
        EXPECT_EQ(table.GetEntry(cleared + 1), &targets[cleared + 1]);
        // The next read starts from nothing.
        table.Clear();
        EXPECT_TRUE(table.IsEmpty());
    }
}

} // namespace
} // namespace kerneltest
