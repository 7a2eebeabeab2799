// Failed and hostile reads: nesting beyond what the reading thread's stack holds, reads that
// go on after a caught failure, and objects that only a reference held when a read failed.

#include "kernel/LargeStack.h"
#include "tests/kernel/TestObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kerneltest
{

// Reads one TestNode and, when that read fails, swallows the failure and reads a second
// reference; records what it got.
class TestCatcher : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestCatcher)

public:
    ~TestCatcher() override
    {
        delete m_child;
        delete m_after;
    }
    void Serialize(orlend::mfc::CArchive& archive) override
    {
        using namespace orlend::mfc;
        try
        {
            m_child = archive.ReadObject(TestNode::GetThisClass());
        }
        catch (CArchiveException* exception)
        {
            m_failedCause = exception->m_cause;
            exception->Delete();
        }
        m_after = archive.ReadObject(nullptr);
    }

    orlend::mfc::CObject* m_child = nullptr;
    orlend::mfc::CObject* m_after = nullptr;
    int32_t m_failedCause = -1;
};

ORLEND_IMPLEMENT_SERIAL(TestCatcher, CObject, 1)

// Asks for an undo on a failed read, then reads one child; the undo records whether the
// linker was still alive when it ran.
class TestLinker : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestLinker)

public:
    TestLinker() { s_alive.insert(this); }
    ~TestLinker() override
    {
        s_alive.erase(this);
        delete m_child;
    }
    void Serialize(orlend::mfc::CArchive& archive) override
    {
        archive.UndoOnFailedRead(
            [](CObject* linker) { s_undone.push_back(s_alive.count(linker) != 0); }, this);
        m_child = archive.ReadObject(nullptr);
    }

    orlend::mfc::CObject* m_child = nullptr;
    static inline std::set<const CObject*> s_alive;
    static inline std::vector<bool> s_undone;
};

ORLEND_IMPLEMENT_SERIAL(TestLinker, CObject, 1)

// A node that reads a reference to another node and keeps only a copy of its x, as a reader
// of a value object does: a node read there is replaced by the copy in the archive and
// deleted at once. Then it reads one more reference (not its own).
class TestCopier : public TestNode
{
    ORLEND_DECLARE_SERIAL(TestCopier)

public:
    void Serialize(orlend::mfc::CArchive& archive) override
    {
        const uint32_t before = archive.GetLoadedCount();
        orlend::mfc::CObject* object = archive.ReadObject(TestNode::GetThisClass());
        if (const auto* node = orlend::mfc::DynamicDownCast<TestNode>(object))
        {
            m_copy.m_x = node->m_x;
        }
        m_replaced = archive.ReplaceReadObject(object, &m_copy, before);
        if (m_replaced)
        {
            delete object;
        }
        m_after = archive.ReadObject(nullptr);
    }

    TestNode m_copy;
    bool m_replaced = false;
    orlend::mfc::CObject* m_after = nullptr;
};

ORLEND_IMPLEMENT_SERIAL(TestCopier, TestNode, 1)

// A holder of one part made by its constructor, which no archive entry holds: a failed read
// frees it through FreeOwnedParts, asking the archive whether it may. Reads a flag (negative:
// the read fails), then one child object.
class TestPartOwner : public orlend::mfc::CObject
{
    ORLEND_DECLARE_SERIAL(TestPartOwner)

public:
    TestPartOwner() : m_part(new TestNode) { ++s_live; }
    ~TestPartOwner() override
    {
        --s_live;
        delete m_child;
        delete m_part;
    }
    void FreeOwnedParts() override
    {
        orlend::mfc::DeletePartlyRead(m_part);
        m_part = nullptr;
    }
    void Serialize(orlend::mfc::CArchive& archive) override
    {
        if (orlend::mfc::ArchiveReadInt32(archive) < 0)
        {
            orlend::mfc::ThrowArchiveException(orlend::mfc::CArchiveException::genericException);
        }
        m_child = archive.ReadObject(nullptr);
    }

    TestNode* m_part;
    orlend::mfc::CObject* m_child = nullptr;
    static inline int s_live = 0;
};

ORLEND_IMPLEMENT_SERIAL(TestPartOwner, CObject, 1)

namespace
{

using namespace orlend::mfc;

const Bytes kNodeClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Ascii("TestNode")});
const Bytes kNodeClassTag = {0x01, 0x80};
// x, y, z and the empty name of a TestNode.
const Bytes kNodeValues = Concat({Bytes(24, 0), {0xFF, 0xFE, 0xFF, 0x00}});

// TestNodes nested depth levels deep, each the only child of the one before.
Bytes NestedNodes(size_t depth)
{
    Bytes bytes = kNodeClass;
    bytes.reserve(depth * 36 + 16);
    for (size_t level = 0; level < depth; ++level)
    {
        if (level != 0)
        {
            bytes.insert(bytes.end(), kNodeClassTag.begin(), kNodeClassTag.end());
        }
        bytes.insert(bytes.end(), kNodeValues.begin(), kNodeValues.end());
        const uint8_t children = level + 1 < depth ? 1 : 0;
        bytes.insert(bytes.end(), {children, 0, 0, 0});
    }
    // The references, innermost first, are null.
    bytes.insert(bytes.end(), depth * 2, 0);
    return bytes;
}

// Reads one object and returns its depth, or throws.
size_t ReadNested(CArchive& archive)
{
    std::unique_ptr<CObject> root(archive.ReadObject(TestNode::GetThisClass()));
    size_t depth = 0;
    for (auto* node = static_cast<TestNode*>(root.get()); node != nullptr;
         node = node->m_children.empty() ? nullptr : node->m_children[0])
    {
        ++depth;
    }
    EXPECT_EQ(archive.GetBytesRemaining(), 0u);
    return depth;
}

TEST(ArchiveDepth, NestingBeyondTheStackFailsWithCauseOne)
{
    // 100,000 levels overflow any default stack when read recursively.
    const Bytes bytes = NestedNodes(100000);
    const Thrown thrown =
        Catch([&] { Load(bytes, [](CArchive& archive) { ReadNested(archive); }); });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::genericException);
    EXPECT_EQ(TestNode::s_live, 0);
}

TEST(ArchiveDepth, LimitFollowsTheStackOfTheReadingThread)
{
    // On a 16 MiB stack: exactly the limit loads, one level more fails.
    RunOnLargeStack(
        []
        {
            uint32_t limit = 0;
            Load({}, [&](CArchive& archive) { limit = archive.GetMaxDepth(); });
            ASSERT_GT(limit, 100u);
            Load(NestedNodes(limit),
                 [&](CArchive& archive) { EXPECT_EQ(ReadNested(archive), limit); });
            const Thrown thrown =
                Catch([&] { Load(NestedNodes(limit + 1), [](CArchive& a) { ReadNested(a); }); });
            EXPECT_EQ(thrown.kind, Thrown::archive);
            EXPECT_EQ(thrown.cause, CArchiveException::genericException);
            // The tag of the first object too deep: after the first level (class, fields and
            // count) every level takes 34 bytes.
            EXPECT_EQ(thrown.offset, 46 + int64_t{limit - 1} * 34);
            EXPECT_EQ(thrown.values, (std::pair<int64_t, int64_t>{limit, limit + 1}));
        },
        size_t{16} << 20);
    EXPECT_EQ(TestNode::s_live, 0);
}

TEST(ArchiveDepth, LargeStackLoadsDeepFiles)
{
    // A model file's load runs on the large stack, where old files' long loops fit.
    RunOnLargeStack(
        []
        {
            Load(NestedNodes(50000),
                 [](CArchive& archive)
                 {
                     EXPECT_GE(archive.GetMaxDepth(), 50000u);
                     EXPECT_EQ(ReadNested(archive), 50000u);
                 });
        });
    EXPECT_EQ(TestNode::s_live, 0);
}

TEST(ArchiveDepth, LargeStackPassesFailuresOn)
{
    const Thrown thrown = Catch(
        [] {
            RunOnLargeStack([] { Load({0x05, 0x80}, [](CArchive& a) { a.ReadObject(nullptr); }); });
        });
    EXPECT_EQ(thrown.kind, Thrown::archive);
    EXPECT_EQ(thrown.cause, CArchiveException::badIndex);
}

TEST(ArchiveDepth, MeanwhileRunsOnTheCallingThreadDuringTheCall)
{
    // The call waits for meanwhile: only a call running at the same time sees it.
    std::mutex lock;
    std::condition_variable changed;
    bool meanwhileRan = false;
    bool callSawMeanwhile = false;
    std::thread::id callThread;
    std::thread::id meanwhileThread;
    RunOnLargeStack(
        [&]
        {
            callThread = std::this_thread::get_id();
            std::unique_lock<std::mutex> guard(lock);
            callSawMeanwhile =
                changed.wait_for(guard, std::chrono::seconds(30), [&] { return meanwhileRan; });
            // A deep read fits on the large stack whatever meanwhile does.
            Load(NestedNodes(50000),
                 [](CArchive& archive) { EXPECT_EQ(ReadNested(archive), 50000u); });
        },
        [&]
        {
            meanwhileThread = std::this_thread::get_id();
            const std::lock_guard<std::mutex> guard(lock);
            meanwhileRan = true;
            changed.notify_all();
        });
    EXPECT_TRUE(callSawMeanwhile);
    EXPECT_EQ(meanwhileThread, std::this_thread::get_id());
    EXPECT_NE(callThread, std::this_thread::get_id());
    EXPECT_EQ(TestNode::s_live, 0);
}

TEST(ArchiveDepth, MeanwhileAndTheCallPassTheirFailuresOnOnceTheCallHasEnded)
{
    // The call's failure wins; meanwhile's comes when the call succeeded; either arrives
    // only after the call's last step.
    struct Row
    {
        bool callThrows;
        bool meanwhileThrows;
        int expected;
    };
    for (const Row& row : {Row{true, false, 1}, Row{false, true, 2}, Row{true, true, 1}})
    {
        std::atomic<bool> callEnded{false};
        int caught = 0;
        bool endedFirst = false;
        try
        {
            RunOnLargeStack(
                [&]
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    callEnded = true;
                    if (row.callThrows)
                    {
                        throw 1;
                    }
                },
                [&]
                {
                    if (row.meanwhileThrows)
                    {
                        throw 2;
                    }
                });
        }
        catch (int thrown)
        {
            caught = thrown;
            endedFirst = callEnded;
        }
        EXPECT_EQ(caught, row.expected) << row.callThrows << row.meanwhileThrows;
        EXPECT_TRUE(endedFirst) << row.callThrows << row.meanwhileThrows;
    }
}

const Bytes kCatcherClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}, Ascii("TestCatcher")});

// Reads a TestCatcher whose child's read fails with the generic cause and which then reads a
// reference to the object of the index, freed by the failed read: child and reference read
// null, the entry is cleared, and the whole file is read.
void ReadCatcherOfFreed(CArchive& archive, uint32_t freedIndex)
{
    std::unique_ptr<CObject> read(archive.ReadObject(TestCatcher::GetThisClass()));
    auto* catcher = static_cast<TestCatcher*>(read.get());
    EXPECT_EQ(catcher->m_failedCause, CArchiveException::genericException);
    EXPECT_EQ(catcher->m_child, nullptr);
    EXPECT_EQ(catcher->m_after, nullptr);
    EXPECT_EQ(archive.GetLoadedObject(freedIndex), nullptr);
    EXPECT_EQ(archive.GetBytesRemaining(), 0u);
}

TEST(ArchiveFailedRead, ReadingOnAfterACaughtFailureGetsNoFreedObject)
{
    // Indexes: 1 TestCatcher class, 2 the catcher, 3 TestNode class, 4 a node with two
    // children, 5 its first child (complete), 6 its second child, whose negative child count
    // fails. Freeing node 4 frees child 5; the catcher then reads a reference to index 5.
    const Bytes bytes = Concat({kCatcherClass,
                                kNodeClass,
                                kNodeValues,
                                {2, 0, 0, 0},
                                {0x03, 0x80},
                                kNodeValues,
                                {0, 0, 0, 0, 0x00, 0x00},
                                {0x03, 0x80},
                                kNodeValues,
                                {0xFF, 0xFF, 0xFF, 0xFF},
                                {0x05, 0x00}});
    for (bool ownBuffer : {false, true})
    {
        Load(
            bytes, [](CArchive& archive) { ReadCatcherOfFreed(archive, 5); }, 128, ownBuffer);
        EXPECT_EQ(TestNode::s_live, 0);
    }
}

// A linker read whole keeps its link; one whose read fails gets its undo while it is still
// alive, and a failed read inside another runs the inner undo first, then the outer one.
TEST(ArchiveFailedRead, UndosRunForTheObjectsAFailedReadFrees)
{
    const Bytes linkerClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Ascii("TestLinker")});
    const Bytes linkerTag = {0x01, 0x80};
    TestLinker::s_undone.clear();
    // A whole linker (null child), then one whose child tag is cut.
    Thrown thrown = Catch(
        [&]
        {
            Load(Concat({linkerClass, {0x00, 0x00}, linkerTag}),
                 [](CArchive& archive)
                 {
                     std::unique_ptr<CObject> whole(archive.ReadObject(nullptr));
                     EXPECT_TRUE(TestLinker::s_undone.empty());
                     delete archive.ReadObject(nullptr);
                 });
        });
    EXPECT_EQ(thrown.cause, CArchiveException::endOfFile);
    EXPECT_EQ(TestLinker::s_undone, std::vector<bool>{true});

    // A linker holding a linker whose child tag is cut.
    TestLinker::s_undone.clear();
    thrown = Catch(
        [&]
        {
            Load(Concat({linkerClass, linkerTag}),
                 [](CArchive& archive) { delete archive.ReadObject(nullptr); });
        });
    EXPECT_EQ(thrown.cause, CArchiveException::endOfFile);
    EXPECT_EQ(TestLinker::s_undone, (std::vector<bool>{true, true}));
    EXPECT_TRUE(TestLinker::s_alive.empty());
}

const Bytes kCopierClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Ascii("TestCopier")});

// The values of a TestNode with that x, the other values 0 and the empty name.
Bytes NodeValues(double x)
{
    Bytes bytes(sizeof(double));
    std::memcpy(bytes.data(), &x, sizeof(double));
    return Concat({bytes, Bytes(16, 0), {0xFF, 0xFE, 0xFF, 0x00}});
}

// A node read by a copier is replaced by the copy: a later reference to it reads the copy,
// and nothing is kept twice or lost.
TEST(ArchiveCopiedRead, ALaterReferenceToACopiedObjectReadsTheCopy)
{
    // Indexes: 1 TestCopier class, 2 the copier, 3 TestNode class, 4 the node it copies
    // (no children, null reference); the copier's last reference is null; then a reference
    // to index 4.
    const Bytes bytes = Concat({kCopierClass,
                                kNodeClass,
                                NodeValues(2.5),
                                {0, 0, 0, 0},
                                {0x00, 0x00},
                                {0x00, 0x00},
                                {0x04, 0x00}});
    Load(bytes,
         [](CArchive& archive)
         {
             std::unique_ptr<CObject> read(archive.ReadObject(TestCopier::GetThisClass()));
             auto* copier = static_cast<TestCopier*>(read.get());
             EXPECT_TRUE(copier->m_replaced);
             EXPECT_EQ(copier->m_copy.m_x, 2.5);
             EXPECT_EQ(archive.GetLoadedObject(4), &copier->m_copy);
             EXPECT_EQ(archive.ReadObject(TestNode::GetThisClass()), &copier->m_copy);
             // The copy stands for the node read there, and the node is gone.
             EXPECT_EQ(TestNode::s_live, 2);
         });
    EXPECT_EQ(TestNode::s_live, 0);
}

// A back-reference or a null reference names nothing the copier's read made: nothing is
// replaced, and the node stays its first reader's.
TEST(ArchiveCopiedRead, BackReferencesAndNullAreNotReplaced)
{
    // Indexes: 1 TestNode class, 2 a node; 3 TestCopier class, 4 a copier reading index 2,
    // 5 a copier reading null.
    const Bytes bytes = Concat({kNodeClass,
                                NodeValues(1.5),
                                {0, 0, 0, 0},
                                {0x00, 0x00},
                                kCopierClass,
                                {0x02, 0x00},
                                {0x00, 0x00},
                                {0x03, 0x80},
                                {0x00, 0x00},
                                {0x00, 0x00}});
    Load(bytes,
         [](CArchive& archive)
         {
             std::unique_ptr<CObject> node(archive.ReadObject(TestNode::GetThisClass()));
             std::unique_ptr<CObject> first(archive.ReadObject(TestCopier::GetThisClass()));
             std::unique_ptr<CObject> second(archive.ReadObject(TestCopier::GetThisClass()));
             const auto* copier = static_cast<TestCopier*>(first.get());
             EXPECT_FALSE(copier->m_replaced);
             EXPECT_EQ(copier->m_copy.m_x, 1.5);
             EXPECT_FALSE(static_cast<TestCopier*>(second.get())->m_replaced);
             EXPECT_EQ(archive.GetLoadedObject(2), node.get());
             EXPECT_EQ(archive.GetBytesRemaining(), 0u);
         });
    EXPECT_EQ(TestNode::s_live, 0);
}

// The copy lives in its reader: when the reader's read fails and frees it, a reference to the
// copied object read after the caught failure reads null, not the freed copy.
TEST(ArchiveCopiedRead, AFailedReadOfTheCopiesHolderClearsTheEntry)
{
    // Indexes: 1 TestCatcher class, 2 the catcher, 3 TestCopier class, 4 a copier, 5 TestNode
    // class, 6 the node it copies; the copier's last reference, 7, is a node whose negative
    // child count fails. The catcher then reads a reference to index 6.
    const Bytes bytes = Concat({kCatcherClass,
                                kCopierClass,
                                kNodeClass,
                                NodeValues(3.0),
                                {0, 0, 0, 0, 0x00, 0x00},
                                {0x05, 0x80},
                                kNodeValues,
                                {0xFF, 0xFF, 0xFF, 0xFF},
                                {0x06, 0x00}});
    Load(bytes, [](CArchive& archive) { ReadCatcherOfFreed(archive, 6); });
    EXPECT_EQ(TestNode::s_live, 0);
}

// Part owners nested depth levels deep, each the only child of the one before; the innermost
// one's flag fails the read.
Bytes NestedFailingPartOwners(size_t depth)
{
    const Bytes ownerClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}, Ascii("TestPartOwner")});
    Bytes bytes = ownerClass;
    bytes.reserve(depth * 6 + 32);
    for (size_t level = 0; level < depth; ++level)
    {
        if (level != 0)
        {
            bytes.insert(bytes.end(), {0x01, 0x80});
        }
        const uint8_t flag = level + 1 < depth ? 0x00 : 0xFF;
        bytes.insert(bytes.end(), {flag, flag, flag, flag});
    }
    return bytes;
}

TEST(ArchiveFailedRead, ADeepFailedReadFreesEveryLevelAndItsParts)
{
    // Each level's cleanup asks about a part no entry holds; a failure at the bottom of 50,000
    // levels frees every owner and every part.
    RunOnLargeStack(
        []
        {
            const Thrown thrown = Catch(
                []
                {
                    Load(NestedFailingPartOwners(50000), [](CArchive& archive)
                         { std::unique_ptr<CObject> root(archive.ReadObject(nullptr)); });
                });
            EXPECT_EQ(thrown.kind, Thrown::archive);
            EXPECT_EQ(thrown.cause, CArchiveException::genericException);
        });
    EXPECT_EQ(TestPartOwner::s_live, 0);
    EXPECT_EQ(TestNode::s_live, 0);
}

} // namespace
} // namespace kerneltest
